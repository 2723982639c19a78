/*
 * Runs the family centre, a screen of three pages (founding, rankings, own family) of which one is
 * in view. Load2DInterface builds the layout and binds the buttons, then Initialize picks the page
 * and sends the requests whose answers OnMessage hands out. Changing page and leaving both go
 * through effects: the handler records the target and starts an exit effect, and OnEffectEnd
 * completes the move. m_bLeaving marks a departure under way and holds off page changes. Dialogs
 * live in the slots of m_dialogs, which own them; MainStep drives them and deletes the closed
 * ones.
 */
#include "state/family/StateFamilyCenter.h"

#include "state/family/FamilyCenterControls.h"

#include <cstring>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/ActiveDegree.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/core/Time.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "sound/SoundPlayer.h"
#include "state/NowPlayingLabel.h"
#include "state/RefineTurns.h"
#include "state/social/SocialHost.h"
#include "state/social/SocialHallReplies.h"
#include "state/social/SocialHouseReplies.h"
#include "store/FamilyShopData.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Prepare loads these sets and Leave unloads them, so an added set is covered by both.
constexpr const char* kFcPictureSets[] = {"FamilyCenter\\", "DodozCallDlg\\"};
constexpr const char* kFcHallMenuLayout = "StateCommunityHall\\PopMenu.xml";
// This table and the next three share the page number as index: page 1 is Family1 with tab
// Button1, entry effect tranwin31 and exit effect tranwin32.
constexpr const char* kFcPageWindows[3] = {"Family0", "Family1", "Family2"};
constexpr const char* kFcPageTabs[3] = {"Button0", "Button1", "Button2"};
constexpr const char* kFcPageEntries[3] = {"tranwin21", "tranwin31", "tranwin41"};
constexpr const char* kFcPageExits[3] = {"tranwin22", "tranwin32", "tranwin42"};
// The effects whose end is reported to OnEffectEnd, which acts on tranwin12 and on the three page
// exits and ignores the others.
constexpr const char* kFcMoveEffects[] = {"tranwin01", "tranwin02", "tranwin11", "tranwin12", "tranwin21",
                                          "tranwin22", "tranwin31", "tranwin32", "tranwin41", "tranwin42"};
constexpr uint16_t kFcTopReq = 7539, kFcPopularReq = 7535, kFcHonourReq = 7537;
constexpr uint16_t kFcDetailReq = 7545, kFcRosterReq = 7549, kFcApplicantsReq = 7547;
constexpr uint16_t kFcRefineNotice = 19005;
// Handed to LeaveFor as the hall destination for both house routes, so it ends up in
// m_nHallAction.
constexpr int kFcLoveHouseSpot = 32;
constexpr uint32_t kFcLoveHouseFadeMs = 1000;

// The centre as host of the love-house replies: no lists, chat or chat input of its own.
class CFcHouseHost final : public ISocialHost {
public:
    explicit CFcHouseHost(CStateFamilyCenter& centre) : m_centre(centre) {}

    SocialForm Form() const override { return SocialForm::Lobby; }
    // The null lists and chat input tell the shared reply code that this screen has nothing to
    // fill in.
    Ctl2D::CCtlReportList* PlayerList(SocialList) const override { return nullptr; }
    Ctl2D::CCtlTextList* ChatList(bool) const override { return nullptr; }
    Ctl2D::CCtlEdit* ChatInput() const override { return nullptr; }
    // The flag makes no difference here: the centre has a single way to the love house.
    void LeaveForLoveHouse(bool) override { m_centre.LeaveForLoveHouse(); }
    bool GuidesAfterMoveInRefusal() const override { return false; }
    // The hall the way leads through asks for the guide task itself.
    bool GuidesAfterHouseEntry() const override { return false; }
    const char* CohabitInviteQuestion() const override {
        return "邀请您与他一起同住爱的小屋，您是否愿意呢？如果您愿意的话，你们将会直接进入你们的新家哦";
    }

private:
    // The centre owns this host through m_houseHost, so the reference stays valid for the host's
    // whole life.
    CStateFamilyCenter& m_centre;
};

