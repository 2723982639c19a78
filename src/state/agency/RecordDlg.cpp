/*
 * Draws the dialog for the player's own stars and turns its clicks into server requests. Refresh
 * rebuilds the complete view from the star manager; opening, star paging and the answers that
 * change star data end there. Page and tab clicks rebuild just the wardrobe page, through
 * ClearPage, FillPage and LabelPage in that order. While drawing, FillPage and ShowWornParts note
 * the item behind a button in m_picks and m_dress, and the click handlers use the number ending a
 * control's name as index. Wear, take-off, level-up and dismissal clicks leave the star data
 * alone; it changes when the answer arrives.
 */
#include "state/agency/RecordDlg.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "chat/StarRatingColour.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/StarDressTable.h"
#include "state/agency/AgencyRequests.h"
#include "state/agency/StateDodozStar.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// One filter button and the kind that FillPage hands to the star manager while that tab is chosen.
struct RecordTab {
    const char* name;
    int32_t kind;
};
// CreateLayout binds from this table, CheckTab marks from it and OnTab looks the clicked name up
// in it, so a new tab needs just a row and a higher TABS. Keep TABS equal to the rows: with too
// few rows the array still compiles, but ends in a null name that OnTab would compare with a
// string.
constexpr RecordTab kRecordTabs[CRecordDlg::TABS] = {
    {"Btn_RecordLabelAll", CRecordDlg::KIND_ALL}, {"Btn_RecordLabelTouBu", 0},   {"Btn_RecordLabelShangZhuang", 1},
    {"Btn_RecordLabelXiaZhuang", 2},              {"Btn_RecordLabelXieZi", 3},   {"Btn_RecordLabelShouBu", 4},
    {"Btn_RecordLabelBiaoQing", 5},               {"Btn_RecordLabelYanJing", 6}, {"Btn_RecordLabelChiBang", 7},
    {"Btn_RecordLabelXiangLian", 8}};

// The part views of parts 0 to 3 (head, jacket, pants, shoes), then the ones only cleared here.
constexpr const char* kRecordPartViews[] = {"Avt_RecordHead",  "Avt_RecordJacket", "Avt_RecordPants",
                                            "Avt_RecordShoes", "Avt_RecordBrow",   "Avt_RecordGlass",
                                            "Avt_RecordWing",  "Avt_RecordNecklace", "Avt_RecordHand"};
// Parts 0 to 3 dress these slots of the figure.
constexpr int kRecordDressSlots[CRecordDlg::DRESS_PARTS] = {1, 2, 3, 5};
constexpr const char* kRecordStarView = "Avt_RecordDodozStar";
constexpr float kStarViewOffsetY = 5.0f, kStarViewOffsetZ = 50.0f, kStarViewScale = 3.0f;

// The format must take exactly one int: "Btn_RecordDress_%d" with 2 gives "Btn_RecordDress_2",
// which RecordSlotOf turns back into 2.
std::string RecordNumbered(const char* format, int n) { return social::Format(format, n); }

// Null when the control is missing or is of another type, so callers test the result and skip the
// drawing.
Ctl2D::CCtlAvtShow* RecordView(const std::string& name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

// The number after the last '_' of a control name; -1 without one.
int RecordSlotOf(const Ctl2D::CCtlElement* source) {
    if (!source) return -1;
    const std::string name = source->GetName();
    const size_t cut = name.rfind('_');
    // A name that ends in '_' counts as having no number.
    if (cut == std::string::npos || cut + 1 >= name.size()) return -1;
    // atoi gives 0 for text without digits, so "Btn_RecordShow" would read as slot 0, a valid
    // slot. Bind numbered controls only to the handlers that rely on this.
    return std::atoi(name.c_str() + cut + 1);
}

// The remaining count is printed as it stands, so an item that ran out shows 0 or less on the
// second line.
std::string RecordItemTip(uint32_t itemId, int32_t remaining) {
    return GetStarItemName(static_cast<int32_t>(itemId)) + "\n剩余天数:" + std::to_string(remaining);
}

// The name sits in a fixed-size array; strnlen stops at its end even when no terminator is in it.
std::string RecordStarName(const CStarInfo& star) { return std::string(star.name, strnlen(star.name, sizeof star.name)); }

// Gives 1 for gender 1 and 0 for everything else, including when no own player is known yet.
uint8_t RecordOwnGender() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own && own->gender == 1 ? 1 : 0;
}

