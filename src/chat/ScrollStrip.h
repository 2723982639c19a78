// One line of server text that scrolls once across the full width of the screen through a
// half-transparent strip: what the bulletin line and the marquee share.
#pragma once

#include <cstdint>
#include <string>

class CScrollStrip {
public:
    static constexpr int32_t kScreenRight = 800;
    static constexpr uint32_t kMsPerPixel = 20;
    static constexpr uint32_t kStripColour = 0x7F000000;
    static constexpr uint32_t kTextColour = 0xFFFFFFFF;

    CScrollStrip(int32_t stripTop, int32_t stripBottom, int32_t textTop, int32_t textBottom)
        : m_nStripTop(stripTop), m_nStripBottom(stripBottom), m_nTextTop(textTop), m_nTextBottom(textBottom) {}

    void InitFont();
    // Stores the text and measures it; the measured width (0: nothing starts).
    int32_t StoreText(const char* text);
    // Starts the run from the right edge.
    void Start();
    // Strip, text and the end of the run, once per frame while showing.
    void Render();

    int32_t Measure(const std::string& text) const;

    bool IsShowing() const { return m_bShowing != 0; }
    const std::string& GetText() const { return m_strText; }
    uint32_t GetTextWidth() const { return m_nTextWidth; }
    uint32_t GetScrollOffset() const { return m_nScrollOffset; }
    uint32_t GetFont() const { return m_hFont; }

private:
    std::string m_strText;
    uint32_t m_nTextWidth = 0xFFFF;
    uint32_t m_nStartTime = 0xFFFFFFFF;
    uint8_t m_bShowing = 0;
    uint32_t m_nScrollOffset = 0xFFFF;
    uint32_t m_hFont = 0;
    int32_t m_nStripTop, m_nStripBottom, m_nTextTop, m_nTextBottom;
};
