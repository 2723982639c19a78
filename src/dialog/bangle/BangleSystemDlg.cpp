// The workshop's frame: tabs and pages, the summary that picks the first page, closing, the
// pictures, and the shop page.
#include "dialog/bangle/BangleSystemDlg.h"

#include <cstdio>

#include "2DControl/CtlButton.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "platform/net/Msg.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

constexpr const char* kBsyWho = "CBangleSystemDlg::OnMessage";

struct BsyPageRow {
    const char* tab;     // null for page 0
    const char* window;
};
// The index is the page number. Pages 0 and 1 both use WinBUY, so windows are told apart by name
// and not by index, and page 0 has no tab, so loops over the tabs start at 1.
constexpr BsyPageRow kBsyPages[CBangleSystemDlg::kPages] = {
    {nullptr, "WinBUY"},           {"commondesign", "WinBUY"},       {"commonShow", "WinShow"},
    {"commonlettering", "WinLetter"}, {"commonforging", "WinSmithing"}, {"commonpresent", "WinPresent"},
    {"commonBox", "WimBox"}};
// WinCommon stands here but not in kBsyPages, so switching pages leaves it alone; only creation
// and closing touch it.
constexpr const char* kBsyWindows[] = {"WinCommon", "WinBUY", "WinShow", "WinLetter", "WinSmithing", "WinPresent", "WimBox"};

// The shop row's item picture: rows 0-2 by placement group; the reset place is group B's.
struct BsyShopPlace {
    // One x for each shop row; the three rows share one y.
    int x[3];
    int y;
};
constexpr BsyShopPlace kBsyGroupA = {{205, 360, 513}, 231};
constexpr BsyShopPlace kBsyGroupB = {{220, 376, 530}, 187};
constexpr int kBsyBoxX[3] = {234, 386, 541};
constexpr int kBsyBoxY = 218;

// Null for a kind without a place of its own; PlaceShopBangle then leaves the picture where
// ResetShopRows put it.
const BsyShopPlace* BsyShopPlaceOf(uint32_t bangleId) {
    switch (bangleId) {
    case 102005:
    case 102006:
    case 102046: return &kBsyGroupA;
    case 102027:
    case 102080: return &kBsyGroupB;
    default: return nullptr;
    }
}

std::string BsyRowName(const char* prefix, int row) { return prefix + std::to_string(row); }

// A name that finds no control, or one that is not a three-state button, is passed over silently.
void BsyCheck(const std::string& name, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(checked);
}

// Purchase notices by result; null shows none.
const char* BsyBuyText(bool bangle, uint32_t result) {
    // Only result 3 depends on what was bought: for a bangle it asks the player to give it away
    // and claim the reward first, for a box it says this one is already owned.
    switch (result) {
    case 0: return "购买成功";
    case 1: return "数据库错误";
    case 2: return "数据错误";
    case 3: return bangle ? "赠送好友并且领奖后才可以再次购买哦 " : "已经买过这款";
    case 4: return "买不起";
    default: return nullptr;
    }
}

// Each row holds the two prices of the step that starts at its progress and the picture suffix for
// that progress. At 100 the bangle is finished, so both prices are 0.
constexpr CBangleSystemDlg::ForgeStep kBsyForgeSteps[] = {
    {0, 1000, 1200000, "_Bangle0.an", false},  {20, 2000, 2400000, "_Bangle0.an", false},
    {40, 3000, 4800000, "_Bangle0.an", false}, {60, 4000, 9600000, "_Bangle1.an", false},
    {80, 5000, 9600000, "_Bangle1.an", false}, {100, 0, 0, "_Bangle2.an", true}};

}  // namespace

// The progress must match a row exactly: 40 gives 3000 and 4800000 with the _Bangle0.an picture,
// while 50 gives null, so callers have to handle null.
const CBangleSystemDlg::ForgeStep* CBangleSystemDlg::ForgeStepOf(uint32_t progress) {
    for (const ForgeStep& step : kBsyForgeSteps)
        if (step.progress == progress) return &step;
    return nullptr;
}

CBangleSystemDlg::CBangleSystemDlg() { SetEffectFlags(true, true, true); }

