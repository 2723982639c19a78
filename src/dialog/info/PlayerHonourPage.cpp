// The profile's honour window: the shown player's honours in a grid of three rows of seven, the
// equip bar of five to seven slots, the selected honour's texts and progress, equipping on the
// own profile; and the VIP notice that enables the VIP button and starts the zodiac request.
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlScrollBar.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "data/TableText.h"
#include "dialog/DialogControls.h"
#include "dialog/hall/IntimateFriendDlg.h"
#include "dialog/info/InfoPageControls.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int kHonourColumns = 7, kHonourGridRows = 3, kHonourCells = kHonourColumns * kHonourGridRows;
constexpr int kHonourBarSlots = 7;
constexpr const char* kHonourEquipTip = "如果同时装备称号、成就图标、徽章图标，则优先显示徽章图标";
constexpr const char* kHonourPanelTip = "商城购买扩充卡可以扩充装备栏";

// Cells count row by row through the grid, and the control name carries the row and then the
// column: cell 9 of kind "Btn" is Btn_HonourItem_1_2, as 9 / 7 = 1 and 9 % 7 = 2.
std::string HonourCellName(const char* kind, int cell) {
    return std::string(kind) + "_HonourItem_" + std::to_string(cell / kHonourColumns) + "_" +
           std::to_string(cell % kHonourColumns);
}

std::string HonourBarName(const char* kind, int slot) { return std::string(kind) + "_Equip7Item_" + std::to_string(slot); }

// Grid and bar are unchecked together, so at most one honour is marked across both.
// OnHonourCellClick relies on this before it checks the pressed button.
void HonourUncheckAll() {
    for (int i = 0; i < kHonourCells; ++i) info_page::SetChecked(HonourCellName("Btn", i), false);
    for (int i = 0; i < kHonourBarSlots; ++i) info_page::SetChecked(HonourBarName("Btn", i), false);
}

void HonourShowItem(const std::string& name, int32_t id) {
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name));
    if (!view) return;
    view->ShowItem(id, 0);
    view->Show(true);
}

// The honour ids whose description the profile never shows.
bool HonourTextless(int32_t id) {
    // Both ends of each range belong to it. 100155 and 100156 lie between the second and the third
    // range and keep their description.
    return (id >= 100101 && id <= 100127) || (id >= 100128 && id <= 100154) || (id >= 100157 && id <= 100162);
}

}  // namespace

// Create calls this after the layout is loaded. The window stays hidden with nothing selected; the
// cells get their contents when RefreshHonourPage runs on opening.
void CPlayerInformationDlg::BuildHonourPage() {
    LoadHonourInfo();
    SetControlTipText("BtnCertificateDlg", "情侣登记证");
    SetControlTipText("BtnBangleDlg", "双生情缘");
    SetControlTipText("BtnVipSystem", "VIP");
    plat::CMsg vip(MSG_VIP_LEVEL_REQ);
    vip << std::string(m_shown.name);
    SendToServer(vip, 1);
    BindClick("BtnHonourShow", this, &CPlayerInformationDlg::OnHonourButton);
    SetControlTipText("BtnHonourShow", "徽章系统");
    ShowControl("playerHonour", false);
    EnableControl("WinPlayerInfo", true);
    SetLabelText("HonourName", "");
    SetLabelText("HonourDesc", "");
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_HonourPlan"))) bar->SetPos(0);
    for (const char* name : {"Btn_HonourEquip", "Btn_HonourUnlade"}) {
        BindClick(name, this, &CPlayerInformationDlg::OnHonourButton);
        EnableControl(name, false);
        SetControlTipText(name, kHonourEquipTip);
    }
    SetControlTipText("Win_Equip7", kHonourPanelTip);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("Scr_HonourList"))) {
        scroll->SetPageSize(3);
        scroll->SetLineStep(7);
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CPlayerInformationDlg::OnHonourScroll));
        // A position is a grid row, so the maximum is (21 - 21) / 7 + 10 = 10, the same bound
        // OnHonourScroll clamps to. At row 10 the grid shows list places 70 to 90.
        scroll->SetRange(0, (kHonourCells - 21) / 7 + 10);
        scroll->SetPos(scroll->GetPos());
    }
    for (int i = 0; i < kHonourCells; ++i)
        BindClick(HonourCellName("Btn", i), this, &CPlayerInformationDlg::OnHonourCellClick);
    for (int i = 0; i < kHonourBarSlots; ++i)
        BindClick(HonourBarName("Btn", i), this, &CPlayerInformationDlg::OnHonourCellClick);
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (const CPlayerInfo* listed = players ? players->FindPlayer(m_shown.name) : nullptr; listed && listed->inChannel)
        players->RequestPlayerInfo(m_shown.name);
}

