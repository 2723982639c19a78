// The stage contest (state 12) on the contest match's code: its own screen, the messages that
// differ, the bar, the pass or fail of each round, the statistics dialog and the way out.
#include "state/match/StateGameplayMatchStage.h"

#include <algorithm>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/result/MatchStatisStageDlg.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "system/AnimPlayer.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Null is accepted, so the result of a control lookup can be passed straight in; a missing control
// is simply not touched.
void StageShow(Ctl2D::CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

void StageDrop(const char* what) { LOG_WARNING("CStateGameplayMatch_Stage::OnMessage", what); }

// The portrait changes only if the control is a static picture and the frame exists in
// touxiang.an. With three records, frames 0 to 2 are accepted. A negative or too large frame
// leaves the control as it was, so callers can pass a lookup result unchecked.
void StagePortrait(Ctl2D::CCtlBase* control, int frame) {
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(control);
    if (!target || !g_pUIPicMgr || frame < 0) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic("GamePlay\\PlayMatchStage\\touxiang.an", &frames);
    if (static_cast<size_t>(frame) < frames.size()) target->SetFrame(frames[static_cast<size_t>(frame)]);
}

}  // namespace

// The base part is already built when this body runs, so a pad position it saved can be written
// back to the settings here. Clearing the flag marks the saved position as used up.
CStateGameplayMatch_Stage::CStateGameplayMatch_Stage() {
    m_bStage = 1;
    m_nOutBase = 1;
    // The stage contest leaves the notes pad where the player put it.
    if (m_bNotesPadSaved) {
        if (CUserSettings* settings = CUserSettings::Instance()) settings->SetNotesPadPos(m_bySavedNotesPad);
        m_bNotesPadSaved = 0;
    }
}

CStateGameplayMatch_Stage::~CStateGameplayMatch_Stage() = default;

// The pass test, the opponent's score and the progress bar all read the target here, so they agree
// on one number. Without a room, or with a round index of ROUNDS or more, it is 0 and the table is
// not read.
int32_t CStateGameplayMatch_Stage::GetTarget() const {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room && m_byCurrentRound < ROUNDS ? static_cast<int32_t>(room->startData.stageRounds[0][m_byCurrentRound]) : 0;
}

void CStateGameplayMatch_Stage::Prepare() {
    if (!g_pUIPicMgr) return;
    g_pUIPicMgr->LoadPics("gameplay\\PlayMatchStage\\", 0);
    g_pUIPicMgr->LoadPics("gameplay\\ChatSysMgr\\", 0);
    g_pUIPicMgr->LoadPics("PlayingExp\\", 0);
    const CStateMgr* states = CStateMgr::Instance();
    // Coming from state 6 the arrow pictures are not loaded again. If there is no state manager to
    // ask, they are loaded.
    if (!states || states->GetPrevStateId() != 6) g_pUIPicMgr->LoadPics("arrow\\", 0);
    g_pUIPicMgr->LoadPics("MatchStatisStage\\", 0);
    g_pUIPicMgr->LoadPics("DodozCallDlg\\", 0);
    for (const std::string& folder : CStateGameplay::RoomDialogFolders()) g_pUIPicMgr->UnloadPics(folder);
}

