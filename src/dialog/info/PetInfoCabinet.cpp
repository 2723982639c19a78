// The pet dialog's lower half: the six viewers of what the selected pet wears and the cabinet of
// eight slots with its wardrobe, item and motion tabs, filled from the pet bag; using clothes and
// items on the pet, and the rename card's window.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "ControlLookup.h"
#include "data/ItemCatalog.h"
#include "dialog/DialogControls.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/info/PetInfoParts.h"
#include "scene/CompanionAvatars.h"
#include "scene/CompanionDressTable.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kCarryTimeCard = 101031;
constexpr uint32_t kBadStomachFood = 1090000;
constexpr const char* kCabinetBase = "chongwu_shop.hrc";
constexpr const char* kCabinetTabs[3] = {"cloth", "item", "motion"};

// Joins a prefix and a number, as in "CabinetButton3". The equipment controls count from 0 and the
// cabinet controls from 1, so loops over the two start differently.
std::string CabinetName(const char* prefix, int slot) { return prefix + std::to_string(slot); }

// Gives null both for a missing control and for one of another type, which is why callers test the
// result before using it.
Ctl2D::CCtlAvtShow* CabinetViewer(const std::string& name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

void CabinetCheck(const std::string& name, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(checked);
}

Ctl2D::CCtlScrollBar* CabinetScroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("pet_scroll")); }

void CabinetScrollRange(int32_t maximum) {
    if (Ctl2D::CCtlScrollBar* scroll = CabinetScroll()) scroll->SetRange(0, maximum);
}

// Both ends belong to the range.
bool CabinetIn(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

// The wardrobe tooltip: currency, name and count, the pet type it fits, its level and its end.
std::string WardrobeTip(const CBagItem& entry) {
    // Currencies 0, 1 and 4 have a label; any other leaves the tip starting with the name.
    std::string tip = entry.currency == 0 ? "(G币)" : entry.currency == 1 ? "(M币)" : entry.currency == 4 ? "(积分)" : "";
    tip += entry.name;
    // A count of -1 means no number is shown; every other value is appended, so 3 reads "X3".
    if (entry.count != -1) tip += "X" + std::to_string(entry.count);
    tip += "\r\n适用伙伴：";
    // Ids below 1051000 share one type text and show their own numeric level limit further down.
    // From 1051000 on, the type comes from the dress table and the level from the id itself.
    if (entry.itemId < 1051000) {
        tip += "可爱型";
    } else {
        const int32_t type = GetPetDressTable()[static_cast<int32_t>(entry.itemId)].kind;
        tip += type == 21 ? "猫女" : type == 22 ? "公主" : "";
    }
    tip += "\r\n等级限制：";
    // Above the border the thousands of the id give the grade: 1051300 is the first, 1052300 the
    // second, 1053300 the third. The tests run upward, so each needs only its upper end.
    if (entry.itemId < 1051000) tip += std::to_string(entry.levelLimit);
    else if (entry.itemId <= 1051999) tip += "初";
    else if (entry.itemId <= 1052999) tip += "中";
    else if (entry.itemId <= 1053999) tip += "高";
    tip += "级\r\n到期时间：";
    tip += entry.expiry;
    return tip;
}

// The index is -result - 1, for -1 to -17. The empty text at -11 holds its place so that -12 still
// finds kTexts[11]; OnPetItemAck answers -11 itself, with the minutes left.
const char* PetItemRefusal(int32_t result) {
    static const char* const kTexts[] = {"数据库错误",
                                         "没有道具",
                                         "道具数据错误 ",
                                         "伙伴无法穿着该服饰，请查看种类限制",
                                         "没有这个伙伴",
                                         "您没有携带伙伴",
                                         "您的伙伴已经饱了",
                                         "伙伴已经过期",
                                         "您的伙伴暂时不需要糖果了",
                                         "您的伙伴暂时不需要吃粽子了",
                                         "",
                                         "伙伴尚未进化，无法继续获得经验值",
                                         "伙伴无法穿着该服饰，请查看种类限制",
                                         "伙伴正在探险，无法使用",
                                         "伙伴名不合法",
                                         "伙伴重名",
                                         "没有携带怪兽宠物或者怪兽宠物等级过高，无法使用延时卡！"};
    return result <= -1 && result >= -17 ? kTexts[-result - 1] : "";
}

}  // namespace

