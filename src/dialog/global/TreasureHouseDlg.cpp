/*
 * Runs a jar-smashing game whose results come from the server: button handlers send requests, and
 * OnMessage hands the answers to the On...Ack methods, which update counts, jars and windows.
 * Create asks for the whole state, and OnHouseAck fills it in. A smash goes from OnJar to
 * OnSmashAck, then through a countdown to OnSmashShown, which reveals the prize. Notices and
 * questions lock the main window through EnableMain, so whatever closes them must unlock it again.
 * Refreshes, bought chances and the devil's fee go through paid request objects, whose answers
 * count only if TakeAnswer accepts them.
 */
#include "dialog/global/TreasureHouseDlg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/EftAnimation.h"
#include "VogUIMgr.h"
#include "data/CountdownMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include <initializer_list>
#include "system/CursorMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

// Prizes obtained so far, and so also the one-based slot of the latest one. OnHouseAck recounts
// it, and OnSmashAck raises it before OnSmashShown uses it.
int32_t g_nTreasurePrizes = 0;

namespace {

// Counts the server sends (chances, tickets, refreshes) are held within a range the dialog's own
// steps up and down cannot overflow.
constexpr int32_t kThCountLimit = 1000000;
// A count of -5 becomes 0 and one of 2000000 becomes 1000000, which leaves ample room for the
// single steps after a smash.
int32_t ThCount(int32_t value) { return std::clamp(value, 0, kThCountLimit); }

const int32_t kThItemCodes[] = {100082, 100140, 100717, 100807, 100876, 101242,
                                101243, 101244, 101252, 101253, 101254};

// `tickets` is the text on show and `cost` the number subtracted after an exchange, so the two
// must be changed together. The row's index is what goes to the server.
struct ThPrizeRow {
    int32_t item;
    const char* name;
    const char* tickets;
    int32_t cost;
};
const ThPrizeRow kThMalePrizes[CTreasureHouseDlg::kPrizeRows] = {
    {15641, "云梭天使 男翼", "10张兑换卷", 10}, {15645, "云梭天使 男鞋", "10张兑换卷", 10},
    {15644, "云梭天使 男裤", "15张兑换卷", 15}, {15642, "云梭天使 男衣", "20张兑换卷", 20},
    {15643, "云梭天使 男发", "30张兑换卷", 30}};
// Costs differ from the male table: the row at index 2 takes 10 tickets here but 15 there, so rows
// must be reached through ThPrizes.
const ThPrizeRow kThFemalePrizes[CTreasureHouseDlg::kPrizeRows] = {
    {15636, "云梭天使 女翼", "10张兑换卷", 10}, {15640, "云梭天使 女鞋", "10张兑换卷", 10},
    {15639, "云梭天使 女裙", "10张兑换卷", 10}, {15637, "云梭天使 女衣", "30张兑换卷", 30},
    {15638, "云梭天使 女发", "30张兑换卷", 30}};

// Where the smash effect is placed, by zero-based jar index, three jars to a row: index 4, the
// control jar5, lies at -2, 38.
const float kThJarPositions[CTreasureHouseDlg::kJars][2] = {{-27, 61}, {-2, 61}, {23, 61}, {-27, 38}, {-2, 38},
                                                             {23, 38},  {-27, 15}, {-2, 15}, {23, 15}};

// One entry per list row, with long rules broken by hand. Adding or removing a line shifts the
// rows that kThRuleStarts points to.
const char* const kThRules[] = {"  连续上线，会获得更", "  多的砸罐机会，中断", "  则会重新计算哦。",
                                "  砸罐机会可以进行购", "  买，必须0点前使用完", "  ，超过时间则会清空",
                                "  道具的数量是可以累", "  积。",               "  集齐兑换券可以进行",
                                "  道具兑换。",         "  翻牌之后必须刷新才", "  可以继续进行游戏",
                                "  9个罐子中有机率会", "  出现恶魔，必须花费", "  一定数额的M币赶走",
                                "  才能续游戏哦，否则", "  无法继续游戏，剩余", "  次数次日不累加。"};

// Rows of kThRules where a rule begins: the third rule starts at row 6 and runs on into row 7, so
// the next start is 8.
const int kThRuleStarts[] = {0, 3, 6, 8, 10, 12};

const char* const kThNoMoney1 = "对不起，M币不足！";
const char* const kThNoMoney2 = "请去充值";

std::string ThNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// The format must hold exactly one int conversion; text beyond 63 bytes is cut off.
std::string ThFormat(const char* format, int32_t value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

void ThLabel(const std::string& name, const std::string& text) { SetLabelText(name, text); }

// Without an own player the answer is male, so there is a prize table to show in that case too.
bool ThPlayerMale() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own == nullptr || own->gender == 1;
}

const ThPrizeRow* ThPrizes() { return ThPlayerMale() ? kThMalePrizes : kThFemalePrizes; }

// The index of the control among the names prefix1..prefixN, or -1.
int ThIndexOf(const CCtlElement* source, const char* prefix, int count) {
    if (source == nullptr) return -1;
    const std::string name = source->GetName();
    // Control names count from 1 and the arrays from 0: jar3 gives 2.
    for (int i = 1; i <= count; ++i)
        if (name == ThNumbered(prefix, i)) return i - 1;
    return -1;
}

// Reads `count` 32-bit values; false (nothing to store) when the message is short.
bool ThReadInts(plat::CMsg& msg, int32_t* values, int count) {
    // The message is checked once, after the loop, so `values` may hold junk on false. Callers
    // read into a local array and copy from it only on success.
    for (int i = 0; i < count; ++i) msg >> values[i];
    return !msg.IsBad();
}

}  // namespace

