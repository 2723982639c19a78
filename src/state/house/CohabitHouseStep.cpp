// The love house's frame step beyond its dialogs: the item-pack request repeated until the first
// notice, the task board's frames, the activity panel's requests, the mail button after the mail
// overlay closes, and the switch once the leave fade has reached black.
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/ActiveDegree.h"
#include "dialog/global/EventInquiresDlg.h"
#include "platform/core/Time.h"
#include "replay/ReplayName.h"
#include "replay/ReplayReader.h"
#include "sound/SoundPlayer.h"
#include "state/house/CohabitHouseRules.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"
#include "state/house/StateCohabitHouse.h"
#include "store/SmallStores.h"
#include "system/BillboardSet.h"
#include "system/InstanceMgr.h"

namespace {

constexpr uint16_t kStepChallengeTaskReq = 14007;
// The request is repeated until its notice comes, but not every frame.
constexpr uint32_t kStepPackRepeatMs = 1000;
constexpr uint32_t kStepTaskFrameMs = 150;

uint32_t StepLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : plat::timeGetTime();
}

}  // namespace

void CStateCohabitHouse::StepPackRequest() {
    if (!m_bAwaitPackNtf) return;
    const uint32_t now = plat::timeGetTime();
    if (m_bPackRequested && now - m_dwPackRequestTime < kStepPackRepeatMs) return;
    m_bPackRequested = 1;
    m_dwPackRequestTime = now;
    SendHouse(CMsg(kStepChallengeTaskReq));
}

void CStateCohabitHouse::StepLeaving() {
    if (!m_bLeaving) return;
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && (!ui->IsFading() || !ui->IsFadedOut())) return;
    for (Slot slot : {CERTIFICATE, BANGLE_SHOW, VIP, OVER_PLAYER_INFO, OVER_MAIL, OVER_REFINE, OVER_REFINE_EX,
                      OVER_TREASURE, OVER_RIGHTS, OVER_LOVE_TREE, OVER_RAINBOW})
        DeleteDialog(slot);
    if (m_bSwitchBackground)
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextState);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
}

void CStateCohabitHouse::AnimateTaskBoard() {
    // Waiting, under way and done each have their frames; no task shows none.
    const int list = m_nTaskState == TASK_OPEN ? 0 : m_nTaskState == TASK_ACTIVE ? 1 : m_nTaskState == TASK_DONE ? 2 : -1;
    if (list < 0) return;
    const uint32_t now = StepLocalNow();
    if (now - m_dwTaskFrameTime < kStepTaskFrameMs) return;
    m_dwTaskFrameTime = now;
    const std::vector<PicRecord>& frames = m_taskFrames[static_cast<size_t>(list)];
    if (m_pTaskBoard && static_cast<size_t>(m_nTaskFrame) < frames.size())
        m_pTaskBoard->SetFrame(frames[static_cast<size_t>(m_nTaskFrame)]);
    if (++m_nTaskFrame > 2) m_nTaskFrame = 0;
}

void CStateCohabitHouse::StepActivityPanel() {
    CStateMgr* states = CStateMgr::Instance();
    auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr;
    if (!panel) return;
    using Panel = CActiveDegreeDlg;
    if (uint8_t& wardrobe = panel->RequestFlag(Panel::REQ_LOCKER)) {
        wardrobe = 0;
        OpenWardrobe();
        panel->SetFinished();
    }
    // One more request a frame; the others wait for a later panel.
    static constexpr Panel::Request kOrder[] = {Panel::REQ_ITEM_BAG,    Panel::REQ_PARTNER, Panel::REQ_COMMUNITY,
                                                Panel::REQ_PLAYER_LIST, Panel::REQ_NINTH,   Panel::REQ_ACTIVITY};
    for (Panel::Request which : kOrder) {
        uint8_t& flag = panel->RequestFlag(which);
        if (!flag) continue;
        flag = 0;
        switch (which) {
        case Panel::REQ_ITEM_BAG: OpenItemBag(); break;
        case Panel::REQ_PARTNER: OpenPetInfo(); break;
        case Panel::REQ_COMMUNITY: RequestLeave(23); break;
        case Panel::REQ_PLAYER_LIST: RequestLeave(12); break;
        case Panel::REQ_NINTH: RequestLeave(21); break;
        default:
            DeleteDialog(EVENTS);
            OpenDialog(EVENTS, new CEventInquiresDlg());
            break;
        }
        panel->SetFinished();
        break;
    }
    // The state manager drives the panel and deletes it once finished.
}

void CStateCohabitHouse::ShowMailButton() {
    const CMailStore* mails = CMailStore::Instance();
    m_bUnreadMail = 0;
    if (mails) {
        CMailStore::Position at;
        for (const CMailHeader* mail = mails->GetFirst(at); mail; mail = mails->GetNext(at))
            if (mail->read == 0) {
                m_bUnreadMail = 1;
                break;
            }
    }
    // An unread mail takes the button away: the overlay is where it is read.
    ShowControl("mail", !m_bUnreadMail);
    EnableControl("mail", !m_bUnreadMail);
}

void CStateCohabitHouse::StartReplay() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("");
        ui->FadeOut(1000);
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
    m_nNextState = 18;
    const CUserSettings* settings = CUserSettings::Instance();
    const std::string name = settings ? settings->GetReplayFileName() : std::string();
    // Only a bare file name inside "record\" is opened; anything else plays as state 18, whose
    // reader refuses it.
    if (!IsSafeReplayName(name)) {
        LOG_WARNING("CStateCohabitHouse::StartReplay", "replay name refused: " + name);
    } else {
        ReplayFileData data;
        if (ReadReplayFile(name, ReplayRules::Qk, data) == ReplayReadResult::Read)
            m_nNextState = love_house::ReplayStateOfTag(data.tag, data.gameInfo.PlayKind());
    }
    m_bSwitchBackground = 1;
    m_bLeaving = 1;
}