// This range and the ids accepted by IsItemEntry do not meet, so a bag entry lands in at most one
// of the two lists. The count is not looked at here, as clothes may carry -1.
bool CPetInfoDlg::IsWardrobeEntry(const CBagItem& item) { return CabinetIn(item.itemId, 1030000, 1059999); }

bool CPetInfoDlg::IsItemEntry(const CBagItem& item) {
    // Items need a positive count, so used-up ones and those with -1 stay out of the item tab.
    return (CabinetIn(item.itemId, 1090000, 1099998) || item.itemId == kCarryTimeCard) && item.count > 0;
}

// Wires the controls once and leaves the cabinet empty on the wardrobe tab; the slots get their
// contents when OnPetBagAck arrives.
void CPetInfoDlg::CreateCabinet() {
    for (const char* tab : kCabinetTabs) BindClick(tab, this, &CPetInfoDlg::OnTabClick);
    ShowControl("cloth", true);
    ShowControl("item", true);
    CabinetCheck("cloth", true);
    CabinetCheck("item", false);
    CabinetCheck("motion", false);
    // Must agree with the tab button checked above: page filling, scrolling and both click
    // handlers go by m_tab, not by the button.
    m_tab = TAB_CLOTH;
    for (int j = 0; j < kEquipViewers; ++j) {
        DisableControl(CabinetName("EquipButton", j));
        HideControl(CabinetName("EquipButton", j));
    }
    for (int n = 1; n <= kCabinetSlots; ++n) {
        Ctl2D::CCtlBase* button = BindClick(CabinetName("CabinetButton", n), this, &CPetInfoDlg::OnCabinetClick);
        // A single click selects and a double click acts, so each slot button needs both
        // listeners.
        if (button)
            button->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CPetInfoDlg::OnCabinetDoubleClick));
        // An empty slot must not take clicks; the page functions enable the button when they put
        // an entry in it.
        DisableControl(CabinetName("CabinetButton", n));
        SetControlTipText(CabinetName("CabinetButton", n), "");
        if (Ctl2D::CCtlAvtShow* view = CabinetViewer(CabinetName("CabinetItem", n))) {
            // The model file is looked up in the pack selected at that moment, so selecting,
            // loading and resetting stay together in this order.
            SelectPack("Datas\\PetAvatar.bin");
            view->SetModelFile(kCabinetBase, 0);
            ResetPack();
            view->SetViewMode(4);
            view->SetRotating(false);
        }
        SetControlShadow(CabinetName("CabinetLabel", n), 0xFF252525);
        for (const char* hidden : {"CabinetLabel", "EquipFlagBack", "ExpireFlag", "ExpireText"})
            HideControl(CabinetName(hidden, n));
    }
    if (Ctl2D::CCtlScrollBar* scroll = CabinetScroll()) {
        // A scroll position is the index of the first entry shown, not a pixel. A step of 4 moves
        // half a page of eight slots, and position 316 shows entries 316 to 323.
        scroll->SetRange(0, 316);
        scroll->SetLineStep(4);
        scroll->SetPageSize(4);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CPetInfoDlg::OnScroll));
    }
    HideControl("PetChangename");
    BindClick("Changenameok", this, &CPetInfoDlg::OnRenameClick);
    BindClick("Changenamecancel", this, &CPetInfoDlg::OnRenameClick);
    // Until the bag arrives the slot viewers show the plain models.
    const CPlayerInfo* own = pet_info::Own();
    if (own && own->petCount > 0) RefreshEquipViewers();
    // The loop condition carries the test for a pet, so with one present the body never runs and
    // RefreshEquipViewers has done the work. Viewer 0 is left out, because its model file depends
    // on the pet's kind.
    for (int j = 1; j < kEquipViewers && !(own && own->petCount > 0); ++j)
        if (Ctl2D::CCtlAvtShow* view = CabinetViewer(CabinetName("Equip", j))) {
            SelectPack("Datas\\PetAvatar.bin");
            view->SetModelFile(kCabinetBase, 0);
            ResetPack();
            view->SetViewMode(4);
        }
}

