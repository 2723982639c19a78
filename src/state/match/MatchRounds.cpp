// The rounds of the match: the music data of each round as the server sends it (chart, routine,
// power thresholds), the stage, dancers and record on the round notice, and the change of round.
// A round the client cannot play (refused, unknown song, a chart or routine that cannot time the
// dance) takes the player back to the match room with the reason instead of ending the client.
#include <cstring>
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "DanceRoutine.h"
#include "GlobalRandom.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/Dancer.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplaySong.h"
#include "state/play/StateGameplay.h"
#include "state/match/MatchTables.h"
#include "state/play/GameplayReplies.h"
#include "state/match/StateGameplayMatch.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/TextureMgr.h"

namespace {

// Attaches the node to the scene root when it has no parent yet. A node already hanging somewhere
// is left where it is, so linking the same node twice changes nothing.
void MatchRoundLink(CSceneNode* node) {
    if (node && g_pSceneMgr && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
}

// Gives 0 when the instance manager or its local clock is missing, so callers need no check of
// their own.
uint32_t MatchRoundLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}


}  // namespace

// The pointer is borrowed: the slot in m_noteMgrs keeps ownership. It is null when the round index
// is out of range or the slot is empty, so callers test it.
CNoteMgr* CStateGameplayMatch::GetRoundNoteMgr() const {
    return m_byCurrentRound < ROUNDS ? m_noteMgrs[m_byCurrentRound].get() : nullptr;
}

const CDanceRoutine* CStateGameplayMatch::GetRoundRoutine() const {
    return m_byCurrentRound < ROUNDS ? m_routines[m_byCurrentRound].get() : nullptr;
}

// Finds the song through the id stored in m_roundMusicIds, so that id has to be written before the
// call. Null means no server config, a round out of range, or an id not in the playable dance
// list.
const CSongEntry* CStateGameplayMatch::RoundSong(int round) const {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config || round < 0 || round >= ROUNDS) return nullptr;
    return CServerConfig::FindSongByNumber(m_roundMusicIds[static_cast<size_t>(round)], config->GetLists(SONG_MODE_DANCE).playable);
}

// The match cannot go on: the player sees why and is taken back to the match room.
void CStateGameplayMatch::ReturnToRoom(const std::string& why) {
    LOG_ERROR("CStateGameplayMatch", why);
    // The reason is logged before this guard, so later failures still reach the log, while the
    // message box and the state request happen once.
    if (m_bReturned) return;
    m_bReturned = 1;
    // Leaving phase 0 also makes OnMusicDataAck drop replies that arrive after this point.
    m_nPhase = 7;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString(why);
    }
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(ROOM_STATE);
}

// The count of rounds received doubles as the zero-based index of the round wanted: 0 for the
// first request, then 1 once the first round is stored. OnMusicDataAck calls this again until it
// has ROUNDS of them.
void CStateGameplayMatch::SendMusicDataRequest() {
    CMsg request(MSG_MUSIC_DATA_REQ);
    CMsgWriteU8(request, m_byRoundsReceived);
    SendToServer(request, 1);
}