CBangleSystemDlg::~CBangleSystemDlg() {
    m_forgeEffect.Stop();
    // The screen is closed only if it was created, and the UI manager may already be gone.
    if (IsCreated())
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CBangleSystemDlg::Create() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, true);
    m_pCloseControl = BindClick("CommonBtnClose", this, &CBangleSystemDlg::OnCloseButton);
    for (int page = 1; page < kPages; ++page) BindClick(kBsyPages[page].tab, this, &CBangleSystemDlg::OnTab);
    for (const char* window : kBsyWindows) {
        EnableControl(window, true);
        // The names are compared as strings, since comparing two const char pointers would compare
        // addresses.
        ShowControl(window, std::string(window) == "WinCommon" || std::string(window) == "WinBUY");
    }
    for (int row = 0; row < static_cast<int>(bangle_parts::kShopRowCount); ++row) {
        BindClick(BsyRowName("BuyStateOn", row), this, &CBangleSystemDlg::OnShopRow);
        BsyCheck(BsyRowName("BuyStateOn", row), false);
        EnableControl(BsyRowName("BuyStateOn", row), true);
    }
    // Both tabs are checked here only for a moment: ShowPage below leaves BuyBangle checked and
    // BuyBox unchecked.
    for (const char* tab : {"BuyBangle", "BuyBox"}) {
        BindClick(tab, this, &CBangleSystemDlg::OnShopTab);
        BsyCheck(tab, true);
    }
    BindClick("BuyBtnOk", this, &CBangleSystemDlg::OnBuy);
    EnableControl("BuyBtnOk", true);
    CreateWorkshopPages();
    CreateCollectionPages();
    // The page is still PAGE_NONE here, so the shop window shows with every page tab disabled. No
    // shop list is asked for yet: the summary answer does that through EnterPage, because
    // m_nRefresh starts at 1.
    ShowPage(m_nPage);
    SetTabs(m_nPage);
    SendSummary();
}

void CBangleSystemDlg::Update() {
    m_buy.Update();
    m_engrave.Update();
    m_forge.Update();
    m_give.Update();
    UpdateForging();
}

// The purchase, shop list and equip answers come in pairs that share a handler. The shop handlers
// read the message id again to tell bangles from boxes.
void CBangleSystemDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_BUY_ACK:
    case MSG_BOX_BUY_ACK: OnBuyAck(msg); break;
    case MSG_SUMMARY_ACK: OnSummaryAck(msg); break;
    case MSG_SHOP_LIST_ACK:
    case MSG_BOX_SHOP_LIST_ACK: OnShopListAck(msg); break;
    case MSG_WORKSHOP_ACK: OnWorkshopAck(msg); break;
    case MSG_ENGRAVE_ACK: OnEngraveAck(msg); break;
    case MSG_SMITH2_ACK: OnSmithAck(msg); break;
    case MSG_CLAIM_ACK: OnClaimAck(msg); break;
    case MSG_LIST_ACK: OnListAck(msg); break;
    case MSG_GIVE_ACK: OnGiveAck(msg); break;
    case MSG_BOX_ACK: OnBoxAck(msg); break;
    case MSG_SHOW_ENTRY_ACK: OnShowEntryAck(msg); break;
    case MSG_EQUIP_ACK:
    case MSG_EQUIP2_ACK: OnEquipAck(msg); break;
    case MSG_BOX_OPEN_ACK: OnBoxOpenAck(msg); break;
    case MSG_SELECT_ACK: OnSelectAck(msg); break;
    default: break;
    }
}

std::string CBangleSystemDlg::GetPicture(const std::string& control) const {
    for (const auto& [name, picture] : m_pictures)
        if (name == control) return picture;
    return std::string();
}

// Keeps one entry for each control by overwriting the old one, so GetPicture returns the latest
// name and the list grows only with new controls.
void CBangleSystemDlg::NotePicture(const std::string& control, const std::string& picture) {
    for (auto& entry : m_pictures)
        if (entry.first == control) {
            entry.second = picture;
            return;
        }
    m_pictures.emplace_back(control, picture);
}

// An empty name means no picture and is replaced by kEmptyPicture before it is noted, so
// GetPicture reports that name and not an empty string.
void CBangleSystemDlg::PutPicture(const std::string& control, const std::string& picture) {
    const std::string shown = picture.empty() ? std::string(bangle_parts::kEmptyPicture) : picture;
    NotePicture(control, shown);
    // A kind the picture set does not have is shown empty rather than as the previous bangle.
    if (g_pUIPicMgr && shown != bangle_parts::kEmptyPicture) {
        // The lookup only decides whether a warning is logged; the same name goes to
        // PutBanglePicture either way.
        std::vector<PicRecord> frames;
        g_pUIPicMgr->GetPic(shown, &frames);
        if (frames.empty()) LOG_WARNING("CBangleSystemDlg", "no picture " + shown + " for " + control + ": shown empty");
    }
    bangle_parts::PutBanglePicture(control, shown);
}

