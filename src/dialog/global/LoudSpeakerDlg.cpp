/*
 * Sends chat horns in a timed run, and banners to a named player, from one window with two pages.
 * The constructor builds the screen and Create resets the counters and registers the dialog with
 * the chat manager; prices and stocks arrive later through OnPriceAnswer. OnSubmit checks the
 * form, then either marks a run as due or asks about its cost first. Update starts the run,
 * repeats its horn at the chosen interval and stops it, while CountHorn books every horn against
 * stock or money. Banners go through m_bannerPost instead.
 */
#include "dialog/global/LoudSpeakerDlg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatInputRules.h"
#include "chat/ChatSysMgr.h"
#include "chat/WordFilter.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "system/InstanceMgr.h"
#include "system/NameList.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

constexpr uint16_t kHornSmall = 2045;
constexpr uint16_t kHornLarge = 2052;
constexpr uint16_t kHornFriendListReq = 2031;
constexpr uint16_t kHornFriendListAck = 2032;
constexpr uint16_t kHornPriceReq = 2153;
constexpr uint16_t kHornPriceAck = 2154;
constexpr uint16_t kHornUserInfoReq = 2000;
constexpr uint32_t kHornFriendColour = 0xFF7B0B42;
constexpr uint32_t kHornPagePrices = 1;
constexpr uint32_t kHornPageBanners = 2;
// In seconds: Update multiplies the interval by 1000 before comparing it with the clock.
constexpr int32_t kHornMaxInterval = 60;
constexpr int32_t kHornMaxRepeats = 99;
// Numbers typed in the dialog are read up to this, far beyond any valid count.
constexpr int32_t kHornNumberCap = 1000000;

struct PenRow {
    const char* text;
    uint32_t item;
};
// The row order is shared: a row's index is also its row in the pen list, its place in the chat
// manager's prices and stocks, and one more than its place in the server's price answer. Row 0
// stands for no pen.
constexpr PenRow kHornPens[CLoudSpeakerDlg::kPens] = {
    {"不使用铅笔", 100069}, {"绿色铅笔", 100072}, {"红色铅笔", 100070}, {"紫色铅笔", 100071}, {"炫彩铅笔", 100891},
};

struct BannerRow {
    const char* text;
    uint32_t item;
    const char* definition;
};
// The order must match both the banner list on screen and the counts and prices in the server's
// banner answer, which are paired with these rows by index.
constexpr BannerRow kHornBanners[CLoudSpeakerDlg::kBanners] = {
    {"告白横幅", 100050, "让整个大区的朋友都看到你对她的真情告白。"},
    {"春节横幅", 100887, "让整个大区的朋友都能看到您真诚的新春祝福。"},
    {"情人节横幅", 100888, "特殊的日子为特别的他/她献上最浪漫的表白吧。"},
    {"圣诞横幅", 101041, "浪漫的圣诞想对他/她说些什么？让温馨的横幅替你告白吧。"},
};

CCtlBase* HornControl(const char* name) { return FindControl(name); }

// A count of horns or pens from the server, as the signed counters of the player record and the
// chat manager hold it: a count past their range would turn negative and run under on use.
int32_t HornCount(uint32_t count) { return static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)); }

template <class T>
T* HornControlAs(const char* name) {
    return dynamic_cast<T*>(FindControl(name));
}

void SetChecked(CCtlBase* control, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(control)) box->SetChecked(checked);
}

bool IsChecked(CCtlBase* control) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(control);
    // A missing control, or one of another type, reads as unchecked.
    return box != nullptr && box->IsChecked();
}

// Visibility and input are switched together, so a hidden list cannot take clicks. The new state
// is taken from the present visibility.
void ToggleShown(CCtlBase* control) {
    if (control == nullptr) return;
    const bool show = !control->IsVisible();
    control->Show(show);
    control->Enable(show);
}

void HideAndDisable(CCtlBase* control) {
    if (control == nullptr) return;
    control->Show(false);
    control->Enable(false);
}

void SetLabel(Ctl2D::CCtlLabel* label, const std::string& text) {
    if (label) label->SetText(text);
}

std::string CutHornText(const std::string& text, size_t limit) {
    // One byte more than the limit leaves room for the terminating zero, up to which the string is
    // read back: a limit of 5 needs a buffer of 6.
    std::vector<char> cut(limit + 1);
    CopyTextCut(cut.data(), cut.size(), text);
    return std::string(cut.data());
}

