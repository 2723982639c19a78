/*
 * Drives a paged pop-up of emote buttons with up to three views: normal, monkey and character.
 * Construction finds the controls by name, binds their clicks and prepares the first normal page
 * with the window hidden. Tab clicks choose the view and the arrows turn its pages; the views
 * share one zero-based page index, so a tab click resets it. An emote click turns view, page and
 * button into a single number and hands it to the listeners, which do the rest.
 */
#include "EmotePanel.h"

#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlPopMenu.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "chat/ChatInputRules.h"
#include "data/PlayerMgr.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

constexpr int kEmoteStateRoom = 6;
constexpr int kEmoteStateLoveHouse = 26;
constexpr int32_t kThirdPageVipLevel = 7;

CCtlBase* FindEmoteControl(const std::string& name) { return FindControl(name); }

// Both states change together, so a hidden button does not stay enabled.
void ShowAndEnableEmote(CCtlBase* control, bool on) {
    if (control == nullptr) return;
    control->Show(on);
    control->Enable(on);
}

void SetEmoteTip(CCtlBase* control, const std::string& text) {
    if (control) control->SetTipText(text);
}

bool IsSource(const CCtlBase* control, const CCtlElement* source) {
    // The control is converted to its element base before comparing, because click handlers
    // receive an element pointer. A null control matches nothing, not even a null source.
    return control != nullptr && static_cast<const CCtlElement*>(control) == source;
}

}  // namespace

CEmotePanel::CEmotePanel(Ctl2D::CCtlPopMenu* window) : m_pWindow(window) { Build(true); }

// Skips the search for the extra tabs whatever `plain` holds; the flag itself is read by ShowPage
// and ExtraViewsCount.
CEmotePanel::CEmotePanel(Ctl2D::CCtlPopMenu* window, uint8_t plain) : m_pWindow(window), m_bPlain(plain) {
    Build(false);
}

int32_t CEmotePanel::ButtonsOnPage(int32_t page, int32_t pageCount, int32_t emoteCount) {
    if (page < 0 || page >= pageCount || emoteCount <= 0) return 0;
    // Subtracting 1 before the remainder and adding it after makes an exact multiple of kButtons
    // give a full last page instead of an empty one. Earlier pages are taken as full.
    return page == pageCount - 1 ? (emoteCount - 1) % kButtons + 1 : kButtons;
}

// The four entries of item kinds 33 to 36 hold the monkey emote sets, the entry of kind 71 the
// character page.
bool CEmotePanel::OwnsMonkeyKind(const CPlayerInfo& own, int32_t kind) {
    // `kind` is an offset from item kind 33, so 2 means kind 35; the range check comes first
    // because it indexes the array.
    return kind >= 0 && kind < kMonkeyKinds && own.kindItems33[kind] != CPlayerInfo::EMPTY_ID;
}

bool CEmotePanel::OwnsCharacterPage(const CPlayerInfo& own) {
    // Here 0 counts as not owned as well, unlike the monkey entries.
    return own.kindItems39[6] != 0 && own.kindItems39[6] != CPlayerInfo::EMPTY_ID;
}

void CEmotePanel::Build(bool full) {
    CStateMgr* states = CStateMgr::Instance();
    m_nState = states ? states->GetCurStateId() : 0;
    m_nEmoteCount = static_cast<int32_t>(CChatInputRules::GetEmoteCount());
    CPlayerMgr* players = CPlayerMgr::Instance();
    // The comparison is strict: level 7 still has two pages and level 8 has three. Without a
    // player manager there are two.
    m_nPageCount = players && players->vipLevel > kThirdPageVipLevel ? 3 : 2;
    ShowAndEnableEmote(m_pWindow, false);
    if (full && (m_nState == kEmoteStateRoom || m_nState == kEmoteStateLoveHouse)) FindExtraViews(m_nState);
    FindNormalControls();
    for (int32_t i = 0; i < kPageBackgrounds; ++i) ShowAndEnableEmote(m_pageBackgrounds[i], i == 0);
    m_nCurrentPage = 0;
    UpdatePageLabels(m_nPageCount);
    // Only the first page gets its tips here; ShowNormalPage sets them again whenever a page is
    // shown.
    for (int32_t i = 0; i < ButtonsOnPage(0, m_nPageCount, m_nEmoteCount); ++i) {
        std::string command;
        CChatInputRules::GetEmoteCommand(i, command);
        SetEmoteTip(m_buttons[i], command);
    }
}

