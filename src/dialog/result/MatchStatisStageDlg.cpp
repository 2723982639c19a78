/*
 * Shows a stage round's result and, later, the final ranking. ShowStageResult starts a countdown
 * that Update ends through StageOk or StageOver unless the player chooses first. AddResult fills
 * one table row at a time, and its first call starts the clock for StepReveal and the automatic
 * leave; both also wait for m_bFinalRanking. The two clocks are separate: m_dwResultTime is 0 when
 * no countdown runs, and m_nFinalStart is negative until a row has come. Choices go to the server
 * and end in SetFinished, directly or through the quit question.
 */
#include "dialog/result/MatchStatisStageDlg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "dialog/LoginDlg.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "sound/SoundPlayer.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Formats with a single %d may be passed too, because printf ignores surplus arguments. Names are
// cut at 47 characters.
std::string StageDlgName(const char* format, int a, int b = 0) {
    char name[48];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// This and the helpers below accept a null control, so a layout without one of the names still
// works for the rest.
void StageDlgShow(Ctl2D::CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

void StageDlgEnable(Ctl2D::CCtlBase* control, bool enable) {
    if (control) control->Enable(enable);
}

void StageDlgText(Ctl2D::CCtlBase* control, const std::string& text) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(control)) label->SetText(text);
}

void StageDlgFrame(Ctl2D::CCtlBase* control, const char* picture, int frame) {
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(control);
    if (!target || !g_pUIPicMgr) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic(picture, &frames);
    // A frame number outside the picture's list leaves the control as it was.
    if (frame >= 0 && static_cast<size_t>(frame) < frames.size()) target->SetFrame(frames[static_cast<size_t>(frame)]);
}

void StageDlgStart(const std::string& effectName) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CUIEffect* effect = ui ? ui->FindAnimation(effectName) : nullptr) effect->Restart();
}

void StageDlgSound(int id) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(id);
}

// Without a room this gives 0.
uint16_t StageDlgRoomMode() {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room ? room->channelGroup : 0;
}

}  // namespace

CMatchStatisStageDlg::CMatchStatisStageDlg(int playMode, bool finished) : m_nPlayMode(playMode), m_bFinished(finished) {
    SetEffectFlags(false, false, false);
    // -1 means that no result has come for this place; PassMarkFrame passes it on to its caller.
    for (auto& row : m_passFrames) row.fill(-1);
    m_rowRanks.fill(-1);
    const CUserSettings* settings = CUserSettings::Instance();
    // Missing settings count as a view that is not fixed, so the camera plays then too.
    if (g_pCameraMgr && (!settings || settings->GetViewFixation() == 0)) g_pCameraMgr->PlayShowtimeCamera();
}

CMatchStatisStageDlg::~CMatchStatisStageDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->CloseDialogScreen();
        ui->CloseNoticeScreen();
    }
}

void CMatchStatisStageDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    // StageOver and OnStageContinue send the player's choice only in this mode, so it has to be
    // set before any button can be used.
    if (CRoomInfo* room = CRoomInfo::Instance()) room->channelGroup = STAGE_ROOM_MODE;
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    StageDlgShow(m_pStageWin = FindControl("stage_win"), false);
    m_pStageTime = FindControl("stage_time");
    StageDlgShow(FindControl("stage_title"), false);
    if (auto* prize = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtMatchItem"))) {
        prize->Show(true);
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        // A missing own player counts as not male, both for the prize and for the figure that
        // shows it.
        const bool male = own && own->gender == 1;
        prize->ShowItem(RoundPrizeItem(m_byRound, male), male ? 1 : 0);
    }
    m_pStageOk = BindClick("stage_OK", this, &CMatchStatisStageDlg::OnStageOK);
    // After round 3 there is no choice between going on and stopping, so this button takes the
    // place of the two.
    StageDlgShow(m_pStageOk, m_byRound > 3);
    StageDlgShow(m_pGetItem = FindControl("GetItem"), false);
    StageDlgShow(FindControl("StageItemPic"), false);
    StageDlgShow(FindControl("StageItemPic1"), false);
    m_pItemOk = BindClick("ItemOK", this, &CMatchStatisStageDlg::OnStageOK);
    StageDlgEnable(m_pItemOk, false);
    m_pStageOver = BindClick("stage_over", this, &CMatchStatisStageDlg::OnStageOver);
    m_pStageContinue = BindClick("stage_continute", this, &CMatchStatisStageDlg::OnStageContinue);
    StageDlgShow(m_pTable = FindControl("statictable"), false);
    ui->ShowDialogBackdrop(false);
    // Rows count from 1 in the control names but rounds from 0: the first mark is "pass1_0".
    for (int row = 0; row < ROWS; ++row)
        for (int round = 0; round < ROUNDS; ++round)
            StageDlgShow(m_passMarks[size_t(row)][size_t(round)] = FindControl(StageDlgName("pass%d_%d", row + 1, round)), false);
    m_pOk = BindClick("ok", this, &CMatchStatisStageDlg::OnOK);
    // Stays disabled until a choice is made, the table is shown or a row arrives in another room
    // mode.
    StageDlgEnable(m_pOk, false);
    m_pSaveRecord = BindClick("saverecord", this, &CMatchStatisStageDlg::OnSaveRecord);
    StageDlgShow(m_pStageWin, true);
    m_byConfirmed = 1;
    // Keeps Update's countdown idle until ShowStageResult sets a time.
    m_dwResultTime = 0;
    StageDlgShow(m_pYouWin = FindControl("YouWin"), false);
    StageDlgShow(m_pYouLose = FindControl("YouLose"), false);
    m_pExp = FindControl("exp");
    for (int row = 0; row < ROWS; ++row) {
        const size_t r = size_t(row);
        // The names differ only in case: "Rank1" is the badge that is shown or hidden, "rank1" the
        // number label.
        StageDlgShow(m_rankBadges[r] = FindControl(StageDlgName("Rank%d", row + 1)), false);
        m_rankLabels[r] = FindControl(StageDlgName("rank%d", row + 1));
        StageDlgText(m_nickLabels[r] = FindControl(StageDlgName("nick%d", row + 1)), "");
    }
    StageDlgShow(m_pExp, false);
    // Sent last, when the controls have been looked up and hold their starting state.
    CMsg end(MSG_SONG_END_REQ);
    CMsgWriteU8(end, 1);
    CMsgWriteU8(end, 0);
    SendToServer(end, 1);
}

void CMatchStatisStageDlg::Update() {
    const uint32_t now = LocalTimeNow();
    m_playTime.Update();
    // A hidden panel also stops the countdown. OnStageContinue depends on this, as it hides the
    // panel but leaves the time set.
    if (m_dwResultTime != 0 && m_byConfirmed == 1 && m_pStageWin && m_pStageWin->IsShown()) {
        const uint32_t elapsed = now - m_dwResultTime;
        if (!m_bPassed) {
            // A failed round has no countdown. StageOk sets the time back to 0, so this branch
            // runs once per result.
            StageOk();
        } else if (elapsed >= COUNTDOWN_MS) {
            // Not choosing means stopping, except after the last round.
            if (m_byRound >= 4) StageOk();
            else StageOver();
        } else {
            char text[32];
            // Whole seconds left: after 3400 ms the division gives 3 and the label reads "...7 ".
            std::snprintf(text, sizeof text, "...%d ", static_cast<int>(10 - elapsed / 1000));
            StageDlgText(m_pStageTime, text);
            if (m_byRound >= 4) {
                StageDlgShow(m_pStageContinue, false);
                StageDlgShow(m_pStageOver, false);
            }
        }
    }
    if (m_bFinalRanking && m_nFinalStart >= 0) {
        StepReveal(now);
        // m_bLeft keeps this from running again on later frames, and also after the player has
        // left by the button.
        if (!m_bLeft && now - static_cast<uint32_t>(m_nFinalStart) >= AUTO_LEAVE_MS) Leave(false);
    }
}