// Brings every slot back to blank without touching the lists, the tab or the offsets. The page
// functions only switch on what an entry needs, so this has to run before each fill, or marks and
// labels of the previous page would show through.
void CPetInfoDlg::ClearCabinet() {
    for (int n = 1; n <= kCabinetSlots; ++n) {
        for (const char* hidden : {"yuanquan", "zhuazi", "gou", "levelL"}) HideControl(CabinetName(hidden, n));
        SetLabelText(CabinetName("motion", n), "");
        const std::string button = CabinetName("CabinetButton", n);
        DisableControl(button);
        CabinetCheck(button, false);
        SetControlTipText(button, "");
        for (const char* hidden : {"EquipFlagBack", "ExpireFlag", "ExpireText"}) HideControl(CabinetName(hidden, n));
        if (Ctl2D::CCtlAvtShow* view = CabinetViewer(CabinetName("CabinetItem", n))) {
            // The viewer can hold worn parts or a flat picture, depending on the tab that last
            // used it, so both are emptied.
            for (int part = 0; part < 6; ++part) view->EquipItem(part, 0, false);
            view->ShowPicture("");
        }
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->ClearTips();
        HideControl(button);
        SetLabelText(CabinetName("CabinetLabel", n), "");
    }
}

void CPetInfoDlg::RefreshEquipViewers() {
    CPetInfo* pet = Selected();
    if (!pet) return;
    // All viewers are cleared in a pass of their own, because the second pass skips empty places
    // and would leave the previous pet's clothes there.
    for (int j = 0; j < kEquipViewers; ++j) {
        if (Ctl2D::CCtlAvtShow* view = CabinetViewer(CabinetName("Equip", j))) {
            view->ClearModels();
            view->ShowPicture("");
        }
        DisableControl(CabinetName("EquipButton", j));
    }
    // The pack stays selected for the whole second pass and is reset after it. The loop may skip a
    // viewer but must not return, or the pack would stay selected for later loads.
    SelectPack("Datas\\PetAvatar.bin");
    const int32_t kind = pet->petValueA;
    for (int j = 0; j < kEquipViewers; ++j) {
        const int32_t item = pet->petStatsA[j];
        Ctl2D::CCtlAvtShow* view = CabinetViewer(CabinetName("Equip", j));
        // Both 0 and INT_MAX stand for a place with nothing worn.
        if (item == INT_MAX || item == 0 || !view) continue;
        // The first place has two ways of display. For kinds below 1000122 the head item's own
        // model turns on a common skeleton; from 1000122 on it is put on the pet's own skeleton,
        // which depends on the stage in petByteB, and stands still.
        if (j == 0 && kind < 1000122) {
            view->SetModelFile("1030000_all_headear.hrc", 0);
            view->SetViewMode(6);
            view->SetRotating(true);
            view->EquipPartModel(0, GetPetDressTable()[item].models[0], false, item);
        } else if (j == 0) {
            view->SetViewMode(4);
            view->SetModelFile(PetSkeletonFile(kind, pet->petByteB), 0);
            view->SetRotating(false);
            view->SetHeadPart(0, item, pet);
        } else {
            if (kind < 1000120) view->SetModelFile(kCabinetBase, 0);
            view->SetViewMode(4);
            view->SetRotating(false);
            view->SetPart(j, item, false, 0);
        }
        // Only a viewer that got an item shows its button; the first pass disabled them all.
        ShowControl(CabinetName("EquipButton", j), true);
        EnableControl(CabinetName("EquipButton", j), true);
    }
    ResetPack();
}