void CBangleSystemDlg::LogDropped(const plat::CMsg& msg, const std::string& why) const {
    LOG_WARNING(kBsyWho, "message " + std::to_string(msg.GetID()) + " dropped: " + why);
}

void CBangleSystemDlg::LogRefused(const std::string& why) const { LOG_WARNING("CBangleSystemDlg", why + ": nothing sent"); }

void CBangleSystemDlg::LogNotes(const plat::CMsg& msg, const std::string& notes) const {
    if (!notes.empty()) LOG_WARNING(kBsyWho, "message " + std::to_string(msg.GetID()) + ": " + notes);
}

void CBangleSystemDlg::SendSummary() { SendToServer(plat::CMsg(MSG_SUMMARY_REQ), 0); }

// An out-of-range page changes nothing. Only the windows move here: m_nPage, the tabs and the
// requests are left to SetTabs, EnterPage and the callers.
void CBangleSystemDlg::ShowPage(int32_t page) {
    if (page < 0 || page >= kPages) return;
    m_nShownPage = page;
    const char* shown = kBsyPages[page].window;
    // Comparing by window name keeps WinBUY visible for page 0 as well: the loop starts at 1, and
    // page 1 names the same window.
    for (int p = 1; p < kPages; ++p) ShowControl(kBsyPages[p].window, std::string(kBsyPages[p].window) == shown);
    if (page <= PAGE_SHOP) {
        BsyCheck("BuyBangle", true);
        BsyCheck("BuyBox", false);
    }
}

// PAGE_NONE disables every tab but still marks the shop tab as selected, since the shop is what
// the player sees.
void CBangleSystemDlg::SetTabs(int32_t page) {
    for (int p = 1; p < kPages; ++p) EnableControl(kBsyPages[p].tab, page != PAGE_NONE);
    if (page < 0 || page >= kPages) return;
    const int32_t selected = page == PAGE_NONE ? PAGE_SHOP : page;
    for (int p = 1; p < kPages; ++p) BsyCheck(kBsyPages[p].tab, p == selected);
}

// Runs after ShowPage, because OnShopListAck drops a list unless m_nShownPage is a shop page.
// Entering the shop always starts with the bangle half, whichever half was open before.
void CBangleSystemDlg::EnterPage(int32_t page) {
    switch (page) {
    case PAGE_NONE:
    case PAGE_SHOP:
        m_nShopMode = 1;
        ResetShopRows();
        SendToServer(plat::CMsg(MSG_SHOP_LIST_REQ), 0);
        break;
    case PAGE_SHOW: EnterShowPage(); break;
    case PAGE_LETTER: EnterLetterPage(); break;
    case PAGE_FORGE: EnterForgePage(); break;
    case PAGE_PRESENT: EnterPresentPage(); break;
    case PAGE_BOX: EnterBoxPage(); break;
    default: break;
    }
}

void CBangleSystemDlg::OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    for (int page = 1; page < kPages; ++page)
        if (source->GetName() == kBsyPages[page].tab) {
            // A tab press sets the wanted page, shows its window and marks its tab before
            // EnterPage asks the server for the page's data.
            m_nPage = page;
            ShowPage(page);
            SetTabs(page);
            EnterPage(page);
            return;
        }
}

void CBangleSystemDlg::OnCloseButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // A forging step still in its animation is not sent once the player left.
    m_bForging = false;
    m_forgeEffect.Stop();
    m_forge.GiveUp();
    // Takes down all the windows, WinCommon included, before the dialog itself closes.
    for (const char* window : kBsyWindows) {
        HideControl(window);
        EnableControl(window, false);
    }
    Close();
}