// A state machine moved on by Update, at most one step per call, where each wait counts from the
// last stamp. With two rows and some experience the rows start at 300 and 600 ms, step 2 begins at
// 900, the experience shows at 2400 and the win or lose picture at 3400, at the earliest. Step 7
// does nothing, so the reveal rests there.
void CMatchStatisStageDlg::StepReveal(uint32_t now) {
    if (m_nRevealStep == 0) m_nRevealStep = 1;
    const uint32_t since = now - m_dwRevealStamp;
    switch (m_nRevealStep) {
        case 1:
            if (since < 300) break;
            m_dwRevealStamp = now;
            if (m_nRevealRow < m_nRowCount) {
                // Rows beyond the table still take their 300 ms and their sound, but have no
                // effect to start.
                if (m_nRevealRow < ROWS) StageDlgStart(StageDlgName("tranwinRank%d", int(m_nRevealRow) + 1));
                StageDlgSound(120);
                ++m_nRevealRow;
            } else {
                m_nRevealStep = 2;
            }
            break;
        case 2:
            if (since < 1500 || (m_pExp && m_pExp->IsShown())) break;
            StageDlgShow(m_pExp, true);
            m_dwRevealStamp = now;
            if (m_nExperience != 0) {
                if (auto* exp = dynamic_cast<Ctl2D::CCtlNumLabel*>(m_pExp)) {
                    exp->SetRolling(true);
                    // The number shown stops at 99999; m_nExperience itself is not changed.
                    exp->RollTo(static_cast<int32_t>(std::min<uint32_t>(m_nExperience, 99999)));
                }
                StageDlgSound(21);
                m_nRevealStep = 3;
            } else {
                // Without experience there is nothing to roll, so the extra wait of step 3 is
                // skipped.
                m_nRevealStep = 4;
            }
            break;
        case 3:
        case 5:
            if (since < (m_nRevealStep == 3 ? 500u : 300u)) break;
            m_dwRevealStamp = now;
            // Serves both waiting steps: 3 leads to 4 and 5 leads to 6.
            ++m_nRevealStep;
            break;
        case 4:
            if (since < 500) break;
            m_dwRevealStamp = now;
            StageDlgShow(m_bWin ? m_pYouWin : m_pYouLose, true);
            StageDlgStart(m_bWin ? "scalewin" : "scalelose");
            StageDlgSound(22);
            m_nRevealStep = 5;
            break;
        case 6:
            if (since < 500) break;
            m_nRevealStep = 7;
            break;
        default:
            break;
    }
}

void CMatchStatisStageDlg::ShowStageResult(bool passed) {
    m_bPassed = passed;
    m_dwResultTime = LocalTimeNow();
    if (m_dwResultTime == 0) m_dwResultTime = 1;  // 0 means no countdown
    StageDlgEnable(m_pItemOk, true);
}

// Swaps the round panel for the table. Clearing the time stops a countdown that may still be
// running.
void CMatchStatisStageDlg::ShowFinalLook() {
    StageDlgShow(m_pTable, true);
    StageDlgEnable(m_pTable, true);
    StageDlgEnable(m_pOk, true);
    StageDlgShow(m_pGetItem, false);
    StageDlgShow(m_pStageWin, false);
    m_dwResultTime = 0;
}

void CMatchStatisStageDlg::OnStageContinue(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // The last round has no next one, so the press is ignored from round 4 on.
    if (!IsPress(code) || StageDlgRoomMode() != STAGE_ROOM_MODE || m_byRound >= 4) return;
    SetFinished();
    CMsg done(MSG_RESULT_DONE_REQ);
    // 1 tells the server that the player goes on; StageOver sends 0 in the same message.
    CMsgWriteU8(done, 1);
    SendToServer(done, 1);
    StageDlgShow(m_pStageWin, false);
    m_bContinue = m_bChoiceMade = true;
    StageDlgEnable(m_pOk, true);
}

void CMatchStatisStageDlg::OnStageOver(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) StageOver();
}

