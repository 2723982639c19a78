/*
 * Runs the cup game as a small state machine: Update looks at m_nPhase on each call and goes from
 * showing the prize through swaps, countdown, reveal and outcome to the leader's question. Clicks
 * and server messages arrive between updates and steer it by setting the pick, the win flag or the
 * phase. Cups are known by a fixed index and move on screen, while the markers stay at their
 * slots; m_slotOfCup links the two. Create has to run before Update, since it finds the controls
 * and stamps the first phase.
 */
#include "dialog/result/PartnerGameDlg.h"

#include <cstring>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/Delegate.h"
#include "2DControl/EftAnimation.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "platform/core/Rand.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// The buffer holds 40 bytes and longer names would be cut; the longest one built here,
// "LabelGameopenNo" with one digit, takes 16 characters.
std::string PartnerGameName(const char* format, int n) {
    char name[40];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Takes null, so callers can pass on a failed lookup and a control absent from the layout is
// simply skipped.
void PartnerGameShow(Ctl2D::CCtlBase* control, bool on) {
    if (control) control->Show(on);
}

void PartnerGameShow(const char* name, bool on) { PartnerGameShow(FindControl(name), on); }

// A missing label or animation counts as finished; otherwise StepOutcome, which returns early
// until this is true, would never get to the result.
bool PartnerGameAtRest(const Ctl2D::CCtlStatic* label) {
    const CEftAnimation* animation = label ? label->GetAnimation() : nullptr;
    // A reveal without pictures has nothing to play through.
    return !animation || animation->IsPaused() || animation->GetFrames().empty();
}

void PartnerGameRestart(Ctl2D::CCtlStatic* label) {
    if (!label) return;
    label->Show(true);
    label->RestartAnimation();
}

}  // namespace

// An odd draw raises the level by one within the points band: 300 points give 2 or 3, 600 give 4
// or 5. Above 600 the draw no longer matters.
int32_t CPartnerGameDlg::LevelOf(uint32_t teamPoints, uint32_t random) {
    const int32_t step = static_cast<int32_t>(random % 2);
    if (teamPoints <= 150) return 1 + step;
    if (teamPoints <= 300) return 2 + step;
    if (teamPoints <= 450) return 3 + step;
    if (teamPoints <= 600) return 4 + step;
    return 5;
}

// Each reward text takes exactly one %d, which StepOutcome fills with the amount as an int; a new
// kind must keep to that.
const char* CPartnerGameDlg::RewardFormat(uint32_t kind) {
    switch (kind) {
        case 1: return "恭喜您获得%d个钻石";
        case 2: return "恭喜您获得%d个彩钻";
        case 3: return "恭喜您获得%dG币";
        default: return "";
    }
}

// The level is drawn once here and later sets both the number of swaps and their speed. Without a
// partner manager the points count as 0, which gives level 1 or 2.
CPartnerGameDlg::CPartnerGameDlg(uint8_t win) : m_byWin(win) {
    const CPartnerMgr* partners = CPartnerMgr::Instance();
    const uint32_t points = partners ? partners->GetTeam().teamPoints : 0;
    m_nLevel = LevelOf(points, static_cast<uint32_t>(plat::rand()));
}

CPartnerGameDlg::~CPartnerGameDlg() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // A question still open would answer into a dialog that is gone.
    if (m_bBoxOpen) ui->CloseMessageBox();
    ui->CloseDialogScreen();
}

void CPartnerGameDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    if (Ctl2D::CCtlBase* leave = FindControl("BnLeaveCheckInDlg")) {
        leave->Show(false);
        leave->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CPartnerGameDlg::OnLeaveClick));
    }
    for (int i = 0; i < CUPS; ++i) {
        const size_t s = static_cast<size_t>(i);
        m_cups[s] = FindControl(PartnerGameName("BnGame%d", i));
        // Cups stay disabled until StepSwaps has finished the last swap.
        if (m_cups[s]) {
            m_cups[s]->Enable(false);
            m_cups[s]->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CPartnerGameDlg::OnCupClick));
        }
        m_markers[s] = FindControl(PartnerGameName("LabelGame%d", i));
        // Cup index and slot are still the same here, so the marker of slot PRIZE_CUP stands at
        // the prize cup.
        PartnerGameShow(m_markers[s], i == PRIZE_CUP);
        m_openMarkers[s] = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(PartnerGameName("LabelGameopen%d", i)));
        m_emptyMarkers[s] = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(PartnerGameName("LabelGameopenNo%d", i)));
        PartnerGameShow(m_openMarkers[s], false);
        PartnerGameShow(m_emptyMarkers[s], false);
    }
    if (auto* time = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("time"))) {
        time->SetNumber(m_nCountdown);
        time->Show(false);
    }
    for (const char* name : {"Labelmouse", "Labelsorry", "Labelgiveup"}) PartnerGameShow(name, false);
    m_nPhase = 0;
    m_nPhaseTime = LocalTimeNow();
    // Lets the first StepSwaps call start a swap at once when phase 1 begins.
    m_bSwapDue = true;
}

