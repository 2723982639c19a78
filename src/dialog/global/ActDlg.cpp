/*
 * Drives an activity window over the records of CActPrizeCache: a selection page opens an event
 * page, whose tab, prize and exchange mode decide what a reward request asks for. Create builds
 * the controls and sends two requests; answers come back through OnMessage, which holds them until
 * the controls exist. m_nActivity and m_nPrize are the shared selection: tab, list and arrow
 * handlers change them, then call ComputeExchangeMode so that the stored mode fits. A win is shown
 * from that same selection, not from an item number in the message, so the selection has to
 * survive progress updates.
 */
#include "dialog/global/ActDlg.h"

#include <algorithm>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "ItemExpiryMgr.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "sound/SoundPlayer.h"
#include "state/social/SocialBox.h"
#include "store/ActPrizeCache.h"
#include "system/PackTable.h"

namespace {

constexpr const char* kActExplanation =
    "活动期间，玩家在“普通模式”、“自由模式”、“反键模式”中顺利完成游戏并累计相应盘数后就可分别兑换花蕾吉他、"
    "菲菲天使熊、呼啦夜空伞。（一天内同一个奖品只可领取一次，不可反复领取)";
constexpr int kActPrizeSound = 256;
constexpr const char* kActRewardLabels[] = {"LabelMystery", "LabelGMoney",     "LabelSpecialPrize",
                                            "LabelMVPzhi",  "LabelJingyanzhi", "LabelDuanweizhi"};
constexpr const char* kActSports[] = {"LongRun", "ShortRun", "TugOfWar", "Relay"};

// The prize rows of the first two activities: caption, male name, female name.
struct ActPrizeRow {
    const char* caption;
    const char* male;
    const char* female;
};
// Indexed by activity, then prize. Only activities 0 and 1 have rows, which is why OnBtnRedeem
// refuses higher numbers before it reads the table.
constexpr ActPrizeRow kActPrizeRows[2][3] = {
    {{"普通点数:", "花蕾吉他(14天)", "花蕾吉他(14天)"},
     {"自由点数:", "菲菲天使熊(14天)", "菲菲天使熊(14天)"},
     {"反键点数:", "呼啦夜空伞(14天)", "呼啦夜空伞(14天)"}},
    {{"兑换:", "恋爱物语 男装(7天)", "恋爱物语 女装(7天)"},
     {"兑换:", "恋爱物语 男裤(7天)", "恋爱物语 女裤(7天)"},
     {"兑换:", "恋爱物语 男鞋(7天)", "恋爱物语 女鞋(7天)"}},
};

std::string ActNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// Falls back to male when the player manager or the own player is missing.
bool ActMale() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own == nullptr || own->gender == 1;
}

Ctl2D::CCtl3StateButton* ActCheck(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
}

void ActTick(const std::string& name, bool ticked) {
    if (Ctl2D::CCtl3StateButton* button = ActCheck(name)) button->SetChecked(ticked);
}

void ActSilent(const char* name) {
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) button->m_bCommandSoundOn = 0;
}

Ctl2D::CCtlReportList* ActPrizeList() { return dynamic_cast<Ctl2D::CCtlReportList*>(FindControl("PrizeList")); }

Ctl2D::CCtlAvtShow* ActViewer(const char* name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

// "YYYY.MM.DD" from the first eight characters of a date text; what is there of a shorter one.
std::string ActDate(const std::string& text) {
    const std::string digits = text.substr(0, 8);
    if (digits.size() < 8) return digits;
    return digits.substr(0, 4) + "." + digits.substr(4, 2) + "." + digits.substr(6, 2);
}

std::string ActDone(int32_t count) { return social::Format("完成: %d%s", count, "盘"); }

}  // namespace

