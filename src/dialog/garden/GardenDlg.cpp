/*
 * Builds the garden window and keeps it running: Create loads the layout and item table, binds
 * controls to handlers by name, loads the pictures and then asks the server for the garden, the
 * bag and the friends. The answers come back through OnMessage, which ignores them until Create
 * has built the window and then passes them on by message id. The friend window and the
 * send-flower picker draw from the same m_vecFriends but scroll by separate positions, so sorting
 * affects both while neither scrolls the other.
 */
#include "dialog/garden/GardenDlg.h"

#include <cstdio>
#include <ctime>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/garden/GardenControls.h"
#include "system/CursorMgr.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlElement;
using namespace garden_controls;

namespace {

// Screen positions of plot indexes 3 to 17.
constexpr float kGdPlotPos[15][2] = {{166, 235}, {245, 200}, {323, 161}, {246, 275}, {325, 238},
                                     {403, 200}, {325, 315}, {403, 276}, {482, 237}, {402, 357},
                                     {482, 305}, {560, 277}, {479, 395}, {558, 354}, {639, 317}};

// localtime_r fills the local tm instead of the shared one that localtime uses. tm counts years
// from 1900 and months from 0, so tm_year 100 with tm_mon 0 becomes year 2000, month 1.
GardenDate GdLocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

// Nothing is requested or built here; the own name waits until Create sends it with the enter
// request. m_dateSource starts out as the local clock.
CGardenDlg::CGardenDlg(const std::string& ownName) : m_szOwnName(plat::CutGbk(ownName, garden::kNameBytes)) {
    m_dateSource = GdLocalNow;
}

CGardenDlg::~CGardenDlg() {
    // The garden's purchases change the own record: it is fetched again.
    SendToServer(plat::CMsg(garden::MSG_USER_INFO_REQ), 1);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    if (g_pCursorMgr) g_pCursorMgr->SetCursorKind(0);
}

// Plot index 3 is entry 0 of the table, so index 5 reads entry 2 and gives 323, 161. Outside 3 to
// 17 the result is false and x and y keep what the caller put in them.
bool CGardenDlg::PlotPosition(int index, float& x, float& y) {
    if (index < 3 || index > 17) return false;
    x = kGdPlotPos[index - 3][0];
    y = kGdPlotPos[index - 3][1];
    return true;
}

void CGardenDlg::Send(const plat::CMsg& msg) { SendToServer(msg, 0); }

void CGardenDlg::Bind(const std::string& name, Handler handler) { BindClick(name, this, handler); }

// Names count from 1, the same numbering GdRowOf searches. That lets one handler serve a set of
// buttons: OnGive receives the control BtnGive2 and turns its name back into row 2.
void CGardenDlg::BindRows(const char* prefix, int count, Handler handler) {
    for (int i = 1; i <= count; ++i) Bind(GdN(prefix, i), handler);
}

void CGardenDlg::BindScroll(const char* name, void (CGardenDlg::*handler)(CCtlElement*, int32_t)) {
    if (Ctl2D::CCtlScrollBar* bar = GdScroll(name)) bar->AddPosListener(Ctl2D::MakeDelegate(this, handler));
}

void CGardenDlg::OnNothing(uint32_t, CCtlElement*, uint32_t) {}

// The slot order matters to the readers: m_sendRowPic[0] is the plain row and [1] the highlighted
// one in the send-flower list, and m_digitPic[d] holds the picture of digit d. Without a picture
// manager the slots are left as they are.
void CGardenDlg::LoadPictures() {
    if (!g_pUIPicMgr) return;
    const char* lands[4] = {"StateGarden\\NormalLand.an", "StateGarden\\DryLand.an", "StateGarden\\FertileLand.an",
                            "StateGarden\\Green.an"};
    for (int i = 0; i < 4; ++i) m_landPic[i] = g_pUIPicMgr->GetPic(lands[i], nullptr);
    m_wormPic = g_pUIPicMgr->GetPic("StateGarden\\Worm1.an", nullptr);
    m_grassPic = g_pUIPicMgr->GetPic("StateGarden\\Grass1.an", nullptr);
    m_seedPic[0] = g_pUIPicMgr->GetPic("StateGarden\\Field_Seed_1.an", nullptr);
    m_seedPic[1] = g_pUIPicMgr->GetPic("StateGarden\\Field_Seed_2.an", nullptr);
    m_deadPic = g_pUIPicMgr->GetPic("StateGarden\\Field_Dead_1.an", nullptr);
    m_seedlingPic = g_pUIPicMgr->GetPic("StateGarden\\Field_Seedling_1.an", nullptr);
    for (int d = 0; d < 10; ++d) m_digitPic[d] = g_pUIPicMgr->GetPic(GdN("StateGarden\\Number", d) + ".an", nullptr);
    m_sendRowPic[0] = g_pUIPicMgr->GetPic("StateGarden\\sffriendbg.an", nullptr);
    m_sendRowPic[1] = g_pUIPicMgr->GetPic("StateGarden\\sffriendselect.an", nullptr);
}

// The screen must exist before the first FindControl or Bind, because controls are looked up by
// name, and the requests go out last so that the answers meet bound controls and loaded pictures.
// Without a UI manager it returns early, m_bBuilt is not set and OnMessage ignores what comes.
void CGardenDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    std::vector<uint8_t> bytes;
    // The string_view borrows bytes without copying, so the buffer has to live until the parser
    // returns.
    if (ReadPackFileBytes(kItemTable, bytes))
        m_mapItemTable = ReadGardenItemTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    else
        // Without the table the garden still works; rows then show no names.
        LOG_WARNING("CGardenDlg::Create", std::string(kItemTable) + " cannot be read; the item table is empty");
    m_bBuilt = true;