// Reached by the button and by the countdown running out. The choice is sent only before the last
// round of a stage room, but the quit question comes in either case.
void CMatchStatisStageDlg::StageOver() {
    if (StageDlgRoomMode() == STAGE_ROOM_MODE && m_byRound < 4) {
        CMsg done(MSG_RESULT_DONE_REQ);
        CMsgWriteU8(done, 0);
        SendToServer(done, 1);
        m_bContinue = false;
        StageDlgShow(m_pStageWin, false);
        m_bChoiceMade = true;
        StageDlgEnable(m_pOk, true);
    }
    // Without this Update could find the time run out again on a later frame and ask a second
    // time.
    m_dwResultTime = 0;
    AskQuitOrWatch();
    m_bStop = true;
}

void CMatchStatisStageDlg::OnStageOK(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) StageOk();
}

// Has three outcomes: a finished match shows the table, a passed round shows its panel again, and
// a failed one asks whether to quit or watch. The first and the last leave the countdown off.
void CMatchStatisStageDlg::StageOk() {
    m_byConfirmed = 1;
    StageDlgShow(m_pStageWin, false);
    StageDlgShow(m_pTable, false);
    if (m_bFinished) {
        StageDlgShow(m_pTable, true);
        StageDlgEnable(m_pTable, true);
        StageDlgEnable(m_pOk, true);
    } else if (m_bPassed) {
        StageDlgShow(m_pStageWin, true);
    } else {
        AskQuitOrWatch();
    }
    // The panel's countdown starts again; after a question it is no longer shown.
    m_dwResultTime = m_bPassed && !m_bFinished ? std::max<uint32_t>(LocalTimeNow(), 1) : 0;
}

// Nothing waits here for the reply; it arrives later in OnQuitAnswer.
void CMatchStatisStageDlg::AskQuitOrWatch() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CNoticeDlg* box = ui ? ui->MessageBox(6, 0, 0, false) : nullptr;
    if (ui) ui->SetMessageBoxString(kQuitQuestion);
    if (box) box->AddResultCallback(Ctl2D::MakeDelegate(this, &CMatchStatisStageDlg::OnQuitAnswer));
}

void CMatchStatisStageDlg::OnQuitAnswer(int answer) {
    // Both answers finish the dialog; only a yes also sets m_bQuit.
    SetFinished();
    if (answer == CNoticeDlg::ANSWER_YES) m_bQuit = true;
}

void CMatchStatisStageDlg::OnSaveRecord(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_bSaveRecord = true;
    // Hidden after the first press, so the wish to save is given once.
    StageDlgShow(m_pSaveRecord, false);
}

void CMatchStatisStageDlg::OnOK(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Leave(true);
}

// byButton is false when the time ran out.
void CMatchStatisStageDlg::Leave(bool byButton) {
    m_bLeft = true;
    const uint16_t mode = StageDlgRoomMode();
    CUserSettings* settings = CUserSettings::Instance();
    // A contest room sets the page kind however the dialog is left, a stage room only when the
    // button was pressed.
    if (settings && ((mode == STAGE_ROOM_MODE && byButton) || mode == CONTEST_ROOM_MODE)) settings->m_byWebPageKind = 10;
    if (mode == CONTEST_ROOM_MODE) SendToServer(CMsg(MSG_CHANNEL_EXIT_REQ), 1);
    if (g_pCameraMgr) g_pCameraMgr->ClearCurrentCamera();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        // Leaving by time does not start a second fade over one already running; a press always
        // starts its own.
        if (byButton || !ui->IsFading()) ui->FadeOut(1000);
        ui->EnableMainScreen(false);
    }
    SetFinished();
}

int32_t CMatchStatisStageDlg::RoundPrizeItem(uint8_t round, bool male) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || round >= ROUNDS) return 0;
    // The prize lists are chosen by 2 for male and 1 for female, then by the zero-based round. The
    // check above keeps the round inside the list and gives 0, no item, otherwise.
    return static_cast<int32_t>(room->startData.stageRounds[male ? 2 : 1][round]);
}