// Null is fine, as delete ignores it; callers pass empty slots without a check.
void FcDeleteDialog(CDlgBase* dialog) { delete dialog; }

}  // namespace

void FcBox(const std::string& text) { OpenNoticeBox(1, text); }

// Takes the name relative to the FamilyCenter set, one of those that Prepare loads.
void FcPicture(const std::string& control, const std::string& picture) {
    SetControlPicture(control, "FamilyCenter\\" + picture);
}

// The replies object is built on *m_houseHost, so the host must be initialised first. Members are
// initialised in the order the class declares them, not the order written here, so that order must
// be kept.
CStateFamilyCenter::CStateFamilyCenter()
    : m_houseHost(std::make_unique<CFcHouseHost>(*this)),
      m_houseReplies(std::make_unique<CSocialHouseReplies>(*m_houseHost)) {
    ShowSmallLoadingPicture();
}

// Picks up dialogs still open if Leave did not run. Leave sets each slot to null after deleting,
// so running both does not delete twice.
CStateFamilyCenter::~CStateFamilyCenter() {
    for (CDlgBase*& dialog : m_dialogs) {
        FcDeleteDialog(dialog);
        dialog = nullptr;
    }
}

void CStateFamilyCenter::Prepare() {
    if (!g_pUIPicMgr) return;
    for (const char* set : kFcPictureSets) g_pUIPicMgr->LoadPics(set, 0);
}

void CStateFamilyCenter::Load2DInterface() {
    SelectPack("Datas\\UI.bin");
    // The screen has to exist before anything below, as the rest looks its controls up by name.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateMainScreen("FamilyCenter\\FamilyCenter.xml");
    ResetPack();
    for (const char* name : {"ShapeFamilyname", "ShapeFamilyPop"}) {
        SetLabelText(name, "");
        SetControlShadow(name, 0xFF000000u);
    }
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"))) {
        view->SetModelOffset(0.0f, 0.0f, 0.0f);
        view->SetRootScale(2.9f);
    }
    ShowControl("WinMain", true);
    for (const char* tab : kFcPageTabs) BindClick(tab, this, &CStateFamilyCenter::OnTab);
    // Marks the middle tab until Initialize presses the one for the page actually shown.
    FcPress("Button1", true);
    FcBind("ReturnToHall", this, &CStateFamilyCenter::OnReturnToHall);
    SetControlTipText("ReturnToHall", "返回");
    // Both backgrounds stay hidden until Initialize shows the one that goes with the page.
    HideControl("bg01");
    HideControl("bg02");
    BindClick("familyfamily", this, &CStateFamilyCenter::OnFormalHallMenu);
    SetControlTipText("familyfamily", "消息盒子");
    DisableControl("familyfamily");
    FcBind("familyhouse", this, &CStateFamilyCenter::OnApplyHallMenu);
    SetControlTipText("familyhouse", "娱乐场所");
    FcBind("familyrank", this, &CStateFamilyCenter::OnEventsButton);
    SetControlTipText("familyrank", "赛事查询");
    HideControl("familyrank");
    FcBind("familywedding", this, &CStateFamilyCenter::OnFormalHallMenu);
    SetControlTipText("familywedding", "信息咨询");
    // Key presses arrive through this control rather than through a button, hence the separate
    // listener.
    if (auto* shortcut = dynamic_cast<Ctl2D::CCtlElement*>(FindControl("shortcut")))
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyCenter::OnShortcutKey));
    BindFoundingPage();
    BindRankingPage();
    BindOwnPage();
}

void CStateFamilyCenter::BindEffects() {
    // The listeners must be added once: a second set would run OnEffectEnd twice for one ending,
    // and so request the next state twice.
    if (m_bEffectsBound) return;
    m_bEffectsBound = true;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    for (const char* name : kFcMoveEffects)
        if (CUIEffect* effect = ui->FindAnimation(name))
            effect->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateFamilyCenter::OnEffectEnd));
}