// A dialog that was never created has no screen to close, and the UI manager may already be gone
// when this runs.
CActDlg::~CActDlg() {
    if (IsCreated())
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

size_t CActDlg::ActivityCount() const {
    const CActPrizeCache* cache = CActPrizeCache::Instance();
    return cache ? cache->GetData().records.size() : 0;
}

// Returns a pointer into the cache's own records, or null for an index past the end. The methods
// here look it up anew on each use; keep it that way, since a change of the record list can leave
// the pointer dangling.
const CActivityRecord* CActDlg::Activity(uint32_t index) const {
    const CActPrizeCache* cache = CActPrizeCache::Instance();
    if (!cache || index >= cache->GetData().records.size()) return nullptr;
    return &cache->GetData().records[index];
}

size_t CActDlg::PrizeCount() const {
    const CActivityRecord* activity = Activity(m_nActivity);
    return activity ? activity->prizes.size() : 0;
}

const CActivityPrize* CActDlg::CurrentPrize() const {
    const CActivityRecord* activity = Activity(m_nActivity);
    if (!activity || m_nPrize >= activity->prizes.size()) return nullptr;
    return &activity->prizes[m_nPrize];
}

int32_t CActDlg::PrizeItemOf(uint32_t activity, uint32_t prize) const {
    const CActivityRecord* record = Activity(activity);
    if (!record || prize >= record->prizes.size()) return 0;
    // Values 2 and 5 of an entry: the male and the female prize.
    return ActMale() ? record->prizes[prize].values[1] : record->prizes[prize].values[4];
}

// The first mode wins when both values are set, and 0 means neither is offered or no prize is
// selected. The result is stored and later sent by OnBtnConfirmChange, so a new m_nActivity or
// m_nPrize has no effect on it until this runs again.
void CActDlg::ComputeExchangeMode() {
    const CActivityPrize* prize = CurrentPrize();
    m_nExchangeMode = 0;
    if (!prize) return;
    // Value 8 is the first mode value, value 10 the second.
    if (prize->values[7] >= 1)
        m_nExchangeMode = 1;
    else if (prize->value10 >= 1)
        m_nExchangeMode = 2;
}

void CActDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // UI.bin is the pack in force for the dialog; ShowPrizeItem switches away from it and returns.
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ShowControl("winForscrollInAct", true);
    if (Ctl2D::CCtlReportList* list = ActPrizeList())
        list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CActDlg::OnPrizeListSelect));
    SetControlShadow("NameOfPrize", 0xFF2E1866);
    HideControl("jileishuzhi");
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EdtExplanation"))) {
        edit->SetLimit(259);
        edit->SetText(kActExplanation);
        edit->SetTextColor(0);
    }
    DisableControl("EdtExplanation");
    BindClick("act1", this, &CActDlg::OnBtnAct1);
    // The tab buttons act1 and act2 are hidden but their ticks still count: OnActivityAck and
    // ShowHuntCount read them to learn which tab is open.
    ActTick("act1", true);
    HideControl("act1");
    BindClick("act2", this, &CActDlg::OnBtnAct2);
    DisableControl("act2");
    HideControl("act2");
    BindClick("BtnActOnline", this, &CActDlg::OnBtnActOnline);
    HideControl("BtnActOnline");
    BindClick("prev", this, &CActDlg::OnBtnPrevNext);
    BindClick("next", this, &CActDlg::OnBtnPrevNext);
    // These inner windows start disabled as well as hidden; a handler that opens one has to undo
    // both, as OnBtnRedeem does for MoShiClass.
    for (const char* window : {"GetPrize", "show26letter", "MoShiClass", "SportsPrize", "ShuXingClass",
                               "DaoJuSouCangClass"}) {
        DisableControl(window);
        HideControl(window);
    }
    BindClick("confirmGetPrize", this, &CActDlg::OnBtnConfirmGetPrize);
    BindClick("closeMoShi", this, &CActDlg::OnBtnCancelChange);
    BindClick("cancelChange", this, &CActDlg::OnBtnCancelChange);
    BindClick("confirmChange", this, &CActDlg::OnBtnConfirmChange);
    BindClick("redeem", this, &CActDlg::OnBtnRedeem);
    BindClick("close26letter", this, &CActDlg::OnBtnCloseLetters);
    BindClick("CloseSP", this, &CActDlg::OnBtnCloseSports);
    BindClick("GobackSP", this, &CActDlg::OnBtnCloseSports);
    BindClick("AwardSP", this, &CActDlg::OnBtnAwardSports);
    for (const char* sport : kActSports) {
        HideControl(sport);
        HideControl(std::string(sport) + "_Introduction");
    }
    for (int k = 1; k <= 3; ++k) {
        HideControl(ActNumbered("itemName", k));
        DisableControl(ActNumbered("prizeShow", k));
        BindClick(ActNumbered("itemChoose", k), this, &CActDlg::OnItemChoose);
        DisableControl(ActNumbered("itemChoose", k));
    }
    // One choice is ticked from the start, matching the fallback of 0 in OnBtnAwardSports.
    ActTick("itemChoose1", true);
    HideControl("CupNeeded");
    EnableControl("ActDlg", true);
    ShowControl("ActDlg", true);
    for (const char* silent : {"confirmGetPrize", "closeMoShi", "cancelChange", "confirmChange", "redeem",
                               "close26letter", "CloseSP", "AwardSP", "GobackSP", "ActDlg_Event_close",
                               "ActDlg_Sel_close"})
        ActSilent(silent);

    for (int n = 1; n <= kLetters; ++n) {
        SetControlShadow(ActNumbered("NumLetter", n), 0xFF3E074C);
        HideControl(ActNumbered("LabelLetterInterogation", n));
        DisableControl(ActNumbered("ItemLetter", n));
        if (Ctl2D::CCtlAvtShow* letter = ActViewer(ActNumbered("ItemLetter", n).c_str())) letter->SetViewMode(0);
    }
    for (const char* viewer : {"GetPrizeAvt", "AvtShowForPrize"}) {
        DisableControl(viewer);
        if (Ctl2D::CCtlAvtShow* show = ActViewer(viewer)) show->SetViewMode(0);
    }
    for (const char* progress : {"LabelDegreeChiShu", "Labelmisic2", "Labelmisic3", "Labelpk", "Labelmoveup",
                                 "Labeldrum"}) {
        SetLabelText(progress, "0");
        HideControl(progress);
    }
    HideControl("Labelziyou");
    for (const char* caption : {"degreedata3", "degreedata6", "degreedata", "degreedata2"}) ShowControl(caption, true);
    for (const char* hidden : {"degreedata4", "degreedata5", "Label_colon", "LabelTimeAndTimes"}) HideControl(hidden);
    for (const char* reward : kActRewardLabels) HideControl(reward);

    // The replies are not waited for: the letter counts reach OnLetters and the progress reaches
    // OnActivityAck, and each redraws its own labels.
    SendToServer(plat::CMsg(MSG_ITEM_BAG_REQ), 0);
    SendToServer(plat::CMsg(MSG_ACTIVITY_REQ), 1);
    ComputeExchangeMode();

    ShowControl("ActDlg_Sel", true);
    HideControl("ActDlg_Event");
    for (const char* close : {"ActDlg_Sel_close", "ActDlg_Event_close"}) BindClick(close, this, &CActDlg::OnClose);
    m_pCloseControl = FindControl("ActDlg_Sel_close");
    const size_t activities = ActivityCount();
    for (int n = 1; n <= kSelectButtons; ++n) {
        BindClick(ActNumbered("ActSelBtn", n), this, &CActDlg::OnActSelButton);
        // OnActSelButton repeats this bound; if the two differed, an enabled button could do
        // nothing when pressed.
        EnableControl(ActNumbered("ActSelBtn", n), static_cast<size_t>(n) < activities);
        // The selection names the activity each button opens.
        if (const CActivityRecord* activity = Activity(static_cast<uint32_t>(n - 1)))
            SetLabelText(ActNumbered("LabelActSelName", n), activity->name);
    }
    // Fills the time and level labels from the first record without opening its tab; the dates of
    // the second are written when ShowTab opens it.
    if (activities >= 1) ShowActivity(0);
}

