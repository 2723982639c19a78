/*
 * Lets the player light icons on the love tree, refresh the buttons, claim prizes and trade
 * fragments. Clicks switch panels and send requests, and OnMessage hands each answer to the
 * handler that updates the screen. A handler checks the result with LtAccepted first, and the
 * longer answers then go through a Read function that fills its target only when the whole message
 * was good. m_state keeps the last known tree; the glow of the buttons, the prize rows and the
 * refresh question depend on it, so it has to be current before they are worked out.
 */
#include "dialog/lovetree/LoveTreeDlg.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlElement;

namespace {

// Love points needed for each prize row, lowest first: row 0 opens at 15 and row 9 at 130.
constexpr int32_t kLtThresholds[CLoveTreeDlg::kPrizeRows] = {15, 30, 40, 50, 65, 80, 90, 100, 115, 130};
constexpr uint32_t kLtLabelColour = 0xFFFFE23D, kLtLabelShadow = 0xFF4A2B5E;
constexpr uint32_t kLtPrizeColour = 0xFFFFFFFF, kLtPrizeShadow = 0xFF220E0B;
// Where the picking effect plays over each button.
constexpr float kLtPickPlaces[CLoveTreeDlg::kButtons][2] = {{-39, 1}, {-16, 1}, {6, 0}, {26, 0}, {50, 0}};
// Bytes of an exchange entry with an empty name.
constexpr size_t kLtOfferMinBytes = 4 + 4 + 4 + 2 + 4 + 4;

std::string LtN(const char* prefix, int n) { return prefix + std::to_string(n); }

// The number after the prefix in the control's name within 0..last, or -1.
int LtIndex(const CCtlElement* source, const char* prefix, int last) {
    // Whole names are compared, so with the prefix IconBtn a control called IconBtn12 is not taken
    // for number 1.
    if (source == nullptr) return -1;
    for (int i = 0; i <= last; ++i)
        if (source->GetName() == LtN(prefix, i)) return i;
    return -1;
}

// An answer's result: true for 0; refusal code k (1, 2, ...) shows the k-th text, other codes
// `otherwise` when given, else nothing. A message that ends before its result counts as refused.
bool LtAccepted(plat::CMsg& msg, std::initializer_list<const char*> refusals, const char* otherwise = nullptr) {
    uint32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return false;
    // Codes count from 1 and the list from 0: with two refusals, code 2 shows entry 1, while code
    // 3 falls through to `otherwise`. The result is unsigned, so a negative code arrives as a huge
    // number and takes that same path.
    if (result != 0 && result <= refusals.size())
        OpenNoticeBox(1, refusals.begin()[result - 1]);
    else if (result != 0 && otherwise)
        OpenNoticeBox(1, otherwise);
    return result == 0;
}

std::string LtFormat(const char* format, int32_t value) {
    char text[160];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

void LtColourLabel(const std::string& name, uint32_t colour, uint32_t shadow) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name))) label->SetColor(colour);
    SetControlShadow(name, shadow);
}

void LtSound(int32_t index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

// Only a known own player with gender 1 gives 1; in every other case, also without a player, the
// items are shown for 0.
uint8_t LtGender() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own != nullptr && own->gender == 1 ? 1 : 0;
}

void LtShowItem(const std::string& name, int32_t itemId) {
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name))) view->ShowItem(itemId, LtGender());
}

}  // namespace

bool LoveTreeState::Read(plat::CMsg& msg, LoveTreeState& state) {
    // Filled in a local copy first, so a message that ends early leaves the caller's state as it
    // was.
    LoveTreeState read;
    msg >> read.lovePoints >> read.nowValue >> read.freeRefreshes;
    for (LoveTreeIcon& icon : read.tree) msg >> icon.id >> icon.lit;
    for (int32_t& button : read.buttons) msg >> button;
    if (msg.IsBad()) return false;
    state = read;
    return true;
}

bool LoveTreeRefresh::Read(plat::CMsg& msg, LoveTreeRefresh& refresh) {
    LoveTreeRefresh read;
    msg >> read.freeRefreshes;
    for (int32_t& button : read.buttons) msg >> button;
    if (msg.IsBad()) return false;
    refresh = read;
    return true;
}

