// The song start: the playfield pictures, the stage and its cast, the chart and the music, the
// power thresholds and routine timing, the replay record and the own dancer. A song that cannot
// be played (no chart, no check record, nothing to time the routine by) goes back to the room.
#include <cstring>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNotesShow.h"
#include "2DControl/CtlNumLabel.h"
#include "DanceRoutine.h"
#include "GlobalRandom.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteGemRows.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/TextureMgr.h"
#include "system/UserSettings.h"

namespace {

// Gives 0 when the instance manager or its local clock is missing, so StartSong can stamp the
// start time without a check of its own.
uint32_t SongStartLocalTime() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// The order of the tests decides: key types 3 and 4 win over room type 4, and room type 4 wins
// over key types 5 and 6. A play of key type 5 in room type 4 reads from Music\RavAdiz\, not from
// Music\sixkey\. OpenSongChart and the 3D lane both build their path from here, so they open the
// same chart.
const char* SongStartChartFolder(const PlayModes& modes) {
    if (modes.keyType == 3) return "Music\\MoveUp\\";
    if (modes.keyType == 4) return "Music\\Drum\\";
    if (modes.roomType == 4) return "Music\\RavAdiz\\";
    if (modes.keyType == 5) return "Music\\sixkey\\";
    if (modes.keyType == 6) return "Music\\Zantu\\";
    return "Music\\";
}

const char* SongStartGameOverAnimation(int32_t noteStyle) {
    switch (noteStyle) {
        case 3: return "gameover8\\gameover.an";
        case 4: return "gameover9\\gameover.an";
        case 5: return "gameover10\\gameover.an";
        case 7: case 8: return "gameover2\\gameover.an";
        default: return "gameover5\\gameover.an";
    }
}

// Only a node without a parent is attached; one that already hangs in a tree keeps its place, so
// dancers and companions linked earlier are not moved.
void SongStartLink(CSceneNode* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

}  // namespace

// This records the failure and asks for the room, but it does not stop the caller: each caller
// returns false right after it. OpenSongChart reports its own failures this way, so StartSong only
// passes its false on and the player gets one message.
void CStateGameplay::AbandonSong(const std::string& why) {
    LOG_ERROR("CStateGameplay::StartSong", why);
    m_nPhase = 7;
    m_nNextState = ROOM_STATE;
    // The player sees why the song did not start; the box stays up in the room.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(why);
    }
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(ROOM_STATE);
}

void CStateGameplay::LoadSongPictures() {
    static const char* const kLocus[7] = {"locus\\locus.png",   "locus\\locus1.png", "locus\\locus2.png",
                                          "locus\\locus3.png",  "locus\\locus_h.png", "locus\\locus_b.png",
                                          "locus\\locus_z.png"};
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!g_pTextureMgr) return;
    SelectPack("Datas\\3DEft.bin");
    // Both picture lists are emptied before they are filled, since the loads add to them and a
    // second song would otherwise find the pictures of the first one in front.
    m_trailPictures.clear();
    for (const char* name : kLocus) m_trailPictures.push_back(g_pTextureMgr->Load(name, 1, true, false));
    SelectPack("Datas\\effect.bin");
    m_song.gameOverPics.clear();
    g_pTextureMgr->LoadAnimation(SongStartGameOverAnimation(room ? room->noteValueA : 0), &m_song.gameOverPics, 1, true);
    m_song.gameOverFrameCount = static_cast<int>(m_song.gameOverPics.size());
    ResetPack();
}

