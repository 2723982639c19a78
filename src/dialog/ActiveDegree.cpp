/*
 * Runs the activity panel: it asks the server for the player's figures, the craftable recipes and
 * the timed offer, and shows the answers. The constructor sends the first request, and Create
 * builds the controls and sends the rest. OnMessage passes each answer to a handler that stores
 * its values; Refresh writes the level, reminders and match list from them, while ShowOffer fills
 * the offer. Update drives the countdown, the repeated time requests and the tab rotation. Several
 * buttons do not open screens themselves but set request flags for the owning screen.
 */
#include "dialog/ActiveDegree.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/CtlAvtShow.h"
#include "StateMgr.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "VogUIMgr.h"
#include "data/LevelTables.h"
#include "data/RushShopMsg.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "platform/core/Time.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;
using Ctl2D::CCtlLabel;

namespace {

constexpr uint16_t MSG_ACTIVE_DEGREE_REQ = 62135;
constexpr uint16_t MSG_ACTIVE_DEGREE_ACK = 62136;
constexpr uint16_t MSG_REFINE_OPEN_REQ = 2139;
constexpr uint16_t MSG_REFINE_LIST_ACK = 2140;
constexpr uint16_t MSG_RUSH_SHOP_REQ = 59002;
constexpr uint16_t MSG_RUSH_SHOP_ACK = 59003;
constexpr uint16_t MSG_RUSH_SHOP_TIME_REQ = 59004;
constexpr uint16_t MSG_RUSH_SHOP_TIME_ACK = 59005;
constexpr uint16_t MSG_CHANNEL_EXIT_REQ = 1009;
constexpr uint32_t TIME_REQUEST_MS = 15000;
constexpr uint32_t TAB_CHANGE_MS = 5000;
// When the countdown runs out, Update asks for the time at once only in phases up to this one.
constexpr uint8_t LAST_OFFER_PHASE = 7;
// The community hall's page at the dance place, where the panel offers most of its reminders.
constexpr int kHallDancePage = 4;

// The four tables below are parallel: entry i belongs to the controls numbered i + 1. Each
// reminder is used as a format string and must hold exactly one %d.
const char* const kCaptions[8] = {"玩家列表", "活动界面", "储物柜",   "道具包",
                                  "伙伴信息", "云梭社区", "炼金手册", "培育种植"};
const char* const kReminders[8] = {"您有%d位好友在线",       "您有%d个时限活可以参与", "您的%d件时装到期",
                                   "您的%d件道具已到期",     "您的%d伙伴已到期",       "您的%d个每日任务未完成",
                                   "您有%d件物品可以进行合成", "您有%d个果实可以收获"};
// Which count of the panel answer each reminder row shows; -1 the craftable recipes.
const int kReminderCount[8] = {0, 7, 3, 4, 5, 6, -1, 1};
// The rows are not in enum order, so this table does the mapping: row 3 leads to REQ_LOCKER, whose
// value is 1.
const CActiveDegreeDlg::Request kReminderRequest[8] = {
    CActiveDegreeDlg::REQ_PLAYER_LIST, CActiveDegreeDlg::REQ_ACTIVITY, CActiveDegreeDlg::REQ_LOCKER,
    CActiveDegreeDlg::REQ_ITEM_BAG,    CActiveDegreeDlg::REQ_PARTNER,  CActiveDegreeDlg::REQ_COMMUNITY,
    CActiveDegreeDlg::REQ_ALCHEMY,     CActiveDegreeDlg::REQ_PLANTING};

const char* const kExplanation =
    "活动期间，玩家在“普通模式”、“自由模式”、“反键模式”中顺利完成游戏并累计相应盘数后就可分别兑换花蕾吉他、菲菲天使熊、呼啦夜空伞。（一天内同一个奖品只可领取一次，不可反复领取)";

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

void SendRequest(uint16_t id) { SendToServer(plat::CMsg(id), 0); }

}  // namespace

// The panel request goes out before any control exists; that works because its answer is only
// stored. Starting the tab timer here delays the first automatic tab change by five seconds.
CActiveDegreeDlg::CActiveDegreeDlg() : m_dwLastTabChange(plat::timeGetTime()) {
    SendRequest(MSG_ACTIVE_DEGREE_REQ);
}