    // Tool bar and item panel.
    m_pCloseControl = FindControl("BtnCloseGarden");
    Bind("BtnCloseGarden", &CGardenDlg::OnCloseGarden);
    Bind("BtnGardenShop", &CGardenDlg::OnGardenShop);
    Bind("GoBuy", &CGardenDlg::OnGardenShop);
    GdShowEnable("GoBuy", false, false);
    Bind("BtnGardenStore", &CGardenDlg::OnGardenStore);
    Bind("BtnPergola", &CGardenDlg::OnNothing);
    GdShowEnable("BtnPergola", false, false);
    Bind("BtnTamableness", &CGardenDlg::OnLand);
    HideControl("BtnTamableness");
    Bind("BtnWasteland", &CGardenDlg::OnWasteland);
    HideControl("BtnWasteland");
    Bind("BtnWatering", &CGardenDlg::OnWatering);
    Bind("BtnWipe", &CGardenDlg::OnWipe);
    Bind("BtnReborn", &CGardenDlg::OnReborn);
    Bind("BtnHerbicide", &CGardenDlg::OnHerbicide);
    Bind("BtnPyrethrum", &CGardenDlg::OnPyrethrum);
    Bind("BtnFertilize", &CGardenDlg::OnFertilize);
    Bind("BtnBag", &CGardenDlg::OnBag);
    HideControl("ItemWindow");
    for (int i = 1; i <= kItemSlots; ++i) {
        for (const char* prefix : {"ItemSquareBG", "ItemSquare", "ItemNumF", "ItemNumS", "ItemNumT"})
            HideControl(GdN(prefix, i));
        GdShowEnable(GdN("BtnItemSquare", i), false, false);
        // Slots take press and release as two separate events besides being hidden at the start,
        // and a slot the layout lacks is skipped.
        if (Ctl2D::CCtlBase* slot = FindControl(GdN("BtnItemSquare", i))) {
            slot->Listeners<Ctl2D::CTL_EVT_LPRESS>().PushBack(Ctl2D::MakeDelegate(this, &CGardenDlg::OnItemSlotPress));
            slot->Listeners<Ctl2D::CTL_EVT_LRELEASE>().PushBack(Ctl2D::MakeDelegate(this, &CGardenDlg::OnItemSlotRelease));
        }
    }
    Bind("ItemLeft", &CGardenDlg::OnItemLeft);
    Bind("ItemRight", &CGardenDlg::OnItemRight);