// The steps build on each other. The cast comes from the room alone; the thresholds need the song
// entry; the routine timing needs the note engine that OpenSongChart makes; the replay head needs
// the timing; the own dancer needs the thresholds and the seat slots. True means all of it is
// ready; false means AbandonSong has already sent the player back, possibly with the stage and
// cast built.
bool CStateGameplay::StartSong() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) {
        AbandonSong("no room to play");
        return false;
    }
    LoadSongPictures();
    InitScoring();
    delete m_pStage;
    m_pStage = new CScene(room->sceneId);
    m_nDancerCount = m_nSeatedCount = room->CountOccupiedSeats();
    m_song.standingOrder.clear();
    // Counts down from the last but one dancer: six dancers give 4, 3, 2, 1, 0, while one dancer
    // or none leaves the list empty. The index has to be signed, as it starts below zero for an
    // empty room.
    for (int i = m_nDancerCount - 2; i >= 0; --i) m_song.standingOrder.push_back(i);
    const int mode = m_modes.playMode;
    // A mode in neither group builds no cast here, so the loops over the dancers below have to
    // accept empty slots.
    if (mode == 0 || mode == 5 || mode == 6 || mode == 8 || mode == 9 || mode == 11) BuildStageCast();
    else if (IsCoupleMode(mode)) BuildCoupleStageCast();
    for (CDancer* dancer : m_dancers)
        if (dancer) dancer->LoadRandomRoutines();
    if (mode == 6 || m_modes.roomType == 2) SetupPetDances();

    const CSongEntry* song = GameplayFindSong(m_modes, *room);
    if (!song) {
        AbandonSong("song " + std::to_string(room->songId) + " is in no song list");
        return false;
    }
    if (!OpenSongChart(*song)) return false;

    // Power thresholds by the song's level value, lowered by a lucky pet.
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    const CPetInfo* pet = own ? own->currentPet : nullptr;
    // Without an own player or a current pet the factor is 1 and the thresholds stay at their
    // table values.
    const float factor = pet ? GameplayPetPowerFactor(pet->petValueA, pet->petLevel) : 1.0f;
    // A difficulty of 3 or more is read as 0, because the song's values are looked up by it.
    // OpenSongChart and BeginReplay apply the same limit, and the three have to agree for the
    // thresholds, the chart and the replay to speak of one difficulty.
    const int difficulty = room->difficulty < 3 ? room->difficulty : 0;
    const std::array<int32_t, 3> power = GameplayPowerThresholds(song->GetNoteCount(difficulty), factor, m_modes.keyType);
    m_nPowerLevel1 = power[0];
    m_nPowerLevel2 = power[1];
    m_nPowerLevelTop = power[2];
    m_song.specialLengths = {8000, 12000, 18000};

    // Routine timing: an empty chart or routine cannot time the dance.
    CNewNote* note = m_pNoteMgr->Note();
    const int32_t seconds = note->GetSongTime();
    // A missing routine counts as value 0, which makes the unit 0 and ends the start at the test
    // below. The monster's routine is timed from the same seconds and measures, but with its own
    // routine value.
    m_nSegmentUnitMs = GameplaySegmentUnitMs(seconds, note->GetMeasureCount(), m_pRoutine ? m_pRoutine->GetRoutineValue() : 0);
    if (m_monster.routine)
        m_song.monsterSegmentUnitMs = GameplaySegmentUnitMs(seconds, note->GetMeasureCount(), m_monster.routine->GetRoutineValue());
    if (m_nSegmentUnitMs == 0) {
        AbandonSong("song " + song->GetChartFile() + " has no time, measure or routine value to dance by");
        return false;
    }

    // The cheers come after 20 and 40 s; a song too short for them has none.
    m_song.songStartTime = SongStartLocalTime();
    // The zeros also start the draws below: each loop runs while its time is still too early, so a
    // time left from the last song would be kept instead of drawn anew.
    m_song.cheerTime1 = m_song.cheerTime2 = 0;
    // The remainder is at most seconds - 1, so the second loop needs at least 42 seconds to end:
    // at 42 it can draw 41, at 41 it could never get past 40. The two times are drawn
    // independently, and the second may fall before the first.
    if (seconds > 41) {
        while (m_song.cheerTime1 <= 20) m_song.cheerTime1 = static_cast<int>((GlobalRandom() >> 17) % static_cast<uint32_t>(seconds));
        while (m_song.cheerTime2 <= 40) m_song.cheerTime2 = static_cast<int>((GlobalRandom() >> 17) % static_cast<uint32_t>(seconds));
    }

    // The replay head stores the segment unit and the song's seconds, so this waits until both are
    // known; the pair seats below are then written into the new record.
    BeginReplay(*song);
    if (IsCoupleMode(mode)) {
        // The count is signed, and a negative one would turn into a huge total when cast, so it is
        // held at 0 first.
        m_couple.noteTotal = static_cast<uint32_t>(note->GetNoteCount() > 0 ? note->GetNoteCount() : 0);
        m_couple.songClass = static_cast<uint8_t>(couple::SongClass(m_couple.noteTotal));
        for (size_t position = 0; position < m_couple.couples.size(); ++position)
            if (m_pReplay && m_couple.couples[position] != NONE)
                m_pReplay->SetPairSeat(static_cast<int>(position), SeatOfDancer(GetDancer(m_couple.couples[position])));
    }
    LinkStage();
    // A lead stays -1 when its seat is out of range or has no dancer slot. The range test has to
    // come before the slot lookup, which uses the seat as an index.
    m_song.leadSlots = {-1, -1, -1};
    // The team leaders lead the stage; without teams the room's front seat does.
    std::array<int, 3> leaders = m_castPlan.leaderSeat;
    // This changes a local copy, so the cast plan keeps the leaders it was built with.
    if (room->teamLayout == 0) leaders[0] = room->frontSeat;
    for (size_t i = 0; i < 3; ++i) {
        const int seat = leaders[i];
        if (seat >= 0 && seat < SEATS && m_seatSlot[static_cast<size_t>(seat)] != NONE)
            m_song.leadSlots[i] = m_seatSlot[static_cast<size_t>(seat)];
    }
    TakeOwnDancer();

    // The rings of a plain room change the notes: they play in the plain note style.
    const bool plainRoom = m_modes.keyType == 0 && (mode == 0 || mode == 11) && m_modes.subMode == 0 && m_modes.roomType == 0;
    // The room's own value is overwritten, not a copy, so everything that reads it later sees
    // style 1. That includes the test for 11 below: such a room gets no 3D lane.
    if (plainRoom && (room->optionBitsA | room->optionBitsB) != 0) room->noteValueA = 1;
    // Note style 11 asks for the 3D lane; the six-key and Zantu boards have none and go flat.
    if (room->noteValueA == 11) {
        if (m_modes.keyType == 5 || m_modes.keyType == 6) room->noteValueA = 12;
        else MakeNoteLanes(std::string(SongStartChartFolder(m_modes)) + song->GetChartFile(), m_pNoteMgr, 1.1f, m_noteInfo);
    }
    return true;
}

