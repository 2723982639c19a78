/*
 * Drives the dialog where a player feeds a child being bred, names and adopts it, and then carries
 * it and gives it items. What is drawn comes from the records and item lists in CBabyData; the
 * message handlers here read little more than result codes. A click sends a request, a successful
 * answer asks for the info and data again, and the answers to those redraw the page. The adopted
 * children are taken to fill the front of the record array, so m_nAdopted bounds the paging and
 * m_nBreeding is the index of the record still being bred. Grid contents depend on the chosen tab
 * and on m_nGridPos, a row of four slots. Update also asks for the carried child's state at
 * intervals and steps a speech bubble that a state message starts.
 */
#include "dialog/global/BabyInfoDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlStatic.h"
#include "MsgHelpers.h"
#include "MsgMapDlg.h"
#include "VogUIMgr.h"
#include "chat/BabyData.h"
#include "data/BagItem.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "platform/core/Time.h"
#include "scene/CompanionAvatars.h"
#include "scene/CompanionDressTable.h"
#include "sound/SoundPlayer.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Both ids are compared with a record's modelItemId to choose the child's sound; a model with
// another id stays silent.
constexpr int32_t kBabyBoy = 1100000;
constexpr int32_t kBabyGirl = 1100001;
constexpr uint8_t kBabyAdopted = 2;
constexpr int kBabyBoySound = 330;
constexpr int kBabyGirlSound = 329;
// The range is fixed and does not follow the list's length, so OnScroll itself turns away rows
// that lie past the items.
constexpr int32_t kBabyScrollMax = 316;

// Kept across dialog instances: the carried child's state is asked for every five minutes.
uint32_t g_nBabyStateTimer = 0;

// The cast also covers a layout without the control: a missing bar, or a control of another kind,
// is skipped silently. The other helpers here work the same way.
void BabyBar(const char* name, int32_t position) {
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name))) bar->SetPos(position);
}

// Fixes the scale at 0 to 100, so later BabyBar calls can pass percentages and raw values out of
// 100 directly.
void BabyBarSetUp(const char* name, int32_t position) {
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl(name))) {
        bar->SetRange(0, 100);
        bar->SetPos(position);
    }
}

void BabyCheck(const std::string& name, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(checked);
}

void BabyClearPicture(const std::string& name) {
    if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(name))) picture->SetFrames({});
}

void BabyNotice(const char* text) { OpenNoticeBox(1, text); }

void BabySend(uint16_t id) { SendToServer(plat::CMsg(id), 1); }

void BabySendId(uint16_t id, uint32_t value) {
    plat::CMsg msg(id);
    msg << value;
    SendToServer(msg, 1);
}

}  // namespace

// Levels 0 to 49 index the table directly; any other level gives 0, which ExperiencePercent takes
// as nothing to measure against.
int32_t CBabyInfoDlg::ExperienceForLevel(int32_t level) {
    static constexpr int32_t kNeeded[50] = {0,    30,   48,   66,   84,   102,  120,  138,  156,  174,
                                            204,  234,  264,  294,  324,  354,  384,  414,  444,  474,
                                            522,  570,  618,  666,  720,  780,  840,  900,  960,  1020,
                                            1080, 1140, 1200, 1260, 1320, 1380, 1440, 1500, 1560, 1620,
                                            1680, 1740, 1800, 1860, 1920, 1980, 2040, 2100, 2160, 2220};
    return level >= 0 && level < 50 ? kNeeded[level] : 0;
}

int32_t CBabyInfoDlg::ExperiencePercent(int32_t experience, int32_t level) {
    // Level 0 and the levels past the table have nothing to measure against: the bar stays empty.
    const int32_t needed = ExperienceForLevel(level);
    // Multiplying before dividing keeps the integer result from dropping to 0. Level 10 needs 204,
    // so 102 points give 10200 / 204 = 50; fractions are cut off, so 20 of the 30 points at level
    // 1 give 66.
    return needed > 0 ? experience * 100 / needed : 0;
}