// A list is shown only while its offset lies before its end. With five wardrobe entries, offset 4
// fills the first slot alone, and offset 8 calls nothing and leaves the slots as cleared. Callers
// run ClearCabinet first.
void CPetInfoDlg::FillSelectedPage() {
    if (m_tab == TAB_MOTION) ShowMotionPage();
    else if (m_tab == TAB_ITEM && static_cast<int32_t>(m_items.size()) > m_nOffsets[TAB_ITEM]) ShowItemPage();
    else if (m_tab == TAB_CLOTH && static_cast<int32_t>(m_wardrobe.size()) > m_nOffsets[TAB_CLOTH]) ShowWardrobePage();
}

void CPetInfoDlg::ShowWardrobePage() {
    SelectPack("Datas\\PetAvatar.bin");
    // The offset is raised to at least 0 before the cast, since a negative number would become a
    // huge unsigned index.
    const size_t first = static_cast<size_t>(std::max(m_nOffsets[TAB_CLOTH], 0));
    // Ends at the eighth slot or at the end of the list, whichever comes first, so a short last
    // page leaves its remaining slots blank.
    for (int i = 0; i < kCabinetSlots && first + static_cast<size_t>(i) < m_wardrobe.size(); ++i) {
        const CBagItem& entry = m_wardrobe[first + static_cast<size_t>(i)];
        // Such an entry leaves its slot blank but still takes up the position. Closing the gap
        // would break the rule that slot plus offset gives the list index, on which
        // UseWardrobeEntry relies.
        if (entry.itemId == static_cast<uint32_t>(INT_MAX)) continue;
        const int n = i + 1;
        const std::string button = CabinetName("CabinetButton", n);
        EnableControl(button, true);
        ShowControl(button, true);
        if (Ctl2D::CCtlAvtShow* view = CabinetViewer(CabinetName("CabinetItem", n)))
            view->ShowItem(static_cast<int32_t>(entry.itemId), 1);
        SetControlTipText(button, WardrobeTip(entry));
        // The marks are only ever switched on here; ClearCabinet has switched them off before. An
        // entry marked as expired leads to renewal on a double click instead of being worn.
        if (entry.expired != 0) {
            ShowControl(CabinetName("ExpireFlag", n), true);
            ShowControl(CabinetName("ExpireText", n), true);
        }
        if (entry.inUse == 1) ShowControl(CabinetName("EquipFlagBack", n), true);
    }
    ResetPack();
}

void CPetInfoDlg::ShowItemPage() {
    // Item pictures come from another pack than clothes, so each page selects its own and resets
    // it at the end.
    SelectPack("Datas\\petdaoju.bin");
    const CItemCatalog* catalog = CItemCatalog::Instance();
    const size_t first = static_cast<size_t>(std::max(m_nOffsets[TAB_ITEM], 0));
    for (int i = 0; i < kCabinetSlots && first + static_cast<size_t>(i) < m_items.size(); ++i) {
        const CBagItem& entry = m_items[first + static_cast<size_t>(i)];
        const int n = i + 1;
        ShowControl(CabinetName("CabinetLabel", n), true);
        Ctl2D::CCtlAvtShow* view = CabinetViewer(CabinetName("CabinetItem", n));
        const auto id = static_cast<int32_t>(entry.itemId);
        // Items of this range are drawn as a flat picture named by the dress table. The carry-time
        // card has an id far outside it and goes through ShowItem instead.
        if (CabinetIn(entry.itemId, 1090000, 1099999)) {
            if (view) {
                // The folder is set before the picture, whose name is looked up in it.
                view->SetPictureFolder("Item2D_Pack\\");
                view->ShowPicture(GetPetDressTable()[id].viewModel);
            }
        } else if (entry.itemId == kCarryTimeCard) {
            if (view) view->ShowItem(id, 0);
        } else {
            continue;
        }
        const std::string button = CabinetName("CabinetButton", n);
        SetLabelText(CabinetName("CabinetLabel", n), "X" + std::to_string(entry.count));
        EnableControl(button, true);
        ShowControl(button, true);
        // Without a catalog the tip stays empty from ClearCabinet; an item with no description
        // gets an empty one here.
        if (catalog) {
            const auto text = catalog->descriptions.find(entry.itemId);
            SetControlTipText(button, text != catalog->descriptions.end() ? text->second : std::string());
        }
    }
    ResetPack();
}