// The room must exist and the notes' pack must be selected, both left to the caller. The lane is
// returned even when its chart fails to load, and the caller owns it until ReleaseNoteLanes
// deletes it.
Ctl2D::CCtlNotesShow* CStateGameplay::MakeNoteLane(const std::string& chart, int top, CNoteMgr* notes, float scale,
                                                   const NoteInfo& info) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    auto* lane = new Ctl2D::CCtlNotesShow(false);
    const plat::RECT rect{0, top, 800, 600};
    lane->Create(nullptr, &rect, ui ? ui->GetLayerWindow(CVogUIMgr::kLayer2) : nullptr);
    lane->SetNoteScale(scale);
    lane->SetDifficulty(room->difficulty);
    lane->AttachNoteEngine(notes);
    // The engine takes the 3D look the lane draws it with.
    m_song.notes3D = 1;
    if (CNewNote* note = notes ? notes->Note() : nullptr) {
        note->m_3DNotes = 1;
        if (note->Effects()) note->Effects()->m_holdFrozen = 1;
    }
    const CUserSettings* settings = CUserSettings::Instance();
    const int view = settings ? settings->GetViewMode() : 0;
    // View mode 0, which also stands in for missing settings, gives direction 1; every other mode
    // gives -1.
    lane->SetDirection(view == 0 ? 1 : -1);
    // A damaged chart costs the lane only: the play goes on with the flat notes.
    if (!lane->LoadNote(chart, &info)) LOG_ERROR("CStateGameplay::MakeNoteLane", "3D lane: " + lane->LastError());
    return lane;
}

void CStateGameplay::MakeNoteLanes(const std::string& chart, CNoteMgr* notes, float scale, const NoteInfo& info) {
    const CUserSettings* settings = CUserSettings::Instance();
    const int top = settings && settings->GetViewMode() == 1 ? 300 : 0;
    SelectPack("Datas\\3DNotes.bin");
    // The old lanes go before the two pointers are set again; otherwise they would be lost without
    // being deleted.
    ReleaseNoteLanes();
    m_pNotesShow = MakeNoteLane(chart, top, notes, scale, info);
    // Sub mode 1 gets a second lane on the same chart and the same engine. It starts hidden, so
    // one lane is on show at first.
    if (m_modes.subMode == 1) {
        m_pNotesShow2 = MakeNoteLane(chart, top, notes, scale, info);
        m_pNotesShow2->Show(false);
    }
    ResetPack();
}

// The shown 3D lane lights its sides while the notes run; at the song's end the lanes stop their
// effects and leave the screen to the finish.
void CStateGameplay::RunNoteLaneEffects(bool running) {
    // While running, a hidden lane is passed over; at the end both are stopped and hidden, whether
    // shown or not.
    for (Ctl2D::CCtlNotesShow* lane : {m_pNotesShow, m_pNotesShow2}) {
        if (!lane) continue;
        if (running) {
            if (lane->IsShown()) lane->PlaySideEffects();
            continue;
        }
        lane->StopAllEffects();
        lane->Show(false);
    }
}

