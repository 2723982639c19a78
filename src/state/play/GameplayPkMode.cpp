// The duel driver of play modes 1 and 7: the bouts are loaded in the load phase (a chart, a note
// engine and a routine each), the stage holds two dancers a seat, and every frame runs the bout on
// the game clock, the knock-outs, the bout results, the moves to the duel places and, after the
// last bout, the closing ceremony.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNotesShow.h"
#include "2DControl/CtlProgressBar.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "2DControl/UIEffect.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "data/RoomPkValues.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/d3d9/D3D9.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "system/AnimPlayer.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "state/play/GameplayScreen.h"
#include "system/RenderSysD3D.h"
#include "system/ServerConfig.h"

namespace {

// These numbers go into the replay record as the kind of each event, so changing one changes what
// a recorded duel holds. Kinds written with slot -1 concern the bout as a whole; a move names the
// dancer's slot and its target position.
constexpr int32_t kPkEventMove = 2;
constexpr int32_t kPkEventDanceStart = 4;
constexpr int32_t kPkEventBoutEnd = 10;
constexpr int32_t kPkEventMotion = 13;
constexpr uint16_t kPkCheerChatReq = 3011;

// The search covers the dance mode's playable list only, so a number outside that list gives null,
// just as a lacking configuration does. Callers must test the result before reading titles, levels
// or files.
const CSongEntry* PkFindSong(uint32_t number) {
    const CServerConfig* config = CServerConfig::Instance();
    return config ? CServerConfig::FindSongByNumber(number, config->GetLists(SONG_MODE_DANCE).playable) : nullptr;
}

// A node that already has a parent is left where it is, so linking the same node twice does no
// harm. Null nodes are accepted because a dancer may have no body or no companion.
void PkLink(CSceneNode* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

}  // namespace

// Builds the companion that walks with a dancer, or returns null when the player has none. A
// current pet wins over a child, even if building the pet fails. Each branch switches resource
// packs twice, first for the body and then for the motions, and ends with ResetPack, so a caller
// that was reading from its own pack must select it again afterwards.
CAvatar* PkCompanion(const CPlayerInfo& player, int petAction, int babyAction) {
    CMotionLib* motions = CMotionLib::Instance();
    if (CPetInfo* pet = player.currentPet) {
        SelectPack("Datas\\PetAvatar.bin");
        CAvatar* made = CreatePetAvatar(*pet, true, 0);
        SelectPack("Datas\\petmotion.bin");
        // A nonzero petByteB sends the pet through PlayPetMotion, which also takes that byte and
        // the player's gender. With zero, a random idle for the action and petValueA is played
        // instead, and a pet without such a motion simply gets none.
        if (made && pet->petByteB != 0)
            made->PlayPetMotion(static_cast<uint8_t>(petAction), static_cast<uint32_t>(pet->petValueA), pet->petByteB, 1, 1, player.gender);
        else if (made && motions)
            if (CMotionResource* idle = motions->GetRandomPetMotion(petAction, static_cast<uint32_t>(pet->petValueA), nullptr))
                made->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
        ResetPack();
        return made;
    }
    // A childId of -1 marks a record that holds no child, so the pointer being set is not enough.
    if (CPetChildInfo* baby = player.petChild; baby && baby->childId != -1) {
        SelectPack("Datas\\Baby\\BabyAvatar.bin");
        CAvatar* made = CreateBabyAvatar(*baby);
        SelectPack("Datas\\Baby\\babyMotion.bin");
        if (made && motions)
            if (CMotionResource* idle = motions->GetRandomBabyMotion(babyAction, static_cast<uint32_t>(baby->childId)))
                made->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
        ResetPack();
        return made;
    }
    return nullptr;
}

// Gives false for a null dancer or one without a body, so waits built on this test are not held up
// by a dancer that cannot move. A looping motion counts as running and keeps the result true.
bool PkMotionRuns(const CDancer* dancer) {
    return dancer && dancer->avatar && (dancer->avatar->GetMotionFlags() & ANIM_PLAYING) != 0;
}

// True only while a motion that does not loop is playing. Unlike PkMotionRuns, a looping idle does
// not count, so a dancer standing in its idle is not seen as acting.
bool DancerActing(const CDancer* dancer) {
    const CAnimPlayer* player = dancer && dancer->avatar ? dancer->avatar->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) != 0 && !player->m_bLoop;
}

namespace {

// The cast yields null both when no control has this name and when the control is of another type,
// so callers need a single null check.
template <class T>
T* PkControl(const char* name) {
    return dynamic_cast<T*>(FindControl(name));
}

// Picks a random motion of the group for the dancer's gender and plays it. A negative group means
// no motion, and a group without a fitting motion leaves the dancer's current one untouched.
void PkPlayGroup(CDancer* dancer, int group, int32_t loop) {
    if (!dancer || !dancer->avatar || group < 0) return;
    CDancerMotionPort& port = DancerMotions();
    if (CMotionResource* motion = port.RandomMotion(group, dancer->male)) port.Play(dancer->avatar, motion, loop, 1, 0, 0, -1, -1);
}

}  // namespace

// Frees what LoadPkBouts built. The shared pointers are cleared when they match an engine or
// routine about to be deleted, otherwise the next frame could reach freed memory through them.
// Clearing all four lists makes a second call harmless and lets a new load start from index 0.
void CStateGameplay::ReleasePk() {
    ReleaseNoteLanes();  // a lane follows a bout's engine: it goes first
    // The shared note engine and routine pointers name the current bout's while a duel runs.
    for (CNoteMgr* notes : m_pk.boutNotes) {
        if (m_pNoteMgr == notes) m_pNoteMgr = nullptr;
        delete notes;
    }
    for (CDanceRoutine* routine : m_pk.boutRoutines) {
        if (m_pRoutine == routine) m_pRoutine = nullptr;
        delete routine;
    }
    for (CDanceRoutine* routine : m_pk.replayRoutines) delete routine;
    m_pk.boutNotes.clear();
    m_pk.boutRoutines.clear();
    m_pk.replayRoutines.clear();
    m_pk.boutSongs.clear();
}

