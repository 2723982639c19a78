// The speech bubbles over one seat: a stack of bubbles (the oldest goes beyond a limit or after an
// expiry interval) and, for the own seat, an input bubble: an edit box inside one of eleven frames
// that grows with the typed text, opened by any key and sent with Enter. It stands on its own:
// whoever owns it adds bubbles with ShowBubble and hears the typed lines through its listeners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/Delegate.h"

namespace Ctl2D {

class CCtlBubbleButton;
class CCtlEdit;
class CEditEngine;

class CCtlChatBubble;
using BubbleTextListeners = CListenerVector<CCtlChatBubble*, const std::string&>;  // stack, line

class CCtlChatBubble : public CCtlLabel {
public:
    static constexpr int32_t kSlots = 10;
    static constexpr int32_t kSizes = 11;
    static constexpr int32_t kEmoteWidth = 24;

    CCtlChatBubble();
    ~CCtlChatBubble() override;

    int32_t GetType() const override { return 9; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    void OnKey(uint32_t key, uint32_t modifiers, CCtlElement* source) override;

    // Set before Create: where the bubble and frame pictures lie ("Bubble2\").
    void SetPicFolder(const std::string& folder) { m_strFolder = folder; }
    const std::string& GetPicFolder() const { return m_strFolder; }
    // The stack sits at the anchor's corner with its size; `inputEnabled` opens the input bubble.
    bool Create(const plat::RECT& anchor, CCtlBase* parent, bool inputEnabled);
    void SetPanelActive(uint8_t active) { m_bPanelActive = active; }
    // Chooses the size for the text, adds a bubble of that size and gives it the text.
    bool ShowBubble(const std::string& text);
    bool AddBubble(int32_t size);
    void Reset();
    int32_t ChooseSize(const std::string& text);

    void SetBubbleLimit(int32_t limit) { m_nLimit = limit < 1 ? 1 : (limit > kSlots ? kSlots : limit); }
    int32_t GetBubbleLimit() const { return m_nLimit; }
    void SetExpiry(int32_t ms) { m_nExpiry = ms; }
    // The text colour of new bubbles and of the input.
    void SetBubbleColor(uint32_t colour);
    void SetShowOwnBubble(uint8_t show) { m_bShowOwnBubble = show; }
    // Only the own character's tag takes typing; the actor wearing the tag sets it.
    void SetOwnActor(uint8_t own) { m_bInputOpen = own ? 1 : 0; }
    bool IsOwnActor() const { return m_bInputOpen != 0; }
    // Shows the frame of that size alone; -1 shows none.
    void HighlightBubble(int32_t size);
    BubbleTextListeners& TextListeners() { return m_textListeners; }

    int32_t GetCount() const { return m_nCount; }
    CCtlBubbleButton* GetBubble(int32_t slot) const { return slot >= 0 && slot < kSlots ? m_slots[slot] : nullptr; }
    CCtlBubbleButton* GetHead() const { return m_pHead; }
    CCtlEdit* GetEdit() const { return m_pEdit; }
    // Where Create put the stack; a character wearing it keeps the corner's offset from its head.
    const plat::RECT& GetAnchor() const { return m_rcAnchor; }
    bool IsInputShown() const { return m_bInputShown != 0; }
    int32_t GetInputSize() const { return m_nInputSize; }
    CCtlLabel* GetFrame(int32_t size) const { return size >= 0 && size < kSizes ? m_frames[size] : nullptr; }
    CCtlLabel* GetAddAnimation() const { return m_pAddAni; }

    void OnInputChanged(CCtlElement* edit);

private:
    CCtlBubbleButton* NewBubble(int32_t size);
    void Renumber();
    void RemoveOldest();
    void FitInput();
    void ShowFrame(int32_t size);
    void HideFrames();
    void CloseInput();
    void OpenInput();
    uint32_t Now() const;

    CCtlBubbleButton* m_slots[kSlots] = {};
    CCtlBubbleButton* m_pHead = nullptr;
    CCtlEdit* m_pEdit = nullptr;  // a child once created
    CCtlLabel* m_frames[kSizes] = {};
    CCtlLabel* m_pAddAni = nullptr;
    plat::RECT m_rcAnchor{};
    int32_t m_nCount = 0;
    int32_t m_nInputSize = 0;
    int32_t m_nLimit = kSlots;
    std::string m_strFolder;
    uint8_t m_bInputShown = 0;
    uint8_t m_bPanelActive = 0;
    uint8_t m_bInputOpen = 0;
    uint8_t m_bShowOwnBubble = 0;
    uint32_t m_dwBubbleColour = 0xFFFFFFFF;
    int32_t m_nExpiry = 10000;
    uint32_t m_nLastActivity = 0;
    BubbleTextListeners m_textListeners;
    // Lays texts out the way the edit box would, to count their lines; no box of its own.
    std::unique_ptr<class CBubbleMeasure> m_pMeasure;
    std::unique_ptr<CEditEngine> m_pMeasureEngine;
    bool m_bEditOwned = true;  // until Create hands the edit box to the tree
};

}  // namespace Ctl2D