bool LoveTreePrizes::Read(plat::CMsg& msg, LoveTreePrizes& prizes) {
    LoveTreePrizes read;
    uint32_t unused = 0;
    // The unused numbers must still be read, or the item id and the following rows would come from
    // the wrong bytes.
    for (LoveTreePrize& row : read.rows) msg >> row.number >> row.claimed >> unused >> row.itemId >> unused >> unused;
    if (msg.IsBad()) return false;
    prizes = read;
    return true;
}

// An entry takes at least 22 bytes, so 50 remaining bytes allow a count of 2 and refuse a count of
// 3. The caller's exchange is replaced only after the last entry has been read.
bool LoveTreeExchange::Read(plat::CMsg& msg, LoveTreeExchange& exchange) {
    LoveTreeExchange read;
    uint32_t count = 0;
    msg >> read.fragmentCount >> count;
    // A count the bytes cannot hold is refused before anything is reserved.
    if (msg.IsBad() || count > msg.GetRemaining() / kLtOfferMinBytes) return false;
    read.offers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        CLoveTreeOffer offer;
        uint32_t unused = 0;
        char name[kNameLimit + 1];
        msg >> unused >> offer.fragments >> offer.itemId >> name >> unused >> offer.days;
        // Checked for each entry, so that a half-read offer is not stored.
        if (msg.IsBad()) return false;
        offer.name = name;
        read.offers.push_back(std::move(offer));
    }
    exchange = std::move(read);
    return true;
}

CLoveTreeDlg::CLoveTreeDlg() = default;

CLoveTreeDlg::~CLoveTreeDlg() {
    // Coins and items may have changed: the own record is fetched again.
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    m_effect.Stop();
}

int32_t CLoveTreeDlg::PrizeThreshold(int row) {
    return row >= 0 && row < kPrizeRows ? kLtThresholds[row] : 0;
}

std::string CLoveTreeDlg::RefreshQuestion(bool glowing, int32_t freeRefreshes) {
    // Four questions: a glowing button adds a warning, and having no free refresh adds the price
    // of 500 M coins. OnRefresh makes the same test for a free refresh, so the price in the
    // question and the way the request is sent agree.
    if (glowing && freeRefreshes > 0)
        return LtFormat("当前按钮中已经拥有可点亮按钮,是否继续刷新,当前还拥有%d次刷新", freeRefreshes);
    if (glowing) return "当前按钮中已经拥有可点亮按钮,是否继续刷新,继续刷新需要花费500M币刷新";
    if (freeRefreshes > 0) return LtFormat("当前还拥有%d次刷新,是否刷新", freeRefreshes);
    return "是否花费500M币刷新";
}

// For id 7 this gives LoveTreeSys\ICON7.an.
std::string CLoveTreeDlg::IconPicture(int32_t id) { return "LoveTreeSys\\ICON" + std::to_string(id) + ".an"; }

// The screen has to exist before the rest runs, since the later calls look up its controls by
// name. The info request goes out last, when the controls that will show its answer are set up.
void CLoveTreeDlg::Create() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, true);
    ShowControl("WinLoveTree", true);
    for (const char* panel : {"WinPrize", "WinDraw", "WinHelp"}) HideControl(panel);
    BindClick("LoveHelp", this, &CLoveTreeDlg::OnHelp);
    BindClick("HelpClose", this, &CLoveTreeDlg::OnHelpClose);
    BindClick("LovePrize", this, &CLoveTreeDlg::OnPrizes);
    BindClick("PrizeClose", this, &CLoveTreeDlg::OnPrizeClose);
    BindClick("PrizeExchange", this, &CLoveTreeDlg::OnExchangePanel);
    BindClick("DrawX", this, &CLoveTreeDlg::OnExchangeClose);
    BindClick("TreeBtnClose", this, &CLoveTreeDlg::OnCloseButton);
    BindClick("LoveUpdate", this, &CLoveTreeDlg::OnRefresh);
    BindClick("PrizeDraw", this, &CLoveTreeDlg::OnClaim);
    BindClick("DrawNext", this, &CLoveTreeDlg::OnNextPage);
    BindClick("DrawBack", this, &CLoveTreeDlg::OnPrevPage);
    BindClick("DrawDraw", this, &CLoveTreeDlg::OnExchange);
    HideControl("LoveAn");
    HideControl("LoveAn1");
    for (int i = 0; i < kButtons; ++i) BindClick(LtN("IconBtn", i), this, &CLoveTreeDlg::OnPick);
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("lovexperience"))) {
        // The range matches the clamp in OnInfo, which keeps the position within 0 to 99.
        bar->SetRange(0, 99);
        bar->SetPos(0);
    }
    for (const char* label : {"loveTreeAmount", "loveTreeUpdate", "loveTreeNow", "m_pTreePointAll"})
        LtColourLabel(label, kLtLabelColour, kLtLabelShadow);
    SetLabelText("m_pTreePointAll", "16");
    for (int r = 0; r < kPrizeRows; ++r) LtColourLabel(LtN("PrizeLabelTex", r), kLtPrizeColour, kLtPrizeShadow);
    for (int r = 0; r < kRowsPerPage; ++r) {
        BindClick(LtN("DrawOn", r), this, &CLoveTreeDlg::OnRowChoice);
        if (auto* check = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(LtN("DrawOn", r)))) check->SetChecked(false);
    }
    SendToServer(plat::CMsg(MSG_INFO_REQ), 0);
}