void CStateFamilyCenter::Initialize() {
    // The message box, the avatar and the family data belong to the main thread.
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) ui->CloseMessageBox();
    // Past the login, the fame announcement that follows it is not due any more.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->fameAnnounceEnabled = 0;
    BindEffects();
    CFamilyShopData* family = CFamilyShopData::Instance();
    CStateMgr* states = CStateMgr::Instance();
    const int previous = states ? states->GetPrevStateId() : 0;
    // Coming back from a room or the shop restores the page stored in the family data for that
    // route. Other routes keep the present m_nPage.
    if (family && previous == ROOM_STATE) m_nPage = family->m_nPageAfterRoom;
    if (family && previous == SHOP_STATE) m_nPage = family->m_nPageAfterShop;
    // The page indexes arrays of three, so a value outside 0 to 2, such as -1 or 3, falls back to
    // the ranking page.
    if (m_nPage < 0 || m_nPage > 2) m_nPage = 1;
    m_nPrevPage = m_nPage;
    for (int i = 0; i < 3; ++i) {
        FcPress(kFcPageTabs[i], i == m_nPage);
        ShowControl(kFcPageWindows[i], i == m_nPage);
    }
    // The own-family page has a background of its own; the other two pages share bg01.
    ShowControl("bg02", m_nPage == 2);
    ShowControl("bg01", m_nPage != 2);
    FcRestart("tranwin01");
    FcRestart("tranwin11");
    if (m_nPage == 1) FcRestart("tranwin31");
    if (m_nPage == 2) {
        FcRestart("tranwin41");
        ShowInfoTab();
    }
    SendToServer(CMsg(kFcTopReq), 1);
    // The popular and honour lists are kept in the family data and asked for just when empty,
    // while the request above goes out on every entry.
    if (!family || family->m_popularRank.empty()) SendToServer(CMsg(kFcPopularReq), 1);
    if (!family || family->m_honourRank.empty()) SendToServer(CMsg(kFcHonourReq), 1);
    // Cleared before the requests below, so that details of an earlier family do not remain on
    // show while the answers are on their way.
    if (family) family->ResetOwnFamily();
    if (const CPlayerInfo* own = Own()) {
        // Without a family name there is nothing to ask for. The details go by name, the roster
        // and the applicants by family id.
        if (own->familyName[0] != '\0') {
            CMsg detail(kFcDetailReq);
            detail << std::string(own->familyName);
            SendToServer(detail, 1);
            if (family) family->m_ownFamily.m_vecMembers.clear();
            CMsg roster(kFcRosterReq);
            CMsgWriteU32(roster, static_cast<uint32_t>(own->familyId));
            SendToServer(roster, 1);
            if (family) family->m_ownFamily.m_vecApplicants.clear();
            CMsg applicants(kFcApplicantsReq);
            CMsgWriteU32(applicants, static_cast<uint32_t>(own->familyId));
            SendToServer(applicants, 1);
        }
        // The head can disband the family but not leave it; everybody else gets the leave button
        // instead.
        ShowControl("dibandfamily", OwnDuty() == kFamilyHead);
        ShowControl("exitfamily", OwnDuty() != kFamilyHead);
        // The three flags exclude one another: no family, an application still pending, or formal
        // member. A family name without formal standing is the pending case.
        ShowJoinButtons(!OwnHasFamily(), OwnHasFamily() && !OwnIsFormal(), OwnHasFamily() && OwnIsFormal());
    }
    // Draws with whatever data is already held. Answers to the requests above bring OnMessage back
    // to these same two methods.
    DrawRankList();
    OnTopAck();
    // The own avatar, built here: its meshes need the main thread's context.
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvatarShow"))) {
        SelectPack("Datas\\Avatar.bin");
        if (const CPlayerInfo* own = Own())
            if (CAvatar* avatar = CreateAvatarFromPlayer(*own, false, true, false)) {
                // Gender 1 selects 1 and any other value selects 0.
                view->SetModel(avatar, own->gender == 1 ? 1 : 0);
                view->SetYaw(-30.0f);
                view->SetMotion(3, true);
            }
        ResetPack();
    }
    if (auto* banner = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) {
        banner->SetShowMode(5);
        banner->SetShadowMode(1);
        banner->m_dwShadowColor = 0xFF335400;
    }
    CNowPlayingLabel::MakeDue(plat::timeGetTime());
    HideControl("MusicName");
}