bool CPartnerGameDlg::Waited(uint32_t ms) { return LocalIntervalPassed(&m_nPhaseTime, ms); }

// Searches m_slotOfCup backwards: with {1, 0, 2}, slot 0 gives cup 1.
int32_t CPartnerGameDlg::GetCupAt(int slot) const {
    for (int cup = 0; cup < CUPS; ++cup)
        if (m_slotOfCup[static_cast<size_t>(cup)] == slot) return cup;
    return -1;
}

void CPartnerGameDlg::Update() {
    // Measured from m_nResultTime, which the question does not restart: 6 s of outcome and 10 s of
    // question still leave about 14 s for the server.
    if (m_bResultShown && !IsClosed() && LocalTimeNow() - m_nResultTime > GIVE_UP_MS) {
        // The server never ended the game: back to the room rather than waiting for ever.
        LOG_WARNING("CPartnerGameDlg", "no answer ended the partner game; back to the room");
        m_nNextState = ROOM_STATE;
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
        Close();
        return;
    }
    switch (m_nPhase) {
        case 0:
            if (!Waited(SHOW_PRIZE_MS)) return;
            PartnerGameShow(m_markers[PRIZE_CUP], false);
            m_nPhase = 1;
            return;
        case 1: StepSwaps(); return;
        case 2:
            if (!Waited(COUNTDOWN_STEP_MS)) return;
            if (auto* time = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("time"))) {
                time->SetNumber(m_nCountdown);
                time->Show(true);
            }
            // The number is shown before it is lowered, so 5 down to 0 appear and the sixth step
            // ends the phase. This also happens while a pick of the prize cup awaits its answer;
            // Reveal then opens that cup with m_bWon still false.
            if (--m_nCountdown < 0) {
                m_bWon = false;
                m_nPhase = 3;
            }
            return;
        case 3: Reveal(); return;
        case 4: StepOutcome(); return;
        case 5:
            // Setting m_bAnswered and moving to phase 6, where Update only watches the give-up
            // time, keeps the refusal from being sent again.
            if (!m_bAnswered && LocalTimeNow() - m_nPhaseTime > QUESTION_MS && IsLeader()) {
                // Nobody answered in time: the team does not go on.
                m_bAnswered = true;
                if (m_bBoxOpen)
                    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
                m_bBoxOpen = false;
                plat::CMsg answer(MSG_CONTINUE_REQ);
                CMsgWriteU32(answer, 0);
                SendToServer(answer, 1);
                m_nPhase = 6;
            }
            return;
        default: return;
    }
}

// Picks two different cups, notes their resting places and sets the speed for StepSwaps.
void CPartnerGameDlg::BeginSwap() {
    PartnerGameShow("LabelOpen", false);
    const int a = plat::rand() % CUPS;
    int b = plat::rand() % CUPS;
    while (b == a) b = plat::rand() % CUPS;
    Ctl2D::CCtlBase* cupA = m_cups[static_cast<size_t>(a)];
    Ctl2D::CCtlBase* cupB = m_cups[static_cast<size_t>(b)];
    const float ax = cupA ? cupA->m_fX : 0, bx = cupB ? cupB->m_fX : 0;
    const bool aLeft = ax < bx;
    m_nLeftCup = aLeft ? a : b;
    m_nRightCup = aLeft ? b : a;
    m_fLeftStartX = aLeft ? ax : bx;
    m_fRightStartX = aLeft ? bx : ax;
    m_fRestY = cupB ? cupB->m_fY : 0;
    // The slots change hands before the cups have moved: swapping cups 0 and 2 turns {0, 1, 2}
    // into {2, 1, 0}. During the motion the table already holds the end positions.
    std::swap(m_slotOfCup[static_cast<size_t>(a)], m_slotOfCup[static_cast<size_t>(b)]);
    m_fLift = 3;
    // The speed is a share of the distance per unit of game time, so near and far pairs take
    // equally long: 800 units at level 1, 160 at level 5.
    m_fSpeed = (m_fRightStartX - m_fLeftStartX) * static_cast<float>(m_nLevel) * 0.00125f;
    m_bSwapDue = false;
    m_bSwapping = true;
    m_nSwapClock = GameTimeNow();
}