// Binds the tabs and their buttons in both states, but only the room state can enable the monkey
// and character tabs, which also need the player's items.
void CEmotePanel::FindExtraViews(int state) {
    m_pNormalTab = BindClick("NormalExp", this, &CEmotePanel::OnTabClick);
    m_pMonkeyTab = BindClick("MonkeyExp", this, &CEmotePanel::OnTabClick);
    if (m_pNormalTab) m_pNormalTab->Enable(true);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (state == kEmoteStateRoom && own)
        for (int32_t kind = 0; kind < kMonkeyKinds; ++kind)
            if (OwnsMonkeyKind(*own, kind)) m_monkeyKinds.push_back(kind);
    if (m_pMonkeyTab) m_pMonkeyTab->Enable(!m_monkeyKinds.empty());
    for (int32_t k = 0; k < kMonkeyKinds; ++k) m_monkeyBackgrounds[k] = FindEmoteControl("MonkeyExpBg" + std::to_string(k));
    for (int32_t i = 0; i < kKindButtons; ++i)
        m_monkeyButtons[i] = BindClick("BtMonkeyExpSel_" + std::to_string(i), this, &CEmotePanel::OnEmoteClick);
    m_pCharacterTab = BindClick("CharacterExp", this, &CEmotePanel::OnTabClick);
    if (m_pCharacterTab) m_pCharacterTab->Enable(state == kEmoteStateRoom && own && OwnsCharacterPage(*own));
    m_pCharacterBackground = FindEmoteControl("CharacterExpBg0");
    for (int32_t i = 0; i < kKindButtons; ++i)
        m_characterButtons[i] = BindClick("BtCharacterExpSel_" + std::to_string(i), this, &CEmotePanel::OnEmoteClick);
}

void CEmotePanel::FindNormalControls() {
    m_pPrev = BindClick("preexp", this, &CEmotePanel::OnPrevPage);
    m_pNext = BindClick("nextexp", this, &CEmotePanel::OnNextPage);
    for (int32_t i = 0; i < kPageBackgrounds; ++i) m_pageBackgrounds[i] = FindEmoteControl("ExpBg" + std::to_string(i));
    for (int32_t i = 0; i < kButtons; ++i)
        m_buttons[i] = BindClick("BtExpSel_" + std::to_string(i), this, &CEmotePanel::OnEmoteClick);
    m_pCurrentPageLabel = FindEmoteControl("CurrentPage");
    m_pTotalPageLabel = FindEmoteControl("TotalPage");
}

void CEmotePanel::Show(bool show) { ShowAndEnableEmote(m_pWindow, show); }

void CEmotePanel::MoveToCursor() {
    if (m_pWindow) m_pWindow->PopupAtCursor();
}

void CEmotePanel::ShowPage() {
    // With the extra views on, the backgrounds follow the chosen tab instead.
    if (m_nState == kEmoteStateRoom && !m_bPlain) return;
    for (int32_t i = 0; i < kPageBackgrounds; ++i)
        if (m_pageBackgrounds[i]) m_pageBackgrounds[i]->Show(i == m_nCurrentPage);
}

void CEmotePanel::UpdatePageLabels(int32_t total) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(m_pTotalPageLabel)) label->SetNumber(total);
    // The page index counts from 0 and the label from 1, so the index must be set before this is
    // called.
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(m_pCurrentPageLabel)) label->SetNumber(m_nCurrentPage + 1);
}

// Answers yes or no, not a number: whether the monkey and character views are in use.
bool CEmotePanel::ExtraViewsCount() const { return m_nState == kEmoteStateRoom && !m_bPlain; }

void CEmotePanel::HideAllButtons() {
    for (CCtlBase* button : m_buttons) ShowAndEnableEmote(button, false);
    for (CCtlBase* button : m_monkeyButtons) ShowAndEnableEmote(button, false);
    for (CCtlBase* button : m_characterButtons) ShowAndEnableEmote(button, false);
}

void CEmotePanel::ShowNormalPage() {
    for (int32_t i = 0; i < kPageBackgrounds; ++i)
        if (m_pageBackgrounds[i]) m_pageBackgrounds[i]->Show(i == m_nCurrentPage);
    // All buttons go off first, since the last page may fill fewer than the page before it.
    for (CCtlBase* button : m_buttons) ShowAndEnableEmote(button, false);
    const int32_t count = ButtonsOnPage(m_nCurrentPage, m_nPageCount, m_nEmoteCount);
    for (int32_t i = 0; i < count; ++i) {
        ShowAndEnableEmote(m_buttons[i], true);
        std::string command;
        // The index is the same sum that OnEmoteClick fires, so the tip and the emote sent agree.
        CChatInputRules::GetEmoteCommand(m_nCurrentPage * kButtons + i, command);
        SetEmoteTip(m_buttons[i], command);
    }
}

