/*
 * Shows the player's accepted tasks and a scrolling window of awards that can be bought with two
 * task currencies, stars and hearts. The constructor gathers awards and tasks, Create builds the
 * screen, and ShowAwards fills the award slots starting at m_nPosition, which the button handlers
 * use to get from a slot back to an award. Submitting a task or exchanging an award only sends a
 * request. Success leads to a user info request, and its answer redraws the counts and the
 * exchange buttons from the own player record.
 */
#include "dialog/global/ExchangeAwardDlg.h"

#include <cstdio>
#include <cstring>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/DailyTaskDlg.h"
#include "system/PackTable.h"

namespace {

// The format must hold one %d: "AvtAward_%d" and 2 give "AvtAward_2". The result is cut at 47
// characters, and a control with a longer name would not be found.
std::string AwardName(const char* format, int index) {
    char name[48];
    std::snprintf(name, sizeof name, format, index);
    return name;
}

// Null without a player manager, so callers must test it. The record is looked up on each call and
// not kept, which lets the counts follow the current data.
const CPlayerInfo* AwardOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// An award shows under the shop's name of its item; the list's own name stands in only for an
// item the catalogue does not hold.
std::string AwardDisplayName(const AwardRecord& award) {
    CatalogStarItem item;
    const CItemCatalog* catalog = CItemCatalog::Instance();
    // The id is tested for being positive before the cast, since a negative one would turn into a
    // huge unsigned id. A catalogue entry with an empty name also falls through to the award's own
    // name.
    if (catalog && award.itemId > 0 && catalog->FindStarItem(static_cast<uint32_t>(award.itemId), item) && item.name[0])
        return item.name;
    // The length is bounded by the array, so a name that fills it without a closing zero is still
    // read correctly.
    return std::string(award.name, strnlen(award.name, sizeof award.name));
}

// The task currencies the own record holds: stars, then hearts.
uint8_t AwardStars() { return AwardOwn() ? AwardOwn()->tailBytes[0] : 0; }
// Without an own record both currencies count as 0, so an award that costs anything stays
// disabled.
uint8_t AwardHearts() { return AwardOwn() ? AwardOwn()->tailBytes[1] : 0; }

// The slot or row a control of a numbered family belongs to; -1 when it is none of them.
int AwardIndexOf(const char* format, int count, const Ctl2D::CCtlElement* source) {
    // Compares the controls themselves and not their names, looking each one up by its numbered
    // name. A null source matches nothing.
    for (int i = 0; i < count; ++i)
        if (source && static_cast<const Ctl2D::CCtlElement*>(FindControl(AwardName(format, i))) == source) return i;
    return -1;
}

}  // namespace

// Tasks not accepted are left out, so a task row is an index into m_tasks and not into the
// player's slots. Without an own player the award list is asked for with both arguments false.
CExchangeAwardDlg::CExchangeAwardDlg() {
    const CPlayerInfo* own = AwardOwn();
    if (const CGenderOptionList* list = CGenderOptionList::Instance())
        m_awards = list->AwardsFor(own != nullptr, own && own->gender == 1);
    if (const CPlayerMgr* players = CPlayerMgr::Instance())
        for (const TaskSlot& slot : players->taskSlots)
            if (slot.accepted) m_tasks.push_back(slot);
    SetEffectFlags(true, true, true);
}

CExchangeAwardDlg::~CExchangeAwardDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// For counts not below SLOTS the end is always even, in keeping with the scroll step of two: 8
// awards end at 4 and 9 at 6, where entries 6, 7 and 8 remain.
int32_t CExchangeAwardDlg::ScrollEnd(size_t count) {
    if (count < SLOTS) return 0;
    return static_cast<int32_t>(count % 2 == 0 ? count - 4 : count - 3);
}

// A daysValid of -1 marks an award limited by number of uses. Any other value is shown as days, so
// 30 gives "30天有效".
std::string CExchangeAwardDlg::ValidityText(const AwardRecord& award) {
    char text[32];
    if (award.daysValid != -1)
        std::snprintf(text, sizeof text, "%d天有效", award.daysValid);
    else
        std::snprintf(text, sizeof text, "%d 次", award.uses);
    return text;
}