void CActDlg::Update() {
    if (m_queue.empty()) return;
    // The message is taken out and popped before it is handled, because OnMessage can add to the
    // same queue. One message is handled per call, from the front.
    plat::CMsg msg = std::move(m_queue.front());
    m_queue.pop_front();
    msg.Clear();
    OnMessage(msg);
}

void CActDlg::OnMessage(plat::CMsg& msg) {
    // The handlers write straight to controls, so before Create a copy of the message waits in
    // m_queue.
    if (!IsCreated()) {
        m_queue.push_back(msg);
        return;
    }
    switch (msg.GetID()) {
    case MSG_ACTIVITY_ACK: OnActivityAck(msg); break;
    case MSG_ACTIVITY_UPDATE_NTF: ShowHuntCount(); break;
    case MSG_REWARD_ACK: OnRewardAck(msg); break;
    case MSG_ACTIVITY_END_NTF: OnActivityEnd(msg); break;
    case MSG_ITEM_BAG_NTF: OnLetters(msg); break;
    default: break;
    }
}

void CActDlg::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

void CActDlg::OnActSelButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    int n = 0;
    for (int k = 1; k <= kSelectButtons; ++k)
        if (source->GetName() == ActNumbered("ActSelBtn", k)) n = k;
    if (n > 0 && static_cast<size_t>(n) < ActivityCount()) SelectActivity(n);
}