CTreasureHouseDlg::CTreasureHouseDlg() = default;

// The countdown group holds a delegate to this dialog, so it must be removed before the object is
// gone.
CTreasureHouseDlg::~CTreasureHouseDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->RemoveGroup(kCountdownGroup, false);
    m_Effect.Stop();
}

// Accepts the special results -6 to -1 and the listed items. The jar states 0 and 2 give false,
// which is why OnHouseAck skips them before asking.
bool CTreasureHouseDlg::IsKnownCode(int32_t code) {
    if (code >= -6 && code <= -1) return true;
    for (int32_t item : kThItemCodes)
        if (item == code) return true;
    return false;
}

// The price depends on the refreshes already made: counts 0, 1 and 2 are paid in G币, and from 3 on
// the price stays at 100M币. OnRefreshAck picks its refusal text by the same limit.
std::string CTreasureHouseDlg::RefreshPriceText(int32_t refreshCount) {
    switch (refreshCount) {
        case 0: return "刷新需要消耗10000G币";
        case 1: return "刷新需要消耗20000G币";
        case 2: return "刷新需要消耗40000G币";
        default: return refreshCount < 0 ? "刷新需要消耗10000G币" : "刷新需要消耗100M币";
    }
}

void CTreasureHouseDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    // OnSmashAck starts this group's countdown, and the listener OnSmashShown then reveals the
    // prize.
    if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) {
        countdowns->CreateGroup(kCountdownGroup);
        countdowns->AddListener(kCountdownGroup, Ctl2D::MakeDelegate(this, &CTreasureHouseDlg::OnSmashShown));
    }
    BindClick("close", this, &CTreasureHouseDlg::OnClose);
    BindClick("change", this, &CTreasureHouseDlg::OnChange);
    BindClick("Remake", this, &CTreasureHouseDlg::OnRemake);
    BindClick("Refresh", this, &CTreasureHouseDlg::OnRefresh);
    BindClick("Play", this, &CTreasureHouseDlg::OnPlay);
    BindClick("game_rule", this, &CTreasureHouseDlg::OnTab);
    BindClick("game_badges", this, &CTreasureHouseDlg::OnTab);
    BindClick("AddHammer", this, &CTreasureHouseDlg::OnAddHammer);
    // Button i buys i chances, so the label at index i - 1 must name that same number.
    static const char* const kBuyPrices[] = {"1次50MB", "2次75MB", "3次100MB", "4次125MB", "5次150MB"};
    for (int i = 1; i <= 5; ++i) {
        BindClick(ThNumbered("BuyHammer", i), this, &CTreasureHouseDlg::OnBuyHammer);
        ThLabel(ThNumbered("BuyHammer", i), kBuyPrices[i - 1]);
    }
    BindClick("cancelChange", this, &CTreasureHouseDlg::OnCancelChange);
    BindClick("closeMoShi", this, &CTreasureHouseDlg::OnCancelChange);
    BindClick("confirmChange", this, &CTreasureHouseDlg::OnConfirmChange);
    BindClick("prev", this, &CTreasureHouseDlg::OnPrevNext);
    BindClick("next", this, &CTreasureHouseDlg::OnPrevNext);
    for (int i = 1; i <= 3; ++i) {
        BindClick(ThNumbered("Noticeokok", i), this, &CTreasureHouseDlg::OnConfirm);
        BindClick(ThNumbered("Noticeokclose", i), this, &CTreasureHouseDlg::OnConfirmClose);
    }
    BindClick("Noticeclose1", this, &CTreasureHouseDlg::OnNoticeClose);
    BindClick("Noticeclose2", this, &CTreasureHouseDlg::OnNoticeClose);
    for (const char* name : {"Devilok1", "Devilclose1", "Devilok2"})
        BindClick(name, this, &CTreasureHouseDlg::OnDevilButton);
    for (int i = 1; i <= kJars; ++i) {
        CCtlBase* jar = BindClick(ThNumbered("jar", i), this, &CTreasureHouseDlg::OnJar);
        if (jar) jar->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(this, &CTreasureHouseDlg::OnJarHover));
    }
    // A report list tells its row choice, not a command.
    if (auto* prizes = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("PrizeList")))
        prizes->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CTreasureHouseDlg::OnPrizeRow));

    for (const char* name : {"numcanusered", "Lantern", "game_badges", "rulelistback", "rulelist", "WinMainBuyHammer",
                             "winForscrollInActRule", "WinMainNotice1", "WinMainNotice2", "WinMainNoticeOK1",
                             "WinMainNoticeOK2", "WinMainNoticeOK3", "WinMainDevil1", "WinMainDevil2", "rules"})
        HideControl(name);
    // The exchange window is disabled as well as hidden; OnChange has to undo both.
    HideControl("WinMainChange");
    DisableControl("WinMainChange");
    ShowControl("winForscrollInAct", true);
    ThLabel("numuse", "00/");
    for (const char* name : {"numcanuse", "numcanusered", "numhammer"}) ThLabel(name, "00");
    // The labels stand at zero until the answer to this request reaches OnHouseAck.
    SendToServer(plat::CMsg(MSG_HOUSE_REQ), 0);
}