// A result other than 0 keeps the current m_nPage, but a pending refresh still goes ahead with it.
void CBangleSystemDlg::OnSummaryAck(plat::CMsg& msg) {
    uint32_t result = 0;
    if (!bangle_parts::ReadBangleCounts(msg, result, m_counts)) return LogDropped(msg, "damaged summary");
    if (result == 0) {
        // Display boxes alone do not make a bangle owner.
        const uint64_t bangles = uint64_t{m_counts.categoryOne} + m_counts.categoryZero + m_counts.workshop;
        m_nPage = bangles > 0 ? PAGE_SHOP : PAGE_NONE;
    }
    // A one-time flag: set at the start and again by a bought bangle. Without it the counts and
    // m_nPage are updated while the window stays as it is, so a summary after a box purchase does
    // not throw the player off the current page.
    if (m_nRefresh == 0) return;
    m_nRefresh = 0;
    ShowPage(m_nPage);
    SetTabs(m_nPage);
    EnterPage(m_nPage);
}

// Puts the rows into a waiting state: initial pictures, price 0M and no row to press. m_shopIds
// keeps its old values, which is harmless to OnBuy because it stops while m_nSelectedRow is -1.
// OnShopListAck enables a row again once it has an entry.
void CBangleSystemDlg::ResetShopRows() {
    // A pick does not survive the rows it was made on.
    m_nSelectedRow = -1;
    for (int row = 0; row < static_cast<int>(bangle_parts::kShopRowCount); ++row) {
        PutPicture(BsyRowName("BuyWinTitle", row), "BangleSystem\\BuyTitleInit.an");
        m_priceTexts[static_cast<size_t>(row)] = "0M";
        SetLabelText(BsyRowName("BuyMoney", row), "0M");
        BsyCheck(BsyRowName("BuyStateOn", row), false);
        EnableControl(BsyRowName("BuyStateOn", row), false);
        PutPicture(BsyRowName("BuyStateLove", row), "");
        PutPicture(BsyRowName("BuyWinType", row), "BangleSystem\\BuyInitMap.an");
        bangle_parts::PlaceBangleControl(BsyRowName("BuyWinType", row), kBsyGroupB.x[row], kBsyGroupB.y);
    }
}

void CBangleSystemDlg::PlaceShopBangle(int row, uint32_t bangleId) {
    if (const BsyShopPlace* place = BsyShopPlaceOf(bangleId))
        bangle_parts::PlaceBangleControl(BsyRowName("BuyWinType", row), place->x[row], place->y);
}

void CBangleSystemDlg::OnShopTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const bool bangles = source->GetName() == "BuyBangle";
    // The reset comes before the request, so a pick made in one half of the shop cannot be bought
    // as an entry of the other half.
    ResetShopRows();
    BsyCheck("BuyBangle", bangles);
    BsyCheck("BuyBox", !bangles);
    // Mode 1 is bangles and 0 is boxes. OnShopListAck matches answers against it and OnBuy picks
    // the request by it, so it has to change together with the list asked for.
    m_nShopMode = bangles ? 1 : 0;
    SendToServer(plat::CMsg(bangles ? MSG_SHOP_LIST_REQ : MSG_BOX_SHOP_LIST_REQ), 0);
}

void CBangleSystemDlg::OnShopListAck(plat::CMsg& msg) {
    bangle_parts::ShopList list;
    std::string notes;
    if (!bangle_parts::ReadShopList(msg, list, notes)) return LogDropped(msg, "damaged shop list");
    LogNotes(msg, notes);
    const bool boxes = msg.GetID() == MSG_BOX_SHOP_LIST_ACK;
    // A list for the other half of the shop, or for a shop the player left, came late: its ids
    // must not stand in the rows a purchase reads.
    if (m_nShownPage > PAGE_SHOP || boxes != (m_nShopMode == 0)) return LogDropped(msg, "a list for a shop not shown");
    // The list unchecks the rows it fills, so buying waits for a new pick. While a purchase is out
    // the button is left alone, because m_buy has it among its locked controls.
    if (!m_buy.IsPending()) EnableControl("BuyBtnOk", false);
    // A refused list leaves the rows as they were; an accepted but empty one resets them.
    if (list.result != 0) return;
    if (list.entries.empty()) return ResetShopRows();
    // Entry i fills row i. The arrays are indexed without a check here, so the loop relies on
    // ReadShopList keeping to kShopRowCount entries.
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const int row = static_cast<int>(i);
        const bangle_parts::ShopEntry& entry = list.entries[i];
        const std::string price = bangle_parts::PriceText(entry);
        // An entry without a price text keeps the row's earlier one, which is 0M after a reset.
        if (!price.empty()) m_priceTexts[i] = price;
        SetLabelText(BsyRowName("BuyMoney", row), m_priceTexts[i]);
        BsyCheck(BsyRowName("BuyStateOn", row), false);
        PutPicture(BsyRowName("BuyStateLove", row), "");
        if (boxes) {
            PutPicture(BsyRowName("BuyWinType", row), bangle_parts::BanglePicture(entry.entryId, "_BoxS.an"));
            bangle_parts::PlaceBangleControl(BsyRowName("BuyWinType", row), kBsyBoxX[row], kBsyBoxY);
        } else {
            PutPicture(BsyRowName("BuyWinType", row), bangle_parts::BanglePicture(entry.entryId, "_Bangle0.an"));
            PlaceShopBangle(row, entry.entryId);
        }
        // OnBuy reads the id by row number, so it is stored before the row can be pressed.
        m_shopIds[i] = entry.entryId;
        EnableControl(BsyRowName("BuyStateOn", row), true);
        PutPicture(BsyRowName("BuyWinTitle", row), bangle_parts::BanglePicture(entry.entryId, "_Title.an"));
    }
}