// The order matters: the pack is selected before the layout is read, the screen must exist before
// its controls can be looked up, and the relayout comes last, after FindStageControls has shifted
// its panels.
void CStateGameplayMatch_Stage::Load2DInterface() {
    SelectPack("Datas\\Ui.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen("GamePlay\\PlayMatchStage\\VogGamePlayMatchStage.xml");
    FindControls();
    FindStageControls();
    ResetPack();
    RelayoutForView();
}

void CStateGameplayMatch_Stage::FindStageControls() {
    if (g_pUIPicMgr) {
        g_pUIPicMgr->GetPic("GamePlay\\PlayMatchStage\\normalmove.an", nullptr);
        g_pUIPicMgr->GetPic("GamePlay\\PlayMatchStage\\touxiang.an", nullptr);
        g_pUIPicMgr->GetPic("GamePlay\\PlayMatchStage\\award.an", nullptr);
    }
    // Each name is built by replacing "%d" with the number, so "item%d" with 3 looks up "item3".
    // Thirty controls start hidden this way.
    for (int i = 1; i <= 10; ++i)
        for (const char* format : {"stage_win%d", "item%d", "boom%d"}) StageShow(FindControl(std::string(format).replace(std::string(format).find("%d"), 2, std::to_string(i))), false);
    for (int i = 1; i <= 5; ++i) {
        StageShow(FindControl("BG_Stage" + std::to_string(i)), false);
        StageShow(FindControl("BG_Stage" + std::to_string(i) + "_bg"), false);
    }
    StageShow(FindControl("WinMyEnergy"), false);
    StageShow(FindControl("Stage"), true);
    // The casts give null when the control is missing or of another kind. UpdateStageProgress
    // checks both bars and the centre marker and does nothing if one of them is null.
    m_pMeBar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Stage_Me_Progress"));
    m_pNpcBar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Stage_NPC_Progress"));
    m_pBarCentre = FindControl("stageprogresscenter");
    m_pPortraitL = FindControl("touxiangL");
    m_pPortraitR = FindControl("touxiangR");
    // The stage's bar moves with the playfield like the chat panel.
    const CUserSettings* settings = CUserSettings::Instance();
    const uint8_t view = settings ? settings->GetViewMode() : 0;
    // View mode 1 shifts in any case, mode 2 only with the notes pad at position 1; without
    // settings the mode counts as 0 and nothing moves. The shifts are added to the current
    // position, so running this twice on the same screen would move the panels by 500.
    if (view == 1 || (view == 2 && settings && settings->GetNotesPadPos() == 1)) {
        if (Ctl2D::CCtlBase* stage = FindControl("Stage")) stage->m_fX -= 250;
        if (Ctl2D::CCtlBase* bar = FindControl("StageProgress")) bar->m_fX += 250;
    }
}

void CStateGameplayMatch_Stage::Initialize() {
    // The enter time is put back after the base initialisation, so the value held on entry
    // survives whatever the base does to it.
    const uint32_t enter = m_dwEnterTime;
    CStateGameplayMatch::Initialize();
    m_dwEnterTime = enter;
}

void CStateGameplayMatch_Stage::Leave() {
    // OnStageScoreNtf hides the main screen for the final table, so it is shown again on the way
    // out. The dialog is destroyed before its MatchStatisStage pictures are unloaded further down.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ShowMainScreen(true);
    m_pStats.reset();
    CStateGameplayMatch::Leave();
    if (g_pUIPicMgr) {
        g_pUIPicMgr->UnloadPics("gameplay\\PlayMatchStage\\");
        g_pUIPicMgr->UnloadPics("MatchStatisStage\\");
    }
}

// --- messages --------------------------------------------------------------------------------

void CStateGameplayMatch_Stage::OnMessage(CMsg& msg) {
    // Cases that return without calling the base keep the message from the plain match altogether;
    // whatever is not listed goes on to it through the default case.
    switch (msg.GetID()) {
        case MSG_ROUND_NTF: OnStageRoundNtf(msg); return;
        case MSG_MATCH_STAGE_NTF: OnStageNtf(msg); return;
        case MSG_MATCH_ITEM_NTF:
            // Item notices belong to the statistics dialog and are dropped while none is open.
            if (m_pStats) m_pStats->OnItemNtf(msg);
            return;
        // Only a readable answer with a nonzero result closes the message box; zero or a short
        // message changes nothing here.
        case MSG_LEAVE_ROOM_ACK: {
            uint32_t result = 0;
            CMsgReadU32(msg, result);
            if (!msg.IsBad() && result != 0)
                if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
            return;
        }
        case MSG_PLAY_START_NTF: OnStagePlayStartNtf(msg); return;
        case MSG_STAGE_AUDIENCE_NTF: OnAudienceNtf(msg); return;
        case MSG_STAGE_RESULT_NTF: OnStageResultNtf(msg); return;
        case MSG_STAGE_SCORE_NTF: OnStageScoreNtf(msg); return;
        // Not the stage's: the song result (4060 takes its place), the item battle, 4061.
        case MSG_SONG_RESULT_NTF:
        case MSG_STAGE_NTF:
        case MSG_PLAY_POSITION_NTF:
        case MSG_ITEM_USE_NTF:
        case MSG_ITEM_END_NTF:
        case MSG_ITEM_ACTS_NTF: return;
        default: CStateGameplayMatch::OnMessage(msg); return;
    }
}

// 2506: as the plain match, with its six entries always read; the kept ones are the round effects.
void CStateGameplayMatch_Stage::OnStageRoundNtf(CMsg& msg) {
    // The list is taken once, and only while the state still waits for its round data in phase 0.
    // It is collected in a local queue first, so a short message leaves the members untouched and
    // a later complete one can still be accepted.
    if (m_bRoundListKept || m_nPhase != 0) return;
    std::deque<MatchStageEffect> effects;
    for (int i = 0; i < 6; ++i) {
        MatchStageEffect e;
        CMsgReadU8(msg, e.round);
        CMsgReadU32(msg, e.seconds);
        CMsgReadU8(msg, e.effect);
        // Round 255 marks an unused entry, but the first entry is kept whatever it holds. Rounds
        // 255, 1, 255, 2, 255, 255 therefore leave 255, 1 and 2 in the queue.
        if (i == 0 || e.round != 255) effects.push_back(e);
    }
    if (msg.IsBad()) {
        StageDrop("round notice shorter than its six entries dropped");
        return;
    }
    m_bRoundListKept = 1;
    m_effects = std::move(effects);
    // The handler does not read the message, so handing over one that is already consumed is fine.
    // It moves the phase from 0 to 2.
    OnStageNtf(msg);
}

// 2512 (and the end of 2506): ready, and the stage of the first round.
void CStateGameplayMatch_Stage::OnStageNtf(CMsg&) {
    // Both 2506 and 2512 lead here. Whichever comes first leaves phase 0, so the other cannot send
    // a second ready message or set up the round again.
    if (m_nPhase != 0) return;
    m_nPhase = 2;
    SendToServer(CMsg(MSG_READY_TO_PLAY_REQ), 0);
    SetupRound();
    // The free side places for this number of dancers; UpdateKnockoutWalk takes them from the back
    // and OnDancerLeft returns them there.
    m_sideSlots = MatchStageSideSlots(m_nDancerCount);
    // The opponent's portrait by its costume character, the own one by gender.
    const CRoomInfo* room = CRoomInfo::Instance();
    // Seat 0 is the opponent's throughout this class; NextRound and the finish sequence find its
    // dancer through m_seatToPlayer[0].
    if (room && room->seatPlayers[0]) StagePortrait(m_pPortraitR, MatchStagePortraitFrame(room->seatPlayers[0]->name));
    if (m_pOwnDancer) StagePortrait(m_pPortraitL, m_pOwnDancer->male ? 1 : 0);
}

// 4022: the next round's start time; the round itself starts on 4057.
void CStateGameplayMatch_Stage::OnStagePlayStartNtf(CMsg& msg) {
    uint32_t start = 0;
    CMsgReadU32(msg, start);
    if (msg.IsBad()) return;
    m_dwPlayStartTime = start;
    // Once the match is over the start time is still stored, but the music flag is left alone.
    if (!m_bMatchOver) m_nMusicStarted = 0;
}

// 4057: who goes on. The others are out of the contest; a player still in starts the next round
// once the round's dialog has closed, the others at once.
void CStateGameplayMatch_Stage::OnAudienceNtf(CMsg& msg) {
    uint8_t count = 0;
    CMsgReadU8(msg, count);
    // An entry is two bytes, so a count of 3 needs 6 bytes left. The check comes before the loop,
    // so a short notice is dropped whole and no dancer is put out by half of it.
    if (msg.IsBad() || msg.GetRemaining() < size_t(count) * 2) {
        StageDrop("audience notice with more entries than it carries dropped");
        return;
    }
    for (uint8_t i = 0; i < count; ++i) {
        uint8_t seat = NONE, goesOn = 0;
        CMsgReadU8(msg, seat);
        CMsgReadU8(msg, goesOn);
        if (goesOn != 0) continue;
        // A dancer is reachable by seat and, through m_seatToPlayer, by player index. Both ways
        // are marked out, so code using either table sees the same life.
        if (seat < SEATS && m_dancersBySeat[seat]) {
            if (CDancer* dancer = m_seatToPlayer[seat] < SEATS ? m_dancers[m_seatToPlayer[seat]] : nullptr) dancer->life = LIFE_OUT;
            m_dancersBySeat[seat]->life = LIFE_OUT;
        }
        // When the own seat is out, the player becomes a spectator: the two game panels give way
        // to the audience label, and OnJudgement stops counting.
        if (seat == m_byOwnSeat) {
            m_bIsSpectator = 1;
            StageShow(m_screen.normalgame, false);
            StageShow(m_screen.PKgame, false);
            StageShow(m_pAudiLabel, true);
        }
    }
    const uint8_t ownOut = m_byOwnPlayer < SEATS ? m_knockout[m_byOwnPlayer] : 0;
    // StepStats clears the waiting flag when the dialog closes with the player staying. A player
    // still in gets past this test only with the flag cleared; a spectator or a knocked-out player
    // passes in any case.
    if (m_bWaitingForContinue && !m_bIsSpectator && ownOut == 0) return;
    m_bWaitingForContinue = 1;
    NextRound();
}

void CStateGameplayMatch_Stage::NextRound() {
    // From round index 4 on there is no next round: the match is marked over, and the camera,
    // flags and scores stay as they are.
    if (m_byCurrentRound >= 4) {
        m_bMatchOver = 1;
        return;
    }
    const CUserSettings* settings = CUserSettings::Instance();
    if (g_pCameraMgr && (!settings || settings->GetViewFixation() == 0)) g_pCameraMgr->StopShowtimeCamera();
    // Clearing these lets the coming round end in its own right: m_nSongEndHandled is what keeps
    // the statistics dialog from being opened twice for one song.
    m_bRoundEndSent = 0;
    m_nSongEndHandled = 0;
    ResetRoundDisplay();
    const uint8_t opponent = m_seatToPlayer[0];
    if (opponent < SEATS && m_dancers[opponent]) m_dancers[opponent]->score = 0;
    if (m_pOwnDancer) m_pOwnDancer->score = 0;
}

// 4060: the round's (or the contest's) result rows into the statistics dialog.
void CStateGameplayMatch_Stage::OnStageResultNtf(CMsg& msg) {
    // The result can arrive before the finish sequence has opened the dialog. Opening it here and
    // setting the flag makes step 7 of that sequence leave it alone.
    if (!m_nSongEndHandled && !m_bIsSpectator) {
        m_nSongEndHandled = 1;
        OpenStats(m_bMatchOver != 0);
    }
    if (CRoomInfo* room = CRoomInfo::Instance()) room->songResultFlag = 0;
    if (!m_pStats) return;
    // The time is raised to at least 1, so a stored result time is never 0, even if the clock
    // reads 0. It is set before the rows are checked.
    m_pStats->m_dwResultTime = std::max<uint32_t>(LocalTimeNow(), 1);
    uint32_t count = 0;
    CMsgReadU32(msg, count);
    // One row is 32 bytes. With 70 bytes left there is room for 70 / 32 = 2 rows, so a count of 3
    // is refused. Dividing the remainder, rather than multiplying the 32-bit count, cannot
    // overflow.
    constexpr size_t kRowBytes = 1 + 4 * 6 + 1 + 4 + 1 + 1;
    if (msg.IsBad() || msg.GetRemaining() / kRowBytes < count) {
        StageDrop("stage result with more rows than it carries dropped");
        return;
    }
    m_pStats->SetRankCount(count);
    bool ownPassed = false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t seat = NONE, place = 0, task = 0, own = 0;
        uint32_t values[6] = {}, experience = 0;
        CMsgReadU8(msg, seat);
        // Every field is read even though only the seat and the last byte are used, because the
        // next row starts right after them.
        for (uint32_t& v : values) CMsgReadU32(msg, v);
        CMsgReadU8(msg, place);
        CMsgReadU32(msg, experience);
        CMsgReadU8(msg, task);
        CMsgReadU8(msg, own);
        if (seat == m_byOwnSeat) ownPassed = own == 1;
    }
    m_pStats->ShowStageResult(ownPassed);
}

