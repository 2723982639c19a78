/*
 * Settles one song's skin numbers, derives the note-picture and hit-effect file names from them,
 * loads both into the note engine, then feeds that engine lane presses and releases each frame.
 * Update passes input events through DispatchKeys into m_frameKeys, gives that list to PlayFrame
 * and clears it, so a key reaches one frame at most. Render belongs after Update, because it
 * copies the lane marks that the presses and releases left. A skin number drawn here is written to
 * the shared room, and the destructor zeroes it there.
 */
#include "note/NoteMgr.h"

#include "GlobalRandom.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NotePlayfield.h"
#include "note/NoteClock.h"
#include "platform/core/Time.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"
#include "sound/SoundPlayer.h"
#include "system/InputActionMap.h"
#include "system/InputEvent.h"

namespace {

// Picture number and the two effect names by skin number 1..12 (0 and others: the last row).
struct NoteMgrSkinRow {
    const char* picture;
    const char* effect;
    const char* sixEffect;
};
constexpr NoteMgrSkinRow kNoteMgrSkins[13] = {
    {"5", "5", "5"},    {"6", "2", "2"},    {"6", "5", "5"},    {"8", "8", "8"},    {"9", "9", "9"},
    {"10", "10", "10"}, {"6", "11", "11"},  {"5", "12", "12"},  {"5", "13", "13"},  {"11", "14", "14"},
    {"_pet", "pet", "pet"}, {"5", "5", "5"}, {"5", "5", "0"},
};

// Only the low byte counts, so 0x103 picks row 3. Zero and low bytes above 12 fall to row 0, which
// keeps the index inside the table.
const NoteMgrSkinRow& NoteMgrSkinOf(int32_t skin) {
    const int32_t low = skin & 0xFF;
    return kNoteMgrSkins[low >= 1 && low <= 12 ? low : 0];
}

}  // namespace

// The remainder plus one keeps the result off 0, which the constructor reads as no skin. With key
// type 5, draws 10 and 11 both give 12, so 11 never comes up. Play mode 8 ignores the draw and
// reuses the room's number, with 10 in place of 11.
int32_t NoteDrawSkin(const NoteSkinChoice& c, uint32_t draw) {
    if (c.roomKind == 2) return int32_t(draw % 24 + 1);
    if (c.keyType == 5) {
        const int32_t v = int32_t(draw % 12 + 1);
        return v == 11 ? 12 : v;
    }
    if (c.keyType == 6) return int32_t(draw % 24 + 1);
    if (c.playMode == 8) return c.drawnNoteSkin == 11 ? 10 : c.drawnNoteSkin;
    return int32_t(draw % 10 + 1);
}

// Key type 5 on the dance mat with skin 3 and a nonzero view mode gives
// TWT_Six_note_image8_down.dgn, as row 3 holds picture 8. Key types 3 and 4 have one fixed file
// each, whatever the skin or view. An empty result makes the constructor skip the load.
std::string NoteSkinFileName(const NoteSkinChoice& c) {
    if (c.roomKind == 2) {
        if (c.keyboardMode == 1) return c.zantuShape == 1 ? "VRM_note_image.dgn" : "VRM_note_image_1.dgn";
        if (c.keyboardMode == 0) return "TWT_VRM_note_image.dgn";
        return "";
    }
    std::string prefix;
    switch (c.keyType) {
    case 0: case 2: case 7: break;
    case 5:
        if (c.keyboardMode == 1) prefix = "Six_";
        else if (c.keyboardMode == 0) prefix = "TWT_Six_";
        else return "";
        break;
    case 3: return "note_image_moveup_1.dgn";
    case 4: return "note_image_drum_1.dgn";
    default: return "";
    }
    return prefix + "note_image" + NoteMgrSkinOf(c.noteSkin).picture + (c.viewMode != 0 ? "_down" : "") + ".dgn";
}

// Room kind 2 has no fallback row: a low byte outside 1 to 24 gives no set. Key types 5 and 6 read
// the third column, so skin 12 gives six_game_eft_0.dge there but game_eft_5.dge for types 0, 2
// and 7.
std::string NoteEffectSetName(const NoteSkinChoice& c) {
    if (c.roomKind == 2) {
        const int32_t low = c.zantuNoteSkin & 0xFF;
        return low >= 1 && low <= 24 ? "ZANTU_game_eft_" + std::to_string(low) + ".dge" : "";
    }
    switch (c.keyType) {
    case 3: return "game_eft_moveup.dge";
    case 4: return "game_eft_10.dge";
    case 5: case 6: return std::string("six_game_eft_") + NoteMgrSkinOf(c.noteSkin).sixEffect + ".dge";
    case 0: case 2: case 7: return std::string("game_eft_") + NoteMgrSkinOf(c.noteSkin).effect + ".dge";
    default: return "";
    }
}