// The lanes follow the note engine: they go before it.
void CStateGameplay::ReleaseNoteLanes() {
    // The loop takes the addresses of the members so that each can be set to null after its
    // delete. A further call then finds nothing to do, which lets OpenSongChart and MakeNoteLanes
    // both call this freely.
    for (Ctl2D::CCtlNotesShow** lane : {&m_pNotesShow, &m_pNotesShow2}) {
        if (!*lane) continue;
        (*lane)->Detach();
        delete *lane;
        *lane = nullptr;
    }
}

// Everything that can be refused by name or size is tested before the old note engine is replaced,
// except the Zantu music record. Each false has gone through AbandonSong first.
bool CStateGameplay::OpenSongChart(const CSongEntry& song) {
    CRoomInfo* room = CRoomInfo::Instance();
    const std::string chart = song.GetChartFile();
    if (!IsSafeSongFile(chart)) {
        AbandonSong("bad chart name \"" + chart + "\"");
        return false;
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance())
        sound->OpenMusic(("music\\" + song.GetMusicFile()).c_str());
    if (m_modes.keyType == 4 || m_modes.roomType == 4)
        if (CUserSettings* settings = CUserSettings::Instance()) settings->SetStickyKeysOff(true);
    const std::vector<uint8_t>& record = room->startData.noteInfo[0];
    // FromBytes gets a bare pointer and cannot tell the length, so the size has to match exactly
    // before the call.
    if (record.size() != NOTE_INFO_BYTES) {
        AbandonSong("no check record for chart " + chart);
        return false;
    }
    m_noteInfo = NoteInfo::FromBytes(record.data());
    ReleaseNoteLanes();
    delete m_pNoteMgr;
    m_pNoteMgr = new CNoteMgr();
    CNewNote* note = m_pNoteMgr->Note();
    // Speed, judge, difficulty and the gem battle's rival are set on the new engine before the
    // chart is loaded; nothing carries over from the engine of the last song.
    note->PlayClock().SetScrollSpeed(room->speedIndex);
    note->SetNormalJudge();
    note->m_difficulty = m_modes.keyType == 3 || m_modes.keyType == 4 ? 0 : (room->difficulty < 3 ? room->difficulty : 0);
    if (m_modes.playMode == 8) TakeBubbleRival(*note);
    const std::string path = std::string(SongStartChartFolder(m_modes)) + chart;
    bool loaded = false;
    if (m_modes.keyType == 6) {
        // The Zantu keys sound the song from its music container, checked against the key-mode
        // start's second record.
        const std::vector<uint8_t>& music = room->startData.noteInfoAlt[0];
        if (music.size() != NOTE_INFO_BYTES) {
            AbandonSong("no check record for the music of chart " + chart);
            return false;
        }
        m_musicInfo = NoteInfo::FromBytes(music.data());
        // The engine stores pointers to the records, so they are kept in members that outlive this
        // call. LoadGn is given only the path, which means records and lane option must be in
        // place before it.
        note->m_chartInfo = &m_noteInfo;
        note->m_musicInfo = &m_musicInfo;
        note->m_laneOption = room->optionBitsA | room->optionBitsB;
        loaded = note->LoadGn(path);
    } else {
        loaded = note->LoadNote(path, &m_noteInfo);
    }
    if (!loaded) {
        AbandonSong("chart " + path + " cannot be loaded: " + note->LastError());
        return false;
    }
    return true;
}

// The gem battle: the rival is the other seat of the own seat's pair, and the room's value seeds
// the gem colours (before the chart is loaded).
void CStateGameplay::TakeBubbleRival(CNewNote& note) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    m_song.bubbleRivalSeat = GameplayBubbleRival(room->startData.gemPlaces, room->ownSeat);
    // Without a pair for the own seat the rival is 255, which fails this test and keeps the seat
    // array from being read out of range. The seed is set either way.
    if (m_song.bubbleRivalSeat < SEATS && room->seatPlayers[m_song.bubbleRivalSeat])
        note.Gems().m_opponentName = room->seatPlayers[m_song.bubbleRivalSeat]->name;
    note.SetRandomSeed(room->startData.seriesValue);
}