void CTreasureHouseDlg::Update() {
    // The paid requests need this call on every update of the dialog.
    for (CPaidRequestBase* paid : std::initializer_list<CPaidRequestBase*>{&m_refresh, &m_chances, &m_devil}) paid->Update();
    // Set again on each update from m_nCursor, so the kind chosen by the last SetCursor keeps
    // being applied.
    if (g_pCursorMgr) g_pCursorMgr->SetCursorKind(m_nCursor == 2 ? 2 : 0);
}

void CTreasureHouseDlg::SetCursor(int32_t kind) {
    m_nCursor = kind;
    if (g_pCursorMgr) g_pCursorMgr->SetCursorKind(static_cast<uint8_t>(kind == 2 ? 2 : 0));
}

// Asks for fresh balances and user info before closing; the close button goes through OnClose,
// which sends neither.
void CTreasureHouseDlg::RequestClose() {
    SendToServer(plat::CMsg(MSG_BALANCE_REQ), 0);
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
    Close();
}

void CTreasureHouseDlg::OnClose(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

void CTreasureHouseDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_BALANCE_ACK: OnBalanceAck(msg); break;
        case MSG_HOUSE_ACK: OnHouseAck(msg); break;
        case MSG_FLIP_ACK: OnFlipAck(msg); break;
        case MSG_REFRESH_ACK: OnRefreshAck(msg); break;
        case MSG_EXCHANGE_ACK: OnExchangeAck(msg); break;
        case MSG_CHANCE_ACK: OnChanceAck(msg); break;
        case MSG_SMASH_ACK: OnSmashAck(msg); break;
        case MSG_DEVIL_ACK: OnDevilAck(msg); break;
        default: break;
    }
}

// The lock on the main window behind notices and questions. Each path that passes false needs a
// later step that passes true, or the game stays unusable.
void CTreasureHouseDlg::EnableMain(bool enable) { EnableControl("WinMainTH", enable); }

// The character after the 13 of "WinMainNotice" picks the labels: '1' means NoticeTip11 and
// NoticeTip12, anything else the pair of the second window. A shorter name would be read past its
// end.
void CTreasureHouseDlg::Notice(const char* window, const std::string& first, const std::string& second) {
    const bool main = window[std::string("WinMainNotice").size()] == '1';
    EnableMain(false);
    ShowControl(window, true);
    ThLabel(main ? "NoticeTip11" : "NoticeTip21", first);
    ThLabel(main ? "NoticeTip12" : "NoticeTip22", second);
}

// Two labels share one place, and just one is visible: the red one once chances were bought. The
// hidden one may keep an old number, as the text goes only to the label on show.
void CTreasureHouseDlg::ShowTotal() {
    const bool red = m_nBought != 0;
    ThLabel(red ? "numcanusered" : "numcanuse", ThFormat("%02d", m_nTotal));
    ShowControl("numcanusered", red);
    ShowControl("numcanuse", !red);
}

// `jar` counts from 1. Jars still in play get the picture for all four states; opened ones, which
// the callers also disable, get it for state 2 alone.
void CTreasureHouseDlg::SetJarLook(int jar, const std::string& picture, bool allStates) {
    m_jarPictures[jar - 1] = picture;
    auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(ThNumbered("jar", jar)));
    if (button == nullptr) return;
    if (allStates) {
        for (int index : {2, 0, 3, 1}) button->SetStateAni(picture.c_str(), index);
    } else {
        button->SetStateAni(picture.c_str(), 2);
    }
}