void CActDlg::SelectActivity(int button) {
    HideControl("ActDlg_Sel");
    ShowControl("ActDlg_Event", true);
    m_pCloseControl = FindControl("ActDlg_Event_close");
    // Buttons 1 and 2 open tabs 0 and 1; another button changes the page but leaves m_nActivity as
    // it was.
    if (button == 1 || button == 2) ShowTab(static_cast<uint32_t>(button - 1));
}

// Writes the dates twice, to the event page and to the selection label of this activity, whose
// number is index + 1.
void CActDlg::ShowActivity(uint32_t index) {
    const CActivityRecord* activity = Activity(index);
    if (!activity) return;
    const std::string dates = ActDate(activity->startDate) + "~" + ActDate(activity->endDate);
    SetLabelText("LabelTimeStart", "活动时间:" + dates);
    SetLabelText(ActNumbered("LabelActSelTime", static_cast<int>(index) + 1), dates);
    SetLabelText("LabelTimeSect", social::Format("开始时段:%d:00 ~ %d:00", activity->startHour, activity->endHour));
    SetLabelText("LabelLevel", social::Format("等级限制:%d级以上玩家", activity->levelLimit));
}

// Opening a tab always selects its first prize, so a caller that wants to keep the choice must
// save m_nPrize first, as OnActivityAck does. An index without a record leaves the time labels
// unchanged and the exchange mode at 0.
void CActDlg::ShowTab(uint32_t index) {
    m_nPrize = 0;
    m_nActivity = index;
    const bool first = index == 0;
    ShowControl("LabelActPic1", first);
    ShowControl("LabelActPic2", !first);
    ActTick("act1", first);
    ActTick("act2", !first);
    ActTick("BtnActOnline", false);
    ShowActivity(index);
    for (const char* caption : {"degreedata", "degreedata2", "degreedata6", "degreedata3"}) ShowControl(caption, true);
    for (const char* hidden : {"Label_colon", "LabelDegreeChiShu", "Labelpk", "Labelmoveup"}) HideControl(hidden);
    ShowControl("Labelziyou", first);
    if (first) {
        for (const char* hidden : {"degreedata4", "degreedata5", "Labeldrum"}) HideControl(hidden);
    } else {
        // A female player's picture is left as it was: only the male one is shown here.
        if (ActMale())
            ShowControl("degreedata5", true);
        else
            HideControl("degreedata4");
        ShowControl("Labeldrum", true);
    }
    ComputeExchangeMode();
}

