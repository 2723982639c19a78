/*
 * Runs the screen that shows either a web page in an embedded browser or the ranking lists, chosen
 * by the page kind in the user settings. Initialize builds the layout and picks the placeholder
 * control; MainStep then creates the browser once the opening fade is over, drives the open
 * dialogs and keeps the browser's visibility in step with them. Leaving takes two stages: a
 * handler starts the fade and sets m_bLeaving, and MainStep requests the next state when the
 * fade-out is complete. Leave then unloads the pictures and closes the dialogs that must not
 * outlast the screen.
 */
#include "state/web/StateWeb.h"

#include <algorithm>
#include <cstdio>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlWebBrowse.h"
#include "2DControl/WebCtrl.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/ActiveDegree.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "dialog/global/RankRewardDlg.h"
#include "platform/core/Time.h"
#include "platform/web/WebWindow.h"
#include "system/SceneMgr.h"
#include "sound/SoundPlayer.h"
#include "state/social/SocialReplies.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Prepare loads and Leave unloads from this one list, which keeps the two paired when a set is
// added.
constexpr const char* kWebPictureSets[] = {"StateWeb\\", "DodozCallDlg\\"};
constexpr int kWebContestPlay = 11, kWebContestStagePlay = 12, kWebServerSelection = 2;
constexpr uint32_t kNoticeColour = 0xFFFFFFFF;

// The game window's place at the last frame of any web screen; all zero at program start.
plat::RECT g_webGameRect{};

// Endpoints are host names or addresses; a bare host is reached over https.
std::string EndpointBase(const std::string& endpoint) {
    // An empty endpoint stays empty, which BuildWebPageAddress passes on as no address. Trailing
    // slashes are dropped because the paths appended there begin with one.
    if (endpoint.empty()) return {};
    std::string base = endpoint.find("://") == std::string::npos ? "https://" + endpoint : endpoint;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// Takes the pointer by reference so that the member itself becomes null; calling it again, or on a
// dialog never opened, does nothing.
void DeleteWebDialog(CDlgBase*& dialog) {
    delete dialog;
    dialog = nullptr;
}

// The dialog is deleted only after its Process call has returned, and the caller's pointer may be
// null afterwards.
void DriveWebDialog(CDlgBase*& dialog) {
    if (dialog == nullptr) return;
    dialog->Process();
    if (dialog->IsClosed()) DeleteWebDialog(dialog);
}

}  // namespace

// One shared set, created on first use and returned as a modifiable reference, so a change made
// through it applies to every page address built later.
WebEndpoints& ConfiguredWebEndpoints() {
    static WebEndpoints endpoints;
    return endpoints;
}

// Gives an empty string for a kind without a page and for an endpoint that is not configured;
// CreateBrowser answers that with a notice. The query is used by kind 7 alone and is appended as
// it stands.
std::string BuildWebPageAddress(uint8_t kind, const WebEndpoints& endpoints, uint8_t area, const std::string& query) {
    std::string base, path;
    switch (kind) {
    case 0: base = endpoints.registration, path = "/client/index.php?areaid=" + std::to_string(area); break;
    case 5: base = endpoints.gameSite, path = "/guides/guide_3_1.html"; break;
    case 7: base = endpoints.registration, path = "/client/mobile.html?" + query; break;
    case 9: base = endpoints.payment, path = "/zem/"; break;
    case 10: base = endpoints.gameSite, path = "/gameweb/client/paiming/index_1.html"; break;
    default: return {};
    }
    base = EndpointBase(base);
    return base.empty() ? std::string() : base + path;
}

// The host must be created first, because the reply handler is built with a reference to it.
CStateWeb::CStateWeb() { m_socialHost = MakeWebSocialHost(*this); m_social = std::make_unique<CSocialReplies>(*m_socialHost); }

// The blank box that spans the switch is opened by Leave, which the state manager calls before
// it deletes a state: a destructor opens no dialog (it also runs where no screen follows).
CStateWeb::~CStateWeb() {
    DeleteWebDialog(m_pExchangeDlg);
    DeleteWebDialog(m_pRewardDlg);
    DeleteWebDialog(m_pInfoDlg);
    DeleteWebDialog(m_pMailDlg);
    DeleteWebDialog(m_pEventsDlg);
}

