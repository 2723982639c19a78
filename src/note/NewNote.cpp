/*
 * Sets up and tears down the engine for one chart. NoteRoomView::FromRoom copies room, player and
 * settings values once, and the constructor, the picture loading and Reset then work from that
 * copy. The constructor's order matters: the effect player exists before Reset uses it, and the
 * playfield and item slots exist before the callbacks that reach them are installed. Board
 * pictures are found by their place in m_boardPics, so the order in which LoadBoardPictures lists
 * them must match the indices used elsewhere.
 */
#include "note/NewNote.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "SoundClip.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "modes/JudgeScript.h"
#include "note/NoteEftMgr.h"
#include "note/NoteGemRows.h"
#include "note/NoteItemSlots.h"
#include "note/NotePlayfield.h"
#include "platform/core/Gbk.h"
#include "sound/SoundPlayer.h"
#include "system/FontMgr.h"
#include "system/PackTable.h"
#include "system/Sprite2D.h"
#include "system/SpriteBatch.h"
#include "system/TextureMgr.h"
#include "system/UserSettings.h"

NoteRoomView NoteRoomView::FromRoom() {
    NoteRoomView v;
    // Each source is optional: one that is absent leaves its fields at their defaults, so a view
    // can be made without a room, a player or settings.
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        v.keyType = room->GetKeyMode();
        v.roomKind = room->roomKind;
        v.roomClass = room->roomClass;
        v.playMode = room->gameMode;
        v.channelGroup = room->channelGroup;
        v.showTime = room->showTime;
        v.laneOption = room->optionBitsA;
        v.laneOption2 = room->optionBitsB;
        v.danceMat = room->keyboardMode == 0;
        // The bonus-D value has no room field yet; its charge changes nothing in the play.
        v.featureSwitches = {false, room->playEventValue != 0, room->GetPhase() != 0};
        // What the game start left for the mode passes: the special sets, the item notes (one
        // per column of the item table), the pet notes of the pet dance and the room's event.
        const RoomStartData& start = room->startData;
        v.specialCounts = {start.specialNotesA, start.specialNotesB, start.specialNotesC};
        // A contest round's engine is loaded right after its table: one note per column of it.
        const uint8_t itemColumns = start.roundItems.latestColumns != 0 ? start.roundItems.latestColumns : start.gridCols2;
        v.itemCount = room->gameMode == 5 ? itemColumns : 0;
        // More pet notes than a chart holds notes place nothing more; the cap keeps a server
        // value from stalling the load.
        v.petCount = room->gameMode == 6 ? std::clamp(start.petScore, 0, CHART_MAX_NOTES) : 0;
        v.eventByte = room->playEventValue;
    }
    if (CPlayerMgr* players = CPlayerMgr::Instance()) {
        if (CPlayerInfo* own = players->GetOwnPlayer()) {
            v.roomSeed = own->roomOptionValue;
            // A pet without a positive id is left out, which also keeps the cast to unsigned from
            // turning a negative value into a huge id.
            if (own->currentPet && own->currentPet->petValueA > 0) {
                v.petItem = uint32_t(own->currentPet->petValueA);
                v.petLevel = own->currentPet->petLevel;
            }
        }
    }
    if (CUserSettings* settings = CUserSettings::Instance()) {
        v.viewMode = settings->GetViewMode();
        v.notesPadPos = settings->GetNotesPadPos();
        v.transparency = settings->GetTransparency();
        v.settingsValue = settings->m_nEventTheme;
    }
    return v;
}