// Returns void, which lets the void handlers log and leave in one statement: return
// LogRecordStep(...).
void LogRecordStep(const std::string& why) { LOG_WARNING("CRecordDlg", why); }

}  // namespace

CRecordDlg::CRecordDlg() = default;

CRecordDlg::~CRecordDlg() = default;

void CRecordDlg::RegisterHandlers() {
    // For these five the dialog has nothing to read from the message, so a single handler that
    // redraws is enough. The dismissal and level-up answers below are read by this dialog itself
    // and need handlers of their own.
    for (uint16_t id : {CDodozStarMgr::MSG_STAR_LIST_ACK, CDodozStarMgr::MSG_WARDROBE_ACK, CDodozStarMgr::MSG_WEAR_ACK,
                        CDodozStarMgr::MSG_TAKE_OFF_ACK, CDodozStarMgr::MSG_ITEM_ACK})
        MapMessage(id, &CRecordDlg::OnStarDataChanged);
    MapMessage(MSG_DISMISS_ACK, &CRecordDlg::OnDismissAck);
    MapMessage(MSG_STAR_UP_ACK, &CRecordDlg::OnStarUpAck);
    SetEffectFlags(true, true, true);
}

// The window has to be loaded before the bindings, which look controls up by name, and the closing
// Refresh needs the item lists for its tooltips.
void CRecordDlg::CreateLayout() {
    SelectPack("Datas\\UI.bin");
    LoadUIWindow(kLayout, true);
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (stars) stars->LoadAvatarDemo();
    // The tooltips and renewals name items from the star item lists.
    BuildStarItemLists();
    if (Ctl2D::CCtlAvtShow* view = RecordView(kRecordStarView)) {
        // The whole figure, head to feet.
        view->SetModelOffset(0, kStarViewOffsetY, kStarViewOffsetZ);
        view->SetRootScale(kStarViewScale);
    }
    for (int i = 0; i < BAG_SLOTS; ++i) BindClick(RecordNumbered("Btn_RecordXuanZhong_%d", i), this, &CRecordDlg::OnPick);
    for (const char* name : {"Btn_RecordShow", "Btn_RecordUnShow"}) {
        // Nothing here shows them again.
        BindClick(name, this, &CRecordDlg::OnStreet);
        HideControl(name);
    }
    for (int i = 0; i < DRESS_PARTS; ++i) BindClick(RecordNumbered("Btn_RecordDress_%d", i), this, &CRecordDlg::OnDress);
    for (const RecordTab& tab : kRecordTabs) BindClick(tab.name, this, &CRecordDlg::OnTab);
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_RecordLevelUp")))
        if (bar->GetLabel()) bar->GetLabel()->SetColor(0xFFFFFFFF);
    BindClick("Btn_RecordClose", this, &CRecordDlg::OnClose);
    // Both directions share a handler that tells them apart by control name, so renaming a button
    // in the layout also means changing the comparison there.
    BindClick("Btn_RecordPre", this, &CRecordDlg::OnStarPaging);
    BindClick("Btn_RecordNext", this, &CRecordDlg::OnStarPaging);
    BindClick("Btn_RecordPageLeft", this, &CRecordDlg::OnPagePaging);
    BindClick("Btn_RecordPageRight", this, &CRecordDlg::OnPagePaging);
    BindClick("Btn_RecordUpgrade", this, &CRecordDlg::OnUpgrade);
    BindClick("Btn_RecordJieYue", this, &CRecordDlg::OnDismiss);
    // Refresh keeps the star index and the page when they are still in range, so a fresh layout
    // has to set them back itself.
    m_nStarIndex = 0;
    m_nPage = 0;
    m_nPages = 0;
    Refresh();
}