// Loads the whole match up front, one engine and one routine a bout. The return value is 0 on
// failure as well as success: failure is told through pk.loadFailed, which UpdatePkMode tests
// straight after the call. Bouts loaded before a failure stay in the lists until ReleasePk.
int CStateGameplay::LoadPkBouts() {
    GameplayPkState& pk = m_pk;
    pk.matchFinished = 0;
    CRoomInfo* room = CRoomInfo::Instance();
    delete m_pReplay;
    m_pReplay = new CReplayRecord();
    m_pReplay->Begin();
    m_pReplay->StartRecording();
    pk.boutCount = PkBoutCount(m_nSeatedCount);
    if (!room || pk.boutCount == 0) {
        LOG_ERROR("CStateGameplay::LoadPkBouts", "a duel needs four or six players, not " + std::to_string(m_nSeatedCount));
        pk.loadFailed = 1;
        return 0;
    }
    for (int seat = 0; seat < m_nSeatedCount; ++seat)
        if (!room->seatPlayers[seat]) {
            LOG_ERROR("CStateGameplay::LoadPkBouts", "seat " + std::to_string(seat) + " holds no player");
            pk.loadFailed = 1;
            return 0;
        }
    // The lists are filled with push_back and read by bout number, so leftovers of an earlier
    // match would shift each index. They must be emptied before the loop.
    ReleasePk();
    pk.sideADone = pk.sideBDone = 0;
    // The current pad position is put aside in m_bySavedNotesPadPos before 0 is forced for the
    // duel, so the player's own choice is not lost.
    if (CUserSettings* settings = CUserSettings::Instance()) {
        m_bySavedNotesPadPos = settings->GetNotesPadPos();
        settings->SetNotesPadPos(0);
    }
    // A room difficulty of 3 or more falls back to 0 here, in SetUpPkStage and in BindPkBout. The
    // three must agree, or the level shown would belong to another chart than the one loaded.
    const int difficulty = room->difficulty < 3 ? room->difficulty : 0;
    for (int r = 0; r < pk.boutCount; ++r) {
        // The series start drew each bout's song; a slot it left free plays the room's song.
        const int32_t drawn = room->startData.randomSongs[static_cast<size_t>(r)];
        // Only 1 to 65535 counts as a drawn song, because the number is kept in 16 bits. A drawn 0
        // or 70000 gives the room's song; without the upper limit 70000 would wrap to 4464 and
        // pick a wrong one.
        const uint16_t number = static_cast<uint16_t>(drawn > 0 && drawn <= 0xFFFF ? drawn : room->songId);
        pk.boutSongs.push_back(number);
        const CSongEntry* song = PkFindSong(number);
        // Both objects stay in unique pointers until the bout is fully loaded, so each early
        // return below frees them. They are released into the lists together, which keeps engine r
        // and routine r in the same bout.
        auto notes = std::make_unique<CNoteMgr>();
        auto routine = std::make_unique<CDanceRoutine>();
        if (!song || !IsSafeSongFile(song->GetChartFile()) || !IsSafeSongFile(song->GetRoutineFile())) {
            LOG_ERROR("CStateGameplay::LoadPkBouts", "bout " + std::to_string(r) + ": song " + std::to_string(number) + " cannot be played");
            pk.loadFailed = 1;
            return 0;
        }
        // Each bout's check record; the first one when the game start gave only that.
        const auto& info = room->startData.noteInfo;
        // The record counts only at exactly NOTE_INFO_BYTES. If this bout's entry has another
        // size, entry 0 is used, and if that does not fit either, m_noteInfo keeps what it already
        // held and LoadNote checks against that.
        const std::vector<uint8_t>& record = info[static_cast<size_t>(r)].size() == NOTE_INFO_BYTES ? info[static_cast<size_t>(r)] : info[0];
        if (record.size() == NOTE_INFO_BYTES) m_noteInfo = NoteInfo::FromBytes(record.data());
        CNewNote* note = notes->Note();
        note->PlayClock().SetScrollSpeed(room->speedIndex);
        note->SetNormalJudge();
        note->m_difficulty = difficulty;
        if (!note->LoadNote("Music\\" + song->GetChartFile(), &m_noteInfo)) {
            LOG_ERROR("CStateGameplay::LoadPkBouts", "bout " + std::to_string(r) + ": " + note->LastError());
            pk.loadFailed = 1;
            return 0;
        }
        m_pReplay->NextSegment(r, number);
        m_playback.boutSongTimes[static_cast<size_t>(r)] = static_cast<uint32_t>(note->GetSongTime());
        m_playback.boutMeasureCounts[static_cast<size_t>(r)] = static_cast<uint32_t>(note->GetMeasureCount());
        SelectPack("Datas\\Dance.bin");
        // A routine without segments is refused as well, since BindPkBout and the dance steps read
        // segment 0 without asking. The pack is reset before leaving so that it does not stay
        // selected after the failure.
        if (!routine->Load(song->GetRoutineFile()) || routine->GetSegmentCount() == 0) {
            ResetPack();
            LOG_ERROR("CStateGameplay::LoadPkBouts", "bout " + std::to_string(r) + ": no dance routine");
            pk.loadFailed = 1;
            return 0;
        }
        SelectPack("Datas\\Motion.bin");
        // The routine file names its motions as text. The callback hands each name to the motion
        // library, which is why the motion pack is selected only for this step, after the routine
        // itself has been read from the dance pack.
        if (CMotionLib* motions = CMotionLib::Instance())
            routine->ResolveMotions([motions](const std::string& name) { return motions->AddRoutineMotion(name); });
        ResetPack();
        pk.boutNotes.push_back(notes.release());
        pk.boutRoutines.push_back(routine.release());
        // The closing replay dances the recorded bouts' routines again.
        auto again = std::make_unique<CDanceRoutine>();
        SelectPack("Datas\\Dance.bin");
        // A replay routine that does not load is left out without failing the match, so this list
        // can be shorter than the bout list. Users must check it for being empty before reading
        // it.
        if (again->Load(song->GetRoutineFile())) pk.replayRoutines.push_back(again.release());
        ResetPack();
    }
    // Element 0 exists here because a bout count of zero has returned above and each failed bout
    // has too. The unit is worked out already now because SetUpPkStage writes it into the replay's
    // head before BindPkBout computes it again.
    CNewNote* first = pk.boutNotes[0]->Note();
    m_nSegmentUnitMs = GameplaySegmentUnitMs(first->GetSongTime(), first->GetMeasureCount(), pk.boutRoutines[0]->GetRoutineValue());
    return 0;
}