// Reads one reply in wire order: result, music id, difficulty, two note records and, in one mode,
// an item table. The round it belongs to comes from m_byRoundsReceived, not from the message. That
// counter rises only after every check has passed, so a failed reply is not counted as a round.
void CStateGameplayMatch::OnMusicDataAck(CMsg& msg) {
    const int r = m_byRoundsReceived;
    if (m_nPhase != 0 || r >= ROUNDS || !m_noteMgrs[static_cast<size_t>(r)]) {
        LOG_WARNING("CStateGameplayMatch::OnXGBATCHNMusicDataAck", "music data outside the round requests dropped");
        return;
    }
    CRoomInfo* room = CRoomInfo::Instance();
    uint32_t result = 0, musicId = 0;
    uint8_t difficulty = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || result != 0) {
        // Rounds count from 0 in the code but from 1 for the player, so r = 0 is shown as round 1.
        ReturnToRoom("比赛歌曲数据获取失败 (第" + std::to_string(r + 1) + "轮)");
        return;
    }
    CMsgReadU32(msg, musicId);
    CMsgReadU8(msg, difficulty);
    std::array<uint8_t, NOTE_INFO_BYTES> info0{}, info1{};
    // Both records have to be present before the fixed-size reads below, although only one of them
    // is used for the chart.
    if (msg.GetRemaining() < 2 * NOTE_INFO_BYTES) {
        LOG_WARNING("CStateGameplayMatch::OnXGBATCHNMusicDataAck", "music data without its two note records dropped");
        ReturnToRoom("比赛歌曲数据不完整");
        return;
    }
    msg.ReadData(info0.data(), info0.size());
    msg.ReadData(info1.data(), info1.size());
    if (m_nPlayMode == 5 && !m_bStage) {
        // The item table: rows shared by the rounds, columns per round; its size is checked
        // against what the message still holds.
        uint8_t rows = 0, columns = 0;
        CMsgReadU8(msg, rows);
        CMsgReadU8(msg, columns);
        // For example 4 rows of 6 columns need 24 bytes still unread. The check comes before the
        // vector is sized, so the allocation never exceeds what the message holds.
        if (msg.IsBad() || msg.GetRemaining() < static_cast<size_t>(rows) * columns) {
            LOG_WARNING("CStateGameplayMatch::OnXGBATCHNMusicDataAck", "item table longer than the message dropped");
            ReturnToRoom("比赛歌曲数据不完整");
            return;
        }
        std::vector<uint8_t> table(static_cast<size_t>(rows) * columns);
        // Zero rows or columns is accepted and gives an empty table, for which there is nothing to
        // read.
        if (!table.empty()) msg.ReadData(table.data(), table.size());
        // The round's engine grants its items from here.
        RoomStartData::RoundItemTables& items = room->startData.roundItems;
        items.rows = rows;
        items.columns[static_cast<size_t>(r)] = columns;
        items.latestColumns = columns;
        items.cells[static_cast<size_t>(r)] = std::move(table);
    }
    const size_t k = static_cast<size_t>(r);
    // Stored before the lookup, because RoundSong reads the id from this array.
    m_roundMusicIds[k] = MatchFixMusicId(musicId);
    // Difficulties run from 0 to 2. Anything higher falls back to 0, since the value selects note
    // counts and levels below.
    m_roundDifficulties[k] = difficulty < 3 ? difficulty : 0;
    const CSongEntry* song = RoundSong(r);
    if (!song) {
        ReturnToRoom("找不到比赛歌曲 " + std::to_string(m_roundMusicIds[k]));
        return;
    }
    // The intro labels of the first round are filled as soon as its song is known. The labels of
    // the play screen wait until chart and routine have loaded.
    if (r == 0) ShowRoundLabels(0, false);
    m_roundThresholds[k] = MatchPowerThresholds(static_cast<int32_t>(song->GetNoteCount(m_roundDifficulties[k])));

    // The chart of the round with the note record of the own key kind.
    const std::string chart = song->GetChartFile();
    if (!CStateGameplay::IsSafeSongFile(chart)) {
        ReturnToRoom("比赛歌曲文件名无效");
        return;
    }
    // Key kind 1 plays by the second note record, any other kind by the first.
    m_noteInfos[k] = NoteInfo::FromBytes(m_byKeyKind == 1 ? info1.data() : info0.data());
    CNewNote* note = m_noteMgrs[k]->Note();
    note->PlayClock().SetScrollSpeed(room ? room->speedIndex : 3);
    note->SetNormalJudge();
    note->m_difficulty = m_roundDifficulties[k];
    // A key kind above 1 skips the load altogether, because the first test already ends the
    // condition.
    if (m_byKeyKind <= 1 && !note->LoadNote("Music\\" + chart, &m_noteInfos[k])) {
        ReturnToRoom("chart Music\\" + chart + " cannot be loaded: " + note->LastError());
        return;
    }
    if (room && (m_nPlayMode == 0 || m_nPlayMode == 1 || m_nPlayMode == 2 || m_nPlayMode == 5 || m_nPlayMode == 12))
        MatchMeterDeltas(room->difficulty, m_meterDeltas);

    // The routine of the round and its motions.
    const std::string routineFile = song->GetRoutineFile();
    auto routine = std::make_unique<CDanceRoutine>();
    // The routine is read from one pack and its motions from another, so the selection has to
    // change between the two steps. The failure test waits until after ResetPack, so that the pack
    // selection is put back on both paths.
    SelectPack("Datas\\Dance.bin");
    // The tests run left to right: the name is checked before the file is opened, and a routine
    // without segments counts as not loaded.
    const bool loaded = CStateGameplay::IsSafeSongFile(routineFile) && routine->Load(routineFile) && routine->GetSegmentCount() > 0;
    if (loaded) {
        SelectPack("Datas\\Motion.bin");
        if (CMotionLib* motions = CMotionLib::Instance())
            routine->ResolveMotions([motions](const std::string& name) { return motions->AddRoutineMotion(name); });
    }
    ResetPack();
    if (!loaded) {
        ReturnToRoom("dance routine \"" + routineFile + "\" cannot be read");
        return;
    }
    // Needs the chart loaded above for its song time and measure count. A result of 0 means the
    // dance cannot be timed, and the round is given up before the routine is stored.
    const int32_t msPerUnit = MatchMsPerUnit(note->GetSongTime(), note->GetMeasureCount(), routine->GetRoutineValue());
    if (msPerUnit == 0) {
        ReturnToRoom("song " + chart + " has no time, measure or routine value to dance by");
        return;
    }
    m_routines[k] = std::move(routine);
    m_roundMsPerUnit[k] = msPerUnit;
    // The first round's unit also becomes the current one, which SetupRound writes into the
    // record.
    if (r == 0) m_nMsPerUnit = msPerUnit;

    // Raised before the next request, which sends this count as the round it asks for.
    ++m_byRoundsReceived;
    m_dwPhase0Start = MatchRoundLocalNow();
    if (m_byRoundsReceived < ROUNDS) SendMusicDataRequest();
    // This is the segment of the current round, not of the round just received. A segment value of
    // 8 at 250 ms per unit gives 2000 ms.
    if (const CDanceRoutine* current = GetRoundRoutine())
        m_nSegmentLength = current->GetSegmentValue(m_nSegmentIndex) * static_cast<uint32_t>(m_nMsPerUnit);
    if (m_byRoundsReceived == 1) ShowRoundLabels(0, true);
}

