/*
 * Lets the player narrow a room search through two drop-down lists, where the entry picked in the
 * first decides what the second offers. Create builds the layout and hooks its controls to the
 * handlers, which then keep the labels, the button states and the choice bytes in step. Clicking a
 * family refills the mode list and sets a general choice; a later click in the mode list can
 * refine it. OK sets the confirmed flag and closes, Cancel just closes, and GetChoice translates
 * the bytes for the search.
 */
#include "dialog/hall/QuickEnterDlg.h"

#include <iterator>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"

namespace {

constexpr const char* kQuickAny = "任意模式";
constexpr const char* kQuickFamilies[] = {"任意模式", "时尚云梭", "天舞模式", "怪物狩猎", "炫彩模式"};

struct QuickStandardMode {
    const char* text;
    uint8_t playMode, noteMode;
};
// The position in this table is the button index in the standard mode list, so the order matters:
// OnModeClick takes the bytes at the clicked index. Entry 8, for example, gives play mode 0 with
// note mode 3, and entry 2 gives play mode 1 with note mode 0.
constexpr QuickStandardMode kQuickStandard[] = {
    {"任意模式", 254, 0}, {"普通模式", 0, 0},      {"PK模式", 1, 0},     {"情侣模式", 2, 0},  {"反键模式", 0, 2},
    {"SHOW TIME 模式", 4, 0}, {"激战模式", 5, 0}, {"宠舞模式", 6, 0},   {"灿舞模式", 0, 3},  {"激鼓模式", 0, 4},
    {"六键模式", 0, 5},   {"家族徽章战", 7, 0},    {"宝石对战模式", 8, 0}, {"自由模式", 11, 0},
};
// OnFamilyClick sizes an array by STANDARD_MODES and OnModeClick bounds its index with it, so a
// row added without raising the constant must not build.
static_assert(std::size(kQuickStandard) == CQuickEnterDlg::STANDARD_MODES);

void QuickEnable(Ctl2D::CCtlBase* control, bool enable) {
    if (control) control->Enable(enable);
}

void QuickShow(Ctl2D::CCtlBase* control, bool show) {
    if (control) control->Show(show);
}

}  // namespace

CQuickEnterDlg::CQuickEnterDlg() { SetEffectFlags(true, true, true); }

CQuickEnterDlg::~CQuickEnterDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CQuickEnterDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    m_pCancel = BindClick("btn_cancel", this, &CQuickEnterDlg::OnCancelClick);
    m_pModeOpener = BindClick("dragdown_1", this, &CQuickEnterDlg::OnModeListButton);
    m_pFamilyOpener = BindClick("dragdown_2", this, &CQuickEnterDlg::OnFamilyListButton);
    // The layout names and the members differ: GameModeName shows the family, NotesModeName the
    // mode within it.
    m_pFamilyLabel = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("GameModeName"));
    m_pModeLabel = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("NotesModeName"));
    m_pFamilyList = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("gamemode_list"));
    if (m_pFamilyList) {
        m_pFamilyList->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CQuickEnterDlg::OnFamilyClick));
        m_pFamilyList->Show(false);
        const auto& buttons = m_pFamilyList->GetButtons();
        for (size_t i = 0; i < buttons.size() && i < FAMILIES; ++i) buttons[i]->SetText(kQuickFamilies[i]);
    }
    m_pModeList = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("notesmode_list"));
    if (m_pModeList) {
        m_pModeList->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(
            Ctl2D::MakeDelegate(this, &CQuickEnterDlg::OnModeClick));
        m_pModeList->Show(false);
        const char* any[] = {kQuickAny};
        SetModeEntries(any, 1);
    }
    m_pOk = BindClick("btn_OK", this, &CQuickEnterDlg::OnOKButtonClick);
    for (Ctl2D::CCtlBase* control : {m_pCancel, m_pOk})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control)) button->m_bCommandSoundOn = 0;
}

void CQuickEnterDlg::SetModeEntries(const char* const* texts, int count) {
    if (!m_pModeList) return;
    m_pModeList->SetButtonCount(count);
    const auto& buttons = m_pModeList->GetButtons();
    // Tested against the real button vector as well as the count, so a list that ends up shorter
    // than asked is filled as far as it goes.
    for (int i = 0; i < count && i < static_cast<int>(buttons.size()); ++i) buttons[static_cast<size_t>(i)]->SetText(texts[i]);
}

