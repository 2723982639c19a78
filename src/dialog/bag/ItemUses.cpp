// The item bag's command side: double clicks on the bag grid and the in-use panel use, take off
// or open the window of an item; the background buttons take off backgrounds; delete and the
// bag-space purchase go through the security password guard.
#include <optional>
#include <string>

#include "2DControl/CtlElement.h"
#include "ControlLookup.h"
#include "DlgResult.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/LevelBadge.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/SecurityPassword.h"
#include "platform/core/Registry.h"
#include "platform/shell/Shell.h"
#include "sound/SoundPlayer.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"

namespace {

// Turns clicks on the bag grid, the in-use panel, the background buttons and the delete and
// purchase buttons into server requests or into one of eight windows installed from outside. A bag
// double click goes from cell to record, may pass a question, and ends in UseBagItem, which picks
// the route by item id. Uses and take-offs share one request, and most of them lock the dialog
// layer once it is sent. Answers to questions come later, so their callbacks carry or look up the
// item again and hold no pointer into the list. SetUseWindow has to come before OpenUseWindow can
// open anything.
constexpr int kUseClickSound = 232;
constexpr int kUseLuckyBagSound = 257;
constexpr uint32_t kUseLuckyBag = 100970;
// At a difference of exactly 1800 the sound is still held back, since the hover test compares with
// <=.
constexpr uint32_t kUseLuckyBagSoundGapMs = 1800;
constexpr int32_t kUseCertificateResult = 11;
constexpr int kUseKindDoublePoints = 5;
constexpr int kUseKindAntiKick = 14;
constexpr int kUseKindRadar = 1;
constexpr const char* kUseGameKey = "Software\\Tolq\\Lumenstep";
// Indexed by UseWindow, so the order of the names has to follow that enum. They serve only the log
// line of OpenUseWindow.
constexpr const char* kUseWindowNames[CItemDlg::kUseWindows] = {"banner",  "invitation",     "title",     "wardrobe",
                                                                "radar",   "growth lottery", "lucky bag", "wedding vow"};

// These ids make OnBagCellDblClick ask before the use, because using one replaces the certificate
// in use.
bool UseIsCertificate(uint32_t id) {
    using item_bag::IdIn;
    return id == 101271 || id == 101272 || IdIn(id, 101295, 101304) || id == 101315 || id == 101316 || id == 101318 ||
           id == 101319 || id == 102033 || id == 102034 || id == 102048 || id == 102049 || IdIn(id, 102075, 102077);
}

bool UseIsBanner(uint32_t id) {
    for (uint32_t banner : {100050u, 100051u, 100500u, 100501u, 100502u, 100887u, 100888u, 100999u, 101041u, 101046u, 101175u})
        if (id == banner) return true;
    return false;
}

bool UseIsTitleCard(uint32_t id) {
    return item_bag::IdIn(id, 100935, 100938) || id == 100942 || id == 100943 || id == 100958 || id == 100959;
}

void UseSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

// Gives 0 when the instance manager or its clock is missing, so callers can subtract times without
// a null check of their own.
uint32_t UseNowMs() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

CPlayerInfo* UseOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

}  // namespace

// A later call for the same kind replaces the callbacks set before it.
void CItemDlg::SetUseWindow(UseWindow kind, ItemUseWindow window) {
    useWindows[static_cast<size_t>(kind)] = std::move(window);
}

// Control names count from 1 and cells from 0, so cell 0 is CabinetButton1 and
// ItemEquippedButton1. A control that is not found is skipped, and the rest are still bound.
void CItemDlg::BindUses() {
    // The lucky bag's hover sound keeps its gap from the bag's opening too.
    lastHoveredItem = 0;
    luckyBagSoundTime = UseNowMs();
    for (int c = 0; c < item_bag::kCells; ++c) {
        const std::string n = std::to_string(c + 1);
        if (Ctl2D::CCtlBase* cell = FindControl("CabinetButton" + n)) {
            cell->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CItemDlg::OnBagCellDblClick));
            cell->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(this, &CItemDlg::OnBagCellHover));
        }
        if (Ctl2D::CCtlBase* cell = FindControl("ItemEquippedButton" + n)) {
            cell->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CItemDlg::OnInUseCellDblClick));
            cell->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(Ctl2D::MakeDelegate(this, &CItemDlg::OnInUseCellRightPress));
        }
    }
    if (Ctl2D::CCtlBase* button = FindControl("ButtonCharBack"))
        button->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CItemDlg::OnCharBackDblClick));
    if (Ctl2D::CCtlBase* button = FindControl("ButtonListBack"))
        button->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CItemDlg::OnListBackDblClick));
    BindClick("DeleteItem", this, &CItemDlg::OnDeleteItem);
    BindClick("BuyItemSlot", this, &CItemDlg::OnBuyItemSlot);
}