// Tooltip text for the stamina bar. The upper bounds are inclusive, so 40 still counts as tired
// and 90 as normal; zero and below is the unconscious state.
const char* CBabyInfoDlg::StrengthTip(int32_t strength) {
    if (strength <= 0) return "昏迷中";
    if (strength <= 40) return "很疲劳";
    if (strength <= 90) return "神清气爽";
    return "精力旺盛";
}

// Bubble text for stamina. Here 40 already belongs to the middle line, unlike in StrengthTip,
// which matches the motion switch at 40 in Update.
const char* CBabyInfoDlg::StrengthLine(int32_t strength) {
    if (strength < 40) return "我好累啊！";
    if (strength <= 90) return "舞技不错继续加油~";
    return "我是超人，体力充沛～";
}

// Gives an empty string when charm is above 70 but strength is 70 or less. StepBubble takes that
// as having nothing new to say and leaves the strength line standing.
const char* CBabyInfoDlg::CharmLine(int32_t charm, int32_t strength) {
    if (charm < 30) return "别惹我，我不爽了！";
    if (charm <= 70) return "心情不错，带我去跳舞吧~";
    return strength > 70 ? "光彩照人,魅力四射" : "";
}

// Counts the adopted children from the cached records. Without CBabyData the loop is skipped and
// the counter keeps its initial value.
CBabyInfoDlg::CBabyInfoDlg() {
    if (const CBabyData* data = CBabyData::Instance())
        for (const BabyRecord& baby : data->babies)
            if (baby.state == kBabyAdopted) ++m_nAdopted;
    // The first record after the adopted ones is the one being bred. With one adopted child this
    // is index 1; once it reaches BABIES there is nothing left to breed and ShowPage empties the
    // bars.
    m_nBreeding = m_nAdopted;
}

CBabyInfoDlg::~CBabyInfoDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Returns null when there is no cache or the index is out of range, so callers need one check. It
// does not test whether the record is adopted; ShowPage and ShowViewer check m_nAdopted for that.
const BabyRecord* CBabyInfoDlg::Shown() const {
    const CBabyData* data = CBabyData::Instance();
    return data && m_nShown >= 0 && m_nShown < CBabyData::BABIES ? &data->babies[m_nShown] : nullptr;
}

// The motion tab has no list and yields null, which FillGrid and OnScroll treat as nothing to draw
// or scroll.
const std::vector<CBagItem>* CBabyInfoDlg::ActiveList() const {
    const CBabyData* data = CBabyData::Instance();
    if (!data) return nullptr;
    if (m_tab == TAB_ITEM) return &data->babyItems;
    if (m_tab == TAB_CLOTHING) return &data->outfitItems;
    return nullptr;
}

void CBabyInfoDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    // The screen has to exist before the lines below, since they look up each control by its name
    // in this layout.
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    BindClick("GetBaby", this, &CBabyInfoDlg::OnPageClick);
    BindClick("MyBaby", this, &CBabyInfoDlg::OnPageClick);
    BabyCheck("GetBaby", true);
    BabyCheck("MyBaby", false);
    // The page of adopted children stays closed until ShowPage finds at least one and enables the
    // button.
    DisableControl("MyBaby");
    m_pCloseControl = BindClick("close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("OKclose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    ShowControl("winGetbaby", true);
    ShowControl("wineditname", false);
    if (auto* name = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"))) name->SetText("");
    BindClick("Changenameok", this, &CBabyInfoDlg::OnNameOk);
    BindClick("Changenamecancel", this, &CBabyInfoDlg::OnNameCancel);
    SetLabelText("BabyName", "");
    // The bar positions and texts set here are only starting values; ShowPage at the end of Create
    // replaces them from the cache where it has data.
    BabyBarSetUp("breedTotal", 100);
    SetControlTipText("breedTotal", "男: 0%  &  女: 0%");
    BabyBarSetUp("breedMale", 100);
    BabyBarSetUp("breedFemale", 100);
    SetLabelText("Male", "0");
    SetLabelText("Female", "0");
    SetControlPicture("FeedMale", "Baby\\FeedMale.an");
    SetControlPicture("FeedFemale", "Baby\\FeedFemale.an");
    BindClick("UseMale", this, &CBabyInfoDlg::OnUseClick);
    BindClick("UseFemale", this, &CBabyInfoDlg::OnUseClick);
    DisableControl("UseMale");
    DisableControl("UseFemale");
    BindClick("HaveBaby", this, &CBabyInfoDlg::OnHaveBaby);
    DisableControl("HaveBaby");
    ShowControl("winBaby", false);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBarV*>(FindControl("scroll"))) {
        scroll->SetRange(0, kBabyScrollMax);
        scroll->SetLineStep(4);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CBabyInfoDlg::OnScroll));
    }
    BindClick("take", this, &CBabyInfoDlg::OnCarryClick);
    BindClick("untake", this, &CBabyInfoDlg::OnCarryClick);
    BindClick("Pre", this, &CBabyInfoDlg::OnStepClick);
    BindClick("Next", this, &CBabyInfoDlg::OnStepClick);
    ShowControl("iftake", false);
    if (Ctl2D::CCtlAvtShow* viewer = Viewer()) {
        viewer->SetViewMode(5);
        viewer->SetModelOffset(5.0f, 112.0f, 0.0f);
        viewer->SetRootScale(7.0f);
        viewer->Show(true);
    }
    for (const char* bar : {"exper", "charm", "thew"}) {
        BabyBarSetUp(bar, 0);
        SetControlTipText(bar, "");
    }
    for (const char* tab : {"clothing", "Item", "motion"}) BindClick(tab, this, &CBabyInfoDlg::OnTabClick);
    BabyCheck("clothing", true);
    BabyCheck("Item", false);
    BabyCheck("motion", false);
    ShowControl("Bubble", false);
    for (int i = 0; i < GRID; ++i) {
        Ctl2D::CCtlBase* slot = BindClick("check" + std::to_string(i), this, &CBabyInfoDlg::OnSlotClick);
        // A slot takes two listeners: a single click only marks it, while a double click goes on
        // to ask whether to use the item.
        if (slot) slot->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CBabyInfoDlg::OnSlotDoubleClick));
        SetLabelText("itemNum" + std::to_string(i), "");
    }
    // The two requests refresh the cache. The calls that follow draw what is already held, so the
    // dialog is filled at once and drawn again when the answers arrive.
    BabySend(MSG_INFO_REQ);
    BabySend(MSG_DATA_REQ);
    ShowViewer();
    ShowPage();
    ClearGrid();
    FillGrid();
}

// --- showing -------------------------------------------------------------------------------------

void CBabyInfoDlg::ShowViewer() {
    const BabyRecord* baby = Shown();
    // With no adopted child, the record at m_nShown is not one to show as a model, so the viewer
    // is left untouched.
    if (m_nAdopted < 1 || !baby || !Viewer()) return;
    // The model is built with the avatar pack selected. The UI pack is selected again afterwards
    // because the other drawing code expects it to be the current one.
    SelectPack("Datas\\Baby\\BabyAvatar.bin");
    CPetChildInfo look;
    look.childId = baby->modelItemId;
    std::copy(std::begin(baby->partIdsA), std::end(baby->partIdsA), std::begin(look.childStatsA));
    if (CAvatar* model = CreateBabyAvatar(look)) Viewer()->SetModelKeepMode(model);
    SelectPack("Datas\\UI.bin");
}