// Lanes 0 and 1 each answer to two codes. The result is -1 or 0 to 6, so a caller that tests the
// sign may index the seven-lane arrays with it.
int32_t NoteLaneOfKey(uint32_t code) {
    switch (code) {
    case 31: case 42: return 0;
    case 32: case 54: return 1;
    case 33: return 2;
    case 57: return 3;
    case 36: return 4;
    case 37: return 5;
    case 38: return 6;
    default: return -1;
    }
}

NoteSkinChoice NoteSkinChoice::FromRoom() {
    NoteSkinChoice c;
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        c.roomKind = room->roomKind;
        c.keyType = room->GetKeyMode();
        c.playMode = room->gameMode;
        c.keyboardMode = room->keyboardMode;
        c.noteSkin = room->noteValueA;
        c.zantuNoteSkin = room->noteValueB;
        c.drawnNoteSkin = room->noteValueC;
    }
    if (CUserSettings* settings = CUserSettings::Instance()) {
        c.viewMode = settings->GetViewMode();
        c.zantuShape = settings->GetZantuNoteShape();
    }
    return c;
}

CNoteMgr::CNoteMgr()
    : CNoteMgr(NoteRoomView::FromRoom(), NoteSkinChoice::FromRoom(), GlobalRandom() + plat::timeGetTime()) {}

CNoteMgr::CNoteMgr(const NoteRoomView& room, const NoteSkinChoice& skin, uint32_t draw, plat::ILocalTime* clock)
    : m_pNote(std::make_unique<CNewNote>(room, clock)), m_clock(clock), m_skin(skin) {
    // Taken before the numbers change, because it also decides further down whether the room is
    // written. Room kind 2 looks at its own skin number, not at noteSkin.
    const bool drew = m_skin.roomKind == 2 ? m_skin.zantuNoteSkin == 0 : m_skin.noteSkin == 0;
    if (m_skin.roomKind == 2) {
        if (drew) m_skin.zantuNoteSkin = m_skin.drawnNoteSkin = NoteDrawSkin(m_skin, draw);
    } else if (drew) {
        m_skin.noteSkin = m_skin.drawnNoteSkin = NoteDrawSkin(m_skin, draw);
    }
    if (drew) {
        // Writing all three numbers back lets a later FromRoom find the same skin for as long as
        // this manager lives.
        if (CRoomInfo* info = CRoomInfo::Instance()) {
            info->noteValueA = m_skin.noteSkin;
            info->noteValueB = m_skin.zantuNoteSkin;
            info->noteValueC = m_skin.drawnNoteSkin;
        }
    }
    m_skinFile = NoteSkinFileName(m_skin);
    m_effectSet = NoteEffectSetName(m_skin);
    // A missing skin or effect set leaves the notes or effects invisible; play goes on.
    SelectPack("Datas\\NoteImage.bin");
    if (!m_skinFile.empty()) m_pNote->LoadNoteSkin(m_skinFile);
    SelectPack("Datas\\Effect.bin");
    if (!m_effectSet.empty()) m_pNote->LoadEffectList(m_effectSet);
}

CNoteMgr::~CNoteMgr() {
    // All three values are zeroed together, so the next constructor's test for zero succeeds
    // whichever room kind it meets.
    if (m_skin.drawnNoteSkin != 0) {
        if (CRoomInfo* info = CRoomInfo::Instance()) info->noteValueA = info->noteValueB = info->noteValueC = 0;
    }
    if (m_pNote) m_pNote->ReleaseChart();
}

// While the flag is set DispatchKeys skips every lane key, so neither presses nor held-key changes
// reach the engine.
void CNoteMgr::BeginAutoPlayItem() {
    m_pNote->m_autoPlayItem = 1;
    m_pNote->UseAutoPlayImages();
}

void CNoteMgr::EndAutoPlayItem() {
    m_pNote->m_autoPlayItem = 0;
    m_pNote->UseNormalImages();
}

bool CNoteMgr::AutoPlayItem() const { return (m_pNote->m_autoPlayItem & 1) != 0; }
void CNoteMgr::SwapNoteImages() { m_pNote->UseSwapImages(); }
void CNoteMgr::StartNoteBlink() { m_pNote->SetBlink(true); }
void CNoteMgr::StopNoteBlink() { m_pNote->SetBlink(false); }
void CNoteMgr::BeginItemEffect(int32_t kind) { m_pNote->BeginItemEffect(kind); }
void CNoteMgr::EndItemEffect(int32_t kind) { m_pNote->EndItemEffect(kind); }