// The handlers are given the control and not its index, so the index is found by comparing the
// source with each named control. The cast brings both pointers to the same type before the
// comparison. A null or foreign source gives -1, which callers have to test before they use the
// index.
int CItemDlg::CellOf(Ctl2D::CCtlElement* source, const char* prefix) const {
    if (!source) return -1;
    for (int c = 0; c < item_bag::kCells; ++c)
        if (source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl(prefix + std::to_string(c + 1)))) return c;
    return -1;
}

// Slot and id must both match, so a slot that meanwhile holds another item does not count as the
// same record. The pointer goes into pageSource and is good only until that list changes.
const CBagItem* CItemDlg::FindBagRecord(uint16_t bagSlot, uint32_t itemId) const {
    for (const CBagItem& item : pageSource)
        if (item.bagSlot == bagSlot && item.itemId == itemId) return &item;
    return nullptr;
}

// Keeps the flag and the dialog screen opposite to each other: locking disables the screen,
// unlocking enables it. The flag changes even without a UI manager.
void CItemDlg::LockLayer(bool locked) {
    layerLocked = locked;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(!locked);
}

// The request holds the item id alone. No slot goes to the server, so a caller that needs it for
// the answer keeps it in pendingKindSlot.
void CItemDlg::SendAction(uint32_t itemId, bool lockLayer) {
    plat::CMsg request(MSG_ITEM_ACTION_REQ);
    request << itemId;
    SendToServer(request, 1);
    if (lockLayer) LockLayer(true);
}

// An installed window is opened at each call. Without one the kind is logged once, so repeated
// double clicks do not fill the log.
void CItemDlg::OpenUseWindow(UseWindow kind, uint32_t itemId) {
    const auto index = static_cast<size_t>(kind);
    if (useWindows[index].open) {
        useWindows[index].open(itemId);
        return;
    }
    if (useWindowLogged[index]) return;
    useWindowLogged[index] = true;
    LOG_INFO("CItemDlg::OpenUseWindow", std::string("the ") + kUseWindowNames[index] + " window is not installed; item " +
                                            std::to_string(itemId) + " waits for it");
}

// The pages come from the player's own settings and only as http(s) addresses.
void CItemDlg::OpenConfiguredPage(const char* value) {
    // Read anew at each call, so a changed setting counts from the next use on. A missing value
    // and one that is no web address end alike, in a warning that names the setting but not its
    // content.
    const std::optional<std::string> page = plat::RegGetString(plat::RegRoot::CurrentUser, kUseGameKey, value);
    if (!page || !plat::IsWebAddress(*page)) {
        LOG_WARNING("CItemDlg::OpenConfiguredPage", std::string("no http(s) address is configured in ") + value);
        return;
    }
    if (webOpener) webOpener(*page);
}

// --- the bag grid ---------------------------------------------------------------------------------

void CItemDlg::OnBagCellDblClick(Ctl2D::CCtlElement* source, uint32_t) {
    const int cell = CellOf(source, "CabinetButton");
    // With bagFirst 18, cell 4 stands for record 22. A cell of -1 would give 17, a valid index of
    // the wrong item, so the test for a negative cell below cannot be replaced by the size test.
    const size_t index = static_cast<size_t>(bagFirst) + static_cast<size_t>(cell);
    if (cell < 0 || index >= pageSource.size()) return;
    // A copy, so that the record stays whole whatever the use does to pageSource.
    const CBagItem record = pageSource[index];
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // Stays 0 without a player manager. No certificate has that id, so each of them then asks.
    const uint32_t certificateInUse = players ? players->itemUpdateValue : 0;
    // Other items and the certificate already in use go straight on; only a certificate with a
    // different id reaches the question.
    if (!UseIsCertificate(record.itemId) || record.itemId == certificateInUse) {
        UseBagItem(record);
        return;
    }
    // The certificate is found again on OK: a bag list in between may have moved or taken it.
    certSlot = record.bagSlot;
    certItemId = record.itemId;
    CNoticeDlg* box = OpenNoticeBox(3, "会替换当前情侣登记证，是否替换");
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(alive, [this](int answer) {
        if (answer != CNoticeDlg::ANSWER_OK) return;
        const CBagItem* kept = FindBagRecord(certSlot, certItemId);
        if (!kept) return;
        // Copied before the use, since kept points into pageSource and would dangle if the list
        // were refilled.
        const CBagItem certificate = *kept;
        UseBagItem(certificate);
        // The result is stored before Close, so that it is in place when the dialog goes away.
        if (CDlgResult* result = CDlgResult::Instance()) result->m_nResult = kUseCertificateResult;
        Close();
    }));
}