// The checks and the old page are cleared before m_tab changes, and the new page is filled last,
// when tab and scroll range are in place.
void CPetInfoDlg::OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    for (const char* tab : kCabinetTabs) CabinetCheck(tab, false);
    if (Ctl2D::CCtlScrollBar* scroll = CabinetScroll()) scroll->SetPos(std::max(scroll->GetMin(), 0));
    ClearCabinet();
    for (int t = 0; t < 3; ++t)
        if (source->GetName() == kCabinetTabs[t]) {
            m_tab = static_cast<Tab>(t);
            CabinetCheck(kCabinetTabs[t], true);
        }
    m_nScrollLimit = 320;
    // The motion tab scrolls over a range of 20, the two bag tabs over 316.
    CabinetScrollRange(m_tab == TAB_MOTION ? 20 : 316);
    FillSelectedPage();
}

// The position becomes the offset of the current tab: at 8 the first slot shows entry 8, the ninth
// of the list. Each tab has its own offset. A position outside the limits is dropped before
// anything is cleared, so the page on show stays.
void CPetInfoDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) {
    if (position > m_nScrollLimit || position < 0) return;
    ClearCabinet();
    for (int n = 1; n <= kCabinetSlots; ++n) CabinetCheck(CabinetName("CabinetButton", n), false);
    m_nOffsets[m_tab] = position;
    FillSelectedPage();
}

// Finds the slot by comparing control pointers and returns it counted from 0: "CabinetButton3"
// gives 2. A null or foreign source gives -1, which callers must reject before using it in an
// index.
int CPetInfoDlg::CabinetSlotOf(const Ctl2D::CCtlElement* source) const {
    for (int n = 1; n <= kCabinetSlots; ++n)
        if (source && source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl(CabinetName("CabinetButton", n)))) return n - 1;
    return -1;
}

void CPetInfoDlg::SelectCabinetSlot(int slot) {
    // Works as a radio group: one pass checks the chosen button and unchecks the others. The
    // control number is one above the slot.
    for (int n = 1; n <= kCabinetSlots; ++n) CabinetCheck(CabinetName("CabinetButton", n), n - 1 == slot);
}

// A click on clothes or an item only marks the slot; on the motion tab it also plays the preview.
// Using or learning takes a double click.
void CPetInfoDlg::OnCabinetClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    const int slot = CabinetSlotOf(source);
    if (!IsPress(code) || slot < 0) return;
    SelectCabinetSlot(slot);
    if (m_tab == TAB_MOTION) PreviewMotion(slot);
}

// This event brings no press code, so the slot is the only thing to check. The tab then decides
// what the slot number refers to.
void CPetInfoDlg::OnCabinetDoubleClick(Ctl2D::CCtlElement* source, uint32_t) {
    const int slot = CabinetSlotOf(source);
    if (slot < 0) return;
    if (m_tab == TAB_MOTION) LearnMotion(slot);
    else if (m_tab == TAB_CLOTH) UseWardrobeEntry(slot);
    else UseItemEntry(slot);
}

void CPetInfoDlg::UseWardrobeEntry(int slot) {
    // The slot is relative to the page, so the offset is added: offset 8 and slot 2 give entry 10.
    // The bound check below covers slots past the end of the list.
    const size_t index = static_cast<size_t>(std::max(m_nOffsets[TAB_CLOTH], 0)) + static_cast<size_t>(slot);
    if (index >= m_wardrobe.size()) return;
    const CBagItem& entry = m_wardrobe[index];
    // This comes before the pet check, so an expired entry can be renewed with no pet selected.
    if (entry.expired != 0) return StartRenewal(slot);
    const CPlayerInfo* own = pet_info::Own();
    const CPetInfo* pet = Selected();
    if (!own || own->petCount == 0 || !pet) return pet_info::Notice("没有携带的伙伴 ");
    plat::CMsg use(MSG_PET_ITEM_USE_REQ);
    // Item id first, then pet id: the same order as the other uses of this message in the cabinet.
    use << entry.itemId << static_cast<uint32_t>(pet->petId);
    SendToServer(use, 1);
    // OnPetItemAck gives the screen back as its first step, whatever the result.
    pet_info::EnableScreen(false);
}