// 4063: the final ranking. The recording ends; the dialog shows the table.
void CStateGameplayMatch_Stage::OnStageScoreNtf(CMsg& msg) {
    uint8_t count = 0;
    CMsgReadU8(msg, count);
    // An entry is 9 bytes: four single bytes, one extra byte and a 32-bit total, in the order the
    // loop reads them. With 20 bytes left, two entries fit.
    constexpr size_t kEntryBytes = 4 + 1 + 4;
    if (msg.IsBad() || msg.GetRemaining() / kEntryBytes < count) {
        StageDrop("final ranking with more entries than it carries dropped");
        return;
    }
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), -1, 7, 0, 0, 0, -1);
    // If no dialog is open, the final one is created here, and the song end counts as handled so
    // that the finish sequence does not open another over it.
    if (!m_pStats) {
        m_nSongEndHandled = 1;
        OpenStats(true);
    }
    m_pStats->SetRankCount(count);
    if (m_pStats->StopChosen() || m_bIsSpectator) m_pStats->ShowFinalLook();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseNoticeScreen();
    m_pStats->m_bFinalRanking = 1;
    CRoomInfo* room = CRoomInfo::Instance();
    std::vector<MatchStageEntry> entries;
    // Both tables are indexed by seat, not by message order, because the rows are looked up by
    // r.seat after MatchStageFinalRanks has returned them.
    std::vector<uint32_t> experience(SEATS, 0);
    std::vector<uint8_t> levelledUp(SEATS, 0);
    for (uint8_t i = 0; i < count; ++i) {
        MatchStageEntry e;
        uint8_t extra = 0;
        uint32_t total = 0;
        CMsgReadU8(msg, e.seat);
        CMsgReadU8(msg, e.a);
        CMsgReadU8(msg, e.rank);
        CMsgReadU8(msg, e.b);
        CMsgReadU8(msg, extra);
        CMsgReadU32(msg, total);
        // The test comes after the whole entry is read, so skipping one keeps the next aligned. It
        // also keeps a seat of SEATS or more from indexing the tables below.
        if (e.seat >= SEATS || !room || !room->seatPlayers[e.seat]) {
            StageDrop("final ranking entry for no player skipped");
            continue;
        }
        experience[e.seat] = total;
        levelledUp[e.seat] = extra;
        entries.push_back(e);
    }
    std::array<bool, SEATS> seated{};
    for (size_t seat = 0; seat < SEATS; ++seat) seated[seat] = room && room->seatPlayers[seat];
    m_finalRows = MatchStageFinalRanks(entries, seated);
    int row = 0;
    for (const MatchStageRankRow& r : m_finalRows) {
        if (row >= CMatchStatisStageDlg::ROWS) break;
        const CPlayerInfo* player = room ? room->seatPlayers[r.seat] : nullptr;
        // The row number advances only when a player is added, so a rank without one leaves no gap
        // in the table.
        if (player) m_pStats->AddResult(*player, r.seat, row++, r.a, r.rank, experience[r.seat], levelledUp[r.seat]);
    }
    // This flag stops further walks to the side places and makes a dialog opened later by the
    // finish sequence a final one.
    m_bContestEnded = 1;
    m_bMatchOver = 1;
    m_bOutTestsOff = 1;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ShowMainScreen(false);
}