// Looks the star up anew on each call, because the index may point to another star after an
// answer. The pointer leads into the manager's data: don't keep it across anything that can remove
// stars. Null means there is nothing to show.
CStarInfo* CRecordDlg::ShownStar() const {
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    return stars ? stars->GetStar(CDodozStarMgr::OwnName(), m_nStarIndex) : nullptr;
}

// Sets the buttons of the whole table, so marking one tab also unmarks the one chosen before.
void CRecordDlg::CheckTab(int32_t kind) {
    for (const RecordTab& tab : kRecordTabs)
        if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(tab.name))) button->SetChecked(tab.kind == kind);
}

// Empties the part views and the figure. The wardrobe cells are not among them; ClearPage does
// those.
void CRecordDlg::ClearViews() {
    for (const char* name : kRecordPartViews)
        if (Ctl2D::CCtlAvtShow* view = RecordView(name)) view->ClearModels();
    if (Ctl2D::CCtlAvtShow* view = RecordView(kRecordStarView)) view->ClearModels();
}

// Empties the view first and fills it afterwards, so a part without an item, or a dialog without a
// star, shows nothing left over from the previous star. It also returns the filter to KIND_ALL,
// while the page number is kept and clamped by FillPage.
void CRecordDlg::Refresh() {
    ClearPage();
    for (int i = 0; i < DRESS_PARTS; ++i) {
        m_dress[static_cast<size_t>(i)] = ButtonItem{};
        HideControl(RecordNumbered("Btn_RecordDress_%d", i));
    }
    ClearViews();
    CheckTab(KIND_ALL);
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    // With 3 stars and index 2, losing one gives count 2 and index 1. With no stars left, max(-1,
    // 0) keeps the index at 0 instead of going negative.
    m_nStarCount = stars ? stars->GetStarCount(CDodozStarMgr::OwnName()) : 0;
    // A star may have gone since the index was set: the last one is shown then.
    if (m_nStarIndex >= m_nStarCount) m_nStarIndex = std::max(m_nStarCount - 1, 0);
    CStarInfo* star = ShownStar();
    if (!star) {
        // Nothing to show: no stale labels, nothing to choose.
        for (const char* name : {"Lab_RecordStarNickname", "Lab_RecordStarLevel", "Lab_RecordGeYi", "Lab_RecordYanJi",
                                 "Lab_RecordWuDao", "Lab_RecordChengZhang"})
            SetLabelText(name, "");
        for (const char* name : {"Btn_RecordUpgrade", "Btn_RecordPre", "Btn_RecordNext", "Btn_RecordJieYue"}) DisableControl(name);
        return;
    }
    // Another answer can cause a Refresh while a dismissal is still waiting; without this test
    // that would unlock the button and allow a second request.
    EnableControl("Btn_RecordJieYue", !m_dismiss.IsPending());
    m_nKindFilter = KIND_ALL;
    // The manager pointer needs no test from here on: ShownStar found a star through the same
    // instance.
    stars->SetCurrentStarIndex(m_nStarIndex);
    ShowStarLabels(*star);
    ShowWornParts();
    FillPage();
    // Must follow FillPage, which works out m_nPages and clamps m_nPage; before that the label and
    // the page buttons would use old values.
    LabelPage();
    ShowStarFigure(*star);
    // With 3 stars, index 0 disables the previous button and index 2 disables the next one, since
    // 2 + 1 < 3 is false.
    EnableControl("Btn_RecordPre", m_nStarIndex != 0);
    EnableControl("Btn_RecordNext", m_nStarIndex + 1 < m_nStarCount);
}

