// The navigation bar: the ways out of the mall, the hall's two pop-up menus and the two panels.
#include <string>

#include "2DControl/CtlPopMenu.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/global/EventInquiresDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "state/shop/ShopTables.h"
#include "state/shop/StateShop.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

constexpr const char* kNavMenuLayout = "StateCommunityHall\\PopMenu.xml";
constexpr uint16_t kNavUseItemReq = 7000;

std::string NavItem(const char* prefix, int i) { return std::string(prefix) + std::to_string(i); }

// The family centre and the own house are reached through the hall's own landing.
void NavRouteViaHall() {
    // The flag is only raised when a state manager exists. Without one the call does nothing, so
    // callers need no check of their own.
    if (CStateMgr* states = CStateMgr::Instance()) states->m_nRouteViaHall = 1;
}

// Both pop-up menus come from this one layout, which is why each caller hides the other's menu
// afterwards. The pack is selected before the layout is loaded and reset afterwards, even when
// there is no UI manager, so later loads don't stay pointed at this pack.
void NavBuildMenu() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreatePopMenu(kNavMenuLayout);
    ResetPack();
}

}  // namespace

void CStateShop::OnShopExitButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const ShopExit& exit = ShopExitOf("shopexit");
    LeaveFor(exit.spot, exit.state);
}

void CStateShop::GoToFamilyCenter(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const ShopExit& exit = ShopExitOf("family");
    LeaveFor(exit.spot, exit.state);
    NavRouteViaHall();
}

// Takes no event arguments because it is called from the menu's item 2 through OnApplyItem, which
// has already filtered for a click.
void CStateShop::GoToOwnHouse() {
    const ShopExit& exit = ShopExitOf("house");
    LeaveFor(exit.spot, exit.state);
    NavRouteViaHall();
}

void CStateShop::OnFillButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Set before LeaveFor, so the page kind is already in place when the exit begins.
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byWebPageKind = 9;
    const ShopExit& exit = ShopExitOf("fill");
    LeaveFor(exit.spot, exit.state);
}

void CStateShop::OnShopHouseButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The menu has to be built first: the lookups below find its items by name, and an item that
    // isn't found gets no listener.
    NavBuildMenu();
    for (int i = 0; i < 4; ++i)
        if (Ctl2D::CCtlBase* item = FindControl(NavItem("Apply_Pop", i)))
            item->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateShop::OnApplyPopMenu));
    HideControl("NewLabel");
    // Items 1 and 3 are made unavailable here, matching OnApplyItem, which has branches for 0 and
    // 2 only.
    DisableControl("Apply_Pop1");
    HideControl("Apply_Pop3");
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl("Apply_Pop_Menu"))) menu->SetDefaultPosition();
    HideControl("Formal_Pop_Menu");
}

void CStateShop::OnShopWeddingButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    NavBuildMenu();
    for (int i = 0; i < 5; ++i)
        if (Ctl2D::CCtlBase* item = FindControl(NavItem("Formal_Pop", i)))
            item->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateShop::OnFormalPopMenu));
    // Item 4 gets a listener like the rest but is disabled, and OnFormalPopMenu has no case for
    // it.
    DisableControl("Formal_Pop4");
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl("Formal_Pop_Menu"))) menu->SetDefaultPosition();
    HideControl("Apply_Pop_Menu");
}

// The four items share this handler, so the sender is identified by comparing its address with
// each item looked up by name. A source that matches none falls out of the loop without effect.
void CStateShop::OnApplyPopMenu(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (int i = 0; i < 4; ++i) {
        Ctl2D::CCtlBase* item = FindControl(NavItem("Apply_Pop", i));
        if (item && source == static_cast<Ctl2D::CCtlElement*>(item)) return OnApplyItem(i);
    }
}

void CStateShop::OnApplyItem(int index) {
    if (index == 0) {
        const ShopExit& exit = ShopExitOf("apply0");
        LeaveFor(exit.spot, exit.state);
    } else if (index == 2) {
        GoToOwnHouse();
    }
}

void CStateShop::OnFormalPopMenu(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Stays at -1 when the source is none of the five items, which leads to the empty default
    // case.
    int index = -1;
    for (int i = 0; i < 5; ++i) {
        Ctl2D::CCtlBase* item = FindControl(NavItem("Formal_Pop", i));
        if (item && source == static_cast<Ctl2D::CCtlElement*>(item)) index = i;
    }
    switch (index) {
    // The click code is passed on explicitly because GoToFamilyCenter returns at once for any
    // other code.
    case 0: GoToFamilyCenter(Ctl2D::CTL_CMD_CLICK, nullptr, 0); break;
    case 1: OpenExchangeAward(); break;
    case 2: {
        const ShopExit& exit = ShopExitOf("formal2");
        LeaveFor(exit.spot, exit.state);
        // The exit is requested first, then the message with id 7000 goes out carrying a single
        // 32-bit zero.
        CMsg useItem(kNavUseItemReq);
        CMsgWriteU32(useItem, 0);
        SendToServer(useItem, 1);
        break;
    }
    case 3: {
        const ShopExit& exit = ShopExitOf("formal3");
        LeaveFor(exit.spot, exit.state);
        break;
    }
    default: break;
    }
}

void CStateShop::OpenExchangeAward() { OpenDialog(SLOT_EXCHANGE, new CExchangeAwardDlg()); }

void CStateShop::OnShopRankButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The slot owns its dialog, so the previous one is deleted before the pointer is overwritten.
    // On the first click the slot is null and the delete does nothing. Unlike most openers, a
    // repeated click therefore replaces the dialog instead of being ignored.
    delete m_dialogs[SLOT_EVENTS];
    m_dialogs[SLOT_EVENTS] = new CEventInquiresDlg();
}