// Moves the running swap on by one update, or opens the pick once SwapsOf is reached: 10 swaps at
// level 1, 30 at level 5.
void CPartnerGameDlg::StepSwaps() {
    if (m_nSwapCount >= SwapsOf(m_nLevel)) {
        for (int i = 0; i < CUPS; ++i) {
            PartnerGameShow(m_markers[static_cast<size_t>(i)], true);
            if (m_cups[static_cast<size_t>(i)]) m_cups[static_cast<size_t>(i)]->Enable(true);
        }
        PartnerGameShow("Labelmouse", true);
        m_nPhaseTime = LocalTimeNow();
        m_nPhase = 2;
        return;
    }
    if (m_bSwapDue) BeginSwap();
    if (!m_bSwapping) return;
    Ctl2D::CCtlBase* left = m_cups[static_cast<size_t>(m_nLeftCup)];
    Ctl2D::CCtlBase* right = m_cups[static_cast<size_t>(m_nRightCup)];
    const uint32_t now = GameTimeNow();
    const float step = m_fSpeed * static_cast<float>(now - m_nSwapClock);
    // A missing cup is treated as already arrived, which ends the swap's motion instead of leaving
    // it stuck.
    const float leftX = left ? left->m_fX : m_fRightStartX, rightX = right ? right->m_fX : m_fLeftStartX;
    if (!m_bPausing && leftX + step < m_fRightStartX && rightX - step > m_fLeftStartX) {
        // The cups pass each other on an arc: up until the middle, then down.
        m_fLift = leftX > (m_fLeftStartX + m_fRightStartX) / 2 ? -3.0f : 3.0f;
        if (left) {
            left->m_fX += step;
            left->m_fY += m_fLift;
        }
        if (right) {
            right->m_fX -= step;
            right->m_fY += m_fLift;
        }
        m_nSwapClock = now;
        return;
    }
    // Both cups snap to their exact places as soon as either would reach its goal. The height is
    // reset too, because the rising and falling steps need not be equal in number.
    if (left) {
        left->m_fX = m_fRightStartX;
        left->m_fY = m_fRestY;
    }
    if (right) {
        right->m_fX = m_fLeftStartX;
        right->m_fY = m_fRestY;
    }
    const uint32_t local = LocalTimeNow();
    if (!m_bPausing) {
        m_bPausing = true;
        m_nPauseStart = local;
    }
    // The swap counts only after the pause, so the last one also rests before the cups can be
    // picked.
    if (local - m_nPauseStart <= SWAP_PAUSE_MS) return;
    m_bPausing = false;
    m_bSwapping = false;
    ++m_nSwapCount;
    m_bSwapDue = true;
}

void CPartnerGameDlg::OnCupClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    // One pick a game: a second click neither asks for the prize again nor turns a pick of the
    // prize cup, still waiting for its answer, into a wrong one.
    if (!IsPress(code) || m_nPhase != 2 || !source || m_nPickedCup >= 0) return;
    for (int cup = 0; cup < CUPS; ++cup) {
        if (source != m_cups[static_cast<size_t>(cup)]) continue;
        m_nPickedCup = cup;
        // The index tells the prize cup wherever it now stands. A right pick stays in phase 2
        // until MSG_PICK_ACK arrives or the countdown ends; a wrong one needs no server and goes
        // straight to the reveal.
        if (cup == PRIZE_CUP) {
            plat::CMsg pick(MSG_PICK_REQ);
            CMsgWriteU8(pick, m_byWin);
            SendToServer(pick, 1);
        } else {
            m_bWon = false;
            m_nPhase = 3;
        }
        return;
    }
}

void CPartnerGameDlg::OnLeaveClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

// Opens the picked cup at its current slot, as the markers did not move: cup 1 standing at slot 2
// opens m_openMarkers[2]. Without a pick nothing opens.
void CPartnerGameDlg::Reveal() {
    for (int i = 0; i < CUPS; ++i) {
        PartnerGameShow(m_markers[static_cast<size_t>(i)], false);
        if (m_cups[static_cast<size_t>(i)]) m_cups[static_cast<size_t>(i)]->Enable(false);
    }
    if (m_nPickedCup == PRIZE_CUP) {
        const size_t slot = static_cast<size_t>(m_slotOfCup[PRIZE_CUP]);
        PartnerGameShow(m_markers[slot], true);
        PartnerGameRestart(m_openMarkers[slot]);
    } else if (m_nPickedCup >= 0) {
        PartnerGameRestart(m_emptyMarkers[static_cast<size_t>(m_slotOfCup[static_cast<size_t>(m_nPickedCup)])]);
    }
    m_nPhase = 4;
}