// The manager parses the table first, then the same lines are read again to find the texts to
// blank. The order matters because the blanking works on the entries in honourTexts. Without a
// manager or a table nothing changes.
void CPlayerInformationDlg::LoadHonourInfo() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    std::vector<std::string> lines;
    if (!players || !ReadTableLines("HonourInfo.txt", lines)) return;
    players->ParseHonourInfo(lines);
    // A line's honour id decides for both entries it stores, the linked one too; an entry is
    // stored by the first line that names it.
    std::map<int32_t, bool> textless;
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitBlankFields(line);
        int32_t id = 0, linked = 0;
        if (fields.size() < 3 || !ParseTableInt(fields[0], id) || !ParseTableInt(fields[1], linked)) continue;
        // emplace keeps an entry that is already there. If the first line has id 100101 and linked
        // id 500, both are marked textless, and a later line with 500 as its own id does not
        // change that. A linked id of 0 means there is none.
        textless.emplace(id, HonourTextless(id));
        if (linked != 0) textless.emplace(linked, HonourTextless(id));
    }
    for (auto& [id, texts] : players->honourTexts)
        if (const auto it = textless.find(id); it != textless.end() && it->second) texts.second.clear();
}

// One loop serves both sets: i from 0 to 20 is a grid cell and 21 to 27 a bar slot, so i = 23 is
// slot 2. Afterwards the buttons are disabled, the ids 0 and the views hidden, which is the state
// FillHonourCells builds on.
void CPlayerInformationDlg::ClearHonourCells() {
    for (int i = 0; i < kHonourCells + kHonourBarSlots; ++i) {
        const bool bar = i >= kHonourCells;
        const int n = bar ? i - kHonourCells : i;
        EnableControl(bar ? HonourBarName("Btn", n) : HonourCellName("Btn", n), false);
        (bar ? m_honourBarIds[n] : m_honourCellIds[n]) = 0;
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(bar ? HonourBarName("Avt", n) : HonourCellName("Avt", n)))) {
            view->ClearModels();
            view->Show(false);
        }
    }
}

// It only switches cells on, so ClearHonourCells has to run first; otherwise honours of the former
// row would stay in cells past the end of the list.
void CPlayerInformationDlg::FillHonourCells() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players) return;
    const std::string name = m_shown.name;
    m_nHonourEquipped = m_nHonourOwned = 0;
    players->GetHonourListSizes(name, m_nHonourEquipped, m_nHonourOwned);
    const int equipped = static_cast<int>(std::min<uint32_t>(kHonourBarSlots, m_nHonourEquipped));
    for (int i = 0; i < equipped; ++i) {
        int32_t id = 0, progress = 0;
        // The number after the index picks the list, 1 for the equipped honours and 0 for the
        // owned ones, as in SelectHonour. An entry that cannot be read leaves its slot cleared.
        if (!players->GetHonourEntry(name, i, 1, id, progress)) continue;
        HonourShowItem(HonourBarName("Avt", i), id);
        EnableControl(HonourBarName("Btn", i), true);
        m_honourBarIds[i] = id;
        m_honourBarProgress[i] = progress;
    }
    // With row 2 the first list place is 14. If 20 honours are owned, cells 0 to 5 show places 14
    // to 19 and the other cells stay disabled.
    const int first = m_nHonourRow * kHonourColumns;
    for (int cell = 0; cell < kHonourCells && first + cell < static_cast<int>(m_nHonourOwned); ++cell) {
        int32_t id = 0, progress = 0;
        if (!players->GetHonourEntry(name, first + cell, 0, id, progress)) continue;
        HonourShowItem(HonourCellName("Avt", cell), id);
        EnableControl(HonourCellName("Btn", cell), true);
        m_honourCellIds[cell] = id;
        m_honourCellProgress[cell] = progress;
    }
}

