#include "StateMgr.h"

#include <cstdio>
#include <string>
#include <typeinfo>

#include "DlgBase.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "dialog/ActiveDegree.h"
#include "dialog/LoginDlg.h"
#include "dialog/result/ResultNotices.h"
#include "platform/core/Time.h"
#include "state/StateBase.h"
#include "state/StateIds.h"
#include "state/UIPreloadGate.h"
#include "state/dev/DevStates.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

CStateMgr* g_pStateMgr = nullptr;

constexpr int HALL_STATE = 16;
constexpr int WEB_STATE = 17;
constexpr int STAR_AGENCY_STATE = 27;
constexpr uint32_t NOTICE_MS = 60000;
constexpr uint32_t KEEP_ALIVE_MS = 60000;
constexpr uint16_t MSG_KEEP_ALIVE = 2100;

}  // namespace

uint32_t CStateMgr::s_keepAliveTime = 0;
int CStateMgr::s_lastPlayTimeStep = 0;

CStateMgr::CStateMgr() : m_factory(&CStateMgr::CreateState) { g_pStateMgr = this; }

CStateMgr::~CStateMgr() {
    Release();
    for (CDlgBase** slot : {&m_pQuitDlg, &m_pOverlayDlg, &m_pCallCardDlg}) {
        delete *slot;
        *slot = nullptr;
    }
    m_pHallScene.reset();
    if (g_pStateMgr == this) g_pStateMgr = nullptr;
}

CStateMgr* CStateMgr::Instance() { return g_pStateMgr; }

IState* CStateMgr::CreateState(int id) { return CreateStateById(id); }

plat::INetHandler* CStateMgr::NetHandler() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances ? instances->GetNetHandler() : nullptr;
}

bool CStateMgr::LinkUp() {
    plat::INetHandler* net = NetHandler();
    return net && net->IsConnected();
}

namespace {

// What a state change leaves of the old screens: no tips, dialogs, pop-up menu or loudspeaker.
void ResetUiForStateChange() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    ui->OnAllLayersChanged();
    ui->CreateDialogScreen(nullptr, false);
    ui->CreatePopMenu(nullptr);
    ui->CloseLayer4Screen();
}

void ClearUiTips() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearTips();
}

}  // namespace

void CStateMgr::Start() {
    if (plat::INetHandler* net = NetHandler()) {
        net->AddReceiver(&m_receiver);
        m_bReceiverAdded = true;
    }
    if (IUIPreloadGate* preloader = GetUIPreloadGate()) {
        preloader->SetCurrentState(1);
        preloader->SetPreviousState(0);
        preloader->RequestAbort();
    }
    ClearUiTips();
    if (m_nRouteViaHall) {
        m_nPendingStateId = HALL_STATE;
        m_nDeferredStateId = 1;
    } else {
        // LUMEN_DEV_STATE starts a developer screen in place of the login.
        m_nPendingStateId = DevStartStateId() ? DevStartStateId() : 1;
    }
    ResetUiForStateChange();
}

void CStateMgr::RequestState(int id) {
    // Granted or not, the preloader stops what it loads for the screen now shown.
    if (IUIPreloadGate* preloader = GetUIPreloadGate()) preloader->RequestAbort();
    ClearUiTips();
    if (LinkUp() || id == 1 || IsDevStateRequest(id)) {
        if (m_nRouteViaHall) {
            m_nPendingStateId = HALL_STATE;
            m_nDeferredStateId = id;
        } else {
            m_nPendingStateId = id;
        }
    }
    // The web pages are reachable from the login screen without a link.
    if (id == WEB_STATE && m_nCurStateId == 1) m_nPendingStateId = WEB_STATE;
    ResetUiForStateChange();
}

void CStateMgr::ContinuePlayTimeNotice(int kind, uint32_t start) {
    m_nNoticeActive = 0;
    m_nNoticeKind = kind;
    m_dwNoticeStart = start;
    UpdateNotice();
}

void CStateMgr::UpdateNotice() {
    if (m_nNoticeActive != 0) return;
    uint32_t now = plat::timeGetTime();
    uint32_t elapsed = now - m_dwNoticeStart;
    if (elapsed < NOTICE_MS + 1) {
        int seconds = static_cast<int>((m_dwNoticeStart + NOTICE_MS - now) / 1000 + 1);
        char text[512];
        std::snprintf(text, sizeof(text), "%s (%ds)", PlayTimeNoticeText(m_nNoticeKind), seconds);
        m_noticeText = text;
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetMessageBoxString(m_noticeText);
    } else {
        m_noticeText.clear();
        m_nNoticeActive = -1;
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
    }
}

void CStateMgr::SetQuitDialog(CDlgBase* dialog) {
    if (dialog == m_pQuitDlg) return;
    delete m_pQuitDlg;
    m_pQuitDlg = dialog;
}

void CStateMgr::SetOverlayDialog(CDlgBase* dialog) {
    if (dialog == m_pOverlayDlg) return;
    delete m_pOverlayDlg;
    m_pOverlayDlg = dialog;
}

// The login, the server selection, the contest lobby and hall pages 1 and 2 ask for confirmation;
// elsewhere the activity panel greets the leaving player.
void CStateMgr::OpenCloseDialog() {
    const int id = m_nCurStateId;
    if (id == 1 || id == 2 || id == 4 || m_nHallPage == 1 || m_nHallPage == 2) {
        SetQuitDialog(new CQiutDlg());
    } else {
        SetOverlayDialog(new CActiveDegreeDlg());
    }
}