void CStateFamilyCenter::Leave() {
    // Dialogs go before the picture sets are unloaded at the end, so none of these is still open
    // when its pictures may disappear.
    for (CDlgBase*& dialog : m_dialogs) {
        FcDeleteDialog(dialog);
        dialog = nullptr;
    }
    // The call card uses this screen's picture set, released below.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetCallCardDialog(nullptr);
    if (g_pUIPicMgr)
        for (const char* set : kFcPictureSets) g_pUIPicMgr->UnloadPics(set);
}

const CPlayerInfo* CStateFamilyCenter::Own() const { return FcOwnPlayer(); }

// True for a pending application too, since the name is already set then; OwnIsFormal tells the
// two apart.
bool CStateFamilyCenter::OwnHasFamily() const {
    const CPlayerInfo* own = Own();
    return own && own->familyName[0] != '\0';
}

bool CStateFamilyCenter::OwnIsFormal() const { return FcOwnIsFormal(); }

uint8_t CStateFamilyCenter::OwnDuty() const {
    const CPlayerInfo* own = Own();
    // Without a player or a family the answer is plain member, so comparisons with the head's duty
    // need no check for null.
    return own && own->familyName[0] != '\0' ? own->familyByteA : uint8_t{kFamilyMember};
}

// Asks a question and runs ok just for the OK answer; any other answer does nothing. The function
// is moved into the callback because the answer comes after this call has returned. The callback
// is tied to m_alive, the guard for answers that outlast the screen.
void CStateFamilyCenter::Confirm(const std::string& text, std::function<void()> ok) {
    if (CNoticeDlg* box = OpenNoticeBox(3, text))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [ok = std::move(ok)](int answer) {
            if (answer == CNoticeDlg::ANSWER_OK) ok();
        }));
}

// --- pages -----------------------------------------------------------------------------------

void CStateFamilyCenter::RestoreTabs() {
    // Brings the tab buttons back in line with m_nPage, which a refused click has not changed.
    for (int i = 0; i < 3; ++i) FcPress(kFcPageTabs[i], i == m_nPage);
}

void CStateFamilyCenter::OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bLeaving) return;
    int page = -1;
    for (int i = 0; i < 3; ++i)
        if (FcIs(source, kFcPageTabs[i])) page = i;
    if (page < 0) return;
    // Founding is closed to applicants as well as members, because a pending application also sets
    // the family name.
    if (page == 0 && OwnHasFamily()) {
        RestoreTabs();
        return FcBox("对不起，您已加入或正在申请加入某家族！");
    }
    if (page == 2 && !OwnIsFormal()) {
        RestoreTabs();
        return FcBox("对不起，您还没有家族！");
    }
    m_nPrevPage = m_nPage;
    m_nPage = page;
    // A click on the tab of the current page keeps it pressed and starts no effect.
    if (m_nPage == m_nPrevPage) return FcPress(kFcPageTabs[page], true);
    RestoreTabs();
    // Going from page 1 to page 2 plays tranwin32, and its end enters page 2. If the effect cannot
    // be started, no end would ever be reported, so the page is entered directly.
    if (!RestartPageExit(m_nPrevPage)) EnterPage(m_nPage);
}

void CStateFamilyCenter::OnEffectEnd(CUIEffect* effect) {
    if (!effect) return;
    const std::string& name = effect->GetName();
    // The end of the closing effect carries out what LeaveFor prepared: the background first, then
    // the state change. Without m_bLeaving there is no target to go to.
    if (name == "tranwin12") {
        if (!m_bLeaving) return;
        if (m_bSetBackground)
            if (CBackgroundMgr* background = CBackgroundMgr::Instance()) background->Request(m_nNextState);
        if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
        return;
    }
    // LeaveFor plays the page exit as well; without this check its end would bring the page back
    // in the middle of leaving.
    if (m_bLeaving) return;
    // Whichever exit ends, the page entered is the current m_nPage. If the player clicked a second
    // tab during the effect, the later choice wins.
    for (const char* exit : kFcPageExits)
        if (name == exit) return EnterPage(m_nPage);
}