// The control is converted to CCtlElement before the comparison, because handlers receive their
// source as that base type. A null control matches nothing, not even a null source.
bool SameControl(const CCtlBase* control, const CCtlElement* source) {
    return control != nullptr && static_cast<const CCtlElement*>(control) == source;
}

}  // namespace

const char* CLoudSpeakerDlg::PenText(int index) { return index >= 0 && index < kPens ? kHornPens[index].text : ""; }
// An index outside the table gives kNoPen, so a caller gets the same answer as for a horn without
// a pen.
uint32_t CLoudSpeakerDlg::PenItem(int index) { return index >= 0 && index < kPens ? kHornPens[index].item : kNoPen; }
const char* CLoudSpeakerDlg::BannerText(int index) {
    return index >= 0 && index < kBanners ? kHornBanners[index].text : "";
}
uint32_t CLoudSpeakerDlg::BannerItem(int index) { return index >= 0 && index < kBanners ? kHornBanners[index].item : 0; }
const char* CLoudSpeakerDlg::BannerDefinition(int index) {
    return index >= 0 && index < kBanners ? kHornBanners[index].definition : "";
}

// The banner post gets two callbacks: one reads the banner form when the post wants its contents,
// the other receives the result of sending.
CLoudSpeakerDlg::CLoudSpeakerDlg()
    : m_bannerPost([this](CBannerPost::Content& content) { FillBannerContent(content); },
                   [this](int32_t result) { OnBannerSent(result); }) {
    SetEffectFlags(true, true, false);
    m_bEffectOn[EFFECT_MOVE] = 1;
    // Agrees with BindControls, which checks the small horn's tab at the start. SmallSelected
    // reads this flag in preference to the tab.
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->m_bSmallSpeaker = true;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateLayer4Screen(kLayout);
    BindControls();
    // Rows are added in table order, because OnPenSelect uses the chosen row directly as an index
    // into kHornPens. The banner list below depends on the same rule.
    if (m_pPenList)
        for (const PenRow& pen : kHornPens) m_pPenList->AddItem(pen.text);
    if (m_pBannerList)
        for (const BannerRow& banner : kHornBanners) m_pBannerList->AddItem(banner.text);
    SetLabel(m_pSmallOwnedLabel, "0");
    SetLabel(m_pLargeOwnedLabel, "0");
    m_nPenItem = kNoPen;
}

CLoudSpeakerDlg::~CLoudSpeakerDlg() {
    // Whoever deletes the dialog, nothing keeps a pointer to it or to its controls afterwards.
    if (CChatSysMgr* chat = CChatSysMgr::Instance(); chat && chat->GetLoudSpeakerDlg() == this) {
        // Done only while this dialog is the registered one; if another has registered since, its
        // prices and stocks stay untouched.
        chat->ClearLoudSpeakerDlg();
        chat->m_penPrices.clear();
        chat->m_penItems.clear();
        std::fill(std::begin(chat->m_penStocks), std::end(chat->m_penStocks), 0);
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->ForgetOwnedDialog(this);
        ui->CloseLayer4Screen();
    }
}