// --- panels --------------------------------------------------------------------------------------

void CLoveTreeDlg::OnHelp(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ShowControl("WinHelp", true);
    // Disabled rather than hidden: the tree window stays on show while the help is open, and
    // OnHelpClose has to enable it again.
    DisableControl("WinLoveTree");
}

void CLoveTreeDlg::OnHelpClose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("WinHelp");
    EnableControl("WinLoveTree", true);
}

void CLoveTreeDlg::OnPrizes(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ShowControl("WinPrize", true);
    HideControl("WinLoveTree");
    SendToServer(plat::CMsg(MSG_PRIZE_LIST_REQ), 0);
}

void CLoveTreeDlg::OnPrizeClose(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("WinPrize");
    ShowControl("WinLoveTree", true);
}

void CLoveTreeDlg::OnExchangePanel(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    ShowControl("WinDraw", true);
    SendToServer(plat::CMsg(MSG_EXCHANGE_LIST_REQ), 0);
}

void CLoveTreeDlg::OnExchangeClose(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) HideControl("WinDraw");
}

void CLoveTreeDlg::OnCloseButton(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

// --- the tree ------------------------------------------------------------------------------------

void CLoveTreeDlg::OnPick(uint32_t code, CCtlElement* source, uint32_t) {
    const int i = LtIndex(source, "IconBtn", kButtons - 1);
    if (!IsPress(code) || i < 0) return;
    LtSound(kPickSound);
    m_effect.Stop();
    m_effect.Play(kPickEffect, 2, 2);
    m_effect.SetTransform(kLtPickPlaces[i][0], kLtPickPlaces[i][1], 0, 0, 0, 0, 2, 2, 2);
    plat::CMsg request(MSG_LIGHT_REQ);
    // The button's position goes out, counted from 0, not the id of its icon. The answer carries
    // the full tree and is handled by OnInfo.
    request << static_cast<uint32_t>(i);
    SendToServer(request, 0);
}

void CLoveTreeDlg::OnEffect() {
    // Shares m_effect with OnPick, so this effect replaces a picking effect that is still playing.
    m_effect.Stop();
    m_effect.Play(kTreeEffect, 2, 2);
    m_effect.SetTransform(10, 50, 0, 0, 0, 0, 5, 5, 5);
}

void CLoveTreeDlg::OnRefresh(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Taken from the controls themselves: SetButtonIcon shows IconEft for a button whose icon is
    // still unlit on the tree.
    bool glowing = false;
    for (int i = 0; i < kButtons; ++i)
        if (FindControl(LtN("IconEft", i)) && FindControl(LtN("IconEft", i))->IsShown()) glowing = true;
    CNoticeDlg* box = OpenNoticeBox(3, RefreshQuestion(glowing, m_state.freeRefreshes));
    // Without a free refresh it costs M coins: then it waits for the security password.
    const bool paid = m_state.freeRefreshes <= 0;
    // `paid` is fixed when the question is asked, so a new count arriving while the box is open
    // does not change how the request is sent. The callback uses the dialog, hence the tie to
    // m_alive in case the box outlasts it.
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, paid](int answer) {
            if (answer != CNoticeDlg::ANSWER_OK) return;
            if (paid) {
                m_paidRefresh.Send(1, plat::CMsg(MSG_REFRESH_REQ), 0);
            } else {
                SendToServer(plat::CMsg(MSG_REFRESH_REQ), 0);
            }
        }));
}