void CStateWeb::Prepare() {
    if (!g_pUIPicMgr) return;
    for (const char* set : kWebPictureSets) g_pUIPicMgr->LoadPics(set, 0);
}

// Closes the events and exchange dialogs at once; the reward, info and mail dialogs stay until the
// destructor.
void CStateWeb::Leave() {
    // A call card that came while the page was open goes with it, before its pictures do.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetCallCardDialog(nullptr);
    if (g_pUIPicMgr)
        for (const char* set : kWebPictureSets) g_pUIPicMgr->UnloadPics(set);
    DeleteWebDialog(m_pEventsDlg);
    // The next state closes this blank box once its layout is built.
    DeleteWebDialog(m_pExchangeDlg);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->MessageBox(0, 0, 0, false);
}

void CStateWeb::Initialize() {
    m_bLeaving = 0;
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    CUserSettings* settings = CUserSettings::Instance();
    // Kept as a copy, so a later change of the setting does not affect a screen already open.
    m_nKind = settings ? settings->m_byWebPageKind : 0;
    SelectPack("datas\\ui.bin");
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->CreateMainScreen("StateWeb\\StateWeb.xml");
    if (settings) settings->m_byTutorialProgress = 255;

    const bool contest = m_nKind == KIND_CONTEST, ranking = m_nKind == KIND_RANKING;
    HideControl("next");
    ShowControl("close", !contest && !ranking);
    ShowControl("NormalWeb", !contest && !ranking);
    ShowControl("MatchWeb", contest);
    BindClick("close", this, &CStateWeb::OnCloseClicked);
    BindClick("enter", this, &CStateWeb::OnEnterClicked);
    BindClick("back", this, &CStateWeb::OnBackClicked);
    // The browser is created as a child of this placeholder and takes its size. It can be null if
    // the layout lacks the control, so its users check it.
    m_pWebPos = FindControl(ranking ? "RankWebPos" : contest ? "MatchWebPos" : "WebPos");
    // Ranking draws its lists with game controls, and this flag makes CreateBrowser skip the
    // browser.
    m_bNoBrowser = ranking ? 1 : 0;

    BuildRankingControls();
    if (ranking) {
        if (auto* banner = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) {
            banner->SetShowMode(5);
            banner->SetShadowMode(1);
            banner->m_dwShadowColor = 0xFF335400;
        }
        m_entryTime = plat::timeGetTime();
        CNowPlayingLabel::MakeDue(m_entryTime);
        m_nBoard = 0;
        RequestPage(0, 0);
        SendToServer(CMsg(rank::kRankSelfReq) << uint32_t{0}, 0);
        m_selfRequests.push_back(0);
        SendToServer(CMsg(rank::kRankStateReq), 0);
    }
    BuildRankingBar();
    // The way back: MainStep returns to this state unless m_nNextState names another.
    if (CStateMgr* states = CStateMgr::Instance()) m_nPrevState = states->GetPrevStateId();
    if (ui) {
        // Done last, when the layout is complete, so the fade-in does not uncover a half-built
        // screen.
        ui->ReverseFade();
        ui->CloseMessageBox();
    }
}

void CStateWeb::StepDialogs() {
    DriveWebDialog(m_pRewardDlg);
    DriveWebDialog(m_pInfoDlg);
    DriveWebDialog(m_pMailDlg);
}