int32_t CPlayerInformationDlg::HonourBarX(int slots, int slot) {
    static constexpr int32_t kFive[] = {-1, 53, 108, 162, 216};
    static constexpr int32_t kSixOrSeven[] = {-1, 46, 93, 139, 186, 233, 281};
    // The check keeps the reads inside both tables: slot 2 of five lies at 108, slot 5 of six at
    // 233, and a slot the bar lacks gives 0.
    if (slot < 0 || slot >= slots) return 0;
    if (slots == 5) return kFive[slot];
    return slots == 6 || slots == 7 ? kSixOrSeven[slot] : 0;
}

// Runs when the window opens and after an equip change: the selection display is reset, the bar
// laid out, then the cells are cleared and filled. m_nHonourId keeps its old value, but both
// buttons that send it stay disabled until SelectHonour sets a new one.
void CPlayerInformationDlg::RefreshHonourPage() {
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_HonourPlan"))) bar->SetPos(0);
    SetLabelText("HonourName", "");
    SetLabelText("HonourDesc", "");
    EnableControl("Btn_HonourEquip", false);
    EnableControl("Btn_HonourUnlade", false);
    SetControlTipText("Lab_Equip7Panel", kHonourPanelTip);
    uint8_t slots = 5;
    if (const CPlayerMgr* players = CPlayerMgr::Instance()) players->GetHonourSlotCount(m_shown.name, slots);
    if (slots >= 5 && slots <= 7) {
        // The wider panels of six and seven slots start further left.
        if (Ctl2D::CCtlBase* panel = FindControl("Lab_Equip7Panel")) {
            panel->m_fX = slots == 5 ? 45.0f : 25.0f;
            panel->m_fY = 95.0f;
        }
        SetControlPicture("Lab_Equip7Panel", "PlayerInformationDlg\\HonourDlgEquip" + std::to_string(slots) + "Panel.an");
    }
    for (int i = 0; i < kHonourBarSlots; ++i) {
        ShowControl(HonourBarName("Btn", i), i < slots);
        ShowControl(HonourBarName("Avt", i), i < slots);
        if (i >= slots) continue;
        const float x = static_cast<float>(HonourBarX(slots, i));
        if (Ctl2D::CCtlBase* button = FindControl(HonourBarName("Btn", i))) {
            button->m_fX = x;
            button->m_fY = -1.0f;
        }
        if (Ctl2D::CCtlBase* icon = FindControl(HonourBarName("Avt", i))) {
            icon->m_fX = x + 6.0f;
            icon->m_fY = 5.0f;
        }
    }
    ClearHonourCells();
    FillHonourCells();
}

void CPlayerInformationDlg::SelectHonour(int32_t id, int list, int32_t progress) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    std::string name, description;
    if (players && players->GetHonourInfo(id, name, description)) {
        SetLabelText("HonourName", name);
        SetLabelText("HonourDesc", description);
    }
    // The value starts as the progress of the list entry, but the bar moves only when
    // FindHonourValue succeeds. A value of 150 on a bar with a maximum of 100 is shown as 100.
    int32_t value = progress;
    if (players && players->FindHonourValue(m_shown.name, list, id, value))
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Pro_HonourPlan")))
            bar->SetPos(std::clamp(value, 0, bar->GetMaximum()));
    // An owned honour can be equipped and an equipped one taken off, so one of the two buttons is
    // enabled and the other disabled. On another player's profile neither is touched here.
    if (IsOwnProfile()) {
        EnableControl("Btn_HonourEquip", list == 0);
        EnableControl("Btn_HonourUnlade", list == 1);
    }
    m_nHonourId = static_cast<uint32_t>(id);
}