// Looks the controls up by name, so the layout's screen must exist first. The other methods test
// the stored pointers before use, which lets a layout lack a control.
void CLoudSpeakerDlg::BindControls() {
    m_pSpeakerPage = HornControl("OptionSpeakerWindow");
    m_pBannerPage = HornControl("OptionBannerWindow");
    m_pSpeakerTab = BindClick("Speaker", this, &CLoudSpeakerDlg::OnPageTab);
    m_pBannerTab = BindClick("Banner", this, &CLoudSpeakerDlg::OnPageTab);
    m_pCallTab = HornControl("Call");
    if (m_pCallTab) m_pCallTab->Enable(false);
    m_pSmallTab = BindClick("littleSpeaker", this, &CLoudSpeakerDlg::OnSmallHorn);
    m_pLargeTab = BindClick("largeSpeaker", this, &CLoudSpeakerDlg::OnLargeHorn);
    SetChecked(m_pSpeakerTab, true);
    SetChecked(m_pSmallTab, true);
    ShowBannerPage(false);
    m_pContent = HornControlAs<Ctl2D::CCtlEdit>("content");
    BindClick("expression", this, &CLoudSpeakerDlg::OnExpression);
    m_pRepeatsEdit = HornControlAs<Ctl2D::CCtlEdit>("submittimes");
    m_pIntervalEdit = HornControlAs<Ctl2D::CCtlEdit>("intervaltimes");
    m_pSubmit = BindClick("submit", this, &CLoudSpeakerDlg::OnSubmit);
    // Pause shares the submit handler: on the horn page each press flips m_nSending, and
    // ShowTotals shows only one of the two buttons at a time.
    m_pPause = BindClick("pause", this, &CLoudSpeakerDlg::OnSubmit);
    m_pSmallOwnedLabel = HornControlAs<Ctl2D::CCtlLabel>("littleowntimes");
    m_pLargeOwnedLabel = HornControlAs<Ctl2D::CCtlLabel>("largeowntimes");
    m_pSmallPriceLabel = HornControlAs<Ctl2D::CCtlLabel>("littlePrice");
    m_pLargePriceLabel = HornControlAs<Ctl2D::CCtlLabel>("largePrice");
    BindClick("DrawDown", this, &CLoudSpeakerDlg::OnPenDrop);
    m_pPenList = HornControlAs<Ctl2D::CCtlReportList>("PenColorList");
    if (m_pPenList) {
        HideAndDisable(m_pPenList);
        m_pPenList->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CLoudSpeakerDlg::OnPenSelect));
    }
    m_pPenName = HornControlAs<Ctl2D::CCtlLabel>("PenColorName");
    m_pPenPriceLabel = HornControlAs<Ctl2D::CCtlLabel>("PenPrice");
    m_pPenNumLabel = HornControlAs<Ctl2D::CCtlLabel>("PenNum");
    m_pTotalLabel = HornControlAs<Ctl2D::CCtlLabel>("TotalPrice");
    m_pRemainLabel = HornControlAs<Ctl2D::CCtlLabel>("RemainPrice");
    m_pFriendList = HornControlAs<Ctl2D::CCtlReportList>("ChatFriendList");
    if (m_pFriendList) {
        m_pFriendList->Show(true);
        m_pFriendList->Enable(true);
        m_pFriendList->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CLoudSpeakerDlg::OnFriendSelect));
    }
    BindClick("BannerFriendList", this, &CLoudSpeakerDlg::OnFriendDrop);
    m_pFriendPanel = HornControl("Friend");
    HideAndDisable(m_pFriendPanel);
    m_pPlayerName = HornControlAs<Ctl2D::CCtlEdit>("PlayerName");
    BindClick("BannerDrawDown", this, &CLoudSpeakerDlg::OnBannerDrop);
    m_pBannerList = HornControlAs<Ctl2D::CCtlReportList>("BannerList");
    if (m_pBannerList) {
        HideAndDisable(m_pBannerList);
        m_pBannerList->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CLoudSpeakerDlg::OnBannerSelect));
    }
    m_pBannerName = HornControlAs<Ctl2D::CCtlLabel>("BannerName");
    m_pBannerDefine = HornControlAs<Ctl2D::CCtlLabel>("BannerDefine");
    m_pBannerPriceLabel = HornControlAs<Ctl2D::CCtlLabel>("BannerPrice");
    m_pBannerNumLabel = HornControlAs<Ctl2D::CCtlLabel>("BannerNum");
    m_pBannerRemainLabel = HornControlAs<Ctl2D::CCtlLabel>("BannerRemainPrice");
    m_pBannerContent = HornControlAs<Ctl2D::CCtlEdit>("BannerContent");
    BindClick("cancel", this, &CLoudSpeakerDlg::OnClose);
    m_pCloseControl = BindClick("Close", this, &CLoudSpeakerDlg::OnClose);
}

void CLoudSpeakerDlg::Create() {
    m_nRepeats = 0;
    m_nInterval = 0;
    m_nHornPrice = m_nPenPrice = m_nSmallPrice = m_nLargePrice = 0;
    m_nTotalPrice = 0;
    m_nPenStock = 0;
    m_bClosed = 0;
    // The window stays where the layout puts it while it fades and grows in.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        if (CCtlBase* window = ui->FindControl("WinMainEffect")) {
            m_fMoveStartX = m_fMoveEndX = window->m_fX;
            m_fMoveStartY = m_fMoveEndY = window->m_fY;
        }
    }
    // The destructor compares against this registration to decide whether the chat manager's pen
    // data is its own to clear.
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->SetLoudSpeakerDlg(this);
}

// Without a clock the result stays 0, so no time seems to pass between horns and a run sends no
// repeats.
uint32_t CLoudSpeakerDlg::Now() const {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

std::string CLoudSpeakerDlg::EditText(Ctl2D::CCtlEdit* edit) const { return edit ? edit->GetText() : std::string(); }

int32_t CLoudSpeakerDlg::EditNumber(Ctl2D::CCtlEdit* edit) const {
    // Leading digits only, as a typed count is read; no overflow on a long row of digits.
    const std::string text = EditText(edit);
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // The cap applies after each digit, which keeps the next step in range: 1000000 * 10 + 9
        // is 10000009, still fits, and is cut back to 1000000. An empty text or one starting with
        // a letter gives 0.
        value = std::min(kHornNumberCap, value * 10 + (c - '0'));
    }
    return value;
}

