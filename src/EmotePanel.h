// The emote picker that opens from the chat area: a pop-up window with pages of 24 emote buttons,
// page buttons and a page counter, and in the waiting room and the love house two further views
// behind tabs: the monkey emotes the player owns and a character page of six. It works on the
// controls its layout built, found by name, and fires its emote event with the picked number:
// normal emote i of page p is p x 24 + i, monkey emote i of kind k is (k + 5) x 10 + i, character
// emote i is 100 + i.
#pragma once

#include <cstdint>
#include <vector>

#include "2DControl/Delegate.h"

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlPopMenu;
}  // namespace Ctl2D

class CPlayerInfo;

class CEmotePanel {
public:
    static constexpr int32_t kButtons = 24;
    static constexpr int32_t kPageBackgrounds = 3;
    static constexpr int32_t kMonkeyKinds = 4;
    static constexpr int32_t kKindButtons = 6;

    // The full panel: normal pages, and in the waiting room and the love house the other views.
    explicit CEmotePanel(Ctl2D::CCtlPopMenu* window);
    // Normal pages only.
    CEmotePanel(Ctl2D::CCtlPopMenu* window, uint8_t plain);
    ~CEmotePanel() = default;
    CEmotePanel(const CEmotePanel&) = delete;
    CEmotePanel& operator=(const CEmotePanel&) = delete;

    void Show(bool show);
    void MoveToCursor();
    void ShowPage();

    void OnPrevPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNextPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEmoteClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    Ctl2D::CListenerVector<int32_t>& EmoteListeners() { return m_emoteListeners; }
    int32_t GetCurrentPage() const { return m_nCurrentPage; }
    int32_t GetPageCount() const { return m_nPageCount; }
    const std::vector<int32_t>& GetOwnedMonkeyKinds() const { return m_monkeyKinds; }

    // Buttons the normal page `page` shows: every page has 24 but the last, which holds the rest
    // of `emoteCount`.
    static int32_t ButtonsOnPage(int32_t page, int32_t pageCount, int32_t emoteCount);
    // What the own record says the player owns.
    static bool OwnsMonkeyKind(const CPlayerInfo& own, int32_t kind);
    static bool OwnsCharacterPage(const CPlayerInfo& own);

private:
    enum class View { Normal, Monkey, Character };

    void Build(bool full);
    void FindNormalControls();
    void FindExtraViews(int state);
    void ShowNormalPage();
    void ShowMonkeyPage();
    void ShowCharacterPage();
    void HideAllButtons();
    void TurnPage(int32_t step);
    void UpdatePageLabels(int32_t total);
    bool ExtraViewsCount() const;
    void Fire(int32_t number);

    Ctl2D::CCtlPopMenu* m_pWindow = nullptr;
    Ctl2D::CCtlBase* m_pPrev = nullptr;
    Ctl2D::CCtlBase* m_pNext = nullptr;
    Ctl2D::CCtlBase* m_buttons[kButtons] = {};
    Ctl2D::CCtlBase* m_pageBackgrounds[kPageBackgrounds] = {};
    Ctl2D::CCtlBase* m_pCurrentPageLabel = nullptr;
    Ctl2D::CCtlBase* m_pTotalPageLabel = nullptr;
    int32_t m_nCurrentPage = 0;
    Ctl2D::CCtlBase* m_monkeyBackgrounds[kMonkeyKinds] = {};
    std::vector<int32_t> m_monkeyKinds;
    Ctl2D::CCtlBase* m_monkeyButtons[kKindButtons] = {};
    Ctl2D::CCtlBase* m_pNormalTab = nullptr;
    Ctl2D::CCtlBase* m_pMonkeyTab = nullptr;
    Ctl2D::CCtlBase* m_pCharacterTab = nullptr;
    Ctl2D::CCtlBase* m_pCharacterBackground = nullptr;
    Ctl2D::CCtlBase* m_characterButtons[kKindButtons] = {};
    uint8_t m_bPlain = 0;
    Ctl2D::CListenerVector<int32_t> m_emoteListeners;
    int32_t m_nPageCount = 2;
    int32_t m_nEmoteCount = 0;
    int m_nState = 0;
    View m_view = View::Normal;
};