// The song name, level, BPM and length of a round: the intro labels, and with `visible` the song
// labels of the screen too.
void CStateGameplayMatch::ShowRoundLabels(int round, bool visible) {
    const CSongEntry* song = RoundSong(round);
    if (!song) return;
    // Indexing is within bounds here because RoundSong has already returned null for a round out
    // of range.
    const uint8_t d = m_roundDifficulties[static_cast<size_t>(round)];
    GameplayScreen& s = m_screen;
    if (s.s_musicname) s.s_musicname->SetText(song->GetTitle());
    if (s.s_musiclevel) s.s_musiclevel->SetTextF("%d", song->GetLevel(d));
    if (s.s_musicbpm) s.s_musicbpm->SetTextF("%d", static_cast<int>(song->GetTempo()));
    if (!visible) return;
    const int seconds = static_cast<int>(song->GetLength(d));
    m_nSongSeconds = seconds;
    if (s.musicname) s.musicname->SetText(song->GetTitle());
    if (s.musiclev) s.musiclev->SetTextF("%d", song->GetLevel(d));
    // A song of 125 seconds shows as "2 : 05"; the dashes after it hold the place of a second
    // time.
    if (s.musictime) s.musictime->SetTextF("%d : %02d    -- : --", seconds / 60, seconds % 60);
}