void CBabyInfoDlg::ShowPage() {
    const CBabyData* data = CBabyData::Instance();
    // Nothing can be bred when every record is already adopted or there is no cache, so the bars
    // drop to zero and adoption is blocked.
    if (m_nBreeding >= CBabyData::BABIES || !data) {
        BabyBar("breedTotal", 0);
        BabyBar("breedMale", 0);
        BabyBar("breedFemale", 0);
        SetControlTipText("breedTotal", "男: 0/100    女: 0/100");
        DisableControl("HaveBaby");
    } else {
        const BabyRecord& breeding = data->babies[m_nBreeding];
        const int32_t m = breeding.firstParentValue, f = breeding.secondParentValue;
        // The two parents' values are added up, and the total is capped at the bar's end. Values
        // of 70 and 50 make 120, which is drawn as 100, while the tooltip keeps the separate
        // figures.
        BabyBar("breedTotal", std::min(m + f, 100));
        char tip[64];
        std::snprintf(tip, sizeof tip, "男:%d/100    女:%d/100", m, f);
        SetControlTipText("breedTotal", tip);
        BabyBar("breedMale", m);
        // The female bar is set to the sum and not to its own share. With 30 and 45 the male bar
        // ends at 30 and the female one at 75, so the stretch between them is the female part.
        BabyBar("breedFemale", m + f);
        // Adoption opens when both values together reach 100, however they are split: 100 and 0 is
        // as good as 50 and 50.
        EnableControl("HaveBaby", m + f >= 100);
    }
    const BabyRecord* baby = Shown();
    // Everything below describes an adopted child, so without one the breeding half is all that is
    // refreshed.
    if (m_nAdopted < 1 || !baby) return;
    EnableControl("MyBaby", true);
    const bool carried = baby->carried == 1;
    // Exactly one of the two buttons is enabled, depending on whether the child is being carried.
    EnableControl("take", !carried);
    EnableControl("untake", carried);
    ShowControl("iftake", carried);
    SetLabelText("BabyName", baby->name);
    BabyBar("exper", ExperiencePercent(baby->experience, baby->level));
    SetControlTipText("exper", "LV: " + std::to_string(baby->level));
    BabyBar("thew", baby->stamina);
    SetControlTipText("thew", StrengthTip(baby->stamina));
    BabyBar("charm", baby->charm);
    SetControlTipText("charm", "携带宝宝游戏胜利增加1点宝宝魅力值，游戏失败扣除1点宝宝魅力值");
}

void CBabyInfoDlg::RefreshBreedButtons() {
    const CBabyData* data = CBabyData::Instance();
    const uint16_t male = data ? data->itemCount1120001 : 0, female = data ? data->itemCount1120002 : 0;
    SetLabelText("Male", std::to_string(male));
    SetLabelText("Female", std::to_string(female));
    // A feeding button needs at least one item in stock and fewer than two adopted children.
    EnableControl("UseMale", male != 0 && m_nAdopted < 2);
    EnableControl("UseFemale", female != 0 && m_nAdopted < 2);
}

// Puts every slot back to empty, unchecked and disabled. FillGrid relies on this, because it
// touches only the slots that have an item to show.
void CBabyInfoDlg::ClearGrid() {
    for (int i = 0; i < GRID; ++i) {
        const std::string n = std::to_string(i);
        BabyCheck("check" + n, false);
        DisableControl("check" + n);
        SetControlTipText("check" + n, "");
        BabyClearPicture("item" + n);
        SetLabelText("itemNum" + n, "");
    }
}

void CBabyInfoDlg::FillGrid() {
    // Done before the list check so that the feeding counts stay current on the motion tab too,
    // which has no list.
    RefreshBreedButtons();
    const std::vector<CBagItem>* list = ActiveList();
    if (!list) return;
    SelectPack("Datas\\Baby.bin");
    // Each scroll position is one row of four, so position 3 starts at item 12 and slot 5 then
    // shows item 17.
    const size_t first = static_cast<size_t>(m_nGridPos) * 4;
    const std::string folder = m_tab == TAB_ITEM ? "Item2D_Pack\\" : "BabyAvatar\\";
    // Stops at the end of the grid or of the list, whichever comes first; the remaining slots are
    // left as they are.
    for (int i = 0; i < GRID && first + static_cast<size_t>(i) < list->size(); ++i) {
        const CBagItem& item = (*list)[first + static_cast<size_t>(i)];
        const std::string n = std::to_string(i);
        const std::string picture = folder + GetBabyDressTable()[static_cast<int32_t>(item.itemId)].viewModel;
        if (m_tab == TAB_ITEM) {
            SetControlPicture("item" + n, picture);
            SetLabelText("itemNum" + n, "X" + std::to_string(item.count));
            EnableControl("check" + n, true);
            SetControlTipText("check" + n, item.name);
        } else if (item.itemId >= 1110000 && item.itemId <= 1120000) {
            SetControlPicture("item" + n, picture);
        }
    }
    SelectPack("Datas\\UI.bin");
}