void CQuickEnterDlg::OnFamilyListButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !m_pFamilyList) return;
    const bool shown = !m_pFamilyList->IsShown();
    m_pFamilyList->Show(shown);
    // The two lists are not open together. The mode list disables Cancel while open and this one
    // disables OK, so Cancel is released here and OK follows the new state; otherwise switching
    // lists would leave a button dead.
    QuickShow(m_pModeList, false);
    QuickEnable(m_pCancel, true);
    QuickEnable(m_pOk, !shown);
}

void CQuickEnterDlg::OnModeListButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !m_pModeList) return;
    const bool shown = !m_pModeList->IsShown();
    m_pModeList->Show(shown);
    QuickShow(m_pFamilyList, false);
    QuickEnable(m_pOk, true);
    QuickEnable(m_pCancel, !shown);
}

void CQuickEnterDlg::OnFamilyClick(Ctl2D::CCtlElement*, uint32_t index) {
    if (index >= FAMILIES) return;
    QuickShow(m_pFamilyList, false);
    if (m_pFamilyLabel) m_pFamilyLabel->SetText(kQuickFamilies[index]);
    QuickEnable(m_pOk, true);
    if (m_pModeLabel) m_pModeLabel->SetText(kQuickAny);
    // The first family means no restriction at all, so the mode list shrinks to its single "any"
    // entry.
    if (index == 0) {
        m_byChoiceKind = 5;
        m_byPlayMode = ANY_ROOM;
        m_nModeListIndex = 0;
        const char* any[] = {kQuickAny};
        SetModeEntries(any, 1);
        return;
    }
    QuickShow(m_pModeOpener, true);
    if (index == 1) {
        const char* texts[STANDARD_MODES];
        for (int i = 0; i < STANDARD_MODES; ++i) texts[i] = kQuickStandard[i].text;
        SetModeEntries(texts, STANDARD_MODES);
        m_byChoiceKind = 0;
        m_byPlayMode = ANY_STANDARD;
        m_byNoteMode = 0;
        m_nModeListIndex = 0;
        return;
    }
    // Index 2 gives the pair 任意模式 and 天舞模式. Picking either changes the label and m_nModeListIndex
    // but not the mode bytes, which OnModeClick rewrites for kind 0 alone.
    const char* pair[] = {kQuickAny, kQuickFamilies[index]};
    SetModeEntries(pair, 2);
    switch (index) {
    case 2:
        m_byChoiceKind = 3;
        m_byPlayMode = ANY_SKY;
        m_byNoteMode = 0;
        m_byFamilyCode = 1;
        m_nModeListIndex = 0;
        break;
    case 3:
        m_byChoiceKind = 4;
        m_byPlayMode = ANY_MONSTER;
        m_byFamilyCode = 2;
        m_nModeListIndex = 0;
        break;
    default:  // 炫彩模式 keeps the play and note mode chosen before
        m_byChoiceKind = 5;
        m_byFamilyCode = 4;
        break;
    }
}

void CQuickEnterDlg::OnModeClick(Ctl2D::CCtlElement*, uint32_t index) {
    if (!m_pModeList) return;
    const auto& buttons = m_pModeList->GetButtons();
    // A hidden button counts as no entry, so its index is dropped before any state changes.
    if (index >= buttons.size() || !buttons[index]->IsShown()) return;
    m_pModeList->Show(false);
    if (m_pModeLabel) m_pModeLabel->SetText(buttons[index]->GetText());
    QuickEnable(m_pCancel, true);
    m_nModeListIndex = index;
    if (m_byChoiceKind == 0 && index < STANDARD_MODES) {
        m_byPlayMode = kQuickStandard[index].playMode;
        m_byNoteMode = kQuickStandard[index].noteMode;
    }
}

void CQuickEnterDlg::OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_bConfirmed = 1;
    Close();
}

void CQuickEnterDlg::OnCancelClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

QuickEnterChoice CQuickEnterDlg::GetChoice() const {
    QuickEnterChoice choice;
    // Kinds 3, 4 and 5 become categories 1, 2 and 3. Kind 0 is singled out because 0 - 2 would
    // turn into 254 as a byte.
    choice.category = m_byChoiceKind == 0 ? 0 : static_cast<uint8_t>(m_byChoiceKind - 2);
    choice.mode = m_byPlayMode;
    choice.subMode = m_byNoteMode;
    choice.value = m_byFamilyCode;
    return choice;
}
