// State 17: the operator's web pages (kinds 0, 5, 7, 9 and 10) and the ranking screen (kind 4).
// A page opens once in the desktop browser from the configured endpoint; the layout shows the
// page panel with a placeholder where the page would be. The ranking screen is native: nine boards
// paged ten rows at a time, the own row under each, a row menu and the ranking bar.
// StateWeb.cpp: the life cycle, the frame, the page and the ways out; WebRankings.cpp: the boards,
// the page window, the fills and the own row; WebMessages.cpp: the messages and the menus.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"
#include "state/web/RankBoards.h"

class CDlgBase;
class CSocialReplies;
class ISocialHost;

namespace Ctl2D {
class CCtlBase;
class CCtlButton;
class CCtlElement;
class CCtlReportList;
class CCtlWebBrowse;
}  // namespace Ctl2D

// The three sites the pages live on, from the configuration; empty means none set.
struct WebEndpoints {
    std::string registration;
    std::string gameSite;
    std::string payment;
};

// The sites the running client was configured with (the start-up fills them; a headless run
// leaves them empty, so it never opens a page).
WebEndpoints& ConfiguredWebEndpoints();

// The page of a kind on its endpoint ("https://" is put before an endpoint without a scheme);
// empty when the kind has no page or its endpoint is not set. `query` is kind 7's.
std::string BuildWebPageAddress(uint8_t kind, const WebEndpoints& endpoints, uint8_t area, const std::string& query);

class CStateWeb;
// The shared social handlers' host for this screen (WebMessages.cpp).
std::unique_ptr<ISocialHost> MakeWebSocialHost(CStateWeb& web);

class CStateWeb : public IState {
public:
    static constexpr int STATE_ID = 17;
    static constexpr uint8_t KIND_RANKING = 4;
    static constexpr uint8_t KIND_CONTEST = 10;
    static constexpr uint32_t FADE_MS = 1000;
    static constexpr const char* kNoPageNotice = "未设置网页地址，无法显示该网页";

    CStateWeb();
    ~CStateWeb() override;

    void Prepare() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    // Ways out (StateWeb.cpp).
    void BeginLeave();
    void OnCloseClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBackClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEnterClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGetRewardClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnExitClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Leaves with the pending hall action; `next` < 0 keeps the previous state as the target;
    // `busy` routes through the hall.
    void LeaveWith(int hallAction, int next, bool busy);
    void OnNoticeClosed(int result);

    // The ranking bar's menus and the row menu (WebMessages.cpp).
    void OnApplyMenuClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFormalMenuClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnApplyMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFormalMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEventsClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFamilyClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankListClicked(Ctl2D::CCtlElement* list, int32_t row);
    void OnRankPopPlayerInfo(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankPopAddFriend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankPopSendMail(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The name of the clicked row of the current board (column 3 on board 0, 2 elsewhere).
    std::string ClickedName() const;

    // The boards (WebRankings.cpp).
    void SelectBoard(int board);
    void OnTabClicked(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ResetPageButtons();
    void OnFirstPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLeftPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRightPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLastPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankNumClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowCurrentPage();
    void RequestPage(int board, int page);
    void ShowCachedPage(int board);
    void OnPageReply(int board, CMsg& msg);
    void OnXGRankSelfAck(CMsg& msg);
    void OnXGRankStateAck(CMsg& msg);

    // Replies of the state itself (WebMessages.cpp).
    void OnXGChannelEnterAck(CMsg& msg);
    void OnXGFriendAddAck(CMsg& msg);
    // The love house let the player in (13006 through the shared handlers).
    void LeaveForLoveHouse();

    // What tests and the tour read.
    uint8_t GetKind() const { return m_nKind; }
    int GetPrevState() const { return m_nPrevState; }
    int GetNextState() const { return m_nNextState; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    const std::string& GetAddress() const { return m_strAddress; }
    Ctl2D::CCtlWebBrowse* GetBrowser() const { return m_pBrowser; }
    int GetBoard() const { return m_nBoard; }
    int GetCurrentPage() const { return m_nPageOffset + m_nSelected; }
    int GetSelectedButton() const { return m_nSelected; }
    int GetPageOffset() const { return m_nPageOffset; }
    int GetRowOffset() const { return m_nRowOffset; }
    int GetClickedRow() const { return m_nClickedRow; }
    int32_t GetBoard0Total() const { return m_nBoard0Total; }
    const rank::CRankCache& GetCache() const { return m_cache; }
    CDlgBase* GetRewardDialog() const { return m_pRewardDlg; }
    CDlgBase* GetInfoDialog() const { return m_pInfoDlg; }
    CDlgBase* GetMailDialog() const { return m_pMailDlg; }
    CDlgBase* GetExchangeDialog() const { return m_pExchangeDlg; }
    CDlgBase* GetEventsDialog() const { return m_pEventsDlg; }
    Ctl2D::CCtlReportList* BoardList(int board) const;
    Ctl2D::CCtlReportList* OwnRowList(int board) const;

private:
    void BuildRankingControls();
    void BuildRankingBar();
    void CreateBrowser();
    void StepDialogs();
    void StepBrowserVisibility();
    void SetPageButtonLook(int button, int look);
    void SetPageButtonLabel(int button, int page);
    void RelabelPageButtons(bool markBeyondLast);
    int LastPageIndex() const;
    void WriteRow(Ctl2D::CCtlReportList& list, int board, int32_t row, const rank::RankRow& record, bool ownRow);
    void BlankRow(Ctl2D::CCtlReportList& list, int board, int32_t row);
    void ShowFlashStar(int page);
    void HideBrowserUntilBoxCloses();
    void OpenMenu(const char* menu, const char* itemFormat, int items, int firstDisabled, const char* other,
                  void (CStateWeb::*handler)(uint32_t, Ctl2D::CCtlElement*, uint32_t));

    uint8_t m_nKind = 0;
    int m_nPrevState = 0;
    int m_nNextState = -1;
    uint8_t m_bLeaving = 0;
    uint8_t m_bNoBrowser = 0;
    uint8_t m_bBrowserTried = 0;
    std::string m_strAddress;
    Ctl2D::CCtlBase* m_pWebPos = nullptr;
    Ctl2D::CCtlWebBrowse* m_pBrowser = nullptr;

    CDlgBase* m_pExchangeDlg = nullptr;
    CDlgBase* m_pEventsDlg = nullptr;
    CDlgBase* m_pRewardDlg = nullptr;
    CDlgBase* m_pInfoDlg = nullptr;
    CDlgBase* m_pMailDlg = nullptr;

    rank::CRankCache m_cache;
    int m_nBoard = 0;
    int m_nSelected = 0;
    int m_nRowOffset = 0;
    int m_nPageOffset = 0;
    int m_nClickedRow = 0;
    int32_t m_nBoard0Total = 0;
    Ctl2D::CCtlButton* m_pageButtons[5] = {};
    Ctl2D::CCtlBase* m_menuItems[5] = {};
    Ctl2D::CCtlBase* m_rowMenuItems[3] = {};
    uint32_t m_entryTime = 0;
    // The now-playing banner: a track's title once per visit.
    CNowPlayingLabel m_banner{true};

    // The pages and own rows asked for and not answered yet, oldest first: a reply is filed under
    // the page it answers, not the one shown when it arrives.
    std::deque<int> m_pageRequests[rank::kBoards];
    std::deque<int> m_selfRequests;

    std::unique_ptr<ISocialHost> m_socialHost;
    std::unique_ptr<CSocialReplies> m_social;
};
