// The one receiver of the network handler: offers each message to the managers that keep data
// across screens, then to the current state.
#include <initializer_list>

#include "DlgBase.h"
#include "ItemExpiryMgr.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "platform/core/Time.h"
#include "state/StateBase.h"
#include "system/InstanceMgr.h"
#include "system/NameList.h"

namespace {

constexpr uint16_t MSG_LINK_CHECK = 10000;
constexpr uint16_t MSG_LINK_CHECK_ACK = 10001;
constexpr uint16_t MSG_PLAY_TIME = 2101;

bool IsOneOf(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// Which play-time notice a new quarter-hour step brings; -1 for none.
int ChooseNoticeKind(int q, int step) {
    if (q >= 20) return 0;
    if (q >= 14) return q / 2 > step / 2 ? 1 : -1;
    if ((q == 12 || q == 13) && step != 12) return 2;
    if (q / 4 > step / 4) return q >= 8 ? 3 : 4;
    return -1;
}

}  // namespace

void CStateMgr::OnPlayTimeNotice(CMsg& msg) {
    // Play, tutorial, web and replays are never interrupted.
    if ((m_nCurStateId >= 9 && m_nCurStateId <= 13) || (m_nCurStateId >= 17 && m_nCurStateId <= 19)) return;
    uint32_t minutes = 0;
    CMsgReadU32(msg, minutes);
    if (msg.IsBad()) return;
    int q = static_cast<int>(minutes / 15);
    if (q <= s_lastPlayTimeStep) return;
    int kind = ChooseNoticeKind(q, s_lastPlayTimeStep);
    if (kind < 0) return;
    m_nNoticeActive = 0;
    m_dwNoticeStart = plat::timeGetTime();
    m_nNoticeKind = kind;
    s_lastPlayTimeStep = q;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->MessageBox(0, 1, 0, false);
    UpdateNotice();
}

void CStateMgr::OnNetMessage(CMsg& msg) {
    const int id = msg.GetID();
    if (id == MSG_LINK_CHECK) {
        if (plat::INetHandler* net = NetHandler()) net->Send(CMsg(MSG_LINK_CHECK_ACK), 0);
    } else if (id == MSG_PLAY_TIME) {
        OnPlayTimeNotice(msg);
    } else if (id == 7001 || id == 7018) {
        if (CItemExpiryMgr* items = CItemExpiryMgr::Instance()) items->OnMessage(msg);
    }
    // No room object exists yet, so every message may reach the current state.
    const bool roomGate = true;

    msg.Clear();
    if (IsOneOf(id, {2032, 2034, 2036}))
        if (CNameList* names = CNameList::Instance()) names->OnMessage(msg);

    msg.Clear();
    if (m_pState && roomGate && !m_pState->IsBusy()) m_pState->OnMessage(msg);

    // The overlay panel reads every message from its first field too, whatever the state read.
    msg.Clear();
    if (m_pOverlayDlg) m_pOverlayDlg->OnMessage(msg);
}
