// The element part of every control: flags, name, tooltip window and the sixteen event lists.
// The program-wide focus element and capture flag live here too.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "2DControl/Delegate.h"
#include "system/InputEvent.h"

namespace Ctl2D {

class CCtlBase;
class CCtlElement;

// Event indexes of the sixteen lists.
enum CtlEvent : int {
    CTL_EVT_KEYDOWN = 0,
    CTL_EVT_KEYUP = 1,
    CTL_EVT_COMMAND = 2,
    CTL_EVT_DBLCLICK = 3,
    CTL_EVT_RPRESS = 4,
    CTL_EVT_HOVER = 5,
    CTL_EVT_LPRESS = 6,
    CTL_EVT_LRELEASE = 7,
    CTL_EVT_WHEEL = 8,
    CTL_EVT_WHEELOWNER_PRESS = 9,
    CTL_EVT_SUB_COMMAND = 10,
    CTL_EVT_SUB_DBLCLICK = 11,
    CTL_EVT_SUB_RPRESS = 12,
    CTL_EVT_SUB_HOVER = 13,
    CTL_EVT_MOVE = 14,
    CTL_EVT_STATIC_LPRESS = 15,
};

// Command codes on the command list.
enum CtlCommand : uint32_t {
    CTL_CMD_CLICK = 1,
    CTL_CMD_LDRAG = 32,
    CTL_CMD_LDRAG_END = 33,
    CTL_CMD_RDRAG = 34,
    CTL_CMD_RDRAG_END = 35,
};

using KeyListeners = CListenerVector<uint32_t, uint32_t, CCtlElement*>;          // key, modifiers, src
using CommandListeners = CListenerVector<uint32_t, CCtlElement*, uint32_t>;      // code, src, argument
using SrcValueListeners = CListenerVector<CCtlElement*, uint32_t>;               // src, value
using WheelListeners = CListenerVector<CCtlElement*, int32_t>;                   // src, notches
using SrcListeners = CListenerVector<CCtlElement*>;                              // src
using SubHoverListeners = CListenerVector<CCtlElement*, uint32_t, uint32_t>;     // src, state, index
using PointListeners = CListenerVector<CCtlElement*, int32_t, int32_t>;          // src, x, y

using CtlEventLists =
    std::tuple<KeyListeners, KeyListeners, CommandListeners, SrcValueListeners, SrcValueListeners,
               SrcValueListeners, SrcValueListeners, SrcValueListeners, WheelListeners, SrcListeners,
               SrcValueListeners, SrcValueListeners, SrcValueListeners, SubHoverListeners, PointListeners,
               PointListeners>;

// Pointer position packed in an input record: x in the low 16 bits, y in the high 16 bits.
inline int32_t InputX(const InputEvent& input) { return static_cast<int32_t>(input.param2 & 0xFFFF); }
inline int32_t InputY(const InputEvent& input) { return static_cast<int32_t>(input.param2 >> 16); }

class CCtlElement {
public:
    static constexpr uint32_t kNoHover = 0xFFFFFFFF;
    static constexpr uint32_t kTipDelayMs = 500;
    static constexpr float kScreenWidth = 800.0f;

    CCtlElement() = default;
    virtual ~CCtlElement();
    CCtlElement(const CCtlElement&) = delete;
    CCtlElement& operator=(const CCtlElement&) = delete;

    virtual int32_t GetType() const = 0;
    virtual void Show(bool visible);
    virtual void Enable(bool enabled);
    virtual bool IsDisabled() const { return m_bDisabled || m_bInhDisabled; }
    virtual bool IsVisible() const { return m_bVisible != 0; }
    virtual bool HandleInput(const InputEvent& input) = 0;
    // The element's per-frame step (the tooltip step unless a control says otherwise). Named
    // apart from the sprite's Update, which the control overrides for its whole tree.
    virtual void UpdateElement();
    virtual void OnKey(uint32_t, uint32_t, CCtlElement*) {}
    virtual void OnKey2(uint32_t, uint32_t, CCtlElement*) {}
    virtual void OnCommand(uint32_t, CCtlElement*, uint32_t) {}
    virtual void OnHover(CCtlElement*, uint32_t) {}

    void SetName(const std::string& name) { m_strName = name; }
    std::string GetName() const { return m_strName; }
    // A text a layout attaches to the control for the screen's own use (an id, an amount).
    void SetValue(const std::string& value) { m_strValue = value; }
    const std::string& GetValueText() const { return m_strValue; }
    // Takes the tooltip window (owned from then on), deleting the current one; none clears it.
    bool SetTip(CCtlBase* tip);
    CCtlBase* GetTip() const { return m_pTip; }
    void ShowTip(bool visible);
    // The tooltip's text and its colour; nothing happens while the control has no tooltip window.
    void SetTipText(const std::string& text);
    void SetTipTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetTipColor(uint32_t argb);
    // The hover tracker, run by input handlers with their hit-test result.
    void UpdateHover(const InputEvent& input, bool hit);

    template <int N>
    auto& Listeners() {
        return std::get<N>(m_events);
    }

    bool IsHovered() const { return m_bHover != 0; }
    bool IsTipShown() const { return m_bTipShown != 0; }
    float GetTipX() const { return m_fTipX; }
    float GetTipY() const { return m_fTipY; }
    bool GetInheritedVisible() const { return m_bInhVisible != 0; }
    bool GetInheritedDisabled() const { return m_bInhDisabled != 0; }
    // Disabled by its own Enable(false), whatever its parents say.
    bool IsSelfDisabled() const { return m_bDisabled != 0; }

protected:
    // Before hiding or disabling this element: a captured focus element frees the capture.
    void ReleaseCaptureIfFocus();

    uint8_t m_bVisible = 1;
    uint8_t m_bInhVisible = 1;
    uint8_t m_bPrevVisible = 1;
    uint8_t m_bDisabled = 0;
    uint8_t m_bInhDisabled = 0;
    uint8_t m_bPrevDisabled = 0;
    uint8_t m_bHover = 0;
    uint32_t m_nHoverStart = kNoHover;
    uint8_t m_bTipShown = 0;
    std::string m_strName;
    std::string m_strValue;
    CCtlBase* m_pTip = nullptr;
    float m_fTipX = 0.0f;
    float m_fTipY = 0.0f;
    CtlEventLists m_events;
};

CCtlElement* GetFocusElement();
// Makes the element the focus element unless the capture flag is set.
void SetFocusElement(CCtlElement* element);
bool GetCaptureFlag();
void SetCaptureFlag(bool captured);

// Milliseconds on the local clock, which hover times are taken on.
uint32_t CtlNow();

}  // namespace Ctl2D