void CRecordDlg::ShowStarLabels(const CStarInfo& star) {
    SetLabelText("Lab_RecordGeYi", social::Format("%.1f", static_cast<double>(star.attributes[0])));
    SetLabelText("Lab_RecordYanJi", social::Format("%.1f", static_cast<double>(star.attributes[1])));
    SetLabelText("Lab_RecordWuDao", social::Format("%.1f", static_cast<double>(star.attributes[2])));
    // Growth is the sum of the three bonuses; the same three values choose the colour of the name
    // below.
    SetLabelText("Lab_RecordChengZhang", social::Format("%.1f", static_cast<double>(star.bonus[0] + star.bonus[1] + star.bonus[2])));
    if (auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("Lab_RecordStarNickname"))) {
        name->SetText(RecordStarName(star));
        name->SetColor(StarRatingColour(star.bonus[0], star.bonus[1], star.bonus[2]));
    }
    SetLabelText("Lab_RecordStarLevel", std::to_string(star.level));
    // Used without a null test, so call this method only once a star was found through the
    // manager, as Refresh does.
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    EnableControl("Btn_RecordUpgrade", stars->CanStarLevelUp(m_nStarIndex));
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_RecordLevelUp"));
    if (!bar) return;
    uint32_t experience = 0;
    int32_t needed = 0;
    int32_t position = 0;
    // When the manager gives no next level, the range stays as it was, the text reads 0/0 and the
    // position stays 0 until it is clamped below.
    if (stars->GetStarNextLevel(m_nStarIndex, experience, needed)) {
        bar->SetRange(0, needed);
        bar->SetTextF("%u/%d", experience, static_cast<int>(needed));
        // Experience is unsigned and the bar position signed: 3000000000 is cut to 2147483647
        // here, where a plain cast would turn it negative.
        position = static_cast<int32_t>(std::min<uint32_t>(experience, static_cast<uint32_t>(INT32_MAX)));
    } else {
        bar->SetTextF("%s", "0/0");
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With a maximum of 100, an experience of 150 fills the bar while its text still
    // says 150/100.
    bar->SetPos(std::clamp(position, bar->GetMinimum(), std::max(bar->GetMinimum(), bar->GetMaximum())));
    if (bar->GetLabel()) bar->GetLabel()->SetColor(0xFFFFFFFF);
}

// Counts on Refresh having emptied m_dress, hidden the dress buttons and cleared the views: it
// touches the parts that are worn and leaves the others empty.
void CRecordDlg::ShowWornParts() {
    std::vector<CStarItem> worn;
    CDodozStarMgr::Instance()->GetStarItemsWorn(m_nStarIndex, KIND_ALL, 1, worn);
    const uint8_t gender = RecordOwnGender();
    for (const CStarItem& entry : worn) {
        // The last two digits of the kind are the part: 102 gives 2, the pants view and dress
        // button 2, while 7 is skipped because it has no dress button. The test for a negative
        // part is needed because % keeps the sign of a negative kind.
        const int32_t part = entry.kind % 100;
        if (part < 0 || part >= DRESS_PARTS) continue;
        if (Ctl2D::CCtlAvtShow* view = RecordView(kRecordPartViews[part])) view->ShowItem(static_cast<int32_t>(entry.itemId), gender);
        // The full kind is stored rather than the part, because OnDress sends it back in the
        // take-off request.
        m_dress[static_cast<size_t>(part)] = ButtonItem{entry.itemId, entry.kind};
        const std::string button = RecordNumbered("Btn_RecordDress_%d", part);
        ShowControl(button, true);
        SetControlTipText(button, RecordItemTip(entry.itemId, entry.remaining));
    }
}