// The order matters at the end: the browser is hidden for a window move first, and
// StepBrowserVisibility has the last word for the frame.
void CStateWeb::MainStep() {
    StepDialogs();
    if (m_nKind == KIND_RANKING) m_banner.Update(plat::timeGetTime());
    DriveWebDialog(m_pEventsDlg);
    CStateMgr* states = CStateMgr::Instance();
    if (auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr) {
        // A reference into the panel, so clearing it takes the request back and one click opens
        // the dialog once. An events dialog already open is deleted first and replaced.
        uint8_t& flag = panel->RequestFlag(CActiveDegreeDlg::REQ_MATCH);
        if (flag) {
            flag = 0;
            DeleteWebDialog(m_pEventsDlg);
            m_pEventsDlg = new CEventInquiresDlg();
            panel->SetFinished();
        }
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    DriveWebDialog(m_pExchangeDlg);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Waits for the fade to end. m_bBrowserTried keeps a refused page from being tried again, with
    // its message box, on every frame.
    if (m_pBrowser == nullptr && !m_bBrowserTried && !(ui && ui->IsFading())) CreateBrowser();

    // The browser window does not follow a moving game window by itself: hide it for the move.
    const plat::RECT game = plat::GetGameWindowScreenRect();
    // All four edges are compared, so a change of size counts as well as a move.
    if (game.left != g_webGameRect.left || game.top != g_webGameRect.top || game.right != g_webGameRect.right ||
        game.bottom != g_webGameRect.bottom) {
        if (plat::CWebWindow* last = Ctl2D::CCtlWebBrowse::GetLastBrowserWindow()) last->Show(false);
    }
    g_webGameRect = game;

    // The switch waits until the screen is fully faded out. A next state of -1 means none was
    // named, so the previous state is used.
    if (m_bLeaving && ui && ui->IsFading() && ui->IsFadedOut()) {
        const int target = m_nNextState == -1 ? m_nPrevState : m_nNextState;
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(target);
        if (states) states->RequestState(target);
    }
    StepBrowserVisibility();
}

// Builds the address, creates the browser in the placeholder and handles a return from a finished
// contest. m_pBrowser is set only on success, so the other methods see a refused page as no
// browser.
void CStateWeb::CreateBrowser() {
    CUserSettings* settings = CUserSettings::Instance();
    if (m_nKind != KIND_RANKING) {
        m_strAddress = BuildWebPageAddress(m_nKind, ConfiguredWebEndpoints(), settings ? settings->m_byArea : 0,
                                           settings ? settings->m_strWebQuery : std::string());
    }
    // The query serves one page only. It must be cleared after the address is built, or the
    // address would lose it.
    if (settings) settings->m_strWebQuery.clear();
    if (m_pWebPos != nullptr && !m_bNoBrowser) {
        // Set before the attempt, so a failure counts as tried too.
        m_bBrowserTried = 1;
        // Relative to the placeholder, which is the parent: the origin is 0, 0 and only its width
        // and height are taken over.
        const plat::RECT rect{0, 0, m_pWebPos->m_rcDisplay.right - m_pWebPos->m_rcDisplay.left,
                              m_pWebPos->m_rcDisplay.bottom - m_pWebPos->m_rcDisplay.top};
        auto* browser = new Ctl2D::CCtlWebBrowse();
        if (browser->Create(m_strAddress, &rect, m_pWebPos)) {
            m_pBrowser = browser;
            if (m_strAddress.empty()) {
                // No site is configured: the placeholder says so instead of staying blank.
                auto* notice = new Ctl2D::CCtlLabel();
                // A band 16 high across the middle: with a height of 600 it runs from 292 to 308.
                const plat::RECT line{0, rect.bottom / 2 - 8, rect.right, rect.bottom / 2 + 8};
                // The layout owns the label once it is placed, whatever Create answers.
                notice->Create(nullptr, &line, m_pBrowser, -1);
                notice->SetColor(kNoticeColour);
                notice->SetText(kNoPageNotice);
            }
        } else {
            // The page cannot be shown: say so and keep the screen usable. The control is already a
            // child of the place (the layout deletes it), so it is only hidden.
            browser->Show(false);
            LOG_WARNING("CStateWeb::MainStep", "web page refused: " + m_strAddress);
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(1, 0, 0, false);
                ui->SetMessageBoxString("无法打开该网页");
            }
        }
    }
    // Going back to a contest that is over makes no sense, so the way back becomes the server
    // selection. Overwriting m_nPrevState also keeps this block, and its message box, from running
    // again if CreateBrowser is called once more.
    if (m_nPrevState == kWebContestPlay || m_nPrevState == kWebContestStagePlay) {
        m_nPrevState = kWebServerSelection;
        if (m_pWebPos != nullptr) {
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(1, 0, 0, false);
                ui->SetMessageBoxString("本轮大赛已经结束,相关大赛信息请关注官方公告");
            }
            HideBrowserUntilBoxCloses();
        }
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
            sound->m_bgmOff = false;
            sound->m_bgmRestart = true;
        }
    }
}