// Closes the screen that Create opened; the manager may already be gone.
CActiveDegreeDlg::~CActiveDegreeDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Without a UI manager nothing is bound and none of the requests below is sent.
void CActiveDegreeDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen("ActiveDegree\\ActiveDegree.xml", true);
    BindClick<CDlgBase>("Close", this, &CDlgBase::OnFinishClick);
    BindClick<CDlgBase>("ComeBack", this, &CDlgBase::OnFinishClick);
    BindClick("ExitGame", this, &CActiveDegreeDlg::OnExitClick);
    SetControlShadow("EXP", 0xFF382084);
    SetControlShadow("Level", 0xFF382084);
    // These controls start hidden. ShowOffer reveals those of the offer once goods are known,
    // Update reveals "Time", and SelectInfoTab reveals the explanation.
    for (const char* name : {"Shopping", "MatchReq", "PkStar", "GoShopping", "Rob", "Save", "Piece", "Time",
                             "MsgInfoScroll", "Original", "discount", "MatchList", "LabAction1", "LabAction2",
                             "EdtActExplanation"})
        HideControl(name);
    BindClick("MatchReq", this, &CActiveDegreeDlg::OnMatchClick);
    BindClick("PkStar", this, &CActiveDegreeDlg::OnPkStar);
    BindClick("GoShopping", this, &CActiveDegreeDlg::OnShoppingClick);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("MsgInfoScroll")))
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CActiveDegreeDlg::OnScroll));
    SetControlShadow("Rob", 0xFFC60EB6);
    SetControlShadow("Save", 0xFFFFBA00);
    SetControlShadow("Piece", 0xFFFFBA00);
    SetControlShadow("Original", 0xFFF2E4FF);
    SetControlShadow("discount", 0xFFF2E4FF);
    const std::vector<PicRecord> ball = FindUiPicFrames("ActiveDegree\\OrangeBall.an", false);
    // If no frame is found, m_orangeBall keeps its default value and FillMatchList uses that.
    if (!ball.empty()) m_orangeBall = ball.front();
    for (int i = 1; i <= 5; ++i) {
        BindClick(Numbered("Btn", i), this, &CActiveDegreeDlg::OnInfoTab);
        // Tabs 3 to 5 start disabled; Update enables the third while an offer is valid.
        if (i >= 3) DisableControl(Numbered("Btn", i));
    }
    for (int i = 1; i <= 8; ++i) {
        BindClick(Numbered("MsgBoxBtn", i), this, &CActiveDegreeDlg::OnReminderButton);
        // All eight start disabled, so EnableByState has to run after this loop or its work would
        // be undone.
        DisableControl(Numbered("MsgBoxBtn", i));
    }
    SendRequest(MSG_REFINE_OPEN_REQ);
    SendRequest(MSG_RUSH_SHOP_REQ);
    SendRequest(MSG_RUSH_SHOP_TIME_REQ);
    // Counts the request just sent, so that Update waits a full interval before repeating it.
    m_dwLastTimeRequest = plat::timeGetTime();
    EnableByState();
}

// Chooses which reminder buttons work on the current screen. In state 6, for example, the locker,
// item bag, community and alchemy buttons do. A state not listed enables nothing. Without a state
// manager the state is 0, so the GetHallPage call is never reached on a null pointer.
void CActiveDegreeDlg::EnableByState() {
    CStateMgr* states = CStateMgr::Instance();
    const int state = states ? states->GetCurStateId() : 0;
    std::vector<int> buttons;
    bool shopping = false;
    if (state == 6) {
        buttons = {3, 4, 6, 7};
    } else if (state == 15 || state == 26) {
        buttons = {3, 4, 5, 6};
        shopping = true;
    } else if (state == 16 && states->GetHallPage() == kHallDancePage) {
        buttons = {1, 2, 4, 5, 6, 7};
        shopping = true;
    }
    for (int n : buttons) EnableControl(Numbered("MsgBoxBtn", n), true);
    if (shopping) EnableControl("GoShopping", true);
}

void CActiveDegreeDlg::OnExitClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) OnExitGameClick();
}

void CActiveDegreeDlg::OnShoppingClick(uint32_t code, CCtlElement*, uint32_t) {
    // The flag stays at 1 until the owning screen clears it, so repeated presses before that count
    // as one.
    if (IsPress(code)) m_requests[REQ_SHOPPING] = 1;
}

void CActiveDegreeDlg::OnMatchClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) m_requests[REQ_MATCH] = 1;
}

void CActiveDegreeDlg::OnScroll(CCtlElement*, int32_t position) { Refresh(static_cast<uint32_t>(position)); }

