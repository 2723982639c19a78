// The text engine of every edit box: the GBK text with its caret and selection, keys, characters
// and input-method strings from the main window's messages, the byte limit and case modes, the
// clipboard, Tab order and password masking. Exactly one engine is active: it alone gets the
// keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/win32/Ime.h"
#include "platform/win32/Message.h"

namespace Ctl2D {

// What an engine asks of the box that owns it.
class IEditOwner {
public:
    virtual ~IEditOwner() = default;
    // The box is the focused element.
    virtual bool IsEditFocused() const = 0;
    // The box is shown and not disabled (a Tab candidate).
    virtual bool IsEditUsable() const = 0;
    virtual void MakeEditFocused() = 0;
    virtual void FireChange() = 0;
    virtual void FireEnter() = 0;
    virtual int32_t MeasureText(const std::string& text) const = 0;
    virtual void DrawLine(const std::string& text, const plat::RECT& rect, uint32_t colour) = 0;
    virtual void FillBox(const plat::RECT& rect, uint32_t colour) = 0;
};

// The text, caret, anchor (the selection lies between them), horizontal scroll and composition.
class CEditBuffer {
public:
    std::string m_strText;
    uint32_t m_nCaret = 0;
    uint32_t m_nAnchor = 0;
    uint32_t m_nFirstVisible = 0;
    std::string m_strComposition;
    // The input method's candidates, kept for the box (the platform shows its own window).
    plat::CandidateList m_candidates;

    bool HasSelection() const { return m_nCaret != m_nAnchor; }
    uint32_t Next(uint32_t pos) const;
    uint32_t Prev(uint32_t pos) const;
    void StepBack();
    void StepForward();
    void DeleteSelection();
    void Insert(const std::string& bytes);
    void Reset(const std::string& text);
    std::string Selected() const;
};

class CEditEngine {
public:
    static constexpr uint32_t kPassword = 0x100;
    static constexpr uint32_t kUpperCase = 0x1000;
    static constexpr uint32_t kLowerCase = 0x2000;
    static constexpr uint32_t kDigitsOnly = 0x4000;
    static constexpr uint32_t kHiddenSink = 0x100000;
    static constexpr uint32_t kAlwaysFocus = 0x1000000;
    static constexpr uint32_t kNoIme = 0x10000000;
    static constexpr int32_t kAverageCharWidth = 6;

    explicit CEditEngine(IEditOwner* owner);
    ~CEditEngine();
    CEditEngine(const CEditEngine&) = delete;
    CEditEngine& operator=(const CEditEngine&) = delete;

    void Create(plat::HWND window, const plat::RECT& rect, uint32_t flags, uint32_t textColour, uint32_t secondColour);
    void SetLimit(int32_t limit);
    // Shows one mask character per byte from now on, whatever the style said.
    void SetMasked() {
        m_nFlags |= kPassword;
        m_cPassword = '*';
    }
    int32_t GetLimit() const { return m_nLimit; }
    void SetRect(const plat::RECT& rect) { m_rcText = rect; }
    void SetText(const char* text);
    void SetTextNoCaret(const char* text);
    // The display text, brought up to date first on the active engine.
    const std::string& GetText();
    // Empties the box after overwriting every copy of its text it keeps (a password's box).
    void Wipe();
    void SetEnabled(bool enabled) { m_bEnabled = enabled ? 1 : 0; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    void SetTextColour(uint32_t colour) { m_dwTextColour = colour; }
    void SetCaretColour(uint32_t colour) { m_dwCaretColour = colour; }
    uint32_t GetFlags() const { return m_nFlags; }
    const CEditBuffer& Buffer() const { return m_buffer; }
    void Render(uint32_t nowMs);
    void SetSingleLine(bool single) { m_bSingleLine = single ? 1 : 0; }
    // Lays out a text for a rectangle: 1 for a single-line box, else the number of display lines.
    int32_t SetTextAndLayout(const plat::RECT& rect, const std::string& text);
    // Bytes of each display line, newline bytes counted in the line they end.
    const std::vector<uint32_t>& GetLines() const { return m_lines; }

    // The engines' share of a main-window message; true when it is swallowed.
    static bool HandleMessage(uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
    static CEditEngine* GetActive();
    static void SetActive(CEditEngine* engine);
    // The UI manager's hidden edit box, which takes the keyboard when no box has it.
    static void SetSink(CEditEngine* engine);
    static void ActivateSink();

private:
    bool Focused() const;
    void UpdateDisplay();
    void CancelComposition();
    void HandleKey(uint32_t key);
    void HandleChar(uint8_t c);
    void HandleIme(uint32_t message, plat::WPARAM notice, plat::LPARAM flags);
    void Copy();
    void Paste();
    void ScrollToCaret(uint32_t target);
    // Inserts at the caret (replacing the selection) and scrolls so that the caret shows.
    void InsertText(const std::string& bytes);
    void CycleTab();
    void Wrap();
    void MoveLine(int32_t direction, bool extend);
    // The highlighted bytes of the display text: the selection, or the blinking composition.
    std::pair<uint32_t, uint32_t> Highlighted(bool focused, uint32_t nowMs) const;
    // Bytes first..end of the shown text from rect.left, the highlighted part black on its colour.
    void DrawRun(const std::string& shown, uint32_t first, uint32_t end, uint32_t selectedFrom, uint32_t selectedTo,
                 const plat::RECT& rect, bool focused);
    void DrawLines(const std::string& shown, const plat::RECT& area, bool focused, uint32_t nowMs);
    // The longest prefix of the text of at most the limit that ends on a character boundary.
    uint32_t CutPoint(const std::string& text) const;

    IEditOwner* m_pOwner;
    int32_t m_nLimit = 0;
    uint32_t m_nFlags = 0;
    uint32_t m_dwTextColour = 0xFF000000;
    uint32_t m_dwSecondColour = 0;
    uint32_t m_dwCaretColour = 0x00FFFFFF;
    uint8_t m_bEnabled = 1;
    uint8_t m_bDropTrail = 0;
    uint8_t m_bTrailNext = 0;  // the next character byte completes a double-byte character
    char m_cPassword = 0;
    plat::RECT m_rcText{};
    std::string m_strDisplay;
    uint32_t m_nDisplayAnchor = 0;
    uint32_t m_nDisplayCaret = 0;
    CEditBuffer m_buffer;
    uint8_t m_bSingleLine = 1;
    int32_t m_nFirstLine = 1;
    int32_t m_nVisibleLines = 1;
    std::vector<uint32_t> m_lines;
};

}  // namespace Ctl2D