void CActDlg::OnBtnAct1(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) ShowTab(0);
}

void CActDlg::OnBtnAct2(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) ShowTab(1);
}

void CActDlg::OnBtnActOnline(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Set directly, without ShowTab: with both ticks off ShowHuntCount returns at once, and the
    // next progress answer opens tab 0 again.
    m_nActivity = kOnlineActivity;
    ActTick("BtnActOnline", true);
    ActTick("act1", false);
    ActTick("act2", false);
    HideControl("LabelActPic1");
    HideControl("LabelActPic2");
}

void CActDlg::OnActivityAck(plat::CMsg& msg) {
    uint32_t unused = 0, packed = 0;
    msg >> unused >> packed;
    if (msg.IsBad()) return;
    m_completion[0] = static_cast<int>(packed);
    // One number carries three counts in groups of three decimal digits: 12034056 gives 12, then
    // 34, then 56. The first group takes whatever lies above a million, so it may exceed 999.
    SetLabelText("Labelziyou", ActDone(static_cast<int32_t>(packed / 1000000)));
    SetLabelText("degreedata2", ActDone(static_cast<int32_t>(packed % 1000000 / 1000)));
    SetLabelText("degreedata3", ActDone(static_cast<int32_t>(packed % 1000)));
    HideControl("Labelmisic2");
    HideControl("Labelmisic3");
    SetLabelText("Labeldrum", std::to_string(m_completion[1]));
    const Ctl2D::CCtl3StateButton* second = ActCheck("act2");
    // The tab is drawn anew for the progress; the prize chosen in the list stays the one that a
    // further exchange asks for and a won prize shows.
    const uint32_t prize = m_nPrize;
    ShowTab(second && second->IsChecked() ? 1 : 0);
    // The saved prize goes back only if the activity now shown has that many prizes; otherwise the
    // first one set by ShowTab stays.
    if (prize < PrizeCount()) {
        m_nPrize = prize;
        ComputeExchangeMode();
    }
    ShowHuntCount();
}

void CActDlg::ShowHuntCount() {
    const Ctl2D::CCtl3StateButton* first = ActCheck("act1");
    const CActivityRecord* activity = Activity(m_nActivity);
    // The hunting count belongs to the first tab and to records of kHuntingKind; in any other case
    // the earlier text in m_strHuntText is left as it is.
    if (!first || !first->IsChecked() || !activity || activity->thirdValue != kHuntingKind) return;
    const CActPrizeCache* cache = CActPrizeCache::Instance();
    // m_counters is read only for activities 0 to 2; a higher number or a missing cache gives a
    // count of 0.
    const int32_t count = cache && m_nActivity < 3 ? cache->m_counters[m_nActivity] : 0;
    m_strHuntText = "当前完成狩猎模式盘数：" + std::to_string(count);
}

// The pack is switched for the model and must be set back to UI.bin, or later loads for the dialog
// would look in the avatar pack. A true maleFlag forces the form 1; otherwise the player's sex
// decides, except for pet items, which take 1 in either case.
void CActDlg::ShowPrizeItem(const char* viewer, int32_t item, bool maleFlag) {
    Ctl2D::CCtlAvtShow* show = ActViewer(viewer);
    if (!show) return;
    if (item > kPetItemsAbove) {
        SelectPack("Datas\\PetAvatar.bin");
        show->ShowItem(item, 1);
    } else {
        SelectPack("Datas\\Avatar.bin");
        show->ShowItem(item, maleFlag || ActMale() ? 1 : 0);
    }
    SelectPack("Datas\\UI.bin");
}

void CActDlg::ShowPrizeIndex() {
    SetLabelText("Labelidx", social::Format("奖品%u", m_nPrize + 1));
    ShowControl("Labelidx", true);
}