void CTreasureHouseDlg::PutObtained(int slot, int32_t code) {
    // Slots count from 1; a prize beyond the last slot gets no picture.
    if (slot < 1 || slot > kObtainSlots) return;
    m_obtainPictures[slot - 1] = ThFormat("TreasureHouse\\pt_%d.an", code);
    if (auto* picture = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(ThNumbered("obtain", slot))))
        picture->SetStateAni(m_obtainPictures[slot - 1].c_str(), 0);
}

// Restores the whole round from one answer. The prize count drops to 0 before anything is checked
// and is then counted up from the obtained codes.
void CTreasureHouseDlg::OnHouseAck(plat::CMsg& msg) {
    g_nTreasurePrizes = 0;
    int32_t r = -1;
    msg >> r;
    if (msg.IsBad() || r != 0) return;
    // badges 7, left, used, total, jars 9, days, obtained 10, tickets, refreshes, bought
    int32_t v[kBadges + 3 + kJars + 1 + kObtainSlots + 3];
    // Everything is read into the buffer first, so a short answer changes no member. The reads
    // below must keep the order listed above, since only the position tells the values apart.
    if (!ThReadInts(msg, v, static_cast<int>(sizeof(v) / sizeof(v[0])))) {
        LOG_WARNING("CTreasureHouseDlg::OnHouseAck", "short treasure house answer ignored");
        return;
    }
    const int32_t* p = v;
    for (int32_t& badge : m_anBadges) badge = *p++;
    m_nLeft = ThCount(*p++);
    m_nUsed = ThCount(*p++);
    m_nTotal = ThCount(*p++);
    for (int i = 0; i < kJars; ++i) {
        m_anJars[i] = *p++;
        // A devil found earlier blocks again after reopening: OnJar shows its window while
        // m_bDevil is set.
        if (m_anJars[i] == -2) m_bDevil = 1;
        if (m_anJars[i] == 2) SetJarLook(i + 1, "TreasureHouse\\gold.an", true);
    }
    m_nDays = *p++;
    for (int32_t& code : m_anObtained) code = *p++;
    m_nTickets = ThCount(*p++);
    m_nRefreshCount = ThCount(*p++);
    // Not clamped, because ShowTotal only asks whether it is zero.
    m_nBought = *p++;

    HideControl("HammerNum");
    HideControl("usenum");
    ThLabel("numday", ThFormat("%03d", m_nDays));
    if (auto* days = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("numday"))) days->SetColor(0xFF1B0906);
    ThLabel("numhammer", ThFormat("%02d", m_nLeft));
    ThLabel("numuse", ThFormat("%02d/", m_nUsed));
    ShowTotal();
    // Zero is an empty slot. Code -5 counts but gets no picture, so its slot stays bare: -1, -5,
    // 100082 gives a count of 3 with pictures in slots 1 and 3.
    for (int32_t code : m_anObtained) {
        if (code == 0) continue;
        ++g_nTreasurePrizes;
        if (code != -5) PutObtained(g_nTreasurePrizes, code);
    }
    for (int i = 0; i < kJars; ++i) {
        const int32_t state = m_anJars[i];
        // States 0 and 2 are jars not yet opened and stay clickable. Any other state is shown as a
        // result and disabled, even an unknown one, which is logged too.
        if (state == 0 || state == 2) continue;
        if (!IsKnownCode(state)) LOG_WARNING("CTreasureHouseDlg::OnHouseAck", "unknown jar state " + std::to_string(state));
        SetJarLook(i + 1, ThFormat("TreasureHouse\\price_%d.an", state), false);
        DisableControl(ThNumbered("jar", i + 1));
    }
    // A non-zero badge value is also its picture's name: 5 loads TreasureHouse\5.an.
    for (int i = 0; i < kBadges; ++i)
        if (m_anBadges[i] != 0)
            if (auto* badge = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(ThNumbered("badgeempty", i + 1))))
                badge->SetStateAni(ThFormat("TreasureHouse\\%d.an", m_anBadges[i]).c_str(), 0);
}

// Arms the jars: until this is set, OnJar sends no smash and the cursor does not change over them.
void CTreasureHouseDlg::OnPlay(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) m_bPlaying = 1;
}

void CTreasureHouseDlg::OnJarHover(CCtlElement*, uint32_t state) { SetCursor(state != 0 && m_bPlaying ? 2 : 0); }