// The browser stays hidden while the box is open, since StepBrowserVisibility changes nothing
// during that time.
void CStateWeb::HideBrowserUntilBoxCloses() {
    if (m_pBrowser) m_pBrowser->Show(false);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CNoticeDlg* box = ui ? ui->GetMessageBox() : nullptr)
        box->AddResultCallback(Ctl2D::MakeDelegate(this, &CStateWeb::OnNoticeClosed));
}

void CStateWeb::OnNoticeClosed(int) {
    // Shows the placeholder, not the browser; the browser follows it at the next
    // StepBrowserVisibility that finds no box or modal screen.
    if (m_pWebPos) m_pWebPos->Show(true);
}

// Makes the browser follow its placeholder. While a message box or modal screen is open it returns
// early, which leaves the visibility as it was instead of hiding the browser.
void CStateWeb::StepBrowserVisibility() {
    if (m_pWebPos == nullptr || m_pBrowser == nullptr) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->GetMessageBox() != nullptr) return;
    if (IsModalScreenOpen()) return;
    m_pBrowser->Show(m_pWebPos->IsShown());
}

// Starts the way out, and MainStep finishes it. With a previous state outside 1 to 27 nothing
// happens and m_bLeaving keeps its value, which LeaveWith relies on.
void CStateWeb::BeginLeave() {
    if (m_nPrevState < 1 || m_nPrevState > 27) return;
    if (m_pBrowser) Ctl2D::CWebCtrlWindow::Close(m_pBrowser->GetBrowserWindow());
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->FadeOut(FADE_MS);
    m_bLeaving = 1;
    if (ui) ui->MessageBox(0, 0, 0, false);
}

// The hall action is stored even when BeginLeave refuses, while the route flag needs m_bLeaving. A
// negative `next` keeps the target already set; setting it after BeginLeave is in time, because
// MainStep reads it only once the fade is done.
void CStateWeb::LeaveWith(int hallAction, int next, bool busy) {
    BeginLeave();
    CStateMgr* states = CStateMgr::Instance();
    if (states) states->m_nHallAction = hallAction;
    // With nowhere to leave from, the flag would send the next state change through the hall.
    if (states && busy && m_bLeaving) states->m_nRouteViaHall = 1;
    if (next >= 0) m_nNextState = next;
}

// Passes a click code to the close handler so that both ways out share one path; the null source
// is fine because that handler ignores it.
void CStateWeb::OnBack() {
    if (m_pRewardDlg) m_pRewardDlg->SetFinished();
    OnCloseClicked(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
}

// Leaving the ranking also stores hall action 14, the same one OnExitClicked passes.
void CStateWeb::OnCloseClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    BeginLeave();
    if (m_nKind == KIND_RANKING)
        if (CStateMgr* states = CStateMgr::Instance()) states->m_nHallAction = 14;
}

// Starts the fade by itself instead of through BeginLeave, so the range check on m_nPrevState and
// the closing of the browser window do not apply here.
void CStateWeb::OnBackClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->FadeOut(FADE_MS);
    m_bLeaving = 1;
    if (ui) ui->MessageBox(0, 0, 0, false);
}

void CStateWeb::OnExitClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveWith(14, -1, false);
}

void CStateWeb::OnGetRewardClicked(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Deleting first means a second click replaces the open dialog instead of losing track of it.
    // StepDialogs drives the new one and deletes it once it is closed.
    DeleteWebDialog(m_pRewardDlg);
    m_pRewardDlg = new CRankRewardDlg();
}