// Builds the dialog, hands it the round, the spectator flag and the note's state, then runs it
// once so that its first step is done before the caller goes on. A final dialog also takes the
// player out of the room's state through inRoom.
void CStateGameplayMatch_Stage::OpenStats(bool final) {
    m_pStats = std::make_unique<CMatchStatisStageDlg>(m_nPlayMode, final);
    m_pStats->m_byRound = m_byCurrentRound;
    m_pStats->SetSpectator(m_bIsSpectator);
    if (CNoteMgr* notes = GetRoundNoteMgr()) m_pStats->m_nRoundResult = static_cast<uint32_t>(notes->Note()->m_state);
    if (final)
        if (CRoomInfo* room = CRoomInfo::Instance()) room->inRoom = 0;
    StageShow(m_screen.win2, false);
    m_pStats->Process();
}

// --- the round -----------------------------------------------------------------------------------

void CStateGameplayMatch_Stage::OnRoundStarted() {
    // Everything counted per round restarts here. The combo is kept in the dancer, in this state
    // and in the note's judge book, so all three are zeroed together.
    CNoteMgr* notes = GetRoundNoteMgr();
    if (m_pOwnDancer) {
        m_pOwnDancer->combo = m_pOwnDancer->maxCombo = 0;
        m_pOwnDancer->bestCount = m_pOwnDancer->secondCount = m_pOwnDancer->thirdCount = m_pOwnDancer->missCount = 0;
    }
    m_nCombo = 0;
    if (notes) notes->Note()->JudgeBook().m_combo = 0;
    m_nRoundNoteCount = notes ? notes->Note()->GetNoteCount() : 0;
    m_nJudgedCount = 0;
    m_nFinishCount = 0;
    // Both scores start at 1, so the first bar of a round is laid out from an even pair.
    m_nMeScore = m_nOpponentScore = 1;
    UpdateStageProgress();
}

