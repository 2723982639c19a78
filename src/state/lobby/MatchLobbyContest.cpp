// The contest side of the contest lobby: countdown, bonus, mode pictures, stage prizes, the
// partner channel's sign-up and exit, the way back to server selection and the room entry.
#include "2DControl/CtlElement.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlTextList.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PartnerMgr.h"
#include "data/RoomInfo.h"
#include "data/StagePrizes.h"
#include "sound/SoundPlayer.h"
#include "state/ContestCountdown.h"
#include "state/lobby/LobbyCommon.h"
#include "state/lobby/StateMatchLobby.h"
#include "state/social/SocialBox.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kContestFadeMs = 1000;
// Room states entered from here: the partner channel's waiting room, and the two contest rooms.
constexpr int kContestPartnerRoom = 6;
constexpr int kContestRoom = 7;
constexpr int kContestStageRoom = 8;

void ContestNumber(const char* name, uint32_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) label->SetUnsignedNumber(value);
}

void ContestSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}


}  // namespace

// Returns -1 when the countdown has no step to show at this time. Otherwise it draws the new
// minute and second and returns the step's effect, which is negative when the step is silent.
int CStateMatchLobby::UpdateCountdown(uint32_t now) {
    ContestCountdownView view;
    if (!StepContestCountdown(now, m_dwCountdownEnd, m_nCountdownTicks, view)) return -1;
    ContestNumber("time_minute", view.minutes);
    ContestNumber("time_second", view.seconds);
    if (view.effect >= 0) ContestSound(view.effect);
    return view.effect;
}

// The end time and the running flag are set together and only after a complete read, so a short
// message cannot start a countdown without an end.
void CStateMatchLobby::OnMatchInfoAck(CMsg& msg) {
    uint32_t end = 0;
    CMsgReadU32(msg, end);
    if (msg.IsBad()) return;
    m_dwCountdownEnd = end;
    m_bCountdownRunning = 1;
}

void CStateMatchLobby::OnMatchLobbyInfoAck(CMsg& msg) {
    uint32_t bonus = 0;
    CMsgReadU32(msg, bonus);
    if (!msg.IsBad()) ContestNumber("bonus", bonus);
}

// Two rows of four pictures share the place, and the server id picks the row: index 2 on the stage
// server shows matchgamemode2 and hides the other seven. The partner server hides both rows, an
// index above 3 leaves none shown, and with any other server id nothing is changed.
void CStateMatchLobby::ShowModePicture(uint8_t index) {
    const uint16_t server = ServerId();
    for (int i = 0; i < 4; ++i) {
        const std::string mode = "gamemode" + std::to_string(i);
        const std::string stage = "matchgamemode" + std::to_string(i);
        if (server == SERVER_CONTEST) {
            ShowControl(mode, i == index);
            HideControl(stage);
        } else if (server == SERVER_STAGE) {
            HideControl(mode);
            ShowControl(stage, i == index);
        } else if (server == SERVER_PARTNER) {
            HideControl(mode);
            HideControl(stage);
        }
    }
}

// The list is read completely before it is applied, so a damaged message changes none of the
// prizes.
void CStateMatchLobby::OnStagePrizeListAck(CMsg& msg) {
    StagePrizeList list;
    if (!ReadStagePrizes(msg, list)) {
        LOG_ERROR("CStateMatchLobby::OnStagePrizeListAck", "a damaged stage prize list was dropped");
        return;
    }
    if (CRoomInfo* room = CRoomInfo::Instance()) ApplyStagePrizes(list, *room);
}

// Returns true only when a line was added. The stamp is renewed before the controls are looked up,
// so a missing chat list also waits a full NPC_NOTICE_MS before the next attempt.
bool CStateMatchLobby::UpdateStageNotice(uint32_t now) {
    if (now - m_npcNoticeStamp < NPC_NOTICE_MS) return false;
    m_npcNoticeStamp = now;
    auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(FindControl("AllChatList"));
    CChatSysMgr* chat = CChatSysMgr::Instance();
    if (!list || !chat) return false;
    chat->AddLine(list, "即将举行NPC闯关大赛，战胜他们即可领取丰富奖品，连过五关还能获得精美大奖，请舞者们做好准备~！",
                  0xFFFFFF00, nullptr, false);
    return true;
}