// Routes by item id, and the order of the chain decides when an id fits more than one test. The
// lucky bag and the ids of the 300000 to 400000 range return before the chain. The growth-lottery
// test stands after it, so an id of that range first takes its route in the chain and then opens
// its window as well.
void CItemDlg::UseBagItem(const CBagItem& record) {
    DisableControl("DeleteItem");
    UseSound(kUseClickSound);
    const uint32_t id = record.itemId;
    // There is no return here: after its extra request 101115 goes on through the chain, where it
    // is used like an item without a route of its own.
    if (id == 101115) SendToServer(plat::CMsg(MSG_VOTE_LINK_REQ), 1);
    if (item_bag::IdIn(id, 300000, 400000)) return;
    if (id == kUseLuckyBag) {
        OpenUseWindow(UseWindow::LuckyBag, id);
        return;
    }
    // Banners and invitations also drop the grid's mark and the detail. That waits until the end,
    // after their window was opened with the item.
    bool clearsGrid = false;
    if (UseIsBanner(id)) {
        OpenUseWindow(UseWindow::Banner, id);
        clearsGrid = true;
    } else if (id == 100052 || id == 100725) {
        OpenUseWindow(UseWindow::Invitation, id);
        clearsGrid = true;
    } else if (UseIsTitleCard(id)) {
        selectedItemId = id;
        OpenUseWindow(UseWindow::Title, id);
    } else if (id == 101035) {
        // The wardrobe window draws its rows when a list arrives and not when it opens, so the
        // list has to be asked for here.
        plat::CMsg wardrobe(MSG_WARDROBE_LIST_REQ);
        wardrobe << uint32_t{0};
        SendToServer(wardrobe, 1);
        OpenUseWindow(UseWindow::Wardrobe, id);
    } else if (id == 101240) {
        OpenConfiguredPage(VOTE_PAGE_VALUE);
    } else if (id == 101288 || id == 101289) {
        OpenConfiguredPage(EVENT_PAGE_VALUE);
    } else if (id == 101256) {
        SendToServer(plat::CMsg(MSG_EVENT_VOTE_REQ), 1);
    } else if (id == 102037) {
        // Copied for the callback, because record is a reference that may be gone when the answer
        // comes.
        const uint16_t slot = record.bagSlot;
        CNoticeDlg* box = OpenNoticeBox(3, "是否升级成为VIP用户");
        if (box)
            box->AddResultCallback(MakeGuardedAnswer(alive, [this, slot](int answer) {
                if (answer != CNoticeDlg::ANSWER_OK) return;
                // Kept as the use in flight, so that its answer can congratulate.
                pendingKindItemId = 102037;
                pendingKindSlot = slot;
                SendAction(102037, true);
            }));
    } else if (id == 101101) {
        OpenUseWindow(UseWindow::WeddingVow, id);
        OpenNoticeBox(1, "建议双方都在婚礼仪式中使用，如未使用，在婚礼仪式结束后将无法再次使用。");
    } else if (id == 101100) {
        OpenNoticeBox(1, "您已经使用婚礼仪式开启卡，请尽快开始婚礼仪式。");
        UsePlain(record);
    } else if (CLevelBadge badge(UseOwn(), static_cast<int32_t>(id)); badge.GetTable() && badge.GetRank() > 0) {
        OpenUseWindow(UseWindow::Title, id);
    } else if (NeedsTakeOffBox(id)) {
        pendingKindItemId = static_cast<int32_t>(id);
        AskTakeOff(id);
    } else {
        UsePlain(record);
    }
    if (item_bag::IdIn(id, 202093, 202096)) OpenUseWindow(UseWindow::GrowLottery, id);
    if (clearsGrid) {
        MarkCabinet(-1);
        ClearDetail();
    }
}

// Id and slot are noted before the request goes out, so that its answer finds them in place.
void CItemDlg::UsePlain(const CBagItem& record) {
    pendingKindItemId = static_cast<int32_t>(record.itemId);
    pendingKindSlot = record.bagSlot;
    SendAction(record.itemId, true);
}