void CTreasureHouseDlg::OnJar(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int index = ThIndexOf(source, "jar", kJars);
    if (index < 0) return;
    // Tested before m_bPlaying, so the devil's window comes up even if play was not pressed.
    if (m_bDevil) {
        ShowControl("WinMainDevil1", true);
        SetCursor(0);
        EnableMain(false);
        return;
    }
    if (!m_bPlaying) return;
    // The answer does not name the jar, so the index is kept here for OnSmashAck and OnSmashShown.
    m_nJarIndex = index;
    plat::CMsg request(MSG_SMASH_REQ);
    request << m_nJarIndex;
    SendToServer(request, 1);
}

// First half of a smash result: books it, marks the jar and starts the countdown. A refusal opens
// a window in its place.
void CTreasureHouseDlg::OnSmashAck(plat::CMsg& msg) {
    int32_t r = -100;
    int32_t prize = 0;
    msg >> r;
    // The prize is read only on success, so a refusal that carries just the result code does not
    // count as short.
    if (r == 0) msg >> prize;
    if (msg.IsBad()) {
        LOG_WARNING("CTreasureHouseDlg::OnSmashAck", "short smash answer ignored");
        return;
    }
    SetCursor(0);
    m_bPlaying = 0;
    // Locked for every result at first. Success is unlocked by OnSmashShown, an unknown code in
    // the default branch, and the others by the buttons of the window they open.
    EnableMain(false);
    switch (r) {
        case 0: {
            // Puts back the flag cleared above, so the player can go on without pressing play
            // again; after a refusal it stays 0.
            m_bPlaying = 1;
            m_nPrize = prize;
            if (!IsKnownCode(prize)) LOG_WARNING("CTreasureHouseDlg::OnSmashAck", "unknown prize " + std::to_string(prize));
            ++g_nTreasurePrizes;
            DisableControl(ThNumbered("jar", m_nJarIndex + 1));
            SetJarLook(m_nJarIndex + 1, "TreasureHouse\\price.an", false);
            ShowControl("Lantern", true);
            // Booked now, but the labels change only in OnSmashShown, together with the prize.
            --m_nLeft;
            ++m_nUsed;
            m_Effect.Play(kEffectId, 2, 2);
            m_Effect.SetTransform(kThJarPositions[m_nJarIndex][0], kThJarPositions[m_nJarIndex][1], 0, 0, 0, 0, 15, 15,
                                  15);
            // The prize stays hidden behind price.an until this count has run and OnSmashShown is
            // called.
            if (CCountdownMgr* countdowns = CCountdownMgr::Instance()) countdowns->ResetAndSet(kCountdownGroup, 3);
            return;
        }
        case -1:
        case -2: Notice("WinMainNotice1", "你还没有砸罐子的机会", ""); return;
        case -3: Notice("WinMainNotice1", "您今天的砸罐子机会已经使用完，", "要继续请购买。"); return;
        case -4: Notice("WinMainNotice1", "你没有道具锤子", "请去跳几局吧"); return;
        case -6: Notice("WinMainNotice1", "每日0时系统更新，", "请重新登录藏宝屋。"); return;
        case -5: ShowControl("WinMainDevil1", true); return;
        default:
            // An answer the dialog does not know must not leave the window locked.
            LOG_WARNING("CTreasureHouseDlg::OnSmashAck", "unlisted smash result " + std::to_string(r));
            EnableMain(true);
            return;
    }
}

// Second half of a smash: uses m_nPrize and m_nJarIndex as left by OnSmashAck to show the result
// and apply its effect.
void CTreasureHouseDlg::OnSmashShown(const char*) {
    m_Effect.Stop();
    const int32_t code = m_nPrize;
    if (IsKnownCode(code)) SetJarLook(m_nJarIndex + 1, ThFormat("TreasureHouse\\price_%d.an", code), false);
    // Must come before the switch, since a notice or the devil's window locks the main window
    // again.
    EnableMain(true);
    HideControl("Lantern");
    ThLabel("numhammer", ThFormat("%02d", m_nLeft));
    ThLabel("numuse", ThFormat("%02d/", m_nUsed));
    // Code -5 gets no picture here either, as in OnHouseAck; its notice sends the player to the
    // mailbox.
    if (code != -5) PutObtained(g_nTreasurePrizes, code);
    if (g_nTreasurePrizes >= 1 && g_nTreasurePrizes <= kObtainSlots) m_anObtained[g_nTreasurePrizes - 1] = code;
    switch (code) {
        case -1: Notice("WinMainNotice1", "你太不幸啦，没有砸中任何东西。", ""); break;
        case -2:
            m_bDevil = 1;
            ShowControl("WinMainDevil1", true);
            EnableMain(false);
            break;
        case -3:
            // Code -3 raises the total of chances by one, and ShowTotal puts it into whichever
            // label is in use.
            ++m_nTotal;
            ShowTotal();
            break;
        case -4: ++m_nTickets; break;
        case -5: Notice("WinMainNotice1", "恭喜您砸到金罐子，获得翅膀", "奖励请到邮箱查收"); break;
        default: break;
    }
}

