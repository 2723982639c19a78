// Owns the current game state, switches states once per frame, keeps the server link alive and
// routes every network message (StateMgrRouter.cpp).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/NetHandler.h"

using plat::CMsg;

class CDlgBase;
class CScene;
class IState;

class CStateMgr {
public:
    // Makes the state of an id; null for an id without a state class.
    using StateFactory = std::function<IState*(int id)>;

    CStateMgr();
    virtual ~CStateMgr();
    CStateMgr(const CStateMgr&) = delete;
    CStateMgr& operator=(const CStateMgr&) = delete;
    static CStateMgr* Instance();

    void Start();
    void RequestState(int id);
    void Update();
    void RenderState();
    virtual void RenderStateOverlay();
    bool IsLoading() const;
    bool IsBusy() const;
    void SetHallPage(int page) { m_nHallPage = page; }
    int GetHallPage() const { return m_nHallPage; }
    void Release();
    void OnNetMessage(CMsg& msg);

    // The game's factory (CreateState: the state-id table) unless replaced; tests bring their own
    // states.
    void SetStateFactory(StateFactory factory) { m_factory = std::move(factory); }
    static IState* CreateState(int id);

    IState* GetState() const { return m_pState; }
    int GetCurStateId() const { return m_nCurStateId; }
    int GetPendingStateId() const { return m_nPendingStateId; }
    int GetPrevStateId() const { return m_nPrevStateId; }

    // The dialogs kept over every state: the quit confirmation and the overlay panel (which also
    // hears every message). Each is driven every frame and deleted once finished; storing one
    // replaces the dialog in that slot.
    void SetQuitDialog(CDlgBase* dialog);
    void SetOverlayDialog(CDlgBase* dialog);
    CDlgBase* GetQuitDialog() const { return m_pQuitDlg; }
    CDlgBase* GetOverlayDialog() const { return m_pOverlayDlg; }
    // The call-card dialog (its screen on the call layer): driven like the two above; the rolling
    // notice opens it, several states delete it.
    void SetCallCardDialog(CDlgBase* dialog);
    CDlgBase* GetCallCardDialog() const { return m_pCallCardDlg; }

    // The community hall's scene, kept here between visits (the server selection builds it); the
    // manager owns it and deletes it at the end.
    template <class Scene>
    void SetHallScene(Scene* scene) {
        m_pHallScene.reset(scene);
    }
    CScene* GetHallScene() const { return m_pHallScene.get(); }
    void DeleteHallScene() { m_pHallScene.reset(); }
    // The main window's close request while no state loads: the quit confirmation in the login,
    // the server selection, the contest lobby and on hall pages 1 and 2, the activity panel elsewhere.
    void OpenCloseDialog();

    // The play-time notice: its text while one is shown (empty otherwise).
    const std::string& GetNoticeText() const { return m_noticeText; }
    bool IsNoticeActive() const { return m_nNoticeActive == 0; }
    int GetNoticeKind() const { return m_nNoticeKind; }
    // Runs a play-time notice a result screen started (its kind and start) to its end.
    void ContinuePlayTimeNotice(int kind, uint32_t start);

    // Set at a successful login, cleared when the login state is made; 0 stops the keep-alive.
    static uint32_t s_keepAliveTime;
    // The last quarter hour of play time that brought a notice.
    static int s_lastPlayTimeStep;

    uint8_t m_bPartnerChallenge = 0;
    // Set with the request for state 2 when the contest lobby's partner channel is left: the
    // selection enters the room object's saved channel by itself and returns to state 4.
    uint8_t m_bReturnToContestLobby = 0;
    // Read by the hall as it lands (46 after a channel entry).
    int m_nHallCameraCode = 0;
    int m_nRouteViaHall = 0;
    int m_nDeferredStateId = 0;
    int m_nHallAction = 0;
    int m_nHallPage = 0;
    // Written by the lobby's return button (10) for the community hall to read on entry.
    int m_nEntryPageCode = 0;
    uint8_t m_bQuitWhileBusy = 0;
    // Set while a mini-game dialog is open: the house screens ignore some invitations then.
    uint8_t m_bMiniGame = 0;

private:
    void UpdateNotice();
    void SendKeepAlive();
    void OnPlayTimeNotice(CMsg& msg);
    void DeleteLeavingState();
    void ReportLeftBehind(int stateId) const;
    void DriveGlobalDialogs();
    static plat::INetHandler* NetHandler();
    static bool LinkUp();

    IState* m_pState = nullptr;
    int m_nCurStateId = 0;
    int m_nPendingStateId = 0;
    int m_nPrevStateId = 0;
    IState* m_pLeavingState = nullptr;
    CDlgBase* m_pOverlayDlg = nullptr;
    CDlgBase* m_pQuitDlg = nullptr;
    CDlgBase* m_pCallCardDlg = nullptr;
    std::shared_ptr<CScene> m_pHallScene;  // its deleter is taken where the scene's class is known
    uint32_t m_dwNoticeStart = 0;
    int m_nNoticeActive = -1;
    int m_nNoticeKind = -1;
    std::string m_noticeText;
    StateFactory m_factory;
    plat::CNetDelegate<CStateMgr> m_receiver{this, &CStateMgr::OnNetMessage};
    bool m_bReceiverAdded = false;
};