// Describes the star as a temporary player record and has an avatar made from it. Default clothes
// go in first and worn items replace them, so a part without a worn item still shows the default
// one.
void CRecordDlg::ShowStarFigure(const CStarInfo& star) {
    Ctl2D::CCtlAvtShow* view = RecordView(kRecordStarView);
    if (!view) return;
    const bool male = star.gender == 1;
    CPlayerInfo record;
    record.Clear();
    // Slots that are not set below must hold EMPTY_ITEM, whatever value Clear gives them.
    std::fill(std::begin(record.wornItems), std::end(record.wornItems), CAvatar::EMPTY_ITEM);
    record.gender = static_cast<uint8_t>(star.gender & 0xFF);
    // Slots 0 and 4 are not in kRecordDressSlots, so worn items leave these two values alone; slot
    // 4 depends on the gender.
    record.wornItems[0] = 900001;
    record.wornItems[4] = male ? 900005 : 900011;
    record.bodySize = male ? 110 : 90;
    const CDodozStarMgr* stars = CDodozStarMgr::Instance();
    for (int part = 0; part < DRESS_PARTS; ++part)
        record.wornItems[kRecordDressSlots[part]] = static_cast<int32_t>(stars->GetDefaultDressItem(star.gender, part));
    std::vector<CStarItem> worn;
    stars->GetStarItemsWorn(m_nStarIndex, KIND_ALL, 1, worn);
    for (const CStarItem& entry : worn) {
        // Same rule as in ShowWornParts, then one more step through the slot table: kind 103 gives
        // part 3, which dresses slot 5. Kinds with a part above 3 don't reach the figure.
        const int32_t part = entry.kind % 100;
        if (part >= 0 && part < DRESS_PARTS) record.wornItems[kRecordDressSlots[part]] = static_cast<int32_t>(entry.itemId);
    }
    // The avatar pack is selected for building the figure and the motion pack for its waiting
    // motion, so each selection has to stay directly before its use.
    SelectPack("Datas\\DodozStarAvatar.bin");
    CAvatar* figure = CreateStarAvatar(record);
    view->SetModel(figure, male ? 1 : 0);
    if (figure) {
        SelectPack("Datas\\DodozStarMotion.bin");
        figure->PlayHeldMotion(male ? "mingxing01_m_wait.mot" : "mingxing02_w_wait.mot", 1, 0);
    }
    // Runs even when no figure was made, so the avatar pack doesn't stay selected for whoever
    // loads next.
    SelectPack("Datas\\UI.bin");
    view->Show(true);
}

// Resets the eight cells along with their picks, so a shorter page leaves no old item behind a
// button. Both page buttons stay disabled until LabelPage decides on them.
void CRecordDlg::ClearPage() {
    for (int i = 0; i < BAG_SLOTS; ++i) {
        if (Ctl2D::CCtlAvtShow* view = RecordView(RecordNumbered("Avt_RecordBag_%d", i))) view->ClearModels();
        HideControl(RecordNumbered("Lab_RecordQingXuFei_%d", i));
        HideControl(RecordNumbered("Btn_RecordXuanZhong_%d", i));
        m_picks[static_cast<size_t>(i)] = ButtonItem{};
    }
    SetLabelText("Lab_RecordPageNum", "");
    DisableControl("Btn_RecordPageLeft");
    DisableControl("Btn_RecordPageRight");
}