// Needs the lists from LoadPkBouts and the new replay record. Each player gets two dancers: one in
// m_dancers by slot, who fights the bouts, and one in m_seatDancers by seat, who is updated while
// the closing replay plays.
void CStateGameplay::SetUpPkStage() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    LoadSongPictures();
    InitScoring();
    delete m_pStage;
    m_pStage = new CScene(room->sceneId);
    const CSongEntry* song = PkFindSong(m_pk.boutSongs.empty() ? 0u : m_pk.boutSongs[0]);
    GameplayHeadInput in;
    in.scene = room->sceneId;
    in.readySeats = m_nSeatedCount;
    in.musicId = m_pk.boutSongs.empty() ? 0 : m_pk.boutSongs[0];
    in.ownSeat = room->ownSeat;
    in.songSeconds = m_pk.boutNotes.empty() ? 0 : m_pk.boutNotes[0]->Note()->GetSongTime();
    in.secondValue = song ? song->GetResultNumber(room->difficulty < 3 ? room->difficulty : 0) : 0;
    in.difficulty = room->difficulty;
    in.listFlag = room->songListFlag;
    in.playMode = static_cast<uint8_t>(m_modes.playMode);
    in.roomName = room->roomNameText.empty() ? std::string(room->roomName) : room->roomNameText;
    in.speed = room->speedIndex;
    in.date = GameplayLocalDate();
    in.segmentUnitMs = m_nSegmentUnitMs;
    in.roomType = m_modes.roomType;
    ReplayGameInfo head = GameplayGameInfoHead(in);
    // Seats may have gaps while slots do not: with seats 0, 2, 3 and 5 taken, the players get
    // slots 0, 1, 2 and 3, and the empty seats keep NONE. Contestants, moves and done flags go by
    // slot, whereas the room's players and the server's done message go by seat, so this table
    // must be used to cross over.
    m_seatSlot.fill(NONE);
    int k = 0;
    for (int seat = 0; seat < SEATS; ++seat) {
        CPlayerInfo* player = room->seatPlayers[seat];
        if (!player || k >= m_nSeatedCount) continue;
        const size_t slot = static_cast<size_t>(k);
        m_pReplay->AddPlayer(*player, seat, nullptr);  // a duel has no game pet
        SelectPack("Datas\\Avatar.bin");
        // The play look is applied to a separate set of fields made from the player, and both
        // bodies are created from it, so the fighting dancer and the closing show's dancer look
        // alike.
        auto look = std::make_unique<PlayerRecordFields>(*player);
        ApplyPlayLook(*look);
        CAvatar* dancing = CreateAvatarFromPlayer(*look, true, true, false);
        CAvatar* standing = CreateAvatarFromPlayer(*look, true, false, false);
        // A dancer stands for every seated player, with or without a body: the bouts count it.
        auto* dancer = new CDancer(player->gender, dancing, PkCompanion(*player, 3, 5));
        auto* seatDancer = new CDancer(player->gender, standing, PkCompanion(*player, 3, 5));
        // PkCompanion resets the pack whenever it builds a pet or child, so the avatar pack has to
        // be chosen again for the rest of this player's work.
        SelectPack("Datas\\Avatar.bin");
        // The place depends on the slot and on the number of players, since four and six players
        // stand differently. Position, rest position and facing all come from the same entry, so
        // the dancer starts the match settled.
        const PkPlace& place = PkPlaceAt(PkTableIndex(k, m_nSeatedCount));
        int picture = 0;
        uint8_t mode = 0;
        // The picture number comes from the player's item, so it is checked against the loaded
        // pictures before use. A negative number turns into a huge one in the cast to size_t and
        // fails the same test.
        const bool trail = TrailOf(player->trailItem, picture, mode);
        for (CDancer* d : {dancer, seatDancer}) {
            d->SetName(player->name, std::strlen(player->name));
            d->life = d->lifeMax = 1000;
            d->team = player->team;
            d->stageOffset = place.pos;
            d->restPos = place.pos;
            d->facingYaw = place.startYaw;
            if (trail && static_cast<size_t>(picture) < m_trailPictures.size())
                d->InitHandTrails(m_trailPictures[static_cast<size_t>(picture)], mode);
            d->FindBones();
            d->trailsHidden = 1;
            if (player->currentPet) {
                d->petId = player->currentPet->petValueA;
                d->petLevel = player->currentPet->petByteB;
            }
            PkPlayGroup(d, player->angelFlag ? 45 : 21, 1);
        }
        MakeGameplayEmoteBoard(*dancer, plat::D3DXVECTOR3(15, 60, 0));
        m_dancers[slot] = dancer;
        m_seatDancers[static_cast<size_t>(seat)] = seatDancer;
        ShowSeatTag(k, player->name, player->team, seat == room->ownSeat);
        m_seatSlot[static_cast<size_t>(seat)] = static_cast<uint8_t>(k);
        m_pReplay->SetPlayerValues(seat, place.pos.x, place.pos.y, place.pos.z);
        ++k;
    }
    ResetPack();
    m_nDancerCount = k;
    m_pReplay->SetGameInfo(head);
    for (int r = 0; r < m_pk.boutCount; ++r) m_pReplay->NextSegment(r, m_pk.boutSongs[static_cast<size_t>(r)]);
}

// Binds the bout's engine and routine as the play's current ones.
void CStateGameplay::BindPkBout(int bout) {
    // A bout number outside the loaded list changes nothing and leaves the former binding in
    // place.
    if (bout < 0 || bout >= static_cast<int>(m_pk.boutNotes.size())) return;
    m_pNoteMgr = m_pk.boutNotes[static_cast<size_t>(bout)];
    m_pRoutine = m_pk.boutRoutines[static_cast<size_t>(bout)];
    // The judge's listeners are bound when the bout starts: the engine makes its judge then.
    BindNoteEvents();
    CNewNote* note = m_pNoteMgr->Note();
    m_nSegmentIndex = 0;
    m_nSegmentUnitMs = GameplaySegmentUnitMs(note->GetSongTime(), note->GetMeasureCount(), m_pRoutine->GetRoutineValue());
    // A segment lasts its routine value times the unit: a value of 4 with a unit of 500 ms gives
    // 2000 ms. The unit depends on the bout's own song time and measures, so it must be computed
    // before this line and anew for each bout.
    m_nSegmentInterval = m_pRoutine->GetSegmentValue(0) * m_nSegmentUnitMs;
    // StepPkSegment scales the own dancer's segments by the stored ratio. Putting it back to 1
    // keeps the last bout's performance out of this one.
    m_pk.storedRatio = 1.0f;
    const CSongEntry* song = PkFindSong(m_pk.boutSongs[static_cast<size_t>(bout)]);
    const CRoomInfo* room = CRoomInfo::Instance();
    const int difficulty = room && room->difficulty < 3 ? room->difficulty : 0;
    if (song) {
        m_song.songLevel = song->GetLevel(difficulty);
        m_song.songSeconds = static_cast<int32_t>(song->GetLength(difficulty));
        if (m_screen.musicname) m_screen.musicname->SetText(song->GetTitle());
        if (m_screen.s_musicname) m_screen.s_musicname->SetText(song->GetTitle());
        // The reveal's level and tempo are the bout's song's.
        if (m_screen.s_musiclevel) m_screen.s_musiclevel->SetTextF("%d", m_song.songLevel);
        if (m_screen.s_musicbpm) m_screen.s_musicbpm->SetNumber(static_cast<int32_t>(song->GetTempo()));
    }
    if (m_screen.musiclev) m_screen.musiclev->SetTextF("%d", m_song.songLevel);
    // Before the music runs, only the length is known: 125 seconds reads "2 : 05" with dashes
    // after it. Once the bout plays, UpdatePkMode writes the time left first and the length
    // second. These two labels sit outside the song test, so an unknown song leaves the previous
    // values showing.
    if (m_screen.musictime)
        m_screen.musictime->SetTextF("%d : %02d    -- : --", m_song.songSeconds / 60, m_song.songSeconds % 60);
}

// Note style 11 gives the own bout's engine the 3D lane (the six-key and Zantu boards go flat);
// a watcher has no bout of its own.
void CStateGameplay::MakePkNoteLane() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || room->noteValueA != 11) return;
    if (m_modes.keyType == 5 || m_modes.keyType == 6) {
        room->noteValueA = 12;
        return;
    }
    if (m_modes.keyType != 0 || !m_pOwnDancer || m_pk.boutCount <= 0 || m_byOwnSlot >= SEATS) return;
    // Bout b is fought by slots b and h + b, where h is half the players, so the remainder gives a
    // player's bout. With six players and three bouts, slot 4 gives 4 % 3 = 1, the bout of slots 1
    // and 4.
    const size_t bout = m_byOwnSlot % static_cast<size_t>(m_pk.boutCount);
    const CSongEntry* song = bout < m_pk.boutSongs.size() ? PkFindSong(m_pk.boutSongs[bout]) : nullptr;
    if (!song || bout >= m_pk.boutNotes.size()) return;
    const auto& records = room->startData.noteInfo;
    // The record is chosen just as in LoadPkBouts, so the lane reads the bout's chart with the
    // same check values as the engine it follows.
    const std::vector<uint8_t>& record = records[bout].size() == NOTE_INFO_BYTES ? records[bout] : records[0];
    const NoteInfo info = record.size() == NOTE_INFO_BYTES ? NoteInfo::FromBytes(record.data()) : m_noteInfo;
    MakeNoteLanes("Music\\" + song->GetChartFile(), m_pk.boutNotes[bout], 1.2f, info);
}