// True for the anti-kick item in use, and for the double-points item in use unless it is 100973 or
// in the 100807 to 100862 range. With 100810 as the double-points item the first test fails, and
// the anti-kick entry holds another id, so no question comes. kNoItem is turned away first, as it
// would match an entry that is empty.
bool CItemDlg::NeedsTakeOffBox(uint32_t itemId) const {
    if (itemId == item_bag::kNoItem) return false;
    const uint32_t doublePoints = lists.inUse[kUseKindDoublePoints].itemId;
    if (itemId == doublePoints && !item_bag::IdIn(itemId, 100807, 100862) && itemId != 100973) return true;
    return itemId == lists.inUse[kUseKindAntiKick].itemId;
}

// The request is built now and held, so Yes sends the item the question was about even if the
// lists have changed by then.
void CItemDlg::AskTakeOff(uint32_t itemId) {
    pendingTakeOff = plat::CMsg(MSG_ITEM_ACTION_REQ);
    pendingTakeOff << itemId;
    hasPendingTakeOff = true;
    // The other wording can stand for double points without a test, because NeedsTakeOffBox lets
    // only these two kinds through.
    const bool antiKick = itemId == lists.inUse[kUseKindAntiKick].itemId;
    CNoticeDlg* box = OpenNoticeBox(6, antiKick ? "防踢卡取下后即消失，是否确定取下防踢卡？"
                                                : "经验翻倍卡取下后即消失，是否确定取下经验翻倍卡？");
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(alive, [this](int answer) {
        if (answer != CNoticeDlg::ANSWER_YES || !hasPendingTakeOff) return;
        hasPendingTakeOff = false;  // one Yes sends it once
        SendToServer(pendingTakeOff, 1);
        LockLayer(true);
    }));
}

// Plays the lucky bag's sound when the pointer enters its cell, unless the item entered before was
// the lucky bag too or the gap since the last time is not over.
void CItemDlg::OnBagCellHover(Ctl2D::CCtlElement* source, uint32_t state) {
    const int cell = CellOf(source, "CabinetButton");
    const size_t index = static_cast<size_t>(bagFirst) + static_cast<size_t>(cell);
    // The button tells of the pointer entering (0) and leaving (1): only an entry plays.
    if (state != 0 || cell < 0 || index >= pageSource.size()) return;
    const uint32_t id = pageSource[index].itemId;
    if (id != kUseLuckyBag) {
        // Another item in between arms the sound again. When only the gap holds it back,
        // lastHoveredItem stays as it is, so a later entry can still play.
        lastHoveredItem = id;
        return;
    }
    // The unsigned difference survives a wrap of the clock: with 4294967000 stored and 1704 now it
    // is 2000, which is past the gap.
    const uint32_t now = UseNowMs();
    if (lastHoveredItem == kUseLuckyBag || now - luckyBagSoundTime <= kUseLuckyBagSoundGapMs) return;
    UseSound(kUseLuckyBagSound);
    lastHoveredItem = kUseLuckyBag;
    luckyBagSoundTime = now;
}

// --- the in-use panel and the backgrounds ---------------------------------------------------------

void CItemDlg::OnInUseCellDblClick(Ctl2D::CCtlElement* source, uint32_t) {
    const int cell = CellOf(source, "ItemEquippedButton");
    if (cell < 0) return;
    UseSound(kUseClickSound);
    if (!UseOwn()) return;
    uint32_t itemId = item_bag::kNoItem;
    // A cell stands for a card while a card list is shown and for a kind in use otherwise. If both
    // flags are set, the M cards win, here and in the choice of the first index.
    if (showMCards || showPCards) {
        const std::vector<CBagItem>& cards = showMCards ? lists.mCardItems : lists.pCardItems;
        const size_t index = static_cast<size_t>(showMCards ? mCardFirst : pCardFirst) + static_cast<size_t>(cell);
        if (index >= cards.size()) return;
        itemId = cards[index].itemId;
        pendingKindSlot = cards[index].bagSlot;
    } else {
        // Every kind takes off the item of its own entry; an empty entry (kinds 10 and 19 have
        // none unless the bag list named one) sends nothing.
        itemId = InUseItemOfCell(cell);
        // The title card opens its window instead of being taken off, so it has to leave before
        // the send below.
        if (inUseFirst + cell == item_bag::kKindTitleCard) {
            if (itemId == item_bag::kNoItem) return;
            selectedItemId = itemId;
            OpenUseWindow(UseWindow::Title, itemId);
            return;
        }
    }
    // Asked before the plain send, because these items are lost once taken off, as the question
    // tells the player.
    if (NeedsTakeOffBox(itemId)) {
        AskTakeOff(itemId);
        return;
    }
    if (itemId == item_bag::kNoItem) return;
    SendAction(itemId, true);
}