// Takes the entries for the shown star and filter, then draws the eight that belong to m_nPage. It
// fills cells but doesn't empty any, so ClearPage has to run before it.
void CRecordDlg::FillPage() {
    m_entries.clear();
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    if (!stars || !ShownStar()) return;
    stars->GetStarItemsWorn(m_nStarIndex, m_nKindFilter, 0, m_entries);
    const auto count = static_cast<int32_t>(m_entries.size());
    // Rounds up: 17 entries give (17 + 7) / 8 = 3 pages. An empty wardrobe would give 0 and is
    // raised to 1, which keeps the range of the clamp below valid and the label at "1 / 1".
    m_nPages = std::max(1, (count + BAG_SLOTS - 1) / BAG_SLOTS);
    // Another star may have fewer pages than the one the page was kept from.
    m_nPage = std::clamp(m_nPage, 0, m_nPages - 1);
    for (int j = 0; j < BAG_SLOTS; ++j) {
        // Slot 3 of page 2 is entry 2 * 8 + 3 = 19. On the last page the loop ends at the first
        // index past the entries.
        const int32_t at = m_nPage * BAG_SLOTS + j;
        if (at >= count) break;
        const CStarItem& entry = m_entries[static_cast<size_t>(at)];
        if (Ctl2D::CCtlAvtShow* view = RecordView(RecordNumbered("Avt_RecordBag_%d", j)))
            view->ShowItem(static_cast<int32_t>(entry.itemId), 1);
        // The renewal label appears below 1 remaining, the exact opposite of the test in OnPick
        // that allows wearing; change both together.
        ShowControl(RecordNumbered("Lab_RecordQingXuFei_%d", j), entry.remaining < 1);
        const std::string button = RecordNumbered("Btn_RecordXuanZhong_%d", j);
        ShowControl(button, true);
        SetControlTipText(button, RecordItemTip(entry.itemId, entry.remaining));
        m_picks[static_cast<size_t>(j)] = ButtonItem{entry.itemId, entry.kind};
    }
    SelectPack("Datas\\UI.bin");
}

void CRecordDlg::LabelPage() {
    if (!ShownStar()) return;
    // The page is counted from 0 inside and from 1 for the player: m_nPage 0 of 3 reads "1 / 3".
    SetLabelText("Lab_RecordPageNum", social::Format("%d / %d", static_cast<int>(m_nPage + 1), static_cast<int>(m_nPages)));
    EnableControl("Btn_RecordPageLeft", m_nPage > 0);
    EnableControl("Btn_RecordPageRight", m_nPage + 1 < m_nPages);
}

void CRecordDlg::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The street's stars put on what they were given here.
    CStateMgr* states = CStateMgr::Instance();
    // The cast gives null when another screen is current; the dialog then just closes.
    if (auto* agency = states ? dynamic_cast<CStateDodozStar*>(states->GetState()) : nullptr) agency->RebuildStreetStars();
    Close();
}

void CRecordDlg::OnStarPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // Any source other than the next button counts as a step back.
    const bool next = source->GetName() == "Btn_RecordNext";
    if (next && m_nStarIndex + 1 < m_nStarCount)
        ++m_nStarIndex;
    else if (!next && m_nStarIndex > 0)
        --m_nStarIndex;
    else
        return;
    // The page number is carried over to the new star, and FillPage cuts it down if that star has
    // fewer pages.
    Refresh();
}

void CRecordDlg::OnPagePaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const bool right = source->GetName() == "Btn_RecordPageRight";
    if (right && m_nPage + 1 < m_nPages)
        ++m_nPage;
    else if (!right && m_nPage > 0)
        --m_nPage;
    else
        return;
    // Refresh would set the filter back to KIND_ALL and rebuild the figure, so a page turn runs
    // these three steps instead.
    ClearPage();
    FillPage();
    LabelPage();
}

void CRecordDlg::OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string name = source->GetName();
    const auto tab = std::find_if(std::begin(kRecordTabs), std::end(kRecordTabs), [&](const RecordTab& t) { return name == t.name; });
    if (tab == std::end(kRecordTabs)) return;
    m_nKindFilter = tab->kind;
    // The old page number belonged to another selection of entries, so a new filter starts at its
    // first page.
    m_nPage = 0;
    CheckTab(tab->kind);
    ClearPage();
    FillPage();
    LabelPage();
}