CNewNote::CNewNote(const NoteRoomView& room, plat::ILocalTime* clock) : m_room(room), m_clock(clock) {
    m_noteRecords.resize(CHART_MAX_NOTES);
    if (CFontMgr* fonts = CFontMgr::Instance()) m_pFont = fonts->GetFont("SimSun", 0, 12, 700, false);
    for (auto& voice : m_voices) voice = std::make_unique<CSoundClip>();
    switch (m_room.keyType) {
        case 3: m_laneLimit = 8; break;
        case 4: m_laneLimit = 2; break;
        case 5: m_laneLimit = 7; break;
        case 6: m_laneLimit = 8; break;
        default: m_laneLimit = 5; break;
    }
    // Without the render system (tests of the chart alone) there is nothing to draw with.
    if (GetSpriteBatch()) m_pSprite = std::make_unique<CSprite2DEx>();
    m_pEffects = std::make_unique<CNoteEftMgr>(m_room, m_clock);
    LoadBoardPictures();
    Reset();
    static const char* const kVoices[5] = {"SE\\VOICE_0008.wav", "SE\\VOICE_0007.wav", "SE\\VOICE_0006.wav",
                                           "SE\\VOICE_0005.wav", "SE\\VOICE_0004.wav"};
    // Opened paused as samples, so that each milestone can start its voice again.
    for (size_t i = 0; i < m_voices.size(); ++i) m_voices[i]->Play(plat::GbkToUtf16(kVoices[i]), 0, true, true);
    m_judgeBook.m_playVoice = [this](int32_t voice) {
        // Voice numbers outside the five clips are ignored; negative ones are caught before the
        // cast to size_t.
        if (voice >= 0 && size_t(voice) < m_voices.size()) m_voices[size_t(voice)]->Replay();
    };
    // Room kind 2 is tested first and ignores the view. Otherwise view 2 puts the line at 502 for
    // key type 5 and at 482 for the rest.
    if (m_room.roomKind == 2) m_judgeLineY = 497;
    else if (m_room.keyType == 5) m_judgeLineY = m_room.viewMode == 2 ? 502 : 492;
    else m_judgeLineY = m_room.viewMode == 2 ? 482 : 484;
    m_pJudgeScript = std::make_unique<CJudgeScript>();
    m_pPlayfield = std::make_unique<CNotePlayfield>(*this);
    // The shift keys steer the lean board of the lean room.
    if (m_room.roomClass == 4 && m_room.keyType == 7)
        m_leanCommand = [this](int32_t kind) { m_pPlayfield->StartLeanTurn(kind); };
    m_pGems = std::make_unique<CNoteGemRows>();
    m_pItems = std::make_unique<CNoteItemSlots>();
    // The callbacks capture this and look the parts up when called; the class cannot be copied, so
    // the pointer holds for the object's whole life.
    m_pItems->m_layMarks = [this]() { LayAutoPerfectMarks(); };
    // A feature animation that has run its time starts the item effect it announced.
    m_pEffects->m_listenersFeature.push_back([this](int32_t kind) { m_pItems->OnEffectEvent(kind); });
    // Relies on LoadBoardPictures having left the note image pack selected, since LoadPicture
    // passes only a name.
    for (size_t i = 0; i < m_pItems->m_pictures.size(); ++i)
        m_pItems->m_pictures[i] = LoadPicture("Items\\Item" + std::to_string(i) + ".png");
    m_pItems->m_backPicture = LoadPicture("Items\\ItemBack.png");
}

// The body runs while the members still exist, so m_pItems can be read. Handle 0 marks a picture
// that did not load and has nothing to release; with the texture manager already gone, all
// releases are skipped.
CNewNote::~CNewNote() {
    CancelDelayedSounds();
    ClearChartTables();
    if (g_pTextureMgr) {
        for (uint32_t picture : m_boardPics)
            if (picture) g_pTextureMgr->Release(picture);
        if (m_medicinePicture) g_pTextureMgr->Release(m_medicinePicture);
        for (uint32_t picture : m_skinPictures)
            if (picture) g_pTextureMgr->Release(picture);
        for (uint32_t picture : m_pItems->m_pictures)
            if (picture) g_pTextureMgr->Release(picture);
        if (m_pItems->m_backPicture) g_pTextureMgr->Release(m_pItems->m_backPicture);
    }
}

uint32_t CNewNote::LoadPicture(const std::string& name) {
    // A picture that does not load leaves 0, which the drawing skips.
    return g_pTextureMgr ? g_pTextureMgr->Load(name, 1, true, false) : 0;
}

