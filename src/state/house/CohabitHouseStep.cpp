// The love house's frame step beyond its dialogs: the item-pack request repeated until the first
// notice, and the switch once the leave fade has reached black.
#include "BackgroundMgr.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "platform/core/Time.h"
#include "state/house/StateCohabitHouse.h"

namespace {

constexpr uint16_t kStepChallengeTaskReq = 14007;
// The request is repeated until its notice comes, but not every frame.
constexpr uint32_t kStepPackRepeatMs = 1000;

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