void CActDlg::OnBtnRedeem(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_nActivity >= 2) return;
    m_nPrize = 0;
    EnableControl("MoShiClass", true);
    ShowControl("MoShiClass", true);
    // The main dialog is disabled while the exchange window is open; OnBtnCancelChange enables it
    // again.
    DisableControl("ActDlg");
    Ctl2D::CCtlReportList* list = ActPrizeList();
    if (list) list->DeleteAllItems();
    ShowPrizeItem("AvtShowForPrize", PrizeItemOf(m_nActivity, m_nPrize));
    const CActivityRecord* activity = Activity(m_nActivity);
    if (list && activity) {
        const bool male = ActMale();
        // The rows carry three captions: an activity of these kinds has at most three prizes.
        const size_t rows = std::min<size_t>(activity->prizes.size(), 3);
        for (size_t i = 0; i < rows; ++i) {
            const ActPrizeRow& row = kActPrizeRows[m_nActivity][i];
            const std::string amount = row.caption + std::to_string(activity->prizes[i].values[0]);
            const int32_t at = list->InsertItem(static_cast<int32_t>(i), amount.c_str());
            list->SetItemText(at, 1, male ? row.male : row.female);
            list->SetItemText(at, 2, amount.c_str());
        }
        // Matches the m_nPrize of 0 set above, so that the marked row and the previewed prize
        // agree.
        list->SetCurSel(0);
    }
    ComputeExchangeMode();
}

void CActDlg::OnPrizeListSelect(Ctl2D::CCtlElement*, int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= PrizeCount()) return;
    m_nPrize = static_cast<uint32_t>(row);
    ShowPrizeIndex();
    ShowPrizeItem("AvtShowForPrize", PrizeItemOf(m_nActivity, m_nPrize));
    ShowControl("AvtShowForPrize", true);
    ComputeExchangeMode();
}

void CActDlg::OnBtnPrevNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    const size_t count = PrizeCount();
    if (!IsPress(code) || !source || count == 0) return;
    // Going back adds count - 1 instead of subtracting 1, which keeps the unsigned sum from
    // wrapping: with 3 prizes, prev on prize 0 gives (0 + 2) % 3 = 2 and next on prize 2 gives 0.
    // The early return for no prizes also keeps the modulo from dividing by 0.
    const uint32_t step = source->GetName() == "next" ? 1u : static_cast<uint32_t>(count - 1);
    m_nPrize = static_cast<uint32_t>((m_nPrize + step) % count);
    ShowPrizeItem("AvtShowForPrize", PrizeItemOf(m_nActivity, m_nPrize));
    for (const char* reward : kActRewardLabels) HideControl(reward);
    ShowPrizeIndex();
    if (Ctl2D::CCtlReportList* list = ActPrizeList()) list->SetCurSel(static_cast<int32_t>(m_nPrize));
    ComputeExchangeMode();
}

void CActDlg::OnBtnConfirmChange(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    plat::CMsg request(MSG_REWARD_REQ);
    // The order activity, prize, mode is the layout of the request; OnBtnAwardSports fills the
    // same three places with 0 as its mode. No control is changed here, as the outcome is shown
    // when the answer comes.
    request << m_nActivity << m_nPrize << m_nExchangeMode;
    SendToServer(request, 1);
}

void CActDlg::OnBtnCancelChange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    DisableControl("MoShiClass");
    HideControl("MoShiClass");
    EnableControl("ActDlg", true);
    // closeMoShi gives up the choice and returns to the first prize, while cancelChange leaves
    // m_nPrize as it is.
    if (source && source->GetName() == "closeMoShi") {
        m_nPrize = 0;
        ShowPrizeIndex();
    }
}