void CNewNote::LoadBoardPictures() {
    SelectPack("Datas\\NoteImage.bin");
    const bool down = m_room.viewMode == 2, tilted = m_room.viewMode == 1;
    // The order fixes the indices: 0 to 8 here, 9 to 24 the sixteen items, 25 to 28 the four after
    // them. A name added in between shifts everything behind it, such as the fixed 27 below.
    std::vector<std::string> names = {"notes_board1.png", "notes_board2.png", "notes_board3.png", "notes_board.png",
                                      down ? "notes_board_miss1.png" : "notes_board_miss.png",
                                      "notes_board_drum.png", "notes_board_drum1.png",
                                      tilted ? "six_notes_board2.png" : "notes_board6.png", "notes_board4.png"};
    char name[64];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(name, sizeof name, "Items\\Item%d.png", i);
        names.push_back(name);
    }
    names.insert(names.end(), {"Items\\ItemBack.png", "MoveUp_1\\notes_board.png", "notes_board5.png",
                               m_room.keyType == 5 ? "notes_board6_down.png" : "notes_board7.png"});
    // These four move what follows from 29 to 33, so later pictures have no fixed index across key
    // types.
    if (m_room.keyType == 6)
        names.insert(names.end(), {"VRM_notes_board.png", "VRM_notes_board2.png", "VRMline1.png", "VRMline2.png"});
    names.insert(names.end(), {"notes_board_degree_up.png", "notes_board_degree_down.png", "notes_board2.png",
                               "notes_board_hunt.png", "notes_board_hunt_down.png", "notes_board_ravadizL.png",
                               "notes_board_ravadizC.png", "notes_board_ravadizR.png", "notes_board_shadow.png"});
    if (m_room.keyType == 3) {
        // Comes to 38 for key type 3 (29 names, then nine more). A key's picture lies at this
        // index + 2 x key + state, so Key_2_1.png is at 43.
        m_moveUpFirstPic = names.size();
        for (int key = 0; key < 6; ++key)
            for (int state = 0; state < 2; ++state) {
                std::snprintf(name, sizeof name, "MoveUp_1\\Key_%d_%d.png", key, state);
                names.push_back(name);
            }
        for (int i = 0; i < 3; ++i) {
            std::snprintf(name, sizeof name, "MoveUp_1\\Key%d.png", i);
            names.push_back(name);
        }
        for (int level = 1; level <= 3; ++level)
            for (int state = 0; state < 2; ++state) {
                std::snprintf(name, sizeof name, "MoveUp_1\\level%d%d.png", level, state);
                names.push_back(name);
            }
        // The two file names repeat so that each of the six keys has a place of its own and can be
        // found by key number.
        for (int key = 0; key < 6; ++key)
            names.push_back(key == 1 || key == 4 ? "MoveUp_1\\KeyDown1.png" : "MoveUp_1\\KeyDown0.png");
        names.push_back("MoveUp_1\\MoveUpJudgeLine.png");
    }
    if (m_room.roomKind == 2) {
        static const char* const kClicks[7] = {"06.png", "07.png", "06.png", "08.png", "06.png", "07.png", "06.png"};
        names.insert(names.end(), kClicks, kClicks + 7);
    } else {
        for (int i = 1; i <= 4; ++i) {
            std::snprintf(name, sizeof name, down ? "notes_board_click%d1.png" : "notes_board_click%d.png", i);
            names.push_back(name);
        }
    }
    m_boardPics.reserve(names.size());
    // A failed load still adds its 0, which keeps the later pictures in their places.
    for (const std::string& n : names) m_boardPics.push_back(LoadPicture(n));
    if (m_room.roomKind == 2) {
        // This picture comes from another pack; the switch back afterwards matters because the
        // constructor goes on to load item pictures from the note image pack.
        SelectPack("Datas\\UI\\GamePlay\\PlayVrm.bin");
        m_medicinePicture = LoadPicture("Medicine.png");
        SelectPack("Datas\\NoteImage.bin");
    }
    if (g_pTextureMgr) {
        const uint32_t board2 = m_boardPics[1], board3 = m_boardPics[2];
        m_boardSizes[0] = int32_t(g_pTextureMgr->GetImageHeight(board2));
        uint32_t widthFrom = board2;
        // Only the width changes its source here; the height in m_boardSizes[0] still comes from
        // notes_board2.png.
        if (tilted && m_room.playMode == 5) widthFrom = m_boardPics[27];  // "notes_board5.png"
        m_boardSizes[1] = int32_t(g_pTextureMgr->GetImageWidth(widthFrom));
        m_boardSizes[2] = int32_t(g_pTextureMgr->GetImageHeight(board3));
        m_boardSizes[3] = int32_t(g_pTextureMgr->GetImageWidth(board3));
    }
    // The scroll offsets start at the full picture height, or at 0 without a texture manager.
    m_tiltScroll1 = m_boardSizes[0];
    m_tiltScroll2 = m_boardSizes[2];
}

// Returns the engine to its state before a chart is loaded, keeping m_room and the loaded
// pictures. The difficulty goes back to 0 as well, so it has to be chosen after this call.
void CNewNote::Reset() {
    m_delayBank2 = 0;
    m_state = 0;
    m_difficulty = 0;
    ClearChartTables();
    for (auto& queue : m_laneQueues) queue.clear();
    // assign overwrites all 4000 records, where a resize would keep the old marks.
    m_noteRecords.assign(CHART_MAX_NOTES, NoteRecord{});
    m_laneFlashTime.fill(-1);
    m_musicMarker = 0;
    m_bgmStarted = 0;
    m_itemKind = 0;
    m_itemStart = 0;
    m_keyFlashOn.fill(0);
    m_keyFlashFrame.fill(0);
    m_keyDown.fill(0);
    m_padCentred = uint8_t(m_room.notesPadPos != 0);
    // These rooms override the user's centred setting, and this is decided before SetLaneLayout
    // runs.
    if (m_room.showTime || m_room.playMode == 5 || m_room.roomClass == 2 || m_room.channelGroup == 6) m_padCentred = 0;
    SetLaneLayout();
    // The default windows and the loose flag are put back together, so a reset during the loose
    // phase leaves no mix of the two.
    m_judgeWindows = NoteDefaultWindows(m_room.danceMat, m_room.roomKind, m_room.keyType);
    m_looseJudge = 0;
    if (m_room.keyType == 3) m_moveUpWindows = {0, 20, 16, 10, 5, 1};
    // Without a sound player the volumes keep their last values.
    if (CSoundPlayer* player = CSoundPlayer::Instance()) {
        m_keyVolume1 = player->GetKeySoundVolume1();
        m_keyVolume2 = player->GetKeySoundVolume2();
    }
    m_pEffects->Reset();
}