void CStateMgr::SetCallCardDialog(CDlgBase* dialog) {
    if (dialog == m_pCallCardDlg) return;
    delete m_pCallCardDlg;
    m_pCallCardDlg = dialog;
}

void CStateMgr::DriveGlobalDialogs() {
    for (CDlgBase** slot : {&m_pQuitDlg, &m_pOverlayDlg, &m_pCallCardDlg}) {
        if (*slot == nullptr) continue;
        (*slot)->Process();
        if (!(*slot)->IsClosed()) continue;
        delete *slot;
        *slot = nullptr;
    }
}

void CStateMgr::SendKeepAlive() {
    if (m_nCurStateId < 2 || m_nCurStateId > 27 || s_keepAliveTime == 0) return;
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (!instances || !instances->GetLocalTime()) return;
    if (!instances->GetLocalTime()->CheckInterval(&s_keepAliveTime, KEEP_ALIVE_MS, 1)) return;
    if (plat::INetHandler* net = instances->GetNetHandler()) net->Send(CMsg(MSG_KEEP_ALIVE), 0);
}

void CStateMgr::DeleteLeavingState() {
    m_pLeavingState->SetSubState(IState::SUB_LEAVING);
    m_pLeavingState->Update();
    // A loader thread may still be building the old screen; it must end before the state goes.
    m_pLeavingState->WaitForLoader();
    delete m_pLeavingState;
    m_pLeavingState = nullptr;
    ReportLeftBehind(m_nPrevStateId);
}

// What a screen made goes with it: a dialog still alive after its state is deleted keeps taking
// messages and keys meant for the next screen, a locked dialog layer refuses its dialogs and a
// chat panel still bound writes to controls the next screen frees.
// The quit and activity dialogs and the UI manager's own ones live across screens.
void CStateMgr::ReportLeftBehind(int stateId) const {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    const std::string state = "state " + std::to_string(stateId);
    for (const CDlgBase* dialog : ui->GetDialogs()) {
        if (dialog == m_pQuitDlg || dialog == m_pOverlayDlg || dialog == ui->GetMessageBox()) continue;
        bool owned = false;
        for (int which = 0; which < CVogUIMgr::OWNED_COUNT; ++which)
            owned = owned || dialog == ui->GetOwnedDialog(static_cast<CVogUIMgr::OwnedDialog>(which));
        if (owned) continue;
        LOG_ERROR("CStateMgr::DeleteLeavingState", state + " left a dialog behind: " + typeid(*dialog).name());
    }
    // Its controls go with the screen that the next state builds; the chat must not write to them.
    if (const CChatSysMgr* chat = CChatSysMgr::Instance(); chat && chat->HoldsPanel())
        LOG_ERROR("CStateMgr::DeleteLeavingState", state + " left the chat panel bound");
    // A notice on screen holds the dialog layer until it is answered.
    const Ctl2D::CCtlStatic* notice = ui->GetLayerWindow(CVogUIMgr::kLayerNotice);
    const Ctl2D::CCtlStatic* layer = ui->GetLayerWindow(CVogUIMgr::kLayerDialog);
    if (layer && layer->IsDisabled() && !(notice && notice->GetFirstChild())) LOG_ERROR("CStateMgr::DeleteLeavingState", state + " left the dialog layer locked");
}

void CStateMgr::Update() {
    UpdateNotice();
    DriveGlobalDialogs();
    SendKeepAlive();
    bool switching =
        m_nPendingStateId != 0 && (m_nPendingStateId != m_nCurStateId || m_nPendingStateId == STAR_AGENCY_STATE);
    if (switching) {
        IState* next = m_factory ? m_factory(m_nPendingStateId) : nullptr;
        if (!next && m_pState) {
            // An id that builds no state leaves the current screen running.
            m_nPendingStateId = 0;
            switching = false;
        } else {
            m_nPrevStateId = m_nCurStateId;
            m_nCurStateId = m_nPendingStateId;
            m_nPendingStateId = 0;
            m_pLeavingState = m_pState;
            m_pState = next;
        }
    }
    IUIPreloadGate* preloader = GetUIPreloadGate();
    if (m_pLeavingState) {
        if (preloader) preloader->SetCurrentState(m_nCurStateId);
        DeleteLeavingState();
    }
    // Also after a switch from no state, so that the new state waits for its own pictures only.
    if (switching && preloader) {
        preloader->SetCurrentState(m_nCurStateId >= 1 && m_nCurStateId <= 28 ? m_nCurStateId : 1);
        preloader->SetPreviousState(m_nPrevStateId);
    }
    if (m_pState) m_pState->Update();
}

void CStateMgr::RenderState() {
    if (m_pState && !m_pState->IsBusy()) m_pState->Render();
}

void CStateMgr::RenderStateOverlay() {
    if (m_pState) m_pState->RenderOverlay();
}

bool CStateMgr::IsLoading() const { return m_pState && m_pState->IsLoading(); }

bool CStateMgr::IsBusy() const { return m_pState && m_pState->IsBusy(); }

void CStateMgr::Release() {
    if (m_bReceiverAdded) {
        if (plat::INetHandler* net = NetHandler()) net->RemoveReceiver(&m_receiver);
        m_bReceiverAdded = false;
    }
    for (IState** slot : {&m_pLeavingState, &m_pState}) {
        if (!*slot) continue;
        (*slot)->Leave();
        (*slot)->WaitForLoader();
        delete *slot;
        *slot = nullptr;
    }
}