void CPlayerInformationDlg::OnHonourButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    if (source == FindControl("BtnHonourShow")) {
        ShowControl("playerHonour", true);
        // The main window is locked while the honour window is open; the Btn_HonourClose branch of
        // OnFrameButton unlocks it.
        EnableControl("WinPlayerInfo", false);
        RefreshHonourPage();
        return;
    }
    const bool equip = source == FindControl("Btn_HonourEquip");
    if (!equip && source != FindControl("Btn_HonourUnlade")) return;
    // Nothing but the check marks changes here: the equip bar follows once OnBadgeEquipAck gets a
    // successful answer. The flag sent is 1 for equipping and 0 for taking off.
    HonourUncheckAll();
    plat::CMsg msg(MSG_BADGE_EQUIP_REQ);
    CMsgWriteU32(msg, m_nHonourId);
    CMsgWriteU8(msg, equip ? 1 : 0);
    SendToServer(msg, 1);
}

void CPlayerInformationDlg::OnHonourCellClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    HonourUncheckAll();
    // The bound is the size of the whole list, not what is left from the scrolled row on. With 30
    // honours and row 3 all 21 buttons are compared though only 9 are filled; ClearHonourCells has
    // disabled the other 12.
    const int owned = static_cast<int>(std::min<uint32_t>(kHonourCells, m_nHonourOwned));
    for (int i = 0; i < owned; ++i) {
        if (source != FindControl(HonourCellName("Btn", i))) continue;
        info_page::SetChecked(HonourCellName("Btn", i), true);
        SelectHonour(m_honourCellIds[i], 0, m_honourCellProgress[i]);
        return;
    }
    const int equipped = static_cast<int>(std::min<uint32_t>(kHonourBarSlots, m_nHonourEquipped));
    for (int i = 0; i < equipped; ++i) {
        if (source != FindControl(HonourBarName("Btn", i))) continue;
        info_page::SetChecked(HonourBarName("Btn", i), true);
        SelectHonour(m_honourBarIds[i], 1, m_honourBarProgress[i]);
        return;
    }
}

void CPlayerInformationDlg::OnHonourScroll(Ctl2D::CCtlElement*, int32_t position) {
    m_nHonourRow = std::clamp(position, 0, 10);
    ClearHonourCells();
    FillHonourCells();
}

void CPlayerInformationDlg::OnBadgeEquipAck(plat::CMsg& msg) {
    int32_t result = 0;
    // The layout depends on the result: a refusal of -6 carries one more number, a success the
    // honour id and the flag. Each part is checked before it is used, so a short answer changes
    // nothing.
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CPlayerInformationDlg::OnBadgeEquipAck", "a damaged honour answer was dropped");
        return;
    }
    if (result != 0) {
        uint32_t closeFriend = 0;
        if (result == -6) msg >> closeFriend;
        if (msg.IsBad()) {
            LOG_WARNING("CPlayerInformationDlg::OnBadgeEquipAck", "a damaged honour answer was dropped");
            return;
        }
        // The close-friend dialog answers the same request: its refusal texts are these.
        const std::string text = CIntimateFriendDlg::BadgeEquipText(result, 0, static_cast<int32_t>(closeFriend));
        if (text.empty()) return;
        info_page::Box(1, text);
        return;
    }
    uint32_t id = 0;
    uint8_t flag = 0;
    msg >> id >> flag;
    if (msg.IsBad()) {
        LOG_WARNING("CPlayerInformationDlg::OnBadgeEquipAck", "a damaged honour answer was dropped");
        return;
    }
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own) return;
    // The change goes to the own player's record, whichever profile is shown. A fresh record is
    // requested below even when SetEquippedHonour returns false.
    if (players->SetEquippedHonour(own->name, static_cast<int32_t>(id), flag)) {
        RefreshHonourPage();
        players->honourChanged = 1;
    }
    players->RequestPlayerInfo(own->name);
}

void CPlayerInformationDlg::OnVipLevelNtf(plat::CMsg& msg) {
    uint32_t result = 0;
    msg >> result;
    if (msg.IsBad()) {
        LOG_WARNING("CPlayerInformationDlg::OnVipLevelNtf", "a damaged VIP notice was dropped");
        return;
    }
    // Results other than 0 and 1 leave the button as it is, and the zodiac request goes out for
    // each undamaged notice.
    if (result == 0) EnableControl("BtnVipSystem", true);
    if (result == 1) EnableControl("BtnVipSystem", false);
    plat::CMsg zodiac(MSG_CONSTELLATION_REQ);
    zodiac << std::string(m_shown.name);
    SendToServer(zodiac, 1);
}