bool CStateFamilyCenter::RestartPageExit(int page) {
    if (page < 0 || page > 2) return false;
    // Both fade the same window: an entry still playing would hold the exit from ever ending.
    FcStop(kFcPageEntries[page]);
    // False means that no effect is running, and the caller must then finish the change itself.
    return FcRestart(kFcPageExits[page]);
}

// Expects a page from 0 to 2, as it indexes the tables unchecked. It sets tabs, windows and
// backgrounds together, so the result does not depend on which page was shown before.
void CStateFamilyCenter::EnterPage(int page) {
    for (int i = 0; i < 3; ++i) {
        FcPress(kFcPageTabs[i], i == page);
        ShowControl(kFcPageWindows[i], i == page);
    }
    ShowControl("bg01", page != 2);
    ShowControl("bg02", page == 2);
    // The counterpart to RestartPageExit: both effects work on the same window, so the exit is
    // stopped before the entry starts.
    FcStop(kFcPageExits[page]);
    FcRestart(kFcPageEntries[page]);
    if (page == 0) HideControl("Family0.1");
    if (page == 1) ResetRankPage();
    if (page == 2) ShowInfoTab();
}

// --- ways out --------------------------------------------------------------------------------

void CStateFamilyCenter::LeaveFor(int nextState, int hallDestination) {
    // The first way out wins; a later call must not change the target while the effects are
    // playing.
    if (m_bLeaving) return;
    m_nNextState = nextState;
    m_bSetBackground = 1;
    m_bLeaving = 1;
    // No further clicks are taken while the closing effects run.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(false);
    RestartPageExit(m_nPage);
    FcRestart("tranwin02");
    CStateMgr* states = CStateMgr::Instance();
    // A negative destination leaves m_nHallAction as it was; otherwise the hall finds there what
    // to do on arrival.
    if (states && hallDestination >= 0) states->m_nHallAction = hallDestination;
    // A layout without the closing effect switches at once.
    if (!FcRestart("tranwin12") && states) {
        if (CBackgroundMgr* background = CBackgroundMgr::Instance()) background->Request(m_nNextState);
        states->RequestState(m_nNextState);
    }
}

void CStateFamilyCenter::OnBack() { LeaveFor(HALL_STATE, 11); }

void CStateFamilyCenter::LeaveForLoveHouse() {
    // LeaveFor makes this check too, but the route flag is set before that call and must not be
    // altered for a departure already under way.
    if (m_bLeaving) return;
    // The love house is reached through the hall.
    if (CStateMgr* states = CStateMgr::Instance()) states->m_nRouteViaHall = 1;
    LeaveFor(LOVE_HOUSE_STATE, kFcLoveHouseSpot);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FadeOut(kFcLoveHouseFadeMs);
        ui->MessageBox(0, 0, 0, false);
    }
}

// The screen has no keys of its own; a key only asks whether a dialog holds the keyboard.
void CStateFamilyCenter::OnShortcutKey(uint32_t, uint32_t, Ctl2D::CCtlElement*) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) (void)ui->IsDialogScreenOpen();
}

void CStateFamilyCenter::OnReturnToHall(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) LeaveFor(HALL_STATE, 11);
}

void CStateFamilyCenter::OnFormalHallMenu(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    SelectPack("Datas\\UI.bin");
    // One layout holds both pop-up menus, so each handler builds it, binds its own items and hides
    // the other menu.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreatePopMenu(kFcHallMenuLayout);
    ResetPack();
    // The menu's controls are new with every build: found again each time.
    for (int i = 0; i < 5; ++i) BindClick("Formal_Pop" + std::to_string(i), this, &CStateFamilyCenter::OnFormalHallItem);
    // Items 0 and 4 are bound but disabled; OnFormalHallItem acts on items 1 to 3.
    DisableControl("Formal_Pop0");
    DisableControl("Formal_Pop4");
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl("Formal_Pop_Menu"))) menu->SetDefaultPosition();
    ShowControl("Formal_Pop_Menu", true);
    HideControl("Apply_Pop_Menu");
}