void CActDlg::OnItemChoose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    for (int k = 1; k <= 3; ++k) {
        const bool pressed = source->GetName() == ActNumbered("itemChoose", k);
        // Ticks the pressed button and unticks the other two, so the three act as one choice of 0,
        // 1 or 2.
        ActTick(ActNumbered("itemChoose", k), pressed);
        if (pressed) m_nSportsChoice = k - 1;
    }
    const CActivityRecord* activity = Activity(m_nActivity);
    const size_t entry = m_nPrize + static_cast<size_t>(m_nSportsChoice);
    if (activity && entry < activity->prizes.size())
        SetLabelText("CupNeeded", std::to_string(activity->prizes[entry].values[0]));
}

void CActDlg::OnBtnAwardSports(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    int choice = 0;
    for (int k = 1; k <= 3; ++k)
        if (const Ctl2D::CCtl3StateButton* button = ActCheck(ActNumbered("itemChoose", k)); button && button->IsChecked()) {
            choice = k - 1;
            break;
        }
    plat::CMsg request(MSG_REWARD_REQ);
    // Each prize covers three entries here, sent as one flat index: m_nPrize 2 with the second
    // choice gives 1 + 3 * 2 = 7.
    request << m_nActivity << static_cast<uint32_t>(choice) + 3 * m_nPrize << uint32_t{0};
    SendToServer(request, 1);
}

// The choice buttons are disabled again, as after Create, but their ticks are not touched, so the
// last choice is still set afterwards.
void CActDlg::OnBtnCloseSports(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    for (const char* sport : kActSports) {
        HideControl(sport);
        HideControl(std::string(sport) + "_Introduction");
    }
    for (int k = 1; k <= 3; ++k) {
        HideControl(ActNumbered("itemName", k));
        DisableControl(ActNumbered("itemChoose", k));
    }
    DisableControl("SportsPrize");
    HideControl("SportsPrize");
    EnableControl("ActDlg", true);
    HideControl("CupNeeded");
}

void CActDlg::OnBtnCloseLetters(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    DisableControl("show26letter");
    HideControl("show26letter");
    EnableControl("ActDlg", true);
}

void CActDlg::OnRewardAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        uint32_t kind = 0;
        msg >> kind;
        social::ShowBox(social::kBoxNotice, kind == 2 ? "活动魅力值奖励兑换成功" : "系统已送出奖品，请去邮箱查看");
    } else {
        // The later tests overwrite this default, so a code without a text of its own is reported
        // as already exchanged today.
        const char* text = "您今天已经兑换过了奖品，请明天兑换吧~";
        if (result == 1) text = "您还未达到换取所需条件，请继续努力吧~";
        if (result == -1) text = "活动限制数据库错误";
        if (result == -2) text = "每天最多只能兑换2次";
        if (result == -3) text = "同一奖品一天只能兑换1次";
        social::ShowBox(social::kBoxNotice, text);
    }
    // The progress is asked for again after a refusal as well as a success, so the counts on the
    // tabs follow the server's.
    SendToServer(plat::CMsg(MSG_ACTIVITY_REQ), 1);
}

void CActDlg::OnActivityEnd(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        std::string name;
        msg >> name;
        if (msg.IsBad()) return;
        m_bPrizeWon = 1;
        m_strPrizeName = name.substr(0, 63);
        // Looked up now, while the selection still points at the prize asked for; ShowPrizeResult
        // uses the stored number for its viewer.
        m_nPrizeItem = PrizeItemOf(m_nActivity, m_nPrize);
    } else {
        // After a failure a second number follows, and it is this one, not result, that
        // ShowPrizeResult turns into a text.
        int32_t error = 0;
        msg >> error;
        if (msg.IsBad()) return;
        m_bPrizeWon = 0;
        m_nPrizeError = error;
    }
    ShowPrizeResult();
}