void CStateGameplay::ShowPkNames() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const std::array<std::pair<const char*, int>, 2> labels{{{"CurPlayer1Name", m_pk.contestantA}, {"CurPlayer2Name", m_pk.contestantB}}};
    for (const auto& [name, slot] : labels) {
        Ctl2D::CCtlLabel* label = PkControl<Ctl2D::CCtlLabel>(name);
        if (!label) continue;
        if (slot < 0) {
            label->SetText("");
            continue;
        }
        // Names are kept by seat and contestants by slot, so the seat table is searched backwards
        // for the slot. A side without a contestant, marked by -1, has its label cleared above so
        // the previous fighter's name does not stay.
        for (int seat = 0; seat < SEATS; ++seat)
            if (m_seatSlot[static_cast<size_t>(seat)] == slot && room && room->seatPlayers[seat])
                label->SetText(room->seatPlayers[seat]->name);
    }
}

// Starts the standing idle in a loop, group 45 for a player with the angel flag and 21 otherwise.
// A slot without a dancer or whose seat holds no player is passed over, so callers may hand in a
// contestant of -1.
void CStateGameplay::PlayPkIdle(int slot, bool secondAngel) {
    CDancer* dancer = GetDancer(slot);
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t seat = SeatOfDancer(dancer);
    const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
    if (!dancer || !player) return;
    // The record keeps no second angel flag: group 48 never applies.
    (void)secondAngel;
    PkPlayGroup(dancer, player->angelFlag ? 45 : 21, 1);
}