void CPetInfoDlg::UseItemEntry(int slot) {
    const size_t index = static_cast<size_t>(std::max(m_nOffsets[TAB_ITEM], 0)) + static_cast<size_t>(slot);
    if (index >= m_items.size()) return;
    // Set before the entry is examined, so the slot is remembered even when the use is then
    // cancelled.
    m_nItemSlot = slot;
    const CBagItem& entry = m_items[index];
    const CPetInfo* pet = Selected();
    // The rename card needs a name first, so it opens its window instead of asking; OnRenameClick
    // sends the use.
    if (entry.itemId == kRenameCard) {
        if (!pet) return pet_info::Notice("当前宠物不存在");
        ShowControl("PetChangename", true);
        DisableControl("PetInfo");
        SetLabelText("lastpetname", pet->petName);
        return;
    }
    if (!pet) return;
    char text[160];
    std::snprintf(text, sizeof text, "要给%s使用%s吗? ", pet->petName, entry.name);
    // The entry is a reference into m_items, which OnPetBagAck rebuilds and may do while the
    // question is open. The answer therefore works with copies of both ids.
    const uint32_t itemId = entry.itemId;
    const auto petId = static_cast<uint32_t>(pet->petId);
    Confirm(text, [itemId, petId] {
        plat::CMsg use(MSG_PET_ITEM_USE_REQ);
        use << itemId << petId;
        SendToServer(use, 1);
    });
}

void CPetInfoDlg::OnRenameClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"));
    if (source->GetName() == "Changenamecancel") {
        HideControl("PetChangename");
        EnableControl("PetInfo", true);
        SetLabelText("lastpetname", "");
        if (edit) edit->SetText("");
        return;
    }
    // A missing edit control counts as an empty name.
    const std::string typed = edit ? edit->GetText() : std::string();
    // A name the filter would change is refused here: nothing goes to the server.
    if (m_filter.FilterText(typed.c_str()) != typed) return pet_info::Notice("伙伴名含有非法字符");
    const CPetInfo* pet = Selected();
    if (!pet) return;
    plat::CMsg use(MSG_PET_ITEM_USE_REQ);
    // For the rename card the message carries the typed name as a third field. The window stays
    // open here: OnPetItemAck closes it on success, and after a refusal the name can be corrected
    // and sent again.
    use << kRenameCard << static_cast<uint32_t>(pet->petId) << typed;
    SendToServer(use, 1);
}

// The whole bag is read before a list changes: a damaged bag leaves the cabinet as it was.
void CPetInfoDlg::OnPetBagAck(plat::CMsg& msg) {
    uint32_t count = 0;
    msg >> count;
    // The count comes from the message, so it is held against the bytes left before a vector of
    // that size is made. A count the data could not fill is turned down without the allocation.
    if (msg.IsBad() || count > msg.GetRemaining() / BagItemMinWireSize(false))
        return LOG_WARNING("CPetInfoDlg::OnPetBagAck", "damaged pet bag");
    std::vector<CBagItem> bag(count);
    for (CBagItem& item : bag)
        if (!ReadBagItem(msg, item, false)) return LOG_WARNING("CPetInfoDlg::OnPetBagAck", "damaged pet bag");
    m_bag = std::move(bag);
    // Both lists hold copies picked from the bag in its order, so they are rebuilt together
    // whenever it changes.
    m_wardrobe.clear();
    m_items.clear();
    for (const CBagItem& item : m_bag) {
        if (IsItemEntry(item)) m_items.push_back(item);
        if (IsWardrobeEntry(item)) m_wardrobe.push_back(item);
    }
    // The offsets are not reset, so the reader stays at the same place in the tab; if the list has
    // become shorter than that, FillSelectedPage leaves the slots blank.
    ClearCabinet();
    RefreshEquipViewers();
    FillSelectedPage();
}