void CBangleSystemDlg::OnShopRow(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    // Goes through every row and not just the pressed one, so the rows act as radio buttons:
    // picking row 2 clears the check and mark of rows 0 and 1.
    for (int row = 0; row < static_cast<int>(bangle_parts::kShopRowCount); ++row) {
        const bool picked = source->GetName() == BsyRowName("BuyStateOn", row);
        BsyCheck(BsyRowName("BuyStateOn", row), picked);
        PutPicture(BsyRowName("BuyStateLove", row), picked ? "BangleSystem\\BuyState2.an" : "");
        if (picked) m_nSelectedRow = row;
    }
    if (!m_buy.IsPending()) EnableControl("BuyBtnOk", true);
}

void CBangleSystemDlg::OnBuy(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // The button is live at creation, before any row is picked.
    if (!IsPress(code) || m_nSelectedRow < 0) return;
    const size_t row = static_cast<size_t>(m_nSelectedRow);
    // The price in the question is the same text the row shows, so the player confirms what was on
    // screen.
    const std::string question =
        "是否花费" + m_priceTexts[row] + (m_nShopMode == 1 ? "币完购买该手镯" : "币完购买该展示盒");
    // The request id and entry are fixed now and captured by value. A tab change or a new list
    // while the question is open cannot alter what the player agreed to buy.
    const uint16_t id = m_nShopMode == 1 ? MSG_BUY_REQ : MSG_BOX_BUY_REQ;
    const uint32_t entry = m_shopIds[row];
    // If no box opens, nothing is sent. The callback uses this, so m_alive goes with it to tie the
    // answer to the dialog's lifetime.
    if (CNoticeDlg* box = OpenNoticeBox(3, question))
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, id, entry](int answer) {
            if (answer == CNoticeDlg::ANSWER_OK) SendBuy(id, entry);
        }));
}

// The request id is kept with the entry because OnBuyAck needs it to recognise the matching
// answer.
void CBangleSystemDlg::SendBuy(uint16_t id, uint32_t entry) {
    plat::CMsg request(id);
    request << entry;
    m_buy.Send(ShopBuy{id, entry}, request, 0);
}

void CBangleSystemDlg::OnBuyAck(plat::CMsg& msg) {
    // Only the answer of the kind out answers it; one of the other kind, or one while none went
    // out, changes nothing.
    const ShopBuy* pending = m_buy.Pending();
    // An answer's id is its request's id plus one: 15000 is answered by 15001 and 15002 by 15003.
    // TakeAnswer stands last so that an answer of the wrong kind does not use up the pending
    // purchase.
    if (pending == nullptr || pending->request + 1 != msg.GetID() || !m_buy.TakeAnswer())
        return LogDropped(msg, "answers no purchase of ours");
    uint32_t result = 0;
    // The purchase has already been taken as answered here, so a damaged answer ends it without a
    // notice or a new summary.
    if (!bangle_parts::ReadResultCode(msg, result)) return LogDropped(msg, "damaged purchase answer");
    const bool bangle = msg.GetID() == MSG_BUY_ACK;
    if (const char* text = BsyBuyText(bangle, result)) OpenNoticeBox(1, text);
    // Set before the summary is asked for, so its answer reopens the shop page. For a first bangle
    // that moves page 0 to page 1 and enables the tabs.
    if (bangle && result == 0) m_nRefresh = 1;
    // Asked for after a refusal too, which brings the counts up to date without changing the
    // window.
    SendSummary();
}