// Runs one frame, steered by m_nPhase: 0 loads the match, 2 keeps the loading picture up, 3 waits
// for the start time, 4 has the notes running, 5 adds the music and the dance, 6 is past the last
// segment or the match, and 7 is leaving. Several early returns end the frame, so a step's place
// in this method decides in which phases it still runs.
void CStateGameplay::UpdatePkMode() {
    GameplayPkState& pk = m_pk;
    CRoomInfo* room = CRoomInfo::Instance();
    if (m_bPacketCeremony) {
        // While an award show holds the stage, a dancer whose motion ended idles: angels hover,
        // the unpunished stand, the punished keep their table's idle.
        static constexpr int kPkIdleByAction[5] = {0, 17, 17, 0, 17};
        for (int seat = 0; seat < SEATS; ++seat) {
            const CPlayerInfo* player = room ? room->seatPlayers[seat] : nullptr;
            CDancer* d = player ? GetDancer(SeatToSlot(static_cast<uint8_t>(seat))) : nullptr;
            if (!d || !d->avatar || PkMotionRuns(d)) continue;
            const uint8_t action = PkActionOrNone(m_replies.actionBytes[static_cast<size_t>(seat)]);
            // Angels and unpunished dancers loop, so they are started once. A punished dancer's
            // motion plays a single time; when it ends, the running test above lets this loop draw
            // another of the same group.
            const bool loops = player->angelFlag || action == kPkNone;
            PkPlayGroup(d, player->angelFlag ? 45 : action == kPkNone ? 21 : kPkIdleByAction[action], loops ? 1 : 0);
        }
    }
    StepSongInfoReveal();
    // The way back to the room opens only after the first bout has been left. Phase 7 is set
    // together with the request, so this block cannot ask for the state a second time.
    if (pk.currentBout != 0 && RoomPk().returnFlag && m_nPhase != 7) {
        if (WaitLoading() != 0) return;
        SelectPack("Datas\\UI.bin");
        m_nPhase = 7;
        m_nNextState = ROOM_STATE;
        RequestNextState();
        return;
    }
    StepExpressions();
    if (m_nPhase == 7) return;
    if (m_nPhase == 0) {
        ShowLoadingPicture(0, 1, 8);
        if (WaitLoading() != 0 || m_bLoadErrorShown) return;
        m_nSeatedCount = room ? room->CountOccupiedSeats() : 0;
        // Nobody is seated any more and the leave flag is set: the play goes to the hall instead
        // of trying to load a duel without players.
        if (m_nSeatedCount == 0 && room && room->firstLeaveFlag) {
            m_nPhase = 7;
            m_nNextState = HALL_STATE;
            RequestNextState();
            return;
        }
        LoadPkBouts();
        // The server is told that the song ended so that it does not go on waiting for this
        // client's ready message. Phase 7 then stops the frame work, which matters because no
        // stage or bout has been set up.
        if (pk.loadFailed) {
            CMsg fail(MSG_SONG_END_REQ);
            CMsgWriteU8(fail, 1);
            CMsgWriteU8(fail, 0);
            SendToServer(fail, 0);
            m_nPhase = 7;
            return;
        }
        SetUpPkStage();
        m_nPhase = 2;
        if (m_pStage) PkLink(m_pStage->GetRootNode());
        for (CDancer* dancer : m_dancers)
            if (dancer) {
                PkLink(dancer->avatar);
                PkLink(dancer->companion);
                if (dancer->companion && pk.companionSmoke) dancer->ShowSmoke();
            }
        if (room && room->ownSeat < SEATS) {
            m_bIsSpectator = 0;
            m_byOwnSlot = m_seatSlot[room->ownSeat];
            m_pOwnDancer = GetDancer(m_byOwnSlot);
        } else {
            m_bIsSpectator = 1;
            // The seat number of a watcher lies at or past SEATS and is kept as the slot, so the
            // later tests of m_byOwnSlot against SEATS turn a watcher away before any table is
            // indexed.
            m_byOwnSlot = room ? room->ownSeat : NONE;
            m_pOwnDancer = nullptr;
            if (m_screen.normalgame) m_screen.normalgame->Show(false);
            if (m_screen.PKgame) m_screen.PKgame->Show(false);
        }
        pk.currentBout = 0;
        BindPkBout(0);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
        const std::array<int, 2> c = PkContestants(0, m_nSeatedCount);
        pk.contestantA = c[0];
        pk.contestantB = c[1];
        // Each life bar takes the picture of its contestant's team colour.
        const std::array<std::tuple<const char*, int, const std::vector<PicRecord>*>, 2> bars{
            {{"lefthp_progress", pk.contestantA, &m_panels.bloodPictures1},
             {"righthp_progress", pk.contestantB, &m_panels.bloodPictures2}}};
        for (const auto& [name, slot, pictures] : bars) {
            const CDancer* d = GetDancer(slot);
            auto* bar = PkControl<Ctl2D::CCtlProgressBar>(name);
            // Teams count from 1 and pictures from 0, so team 1 takes picture 0. A team outside
            // the loaded pictures leaves the bar as it was.
            if (bar && d && d->team >= 1 && static_cast<size_t>(d->team) <= pictures->size()) bar->SetBarFrame((*pictures)[d->team - 1u]);
        }
        // Must come after the own slot and own dancer are set above, because the lane is built for
        // the own bout and is refused without them.
        MakePkNoteLane();
        ShowPkNames();
        pk.ownInBout = m_pOwnDancer && (m_byOwnSlot == pk.contestantA || m_byOwnSlot == pk.contestantB);
        if (!pk.replayRoutines.empty()) m_nSegmentInterval = pk.replayRoutines[0]->GetSegmentValue(0) * m_nSegmentUnitMs;
        // Sent last, once stage, bout, contestants and lane are in place, since the start time may
        // follow from here on.
        SendPlayReady();
        return;
    }
    // The open result dialog lies over the closing show, which plays on beneath it; the frame
    // ends here only once the dialog has handed the play over.
    if (StepDialogHandOver() && !m_pResultDlg) return;
    if (m_pStage) m_pStage->Update();
    UpdateDancerEffects();
    if (!m_bPacketCeremony) UpdatePkCeremony();
    if (m_pReplay && m_pReplay->State() == CReplayRecord::PLAYING) {
        if (!pk.closingShown) StartPkClosingShow();
        StepPlayback();
        for (CDancer* d : m_seatDancers)
            if (d) d->Update();
    }
    if (m_song.stageLightTimer == static_cast<uint32_t>(-1) || !m_song.stageLightsStarted) {
        m_song.stageLightsStarted = 1;
        m_song.stageLightTimer = LocalTimeNow();
    }
    if (m_screen.normalgame) m_screen.normalgame->Show(false);
    // The 3D lane shows the own bout only while that bout runs.
    if (m_pNotesShow) m_pNotesShow->Show(pk.ownInBout && !pk.matchFinished);
    const std::array<std::pair<const char*, int>, 2> gauges{{{"lefthp_progress", pk.contestantA}, {"righthp_progress", pk.contestantB}}};
    for (const auto& [name, slot] : gauges)
        if (auto* bar = PkControl<Ctl2D::CCtlProgressBar>(name)) {
            const CDancer* d = GetDancer(slot);
            // The bar follows the dancer's life between the knock-out value and 1000, the life
            // each dancer starts with. A side without a dancer shows as knocked out.
            bar->SetPos(std::clamp(d ? d->life : kPkKnockedOut, kPkKnockedOut, 1000));
        }
    // While loaded and waiting, the frame ends here: no bout, knock-out, move or dancer update
    // runs yet.
    if (m_nPhase == 2) {
        ShowLoadingPicture(0, 1, 8);
        return;
    }
    if (m_nPhase == 3) {
        const uint32_t now = GameTimeNow();
        // Past the start when the distance forward is the shorter one (the clock may wrap).
        if (now - m_song.startTime < m_song.startTime - now) StartPkBout();
    }
    // After the last bout the number can equal the size of the list, hence the test; no engine is
    // updated then.
    CNoteMgr* notes = pk.currentBout < static_cast<int>(pk.boutNotes.size()) ? pk.boutNotes[static_cast<size_t>(pk.currentBout)] : nullptr;
    if (m_nPhase >= 4 && m_nPhase <= 6 && notes) {
        if (!pk.matchFinished) ReportPkBoutReady();
        else if (!pk.matchEndRecorded) {
            if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kPkEventBoutEnd, 0, 0, 0, 0);
            pk.matchEndRecorded = 1;
        }
        // The own dancer's done flag is set by a knock-out as well as by the server's message, so
        // the engine learns at once that its player is out, while the song and the other
        // contestant go on.
        const bool ownDone = pk.ownInBout && m_byOwnSlot < SEATS && pk.boutDone[m_byOwnSlot];
        notes->Update(ownDone ? 0 : 1);
        CNewNote* note = notes->Note();
        // State 5 means the engine is through. It is also set from outside: FinishPkBout sets it
        // for one bout and CheckPkMatchFinished for all of them, and the second case is how a
        // finished match reaches OnPkSongEnd.
        if (note->m_state == 5) {
            if (!pk.matchFinished) FinishPkBout();
            else OnPkSongEnd();
        }
        // Each side's count holds the bouts it has completed. In the second bout, number 1, both
        // must stand at 2; then the result is shown without waiting for the song to end.
        // FinishPkBout ignores repeated calls, so testing this each frame is fine.
        if (!pk.matchFinished && pk.sideADone == pk.currentBout + 1 && pk.sideBDone == pk.currentBout + 1) FinishPkBout();
        // The segment clock starts with the music and not with the notes, so the dance keeps to
        // what is heard. Both contestants are given segment 0 here, as StepPkSegment begins with
        // segment 1.
        if (m_nPhase == 4 && m_song.musicBegun) {
            m_nPhase = 5;
            m_dwSegmentStart = LocalTimeNow();
            if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kPkEventDanceStart, 0, 0, 0, 0);
            for (int slot : {pk.contestantA, pk.contestantB})
                if (CDancer* d = GetDancer(slot); d && m_pRoutine) {
                    d->SetRoutine(m_pRoutine->GetSegment(m_nSegmentIndex), m_pRoutine->GetSegmentDuration(m_nSegmentIndex));
                    d->StepRoutine();
                }
        }
        if (m_nPhase == 5) {
            if (m_song.zantuStartPending) {
                m_song.zantuStartPending = 0;
                m_song.zantuStart = LocalTimeNow();
            }
            const uint32_t now = LocalTimeNow();
            // An interval of 0 would be due on each frame, so it switches the segment steps off
            // instead.
            if (m_nSegmentInterval != 0 && now - m_dwSegmentStart >= m_nSegmentInterval) {
                m_dwSegmentStart = now;
                // Stores the time from m_dwInitTime to the end of the bout's first segment, once a
                // bout; OnPkNextBout clears the flag for the next one.
                if (!pk.firstValueStored && m_pReplay) {
                    m_pReplay->SetFirstValue(now - m_dwInitTime);
                    pk.firstValueStored = 1;
                }
                StepPkSegment();
            }
            if (m_screen.musictime) {
                const CSoundPlayer* sound = CSoundPlayer::Instance();
                const int32_t left = sound ? sound->GetMusicRemaining() : 0;
                m_screen.musictime->SetTextF("%d : %02d    %d : %02d", left / 60, left % 60, m_song.songSeconds / 60,
                                             m_song.songSeconds % 60);
            }
        }
    }
    if (m_nPhase == 6) StepSongOver();
    // The order matters: the segment step above still reports a living dancer, then knock-outs are
    // marked, then the match may close, and only after that are the dancers moved and updated with
    // the settled state.
    CheckPkKnockOut();
    CheckPkMatchFinished();
    StepPkMoves();
    // Contestants dance on through their segment's steps until their bout's end motions; once
    // those are over (latched for the bout-ready report) they idle like the watchers, who idle
    // again when a cheer or walk ends. The ceremony moves everyone itself.
    if (!m_bPacketCeremony)
        for (int slot = 0; slot < SEATS; ++slot) {
            CDancer* dancer = m_dancers[static_cast<size_t>(slot)];
            if (!dancer) continue;
            const bool contestant = slot == pk.contestantA || slot == pk.contestantB;
            if (!pk.matchFinished && contestant && !pk.boutResultShown) {
                dancer->PlayIdle(static_cast<uint8_t>(m_modes.playMode));
            } else if (!pk.matchFinished && dancer->avatar && !dancer->walking && !PkMotionRuns(dancer)) {
                // Latched before PlayPkIdle starts a looping motion. From then on PkMotionRuns is
                // true again, and without the latch ReportPkBoutReady would wait forever for the
                // end motion.
                if (contestant) pk.motionEnded[static_cast<size_t>(slot)] = 1;
                PlayPkIdle(slot, false);
            }
            dancer->Update();
        }
    StepFadeHandOver();
    if (!pk.resultFlag)
        for (int slot = 0; slot < SEATS; ++slot)
            if (CDancer* d = m_dancers[static_cast<size_t>(slot)]) {
                if (slot == pk.contestantA || slot == pk.contestantB) d->ShowFloorDisc();
                else d->HideFloorDisc();
            }
}