void CEmotePanel::ShowMonkeyPage() {
    // Also covers an empty list, when no monkey set is owned.
    if (m_nCurrentPage < 0 || m_nCurrentPage >= static_cast<int32_t>(m_monkeyKinds.size())) return;
    const int32_t kind = m_monkeyKinds[static_cast<size_t>(m_nCurrentPage)];
    for (int32_t k = 0; k < kMonkeyKinds; ++k)
        if (m_monkeyBackgrounds[k]) m_monkeyBackgrounds[k]->Show(k == kind);
    for (int32_t i = 0; i < kKindButtons; ++i) {
        ShowAndEnableEmote(m_monkeyButtons[i], true);
        // The codes lie in blocks of kKindButtons, one block for each kind and not for each page.
        SetEmoteTip(m_monkeyButtons[i], CChatInputRules::GetMonkeyCode(kind * kKindButtons + i));
    }
}

void CEmotePanel::ShowCharacterPage() {
    if (m_pCharacterBackground) m_pCharacterBackground->Show(true);
    for (int32_t i = 0; i < kKindButtons; ++i) {
        ShowAndEnableEmote(m_characterButtons[i], true);
        SetEmoteTip(m_characterButtons[i], CChatInputRules::GetCharacterCode(i));
    }
}

// Only the sign of `step` counts: a negative one goes back, anything else forward.
void CEmotePanel::TurnPage(int32_t step) {
    const bool monkey = m_view == View::Monkey && ExtraViewsCount();
    const int32_t pages = monkey ? static_cast<int32_t>(m_monkeyKinds.size()) : m_nPageCount;
    // Keeps the remainders below from dividing by zero.
    if (pages <= 0) return;
    if (step < 0) {
        // Wraps at both ends. With three pages, back from 0 gives -1 and then 2, and forward from
        // 2 gives 3 % 3 = 0.
        m_nCurrentPage = m_nCurrentPage % pages - 1;
        if (m_nCurrentPage < 0) m_nCurrentPage = pages - 1;
    } else {
        m_nCurrentPage = (m_nCurrentPage + 1) % pages;
    }
    // Requested for page and tab clicks, but not for an emote click.
    if (m_pWindow) m_pWindow->KeepOpenOnce();
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(m_pCurrentPageLabel)) label->SetNumber(m_nCurrentPage + 1);
    if (monkey) {
        ShowMonkeyPage();
    } else {
        ShowNormalPage();
    }
}

void CEmotePanel::OnPrevPage(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) TurnPage(-1);
}

void CEmotePanel::OnNextPage(uint32_t code, CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) TurnPage(1);
}

void CEmotePanel::OnTabClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    m_nCurrentPage = 0;
    // The views share one window, so everything is hidden before the chosen one shows its own
    // controls.
    HideAllButtons();
    for (CCtlBase* background : m_pageBackgrounds)
        if (background) background->Show(false);
    for (CCtlBase* background : m_monkeyBackgrounds)
        if (background) background->Show(false);
    if (m_pCharacterBackground) m_pCharacterBackground->Show(false);
    if (m_pWindow) m_pWindow->KeepOpenOnce();
    if (IsSource(m_pMonkeyTab, source)) {
        m_view = View::Monkey;
        ShowMonkeyPage();
        UpdatePageLabels(static_cast<int32_t>(m_monkeyKinds.size()));
    } else if (IsSource(m_pCharacterTab, source)) {
        m_view = View::Character;
        ShowCharacterPage();
        UpdatePageLabels(1);
    } else {
        // A source that is neither of the other two tabs leads to the normal view.
        m_view = View::Normal;
        ShowNormalPage();
        UpdatePageLabels(m_nPageCount);
    }
}

void CEmotePanel::OnEmoteClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || source == nullptr) return;
    if (ExtraViewsCount() && m_view == View::Monkey) {
        for (int32_t i = 0; i < kKindButtons; ++i) {
            if (!IsSource(m_monkeyButtons[i], source) ||
                m_nCurrentPage >= static_cast<int32_t>(m_monkeyKinds.size()))
                continue;
            // Monkey emotes are numbered from 50 in steps of ten per kind: kind 2, button 3 gives
            // (2 + 5) * 10 + 3 = 73. The kind is used, not the page, so the number does not depend
            // on which other sets are owned.
            return Fire((m_monkeyKinds[static_cast<size_t>(m_nCurrentPage)] + 5) * 10 + i);
        }
        return;
    }
    if (ExtraViewsCount() && m_view == View::Character) {
        for (int32_t i = 0; i < kKindButtons; ++i)
            if (IsSource(m_characterButtons[i], source)) return Fire(100 + i);
        return;
    }
    for (int32_t i = 0; i < kButtons; ++i)
        if (IsSource(m_buttons[i], source)) return Fire(m_nCurrentPage * kButtons + i);
}

void CEmotePanel::Fire(int32_t number) { m_emoteListeners.Fire(number); }