void CStateFamilyCenter::OnApplyHallMenu(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreatePopMenu(kFcHallMenuLayout);
    ResetPack();
    for (int i = 0; i < 4; ++i) BindClick("Apply_Pop" + std::to_string(i), this, &CStateFamilyCenter::OnApplyHallItem);
    // The last item is disabled and has no branch in OnApplyHallItem, which acts on items 0 to 2.
    DisableControl("Apply_Pop3");
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl("Apply_Pop_Menu"))) menu->SetDefaultPosition();
    ShowControl("Apply_Pop_Menu", true);
    HideControl("Formal_Pop_Menu");
}

void CStateFamilyCenter::OnFormalHallItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (FcIs(source, "Formal_Pop1")) ReplaceDialog(SLOT_EXCHANGE, new CExchangeAwardDlg());
    // The second argument is the hall destination, so the two entries differ just in what the hall
    // is asked to do.
    if (FcIs(source, "Formal_Pop2")) LeaveFor(HALL_STATE, 35);
    if (FcIs(source, "Formal_Pop3")) LeaveFor(HALL_STATE, 33);
}

void CStateFamilyCenter::OnApplyHallItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (FcIs(source, "Apply_Pop0")) LeaveFor(HALL_STATE, 34);
    if (FcIs(source, "Apply_Pop1")) LeaveFor(HALL_STATE, 31);
    if (FcIs(source, "Apply_Pop2")) {
        // The own house is reached by way of the hall as well, so the flag is set before leaving,
        // as for the love house.
        if (CStateMgr* states = CStateMgr::Instance()) states->m_nRouteViaHall = 1;
        LeaveFor(OWN_HOUSE_STATE, kFcLoveHouseSpot);
    }
}

void CStateFamilyCenter::OnEventsButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ReplaceDialog(SLOT_EVENTS, new CEventInquiresDlg());
}

// --- dialogs, frame and dispatch -------------------------------------------------------------

void CStateFamilyCenter::ReplaceDialog(Slot slot, CDlgBase* dialog) {
    // An occupied slot's dialog goes first, never leaked.
    FcDeleteDialog(m_dialogs[slot]);
    // The slot owns the dialog from here on. The caller built it before this call, so for a moment
    // the old and the new dialog exist side by side.
    m_dialogs[slot] = dialog;
}