// The start time has come: the bout's notes and music start.
void CStateGameplay::StartPkBout() {
    GameplayPkState& pk = m_pk;

    const bool punishes = RoomPk().punishFlag != 0;
    // Mode 7 restarts its effect for each bout, but leaves out the first one when the room plays
    // with punishments. An effect still running is not restarted. Mode 1 instead shows its four
    // flags once, for the first bout of a match with punishments.
    if (m_modes.playMode == 7 && (!punishes || pk.currentBout > 0)) {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        if (const CUIEffect* effect = ui ? ui->FindAnimation("TransFamilly1") : nullptr; effect && !effect->IsRunning())
            lobby::RestartEffect("TransFamilly1");
    } else if (m_modes.playMode == 1 && punishes && pk.currentBout == 0) {
        for (int i = 1; i <= 4; ++i) {
            const std::string flag = "PKFlag" + std::to_string(i);
            ShowControl(flag, true);
            lobby::RestartEffect(flag.c_str());
        }
    }
    m_nPhase = 4;
    m_song.revealArmedAlt = 1;
    m_score.boutRunning = pk.ownInBout;
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (note) {
        // Watch-only is set before the engine starts, so that a bout the player is not part of
        // takes no play from this client.
        if (!pk.ownInBout) note->SetWatchOnly(true);
        note->StartPlay(0, LocalTimeNow());
        BindJudgeEvents();
    }
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // The first bout is called in.
    if (pk.currentBout == 0 && sound && PkVoiceEffect(3) >= 0) sound->PlayEffect(PkVoiceEffect(3));
    const CSongEntry* song = pk.currentBout < static_cast<int>(pk.boutSongs.size()) ? PkFindSong(pk.boutSongs[static_cast<size_t>(pk.currentBout)]) : nullptr;
    if (song && sound && IsSafeSongFile(song->GetMusicFile())) {
        std::string name = song->GetMusicFile();
        // The last four characters, taken to be a dot and three letters, are replaced: "abc.wav"
        // opens "music\abc.ogg". A name of four characters or fewer is kept whole and only gets
        // the new ending.
        if (name.size() > 4) name.resize(name.size() - 4);
        sound->OpenMusic(("music\\" + name + ".ogg").c_str());
    }
    for (int slot : {pk.contestantA, pk.contestantB})
        if (CDancer* d = GetDancer(slot)) d->StartReturnTween();
    // Opens the result for this bout again: FinishPkBout may run once more, and the contestants go
    // from standing idles back to their dance steps in UpdatePkMode.
    pk.boutResultShown = 0;
}

void CStateGameplay::CheckPkKnockOut() {
    GameplayPkState& pk = m_pk;
    for (int slot : {pk.contestantA, pk.contestantB}) {
        CDancer* d = GetDancer(slot);
        // The dancer test comes first so that a side at -1 does not reach the boutDone index. The
        // done flag makes the knock-out count once, though this runs each frame.
        if (!d || d->life >= kPkKnockedOut + 1 || pk.boutDone[static_cast<size_t>(slot)]) continue;
        pk.boutDone[static_cast<size_t>(slot)] = 1;
        // Each client reports its own player's knock-out alone; for the opponent only the flag is
        // set. The side's count is not raised here but in OnPkDancerDone, when the server's word
        // arrives.
        if (d != m_pOwnDancer || m_bIsSpectator) continue;
        GameplayReport report;
        report.first = m_pRoutine ? m_pRoutine->GetSegmentCount() : 0;
        report.value = 0;
        report.counts = m_score.segmentCounts;
        // The duel's report carries the score, the life and a zero in the places of the
        // normal report's combo, life and score.
        report.combo = d->score;
        report.life = kPkKnockedOut;
        report.score = 0;
        SendReport(report);
        SendToServer(CMsg(GAMEPLAY_MSG_PK_KNOCK_OUT_REQ), 0);
    }
}

// Shows the bout's result and is reached from the end of the song or from both sides being done,
// whichever is first. The shown flag keeps the second from drawing new end motions. PkBoutGroups
// chooses a motion group for each side from score and life, and a side without a dancer is passed
// in as not present.
void CStateGameplay::FinishPkBout() {
    GameplayPkState& pk = m_pk;
    if (pk.boutResultShown) return;
    if (m_pNoteMgr) m_pNoteMgr->Note()->m_state = 5;
    pk.boutResultShown = 1;
    CDancer* a = GetDancer(pk.contestantA);
    CDancer* b = GetDancer(pk.contestantB);
    PkBoutSide sa, sb;
    if (a) sa = {true, static_cast<uint32_t>(a->score), a->life};
    if (b) sb = {true, static_cast<uint32_t>(b->score), b->life};
    const std::array<int, 2> groups = PkBoutGroups(sa, sb, m_modes.playMode == 7);
    const std::array<int, 2> slots{pk.contestantA, pk.contestantB};
    CDancerMotionPort& port = DancerMotions();
    for (size_t i = 0; i < 2; ++i) {
        CDancer* d = GetDancer(slots[i]);
        if (!d || groups[i] < 0) continue;
        int32_t index = 0;
        CMotionResource* motion = nullptr;
        if (CMotionLib* motions = CMotionLib::Instance()) motion = motions->GetRandomMotion(groups[i], d->male, &index);
        // The library's own draw is tried first because it also gives the index of the motion,
        // which the replay needs. If it finds nothing, the port's draw is taken and index 0 is
        // recorded.
        if (!motion) motion = port.RandomMotion(groups[i], d->male);
        if (d->avatar && motion) {
            port.Play(d->avatar, motion, 0, 1, 0, 0, -1, -1);
            if (CAnimPlayer* player = d->avatar->GetAnimPlayer()) player->m_fSpeed = 0.03f;
        }
        RecordDancerMotion(GetPlayTime(), slots[i], groups[i], index);
        // Without an end motion there is nothing to wait for: the idle it would replace loops.
        pk.motionEnded[static_cast<size_t>(slots[i])] = d->avatar && motion ? 0 : 1;
    }
}

// Tells the server once a bout that this client is through with the result. An end motion still
// playing on either side holds it back; a missing dancer does not. OnPkNextBout clears readySent.
void CStateGameplay::ReportPkBoutReady() {
    GameplayPkState& pk = m_pk;
    if (!pk.boutResultShown || pk.readySent) return;
    for (int slot : {pk.contestantA, pk.contestantB}) {
        const CDancer* d = GetDancer(slot);
        if (d && !pk.motionEnded[static_cast<size_t>(slot)] && PkMotionRuns(d)) return;
    }
    SendToServer(CMsg(GAMEPLAY_MSG_PK_BOUT_READY_REQ), 0);
    pk.readySent = 1;
}