// Only the item viewers are switched, here and in Deactivate; the rest of the panel keeps its
// state.
void CExchangeAwardDlg::Activate() {
    for (int j = 0; j < SLOTS; ++j) ShowControl(AwardName("AvtAward_%d", j), true);
}

void CExchangeAwardDlg::Deactivate() {
    for (int j = 0; j < SLOTS; ++j) HideControl(AwardName("AvtAward_%d", j));
}

void CExchangeAwardDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ShowControl("WinExchangeAward", true);
    ShowControl("CloseDlg", true);
    m_pCloseControl = BindClick("CloseDlg", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    SetLabelText("CurExchangeANum", " x " + std::to_string(AwardStars()));
    SetLabelText("CurExchangeBNum", " x " + std::to_string(AwardHearts()));
    // Every row starts with both faces hidden and its button disabled. ShowTaskRows then opens
    // only the rows that have a task, so it must run after this loop.
    for (int i = 0; i < TASK_ROWS; ++i) {
        HideControl(AwardName("TaskSmile_%d", i));
        HideControl(AwardName("TaskCry_%d", i));
        ShowControl(AwardName("TaskSubmit_%d", i), true);
        DisableControl(AwardName("TaskSubmit_%d", i));
        BindClick(AwardName("TaskSubmit_%d", i), this, &CExchangeAwardDlg::OnTaskSubmit);
    }
    ShowTaskRows();
    for (int j = 0; j < SLOTS; ++j) {
        ShowControl(AwardName("WinAward_%d", j), true);
        SetLabelText(AwardName("AwardName_%d", j), "1111");
        if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(AwardName("AwardStyleList_%d", j)))) {
            list->Show(false);
            list->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CExchangeAwardDlg::OnStylePicked));
        }
        BindClick(AwardName("AwardStyle_%d", j), this, &CExchangeAwardDlg::OnStyleButton);
        SetLabelText(AwardName("ExchangeANum_%d", j), "2222");
        SetLabelText(AwardName("ExchangeBNum_%d", j), "3333");
        BindClick(AwardName("Exchange_%d", j), this, &CExchangeAwardDlg::OnExchange);
    }
    // Only a rankTaskState of exactly 1 selects the second picture. Any other value, or no player
    // manager, selects the first, so one of the two is always asked for.
    const uint8_t kind = CPlayerMgr::Instance() && CPlayerMgr::Instance()->rankTaskState == 1 ? 1 : 0;
    ShowControl("NoticeZemstar", kind == 0);
    ShowControl("NoticeCupidstar", kind == 1);
    // As in the daily task dialog, the reward pictures are drawn at four fifths of their size.
    for (const char* name : {"NoticeZemstar", "NoticeCupidstar"})
        if (auto* picture = dynamic_cast<Ctl2D::CCtlBase*>(FindControl(name))) picture->m_fScaleX = picture->m_fScaleY = 0.8f;
    HideControl("WinNotice");
    SetLabelText("NoticeInfo", "");
    ShowControl("NoticeOK", true);
    BindClick("NoticeOK", this, &CExchangeAwardDlg::OnNoticeOk);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("AwardScroll"))) {
        // A step of two moves the window by two awards, and ScrollEnd gives an even end to match.
        // If one of them changes, the other has to change with it.
        scroll->SetRange(0, ScrollEnd(m_awards.size()));
        scroll->SetLineStep(2);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CExchangeAwardDlg::OnScroll));
    }
    // Filled at once: a list too short to scroll never reports a position.
    ShowAwards(0);
}