bool CLoudSpeakerDlg::IsBannerPageShown() const { return m_pBannerPage != nullptr && m_pBannerPage->IsVisible(); }

void CLoudSpeakerDlg::ShowBannerPage(bool banner) {
    if (m_pSpeakerPage) m_pSpeakerPage->Show(!banner);
    if (m_pBannerPage) m_pBannerPage->Show(banner);
}

void CLoudSpeakerDlg::ShowNumber(Ctl2D::CCtlLabel* label, int64_t value) { SetLabel(label, std::to_string(value)); }

void CLoudSpeakerDlg::SetContentText(const std::string& text) {
    // An empty text leaves what the player has typed as it is.
    if (!text.empty() && m_pContent) m_pContent->SetText(text.c_str());
}

void CLoudSpeakerDlg::InsertEmote(int32_t index) {
    Ctl2D::CCtlEdit* target = IsBannerPageShown() ? m_pBannerContent : m_pContent;
    if (target == nullptr) return;
    std::string command;
    CChatInputRules::GetEmoteCommand(index, command);
    // The emote is added at the end, and the limit applies to the old text and the command
    // together.
    target->SetText(CutHornText(target->GetText() + command, kInputLimit).c_str());
}

// --- handlers -------------------------------------------------------------------------------------

void CLoudSpeakerDlg::OnPageTab(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const bool banner = SameControl(m_pBannerTab, source);
    SetChecked(m_pSpeakerTab, !banner);
    SetChecked(m_pBannerTab, banner);
    if (m_pCallTab) m_pCallTab->Enable(false);
    ShowBannerPage(banner);
    if (banner) {
        // Moving to the banner page ends a horn run. Each switch of page also asks for that page's
        // prices again, and the answer carries the same page number.
        StopSending();
        SendToServer(plat::CMsg(kHornPriceReq) << kHornPageBanners, 0);
        SendToServer(plat::CMsg(kHornFriendListReq), 0);
    } else {
        SendToServer(plat::CMsg(kHornPriceReq) << kHornPagePrices, 0);
    }
}

void CLoudSpeakerDlg::OnSmallHorn(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    SetChecked(m_pSmallTab, true);
    SetChecked(m_pLargeTab, false);
    // Affects the shown total and the next run. A run already under way keeps the size and price
    // copied into its HornRun.
    m_nHornPrice = m_nSmallPrice;
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->m_bSmallSpeaker = true;
}

void CLoudSpeakerDlg::OnLargeHorn(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    SetChecked(m_pSmallTab, false);
    SetChecked(m_pLargeTab, true);
    m_nHornPrice = m_nLargePrice;
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->m_bSmallSpeaker = false;
}

void CLoudSpeakerDlg::OnPenDrop(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) ToggleShown(m_pPenList);
}

void CLoudSpeakerDlg::OnPenSelect(CCtlElement*, int32_t index) {
    // Rows outside the table are ignored before anything changes, as the index is used on
    // kHornPens and the stocks without further checks.
    if (index < 0 || index >= kPens) return;
    HideAndDisable(m_pPenList);
    SetLabel(m_pPenName, kHornPens[index].text);
    const CChatSysMgr* chat = CChatSysMgr::Instance();
    // The price list is empty until the first price answer arrives, and until then a pen's price
    // reads as 0.
    auto priceOf = [&](int i) {
        return chat && static_cast<size_t>(i) < chat->m_penPrices.size() ? chat->m_penPrices[static_cast<size_t>(i)] : 0;
    };
    const int32_t stock = chat ? chat->m_penStocks[index] : 0;
    // Kept as a row index beside the item number, because CountHorn uses it to write the used-up
    // stock back to the chat manager.
    m_nSelectedPen = static_cast<uint32_t>(index);
    if (index == 0) {
        SetLabel(m_pPenPriceLabel, "");
        SetLabel(m_pPenNumLabel, "");
        // A price of 0 takes the pen out of ComputeTotal whatever the stock is: 5 horns with none
        // in stock add 5 * 0.
        m_nPenPrice = 0;
        m_nPenItem = kNoPen;
        m_nPenStock = static_cast<uint32_t>(std::max(0, stock));
        return;
    }
    m_nPenPrice = static_cast<uint32_t>(std::max(0, priceOf(index)));
    m_nPenStock = static_cast<uint32_t>(std::max(0, stock));
    m_nPenItem = kHornPens[index].item;
    ShowNumber(m_pPenPriceLabel, m_nPenPrice);
    ShowNumber(m_pPenNumLabel, m_nPenStock);
}