// Asks first; the flip request goes out from OnConfirm when Noticeokok1 is pressed.
void CTreasureHouseDlg::OnRemake(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    EnableMain(false);
    ShowControl("WinMainNoticeOK1", true);
    ThLabel("NoticeokTip11", "翻牌后此轮砸罐子结束，必");
    ThLabel("NoticeokTip12", "须刷新后才能继续砸罐子");
}

void CTreasureHouseDlg::OnRefresh(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    EnableMain(false);
    ShowControl("WinMainNoticeOK2", true);
    // Shows the price of the next refresh, worked out from those already made.
    ThLabel("NoticeokTip21", RefreshPriceText(m_nRefreshCount));
}

void CTreasureHouseDlg::OnAddHammer(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_bBuyOpen = m_bBuyOpen ? 0 : 1;
    ShowControl("WinMainBuyHammer", m_bBuyOpen != 0);
}

void CTreasureHouseDlg::OnBuyHammer(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int index = ThIndexOf(source, "BuyHammer", 5);
    if (index < 0) return;
    // BuyHammer3 has index 2 and buys 3 chances; OnConfirm sends this number.
    m_nBuyCount = index + 1;
    EnableMain(false);
    ShowControl("WinMainNoticeOK3", true);
    ThLabel("NoticeokTip31", ThFormat("您确定要购买%d次砸罐子机会吗？", m_nBuyCount));
}

// One handler for three questions, told apart by the button's number: flip, refresh, buy chances.
// The last two cost money and so go through their paid request objects.
void CTreasureHouseDlg::OnConfirm(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    switch (ThIndexOf(source, "Noticeokok", 3)) {
        case 0: SendToServer(plat::CMsg(MSG_FLIP_REQ), 0); break;
        case 1: m_refresh.Send(m_nRefreshCount, plat::CMsg(MSG_REFRESH_REQ), 0); break;
        case 2: {
            plat::CMsg request(MSG_CHANCE_REQ);
            request << m_nBuyCount;
            m_chances.Send(m_nBuyCount, request, 0);
            break;
        }
        default: break;
    }
}

// Nothing is sent. The button's number also names its window: Noticeokclose2 hides
// WinMainNoticeOK2.
void CTreasureHouseDlg::OnConfirmClose(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int index = ThIndexOf(source, "Noticeokclose", 3);
    if (index < 0) return;
    HideControl(ThNumbered("WinMainNoticeOK", index + 1));
    EnableMain(true);
}

void CTreasureHouseDlg::OnFlipAck(plat::CMsg& msg) {
    int32_t r = -1;
    int32_t codes[kJars] = {};
    msg >> r;
    // Codes follow only a result of 0, and a short list is dropped before any jar changes.
    if (r == 0 && !ThReadInts(msg, codes, kJars)) {
        LOG_WARNING("CTreasureHouseDlg::OnFlipAck", "short flip answer ignored");
        EnableMain(true);
        return;
    }
    // Every jar is opened and disabled, so no smash is possible until OnRefreshAck enables them
    // again.
    if (r == 0) {
        HideControl("WinMainNoticeOK1");
        for (int i = 0; i < kJars; ++i) {
            m_anJars[i] = codes[i];
            if (IsKnownCode(codes[i])) SetJarLook(i + 1, ThFormat("TreasureHouse\\price_%d.an", codes[i]), false);
            DisableControl(ThNumbered("jar", i + 1));
        }
    }
    EnableMain(true);
}