// Stops at whichever is fewer, rows or tasks, and leaves the remaining rows as Create set them.
void CExchangeAwardDlg::ShowTaskRows() {
    for (int i = 0; i < TASK_ROWS && i < static_cast<int>(m_tasks.size()); ++i) {
        const TaskSlot& task = m_tasks[static_cast<size_t>(i)];
        const std::string row = AwardName("DailyTask_%d", i);
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(row))) {
            label->SetText(task.taskText);
            if (std::string(task.taskText).size() >= LONG_TASK_TEXT) label->SetShowMode(Ctl2D::CCtlLabel::kModeMarquee);
        }
        ShowControl(AwardName("TaskSubmit_%d", i), true);
        // A doneState of 0 shows the crying face with the button disabled, 1 the smiling face with
        // the button enabled. Any other value smiles but cannot be submitted.
        ShowControl(AwardName("TaskCry_%d", i), task.doneState == 0);
        ShowControl(AwardName("TaskSmile_%d", i), task.doneState != 0);
        EnableControl(AwardName("TaskSubmit_%d", i), task.doneState == 1);
    }
}

void CExchangeAwardDlg::ShowCounts() {
    SetLabelText("CurExchangeANum", "云梭之星 x " + std::to_string(AwardStars()));
    SetLabelText("CurExchangeBNum", "丘比之心 x " + std::to_string(AwardHearts()));
}

// Works in two passes: all slots are hidden and their viewers emptied, then those with an award
// are filled and shown. Near the end of the list the later slots stay hidden: 9 awards at position
// 6 fill at most slots 0 to 2. The position is kept because OnExchange and the user info answer
// need it.
void CExchangeAwardDlg::ShowAwards(int32_t position) {
    m_nPosition = position;
    for (int j = 0; j < SLOTS; ++j) {
        HideControl(AwardName("WinAward_%d", j));
        if (auto* viewer = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(AwardName("AvtAward_%d", j)))) {
            viewer->ShowPicture("");
            viewer->SetViewMode(0);
        }
        EnableControl(AwardName("Exchange_%d", j), true);
    }
    const CPlayerInfo* own = AwardOwn();
    const uint8_t gender = own ? own->gender : 1;
    for (int j = 0; j < SLOTS; ++j) {
        // Added in 64 bits so that a large position cannot overflow, and tested on both sides
        // before it is used as an index.
        const int64_t entry = int64_t{position} + j;
        if (entry < 0 || entry >= static_cast<int64_t>(m_awards.size())) break;
        const AwardRecord& award = m_awards[static_cast<size_t>(entry)];
        if (auto* viewer = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(AwardName("AvtAward_%d", j))))
            viewer->ShowItem(award.itemId, gender);
        // The names are shown as plain text.
        if (auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(AwardName("AwardName_%d", j))))
            name->SetText(AwardDisplayName(award));
        SetLabelText(AwardName("AwardCurStyle_%d", j), ValidityText(award));
        SetLabelText(AwardName("ExchangeANum_%d", j), std::to_string(award.costA) + " 个");
        SetLabelText(AwardName("ExchangeBNum_%d", j), std::to_string(award.costB) + " 个");
        // Both currencies must cover their price: 5 stars and 2 hearts do not open an award that
        // costs 5 and 3.
        EnableControl(AwardName("Exchange_%d", j), AwardStars() >= award.costA && AwardHearts() >= award.costB);
        ShowControl(AwardName("WinAward_%d", j), true);
    }
}

void CExchangeAwardDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) { ShowAwards(position); }

void CExchangeAwardDlg::OnTaskSubmit(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int row = AwardIndexOf("TaskSubmit_%d", TASK_ROWS, source);
    if (row < 0 || row >= static_cast<int>(m_tasks.size())) return;
    // Remembered because the answer does not say which row it concerns. OnNoticeOk uses it to
    // disable that row's button.
    m_nSubmittedRow = row;
    plat::CMsg request(MSG_SUBMIT_REQ);
    request << static_cast<uint32_t>(m_tasks[static_cast<size_t>(row)].taskId);
    SendToServer(request, 0);
}

void CExchangeAwardDlg::OnExchange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int slot = AwardIndexOf("Exchange_%d", SLOTS, source);
    // The slot counts from the scroll position: position 4 and slot 2 mean award 6. A slot of -1
    // is turned away before the index is used. The request carries the award's own number, not its
    // place in the list.
    const int64_t entry = int64_t{m_nPosition} + slot;
    if (slot < 0 || entry < 0 || entry >= static_cast<int64_t>(m_awards.size())) return;
    plat::CMsg request(MSG_EXCHANGE_REQ);
    request << m_awards[static_cast<size_t>(entry)].number;
    SendToServer(request, 0);
}