// Builds the stage, the dancers and the match record from the room and the stored rounds. The
// order matters: the trail pictures are loaded before CreateDancers picks from them, and
// CreateDancers fills the seat-to-player map that the record, the camera and the own player rely
// on below.
void CStateGameplayMatch::SetupRound() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    if (m_nPlayMode == 0 || m_nPlayMode == 1 || m_nPlayMode == 2 || m_nPlayMode == 5 || m_nPlayMode == 12)
        MatchMeterDeltas(room->difficulty, m_meterDeltas);
    // The position in this table is the picture number that CreateDancers uses for a player's
    // trail, so the order must not change.
    static const char* const kLocus[7] = {"locus\\locus.png",  "locus\\locus1.png",  "locus\\locus2.png", "locus\\locus3.png",
                                          "locus\\locus_h.png", "locus\\locus_b.png", "locus\\locus_z.png"};
    if (g_pTextureMgr) {
        SelectPack("Datas\\3DEft.bin");
        // Cleared first, because on a second call the new pictures would otherwise be appended and
        // the picture numbers would still point at the old ones.
        m_trailPictures.clear();
        for (const char* name : kLocus) m_trailPictures.push_back(g_pTextureMgr->Load(name, 1, true, false));
        SelectPack("Datas\\effect.bin");
        m_gameOverFrames.clear();
        g_pTextureMgr->LoadAnimation("GAMEOVERMATCH\\gameover.an", &m_gameOverFrames, 1, true);
        ResetPack();
    }
    delete m_pStage;
    m_pStage = new CScene(room->sceneId);
    // With team layout 0 the camera starts on the front seat; with any other layout no seat is
    // followed. -1 marks an unused slot.
    m_followSeats = {room->teamLayout == 0 ? static_cast<int>(room->frontSeat) : -1, -1, -1};
    // A first value from the seats; CreateDancers replaces it with the number of players it has
    // numbered.
    m_nDancerCount = room->CountOccupiedSeats();
    CreateDancers();
    for (CDancer* dancer : m_dancers)
        if (dancer) dancer->LoadRandomRoutines();
    m_showTimeLimits = {8000, 12000, 18000};

    // The match's own record: its head, then every seated player.
    const CSongEntry* song = RoundSong(m_byCurrentRound);
    const CNoteMgr* notes = GetRoundNoteMgr();
    delete m_pReplay;
    m_pReplay = new CReplayRecord();
    m_pReplay->Begin();
    m_pReplay->StartRecording();
    GameplayHeadInput in;
    in.random = GlobalRandom();
    in.scene = room->sceneId;
    in.readySeats = room->CountOccupiedSeats();
    in.musicId = static_cast<int32_t>(m_roundMusicIds[0]);
    in.ownSeat = room->ownSeat;
    in.songSeconds = notes ? notes->Note()->GetSongTime() : 0;
    in.secondValue = song ? song->GetResultNumber(room->difficulty < 3 ? room->difficulty : 0) : 0;
    in.difficulty = room->difficulty;
    in.listFlag = m_byKeyKind;
    // The record is written with play mode 3 whatever m_nPlayMode is.
    in.playMode = 3;
    in.teamLayout = room->teamLayout;
    in.roomName = room->roomName;
    in.speed = room->speedIndex;
    in.date = GameplayLocalDate();
    in.segmentUnitMs = static_cast<uint32_t>(m_nMsPerUnit);
    m_pReplay->SetGameInfo(GameplayGameInfoHead(in));
    m_nPlaybackBuild = 0;
    for (int seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* player = room->seatPlayers[seat];
        // Skips empty seats and seats that CreateDancers gave no player number.
        if (!player || m_seatToPlayer[static_cast<size_t>(seat)] == NONE) continue;
        m_pReplay->AddPlayer(*player, seat, nullptr);
        if (const CDancer* dancer = m_dancersBySeat[static_cast<size_t>(seat)])
            m_pReplay->SetPlayerValues(seat, dancer->stageOffset.x, dancer->stageOffset.y, dancer->stageOffset.z);
    }
    if (m_pStage) MatchRoundLink(m_pStage->GetRootNode());
    // The dancers indexed by player are the ones put into the scene here; the second set, indexed
    // by seat, is not linked in this loop.
    for (CDancer* dancer : m_dancers)
        if (dancer) {
            MatchRoundLink(dancer->avatar);
            dancer->ShowFloorDisc();
        }
    // The camera follows the valid seats, packed to the front.
    std::array<int, 3> packed{-1, -1, -1};
    size_t next = 0;
    // Drops -1 and seats without a player and keeps the order of the rest: {-1, 4, 2} becomes {4,
    // 2, -1} when both seats are taken.
    for (int seat : m_followSeats)
        if (seat != -1 && !(seat >= 0 && seat < SEATS && m_seatToPlayer[static_cast<size_t>(seat)] == NONE)) packed[next++] = seat;
    m_followSeats = packed;

    m_byOwnSeat = room->ownSeat;
    // An own seat beyond the playing seats means watching. There is then no own player or dancer,
    // both game panels are hidden, and the power levels below are skipped.
    if (m_byOwnSeat >= SEATS) {
        m_bIsSpectator = 1;
        m_byOwnPlayer = NONE;
        m_pOwnDancer = nullptr;
        if (m_screen.normalgame) m_screen.normalgame->Show(false);
        if (m_screen.PKgame) m_screen.PKgame->Show(false);
        return;
    }
    m_byOwnPlayer = m_seatToPlayer[m_byOwnSeat];
    // An own seat without a player gives no valid index, so the own dancer stays null.
    m_pOwnDancer = m_byOwnPlayer < SEATS ? m_dancers[m_byOwnPlayer] : nullptr;
    if (m_pOwnDancer)
        for (size_t i = 0; i < 3; ++i) m_pOwnDancer->powerLevels[i] = m_roundThresholds[0][i];
}