void CItemDlg::OnInUseCellRightPress(Ctl2D::CCtlElement* source, uint32_t) {
    const int cell = CellOf(source, "ItemEquippedButton");
    // The kind is the scrolled position plus the cell: with inUseFirst 0 the radar is cell 1, with
    // inUseFirst 1 it is cell 0. Card lists use the same buttons, so they are ruled out first.
    if (cell < 0 || showMCards || showPCards || inUseFirst + cell != kUseKindRadar) return;
    OpenUseWindow(UseWindow::Radar, InUseItemOfCell(cell));
}

// No message names the character or the list background in use: both stay empty until one does.
// The background card of the photo notice is another entry, shown among the kinds in use.
uint32_t CItemDlg::CharBackItem() const { return item_bag::kNoItem; }

uint32_t CItemDlg::ListBackItem() const { return item_bag::kNoItem; }

// Sends nothing while CharBackItem gives kNoItem. A named item would go out without locking the
// layer, unlike the list background.
void CItemDlg::OnCharBackDblClick(Ctl2D::CCtlElement*, uint32_t) {
    const uint32_t itemId = CharBackItem();
    if (UseOwn() && itemId != item_bag::kNoItem) SendAction(itemId, false);
}

void CItemDlg::OnListBackDblClick(Ctl2D::CCtlElement*, uint32_t) {
    const uint32_t itemId = ListBackItem();
    if (UseOwn() && itemId != item_bag::kNoItem) SendAction(itemId, true);
}

// --- delete and bag space -------------------------------------------------------------------------

void CItemDlg::OnDeleteItem(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CBagItem* selected = GetSelectedItem();
    // selectedItemId can be set apart from the selected record, as UseBagItem does for title
    // cards, so both have to name the same item.
    if (!selected || selected->itemId != selectedItemId) return;
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    if (guard->m_bPasswordSet == 0) {
        guard->ShowCreateForDelete();
        return;
    }
    // Slot and id are copied, because selected may no longer be good when the answer comes.
    const uint16_t slot = selected->bagSlot;
    const uint32_t itemId = selected->itemId;
    CNoticeDlg* box = OpenNoticeBox(3, "是否确认删除？");
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(alive, [this, slot, itemId](int answer) {
        if (answer != CNoticeDlg::ANSWER_OK) return;
        // Only the item the player chose: a refresh may have taken it meanwhile.
        const CBagItem* kept = GetSelectedItem();
        if (!kept || kept->bagSlot != slot || kept->itemId != itemId) return;
        plat::CMsg request(MSG_ITEM_DELETE_REQ);
        request << itemId;
        // Goes through the password guard and not through SendToServer, so that the deletion is
        // covered by the security password.
        CSecurityPassword::GetInstance()->Send(request, 1);
    }));
}

void CItemDlg::OnBuyItemSlot(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    CNoticeDlg* box = OpenNoticeBox(3, "是否花费1000G币扩充空间？");
    if (!box) return;
    box->AddResultCallback(MakeGuardedAnswer(alive, [this](int answer) {
        if (answer != CNoticeDlg::ANSWER_OK) return;
        plat::CMsg request(MSG_BAG_SPACE_BUY_REQ);
        request << kBagSpaceKind;
        // The user info is asked for only after a purchase that was really sent; a Send that gives
        // false ends here.
        if (bagSpaceBuy.Send(kBagSpaceKind, request, 1)) SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 1);
    }));
}

// --- the use windows' answers ---------------------------------------------------------------------

bool CItemDlg::PassToUseWindow(plat::CMsg& msg) {
    UseWindow kind{};
    switch (msg.GetID()) {
    case 2032:
    case 2055:
    case 2125:
    case 2134:
    case 2160:
    case 2161: kind = UseWindow::Banner; break;
    case 2051: kind = UseWindow::Radar; break;
    case 2113: kind = UseWindow::LuckyBag; break;
    case 4093: kind = UseWindow::Title; break;
    case 4122: kind = UseWindow::Wardrobe; break;
    case 6005: kind = UseWindow::Invitation; break;
    case 13097: kind = UseWindow::GrowLottery; break;
    case 22004: kind = UseWindow::WeddingVow; break;
    default: return false;
    }
    const ItemUseWindow& window = useWindows[static_cast<size_t>(kind)];
    // isOpen is called last, once both callbacks are known to be set.
    if (window.isOpen && window.onMessage && window.isOpen()) window.onMessage(msg);
    return true;
}