void CBabyInfoDlg::PlayChildSound() const {
    const BabyRecord* baby = Shown();
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (!baby || !sound) return;
    if (baby->modelItemId == kBabyBoy) sound->PlayEffect(kBabyBoySound);
    else if (baby->modelItemId == kBabyGirl) sound->PlayEffect(kBabyGirlSound);
}

// --- controls ------------------------------------------------------------------------------------

void CBabyInfoDlg::OnPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    // FindControl gives another pointer type than the event's source, so it is cast to CCtlElement
    // before the two are compared. The other click handlers tell their buttons apart in the same
    // way.
    const bool mine = source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("MyBaby"));
    ShowControl("winGetbaby", !mine);
    ShowControl("winBaby", mine);
    BabyCheck("MyBaby", mine);
    BabyCheck("GetBaby", !mine);
    if (mine) PlayChildSound();
}

void CBabyInfoDlg::OnUseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const bool male = source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("UseMale"));
    // Only sends the request. The stock and the bars change after OnFeedAck has asked for fresh
    // data.
    BabySendId(MSG_FEED_REQ, male ? MALE_ITEM : FEMALE_ITEM);
}

void CBabyInfoDlg::OnHaveBaby(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The page behind is disabled while the name window is open, so nothing else on it can be
    // pressed. OnNameCancel enables it again.
    DisableControl("winGetbaby");
    ShowControl("wineditname", true);
    EnableControl("wineditname", true);
}

void CBabyInfoDlg::OnNameOk(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"));
    const std::string typed = edit ? edit->GetText() : std::string();
    const CBabyData* data = CBabyData::Instance();
    // The filter returns the text with its changes applied, so any difference from what was typed
    // means that it found something forbidden, and nothing is sent.
    if (m_filter.FilterText(typed.c_str()) != typed) {
        BabyNotice("宝宝名含有非法字符");
    } else if (data && m_nBreeding < CBabyData::BABIES) {
        plat::CMsg adopt(MSG_ADOPT_REQ);
        // The answer is read in this order: the id of the record being bred first, then the name.
        // An empty name is sent as well, and a bad length comes back as a result code.
        adopt << static_cast<uint32_t>(data->babies[m_nBreeding].id) << typed;
        SendToServer(adopt, 1);
    }
    // Closes the name window after a refused name as well as after a sent one. The click code is
    // passed so that the IsPress check in OnNameCancel lets the call through.
    OnNameCancel(Ctl2D::CTL_CMD_CLICK, nullptr, 0);
}

void CBabyInfoDlg::OnNameCancel(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"))) edit->SetText("");
    ShowControl("wineditname", false);
    EnableControl("winGetbaby", true);
}

void CBabyInfoDlg::OnCarryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    const BabyRecord* baby = Shown();
    if (!IsPress(code) || !baby) return;
    const bool take = source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("take"));
    // The buttons do not change here; OnCarryAck switches them once the request has been accepted.
    BabySendId(take ? MSG_CARRY_REQ : MSG_UNCARRY_REQ, static_cast<uint32_t>(baby->id));
}

void CBabyInfoDlg::OnStepClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || m_nAdopted <= 1) return;
    const bool back = source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("Pre"));
    // Stepping back adds count - 1 instead of subtracting 1, so the remainder never goes negative.
    // With two children, back from 0 gives (0 + 1) % 2 = 1, and forward from 1 gives 2 % 2 = 0.
    m_nShown = (m_nShown + (back ? m_nAdopted - 1 : 1)) % m_nAdopted;
    ShowPage();
    ShowViewer();
    PlayChildSound();
}