void CStateGameplayMatch_Stage::OnJudgement(int32_t grade) {
    CDancer* own = m_pOwnDancer;
    if (m_bIsSpectator || !own) return;
    // The old combo is saved before the reset so that the reaction can tell a broken run from
    // none. A grade 2 after seven hits gives m_nCombo 0 and comboBefore 7.
    const int32_t comboBefore = m_nCombo;
    m_nCombo = grade >= 3 ? m_nCombo + 1 : 0;
    // Taken before AddMeter, so the judgement is counted by the life the dancer had when it came
    // in. An out dancer's meter and judge counters still change, but not its grade counts.
    const bool in = own->life > LIFE_OUT;
    ReactComboOrBreak(grade, comboBefore);
    switch (grade) {
        case 4:
            if (in) ++own->bestCount;
            own->AddMeter(m_meterDeltas[0]);
            ++m_judgeCounters[0];
            break;
        case 3:
            if (in) ++own->secondCount;
            own->AddMeter(m_meterDeltas[1]);
            ++m_judgeCounters[1];
            break;
        case 2:
            if (in) ++own->thirdCount;
            own->AddMeter(m_meterDeltas[2]);
            ++m_judgeCounters[2];
            break;
        default:
            if (in) ReactMiss();
            own->AddMeter(m_meterDeltas[3]);
            ++m_judgeCounters[3];
            break;
    }
    // Counted for each judgement, in or out, because the opponent's score follows the share of the
    // round's notes judged so far.
    ++m_nJudgedCount;
    MatchStageCounts counts;
    counts.perfect = static_cast<int32_t>(own->bestCount);
    counts.great = static_cast<int32_t>(own->secondCount);
    counts.good = static_cast<int32_t>(own->thirdCount);
    counts.misses = static_cast<int32_t>(own->missCount);
    counts.maxCombo = static_cast<int32_t>(own->maxCombo);
    // The score is worked out anew from the totals each time rather than added up, so it depends
    // on the dancer's counts alone.
    m_nMeScore = MatchStageScore(counts);
    m_nOpponentScore = MatchStageOpponentScore(GetTarget(), m_nJudgedCount, m_nRoundNoteCount);
    UpdateStageProgress();
}