void CNoteMgr::Update(uint32_t now, int judge, std::vector<InputEvent>& events) {
    if (m_pNote->m_state == 5) {
        if (CSoundPlayer* player = CSoundPlayer::Instance()) {
            player->StopAllKeySounds();
            player->StopMusic();
        }
        // A finished song takes no keys: they stay for the screen's own use this frame.
        m_frameKeys.clear();
        return;
    }
    // With judge at 0 no press or release is made, yet DispatchKeys still tracks the held keys and
    // empties the list.
    if (m_pNote->WatchOnly()) judge = 0;
    if (!m_inputLocked) DispatchKeys(events, judge);
    // Dispatch comes first so that a key is judged in the frame it arrived. In other states the
    // clear below drops the gathered keys, so an early press is not judged once play starts.
    if (m_pNote->m_state == 2) m_pNote->PlayFrame(now, m_frameKeys);
    m_frameKeys.clear();
}

void CNoteMgr::Update(int judge) {
    CInputActionMap* input = CInputActionMap::Instance();
    std::vector<InputEvent> events;
    // Decided once before the frame, so a song that finishes during it still clears the events it
    // read. The local list is a copy; emptying that leaves the map's own list full.
    const bool takesKeys = input && !m_inputLocked && m_pNote->m_state != 5;
    if (takesKeys) events = input->GetEvents();
    Update(NoteClockNow(m_clock), judge, events);
    if (takesKeys) input->ClearEvents();
}

void CNoteMgr::PressLane(int32_t lane, uint32_t stamp) {
    if (lane < 0 || lane >= 7) return;
    switch (m_pNote->Room().keyType) {
    case 4:
        m_lanePressed[size_t(lane)] = 1;
        if (lane <= 1) {
            // With lane 0 still marked, a press on lane 1 strikes pad 2; with lane 0 up it strikes
            // pad 1. Lanes 2 to 6 are only marked.
            const bool other = m_lanePressed[size_t(1 - lane)] != 0;
            m_frameKeys.push_back({stamp, other ? 2 : lane, true, NoteKeyEvent::DrumPad});
        }
        return;
    case 3:
        m_frameKeys.push_back({stamp, lane, true, NoteKeyEvent::MoveUp});
        break;
    default:
        m_frameKeys.push_back({stamp, lane, true, NoteKeyEvent::Lane});
        break;
    }
    m_lanePressed[size_t(lane)] = 1;
}

void CNoteMgr::OnLeanKey(uint32_t code) {
    const int32_t command = code == 42 ? 7 : code == 54 ? 8 : 0;
    if (command && m_pNote->m_leanCommand) m_pNote->m_leanCommand(command);
}

void CNoteMgr::ReleaseLane(int32_t lane, uint32_t stamp) {
    if (lane < 0 || lane >= 7) return;
    // A drum key's release only clears its mark: rolls end at their tail, not with the key.
    if (m_lanePressed[size_t(lane)] && m_pNote->Room().keyType != 4)
        m_frameKeys.push_back({stamp, lane, false, NoteKeyEvent::Lane});
    m_lanePressed[size_t(lane)] = 0;
}

void CNoteMgr::DispatchKeys(std::vector<InputEvent>& events, int judge) {
    for (const InputEvent& e : events) {
        const int32_t lane = NoteLaneOfKey(e.param1);
        // Skipped events are not kept for later: the clear after the loop removes them too.
        if (lane < 0 || AutoPlayItem()) continue;
        if (e.type == 12) {
            if (judge) PressLane(lane, e.param3);
            m_laneKeyDown[size_t(lane)] = 1;
        } else if (e.type == 13) {
            if (judge) ReleaseLane(lane, e.param3);
            m_laneKeyDown[size_t(lane)] = 0;
        }
        // The engine draws held keys: the move-up boxes, the narrow lanes' presses, a held flash.
        m_pNote->m_keyDown[size_t(lane)] = m_laneKeyDown[size_t(lane)];
    }
    events.clear();
}

void CNoteMgr::Render(int flag) {
    if (!m_pNote) return;
    CNotePlayfield& field = m_pNote->Playfield();
    // The marks last from press to release, not for one frame. The bound is the playfield's array,
    // which must hold no more than the seven lanes kept here.
    for (size_t i = 0; i < field.m_lanePressed.size(); ++i) field.m_lanePressed[i] = m_lanePressed[i];
    m_pNote->Render(flag != 0);
}