void CBabyInfoDlg::OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    // The index of a name becomes the Tab value below, so this order has to match the enumeration.
    static const char* const kTabs[] = {"clothing", "Item", "motion"};
    for (int t = 0; t < 3; ++t) {
        const bool chosen = source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl(kTabs[t]));
        BabyCheck(kTabs[t], chosen);
        if (chosen) m_tab = static_cast<Tab>(t);
    }
    // A row reached in one list may not exist in another, so each tab starts from the top.
    m_nGridPos = 0;
    ClearGrid();
    FillGrid();
}

void CBabyInfoDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) {
    const std::vector<CBagItem>* list = ActiveList();
    // Refuses rows that begin past the end of the list. With 10 items position 2 starts at item 8
    // and is accepted, while position 3 would need 12 and is ignored, leaving the grid as it was.
    if (!list || position < 0 || list->size() < static_cast<size_t>(position) * 4) return;
    m_nGridPos = position;
    ClearGrid();
    FillGrid();
}

// Returns -1 when the source is no grid slot. The null test matters because a missing control also
// casts to null and would otherwise match a null source.
int CBabyInfoDlg::SlotOf(const Ctl2D::CCtlElement* source) const {
    for (int i = 0; i < GRID; ++i)
        if (source && source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl("check" + std::to_string(i)))) return i;
    return -1;
}

// Makes the slots behave as a single choice. A slot of -1 matches none of them and so clears every
// mark.
void CBabyInfoDlg::CheckOnlySlot(int slot) {
    for (int i = 0; i < GRID; ++i) BabyCheck("check" + std::to_string(i), i == slot);
}

void CBabyInfoDlg::OnSlotClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (IsPress(code)) CheckOnlySlot(SlotOf(source));
}

void CBabyInfoDlg::OnSlotDoubleClick(Ctl2D::CCtlElement* source, uint32_t) {
    const int slot = SlotOf(source);
    if (slot >= 0) AskCare(slot);
}

// Asks before an item is used on the shown child. The slot is marked first, so it stays marked
// even when the checks below end the call without a question.
void CBabyInfoDlg::AskCare(int slot) {
    CheckOnlySlot(slot);
    const CBabyData* data = CBabyData::Instance();
    const BabyRecord* baby = Shown();
    const size_t index = static_cast<size_t>(m_nGridPos) * 4 + static_cast<size_t>(slot);
    // Only care items are chosen: the clothes' slots stay disabled.
    if (!data || !baby || m_tab != TAB_ITEM || index >= data->babyItems.size()) return;
    const CBagItem& item = data->babyItems[index];
    m_nSelectedItem = static_cast<int32_t>(index);
    char text[200];
    std::snprintf(text, sizeof text, "要给宝宝%s使用%s吗？", baby->name, item.name);
    CNoticeDlg* box = OpenNoticeBox(3, text);
    // Both ids are copied because the answer comes later: the list may have been refreshed or
    // another child chosen by then, and a reference into the vector could no longer be relied on.
    const uint32_t itemId = item.itemId;
    const auto childId = static_cast<uint32_t>(baby->id);
    if (box)
        box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, itemId, childId](int answer) {
            if (answer != CNoticeDlg::ANSWER_OK) return;
            // The answer's text names the item that was sent, not one asked about and refused since.
            m_nSelectedItemId = itemId;
            plat::CMsg care(MSG_CARE_REQ);
            care << itemId << childId;
            SendToServer(care, 1);
        }));
}

// --- frame ---------------------------------------------------------------------------------------