// Starts the way out but does not switch the state itself: it records the target, starts the fade
// and leaves m_bCloseDone to mark the end of the closing transition.
void CStateMatchLobby::LeaveForSelection(bool withBox) {
    if (withBox) lobby::Box(0, "退回服务器选择界面……");
    lobby::RestartClosing();
    DeleteInfoDialogs();
    ContestSound(230);
    m_bLeaving = 1;
    m_nNextState = 2;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kContestFadeMs);
    // Without the closing transition in the layout the lobby leaves once the fade is over.
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); !ui || !ui->FindAnimation("tranwin12")) m_bCloseDone = 1;
}

// A player who is still signed up is asked first, and the lobby stays until the sign-up is
// cancelled. Otherwise it leaves at once, without the box when the first argument is 1.
void CStateMatchLobby::OnReturnButton(uint32_t first, Ctl2D::CCtlElement*, uint32_t) {
    CPartnerMgr* partners = CPartnerMgr::Instance();
    if (partners && partners->IsSignedUp()) {
        social::AskBox(social::kBoxOkCancel, "您是否需要取消报名？", m_alive,
                       [this](int answer) { OnCancelSignUpAnswer(answer); });
        return;
    }
    LeaveForSelection(first != 1);
}

// Any answer but OK keeps the sign-up. OK only sends the exit request; leaving waits for the
// reply.
void CStateMatchLobby::OnCancelSignUpAnswer(int answer) {
    if (answer != social::kAnswerOk) return;
    if (CPartnerMgr* partners = CPartnerMgr::Instance()) partners->RequestExit();
}

// A refused exit shows the manager's message and the lobby stays. A granted one leaves as
// LeaveForSelection does, except that it closes the partner information slot instead of calling
// DeleteInfoDialogs.
void CStateMatchLobby::OnPartnerExitAck() {
    const CPartnerMgr* partners = CPartnerMgr::Instance();
    if (!partners) return;
    if (partners->GetLastResult() != 0) {
        lobby::Box(1, partners->GetMessageText());
        return;
    }
    lobby::Box(0, "退回服务器选择界面……");
    lobby::RestartClosing();
    OpenDialog(DLG_PARTNER_INFO, nullptr);
    ContestSound(230);
    m_bLeaving = 1;
    m_nNextState = 2;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kContestFadeMs);
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); !ui || !ui->FindAnimation("tranwin12")) m_bCloseDone = 1;
}

void CStateMatchLobby::OnPartnerLeftNtf() {
    social::AskBox(social::kBoxNotice, "您的搭档已经离开频道了！", m_alive,
                   [this](int answer) { OnPartnerLeftAnswer(answer); });
}

void CStateMatchLobby::OnPartnerLeftAnswer(int answer) {
    if (answer != 0) return;
    if (CPartnerMgr* partners = CPartnerMgr::Instance()) partners->RequestExit();
}

// The sign-up has to be cleared first. OnReturnButton would otherwise ask once more whether to
// cancel it instead of leaving. The 0 passed on makes the box appear.
void CStateMatchLobby::OnChannelExitAck() {
    if (CPartnerMgr* partners = CPartnerMgr::Instance()) partners->SetSignedUp(false);
    EnableControl("returnlubbysel", true);
    OnReturnButton(0, dynamic_cast<Ctl2D::CCtlElement*>(FindControl("returnlubbysel")), 0);
}

// A granted creation is handled as a granted join. Clear lets OnIntoRoomAck read the same result
// again from the start of the message.
void CStateMatchLobby::OnCreateRoomAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return;
    if (result == -1) {
        lobby::Box(1, "至少需要10级才可创建此房间，请继续加油吧");
        return;
    }
    if (result != 0) return;
    msg.Clear();
    OnIntoRoomAck(msg);
}

// The first value is both result and refusal code here, while the ordinary lobby reads a second
// value for the reason.
void CStateMatchLobby::OnIntoRoomAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return;
    if (result != 0) {
        if (const char* text = lobby::JoinRefusalText(result)) lobby::Box(1, text);
        return;
    }
    lobby::RestartClosing();
    m_bLeaving = 1;
    const uint16_t server = ServerId();
    // The partner channel is tested before the server id, so it wins if both apply. If no case
    // fits, m_nNextState keeps the value it had.
    if (m_bPartnerChannel)
        m_nNextState = kContestPartnerRoom;
    else if (server == SERVER_CONTEST)
        m_nNextState = kContestRoom;
    else if (server == SERVER_STAGE)
        m_nNextState = kContestStageRoom;
    DeleteInfoDialogs();
    ContestSound(230);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(kContestFadeMs);
    lobby::Box(0, "进入舞台中……");
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); !ui || !ui->FindAnimation("tranwin12")) m_bCloseDone = 1;
}