    // Status and plots.
    for (const char* bar : {"GardenProgress", "SkillProgress"})
        if (auto* progress = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(bar))) {
            progress->SetRange(0, 100);
            progress->SetPos(0);
            progress->SetLabelText("");
        }
    for (int n = 1; n <= garden::kPlots; ++n) {
        HideControl(GdN("time", n));
        Bind(GdN("BtnField", n), &CGardenDlg::OnFieldClick);
        if (Ctl2D::CCtlBase* field = FindControl(GdN("BtnField", n)))
            field->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(this, &CGardenDlg::OnFieldHover));
    }

    // Friend list.
    Bind("BtnFriend1", &CGardenDlg::OnFriendListToggle);
    // BtnFriend1 opens the friend window and BtnFriend2 closes it. They take turns, so the first
    // is shown alone at the start, and OnFriendListToggle keeps it that way.
    GdShowEnable("BtnFriend1", true, true);
    Bind("BtnFriend2", &CGardenDlg::OnFriendListToggle);
    GdShowEnable("BtnFriend2", false, false);
    HideControl("FriendWindow");
    for (int i = 1; i <= kFriendRows; ++i) {
        Bind(GdN("CFriend", i), &CGardenDlg::OnFriendRowClick);
        GdShowEnable(GdN("CFriend", i), false, false);
        if (Ctl2D::CCtlBase* row = FindControl(GdN("CFriend", i)))
            row->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CGardenDlg::OnFriendRowDoubleClick));
        HideControl(GdN("FriendName", i));
        HideControl(GdN("CSFriend", i));
    }
    if (Ctl2D::CCtlScrollBar* bar = GdScroll("FriendList_Scroll")) {
        bar->SetPageSize(kFriendRows);
        bar->SetLineStep(1);
    }
    BindScroll("FriendList_Scroll", &CGardenDlg::OnFriendScroll);
    Bind("SearchFriend", &CGardenDlg::OnSearchFriend);
    HideControl("SearchFriend");
    Bind("GardenOrder", &CGardenDlg::OnGardenOrder);
    Bind("SkillOrder", &CGardenDlg::OnSkillOrder);
    HideControl("GardenOrder");
    HideControl("SkillOrder");
    Bind("BtnBack", &CGardenDlg::OnBackToMyGarden);
    GdShowEnable("BtnBack", false, false);

    // Shop window.
    HideControl("GardenShop");
    Bind("BtnCloseShop", &CGardenDlg::OnCloseShop);
    Bind("ShopSeed", &CGardenDlg::OnShopSeed);
    Bind("ShopItem", &CGardenDlg::OnShopItem);
    Bind("ShopDecoration", &CGardenDlg::OnShopDecoration);
    // The held tab and the visible panel are set separately and must agree: the seed tab is held
    // here and SeedShop is shown below.
    GdHold("ShopSeed", true);
    GdHold("ShopItem", false);
    GdHold("ShopDecoration", false);
    DisableControl("ShopDecoration");
    ShowControl("SeedShop", true);
    HideControl("ItemShop");
    HideControl("DecorationShop");
    for (const char* all : {"SeedAll", "ItemAll", "DecorationAll"}) Bind(all, &CGardenDlg::OnShopAll);
    Bind("SeedNormal", &CGardenDlg::OnSeedNormal);
    for (const char* special : {"SeedSpecial", "ItemSpecial", "DecorationSpecial"}) Bind(special, &CGardenDlg::OnShopSpecial);
    Bind("ItemFertilize", &CGardenDlg::OnItemFertilize);
    Bind("ItemHerbicide", &CGardenDlg::OnItemHerbicide);
    Bind("ItemPyrethrum", &CGardenDlg::OnItemPyrethrum);
    Bind("DecorationBG", &CGardenDlg::OnDecorationBG);
    Bind("DecorationHouse", &CGardenDlg::OnDecorationHouse);
    Bind("DecorationPet", &CGardenDlg::OnDecorationPet);
    if (Ctl2D::CCtlScrollBar* bar = GdScroll("GardenShop_Scroll")) {
        bar->SetPageSize(4);
        bar->SetLineStep(2);
    }
    BindScroll("GardenShop_Scroll", &CGardenDlg::OnShopScroll);
    for (int r = 1; r <= kShopRows; ++r) {
        for (const char* prefix : {"Price", "unnamep", "Level", "unnamel"}) HideControl(GdN(prefix, r));
        DisableControl(GdN("Description", r));
    }
    BindRows("BtnLeft", kShopRows, &CGardenDlg::OnQuantityDown);
    BindRows("BtnRight", kShopRows, &CGardenDlg::OnQuantityUp);
    BindRows("BtnBuy", kShopRows, &CGardenDlg::OnBuy);

    // Bag window.
    HideControl("GardenStore");
    Bind("BtnCloseStore", &CGardenDlg::OnCloseStore);
    Bind("StoreItem", &CGardenDlg::OnStoreItem);
    Bind("StoreRefine", &CGardenDlg::OnStoreRefine);
    Bind("StoreFlower", &CGardenDlg::OnStoreFlower);
    Bind("StoreDecoration", &CGardenDlg::OnStoreDecoration);
    DisableControl("StoreDecoration");
    ShowControl("ItemStore", true);
    for (const char* panel : {"RefineStore", "FlowerStore", "DecorationStore"}) HideControl(panel);
    // Unlike the friend, shop and send-flower bars, this one gets no page size here: it differs by
    // tab, so OpenStorePage sets it together with the range.
    BindScroll("GardenStore_Scroll", &CGardenDlg::OnStoreScroll);
    for (int r = 1; r <= 4; ++r) {
        DisableControl(GdN("RefineDescription", r));
        DisableControl(GdN("DecorationTips", r));
    }
    for (int r = 1; r <= kFlowerRows; ++r) DisableControl(GdN("FlowerTips", r));
    BindRows("BtnExchange", 4, &CGardenDlg::OnNothing);
    BindRows("BtnEquip", 4, &CGardenDlg::OnNothing);
    // The count must be the constant that OnPacking and OnGive pass to GdRowOf; a button bound
    // beyond it would come back as row 0 and do nothing.
    BindRows("BtnPacking", kFlowerRows, &CGardenDlg::OnPacking);
    BindRows("BtnGive", kFlowerRows, &CGardenDlg::OnGive);

    // Send-flower window.
    HideControl("SFSendFlower");
    Bind("SFBtnClose", &CGardenDlg::OnSendFlowerClose);
    Bind("SFBtnCancel", &CGardenDlg::OnSendFlowerClose);
    Bind("SFBtnSend", &CGardenDlg::OnSendFlower);
    Bind("SFBtnFriend", &CGardenDlg::OnSendFlowerFriendList);
    HideControl("SFFriendList");
    for (int i = 1; i <= kSendRows; ++i) {
        Bind(GdN("SFSelect", i), &CGardenDlg::OnSendFlowerRowClick);
        if (Ctl2D::CCtlBase* row = FindControl(GdN("SFSelect", i)))
            row->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(this, &CGardenDlg::OnSendFlowerRowHover));
    }
    if (Ctl2D::CCtlScrollBar* bar = GdScroll("SFFriend_Scroll")) {
        bar->SetPageSize(kSendRows);
        bar->SetLineStep(1);
    }
    // The send-flower list scrolls itself, not the friend window's list.
    BindScroll("SFFriend_Scroll", &CGardenDlg::OnSendFlowerScroll);

    LoadPictures();
    // 0 stands for no order yet. SortFriends returns early when the mode is unchanged, so a 1 here
    // would keep the first opening of the friend window from sorting.
    m_nFriendSort = 0;

    Send(plat::CMsg(garden::MSG_ENTER_REQ) << m_szOwnName);
    Send(plat::CMsg(garden::MSG_STORE_REQ));
    Send(plat::CMsg(garden::MSG_FRIEND_LIST_REQ));
}