void CBabyInfoDlg::Update() {
    const uint32_t now = plat::timeGetTime();
    // Unsigned subtraction keeps the interval right when the millisecond clock wraps. The timer
    // restarts even if no request goes out, so a child that is not carried is looked at again only
    // after a full interval.
    if (now - g_nBabyStateTimer >= STATE_REQUEST_MS) {
        g_nBabyStateTimer = now;
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        const BabyRecord* baby = Shown();
        // Only the child that the own player carries is asked about; another shown child sends
        // nothing.
        if (own && baby && baby->id == own->petChildId) BabySend(MSG_STATE_REQ);
    }
    StepBubble();
    if (const BabyRecord* baby = Shown(); baby && Viewer() && m_nAdopted > 0)
        Viewer()->SetMotionParams(baby->stamina >= 40 ? 1 : 0, baby->modelItemId, true, false);
}

// Runs the bubble one stage at a time: it appears, then shows the strength line, then the charm
// line, and closes. Each stage after the first waits BUBBLE_STEP_MS, so the bubble is visible for
// about three such steps.
void CBabyInfoDlg::StepBubble() {
    const BabyRecord* baby = Shown();
    if (!m_bBubble || !baby) return;
    const uint32_t now = plat::timeGetTime();
    if (m_nBubbleStage == 1) {
        ShowControl("Bubble", true);
        m_nBubbleStage = 2;
        m_nBubbleTimer = now;
        return;
    }
    if (now - m_nBubbleTimer < BUBBLE_STEP_MS) return;
    m_nBubbleTimer = now;
    if (m_nBubbleStage == 2) {
        SetLabelText("labeltext", StrengthLine(baby->stamina));
        m_nBubbleStage = 3;
    } else if (m_nBubbleStage == 3) {
        if (const char* line = CharmLine(baby->charm, baby->stamina); *line) SetLabelText("labeltext", line);
        m_nBubbleStage = 4;
    } else {
        // The last stage also restores the starting stage and clears m_bBubble, so the next state
        // message can run the sequence from the beginning.
        SetLabelText("labeltext", "");
        ShowControl("Bubble", false);
        m_nBubbleStage = 1;
        m_nBubbleTimer = 0;
        m_bBubble = false;
    }
}

// --- answers -------------------------------------------------------------------------------------

void CBabyInfoDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_INFO_ACK: OnInfoAck(msg); break;
    case MSG_FEED_ACK: OnFeedAck(msg); break;
    case MSG_ADOPT_ACK: OnAdoptAck(msg); break;
    case MSG_STATE_NTF: OnStateNtf(msg); break;
    case MSG_CARRY_ACK: OnCarryAck(msg, true); break;
    case MSG_UNCARRY_ACK: OnCarryAck(msg, false); break;
    case MSG_DATA_ACK:
        ShowPage();
        FillGrid();
        break;
    case MSG_CARE_ACK: OnCareAck(msg); break;
    default: break;
    }
}

// A failed or damaged answer is dropped without a notice. A success with no children closes the
// dialog, which is why nothing is drawn after that return; otherwise the view is rebuilt from
// CBabyData.
void CBabyInfoDlg::OnInfoAck(plat::CMsg& msg) {
    int32_t result = 0;
    uint8_t count = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    msg >> count;
    if (msg.IsBad()) return;
    if (count == 0) {
        BabyNotice("对不起，宝宝信息错误");
        return Close();
    }
    ShowViewer();
    ShowPage();
    ClearGrid();
    FillGrid();
}

void CBabyInfoDlg::OnFeedAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    // The result code is the index. Entry 0 is null because success has returned before the
    // lookup, and codes outside 1 to 4 show nothing.
    static const char* const kTexts[] = {nullptr, "对不起，宝宝的培育值已满", "对不起，宝宝当天的培育值已满",
                                         "对不起，您没有该道具", "对不起，宝宝信息错误"};
    if (result == 0) {
        BabySend(MSG_INFO_REQ);
        return BabySend(MSG_DATA_REQ);
    }
    if (result > 0 && result <= 4) BabyNotice(kTexts[result]);
}