void CLoudSpeakerDlg::OnBannerDrop(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) ToggleShown(m_pBannerList);
}

void CLoudSpeakerDlg::OnBannerSelect(CCtlElement*, int32_t index) {
    if (index < 0 || index >= kBanners) return;
    HideAndDisable(m_pBannerList);
    const size_t at = static_cast<size_t>(index);
    SetLabel(m_pBannerName, kHornBanners[index].text);
    // Holds the item number, not the row. OnSubmit takes 0 to mean that no banner has been chosen.
    m_nSelectedBanner = kHornBanners[index].item;
    SetLabel(m_pBannerDefine, kHornBanners[index].definition);
    // Both vectors are filled by the banner price answer; before it arrives the labels show 0.
    ShowNumber(m_pBannerPriceLabel, at < m_bannerPrices.size() ? m_bannerPrices[at] : 0);
    ShowNumber(m_pBannerNumLabel, at < m_bannersOwned.size() ? m_bannersOwned[at] : 0);
}

void CLoudSpeakerDlg::OnFriendDrop(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) ToggleShown(m_pFriendPanel);
}

void CLoudSpeakerDlg::OnFriendSelect(CCtlElement*, int32_t index) {
    std::string name;
    if (m_pFriendList == nullptr || !m_pFriendList->GetItemText(index, 0, name)) return;
    if (m_pPlayerName) m_pPlayerName->SetText(name.c_str());
    // The name was picked from a list in the open panel, so the toggle closes it.
    ToggleShown(m_pFriendPanel);
}

void CLoudSpeakerDlg::OnExpression(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->SetPopMenu();
}

void CLoudSpeakerDlg::OnClose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    Close();
    m_strContent = CutHornText(EditText(m_pContent), kContentLimit);
    SendToServer(plat::CMsg(kHornUserInfoReq), 1);
}

// OnSubmit switches m_nSending on before it checks the horn fields, so a refusal has to stop
// sending as well as show the notice.
void CLoudSpeakerDlg::Refuse(const std::string& text) {
    OpenNoticeBox(1, text);
    StopSending();
}

// Handles submit and pause on both pages. On the banner page it checks the three inputs and hands
// over to m_bannerPost. On the horn page it flips m_nSending, checks the fields and the money, and
// then marks the run as due or asks for confirmation if it costs anything.
void CLoudSpeakerDlg::OnSubmit(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (IsBannerPageShown()) {
        StopSending();
        if (m_nSelectedBanner == 0) return Refuse("请选择横幅。");
        if (EditText(m_pBannerContent).empty()) return Refuse("请输入横幅内容。");
        if (EditText(m_pPlayerName).empty()) return Refuse("请输入横幅发送对象。");
        m_bannerPost.Query();
        return;
    }
    CWordFilter filter;
    // The text is cut before it is filtered, so the filter sees just the part that can be sent.
    m_strContent = filter.FilterChatLine(CutHornText(EditText(m_pContent), kContentLimit));
    m_nSending = m_nSending ? 0 : 1;
    // Limited before the cast, since a plain cast could wrap into the valid range: 65546 would
    // become 10, but here it becomes 32767 and fails the check below.
    m_nRepeats = static_cast<int16_t>(std::min<int32_t>(EditNumber(m_pRepeatsEdit), INT16_MAX));
    m_nInterval = static_cast<uint32_t>(EditNumber(m_pIntervalEdit));
    // The press was on pause: the flag went from 1 to 0 and none of the checks apply.
    if (m_nSending == 0) return StopSending();
    if (m_strContent.empty() || EditText(m_pRepeatsEdit).empty() || EditText(m_pIntervalEdit).empty())
        return Refuse("请输入必要的喇叭信息：次数、间隔及内容");
    if (m_nInterval < 1 || m_nInterval > kHornMaxInterval) return Refuse("您输入的喇叭发送间隔时间有误，请重新输入");
    if (m_nRepeats < 1 || m_nRepeats > kHornMaxRepeats) return Refuse("您输入的喇叭发送次数有误，请重新输入");
    m_nTotalPrice = ComputeTotal();
    // Both sides are widened because the money is signed and the total is not. Compared as
    // unsigned, a balance of -1 would count as 4294967295 and cover any total.
    if (static_cast<int64_t>(m_nRemainingMoney) < static_cast<int64_t>(m_nTotalPrice))
        return Refuse("你的发送消费总金额超出了你的实际拥有金额");
    if (m_nTotalPrice > 0) {
        // Nothing may go out while the question is open; OnConfirmHorns switches sending on again
        // after a yes.
        StopSending();
        char question[256];
        std::snprintf(question, sizeof question, "您本次操作需要总计花费%u M币，是否确定继续？", m_nTotalPrice);
        // The answer arrives later and its handler uses this dialog, so the callback is tied to
        // m_alive.
        if (CNoticeDlg* box = OpenNoticeBox(6, question))
            box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnConfirmHorns(answer); }));
        return;
    }
    // Nothing to pay, so no question is needed. Update picks the mark up and starts the run.
    m_bSendDue = true;
}

