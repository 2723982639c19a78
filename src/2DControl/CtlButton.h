// Push buttons: a label whose look follows its state (normal, hover, pushed, gray, focus), with
// an optional hit mask, auto repeat while held and the Enter key of a default button; and the
// check box, which toggles on the press.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"

class CEftAnimation;

namespace Ctl2D {

// Parses the words of a ".msk" hit mask: bit count, word count n, a spare word, then n words.
// False (and `words` untouched) for a short file or a count the file does not hold.
bool ParseHitMask(const uint8_t* data, size_t size, std::vector<uint32_t>& words);

class CCtlButton : public CCtlLabel {
public:
    static constexpr uint32_t kRepeatMs = 100;
    static constexpr uint32_t kEnterMs = 200;
    enum StateAni { kAniHover = 0, kAniPushed = 1, kAniGray = 2, kAniFocus = 3 };

    CCtlButton();
    ~CCtlButton() override = default;

    int32_t GetType() const override { return 1; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    void OnCommand(uint32_t code, CCtlElement* src, uint32_t argument) override;
    void OnHover(CCtlElement* src, uint32_t state) override;

    bool Create(const char* normal, const char* hover, const char* pushed, const char* gray, const char* focus,
                const plat::RECT* rect, const char* mask, CCtlBase* parent, int32_t repeat);

    void SetStateAni(const char* setName, int index);
    void SetStateFrame(const PicRecord& frame, int index);
    // Turns the mask test on and loads the file; false (mask words kept) when it cannot be read.
    bool SetHitMask(const char* fileName);
    // Inside test: the screen rectangle, then the mask bit of the local pixel when a mask is on.
    bool IsInside(plat::D3DXVECTOR2 point) const;

    bool IsPushed() const { return m_bPushed != 0; }
    bool IsHoveredButton() const { return m_bHovered != 0; }
    CEftAnimation* GetStateAni(int index) const { return m_pStateAni[index]; }

    int32_t m_nCommandSound = 0;
    int32_t m_nHoverSound = 228;
    uint8_t m_bDefaultButton = 0;
    uint8_t m_bAutoRepeat = 0;
    int32_t m_nFocusLook = 0;
    uint8_t m_bHoverSoundOn = 0;
    uint8_t m_bStopSoundsOnLeave = 0;
    uint8_t m_bCommandSoundOn = 1;

protected:
    // The Enter key's pending command: true when the input is taken by it.
    bool HandleDefaultButton(const InputEvent& input);
    void FireEnterCommand();
    bool OtherPointerInput(const InputEvent& input, bool inside);
    bool AfterRelease(bool inside);
    bool EnterMove(bool busy);
    void ShowLook();

    int32_t m_nEnterTime = -1;
    CEftAnimation* m_pStateAni[4] = {};
    uint8_t m_bPushed = 0;
    uint8_t m_bHovered = 0;
    uint8_t m_bNoMask = 1;
    std::vector<uint32_t> m_mask{0};
    uint32_t m_nLastRepeat = 0;
    std::string m_strClassName{"CCtlButton"};
};

class CCtl3StateButton : public CCtlButton {
public:
    int32_t GetType() const override { return 2; }
    bool HandleInput(const InputEvent& input) override;
    void OnCommand(uint32_t code, CCtlElement* src, uint32_t argument) override;
    bool IsChecked() const { return m_bChecked != 0; }
    void SetChecked(bool checked) {
        m_bChecked = checked ? 1 : 0;
        m_bPushed = m_bChecked;
    }

protected:
    uint8_t m_bChecked = 0;
};

// A column of like buttons that reports which of them was used: list 10 (combo, index) for a
// command, 11 for a double press, 12 for a right press, 13 (combo, state, index) for hovers.
class CCtlComboButton : public CCtlButton {
public:
    int32_t GetType() const override { return 6; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    void OnCommand(uint32_t code, CCtlElement* src, uint32_t argument) override;
    void OnHover(CCtlElement*, uint32_t) override {}

    bool Create(const char* normal, const char* hover, const char* pushed, const char* gray, const char* focus,
                const plat::RECT* rect, const char* mask, CCtlBase* parent, int32_t repeat);
    virtual void OnSubDoubleClick(CCtlElement* src, uint32_t argument);
    virtual void OnSubRightPress(CCtlElement* src, uint32_t argument);
    virtual void OnSubHover(CCtlElement* src, uint32_t state);
    virtual void SetSubFontHeight(int32_t height);

    void SetCount(int32_t count) { m_nCount = count; }
    void SetInterval(int32_t interval) { m_nInterval = interval; }
    void SetButtonCount(int32_t count);
    const std::vector<CCtlButton*>& GetButtons() const { return m_buttons; }

protected:
    // Height of the sub-buttons' picture.
    virtual int32_t PictureHeight(const char* picture) const;
    int32_t IndexOf(const CCtlElement* src) const;

    int32_t m_nCount = 0;
    int32_t m_nInterval = 0;
    std::vector<CCtlButton*> m_buttons;  // children of the combo, deleted with the tree
};

}  // namespace Ctl2D