void CStateGameplayMatch_Stage::UpdateStageProgress() {
    if (!m_pMeBar || !m_pNpcBar || !m_pBarCentre) return;
    const auto widthOf = [](const Ctl2D::CCtlBase* c) { return c->m_rcDisplay.right - c->m_rcDisplay.left; };
    // The marker is placed by its left edge, so half its width is taken off to centre it on the
    // bar's start. A bar at 300 with a marker 20 wide starts from 290.
    const float x0f = m_pMeBar->m_fX - static_cast<float>(widthOf(m_pBarCentre)) / 2.0f;
    const int32_t width = widthOf(m_pMeBar);
    const bool out = m_pOwnDancer && m_pOwnDancer->life <= LIFE_OUT;
    m_bar = MatchStageBarFor(m_nMeScore, m_nOpponentScore, GetTarget(), m_nRoundNoteCount, out, static_cast<int32_t>(x0f), width);
    m_pMeBar->Show(m_bar.showMe);
    m_pNpcBar->Show(m_bar.showOpponent);
    // One bar is filled at a time: the own one if it is shown, otherwise the opponent's. Range and
    // position go to that one alone.
    Ctl2D::CCtlProgressBar* shown = m_bar.showMe ? m_pMeBar : m_pNpcBar;
    shown->SetRange(0, m_bar.range);
    shown->SetPos(m_bar.pos);
    m_pBarCentre->m_fX = static_cast<float>(m_bar.markerX);
}

// Starts the finish sequence; UpdateFinishSequence takes it from step 1 on the next frames.
void CStateGameplayMatch_Stage::OnRoundSongEnded() { m_nFinishStage = 1; }

void CStateGameplayMatch_Stage::OnSongFinished() {
    if (m_nSongEndHandled) {
        m_nPhase = 6;
        return;
    }
    // Result stage 3 goes straight to the final dialog. Otherwise, if the finish sequence is not
    // yet running, it is started here, for play mode 0 with more than one dancer.
    if (m_nResultStage == 3) {
        m_nSongEndHandled = 1;
        // Released first because assigning from make_unique would build the new dialog while the
        // old one still exists.
        m_pStats.reset();
        OpenStats(true);
    } else if (m_nResultStage == 0 && m_nFinishStage == 0) {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(24, 1);
        if (m_nPlayMode == 0 && m_nDancerCount > 1) m_nFinishStage = 1;
    }
    m_nPhase = 6;
}

// The round's end: every player reaching the target passes; the opponent passes only when
// nobody does. Then the round's dialog.
void CStateGameplayMatch_Stage::UpdateFinishSequence() {
    // Each call handles one step and returns, so the path 1, 4, 5, 6, 7 and back to 0 takes
    // several frames. A lone dancer in play mode 0 has no such sequence.
    if (m_nFinishStage == 0 || (m_nPlayMode == 0 && m_nDancerCount == 1)) return;
    switch (m_nFinishStage) {
        case 1:
            for (int p = 0; p < m_nDancerCount && p < SEATS; ++p)
                if (CDancer* dancer = m_dancers[size_t(p)]) dancer->markTime = LocalTimeNow();
            m_nFinishStage = 4;
            return;
        case 4: m_nFinishStage = 5; return;
        case 5: {
            m_nFinishStage = 6;
            m_nFinishCount = 0;
            m_finishCounted = {};
            const int32_t target = GetTarget();
            const uint8_t opponent = m_seatToPlayer[0];
            bool anyPass = false, ownTookPart = false;
            // This pass must finish before the dancers are judged, since the opponent's outcome
            // depends on everyone else's. With a target of 5000, scores of 5200 and 4100 make the
            // first player pass and the opponent fail; with 4900 and 4100 both fail and the
            // opponent passes.
            for (int p = 0; p < m_nDancerCount && p < SEATS; ++p)
                if (p != opponent && m_dancers[size_t(p)] && MatchStagePasses(m_dancers[size_t(p)]->score, target)) anyPass = true;
            for (uint8_t seat = 0; seat < SEATS; ++seat) {
                const uint8_t p = m_seatToPlayer[seat];
                CDancer* dancer = p < SEATS ? m_dancers[p] : nullptr;
                if (!dancer || dancer->life <= LIFE_OUT || m_knockout[p] != 0) continue;
                // Back from the routine's step rates to the ordinary speed for the result motion.
                if (CAnimPlayer* anim = dancer->avatar ? dancer->avatar->GetAnimPlayer() : nullptr)
                    anim->m_fSpeed = 0.03f;
                const bool pass = p == opponent ? !anyPass : MatchStagePasses(dancer->score, target);
                // The opponent walks off (passes) or stands (fails) in the round's costume.
                CDancerMotionPort& port = DancerMotions();
                CMotionResource* costume = p != opponent ? nullptr
                                           : pass        ? port.TransformWalkMotion(m_byCurrentRound)
                                                         : port.TransformIdleMotion(m_byCurrentRound);
                // Without a costume motion, or without an avatar, the dancer falls back to the
                // group motion: 5 for a pass, 4 for a fail, the same numbers the replay event
                // records.
                if (costume && dancer->avatar) port.Play(dancer->avatar, costume, 0, 1, 0, 0, -1, -1);
                else MatchPlayGroup(dancer, pass ? 5 : 4);
                if (pass) dancer->ShowFinishedEffect();
                // The event names the seat, so that a replay with an empty seat moves the right dancer.
                if (m_pReplay) m_pReplay->AddPlayerEvent(GetPlayTime(), seat, 13, pass ? 5 : 4, 255);
                if (dancer == m_pOwnDancer) {
                    ownTookPart = true;
                    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(pass ? 13 : 14);
                }
            }
            // A player out of the round hears no pass or fail: the room's music takes over.
            if (!ownTookPart && !m_bIsSpectator)
                if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SwitchBgm(-1, 1);
            return;
        }
        case 6: {
            const CRoomInfo* room = CRoomInfo::Instance();
            for (int p = 0; p < m_nDancerCount && p < SEATS; ++p) {
                CDancer* dancer = m_dancers[size_t(p)];
                if (!dancer) continue;
                // A dancer still in the round is left until its result motion has ended; one
                // knocked out does not have to be waited for.
                if (m_knockout[size_t(p)] == 0 && MatchMotionRuns(dancer->avatar)) continue;
                // The looping rest of the dancer's look: hovering for angel wings, else standing.
                uint8_t seat = 0;
                while (seat < SEATS && m_seatToPlayer[seat] != p) ++seat;
                const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
                CDancerMotionPort& port = DancerMotions();
                const int group = player && player->angelFlag ? 45 : 21;
                if (CMotionResource* rest = dancer->avatar ? port.RandomMotion(group, dancer->male) : nullptr)
                    port.Play(dancer->avatar, rest, 1, 1, 0, 0, -1, -1);
                ++m_nFinishCount;
            }
            if (m_nFinishCount >= m_nDancerCount) m_nFinishStage = 7;
            return;
        }
        case 7:
            // Cleared before the early return, so the sequence ends even when the dialog is
            // already handled or the player only watches.
            m_nFinishStage = 0;
            if (m_nSongEndHandled || m_bIsSpectator) return;
            m_nSongEndHandled = 1;
            m_pStats.reset();
            // Round index 3 still gets the round's dialog and index 4 the final one, the same
            // limit as in NextRound.
            OpenStats(m_bMatchOver || m_byCurrentRound > 3 || m_bContestEnded);
            return;
        default: return;
    }
}