// Goes from the button to its noted item and on to that item's wardrobe entry. With time remaining
// it asks to wear the item; otherwise it offers a renewal, if the item has a goods code.
void CRecordDlg::OnPick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int slot = RecordSlotOf(source);
    if (slot < 0 || slot >= BAG_SLOTS) return;
    const ButtonItem pick = m_picks[static_cast<size_t>(slot)];
    m_nPickedItem = pick.itemId;
    const CStarInfo* star = ShownStar();
    if (!star) return LogRecordStep("no star to dress");
    const std::string name = RecordStarName(*star);
    const std::vector<CStarItem> wardrobe = star->wardrobe;
    // The item is looked up again because the remaining time is not part of the pick, and the
    // wardrobe may no longer hold it.
    const auto entry = std::find_if(wardrobe.begin(), wardrobe.end(), [&](const CStarItem& e) { return e.itemId == pick.itemId; });
    if (entry == wardrobe.end()) return LogRecordStep("item " + std::to_string(pick.itemId) + " is not in the wardrobe");
    if (entry->remaining > 0) return CDodozStarMgr::Instance()->SendWearRequest(name, pick.itemId, pick.kind);
    const int32_t goods = FindStarGoodsCode(static_cast<int32_t>(pick.itemId));
    if (goods == 0) return social::ShowBox(social::kBoxNotice, "请去商城获得商品信息");
    // The callback holds copies of the goods code and the name, not the star pointer, because the
    // star data can change before the player answers.
    social::AskBox(social::kBoxYesNo, "要续费该物品 ?", m_boxOwner, [goods, name](int answer) {
        CDodozStarMgr* stars = CDodozStarMgr::Instance();
        // The renewal is paid in M coins: the manager sends it through the security password.
        if (answer == social::kAnswerYes && stars) stars->SendBuyItemRequest(goods, name);
    });
}

void CRecordDlg::OnDress(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int part = RecordSlotOf(source);
    const CStarInfo* star = ShownStar();
    if (part < 0 || part >= DRESS_PARTS || !star) return;
    const ButtonItem& dress = m_dress[static_cast<size_t>(part)];
    // Item id 0 marks a part on which nothing is worn.
    if (dress.itemId == 0) return;
    CDodozStarMgr::Instance()->SendTakeOffRequest(RecordStarName(*star), dress.itemId, dress.kind);
}

void CRecordDlg::OnUpgrade(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CStarInfo* star = ShownStar();
    if (!star) return LogRecordStep("no star to raise");
    // The request carries just the name; OnStarUpAck deals with the answer, including a refusal
    // for too little experience.
    SendToServer(plat::CMsg(MSG_STAR_UP_REQ) << RecordStarName(*star), 1);
}

void CRecordDlg::OnDismiss(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CStarInfo* star = ShownStar();
    if (!star) return LogRecordStep("no star to dismiss");
    // The id is kept instead of the pointer or the index, both of which may mean another star, or
    // none, once the box is answered. The callback looks the star up again by it.
    const uint32_t starId = star->starId;
    social::AskBox(social::kBoxYesNo, "明星解约后其道具将全部删除，并且无法恢复。是否确定将明星删除？", m_boxOwner,
                   [this, starId](int answer) {
                       CDodozStarMgr* stars = CDodozStarMgr::Instance();
                       const CStarInfo* asked = stars ? stars->GetStarById(CDodozStarMgr::OwnName(), starId) : nullptr;
                       if (answer != social::kAnswerYes) return;
                       if (!asked) return LogRecordStep("the star to dismiss is gone");
                       // It deletes the star and all its items: once, through the security password.
                       m_dismiss.Send(starId, plat::CMsg(MSG_DISMISS_REQ) << RecordStarName(*asked), 0);
                   });
}

void CRecordDlg::OnStreet(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const CStarInfo* star = ShownStar();
    if (!star) return;
    // The message is the star's name followed by 1 to show it or 0 to hide it, in this order.
    const uint32_t show = source->GetName() == "Btn_RecordShow" ? 1 : 0;
    SendToServer(plat::CMsg(MSG_STREET_REQ) << RecordStarName(*star) << show, 0);
    Close();
}

void CRecordDlg::OnStarDataChanged(plat::CMsg&) {
    // The star manager has read the answer before the dialog hears of it.
    Refresh();
}