void CActDlg::ShowPrizeResult() {
    if (!m_bPrizeWon) {
        const char* text = "很抱歉，未找到此活动";
        if (m_nPrizeError == -4) text = "很抱歉，商品信息错误";
        if (m_nPrizeError == -3) text = "很抱歉，活动无此奖品，不能换取该奖品";
        if (m_nPrizeError == -2) text = "很抱歉，您未达到兑换条件，不能换取该奖品";
        if (m_nPrizeError == -1) text = "很抱歉，您已兑换过当天的奖品了，不能再次兑换";
        social::ShowBox(social::kBoxNotice, text);
        return;
    }
    EnableControl("GetPrize", true);
    ShowControl("GetPrize", true);
    // The exchange window is only disabled, not hidden, and takes no input until
    // OnBtnConfirmGetPrize enables it again.
    DisableControl("MoShiClass");
    const CActivityRecord* activity = Activity(m_nActivity);
    SetLabelText("NameOfAct", activity ? activity->name : std::string());
    HideControl("NameOfAct");
    SetLabelText("NameOfPrize", m_strPrizeName);
    ShowControl("NameOfPrize", true);
    ShowPrizeItem("GetPrizeAvt", m_nPrizeItem, true);
    ShowControl("GetPrizeAvt", true);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kActPrizeSound);
    ShowHuntCount();
}

void CActDlg::OnBtnConfirmGetPrize(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    DisableControl("GetPrize");
    HideControl("GetPrize");
    EnableControl("MoShiClass", true);
    HideControl("NameOfAct");
    HideControl("NameOfPrize");
    m_strPrizeName.clear();
    HideControl("GetPrizeAvt");
    // Empties the viewer as well as hiding it, so the next prize does not start with this one's
    // model.
    if (Ctl2D::CCtlAvtShow* show = ActViewer("GetPrizeAvt")) show->ClearModels();
    m_nPrizeItem = 0;
    if (Ctl2D::CCtlReportList* list = ActPrizeList()) list->SetCurSel(static_cast<int32_t>(m_nPrize));
    // A prize may have changed the bag, so its contents are asked for anew and OnLetters redraws
    // the letters.
    SendToServer(plat::CMsg(MSG_ITEM_BAG_REQ), 0);
}

void CActDlg::OnLetters(plat::CMsg& msg) {
    uint32_t value = 0;
    std::vector<ItemExpiryRecord> records;
    if (!ReadItemUpdate(msg, value, records)) return;
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->itemUpdateValue = value;
    m_letterItems.clear();
    // The counts are cleared first, so a letter the message does not list ends at 0 instead of
    // keeping its old number.
    for (int32_t& count : m_anLetters) count = 0;
    for (const ItemExpiryRecord& record : records) {
        // This range test keeps the index into m_anLetters between 0 and kLetters - 1; other items
        // of the bag are passed over.
        if (record.itemId < kFirstLetterItem || record.itemId >= kFirstLetterItem + kLetters) continue;
        m_letterItems.push_back(record.itemId);
        // The amount is a signed field.
        m_anLetters[record.itemId - kFirstLetterItem] = static_cast<int16_t>(record.b);
    }
    ShowLetters();
}

void CActDlg::ShowLetters() {
    // The first loop puts every letter back to its placeholder; the second then replaces the
    // placeholder for the letters that are held.
    for (int n = 1; n <= kLetters; ++n) {
        ShowControl(ActNumbered("LabelLetterInterogation", n), true);
        HideControl(ActNumbered("ItemLetter", n));
        HideControl(ActNumbered("NumLetter", n));
    }
    for (int n = 1; n <= kLetters; ++n) {
        const int32_t count = m_anLetters[n - 1];
        // The amount is signed, so a negative count is treated like 0 and the letter keeps its
        // placeholder.
        if (count <= 0) continue;
        HideControl(ActNumbered("LabelLetterInterogation", n));
        if (Ctl2D::CCtlAvtShow* letter = ActViewer(ActNumbered("ItemLetter", n).c_str()))
            letter->ShowItem(static_cast<int32_t>(kFirstLetterItem) + n - 1, 1);
        ShowControl(ActNumbered("ItemLetter", n), true);
        SetLabelText(ActNumbered("NumLetter", n), "X" + std::to_string(count));
        ShowControl(ActNumbered("NumLetter", n), true);
    }
}