// --- the frame -----------------------------------------------------------------------------------

void CStateGameplayMatch_Stage::MainStep() {
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Reached once the fade started by StepStats on quitting is complete. This runs every frame,
    // so m_bExitSent keeps the exit request and the state change from being repeated.
    if (ui && ui->IsFadedOut() && ui->IsFading() && !m_bExitSent) {
        m_bExitSent = 1;
        SendToServer(CMsg(MSG_CHANNEL_EXIT_REQ), 1);
        m_nNextState = WEB_STATE;
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(WEB_STATE);
    }
    if (m_nPhase == 7) return;
    StepSongIntro();
    StepNameTags();
    if (m_nPhase > 3 && !m_pStats)
        if (CInstanceMgr* instances = CInstanceMgr::Instance()) instances->SendTimeSample();
    if (m_nPhase == 1) {
        StepLoading();
        // StepLoading may move the phase on, so it is tested again; if loading is done, the same
        // frame continues.
        if (m_nPhase == 1) return;
    }
    if (m_nPhase == 0) {
        StepRoundData();
        return;
    }
    if (!m_pStats) StepExpressionBubbles();
    if (m_pStage) m_pStage->Update();
    for (CDancer* dancer : m_dancers)
        if (dancer) dancer->UpdateEffects();
    UpdateFinishSequence();
    StepArrowMarker();
    if (m_nPhase == 2) {
        ShowLoadingPicture(0, 1, 4);
        return;
    }
    // True means the player has just chosen to quit, so nothing more of the match is stepped in
    // this frame.
    if (StepStats()) return;
    if (m_nPhase == 3) StepCountdown();
    if (m_nPhase >= 4 && m_nPhase <= 6) {
        StepPlaying();
        // The phase is tested after StepPlaying, which may have changed it within this frame.
        if (m_nPhase == 5) StepRoundEffects();
    }
    if (!m_nSongEndHandled) {
        UpdateRanking();
        // Must follow UpdateRanking: whatever that puts into the name, score and bar controls is
        // blanked before the frame ends.
        ClearRankLabels();
    }
    CheckKnockouts();
    UpdateKnockoutWalk();
    UpdateStageDancers();
    StepFollowCamera();
}

// Every frame the dancers take their next routine step or idle and stand at their places: without
// this the avatars never leave the stage's origin and all stand in one another.
void CStateGameplayMatch_Stage::UpdateStageDancers() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // A room with a team layout is left out; without a room the dancers are handled as in the
    // plain layout.
    if (room && room->teamLayout != 0) return;
    PlayDancersIdle();
}

void CStateGameplayMatch_Stage::ClearRankLabels() {
    GameplayScreen& s = m_screen;
    for (size_t i = 0; i < SEATS; ++i) {
        if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(s.nick[i])) nick->SetText("");
        if (auto* score = dynamic_cast<Ctl2D::CCtlLabel*>(s.score[i])) score->SetText("");
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.hp_progress[i])) {
            bar->SetPos(0);
            bar->Show(false);
        }
    }
}