// Finds the row by the control's name, so the names must match those bound in Create: "MsgBoxBtn3"
// sets kReminderRequest[2], REQ_LOCKER. Presses are ignored unless the scroll position is 0, the
// only position at which Refresh writes the reminder rows.
void CActiveDegreeDlg::OnReminderButton(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr || m_nScroll != 0) return;
    const std::string name = source->GetName();
    for (int i = 1; i <= 8; ++i)
        if (name == Numbered("MsgBoxBtn", i)) m_requests[kReminderRequest[i - 1]] = 1;
}

void CActiveDegreeDlg::OnPkStar(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    SetFinished();
    SendRequest(MSG_CHANNEL_EXIT_REQ);
}

void CActiveDegreeDlg::OnInfoTab(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string name = source->GetName();
    for (int i = 1; i <= 5; ++i)
        if (name == Numbered("Btn", i)) SelectInfoTab(static_cast<uint32_t>(i));
}

// Unchecks the tabs before checking the chosen one, so a tab change leaves one mark. Index 0
// stands for the explanation text. The index is also stored, so a click changes where Update's
// rotation goes on.
void CActiveDegreeDlg::SelectInfoTab(uint32_t index) {
    for (int i = 1; i <= 4; ++i)
        if (auto* tab = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(Numbered("Btn", i)))) tab->SetChecked(false);
    if (auto* tab = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(Numbered("Btn", static_cast<int>(index)))))
        tab->SetChecked(true);
    m_nInfoTab = index;
    if (index == 0) {
        ShowControl("EdtActExplanation", true);
        SetLabelText("EdtActExplanation", kExplanation);
    }
}

void CActiveDegreeDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_ACTIVE_DEGREE_ACK: OnPanelAnswer(msg); break;
        case MSG_REFINE_LIST_ACK: OnRefineList(msg); break;
        case MSG_RUSH_SHOP_ACK: OnRushShop(msg); break;
        case MSG_RUSH_SHOP_TIME_ACK: OnRushShopTime(msg); break;
        default: break;
    }
}

// Reads everything into locals and stores it only once the whole message has been read. A nonzero
// result leaves the old figures in place. Nothing is redrawn here; the new values appear with the
// next Refresh at scroll position 0.
void CActiveDegreeDlg::OnPanelAnswer(plat::CMsg& msg) {
    int32_t result = -1, exp = 0, nextMatch = -1, round[2] = {};
    uint16_t level = 0;
    uint8_t counts[8] = {};
    std::string popular;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    msg >> exp >> level;
    for (uint8_t& count : counts) msg >> count;
    msg >> nextMatch >> popular >> round[0] >> round[1];
    // A short answer changes nothing.
    if (msg.IsBad()) return;
    m_nExp = exp;
    // The limit keeps the index within the range that Refresh and its level label work with.
    m_nLevelIndex = level <= kTopLevelIndex ? level : kTopLevelIndex;
    for (int i = 0; i < 8; ++i) m_counts[i] = counts[i];
    m_nNextMatch = nextMatch;
    // Bounds the name so that it fits, with its prefix, in the row buffer of FillMatchList.
    m_strPopularMatch = popular.substr(0, 127);
    m_nRound[0] = round[0];
    m_nRound[1] = round[1];
}

void CActiveDegreeDlg::OnRefineList(plat::CMsg& msg) {
    // The count does not depend on the items a recipe makes for either gender.
    if (!m_refineBook.ReadList(msg, true)) {
        LOG_WARNING("CActiveDegreeDlg::OnMessage", "message 2140 dropped: damaged material list");
        return;
    }
    const int craftable = m_refineBook.CraftableCount();
    // The count is kept in one byte, so it is capped: 300 becomes 255 instead of wrapping to 44.
    m_nCraftable = static_cast<uint8_t>(craftable > 255 ? 255 : craftable);
    // Also shows the figures a panel answer has stored by now, and sets the scroll position back
    // to 0.
    Refresh(0);
}

void CActiveDegreeDlg::OnRushShop(plat::CMsg& msg) {
    rush::Goods goods;
    if (rush::ReadGoods(msg, goods) != rush::Read::Ok) return;
    // The phase is kept even when there are no goods, because OnRushShopTime compares against it.
    m_nPhase = goods.phase;
    if (!goods.hasProducts) {
        // Update reacts to this at its next tab change by hiding the countdown and leaving the
        // third tab out of the rotation.
        m_bOfferValid = 0;
        return;
    }
    m_nGoodsId = goods.product;
    m_nPiecesLeft = goods.left;
    m_nPrice = goods.price;
    const uint32_t values[6] = {goods.buyLimit,    goods.total,     goods.nextProduct,
                                goods.nextLeave,   goods.nextPieces, goods.nextPrice};
    for (int i = 0; i < 6; ++i) m_offerValues[i] = values[i];
    ShowOffer();
}