void CTreasureHouseDlg::OnRefreshAck(plat::CMsg& msg) {
    // Only the answer to a refresh of ours: a late or repeated one changes nothing.
    if (!m_refresh.TakeAnswer()) return;
    int32_t r = -100;
    int32_t states[kJars] = {};
    msg >> r;
    // The result is checked before the states are read, and those only on success, so a bad answer
    // changes neither jars nor count.
    if (msg.IsBad() || (r == 0 && !ThReadInts(msg, states, kJars))) {
        LOG_WARNING("CTreasureHouseDlg::OnRefreshAck", "short refresh answer ignored");
        return;
    }
    if (r == 0) {
        EnableMain(true);
        HideControl("WinMainNoticeOK2");
        // Raises the next price too: going from 2 to 3 moves it from 40000G币 to 100M币.
        ++m_nRefreshCount;
        // Each jar gets its closed look on all states and becomes clickable; gold is set
        // afterwards, or the plain picture would cover it.
        for (int k = 1; k <= kJars; ++k) {
            SetJarLook(k, ThFormat("TreasureHouse\\jar%d.an", k), true);
            EnableControl(ThNumbered("jar", k), true);
            m_anJars[k - 1] = states[k - 1];
            if (states[k - 1] == 2) SetJarLook(k, "TreasureHouse\\gold.an", true);
        }
    } else if (r == 1) {
        HideControl("WinMainNoticeOK2");
        // A refused refresh has not raised the count, so up to 2 means the price was in G币 and
        // beyond that in M币.
        if (m_nRefreshCount <= 2)
            Notice("WinMainNotice1", "所需G币不足", "");
        else
            Notice("WinMainNotice1", kThNoMoney1, kThNoMoney2);
    } else if (r == -1) {
        // The server refuses because of the devil, so the flag is set here as well and its window
        // opens in place of the question.
        m_bDevil = 1;
        HideControl("WinMainNoticeOK2");
        EnableMain(false);
        ShowControl("WinMainDevil1", true);
    }
}

void CTreasureHouseDlg::OnChanceAck(plat::CMsg& msg) {
    if (!m_chances.TakeAnswer()) return;
    HideControl("WinMainNoticeOK3");
    int32_t r = -100;
    int32_t bought = 0;
    msg >> r;
    if (r == 0) msg >> bought;
    // `bought` stays 0 on a refusal, so the test for a negative number bears only on a successful
    // answer.
    if (msg.IsBad() || bought < 0) {
        LOG_WARNING("CTreasureHouseDlg::OnChanceAck", "short or negative chance answer ignored");
        return;
    }
    if (r == 0) {
        // A server total near the limit must not wrap into a negative count.
        m_nTotal = ThCount(static_cast<int32_t>(std::min<int64_t>(int64_t{m_nTotal} + bought, INT32_MAX)));
        // Set before ShowTotal, which goes over to the red label because of it.
        m_nBought = 1;
        ShowTotal();
        Notice("WinMainNotice1", ThFormat("您成功购买了%d次使用机会", bought), "");
    } else if (r == 1) {
        Notice("WinMainNotice1", kThNoMoney1, kThNoMoney2);
    } else if (r == -2) {
        Notice("WinMainNotice1", "每天最多购买五次，", "请明天再来");
    }
}

// Paying sends the request; declining leads to a second window, whose button unlocks the main one.
// m_bDevil stays set in that case, so the next jar click brings the devil back.
void CTreasureHouseDlg::OnDevilButton(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string name = source->GetName();
    if (name == "Devilok1") {
        m_devil.Send(1, plat::CMsg(MSG_DEVIL_REQ), 1);
    } else if (name == "Devilclose1") {
        HideControl("WinMainDevil1");
        ShowControl("WinMainDevil2", true);
    } else if (name == "Devilok2") {
        HideControl("WinMainDevil2");
        EnableMain(true);
    }
}

void CTreasureHouseDlg::OnDevilAck(plat::CMsg& msg) {
    if (!m_devil.TakeAnswer()) return;
    int32_t r = -100;
    msg >> r;
    if (msg.IsBad()) return;
    if (r == 0) {
        Notice("WinMainNotice1", "恭喜您成功赶走了恶魔，", "可以继续游戏了。");
        DisableControl("WinMainDevil1");
        HideControl("WinMainDevil1");
        // Only now does OnJar let smashes through again.
        m_bDevil = 0;
    } else if (r == -1) {
        Notice("WinMainNotice1", kThNoMoney1, kThNoMoney2);
        // The devil's window stays visible but disabled behind the notice; OnNoticeClose enables
        // it again, so the player can still pay or decline.
        DisableControl("WinMainDevil1");
    }
}

// The first notice lies over the main window and perhaps the devil's, so closing it frees both.
// The second lies over the exchange window, and the main one stays locked until OnCancelChange.
void CTreasureHouseDlg::OnNoticeClose(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    if (source->GetName() == "Noticeclose1") {
        HideControl("WinMainNotice1");
        EnableMain(true);
        EnableControl("WinMainDevil1", true);
    } else {
        HideControl("WinMainNotice2");
        EnableControl("WinMainChange", true);
    }
}

// Keeps number, list row and avatar in step after m_nPrizeIndex changes. The index must already
// lie within the table; index 0 is shown as 奖品1.
void CTreasureHouseDlg::ShowPrizeSelection() {
    const ThPrizeRow& row = ThPrizes()[m_nPrizeIndex];
    ThLabel("Labelidx", ThFormat("奖品%d", m_nPrizeIndex + 1));
    if (auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("PrizeList"))) list->SetCurSel(m_nPrizeIndex);
    if (auto* show = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("AvtShowForPrize")))
        show->ShowItem(row.item, ThPlayerMale() ? 1 : 0);
}