void CLoveTreeDlg::SetTreeIcon(int index, const LoveTreeIcon& icon) {
    ShowControl(LtN("IconTreeEft", index), icon.lit != 0);
    // Kept for SetButtonIcon, which compares each button with the stored tree.
    m_state.tree[static_cast<size_t>(index)] = icon;
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(LtN("IconTree", index)));
    if (target && g_pUIPicMgr) target->SetFrame(g_pUIPicMgr->GetPic(IconPicture(icon.id), nullptr));
}

void CLoveTreeDlg::SetButtonIcon(int index, int32_t id) {
    m_state.buttons[static_cast<size_t>(index)] = id;
    bool glow = false;
    // A button glows when the tree holds the same icon unlit: icon 7 with lit 0 glows, with lit 1
    // it does not, and an icon the tree lacks stays dark.
    for (const LoveTreeIcon& icon : m_state.tree)
        if (icon.id == id) glow = icon.lit == 0;
    ShowControl(LtN("IconEft", index), glow);
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(LtN("Icon", index)));
    if (target && g_pUIPicMgr) target->SetFrame(g_pUIPicMgr->GetPic(IconPicture(id), nullptr));
}

// Serves both the first request and a lit button, since both answers carry the complete tree.
// Nothing is taken over until the entire message has been read.
void CLoveTreeDlg::OnInfo(plat::CMsg& msg) {
    if (!LtAccepted(msg, {"数据库错误", "当天的次数已用完"})) return;
    LoveTreeState read;
    if (!LoveTreeState::Read(msg, read)) return;
    m_state.lovePoints = read.lovePoints;
    m_state.nowValue = read.nowValue;
    m_state.freeRefreshes = read.freeRefreshes;
    // Three points move the bar one step: 130 points give 43, and from 297 points on it stays at
    // 99.
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("lovexperience")))
        bar->SetPos(std::clamp(read.lovePoints / 3, 0, 99));
    SetLabelText("loveTreeAmount", std::to_string(read.lovePoints));
    SetLabelText("loveTreeUpdate", std::to_string(read.freeRefreshes));
    SetLabelText("loveTreeNow", std::to_string(read.nowValue));
    const bool bloom = read.lovePoints >= kBloomPoints;
    ShowControl("LoveAn", bloom);
    ShowControl("LoveAn1", !bloom);
    // Tree before buttons: SetButtonIcon works out the glow from the stored tree, so the reverse
    // order would compare with the previous one.
    for (int i = 0; i < kTreeIcons; ++i) SetTreeIcon(i, read.tree[static_cast<size_t>(i)]);
    for (int i = 0; i < kButtons; ++i) SetButtonIcon(i, read.buttons[static_cast<size_t>(i)]);
}

// TakeAnswer runs before the result is tested, so a refused refresh frees the button too.
void CLoveTreeDlg::OnRefreshAck(plat::CMsg& msg) {
    // Gives "LoveUpdate" back after a paid refresh; the tree the answer shows holds either way
    // (a free refresh is answered the same).
    m_paidRefresh.TakeAnswer();
    if (!LtAccepted(msg, {"数据库错误", "您的M币不足"})) return;
    LoveTreeRefresh read;
    if (!LoveTreeRefresh::Read(msg, read)) return;
    m_state.freeRefreshes = read.freeRefreshes;
    SetLabelText("loveTreeUpdate", std::to_string(read.freeRefreshes));
    // This answer brings no tree, so the glow is worked out from the one stored by the last
    // OnInfo.
    for (int i = 0; i < kButtons; ++i) SetButtonIcon(i, read.buttons[static_cast<size_t>(i)]);
}

// --- prizes --------------------------------------------------------------------------------------