// Works with two numberings: seats, which may have gaps, and players, which are counted without
// gaps in seat order. With seats 0, 2 and 5 taken the players are 0, 1 and 2, and
// m_seatToPlayer[5] is 2. Each player gets two dancers, one stored by player number and one by
// seat.
void CStateGameplayMatch::CreateDancers() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    std::array<bool, SEATS> seated{};
    std::array<uint8_t, SEATS> team{};
    for (size_t seat = 0; seat < SEATS; ++seat) {
        seated[seat] = room->seatPlayers[seat] != nullptr;
        team[seat] = seated[seat] ? room->seatPlayers[seat]->team : 0;
    }
    // Places depend on the whole seating, so they are worked out for all seats before the first
    // dancer is made. The head count below is needed up front for the same reason.
    const std::array<int, 6> places = MatchPlaceSlots(seated, team, room->frontSeat, room->teamLayout);
    int count = 0;
    for (size_t s = 0; s < SEATS; ++s) count += seated[s] ? 1 : 0;
    CMotionLib* motions = CMotionLib::Instance();
    uint8_t player = 0;
    for (size_t seat = 0; seat < SEATS; ++seat) {
        const CPlayerInfo* record = room->seatPlayers[seat];
        if (!record) continue;
        SelectPack("Datas\\Avatar.bin");
        // The play look and the item view are applied to a copy, so the room's own player record
        // keeps its values.
        auto look = std::make_unique<PlayerRecordFields>(*record);
        CStateGameplay::ApplyPlayLook(*look);
        if (m_nPlayMode == 5 && !m_bStage) BuildItemTargetView(*look, static_cast<uint8_t>(seat));
        CAvatar* dancing = CreateAvatarFromPlayer(*look, true, true, false);
        CAvatar* recorded = CreateAvatarFromPlayer(*look, true, false, false);
        if (dancing && motions)
            if (CMotionResource* idle = motions->GetRandomMotion(record->angelFlag ? 45 : 21, record->gender, nullptr))
                dancing->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
        // Either dancer can be null when its avatar could not be made, which is why later loops
        // test each pointer.
        auto* dancer = dancing ? new CDancer(record->gender, dancing) : nullptr;
        auto* bySeat = recorded ? new CDancer(record->gender, recorded) : nullptr;
        int picture = 0;
        uint8_t mode = 0;
        const bool trail = CStateGameplay::TrailOf(record->trailItem, picture, mode);
        const plat::D3DXVECTOR3 place = MatchStagePlace(count, places[seat]);
        for (CDancer* d : {dancer, bySeat}) {
            if (!d) continue;
            d->SetName(record->name, std::strlen(record->name));
            d->life = d->lifeMax = 1000;
            d->team = record->team;
            d->stageOffset = place;
            d->restPos = place;
            // The picture number is checked against the loaded list; a number past its end leaves
            // the dancer without a trail.
            if (trail && static_cast<size_t>(picture) < m_trailPictures.size())
                d->InitHandTrails(m_trailPictures[static_cast<size_t>(picture)], mode);
            d->FindBones();
            // No trail until the dancer's routine starts.
            d->trailsHidden = 1;
        }
        m_dancers[player] = dancer;
        m_dancersBySeat[seat] = bySeat;
        m_seatToPlayer[seat] = player;
        m_teamOfPlayer[player] = record->team;
        if (seat == room->ownSeat) m_byOwnPlayer = player;
        if (dancer) {
            ShowNameTag(player, record->name, record->team, seat == room->ownSeat);
            MakeGameplayEmoteBoard(*dancer, plat::D3DXVECTOR3(15, 60, -20));
        }
        // The cast gives null when the name control is missing or is not a label, and the colour
        // is then skipped.
        if (auto* tag = dynamic_cast<Ctl2D::CCtlLabel*>(m_screen.nick[player]))
            tag->SetColor(TagColour(record->team));
        // Counts the player even if an avatar failed, so player numbers stay in step with the
        // taken seats.
        ++player;
    }
    // The loops over the players run over the dancers made.
    m_nDancerCount = player;
    ResetPack();
}