void CTreasureHouseDlg::OnChange(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    EnableMain(false);
    EnableControl("WinMainChange", true);
    ShowControl("WinMainChange", true);
    m_nPrizeIndex = 0;
    // Rows are rebuilt at each opening from the table for the player's gender; InsertItem returns
    // the row that the further columns are written to.
    if (auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("PrizeList"))) {
        list->DeleteAllItems();
        const ThPrizeRow* rows = ThPrizes();
        for (int i = 0; i < kPrizeRows; ++i) {
            const int32_t at = list->InsertItem(i, rows[i].tickets);
            list->SetItemText(at, 1, rows[i].name);
            list->SetItemText(at, 2, rows[i].tickets);
        }
    }
    ShowPrizeSelection();
    ThLabel("volumesNum", std::to_string(m_nTickets));
}

void CTreasureHouseDlg::OnPrevNext(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const int step = source->GetName() == "next" ? 1 : -1;
    // Adding the count keeps the sum from going negative, which % would not wrap: with five
    // prizes, stepping back from 0 gives (0 - 1 + 5) % 5 = 4.
    m_nPrizeIndex = (m_nPrizeIndex + step + m_nPrizeCount) % m_nPrizeCount;
    ShowPrizeSelection();
}

void CTreasureHouseDlg::OnPrizeRow(CCtlElement*, int32_t row) {
    // Rows outside the table are ignored, so ShowPrizeSelection never gets a bad index from here.
    if (row < 0 || row >= m_nPrizeCount) return;
    m_nPrizeIndex = row;
    ShowPrizeSelection();
}

// Sends the row's index and no item code. Whether the tickets suffice is left to the server's
// answer.
void CTreasureHouseDlg::OnConfirmChange(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    plat::CMsg request(MSG_EXCHANGE_REQ);
    request << m_nPrizeIndex;
    SendToServer(request, 0);
}

void CTreasureHouseDlg::OnExchangeAck(plat::CMsg& msg) {
    int32_t r = -100;
    msg >> r;
    if (msg.IsBad()) return;
    if (r == 0) {
        // The answer carries just a result, so the cost comes from the table: the male row at
        // index 2 takes 15, and 40 tickets become 25.
        m_nTickets -= ThPrizes()[m_nPrizeIndex].cost;
        ThLabel("volumesNum", std::to_string(m_nTickets));
        Notice("WinMainNotice2", "你成功兑换了道具，", "请去邮件查收");
    } else if (r == 1) {
        Notice("WinMainNotice2", "你还没达到所需的数量，", "请继续收集");
    }
}

// Shared by both ways out of the exchange window. It must free the main window, which OnChange
// locked.
void CTreasureHouseDlg::OnCancelChange(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    EnableMain(true);
    DisableControl("WinMainChange");
    HideControl("WinMainChange");
    if (source && source->GetName() == "cancelChange") m_nPrizeIndex = 0;
}

// Switches between badges and rules: what belongs to one view is shown exactly when the other's is
// hidden, including the button that leads to the other view.
void CTreasureHouseDlg::OnTab(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const bool rules = source->GetName() == "game_rule";
    for (int i = 1; i <= kBadges; ++i) ShowControl(ThNumbered("badgeempty", i), !rules);
    ShowControl("Getbadges", !rules);
    ShowControl("game_rule", !rules);
    for (const char* name : {"rules", "game_badges", "rulelistback", "rulelist", "winForscrollInActRule"})
        ShowControl(name, rules);
    if (!rules) return;
    if (auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("PrizeListRule"))) {
        list->DeleteAllItems();
        for (int i = 0; i < static_cast<int>(sizeof(kThRules) / sizeof(kThRules[0])); ++i) list->InsertItem(i, kThRules[i]);
        // Each rule's first line carries the marker.
        const std::vector<PicRecord> tip = FindUiPicFrames(kTipPicture, false);
        // Without the marker picture the rules are still listed, just unmarked.
        if (!tip.empty()) {
            const PicRecord& marker = tip.front();
            for (int row : kThRuleStarts)
                list->SetItemStyle(row, 0, marker.handle, marker.left, marker.top, marker.right, marker.bottom,
                                   marker.rectSet != 0);
        }
    }
}

void CTreasureHouseDlg::OnBalanceAck(plat::CMsg& msg) {
    uint32_t words[4] = {};
    // All four words are read before the check, so a short answer leaves the player's balances as
    // they were.
    for (uint32_t& word : words) msg >> word;
    if (msg.IsBad()) return;
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own == nullptr) return;
    own->SetBalances(words);
}