// The goods list is the item catalogue's rows: a goods id is a row's record id, and the row holds
// the item, the catalogue price and the gender.
void CActiveDegreeDlg::ShowOffer() {
    CItemCatalog* catalog = CItemCatalog::Instance();
    if (catalog == nullptr) return;
    const auto found = CItemCatalog::FindByRecordId(catalog->items, m_nGoodsId);
    // With no catalogue row for the goods id there is no price to compare with, so the controls
    // and m_bOfferValid stay as they are.
    if (found == catalog->items.end()) return;
    const CItemInfo& goods = **found;
    if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("Shopping")))
        view->ShowItem(static_cast<int32_t>(goods.itemId), goods.gender == 1 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%dM", static_cast<int32_t>(m_nPrice));
    SetLabelText("Rob", text);
    std::snprintf(text, sizeof text, "%dM", goods.price);
    SetLabelText("Original", text);
    // A row without a price gives no rate.
    if (goods.price > 0) {
        // The rate is in tenths of the catalogue price: 80 against 100 gives 80 * 10 / 100, shown
        // as "8.0折".
        std::snprintf(text, sizeof text, "%0.1f折", static_cast<double>(m_nPrice) * 10.0 / goods.price);
        SetLabelText("discount", text);
    }
    // Both prices are widened first, since one is unsigned: 100 - 120 gives -20 instead of
    // wrapping to a huge number.
    SetLabelText("Save", std::to_string(int64_t{goods.price} - int64_t{m_nPrice}));
    SetLabelText("Piece", std::to_string(m_nPiecesLeft));
    for (const char* name : {"Shopping", "Rob", "Original", "discount", "Save", "Piece", "GoShopping"})
        ShowControl(name, true);
    m_bOfferValid = 1;
}

void CActiveDegreeDlg::OnRushShopTime(plat::CMsg& msg) {
    rush::Time time;
    if (rush::ReadTime(msg, time) != rush::Read::Ok) return;
    // A changed phase means the stored goods may be outdated, so they are asked for again. The
    // comparison must come before the new phase is stored.
    if (time.phase != m_nPhase) SendRequest(MSG_RUSH_SHOP_REQ);
    m_nPhase = time.phase;
    const uint32_t now = plat::timeGetTime();
    if (time.hasSeconds) {
        m_nCountdown = time.seconds;
        // The countdown is kept as a length and a start time, and Update derives the rest.
        // Resetting the request time as well puts off the next routine request, since this answer
        // is fresh.
        m_dwCountdownStart = m_dwLastTimeRequest = now;
        if (time.hasLeft) {
            m_nGoodsId = time.product;
            m_nPiecesLeft = time.left;
            if (auto* label = dynamic_cast<CCtlLabel*>(FindControl("Piece")))
                label->SetNumber(static_cast<int32_t>(time.left));
        }
    } else if (time.phase == rush::kEndedPhase) {
        m_nCountdown = 0;
        m_dwCountdownStart = m_dwLastTimeRequest = now;
    }
}

void CActiveDegreeDlg::Refresh(uint32_t scroll) {
    // Stored before the early return because OnReminderButton checks it. The level index then
    // climbs while the experience exceeds the threshold; experience equal to the threshold does
    // not raise it, and the index stops at kTopLevelIndex.
    m_nScroll = scroll;
    while (m_nLevelIndex < kTopLevelIndex && ExperienceThreshold(m_nLevelIndex) < m_nExp) ++m_nLevelIndex;
    if (scroll != 0) return;
    char text[128];
    for (int i = 0; i < 8; ++i) {
        SetLabelText(Numbered("MsgBtnName", i + 1), kCaptions[i]);
        const int count = kReminderCount[i] < 0 ? m_nCraftable : m_counts[kReminderCount[i]];
        std::snprintf(text, sizeof(text), kReminders[i], count);
        SetLabelText(Numbered("MsgBoxInfo", i + 1), text);
    }
    // Experience still missing to the current threshold; at the top index there is nothing left to
    // reach, so it is 0.
    const int64_t missing = m_nLevelIndex >= kTopLevelIndex ? 0 : int64_t{ExperienceThreshold(m_nLevelIndex)} - m_nExp;
    SetLabelText("EXP", std::to_string(missing));
    // The label is one above the index up to 195; after that an S series starts. Index 194 shows
    // "195", index 195 shows "S1" and the top index 198 shows "S4".
    if (m_nLevelIndex + 1 < 196) {
        SetLabelText("Level", std::to_string(m_nLevelIndex + 1));
    } else {
        std::snprintf(text, sizeof(text), "S%d", m_nLevelIndex - 194);
        SetLabelText("Level", text);
    }
    FillMatchList();
}