// Closes the running round and moves to the next. The music, the combo and the note state belong
// to the ending round, so they are handled before m_byCurrentRound changes.
void CStateGameplayMatch::ResetRoundDisplay() {
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, 10, 0, 0, 0, 0);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopMusic();
    if (CNoteMgr* notes = GetRoundNoteMgr()) {
        // Kept now because GetRoundNoteMgr returns another round's manager once the index has
        // moved.
        m_nCarriedCombo = notes->Note()->JudgeBook().m_combo;
        notes->Note()->m_state = 5;
    }
    if (m_nPlayMode == 5) {
        for (Ctl2D::CCtlProgressBar* bar : m_items.timerBars)
            if (bar) bar->SetPos(0);
        if (m_items.timeBack1) m_items.timeBack1->Show(false);
    }
    // Called once with true while the old round is still current, and again with false after the
    // change if show time is still on.
    if (m_byShowTime == 1) ResetShowTime(true);
    // The index stops at the last round, so it stays valid for the round arrays.
    if (m_byCurrentRound + 1 < ROUNDS) ++m_byCurrentRound;
    m_nSegmentIndex = 0;
    if (m_byShowTime == 1) ResetShowTime(false);
    m_nPhase = 3;
    ShowRoundLabels(m_byCurrentRound, true);
}

// The subtraction is unsigned, so the elapsed time stays right when the 32-bit clock wraps:
// entering at 0xFFFFFF00 and reading 0x100 gives 0x200.
uint32_t CStateGameplayMatch::GetPlayTime() const { return MatchRoundLocalNow() - m_dwEnterTime; }