void CBabyInfoDlg::OnAdoptAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    static const char* const kTexts[] = {nullptr, "对不起，该宝宝已被领养", "对不起，该宝宝名称已存在",
                                         "对不起，存在非法字符", "对不起，您输入的宝宝名称长度有误"};
    if (result == 0) {
        // Both counters move together: the adopted record joins the paged ones and the next record
        // becomes the one being bred. OnInfoAck does not recount them, so this step is what keeps
        // them right while the dialog is open.
        ++m_nBreeding;
        ++m_nAdopted;
        return BabySend(MSG_INFO_REQ);
    }
    if (result > 0 && result <= 4) BabyNotice(kTexts[result]);
}

void CBabyInfoDlg::OnStateNtf(plat::CMsg& msg) {
    uint16_t experience = 0;
    uint8_t strength = 0, charm = 0, tired = 0;
    // The fields have to be read in this order to reach the last one, the only value used here.
    // The bubble takes its figures from the cached record.
    msg >> experience >> strength >> charm >> tired;
    if (msg.IsBad()) return;
    if (tired != 0) BabyNotice("您的宝宝已经很疲劳了，赶快回复他(她)的体力吧！");
    // Starts the bubble if none is running. During a running one the flag is already set, so the
    // sequence goes on without restarting.
    m_bBubble = true;
}

// Serves both answers, with carried telling which request was accepted. The buttons switch at
// once, and the info request then brings the record itself up to date.
void CBabyInfoDlg::OnCarryAck(plat::CMsg& msg, bool carried) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        EnableControl("take", !carried);
        EnableControl("untake", carried);
        ShowControl("iftake", carried);
        return BabySend(MSG_INFO_REQ);
    }
    static const char* const kCarry[] = {nullptr, "对不起，该宝宝已被您的同居室友携带", "对不起，该宝宝不存在",
                                         "对不起，您的宝宝正处于昏迷状态，请至商店购买神奇大力丸",
                                         "对不起，您的宠物正在探险，无法携带宝宝"};
    // Carrying has four refusals of its own, while putting the child down explains only code 1;
    // the same number therefore leads to different texts.
    if (carried && result > 0 && result <= 4) BabyNotice(kCarry[result]);
    if (!carried && result == 1) BabyNotice("对不起，该宝宝已经被您的同居室友携带，无法进行操作");
}

void CBabyInfoDlg::OnCareAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) {
        uint8_t flag = 0;
        msg >> flag;
        // Without its flag a success cannot say what the item did.
        if (msg.IsBad()) return LOG_WARNING("CBabyInfoDlg::OnMessage", "damaged care answer dropped");
        const char* text = nullptr;
        // The answer gives no item id, so the text follows the id remembered when the player
        // confirmed. The flag matters only for 1120005, where it separates a loss of stamina from
        // a gain. Other items show no text but still refresh the data.
        switch (m_nSelectedItemId) {
        case 1120000: text = "恭喜您，宝宝已经精力充沛了"; break;
        case 1120003: text = "宝宝体力值回复了50点"; break;
        case 1120004: text = "宝宝体力值回复至100点"; break;
        case 1120005: text = flag != 0 ? "宝宝吃坏肚子了，体力值减少了" : "宝宝体力值回复了20点"; break;
        default: break;
        }
        if (text) BabyNotice(text);
        BabySend(MSG_DATA_REQ);
        return BabySend(MSG_INFO_REQ);
    }
    static const char* const kTexts[] = {nullptr,
                                         "对不起，宝宝信息错误",
                                         "对不起，该宝宝的体力值已满",
                                         "对不起，您没有该道具",
                                         "对不起，您的宝宝正处于昏迷状态，请至商店购买神奇大力丸",
                                         "对不起，您的宝宝不处于昏迷状态，无法使用神奇大力丸",
                                         "对不起，无法对您未携带的宝宝使用道具"};
    if (result > 0 && result <= 6) BabyNotice(kTexts[result]);
}

// Looks the control up afresh on each call and gives null if it is missing, so callers test the
// result before using it.
Ctl2D::CCtlAvtShow* CBabyInfoDlg::Viewer() { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("babyavt")); }