void CPetInfoDlg::OnPetItemAck(plat::CMsg& msg) {
    pet_info::EnableScreen(true);
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    // This refusal alone is followed by a further field, the minutes to wait, so it is handled
    // before the general texts.
    if (result == -11) {
        uint32_t minutes = 0;
        msg >> minutes;
        char text[96];
        std::snprintf(text, sizeof text, "您的伙伴刚吃过蛋糕\n请过%u分钟后再试试", minutes);
        return pet_info::Notice(text);
    }
    if (result != 0) return pet_info::Notice(PetItemRefusal(result));
    uint32_t count = 0;
    msg >> count;
    // Eleven bytes is the least an entry can take: 4 for the id, 2 for the count, 1 for the
    // currency and 2 for the level make 9, and each of the two strings needs at least one more.
    if (msg.IsBad() || count > msg.GetRemaining() / 11) return LOG_WARNING("CPetInfoDlg::OnPetItemAck", "damaged item answer");
    uint32_t last = 0, experience = 0;
    uint8_t badStomach = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        uint16_t itemCount = 0, level = 0;
        uint8_t currency = 0;
        std::string expiry, name;
        msg >> id >> itemCount >> expiry >> currency >> name >> level;
        // Entries differ in length. The bad-stomach food is followed by one extra byte and the
        // three cakes by a four-byte experience value. A new item with a trailing field needs its
        // own line here, or the next entry is read from the wrong place.
        if (id == kBadStomachFood) msg >> badStomach;
        if (id == 1090007 || id == 1090008 || id == 1090010) msg >> experience;
        // With several entries the last one decides which notice appears.
        last = id;
    }
    // An entry whose trailing field is missing or left over misplaces every field after it.
    if (msg.IsBad() || msg.GetRemaining() != 0) return LOG_WARNING("CPetInfoDlg::OnPetItemAck", "damaged item answer");
    pet_info::Send(MSG_PET_LIST_REQ);
    const CPetInfo* pet = Selected();
    // The name is copied into a string, and with no pet selected it is empty, so the texts below
    // never meet a null pointer.
    const std::string name = pet ? pet->petName : "";
    char text[160];
    switch (last) {
    case 1090005:
        m_nReaction = 1;
        pet_info::Notice("您的伙伴乐滋滋的吃了糖果，心情值上升10");
        break;
    case 1090006: pet_info::Notice("您的伙伴兴高采烈滴吃了粽子，饱食度恢复50，心情值上升10"); break;
    case 1090007:
    case 1090008:
    case 1090010:
        std::snprintf(text, sizeof text, "%s吃了蛋糕后经验值增长了%u\n（1小时内不能再次食用）", name.c_str(), experience);
        pet_info::Notice(text);
        break;
    case kRenameCard:
        pet_info::Notice("恭喜!伙伴改名成功!");
        // The same closing steps as the cancel button: the window goes, the dialog is usable again
        // and both texts are emptied.
        HideControl("PetChangename");
        EnableControl("PetInfo", true);
        SetLabelText("lastpetname", "");
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Petname"))) edit->SetText("");
        break;
    case kCarryTimeCard:
        std::snprintf(text, sizeof text, "您的%s怪兽携带时间延长了%d分钟。", name.c_str(), 10);
        pet_info::Notice(text);
        break;
    default: break;
    }
    // Stands outside the switch because the food that sets the flag has no case there. The flag
    // starts at 0 and is read for that food only, so other items never bring this notice.
    if (badStomach == 1) pet_info::Notice("糟糕！您的伙伴吃坏了肚子，饱食度减少了");
}