void CLoveTreeDlg::SetPrizeRow(int row, const LoveTreePrize& prize) {
    LtShowItem(LtN("PrizeAvatar", row), static_cast<int32_t>(prize.itemId));
    m_prizeItems[static_cast<size_t>(row)] = static_cast<int32_t>(prize.itemId);
    // Hidden up front so that a claimed row, which returns early, shows neither of the two
    // markers.
    HideControl(LtN("PrizeLabel", row));
    if (prize.claimed != 0) {
        HideControl(LtN("PrizeLabelB", row));
        SetLabelText(LtN("PrizeLabelTex", row), "已领取");
        return;
    }
    // Judged by the points of the last OnInfo: with 45 points row 2, at 40, is reached and row 3,
    // at 50, is not.
    const bool reached = m_state.lovePoints >= PrizeThreshold(row);
    ShowControl(LtN("PrizeLabel", row), reached);
    ShowControl(LtN("PrizeLabelB", row), !reached);
    SetLabelText(LtN("PrizeLabelTex", row), std::to_string(PrizeThreshold(row)));
}

void CLoveTreeDlg::OnPrizeList(plat::CMsg& msg) {
    if (!LtAccepted(msg, {}, "数据库错误")) return;
    LoveTreePrizes read;
    if (!LoveTreePrizes::Read(msg, read)) return;
    // Two orders meet here: m_claimed follows the position in the message, which OnClaim sends
    // back, while the screen row follows the prize number. Number 3 goes to row 2 wherever it
    // stands in the list.
    for (size_t e = 0; e < read.rows.size(); ++e) {
        const LoveTreePrize& prize = read.rows[e];
        m_claimed[e] = prize.claimed;
        // A prize number outside 1-10 names no row.
        if (prize.number >= 1 && prize.number <= static_cast<uint32_t>(kPrizeRows))
            SetPrizeRow(static_cast<int>(prize.number) - 1, prize);
    }
}

void CLoveTreeDlg::OnClaim(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The first unclaimed position is sent without checking its points here; too few points come
    // back as a refusal in OnClaimAck. When everything is claimed, the number sent is kPrizeRows,
    // one past the last position.
    uint32_t position = kPrizeRows;
    for (size_t p = 0; p < m_claimed.size(); ++p)
        if (m_claimed[p] == 0) {
            position = static_cast<uint32_t>(p);
            break;
        }
    plat::CMsg request(MSG_CLAIM_REQ);
    request << position;
    SendToServer(request, 0);
}

void CLoveTreeDlg::OnClaimAck(plat::CMsg& msg) {
    if (!LtAccepted(msg, {"数据库错误", "心数不够", "当天的次数已用完"})) return;
    uint32_t kind = 0;
    msg >> kind;
    int32_t amount = 0;
    // Only kinds 1 and 2 carry an amount; reading one for another kind could run past the end and
    // lose the success notice.
    if (kind == 1 || kind == 2) msg >> amount;
    if (msg.IsBad()) return;
    if (kind == 1)
        OpenNoticeBox(1, LtFormat("你已经领取%dG币 ,请到邮箱中查看", amount));
    else if (kind == 2)
        OpenNoticeBox(1, LtFormat("你已经领取%dH币 ,请到邮箱中查看", amount));
    else
        OpenNoticeBox(1, "领取成功,请到邮箱中查看");
    LtSound(kClaimSound);
    // Fetches the rows again so that the claimed one is marked and m_claimed is up to date for the
    // next claim.
    SendToServer(plat::CMsg(MSG_PRIZE_LIST_REQ), 0);
}

// --- fragment exchange ---------------------------------------------------------------------------

void CLoveTreeDlg::ShowFragments(int32_t count) { SetLabelText("DrawNum", LtFormat("当前碎片数量: %d", count)); }

void CLoveTreeDlg::ShowPage() {
    for (int r = 0; r < kRowsPerPage; ++r) {
        // Row 0 of page 1 is offer number kRowsPerPage, so the second page continues where the
        // first ends.
        const size_t k = static_cast<size_t>(kRowsPerPage * m_nPage + r);
        // Rows past the last offer are blanked, or the texts and items of the page shown before
        // would stay.
        if (k >= m_offers.size()) {
            SetLabelText(LtN("DrawName", r), "");
            SetLabelText(LtN("DrawTime", r), "");
            LtShowItem(LtN("DrawAvatar", r), 0);
            m_offerItems[static_cast<size_t>(r)] = 0;
            continue;
        }
        const CLoveTreeOffer& offer = m_offers[k];
        // The name goes in as text, never as a format.
        SetLabelText(LtN("DrawName", r),
                     offer.days == -1 ? offer.name + "(永久)" : offer.name + "(" + std::to_string(offer.days) + "天)");
        SetLabelText(LtN("DrawTime", r), LtFormat("需要碎片: %d", offer.fragments));
        LtShowItem(LtN("DrawAvatar", r), offer.itemId);
        m_offerItems[static_cast<size_t>(r)] = offer.itemId;
    }
}