void CGardenDlg::RequestClose() { OnCloseGarden(0, FindControl("BtnCloseGarden"), 0); }

void CGardenDlg::OnMessage(plat::CMsg& msg) {
    if (!m_bBuilt) return;
    switch (msg.GetID()) {
    // One handler takes both answers; the flag is true for the info answer and false for a visit.
    case garden::MSG_INFO_ACK: OnGardenAck(msg, true); break;
    case garden::MSG_VISIT_ACK: OnGardenAck(msg, false); break;
    case garden::MSG_STORE_ACK: OnStoreAck(msg); break;
    case garden::MSG_SHOP_LIST_ACK:
        // A list that arrives after the shop was hidden is discarded, as its window is no longer
        // on screen.
        if (GdShown("GardenShop")) OnShopListAck(msg);
        break;
    case garden::MSG_BUY_ACK: OnBuyAck(msg); break;
    case garden::MSG_FIELD_ACK: OnFieldAck(msg); break;
    case garden::MSG_LAND_ACK: OnLandAck(msg); break;
    case garden::MSG_REFRESH_ACK: OnRefreshAck(msg); break;
    case garden::MSG_FRIEND_LIST_ACK: OnFriendListAck(msg); break;
    case garden::MSG_PACK_ACK: OnPackAck(msg); break;
    case garden::MSG_SEND_FLOWER_ACK: OnSendFlowerAck(msg); break;
    default: break;
    }
}

// Writes a log line and nothing else: a handler that finds its answer damaged must itself stop
// before changing state.
void CGardenDlg::Dropped(const plat::CMsg& msg) {
    LOG_WARNING("CGardenDlg::OnMessage", "damaged garden answer " + std::to_string(msg.GetID()) + " dropped");
}

// --- friend list --------------------------------------------------------------------------------