void CActiveDegreeDlg::FillMatchList() {
    auto* list = dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("MatchList"));
    if (list == nullptr) return;
    // The list is rebuilt from scratch, so repeated refreshes do not pile up rows.
    list->DeleteAllItems();
    std::vector<std::string> rows;
    char text[256];
    if (m_nNextMatch == -1) {
        rows.push_back("您未参与任何比赛");
    } else {
        char clock[16];
        // The value splits into two parts by 60: 1230 becomes "20:30". Each part is one byte, at
        // most three digits, so both fit in the clock buffer.
        const uint8_t minutes = static_cast<uint8_t>(m_nNextMatch / 60);
        const uint8_t seconds = static_cast<uint8_t>(m_nNextMatch % 60);
        std::snprintf(clock, sizeof(clock), "%02d:%02d", minutes, seconds);
        std::snprintf(text, sizeof(text), "您下一场比赛将于%s开始", clock);
        rows.push_back(text);
        std::snprintf(text, sizeof(text), "您目前处于%d进%d的晋级赛", m_nRound[0], m_nRound[1]);
        rows.push_back(text);
    }
    if (!m_strPopularMatch.empty()) {
        std::snprintf(text, sizeof(text), "最火爆场次为%s", m_strPopularMatch.c_str());
        rows.push_back(text);
    }
    for (const std::string& row : rows) {
        // The row is created empty, then the returned index is used to put the ball picture in
        // column 0 and the text in column 1.
        const int32_t index = list->AddItem("");
        list->SetItemStyle(index, 0, m_orangeBall.handle, m_orangeBall.left, m_orangeBall.top, m_orangeBall.right,
                           m_orangeBall.bottom, m_orangeBall.rectSet != 0);
        list->SetItemText(index, 1, row.c_str());
    }
}

void CActiveDegreeDlg::Update() {
    const uint32_t now = plat::timeGetTime();
    // A start of 0 means that no countdown has been received yet.
    if (m_dwCountdownStart != 0 && m_dwCountdownStart <= now) {
        // Elapsed time counts in whole seconds: with 90 seconds set and 30.5 seconds gone, 60
        // remain, shown as "00:01:00". The result is signed so that running out shows up as a
        // negative value.
        int64_t left = int64_t{m_nCountdown} - (now - m_dwCountdownStart) / 1000;
        if (left < 0) {
            // Asked once when the countdown has run out, not again every frame until the answer.
            if (m_nPhase <= LAST_OFFER_PHASE) SendRequest(MSG_RUSH_SHOP_TIME_REQ);
            m_nCountdown = 0;
            // Restarting at zero from now means that this branch can run again only after another
            // full second.
            m_dwCountdownStart = now;
            left = 0;
        }
        char text[32];
        std::snprintf(text, sizeof(text), "%02d:%02d:%02d", static_cast<int>(left / 3600),
                      static_cast<int>(left / 60 % 60), static_cast<int>(left % 60));
        SetLabelText("Time", text);
    }
    // Runs whatever the countdown does. Unsigned subtraction keeps the interval right when the
    // millisecond timer wraps around.
    if (now - m_dwLastTimeRequest > TIME_REQUEST_MS) {
        SendRequest(MSG_RUSH_SHOP_TIME_REQ);
        m_dwLastTimeRequest = now;
    }
    if (now - m_dwLastTabChange > TAB_CHANGE_MS) {
        if (m_bOfferValid) {
            // The remainder drops indexes outside the rotation. With an offer the order is 1, 2,
            // 0; without one it is 1, 0.
            m_nInfoTab %= 3;
            EnableControl("Btn3", true);
            ShowControl("Time", true);
        } else {
            m_nInfoTab %= 2;
            HideControl("Time");
        }
        SelectInfoTab(m_nInfoTab);
        // Between changes the field therefore holds the next index, not the one shown: after tab 1
        // is selected it is 2. After a click it holds the clicked index, so the next change starts
        // from that one.
        ++m_nInfoTab;
        m_dwLastTabChange = now;
    }
}