void CLoudSpeakerDlg::OnConfirmHorns(int code) {
    // Any other answer leaves sending stopped, as OnSubmit left it.
    if (code != CNoticeDlg::ANSWER_YES) return;
    CWordFilter filter;
    m_strContent = filter.FilterChatLine(m_strContent);
    if (EditText(m_pRepeatsEdit).empty()) return;
    // Must be set before StartRun: CountHorn keeps a run for repeating only while m_nSending is
    // on.
    m_nSending = 1;
    m_nRepeats = static_cast<int16_t>(std::min<int32_t>(EditNumber(m_pRepeatsEdit), INT16_MAX));
    m_nInterval = static_cast<uint32_t>(EditNumber(m_pIntervalEdit));
    StartRun();
}

// --- sending --------------------------------------------------------------------------------------

bool CLoudSpeakerDlg::SmallSelected() const {
    const CChatSysMgr* chat = CChatSysMgr::Instance();
    // The chat manager's flag decides, and the tab counts only when there is no manager.
    return chat ? chat->m_bSmallSpeaker : IsChecked(m_pSmallTab);
}

uint32_t CLoudSpeakerDlg::HornsOwnedOfSize() const { return SmallSelected() ? m_nSmallOwned : m_nLargeOwned; }

// Only horns and pens beyond the stock cost money. With 10 repeats, 4 horns owned at a price of 5
// and 7 pens in stock at a price of 2, that is 6 * 5 + 3 * 2 = 36. A stock larger than the repeats
// gives a negative difference, which counts as 0.
uint32_t CLoudSpeakerDlg::ComputeTotal() const {
    const int64_t repeats = m_nRepeats;
    const int64_t horns = std::max<int64_t>(0, repeats - HornsOwnedOfSize());
    const int64_t pens = std::max<int64_t>(0, repeats - m_nPenStock);
    const int64_t total = horns * m_nHornPrice + pens * m_nPenPrice;
    return static_cast<uint32_t>(std::clamp<int64_t>(total, 0, UINT32_MAX));
}

plat::CMsg CLoudSpeakerDlg::HornMessage(const HornRun& run) const {
    // Both sizes share one message body; the size only selects the message number.
    return plat::CMsg(run.small ? kHornSmall : kHornLarge) << run.pen << run.content << uint32_t{1};
}

void CLoudSpeakerDlg::StartRun() {
    // Cleared first, so that Update does not start the same run again while its first horn is
    // held.
    m_bSendDue = false;
    // A copy of all the choices: changing the pen, size or text later does not alter the horns of
    // a run under way.
    HornRun run{SmallSelected(), m_nPenItem, m_strContent, m_nHornPrice, m_nPenPrice};
    const plat::CMsg first = HornMessage(run);
    if (!m_runStart.Send(run, first, 0)) return;
    // Without a password it left at once; a held one is counted once the password let it out.
    if (std::optional<HornRun> started = m_runStart.TakeAnswer()) CountHorn(*started);
    else m_bStartHeld = true;
}

// Repeats go straight to the server; only a run's first horn passes through m_runStart and its
// password.
void CLoudSpeakerDlg::SendHorn() {
    if (!m_run) return;
    SendToServer(HornMessage(*m_run), 0);
    CountHorn(*m_run);
}