void CStateGameplay::StepPkSegment() {
    GameplayPkState& pk = m_pk;
    GameplayScoreState& s = m_score;
    if (!m_pRoutine) return;
    // Taken from the hits of the segment that has just ended, so it must be read before the counts
    // are cleared at the end of this method.
    const float ratio = GameplayGoodRatio(s.segmentCounts);
    const uint32_t count = m_pRoutine->GetSegmentCount();
    CDancer* own = m_pOwnDancer;
    // A dancer down to the knock-out life is out of the bout from this frame on: its knock-out
    // report is the last.
    const bool reporting = pk.ownInBout && own && m_byOwnSlot < SEATS && !pk.boutDone[m_byOwnSlot] && own->life > kPkKnockedOut;
    if (reporting && !m_bIsSpectator) {
        // A ratio takes effect two segments later, hence the duration at index + 2. The ratio of
        // segment 1 is stored while segment 2 is being set up with the starting 1, and then scales
        // segment 3. The report must be built before the index moves on.
        const PkSegmentReport r = PkSegmentReportOf(m_nSegmentIndex, count, ratio, m_pRoutine->GetSegmentDuration(m_nSegmentIndex + 2));
        GameplayReport report;
        report.first = r.first;
        report.value = r.value;
        report.counts = s.segmentCounts;
        report.combo = own->score;
        report.life = own->life;
        report.score = 0;
        SendReport(report);
    }
    ++m_nSegmentIndex;
    if (m_nSegmentIndex < count) m_nSegmentInterval = m_pRoutine->GetSegmentValue(m_nSegmentIndex) * m_nSegmentUnitMs;
    else if (reporting) m_nPhase = 6;
    if (m_nSegmentIndex < count) {
        // Segment 1 is given to both contestants at its plain duration, since no ratio applies
        // yet. From segment 2 on, the own dancer's duration is scaled by the stored ratio, which
        // is replaced only after use, and the others go through MoveOtherDancers.
        if (m_nSegmentIndex < 2) {
            for (int slot : {pk.contestantA, pk.contestantB})
                if (CDancer* d = GetDancer(slot)) {
                    d->SetRoutine(m_pRoutine->GetSegment(m_nSegmentIndex), m_pRoutine->GetSegmentDuration(m_nSegmentIndex));
                    d->StepRoutine();
                }
        } else {
            if (reporting) {
                own->SetRoutine(m_pRoutine->GetSegment(m_nSegmentIndex),
                                m_pRoutine->GetSegmentDuration(m_nSegmentIndex) * GameplayRatioFactor(pk.storedRatio));
                own->StepRoutine();
                pk.storedRatio = ratio;
            }
            MoveOtherDancers();
        }
    }
    s.segmentCounts = {};
}

// PkCheckFinished works on a local copy, and the counts are written back only if the match is
// over. Ending all engines and going to phase 6 happens once, as the finished flag returns early
// afterwards. Callers that set a phase themselves must test that flag first.
void CStateGameplay::CheckPkMatchFinished() {
    GameplayPkState& pk = m_pk;
    if (pk.matchFinished) return;
    PkMatchCount m{pk.sideADone, pk.sideBDone, pk.currentBout, pk.boutCount, 0};
    if (!PkCheckFinished(m)) return;
    pk.sideADone = m.sideADone;
    pk.sideBDone = m.sideBDone;
    pk.currentBout = m.currentBout;
    pk.matchFinished = 1;
    for (CNoteMgr* notes : pk.boutNotes) notes->Note()->m_state = 5;
    m_nPhase = 6;
}

bool CStateGameplay::CanWalkInPkModes(int dancer) const {
    PkWalkInput in;
    in.playMode = m_modes.playMode;
    in.dancer = dancer;
    in.exists = GetDancer(dancer) != nullptr;
    in.contestant = dancer == m_pk.contestantA || dancer == m_pk.contestantB;
    // A slot outside the table is given walk state 0 instead of being read, so any number may be
    // asked about.
    in.walkState = dancer >= 0 && dancer < kPkSlots ? m_pk.walkState[static_cast<size_t>(dancer)] : 0;
    in.phase = m_nPhase;
    in.currentBout = m_pk.currentBout;
    in.closingPhase = m_song.closingPhase;
    return PkCanWalk(in);
}

void CStateGameplay::UpdatePkDancerEffects() {
    GameplayPkState& pk = m_pk;
    // The first call only notes that the effects have begun; updating starts with the second.
    if (!pk.effectsStarted) {
        pk.effectsStarted = 1;
        return;
    }
    for (CDancer* d : m_dancers)
        if (d) {
            d->UpdateEffects();
            if (m_bPacketCeremony) d->UpdateHandTrails();
        }
    for (int slot : {pk.contestantA, pk.contestantB})
        if (CDancer* d = GetDancer(slot)) {
            // During the bouts the hand trails belong to the two contestants; the ceremony updates
            // them for all dancers. Once the result is in, UpdatePkMode no longer touches the
            // floor discs, so they are put out here.
            if (!pk.resultFlag) d->UpdateHandTrails();
            else d->HideFloorDisc();
        }
}

void CStateGameplay::SendPkCheer(int cheer) {
    if (m_byOwnSlot >= SEATS || !CanWalkInPkModes(m_byOwnSlot)) return;
    CDancer* own = m_pOwnDancer;
    // A cheer is refused while the dancer walks, shows an emote or plays a result motion, and
    // after one has been sent. The flag is set only after sending, so a cheer number without a
    // text does not use it up.
    if (!own || own->walking || m_pk.cheerSent[m_byOwnSlot] || own->emoteOn || own->resultMotionOn) return;
    const char* text = PkCheerText(own->male ? 1 : 0, cheer);
    if (!text) return;
    CMsg msg(GAMEPLAY_MSG_PK_CHEER_REQ);
    CMsgWriteU8(msg, static_cast<uint8_t>(cheer));
    SendToServer(msg, 0);
    // The cheer goes out twice: above as its number, here as the text chosen by gender, sent as a
    // chat line.
    SendToServer(CMsg(kPkCheerChatReq) << std::string(text), 0);
    m_pk.cheerSent[m_byOwnSlot] = 1;
}

// The server names a seat, which is turned into a slot first. A dancer who is not fighting changes
// no count. The done flag may already be set by CheckPkKnockOut, so it is not taken as a sign that
// the side has been counted.
void CStateGameplay::OnPkDancerDone(uint8_t seat) {
    GameplayPkState& pk = m_pk;
    const uint8_t slot = SeatToSlot(seat);
    if (slot < SEATS && GetDancer(slot)) {
        if (slot == pk.contestantA) {
            pk.boutDone[slot] = 1;
            ++pk.sideADone;
        } else if (slot == pk.contestantB) {
            pk.boutDone[slot] = 1;
            ++pk.sideBDone;
        }
    }
    CheckPkMatchFinished();
}