void CMatchStatisStageDlg::AddResult(const CPlayerInfo& player, uint8_t seat, int row, int passes, uint8_t rank,
                                     uint32_t experience, uint8_t levelledUp) {
    if (row < 0 || row >= ROWS) return;
    const size_t r = size_t(row);
    // Only the first row sets the clocks, so rows that come later do not delay the reveal or the
    // automatic leave.
    if (m_nFinalStart < 0) {
        m_nFinalStart = LocalTimeNow();
        m_dwRevealStamp = static_cast<uint32_t>(m_nFinalStart);
    }
    const uint16_t mode = StageDlgRoomMode();
    if (mode != CONTEST_ROOM_MODE && mode != STAGE_ROOM_MODE) StageDlgEnable(m_pOk, true);
    StageDlgShow(m_rankBadges[r], true);
    // Ranks arrive counted from 0, so 0 is shown as 1. 255 stands for no rank and is shown as 0,
    // which stays distinct from the -1 of a row not yet filled.
    m_rowRanks[r] = rank == 255 ? 0 : rank + 1;
    if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(m_rankLabels[r])) label->SetNumber(m_rowRanks[r]);
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* local = players ? players->GetOwnPlayer() : nullptr;
    if (room && seat == room->ownSeat) {
        // A win needs both a rank and every round passed.
        m_bWin = rank != 255 && passes == ROUNDS;
        m_nExperience = experience;
        const uint16_t level = local ? local->level : 0;
        // The level-up box appears only for levels 6 to 190; without an own player the level is 0
        // and no box comes.
        if (levelledUp != 0 && level >= 6 && level <= 190) {
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(15, 0, 0, false);
                ui->ShowLevelDiscount(level);
            }
            StageDlgSound(295);
        }
    }
    if (auto* exp = dynamic_cast<Ctl2D::CCtlNumLabel*>(m_pExp)) exp->SetNumber(0);
    m_rowNames[r] = player.name;
    StageDlgText(m_nickLabels[r], player.name);
    for (int round = 0; round < ROUNDS; ++round) {
        // Frame 0 is a passed round and 1 a missed one, so two passes give 0, 0 and then 1 for the
        // rest. Passes are taken as the first rounds in order.
        const int frame = round < passes ? 0 : 1;
        m_passFrames[r][size_t(round)] = static_cast<int8_t>(frame);
        Ctl2D::CCtlBase* mark = m_passMarks[r][size_t(round)];
        StageDlgFrame(mark, "MatchStatisStage\\pass.an", frame);
        StageDlgShow(mark, true);
    }
    // The play-time reminder, for the local player's own row (no message carries an exemption).
    // The three-hour notice is for quarters 12 and 13 alone: from the fourth hour on only the
    // half-hourly notice comes, and a quarter between two of those raises nothing.
    if (local && std::string(player.name) == local->name) {
        // A negative time counts as 0, so the conversion to unsigned cannot turn it into a huge
        // number.
        const uint32_t minutes = static_cast<uint32_t>(std::max(player.onlineMinutes, 0));
        const int quarters = static_cast<int>(minutes / 15);
        // 200 minutes are 13 quarters and arm the reminder. From quarter 14, at 210 minutes, it is
        // armed only when the kind is not 2.
        if (quarters < 14 || ResultPlayTimeKind(quarters, CStateMgr::s_lastPlayTimeStep) != 2) m_playTime.Arm(minutes);
    }
}

int CMatchStatisStageDlg::PassMarkFrame(int row, int round) const {
    if (row < 0 || row >= ROWS || round < 0 || round >= ROUNDS) return -1;
    return m_passFrames[size_t(row)][size_t(round)];
}

// 2507: the prize items of the round. Where they would show is not part of this layout; a
// malformed notice is dropped.
void CMatchStatisStageDlg::OnItemNtf(plat::CMsg& msg) {
    int32_t result = 0;
    uint8_t index = 0, group = 0, entry = 0;
    CMsgReadU32(msg, result);
    // The three bytes are expected only after a result of 0, so a refusal without them does not
    // count as short.
    if (!msg.IsBad() && result == 0) {
        CMsgReadU8(msg, index);
        CMsgReadU8(msg, group);
        CMsgReadU8(msg, entry);
    }
    if (msg.IsBad()) LOG_WARNING("CMatchStatisStageDlg::OnItemNtf", "short prize notice dropped");
}
