// The text control and the base of every control with a caption: one text in one font, colour
// and alignment over an optional background fill, with timed show modes (blink, colour pulse,
// marquee, forced black) and an emote mode that draws emote commands as inline pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "2DControl/CtlStatic.h"
#include "chat/EmoteMatch.h"

namespace Ctl2D {

// Width of a text in a font (0 the default); 6 pixels a byte when no font manager runs.
int32_t TextWidthOf(uint32_t font, const std::string& text);

class CCtlLabel : public CCtlStatic {
public:
    static constexpr uint8_t kModePlain = 0;
    static constexpr uint8_t kModeBlink = 3;
    static constexpr uint8_t kModePulse = 4;
    static constexpr uint8_t kModeMarquee = 5;
    static constexpr uint8_t kModeReset = 255;
    static constexpr uint32_t kStepMs = 250;

    CCtlLabel();
    ~CCtlLabel() override = default;

    int32_t GetType() const override { return 9; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    bool Render(CCtlBase* parent) override;
    using CCtlBase::Render;

    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, int32_t repeat);

    void SetText(const std::string& text);
    void SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetNumber(int32_t number);
    const std::string& GetText() const { return m_strText; }
    // The whole text a scrolling label (show mode 5) runs through; GetText is its visible window.
    const std::string& GetMarqueeText() const { return m_strMarqueeSrc; }

    void SetFontName(const std::string& face);
    void SetFontHeight(int32_t height);
    void SetBold();
    void SetItalic(bool italic);
    void SetColor(uint32_t color) { m_dwColor = color; }
    uint32_t GetColor() const { return m_dwColor; }
    void SetAlign(uint32_t align) { m_nAlign = align; }
    void SetVAlign(uint32_t valign) { m_nVAlign = valign; }
    void SetSingleLine(bool single) { m_nSingleLine = single ? 32 : 0; }
    void SetBackColor(uint32_t color) { m_dwBackColor = color; }
    void SetIndent(uint8_t blanks) { m_nIndent = blanks; }
    void SetShowMode(uint8_t mode);
    uint8_t GetShowMode() const { return m_nShowMode; }
    // The text-format word the text is drawn with.
    uint32_t GetFormat() const { return m_nAlign | m_nVAlign | m_nSingleLine; }

    // Emote mode: commands in the text become 24-pixel pictures and the text wraps at the
    // label's width; it applies to texts set from then on.
    void SetEmoteMode(bool on) { m_bEmoteMode = on ? 1 : 0; }
    bool IsEmoteMode() const { return m_bEmoteMode != 0; }
    // Emote mode only: the label shows nothing but the animated waiting picture until the next
    // text is set.
    void ShowWaitingPicture();
    bool IsShowingWaitingPicture() const { return m_bWaitingPicture != 0; }
    // The laid-out pictures (positions relative to their line) and lines of an emote-mode text.
    const std::vector<EmoteMatch>& GetEmotes() const { return m_emotes; }
    const std::vector<std::string>& GetLines() const { return m_lines; }

    uint32_t GetFont() const { return m_hFont; }
    const std::string& GetFontName() const { return m_strFace; }
    int32_t GetFontHeight() const { return m_nFontHeight; }
    int32_t GetFontWeight() const { return m_nFontWeight; }
    bool IsItalic() const { return m_bItalic != 0; }
    bool IsFontDirty() const { return m_bFontDirty != 0; }

protected:
    void FetchFont();
    // Width of a text in the label's font; 6 pixels a byte when no font manager runs.
    int32_t TextWidth(const std::string& text) const;
    void StepShowMode();
    void StartMarquee();
    void StepMarquee();
    void LayOutEmotes();
    void RenderEmotes(const plat::RECT& rect);

    std::string m_strText;
    uint32_t m_hFont = 0;
    std::string m_strFace;
    uint32_t m_dwColor = 0xFF000000;
    int32_t m_nFontHeight = 12;
    int32_t m_nFontWeight = 400;
    uint8_t m_bItalic = 0;
    uint32_t m_nAlign = 1;
    uint32_t m_nVAlign = 4;
    uint32_t m_nSingleLine = 32;
    std::string m_strMarqueeSrc;
    int32_t m_nMarqueeTail = 0;
    std::string m_strMarqueeBlanks;
    int32_t m_nMarqueePos = 0;
    uint8_t m_bMarqueePad = 0;
    uint8_t m_nShowMode = kModePlain;
    uint32_t m_nLastTick = 0;
    int32_t m_nStep = 0;
    uint32_t m_dwBackColor = 0;
    uint8_t m_nIndent = 0;
    uint8_t m_bFontDirty = 0;
    uint8_t m_bEmoteMode = 0;
    std::vector<EmoteMatch> m_emotes;
    std::vector<std::string> m_lines;
    uint8_t m_bWaitingPicture = 0;
};

// A label kind that keeps every label setting but draws only its sprite part.
class CCtlLabel2 : public CCtlLabel {
public:
    int32_t GetType() const override { return 14; }
    bool Create(const char* text, const plat::RECT* rect, CCtlBase* parent);
    bool Render(CCtlBase* parent) override { return CCtlBase::Render(parent); }
    using CCtlBase::Render;
};

}  // namespace Ctl2D