void CGardenDlg::ShowFriendList() {
    // Goes negative if the top lies past the end: 5 friends with a top of 7 give -2, no row passes
    // the test below and the rows are emptied. Otherwise row i + 1 shows friend m_nFriendTop + i.
    const int shown = std::min(static_cast<int>(m_vecFriends.size()) - m_nFriendTop, kFriendRows);
    for (int i = 0; i < kFriendRows; ++i) {
        // Rows past the list are emptied, so no name of an earlier page stays behind.
        if (i < shown) {
            GdText(GdN("FriendName", i + 1), m_vecFriends[static_cast<size_t>(m_nFriendTop + i)].name);
            ShowControl(GdN("FriendName", i + 1), true);
            GdShowEnable(GdN("CFriend", i + 1), true, true);
        } else {
            GdText(GdN("FriendName", i + 1), "");
            GdShowEnable(GdN("CFriend", i + 1), false, false);
            HideControl(GdN("CSFriend", i + 1));
        }
    }
}

// Resets the held look, names and marks but leaves the CFriend buttons shown and enabled as they
// were; ShowFriendList is what switches those.
void CGardenDlg::ClearFriendRows() {
    for (int i = 1; i <= kFriendRows; ++i) {
        GdHold(GdN("CFriend", i), false);
        GdText(GdN("FriendName", i), "");
        HideControl(GdN("CSFriend", i));
    }
}

void CGardenDlg::OnFriendScroll(CCtlElement*, int32_t position) {
    if (position == m_nFriendTop) return;
    m_nFriendTop = std::max(0, position);
    ShowFriendList();
}

void CGardenDlg::SortFriends(int mode) {
    // A repeat of the current mode does nothing, not even a redraw. Code that refills m_vecFriends
    // therefore has to change m_nFriendSort before this call if the new entries are to be sorted
    // by the same mode.
    if (m_nFriendSort == mode) return;
    m_nFriendSort = mode;
    // Mode 1 compares garden levels, other values skill levels. Levels 3, 9, 5 become 9, 3, 5 in
    // the first pass and 9, 5, 3 in the second. Equal friends may still change places through a
    // swap with a third: A2, B2, C9 ends as C9, B2, A2, so an earlier order is not kept among
    // equals.
    auto key = [mode](const GardenFriendEntry& f) { return mode == 1 ? f.gardenLevel : f.skillLevel; };
    // Highest first; equal keys never swap.
    for (size_t p = 0; p + 1 < m_vecFriends.size(); ++p)
        for (size_t j = p + 1; j < m_vecFriends.size(); ++j)
            if (key(m_vecFriends[j]) > key(m_vecFriends[p])) std::swap(m_vecFriends[j], m_vecFriends[p]);
    if (Ctl2D::CCtlScrollBar* bar = GdScroll("FriendList_Scroll")) bar->SetPos(bar->GetMin());
    m_nFriendTop = 0;
    ShowFriendList();
}

void CGardenDlg::OnGardenOrder(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) SortFriends(1);
}

void CGardenDlg::OnSkillOrder(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) SortFriends(2);
}

void CGardenDlg::OnFriendListToggle(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    if (source->GetName() == "BtnFriend1") {
        HideControl("BtnFriend1");
        for (const char* name : {"BtnFriend2", "SearchFriend", "GardenOrder", "SkillOrder"}) GdShowEnable(name, true, true);
        ShowControl("FriendWindow", true);
        // Opens in garden-level order. If that is already the mode, the call returns at once and
        // the window shows the rows as they were last drawn.
        SortFriends(1);
    } else {
        HideControl("BtnFriend2");
        GdShowEnable("BtnFriend1", true, true);
        HideControl("FriendWindow");
        for (const char* name : {"SearchFriend", "GardenOrder", "SkillOrder"}) GdShowEnable(name, false, false);
    }
}

void CGardenDlg::OnSendFlowerFriendList(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (GdShown("SFFriendList")) {
        HideControl("SFFriendList");
        return;
    }
    ShowControl("SFFriendList", true);
    // Filled at each opening, because the friends may have been reordered since, and from
    // m_nSendListFirst as the last scroll left it.
    FillSendFlowerList();
}

void CGardenDlg::OnSendFlowerScroll(CCtlElement*, int32_t position) {
    if (position == m_nSendListFirst) return;
    // Kept apart from m_nFriendTop and held at 0 or above, since FillSendFlowerList indexes
    // m_vecFriends from it.
    m_nSendListFirst = std::max(0, position);
    FillSendFlowerList();
}