// Needs the room and a loaded note engine, and does not test for either. The record of the song
// before is deleted here, so it must be done with by now.
void CStateGameplay::BeginReplay(const CSongEntry& song) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CNewNote* note = m_pNoteMgr->Note();
    delete m_pReplay;
    m_pReplay = new CReplayRecord();
    m_pReplay->Begin();
    m_pReplay->StartRecording();
    GameplayHeadInput in;
    in.random = GlobalRandom();
    in.scene = room->sceneId;
    in.roomKind = room->roomKind;
    in.readySeats = room->CountOccupiedSeats();
    // Room kind 2 is asked first and wins over room type 4; the plain song id is the last choice.
    // The id goes into the head, the first segment and m_song alike.
    in.musicId = room->roomKind == 2 ? room->monsterSongId : m_modes.roomType == 4 ? room->ravAdizSongId : room->songId;
    in.ownSeat = room->ownSeat;
    in.songSeconds = note->GetSongTime();
    const int difficulty = room->difficulty < 3 ? room->difficulty : 0;
    in.secondValue = song.GetResultNumber(difficulty);
    in.difficulty = room->difficulty;
    in.listFlag = room->songListFlag;
    // Sub mode 1 is recorded as play mode 4, whatever the play mode itself is.
    in.playMode = static_cast<uint8_t>(m_modes.subMode == 1 ? 4 : m_modes.playMode);
    in.teamLayout = room->teamLayout;
    in.roomName = room->roomNameText.empty() ? std::string(room->roomName) : room->roomNameText;
    in.speed = room->speedIndex;
    in.date = GameplayLocalDate();
    in.segmentUnitMs = m_nSegmentUnitMs;
    in.roomType = m_modes.roomType;
    // The size counts entries but memcpy counts bytes, so this holds only while an option is one
    // byte wide; the seat lists must be at least that long.
    std::memcpy(in.options.data(), room->teamSeatLists, in.options.size());
    m_pReplay->SetGameInfo(GameplayGameInfoHead(in));
    m_song.musicId = in.musicId;
    m_pReplay->NextSegment(0, in.musicId);
    // The game's pet of the record is the hunt's monster, which the replay stages; none elsewhere.
    CPetInfo gamePet;
    gamePet.petValueA = m_monster.petId;
    gamePet.petByteB = m_monster.level;
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        const uint8_t slot = m_seatSlot[static_cast<size_t>(seat)];
        if (!player || slot == NONE) continue;
        // A negative pet id means there is no monster, and the player is then added without a game
        // pet.
        m_pReplay->AddPlayer(*player, seat, m_monster.petId >= 0 ? &gamePet : nullptr);
        if (const CDancer* dancer = m_dancers[slot])
            m_pReplay->SetPlayerValues(seat, dancer->stageOffset.x, dancer->stageOffset.y, dancer->stageOffset.z);
    }
}

void CStateGameplay::LinkStage() {
    if (m_pStage) SongStartLink(m_pStage->GetRootNode());
    for (int slot = 0; slot < SEATS; ++slot) {
        CDancer* dancer = m_dancers[static_cast<size_t>(slot)];
        if (!dancer) continue;
        // The monster room keeps its odd places off the stage.
        if (!(m_modes.roomType == 2 && slot % 2 == 1)) {
            SongStartLink(dancer->avatar);
            SongStartLink(dancer->companion);
        }
        dancer->ShowFloorDisc();
    }
}

void CStateGameplay::TakeOwnDancer() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t seat = room->ownSeat;
    if (seat >= SEATS) {
        m_bIsSpectator = 1;
        // A spectator keeps the seat number as slot. It is at least SEATS, so a range test on the
        // slot fails for it just as it does for a seat without a dancer.
        m_byOwnSlot = seat;
        m_pOwnDancer = nullptr;
        if (m_screen.myscore) m_screen.myscore->Show(false);
        if (m_screen.MyCurRank) m_screen.MyCurRank->Show(false);
        if (m_screen.WinMyHp) m_screen.WinMyHp->Show(false);
        return;
    }
    m_bIsSpectator = 0;
    m_byOwnSlot = m_seatSlot[seat];
    m_pOwnDancer = m_byOwnSlot < SEATS ? m_dancers[m_byOwnSlot] : nullptr;
    if (m_pOwnDancer) {
        // The thresholds are copied into the dancer, so StartSong has to work them out before it
        // comes here.
        m_pOwnDancer->powerLevels[0] = m_nPowerLevel1;
        m_pOwnDancer->powerLevels[1] = m_nPowerLevel2;
        m_pOwnDancer->powerLevels[2] = m_nPowerLevelTop;
    }
}