void CStateGameplay::OnPkNextBout(uint32_t startTime) {
    AdvancePkBout();
    m_pk.readySent = 0;
    m_song.startTime = startTime;
    // AdvancePkBout may have ended the match and set phase 6. Going to phase 3 regardless would
    // start a bout that does not exist, so the new start is armed only while the match runs.
    if (!m_pk.matchFinished) {
        m_song.musicBegun = 0;
        m_nPhase = 3;
        m_nFirstBeatPending = 1;
        m_pk.firstValueStored = 0;
    }
}

void CStateGameplay::AdvancePkBout() {
    GameplayPkState& pk = m_pk;
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, kPkEventBoutEnd, 0, 0, 0, 0);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
    if (m_pNoteMgr) m_pNoteMgr->Note()->m_state = 5;
    const int b = ++pk.currentBout;
    if (b <= pk.boutCount) {
        // A side whose end was not counted is brought level with the bouts left behind: when bout
        // 1 begins, a count of 0 becomes 1. Without this, the test for both sides being done could
        // not hold in the new bout.
        if (pk.sideADone < b) {
            ++pk.sideADone;
            if (pk.contestantA >= 0) pk.boutDone[static_cast<size_t>(pk.contestantA)] = 1;
        }
        if (pk.sideBDone < b) {
            ++pk.sideBDone;
            if (pk.contestantB >= 0) pk.boutDone[static_cast<size_t>(pk.contestantB)] = 1;
        }
        if (b < pk.boutCount) {
            BindPkBout(b);
            // The song banner's second half waits for the new reveal.
            if (CVogUIMgr* ui = CVogUIMgr::Instance())
                if (CUIEffect* start2 = ui->FindAnimation("Start2")) start2->Stop();
            lobby::RestartEffect("Start1");
            m_song.start2Pending = 1;
            m_song.revealTime = LocalTimeNow();
        }
        CheckPkMatchFinished();
        if (!pk.matchFinished) {
            // The old contestants are put to idle before the slots change hands below; the same
            // calls after the loop are for the new ones.
            PlayPkIdle(pk.contestantA, true);
            PlayPkIdle(pk.contestantB, false);
            const int x = m_nSeatedCount != 6 ? 1 : 0;
            const int h = m_nSeatedCount / 2;
            const uint32_t now = LocalTimeNow();
            // Each row holds the old slot, its target place, the new slot and its target place.
            // With six players and b = 1, h is 3: slot 0 goes to place 1 while slot 1 takes place
            // 0, and slot 3 goes to 4 while slot 4 takes 3. Four players use the places from 6 on,
            // so there slot 0 goes to 7 and slot 1 to 6.
            const std::array<std::array<int, 4>, 2> plan{{{pk.contestantA, b, b, 0}, {pk.contestantB, h + b, h + b, h}}};
            for (size_t m = 0; m < 2; ++m) {
                PkMove& move = pk.moves[m];
                // The old contestant goes to the new one's place, the new one to the duel place.
                const int oldSlot = plan[m][0] >= 0 ? plan[m][0] : (m == 0 ? 2 : 6);
                const std::array<std::pair<int, int>, 2> legs{{{oldSlot, plan[m][1]}, {plan[m][2], plan[m][3]}}};
                for (size_t l = 0; l < 2; ++l) {
                    const PkPlace& place = PkPlaceAt(legs[l].second + 6 * x);
                    move.dancer[l] = legs[l].first < SEATS ? static_cast<uint8_t>(legs[l].first) : kPkNone;
                    move.target[l] = place.pos;
                    move.yaw[l] = place.startYaw;
                    if (m_pReplay && legs[l].first < SEATS)
                        m_pReplay->AddEvent(GetPlayTime(), legs[l].first, kPkEventMove, place.pos.x, place.pos.y, place.pos.z, 0);
                }
                const int next = plan[m][2];
                // A new contestant who has left becomes -1, the mark for an empty side that the
                // name labels and the counts below rely on.
                if (m == 0) pk.contestantA = GetDancer(next) ? next : -1;
                else pk.contestantB = GetDancer(next) ? next : -1;
                if (CDancer* d = GetDancer(next)) {
                    const float pos[3] = {d->stageOffset.x, d->stageOffset.y, d->stageOffset.z};
                    d->UpdateEntrance(pos);
                }
            }
            pk.moveTimer = now;
            pk.ownInBout = m_pOwnDancer && (m_byOwnSlot == pk.contestantA || m_byOwnSlot == pk.contestantB);
            PlayPkIdle(pk.contestantA, true);
            PlayPkIdle(pk.contestantB, true);
            // An empty side has nobody to finish the bout, so it counts as done at once: in bout 1
            // its count goes from 1 to 2. The bout then ends as soon as the other side is done.
            if (pk.contestantA < 0) ++pk.sideADone;
            if (pk.contestantB < 0) ++pk.sideBDone;
            CheckPkMatchFinished();
        }
    }
    // Runs after the contestants have changed, and also when the match is over.
    ShowPkNames();
}

void CStateGameplay::StepPkMoves() {
    GameplayPkState& pk = m_pk;
    const bool running = LocalTimeNow() - pk.moveTimer < kPkMoveMs;
    for (PkMove& move : pk.moves) {
        for (size_t l = 0; l < 2; ++l) {
            CDancer* d = move.dancer[l] < SEATS ? GetDancer(move.dancer[l]) : nullptr;
            if (!d) continue;
            if (running) {
                // Each frame covers a tenth of what is left, so a distance of 100 shrinks to 90,
                // then 81, and never quite reaches 0. When the time is up the exact place and
                // facing are set instead, and clearing the move's dancers afterwards makes that
                // happen once.
                d->stageOffset = d->stageOffset * 0.9f + move.target[l] * 0.1f;
                d->facingYaw = d->facingYaw * 0.9f + move.yaw[l] * 0.1f;
            } else {
                d->stageOffset = move.target[l];
                d->facingYaw = move.yaw[l];
                d->StartReturnTween();
            }
        }
        if (!running) move.dancer = {kPkNone, kPkNone};
    }
}

// The duel's frame: the contestants' hand trails until the result, the current bout's playfield
// (its effects only for a watcher of the bout), the overlay layer and the game-over frame.
void CStateGameplay::RenderPk() {
    if (m_nPhase == 0) return;
    plat::CD3DDevice* device = CurrentRenderDevice();
    if (device && !m_pk.resultFlag)
        for (int slot : {m_pk.contestantA, m_pk.contestantB})
            if (CDancer* dancer = GetDancer(slot)) dancer->DrawHandTrails(device);
    const GameplayPkState& pk = m_pk;
    if (pk.currentBout >= 0 && pk.currentBout < pk.boutCount && m_nPhase < 6 &&
        static_cast<size_t>(pk.currentBout) < pk.boutNotes.size()) {
        // The pass object lives to the end of this block, so the playfield and the overlay layer
        // are drawn within it and the game-over frame is not. The block is skipped from phase 6
        // on, which takes the playfield away when the match ends.
        GameplayScreenSpacePass pass;
        if (CNoteMgr* notes = pk.boutNotes[static_cast<size_t>(pk.currentBout)])
            notes->Render(m_bIsSpectator || !pk.ownInBout ? 1 : 0);
        // Flag 2 clears the depth buffer alone, so the picture stays while the overlay layer
        // cannot be hidden by depth left from the playfield.
        if (device) device->Clear(0, nullptr, 2, 0, 1.0f, 0);
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->RenderLayer2();
    }
    DrawGameOverFrame();
}