void CRecordDlg::Update() { m_dismiss.Update(); }

// The answer is read here for its result alone; which star it concerns comes from m_dismiss.
// Without a waiting dismissal the message is logged and dropped. In the other cases, refusals and
// damaged messages included, the shelves are requested at the end.
void CRecordDlg::OnDismissAck(plat::CMsg& msg) {
    const std::optional<uint32_t> dismissed = m_dismiss.TakeAnswer();
    if (!dismissed) return LogRecordStep("message " + std::to_string(msg.GetID()) + " answers no dismissal");
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    // Has to come before the result is used: a failed read can leave result at 0, which would pass
    // for success and remove the star.
    if (msg.IsBad()) {
        LogRecordStep("damaged message " + std::to_string(msg.GetID()) + " ignored");
    } else if (result == 0) {
        CDodozStarMgr* stars = CDodozStarMgr::Instance();
        const std::string own = CDodozStarMgr::OwnName();
        const CStarInfo* star = stars ? stars->GetStarById(own, *dismissed) : nullptr;
        if (star) {
            // The notice is built before the removal because the name is read from the star that
            // RemoveStarById is about to drop.
            social::ShowBox(social::kBoxNotice, social::Format("明星%s, 解约成功", RecordStarName(*star).c_str()));
            stars->RemoveStarById(own, *dismissed);
        } else {
            LogRecordStep("contract answer for a star that is not held");
        }
        m_nStarIndex = 0;
        Refresh();
    } else if (result == 1) {
        social::ShowBox(social::kBoxNotice, "名字错误");
    } else if (result == 2) {
        social::ShowBox(social::kBoxNotice, "明星状态错误");
    }
    // The shelves of a dismissed star are emptied: the screen asks for them again.
    agency::SendPlain(agency::MSG_SHELVES_REQ, 1);
}

// Reads and checks the complete answer before writing to the star, so a damaged or out-of-range
// one leaves level and attributes as they were. Results 1 and 2 show a notice and read no further.
void CRecordDlg::OnStarUpAck(plat::CMsg& msg) {
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return LogRecordStep("damaged message " + std::to_string(msg.GetID()) + " ignored");
    if (result == 1) return social::ShowBox(social::kBoxNotice, "明星不存在");
    if (result == 2) return social::ShowBox(social::kBoxNotice, "经验不够");
    if (result != 0) return;
    std::string name;
    uint32_t level = 0;
    uint32_t attributes[3] = {};
    // The limit leaves room for a terminator in a name array of NAME_SIZE.
    if (!CMsgReadText(msg, name, CStarInfo::NAME_SIZE - 1)) return LogRecordStep("damaged level-up answer ignored");
    CMsgReadU32(msg, level);
    // The attributes arrive as the bit patterns of floats: 0x3F800000 becomes 1.0f through
    // bit_cast, where a numeric conversion would give 1065353216.
    for (uint32_t& bits : attributes) CMsgReadU32(msg, bits);
    if (msg.IsBad()) return LogRecordStep("damaged level-up answer ignored");
    CDodozStarMgr* stars = CDodozStarMgr::Instance();
    // Found by the name in the answer, because the player may have paged to another star since
    // asking.
    CStarInfo* star = stars ? stars->GetStarByName(CDodozStarMgr::OwnName(), name) : nullptr;
    if (!star) return LogRecordStep("level-up answer for a star that is not held");
    for (uint32_t bits : attributes)
        if (!IsUsableStarAttribute(std::bit_cast<float>(bits))) return LogRecordStep("level-up answer with an attribute out of range ignored");
    star->level = level;
    for (int k = 0; k < 3; ++k) star->attributes[k] = std::bit_cast<float>(attributes[k]);
    Refresh();
    social::ShowBox(social::kBoxNotice, social::Format("明星%s, 升级成功,当前等级为:%d 级", name.c_str(), static_cast<int>(level)));
}