// Each horn that goes out is counted here: the run ends after the chosen number of horns even
// when the server's echoes of them are lost, and the stock it used up is the stock it shows.
void CLoudSpeakerDlg::CountHorn(const HornRun& run) {
    // If sending has been stopped meanwhile, the horn is still counted below but no run is stored,
    // so no repeats follow.
    if (m_nSending) m_run = run;
    uint32_t& owned = run.small ? m_nSmallOwned : m_nLargeOwned;
    // Stock goes first, and a horn costs money only once none is left, which is the same rule
    // ComputeTotal uses.
    if (owned > 0) --owned;
    else m_nRemainingMoney -= static_cast<int32_t>(run.hornPrice);
    if (run.pen != kNoPen) {
        // The pen's stock is known for the pen chosen now only.
        if (m_nPenItem == run.pen && m_nPenStock > 0) {
            --m_nPenStock;
            // Written back so that choosing another pen and then this one again shows the reduced
            // stock, not the one from the last price answer.
            if (CChatSysMgr* chat = CChatSysMgr::Instance(); chat && m_nSelectedPen < kPens)
                chat->m_penStocks[m_nSelectedPen] = static_cast<int32_t>(m_nPenStock);
        } else {
            m_nRemainingMoney -= static_cast<int32_t>(run.penPrice);
        }
    }
    if (m_nRepeats > 0) --m_nRepeats;
    ShowNumber(m_pRemainLabel, m_nRemainingMoney);
    // The interval to the next horn is measured from here, so a first horn held by the password
    // box delays the rest by the same time.
    m_nLastSendTime = Now();
}

// Drives the run. Sending comes first, so that the count, the stocks and the total shown further
// down already include a horn that went out in this call.
void CLoudSpeakerDlg::Update() {
    if (m_bStartHeld) {
        // The run's first horn is held by the password box: counted once it left; the box
        // cancelled ends the run with nothing sent.
        if (std::optional<HornRun> started = m_runStart.TakeAnswer()) {
            m_bStartHeld = false;
            CountHorn(*started);
        } else if (!m_runStart.IsPending()) {
            m_bStartHeld = false;
            StopSending();
        }
    } else if (m_nSending && m_nRepeats > 0) {
        if (!m_run) {
            if (m_bSendDue) StartRun();
        } else if (Now() - m_nLastSendTime >= m_nInterval * 1000u) {
            // With an interval of 5, the horn goes out once the clock is at least 5000 past the
            // last one.
            SendHorn();
        }
    }
    // While idle, the count follows the edit field, which keeps the shown total in step with
    // typing. While sending it is the other way round: the field is overwritten with the horns
    // still to go.
    if (!m_nSending) m_nRepeats = static_cast<int16_t>(std::min<int32_t>(EditNumber(m_pRepeatsEdit), INT16_MAX));
    if (m_nSending) {
        if (m_pRepeatsEdit) m_pRepeatsEdit->SetTextNoCaret(std::to_string(m_nRepeats).c_str());
        ShowNumber(m_pSmallOwnedLabel, m_nSmallOwned);
        ShowNumber(m_pLargeOwnedLabel, m_nLargeOwned);
    }
    // Ends a run after its last horn: 3 repeats are counted down to 2, 1 and 0. It also applies
    // while idle with an empty or zero count.
    if (m_nRepeats <= 0) StopSending();
    ShowTotals();
}

void CLoudSpeakerDlg::ShowTotals() {
    // During a run this is the cost of the horns still to come, as both the count and the stocks
    // have gone down.
    if (m_nRepeats > 0) m_nTotalPrice = ComputeTotal();
    SetLabel(m_pTotalLabel, m_nTotalPrice == 0 || m_nRepeats == 0 ? std::string() : std::to_string(m_nTotalPrice));
    ShowNumber(m_pPenNumLabel, m_nPenStock);
    if (m_pSubmit) m_pSubmit->Show(!m_nSending);
    if (m_pPause) {
        m_pPause->Show(m_nSending != 0);
        // While the password box holds the first horn, that box decides whether the run goes on,
        // so pausing is not offered.
        m_pPause->Enable(!m_bStartHeld);
    }
}

// --- messages -------------------------------------------------------------------------------------

void CLoudSpeakerDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    // The message is only the signal to refill; the names are read from CNameList.
    case kHornFriendListAck: RefillFriendList(); break;
    case kHornPriceAck: OnPriceAnswer(msg); break;
    default: m_bannerPost.OnMessage(msg); break;
    }
}

void CLoudSpeakerDlg::RefillFriendList() {
    if (m_pFriendList == nullptr) return;
    m_pFriendList->DeleteAllItems();
    const CNameList* names = CNameList::Instance();
    if (names == nullptr) return;
    for (const std::string& name : names->m_names) {
        const int32_t row = m_pFriendList->AddItem(name.c_str());
        if (row >= 0) m_pFriendList->SetItemColor(row, 0, kHornFriendColour);
    }
}

