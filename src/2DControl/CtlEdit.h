// The edit box: its settings, the text engine it owns, the press that gives it the keyboard and
// the drawing of the engine's text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "2DControl/CtlStatic.h"
#include "2DControl/EditEngine.h"

namespace Ctl2D {

using EnterListeners = CListenerVector<CCtlElement*, uint32_t>;  // edit, 0

// Box and engine call each other: the box passes text and settings in, and the engine reaches back
// through IEditOwner to measure, draw, take the focus and report changes. Style, limit, weight and
// back colour are read by Create, so set them before it.
class CCtlEdit : public CCtlStatic, public IEditOwner {
public:
    CCtlEdit();
    ~CCtlEdit() override;

    int32_t GetType() const override { return 7; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    bool Render(CCtlBase* parent) override;
    using CCtlBase::Render;

    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent);
    virtual void SetTextColor(uint32_t colour) { m_dwTextColour = colour; }
    virtual void SetBackColor(uint32_t colour) { m_dwBackColour = colour; }

    void SetText(const char* text);
    void SetTextNoCaret(const char* text);
    std::string GetText() const;
    // Empties the box, overwriting the text it held first.
    void WipeText();
    void SetStyle(uint32_t flags) { m_nStyle = flags; }
    void SetLimit(int32_t limit) { m_nLimit = limit; }
    void SetBold(bool bold) { m_nFontWeight = bold ? 700 : 400; }
    int32_t GetFontHeight() const { return m_nFontHeight; }
    uint32_t GetStyle() const { return m_nStyle; }
    // Null before Create; the box keeps ownership.
    CEditEngine* GetEngine() const { return m_pEngine.get(); }
    EnterListeners& OnEnterListeners() { return m_enterListeners; }
    SrcListeners& OnChangeListeners() { return m_changeListeners; }

    // IEditOwner
    bool IsEditFocused() const override;
    // Both conditions must hold: a hidden box is as unusable as a disabled one.
    bool IsEditUsable() const override { return IsShown() && !IsDisabled(); }
    void MakeEditFocused() override;
    void FireChange() override { CallEachListener(m_changeListeners, this); }
    void FireEnter() override { FireListeners2(m_enterListeners, this, 0); }
    int32_t MeasureText(const std::string& text) const override;
    void DrawLine(const std::string& text, const plat::RECT& rect, uint32_t colour) override;
    void FillBox(const plat::RECT& rect, uint32_t colour) override { FillRect(&rect, colour); }

private:
    uint32_t m_nStyle = 0;
    uint32_t m_dwTextColour = 0xFF000000;
    uint32_t m_dwBackColour = 0xFFFFFFFF;
    // Create lowers this to 12 for a bold box.
    int32_t m_nFontHeight = 16;
    int32_t m_nReserved = 0;
    int32_t m_nFontWeight = 400;
    int32_t m_nLimit = 0;
    uint8_t m_bSingleLine = 1;
    // MeasureText and DrawLine both use this font, so measured widths match the drawn text.
    uint32_t m_hFont = 0;
    std::string m_strFace;
    EnterListeners m_enterListeners;
    SrcListeners m_changeListeners;
    // Declared last and so destroyed first, while the listeners and font settings its callbacks
    // use still exist.
    std::unique_ptr<CEditEngine> m_pEngine;
};

// The edit box whose engine has the keyboard's attention for typing.
CCtlEdit* GetFocusedEdit();
// Changes only the pointer and leaves the active engine as it is; MakeEditFocused switches both.
void SetFocusedEdit(CCtlEdit* edit);

}  // namespace Ctl2D