void CLoveTreeDlg::OnExchangeList(plat::CMsg& msg) {
    m_nPage = 0;
    if (!LtAccepted(msg, {}, "数据库错误")) return;
    LoveTreeExchange read;
    // A message that ran dry is logged at the end of OnMessage, so the warning here covers only
    // the refused count and neither case is logged twice.
    if (!LoveTreeExchange::Read(msg, read)) {
        // A count the message cannot hold is refused before the message runs dry.
        if (!msg.IsBad()) LOG_WARNING("CLoveTreeDlg::OnMessage", "damaged exchange list dropped");
        return;
    }
    m_offers = std::move(read.offers);
    ShowPage();
    ShowFragments(read.fragmentCount);
}

void CLoveTreeDlg::OnNextPage(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Pages are numbered 0 and 1, and 1 is the last.
    if (m_nPage == 1) {
        OpenNoticeBox(1, "已经是最后一页了");
        return;
    }
    m_nPage = 1;
    ShowPage();
}

void CLoveTreeDlg::OnPrevPage(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (m_nPage == 0) {
        OpenNoticeBox(1, "已经是第一页了");
        return;
    }
    m_nPage = 0;
    ShowPage();
}

void CLoveTreeDlg::OnRowChoice(uint32_t code, CCtlElement* source, uint32_t) {
    const int row = LtIndex(source, "DrawOn", kRowsPerPage - 1);
    if (!IsPress(code) || row < 0) return;
    // Kept relative to the page; OnExchange adds the page to it, so after turning the page the
    // choice means the same row there.
    m_nSelectedRow = row;
    for (int r = 0; r < kRowsPerPage; ++r)
        if (auto* check = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(LtN("DrawOn", r)))) check->SetChecked(r == row);
}

void CLoveTreeDlg::OnExchange(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const int k = m_nSelectedRow + kRowsPerPage * m_nPage;
    // A row without an entry offers nothing to exchange.
    if (k < 0 || static_cast<size_t>(k) >= m_offers.size()) return;
    CNoticeDlg* box = OpenNoticeBox(3, "是否兑换" + m_offers[static_cast<size_t>(k)].name);
    // k is captured by value, so turning the page while the question is open does not change which
    // offer is requested.
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [k](int answer) {
            if (answer != CNoticeDlg::ANSWER_OK) return;
            plat::CMsg request(MSG_EXCHANGE_REQ);
            request << static_cast<uint32_t>(k);
            SendToServer(request, 0);
        }));
}

void CLoveTreeDlg::OnExchangeAck(plat::CMsg& msg) {
    if (!LtAccepted(msg, {"数据库错误", "碎片不够"})) return;
    int32_t count = 0;
    msg >> count;
    if (msg.IsBad()) return;
    // The answer's count replaces the one on the label; nothing is subtracted here.
    ShowFragments(count);
    LtSound(kExchangeSound);
    OpenNoticeBox(1, "兑换成功");
}

void CLoveTreeDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_INFO_ACK:
    case MSG_LIGHT_ACK: OnInfo(msg); break;
    case MSG_REFRESH_ACK: OnRefreshAck(msg); break;
    case MSG_PRIZE_LIST_ACK: OnPrizeList(msg); break;
    case MSG_CLAIM_ACK: OnClaimAck(msg); break;
    case MSG_EXCHANGE_LIST_ACK: OnExchangeList(msg); break;
    case MSG_EXCHANGE_ACK: OnExchangeAck(msg); break;
    case MSG_EFFECT_NTF: OnEffect(); break;
    default: break;
    }
    // Every reader stops at the first missing field before it changes anything.
    if (msg.IsBad()) LOG_WARNING("CLoveTreeDlg::OnMessage", "damaged message " + std::to_string(msg.GetID()) + " dropped");
}