void CExchangeAwardDlg::OnStyleButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int slot = AwardIndexOf("AwardStyle_%d", SLOTS, source);
    if (slot < 0) return;
    // Opens the pressed slot's list, or closes it if it was open, and closes the lists of all
    // other slots, so at most one is open at a time.
    for (int j = 0; j < SLOTS; ++j) {
        Ctl2D::CCtlBase* list = FindControl(AwardName("AwardStyleList_%d", j));
        if (list) list->Show(j == slot && !list->IsShown());
    }
}

void CExchangeAwardDlg::OnStylePicked(Ctl2D::CCtlElement* source, int32_t row) {
    const int slot = AwardIndexOf("AwardStyleList_%d", SLOTS, source);
    // An unknown source gives slot -1 and a lookup under a name that belongs to no slot. The test
    // below ends the method before the slot is used further.
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(AwardName("AwardStyleList_%d", slot)));
    std::string text;
    if (slot < 0 || !list || !list->GetItemText(row, 0, text)) return;
    SetLabelText(AwardName("AwardCurStyle_%d", slot), text);
    // The list is closed and its button unchecked together, so that the button does not stay
    // pressed over a closed list.
    list->Show(false);
    if (auto* check = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(AwardName("AwardStyle_%d", slot))))
        check->SetChecked(false);
}

// Undoes what OnSubmitAck did on success: the notice goes and the award window takes input again.
// The submitted row's button is then disabled; a negative m_nSubmittedRow means that nothing was
// submitted.
void CExchangeAwardDlg::OnNoticeOk(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    HideControl("WinNotice");
    EnableControl("WinExchangeAward", true);
    if (m_nSubmittedRow >= 0) DisableControl(AwardName("TaskSubmit_%d", m_nSubmittedRow));
}

void CExchangeAwardDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_SUBMIT_ACK: OnSubmitAck(msg); break;
    case MSG_EXCHANGE_ACK: OnExchangeAck(msg); break;
    // The message is not read here. Counts and prices are checked against the own player record,
    // which must already be updated when this runs. The scroll position is kept.
    case MSG_USER_INFO_ACK:
        ShowCounts();
        ShowAwards(m_nPosition);
        break;
    default: break;
    }
}

void CExchangeAwardDlg::OnSubmitAck(plat::CMsg& msg) {
    int32_t result = 0;
    uint8_t kind = 0;
    msg >> result >> kind;
    if (msg.IsBad()) return;
    if (result == 1) return (void)OpenNoticeBox(1, "任务未完成");
    if (result == 2) return (void)OpenNoticeBox(1, "任务已经完成，不能重复接受．");
    if (result != 0) return;
    // The window stays disabled while the notice is up, and only OnNoticeOk enables it again. Any
    // path that hides the notice must do the same.
    DisableControl("WinExchangeAward");
    ShowControl("WinNotice", true);
    char text[128];
    std::snprintf(text, sizeof text, "任务完成,获得物品【%s】,请到兑换界面查看.", CDailyTaskDlg::RewardName(kind));
    SetLabelText("NoticeInfo", text);
    // The submission changes both the tasks and the currencies, so both are asked for again. The
    // user info answer comes back through OnMessage and redraws the counts and exchange buttons.
    SendToServer(plat::CMsg(MSG_DAILY_TASK_REQ), 0);
    SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
}

void CExchangeAwardDlg::OnExchangeAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    // Results 0 and -2 are both reported as sent by mail. The user info request that follows
    // brings the new balance, which may disable awards the player can no longer pay for.
    if (result == 0 || result == -2) {
        OpenNoticeBox(1, "物品已通过邮件发送到您的邮箱");
        SendToServer(plat::CMsg(MSG_USER_INFO_REQ), 0);
    } else {
        OpenNoticeBox(1, result == -1 ? "不能兑换" : "");
    }
}