// Works in two stages, split by m_bResultShown: first it waits for the opening animation and shows
// the result, then after OUTCOME_MS it sends the end request and asks the leader.
void CPartnerGameDlg::StepOutcome() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!m_bResultShown) {
        const size_t prizeSlot = static_cast<size_t>(m_slotOfCup[PRIZE_CUP]);
        if (m_nPickedCup < 0) {
            PartnerGameShow("Labelgiveup", true);
        } else if (m_bWon) {
            if (!PartnerGameAtRest(m_openMarkers[prizeSlot])) return;
            if (ui) {
                ui->MessageBox(1, 0, 0, false);
                char text[64] = {};
                // Unless the format has a first character, the zeroed text goes out as it is.
                if (const char* format = RewardFormat(m_nRewardKind); *format)
                    std::snprintf(text, sizeof text, format, static_cast<int>(m_nRewardAmount));
                ui->SetMessageBoxString(text);
            }
        } else {
            // The prize cup picked but its answer late: the reveal opened that cup, not an empty one.
            const size_t picked = static_cast<size_t>(m_slotOfCup[static_cast<size_t>(m_nPickedCup)]);
            const Ctl2D::CCtlStatic* opened = m_nPickedCup == PRIZE_CUP ? m_openMarkers[picked] : m_emptyMarkers[picked];
            if (!PartnerGameAtRest(opened)) return;
            PartnerGameShow("Labelsorry", true);
            PartnerGameShow(m_markers[prizeSlot], true);
            PartnerGameRestart(m_openMarkers[prizeSlot]);
        }
        m_bResultShown = true;
        // Two clocks start together: m_nPhaseTime for the outcome and later the question,
        // m_nResultTime for the give-up limit.
        m_nPhaseTime = m_nResultTime = LocalTimeNow();
        return;
    }
    if (LocalTimeNow() - m_nPhaseTime <= OUTCOME_MS) return;
    // Players who do not lead stay in phase 4 and pass here on every update, so the flag limits
    // the request to one.
    if (m_bEndPending) {
        m_bEndPending = false;
        if (IsRoomMaster()) SendToServer(plat::CMsg(MSG_END_REQ), 1);
    }
    if (!IsLeader()) return;  // the others wait for the server's answer
    if (ui) {
        CNoticeDlg* box = ui->MessageBox(6, 0, 0, false);
        ui->SetMessageBoxString("要继续挑战吗？");
        if (box) box->AddResultCallback(Ctl2D::MakeDelegate(this, &CPartnerGameDlg::OnContinueAnswer));
    }
    m_bBoxOpen = true;
    // Restarted so that QUESTION_MS runs from the question and not from the outcome.
    m_nPhaseTime = LocalTimeNow();
    m_nPhase = 5;
}

// Marks the question answered first, so the timeout in Update cannot send a second reply.
void CPartnerGameDlg::OnContinueAnswer(int answer) {
    m_bAnswered = true;
    m_bBoxOpen = false;
    if (answer != CNoticeDlg::ANSWER_YES && answer != CNoticeDlg::ANSWER_NO) return;
    plat::CMsg reply(MSG_CONTINUE_REQ);
    CMsgWriteU32(reply, answer == CNoticeDlg::ANSWER_YES ? 1 : 0);
    SendToServer(reply, 1);
}

void CPartnerGameDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_PICK_ACK: {
            uint32_t kind = 0, amount = 0;
            CMsgReadU32(msg, kind);
            CMsgReadU32(msg, amount);
            // A cut answer, or one for no pick of the prize cup, or after the outcome, changes nothing.
            if (msg.IsBad() || m_nPickedCup != PRIZE_CUP || m_bResultShown) return;
            m_nRewardKind = kind;
            m_nRewardAmount = amount;
            // If the countdown ran out first, an answer arriving before the result still turns the
            // game into a win, and phase 3 plays the reveal again.
            m_bWon = true;
            m_nPhase = 3;
            return;
        }
        case MSG_CONTINUE_ACK:
        case MSG_CHANNEL_EXIT_ACK:
            // Either message ends the game; only the state to go to differs.
            m_nNextState = msg.GetID() == MSG_CONTINUE_ACK ? CONTEST_LOBBY_STATE : SERVER_STATE;
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
            Close();
            return;
        default: return;
    }
}

// An empty captain name is refused first, so it cannot match a player whose own name is empty.
bool CPartnerGameDlg::IsLeader() const {
    const CPartnerMgr* partners = CPartnerMgr::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!partners || !own || partners->GetTeam().captainName[0] == '\0') return false;
    return std::strncmp(partners->GetTeam().captainName, own->name, sizeof partners->GetTeam().captainName) == 0;
}

bool CPartnerGameDlg::IsRoomMaster() const {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room && room->ownSeat == room->masterSeat;
}