void CStateFamilyCenter::DriveDialogs() {
    // The info slot holds either a player's profile or a love house dialog. The cast gives null
    // for the latter, so closing it leads to no follow-up.
    if (CDlgBase* info = m_dialogs[SLOT_INFO]) {
        info->Process();
        if (info->IsClosed()) {
            auto* profile = dynamic_cast<CPlayerInformationDlg*>(info);
            std::string receiver;
            const bool wantsSynthesis = profile && profile->TakeSynthesisRequest();
            const bool mail = profile && profile->GetMailTarget(receiver);
            // A mail request takes precedence: if both are set, the mail dialog opens and the love
            // house does not.
            const bool loveHouse = !mail && profile && profile->LoveHouseRequested();
            // The name is copied now because the profile is deleted before the love house dialog
            // is built from it.
            const std::string houseOwner = loveHouse ? profile->GetPlayerName() : std::string();
            FcDeleteDialog(info);
            // Must be null before the slot is filled again below, or ReplaceDialog would delete
            // the same dialog a second time.
            m_dialogs[SLOT_INFO] = nullptr;
            if (wantsSynthesis) ReplaceDialog(SLOT_REFINE_EX, new CRefineExDlg());
            if (mail) {
                auto* writer = new CMailDlg();
                writer->SetReceiver(receiver.c_str());
                ReplaceDialog(SLOT_MAIL, writer);
            }
            // The profile's slot shows that player's love house next.
            if (loveHouse) ReplaceDialog(SLOT_INFO, new CCohabitHouseInfoDlg(houseOwner));
        }
    }
    CStateMgr* states = CStateMgr::Instance();
    if (auto* panel = states ? dynamic_cast<CActiveDegreeDlg*>(states->GetOverlayDialog()) : nullptr) {
        uint8_t& flag = panel->RequestFlag(CActiveDegreeDlg::REQ_MATCH);
        if (flag) {
            // The flag is a reference into the panel; clearing it makes one request open one
            // dialog instead of a new one on each step.
            flag = 0;
            ReplaceDialog(SLOT_EVENTS, new CEventInquiresDlg());
            panel->SetFinished();
        }
    }
    RefineDriveTurn(m_dialogs[SLOT_REFINE], m_dialogs[SLOT_REFINE_EX]);
    // SLOT_INFO was served above and SLOT_REFINE goes through RefineDriveTurn, so neither is in
    // this list.
    for (Slot slot : {SLOT_EVENTS, SLOT_REFINE_EX, SLOT_MAIL, SLOT_TITLE, SLOT_EXCHANGE}) {
        // Taken by reference, so that setting it to null after the delete empties the slot itself.
        CDlgBase*& dialog = m_dialogs[slot];
        if (!dialog) continue;
        dialog->Process();
        if (dialog->IsClosed()) {
            FcDeleteDialog(dialog);
            dialog = nullptr;
        }
    }
}

void CStateFamilyCenter::MainStep() {
    // Asked for on each step rather than once on entry.
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayBgm(0);
    DriveDialogs();
    // A request the password box dropped gives its buttons back.
    m_founding.Update();
    m_disband.Update();
    m_transfer.Update();
    m_nowPlaying.Update(plat::timeGetTime());
}

void CStateFamilyCenter::OnMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    // The same message passes through several readers, and Clear comes before each handover so
    // that the next one does not start where the last stopped.
    msg.Clear();
    // The mail dialog reads, deletes and saves here as everywhere; the dialogs below hear its
    // answers too.
    social::RouteMailAnswer(msg, m_dialogs[SLOT_MAIL], "CStateFamilyCenter::OnMessage");
    msg.Clear();
    switch (id) {
        case 7501: case 7503: case 7526: OnFoundingAck(msg); break;
        case 7528: OnSearchAck(msg); break;
        // Answers carry the number after their request: 7535 and 7537 ask for the two rankings,
        // 7536 and 7538 answer. The list is drawn again without the message being passed on.
        case 7536: case 7538: DrawRankList(); break;
        case 7540: OnTopAck(); break;
        case 7542: OnRoomEnterAck(msg); break;
        case 7511: OnJoinAck(msg); break;
        case 7532: OnApplyCancelAck(msg); break;
        case 7546: OnDetailAck(msg); break;
        // Answers about the own family share one handler, which gets the whole message and can
        // tell them apart by id.
        case 7507: case 7513: case 7515: case 7548: case 7550: case 7552: case 7564: case 7566: case 7568: case 7570:
            OnOwnAck(msg);
            break;
        // These replies act on the screen through CFcHouseHost, whose LeaveForLoveHouse leads back
        // to the method of that name here.
        case 13001: case 13002: case 13006: case 13056: m_houseReplies->OnMessage(msg); break;
        case kFcRefineNotice: RefineOpenNotice(m_dialogs[SLOT_REFINE], m_dialogs[SLOT_REFINE_EX]); break;
        default: break;
    }
    for (Slot slot : {SLOT_REFINE, SLOT_REFINE_EX, SLOT_EVENTS, SLOT_INFO, SLOT_EXCHANGE})
        if (CDlgBase* dialog = m_dialogs[slot]) {
            // Open dialogs hear the message even if the switch has handled it. SLOT_MAIL is not in
            // the list because RouteMailAnswer was given that dialog above.
            msg.Clear();
            dialog->OnMessage(msg);
        }
}