// The statistics dialog runs until it closes: staying (the next round comes with 4057) or leaving.
bool CStateGameplayMatch_Stage::StepStats() {
    if (!m_pStats) return false;
    m_pStats->Process();
    if (!m_pStats->IsClosed()) return false;
    // Any close other than a choice to continue puts the own dancer out, quitting included. The
    // choices are read from the dialog, so the tests and the replay file must come before it is
    // reset.
    if (!m_pStats->ContinueChosen() && m_pOwnDancer) m_pOwnDancer->life = LIFE_OUT;
    if (m_pStats->SaveRecordChosen() && !m_bIsSpectator && m_pReplay) m_pReplay->WriteFile();
    if (m_pStats->QuitChosen()) {
        m_pStats.reset();
        SendToServer(CMsg(MSG_LEAVE_ROOM_REQ), 1);
        if (g_pCameraMgr) g_pCameraMgr->ClearCurrentCamera();
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
        return true;
    }
    // The player stays: the panel hidden by OpenStats returns, and the cleared flag lets the next
    // 4057 start the round.
    StageShow(m_screen.win2, true);
    m_bWaitingForContinue = 0;
    m_pStats.reset();
    return false;
}

void CStateGameplayMatch_Stage::StepRoundEffects() {
    const CSoundPlayer* sound = CSoundPlayer::Instance();
    const int32_t left = sound ? sound->GetMusicRemaining() : 0;
    // The remaining time is held at 0 or above before the cast, since -5 would turn into
    // 4294967291 and look like a very long rest of the song. A negative effect means none is due.
    const int32_t effect = MatchStageDueEffect(m_effects, m_byCurrentRound, static_cast<uint32_t>(std::max(left, 0)));
    if (effect < 0) return;
    if (CNoteMgr* notes = GetRoundNoteMgr()) notes->Note()->ShowItemAnimation(effect);
}

// A knocked-out dancer who leaves gives its side place back; the last dancer's walk moves with it.
void CStateGameplayMatch_Stage::OnDancerLeft(uint8_t player, uint8_t last) {
    // The last dancer moves into the freed index, and its walk must move too. If player 1 of 0 to
    // 4 leaves, walk 4 is copied to 1 and 4 is blanked. If the last one leaves, its own entry is
    // just blanked. The returned place is the next one handed out.
    if (player >= SEATS || last >= SEATS) return;
    if (m_walks[player].slot != NONE) m_sideSlots.push_back(m_walks[player].slot);
    m_walks[player] = m_walks[last];
    m_walks[last] = SideWalk{};
}

// Knocked-out dancers walk to the free side places, one after the other.
void CStateGameplayMatch_Stage::UpdateKnockoutWalk() {
    // There is nothing to do while nobody is knocked out, and no walk is made when everybody is or
    // the contest has ended.
    if (m_nKnockoutCount == 0 || m_nKnockoutCount >= m_nDancerCount || m_bContestEnded) return;
    const uint32_t now = LocalTimeNow();
    for (uint8_t seat = 0; seat < SEATS; ++seat) {
        const uint8_t p = m_seatToPlayer[seat];
        CDancer* dancer = p < SEATS ? m_dancers[p] : nullptr;
        if (!dancer) continue;
        SideWalk& walk = m_walks[p];
        if (m_knockout[p] == 1) {
            // The knockout value goes from 1, just out, through 2, walking, to 3, done. In other
            // play modes, or with no side place left, it goes straight to 3 and the dancer stays
            // where it is.
            if (m_nPlayMode != 0 || m_sideSlots.empty()) {
                m_knockout[p] = 3;
                continue;
            }
            m_knockout[p] = 2;
            walk.start = now;
            walk.slot = static_cast<uint8_t>(m_sideSlots.back());
            m_sideSlots.pop_back();
            walk.target = MatchStageSidePlace(walk.slot);
            if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), seat, 3, walk.target.x, walk.target.y, walk.target.z, -1);
        } else if (m_knockout[p] == 2) {
            if (now - walk.start >= SIDE_WALK_MS) {
                // The easing below only comes closer to the place without landing on it, so the
                // walk ends by setting the exact target once its time is up.
                dancer->stageOffset = walk.target;
                m_knockout[p] = 3;
            } else {
                plat::D3DXVECTOR3& at = dancer->stageOffset;
                // Each frame covers a tenth of the distance left. From 0 to 100 the steps are 10,
                // 19, 27.1 and so on, so the walk starts fast and slows down, and its pace follows
                // the frame rate.
                at.x = 0.1f * walk.target.x + 0.9f * at.x;
                at.y = 0.1f * walk.target.y + 0.9f * at.y;
                at.z = 0.1f * walk.target.z + 0.9f * at.z;
            }
        }
    }
}