// Reads a result, the page number, the money left and then the body of that page. Values go into
// locals first and are stored only if the whole message could be read, so a damaged answer leaves
// the old prices in place.
void CLoudSpeakerDlg::OnPriceAnswer(plat::CMsg& msg) {
    int32_t result = 0;
    uint8_t page = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    msg >> page;
    int32_t remaining = 0;
    msg >> remaining;
    if (page == kHornPagePrices) {
        uint32_t smallPrice = 0, smallOwned = 0, largePrice = 0, largeOwned = 0;
        // A price and a stock for each real pen. Row 0, no pen, is not in the message.
        uint32_t pens[kPens - 1][2] = {};
        msg >> smallPrice >> smallOwned >> largePrice >> largeOwned;
        for (auto& pen : pens) msg >> pen[0] >> pen[1];
        if (msg.IsBad()) return LOG_WARNING("CLoudSpeakerDlg::OnMessage", "damaged price answer ignored");
        m_nRemainingMoney = remaining;
        m_nSmallPrice = smallPrice;
        m_nSmallOwned = smallOwned;
        m_nLargePrice = largePrice;
        m_nLargeOwned = largeOwned;
        ShowNumber(m_pRemainLabel, remaining);
        ShowNumber(m_pSmallPriceLabel, smallPrice);
        ShowNumber(m_pSmallOwnedLabel, smallOwned);
        ShowNumber(m_pLargePriceLabel, largePrice);
        ShowNumber(m_pLargeOwnedLabel, largeOwned);
        if (CChatSysMgr* chat = CChatSysMgr::Instance()) {
            // Puts a zero entry in row 0, so that the list can be indexed by pen row. Row 2, the
            // red pen, is then filled from pens[1].
            chat->m_penPrices.assign(1, 0);
            chat->m_penItems.assign(1, static_cast<int32_t>(kNoPen));
            chat->m_penStocks[0] = 0;
            for (int i = 1; i < kPens; ++i) {
                chat->m_penPrices.push_back(static_cast<int32_t>(pens[i - 1][0]));
                chat->m_penStocks[i] = HornCount(pens[i - 1][1]);
                chat->m_penItems.push_back(static_cast<int32_t>(kHornPens[i].item));
            }
            // Large is taken only if its tab is checked and the small one is not; any other state
            // counts as small.
            chat->m_bSmallSpeaker = IsChecked(m_pSmallTab) || !IsChecked(m_pLargeTab);
            m_nHornPrice = chat->m_bSmallSpeaker ? smallPrice : largePrice;
        }
        if (CPlayerMgr* players = CPlayerMgr::Instance(); players && players->GetOwnPlayer()) {
            // The player's own record takes the new horn counts too, limited by HornCount to what
            // its signed fields hold.
            players->GetOwnPlayer()->itemCount100000 = HornCount(smallOwned);
            players->GetOwnPlayer()->itemCounts2[0] = HornCount(largeOwned);
        }
        return;
    }
    if (page == kHornPageBanners) {
        // The message carries all the counts first and then all the prices, unlike the pens, whose
        // price and stock come in pairs.
        std::vector<uint32_t> owned(kBanners), prices(kBanners);
        for (uint32_t& count : owned) msg >> count;
        for (uint32_t& price : prices) msg >> price;
        if (msg.IsBad()) return LOG_WARNING("CLoudSpeakerDlg::OnMessage", "damaged price answer ignored");
        m_nRemainingMoney = remaining;
        ShowNumber(m_pBannerRemainLabel, remaining);
        m_bannerPrices = prices;
        m_bannersOwned = owned;
        // Only the chosen banner's count is on show, so only that label needs refreshing. With
        // nothing chosen it is left alone.
        for (int i = 0; i < kBanners; ++i)
            if (m_nSelectedBanner != 0 && m_nSelectedBanner == kHornBanners[i].item)
                ShowNumber(m_pBannerNumLabel, owned[static_cast<size_t>(i)]);
        return;
    }
    LOG_WARNING("CLoudSpeakerDlg::OnMessage", "price answer of unknown page " + std::to_string(page) + " ignored");
}

// Called back by m_bannerPost, so the fields are read at that moment and not when submit was
// pressed.
void CLoudSpeakerDlg::FillBannerContent(CBannerPost::Content& content) const {
    content.item = m_nSelectedBanner;
    content.addressee = EditText(m_pPlayerName);
    content.text = EditText(m_pBannerContent);
}

void CLoudSpeakerDlg::OnBannerSent(int32_t result) {
    // After a successful banner the page is requested again, so its stock and money come from the
    // server and are not counted down here as they are for horns.
    if (result == 0) SendToServer(plat::CMsg(kHornPriceReq) << kHornPageBanners, 0);
}
