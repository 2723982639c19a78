/*
 * Moves one line of text from the right screen edge to the left over a dark strip. InitFont comes
 * first, because measuring and drawing both use its font handle. StoreText then keeps the text and
 * its width, Start stamps the clock, and Render works out the position from the elapsed time, so
 * the speed does not depend on the frame rate.
 */
#include "chat/ScrollStrip.h"

#include "platform/d3dx/D3DX.h"
#include "system/FontMgr.h"
#include "system/LocalClock.h"
#include "system/RenderSysD3D.h"
#include "system/SpriteBatch.h"

void CScrollStrip::InitFont() {
    if (CFontMgr* fonts = CFontMgr::Instance()) m_hFont = fonts->GetFont("SimSun", 0, 14, 400, false);
}

int32_t CScrollStrip::Measure(const std::string& text) const {
    CFontMgr* fonts = CFontMgr::Instance();
    if (fonts == nullptr || text.empty()) return 0;
    int32_t width = 0;
    int32_t height = 0;
    if (fonts->MeasureText(m_hFont, text.c_str(), static_cast<int32_t>(text.size()), DT_SINGLELINE | DT_VCENTER,
                           &width, &height) < 0)
        return 0;
    return width;
}

int32_t CScrollStrip::StoreText(const char* text) {
    m_strText = text;
    const int32_t width = Measure(m_strText);
    // A width of 0 leaves the previous one in place, so the caller has to check the result before
    // Start.
    if (width > 0) m_nTextWidth = static_cast<uint16_t>(width);
    return width;
}

void CScrollStrip::Start() {
    m_nStartTime = LocalTimeNow();
    m_nScrollOffset = 0;
    m_bShowing = 1;
}

void CScrollStrip::Render() {
    if (!m_bShowing) return;
    plat::D3DXMATRIX identity;
    plat::D3DXMatrixIdentity(&identity);
    if (g_pRenderSys) {
        g_pRenderSys->SetWorldTransform(&identity);
        g_pRenderSys->SetTexture(0, 0);
    }
    if (CSpriteBatch* batch = GetSpriteBatch()) {
        const float top = static_cast<float>(m_nStripTop), bottom = static_cast<float>(m_nStripBottom);
        const float right = static_cast<float>(kScreenRight);
        const float corners[4][3] = {{0, top, 0}, {right, top, 0}, {0, bottom, 0}, {right, bottom, 0}};
        batch->DrawFreeQuad(corners, 0, 0, 1, 1, 0, kStripColour, kStripColour, kStripColour, kStripColour, &identity);
    }
    // Counted in 32 bits: a 16-bit clock wraps every 65.5 s and would never end a long line.
    m_nScrollOffset = (LocalTimeNow() - m_nStartTime) / kMsPerPixel;
    if (CFontMgr* fonts = CFontMgr::Instance(); fonts && !m_strText.empty()) {
        plat::RECT rect{kScreenRight - static_cast<int32_t>(m_nScrollOffset), m_nTextTop, kScreenRight, m_nTextBottom};
        fonts->DrawText(m_hFont, m_strText.c_str(), static_cast<int32_t>(m_strText.size()), &rect,
                        DT_SINGLELINE | DT_VCENTER, kTextColour, 0, 0);
    }
    // The text's left edge is at 800 minus the offset, so the text has left the screen once the
    // offset passes 800 plus its width: 200 pixels of text end at offset 1001, 20020 ms after
    // Start.
    if (m_nScrollOffset > m_nTextWidth + static_cast<uint32_t>(kScreenRight)) m_bShowing = 0;
}
