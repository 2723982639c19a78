/*
 * Sets up a GDI font and a texture of equal cells, and keeps the glyphs used last in it. Create
 * measures the font, derives the cell grid and builds the list that AcquireGlyph reorders. A
 * caller that gets a cell without its glyph must call RasterizeGlyph, which draws into a one-cell
 * bitmap and copies that into the texture. The device context, font, bitmap and texture live from
 * Create to Release.
 */
#include "system/FontD3DWin.h"

#include <cstring>
#include <string>

#include "platform/d3d9/D3D9.h"
#include "system/RenderSysD3D.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint32_t kStartGlyphTextureSize = 256;
uint32_t g_nGlyphTextureSize = kStartGlyphTextureSize;

}  // namespace

CFontD3DWin::CFontD3DWin() = default;

CFontD3DWin::~CFontD3DWin() { Release(); }

uint32_t CFontD3DWin::GetGlyphTextureSize() { return g_nGlyphTextureSize; }

void CFontD3DWin::ResetGlyphTextureSize() { g_nGlyphTextureSize = kStartGlyphTextureSize; }

bool CFontD3DWin::Create(const char* face, int32_t, int32_t size, int32_t weight, bool italic) {
    const char* function = "CFontD3DWin::Create";
    const char* faceName = face != nullptr ? face : "";
    try {
        m_hDC = plat::CreateCompatibleDC(nullptr);
        if (m_hDC == nullptr) THROW_ERROR(function, "Error Create Font DC! ");
        m_hFont = plat::CreateFontA(-size, weight, italic, faceName);
        if (m_hFont == nullptr) THROW_ERROR(function, "Error Create Font!");
        m_hOldFont = plat::SelectFont(m_hDC, m_hFont);

        plat::TEXTMETRICA metrics;
        if (plat::GetTextMetricsA(m_hDC, &metrics)) {
            m_nCellWidth = static_cast<uint32_t>(metrics.tmMaxCharWidth);
            m_nCellHeight = static_cast<uint32_t>(metrics.tmHeight);
        } else {
            LOG_ERROR(function, std::string("不能获取字体的规格") + faceName);
            m_nCellWidth = m_nCellHeight = static_cast<uint32_t>(size);
        }
        plat::GetCharWidthA(m_hDC, kFirstTableChar, kFirstTableChar + kTableChars - 1, m_charWidths);

        void* bits = nullptr;
        // The negative height makes the bitmap top-down, so that row j in RasterizeGlyph starts at
        // m_pBits + j * m_nCellWidth.
        m_hBitmap = plat::CreateDIBSection(m_hDC, static_cast<int32_t>(m_nCellWidth),
                                           -static_cast<int32_t>(m_nCellHeight), &bits);
        if (m_hBitmap == nullptr) THROW_ERROR(function, "Error Create BitMap %s", faceName);
        m_pBits = static_cast<uint32_t*>(bits);
        m_hOldBitmap = plat::SelectBitmap(m_hDC, m_hBitmap);
        plat::SetBkColor(m_hDC, 0x000000);
        plat::SetTextColor(m_hDC, 0xFFFFFF);

        if (g_pRenderSys == nullptr) THROW_ERROR(function, "Can't Create font Tex");
        m_pDevice = g_pRenderSys->GetDevice();
        const RenderCaps* caps = g_pRenderSys->GetCaps();
        while (g_nGlyphTextureSize > 1 &&
               (caps->m_nMaxTextureWidth < g_nGlyphTextureSize || caps->m_nMaxTextureHeight < g_nGlyphTextureSize)) {
            // The smaller size stays in force for fonts created later, since the variable is
            // shared: a device limit of 128 takes 256 down to 128 once.
            g_nGlyphTextureSize /= 2;
        }
        uint32_t texSize = g_nGlyphTextureSize;
        // Each cell has a one-pixel gap before it and one more pixel closes the row: 16-pixel
        // cells in a 256 texture give 255 / 17 = 15 columns.
        m_nColumns = (texSize - 1) / (m_nCellWidth + 1);
        m_nRows = (texSize - 1) / (m_nCellHeight + 1);
        // A cell larger than the texture leaves no cell at all; the cache walk needs at least one.
        if (m_nColumns == 0 || m_nRows == 0) THROW_ERROR(function, "Can't Create font Tex");
        BuildGlyphCache(m_nColumns * m_nRows);

        if (m_pDevice == nullptr ||
            plat::FAILED(m_pDevice->CreateTexture(texSize, texSize, 1, 0, plat::D3DFMT_A4R4G4B4,
                                                  plat::D3DPOOL_MANAGED, &m_pTexture))) {
            m_pTexture = nullptr;
            THROW_ERROR(function, "Can't Create font Tex");
        }
        return true;
    } catch (const CVogException&) {
        Release();
        return false;
    }
}

void CFontD3DWin::Release() {
    if (m_hDC != nullptr) {
        // GDI objects must not be deleted while selected, so the original ones go back in first.
        plat::SelectFont(m_hDC, m_hOldFont);
        plat::SelectBitmap(m_hDC, m_hOldBitmap);
    }
    plat::DeleteFont(m_hFont);
    plat::DeleteBitmap(m_hBitmap);
    plat::DeleteDC(m_hDC);
    m_hFont = nullptr;
    m_hBitmap = nullptr;
    m_hDC = nullptr;
    m_pBits = nullptr;
    m_hOldFont = nullptr;
    m_hOldBitmap = nullptr;
    if (m_pTexture != nullptr) m_pTexture->Release();
    m_pTexture = nullptr;
    m_pDevice = nullptr;
}

void CFontD3DWin::BuildGlyphCache(uint32_t cells) {
    // Node 0 is the head, 1..cells hold the cells, cells + 1 is the tail.
    m_glyphCache.assign(cells + 2, GlyphNode{0, 0, 0, 0});
    // For 3 cells the list runs 0, 1, 2, 3, 4 and node 2 owns cell 1. Both ends point to
    // themselves, and code 0 marks a cell not yet used. The texture is at most 256 wide and high,
    // so the indices fit 16 bits.
    for (uint32_t i = 0; i < cells + 2; ++i) {
        GlyphNode& node = m_glyphCache[i];
        node.cell = static_cast<uint16_t>(i == 0 ? 0 : i - 1);
        node.prev = static_cast<uint16_t>(i == 0 ? 0 : i - 1);
        node.next = static_cast<uint16_t>(i == cells + 1 ? i : i + 1);
    }
}

uint16_t CFontD3DWin::AcquireGlyph(uint16_t code, bool* cached) {
    const uint16_t tail = static_cast<uint16_t>(m_glyphCache.size() - 1);
    // The walk starts at the most recently used node. Used nodes are moved to the front, so the
    // unused ones lie together at the end and meeting the first of them proves that the code is
    // not held.
    uint16_t at = m_glyphCache[0].next;
    while (at != tail && m_glyphCache[at].code != 0 && m_glyphCache[at].code != code) at = m_glyphCache[at].next;
    if (at == tail) at = m_glyphCache[tail].prev;  // the least recently used cell gives way

    GlyphNode& node = m_glyphCache[at];
    *cached = node.code == code;
    if (m_glyphCache[0].next != at) {
        // The neighbours are joined before the node's own links change. Moving node 3 of 0-1-2-3-4
        // behind the head gives 0-3-1-2-4.
        m_glyphCache[node.prev].next = node.next;
        m_glyphCache[node.next].prev = node.prev;
        node.prev = 0;
        node.next = m_glyphCache[0].next;
        m_glyphCache[node.next].prev = at;
        m_glyphCache[0].next = at;
    }
    node.code = code;
    return node.cell;
}

plat::RECT CFontD3DWin::CellRect(uint32_t cell) const {
    plat::RECT rect;
    uint32_t column = m_nColumns == 0 ? 0 : cell % m_nColumns;
    uint32_t row = m_nColumns == 0 ? 0 : cell / m_nColumns;
    // With 15 columns and cells of 16 x 20, cell 17 is column 2, row 1: left 35, top 22, right 51,
    // bottom 42, the last two exclusive.
    rect.left = static_cast<int32_t>(column * (m_nCellWidth + 1) + 1);
    rect.top = static_cast<int32_t>(row * (m_nCellHeight + 1) + 1);
    rect.right = rect.left + static_cast<int32_t>(m_nCellWidth);
    rect.bottom = rect.top + static_cast<int32_t>(m_nCellHeight);
    return rect;
}

void CFontD3DWin::RasterizeGlyph(const char* bytes, int32_t count, uint32_t cell) {
    // Wipes the previous glyph, whose pixels would show beside a narrower one.
    plat::FillRect(m_hDC, 0, 0, static_cast<int32_t>(m_nCellWidth), static_cast<int32_t>(m_nCellHeight), 0x000000);
    plat::TextOutA(m_hDC, 0, 0, bytes, count);
    if (m_pTexture == nullptr || m_pBits == nullptr) return;

    plat::RECT rect = CellRect(cell);
    plat::D3DLOCKED_RECT locked;
    if (plat::FAILED(m_pTexture->LockRect(0, &locked, &rect, plat::D3DLOCK_NOSYSLOCK)) || locked.pBits == nullptr) {
        return;
    }
    auto* dest = static_cast<uint8_t*>(locked.pBits);
    for (uint32_t j = 0; j < m_nCellHeight; ++j) {
        // Only the cell is locked, so dest is its top-left texel, but Pitch is the stride between
        // texture rows.
        uint8_t* row = dest + static_cast<size_t>(j) * static_cast<size_t>(locked.Pitch);
        for (uint32_t k = 0; k < m_nCellWidth; ++k) {
            // The upper four bits of the blue channel carry the white-on-black coverage.
            uint32_t v = (m_pBits[j * m_nCellWidth + k] >> 4) & 0xF;
            // Coverage goes to alpha and the colour stays white: a blue value of 0x80 gives v = 8
            // and the texel 0x8FFF.
            uint16_t texel = v > 0 ? static_cast<uint16_t>(v * 4096 + 0x0FFF) : 0;
            std::memcpy(row + k * 2, &texel, sizeof(texel));
        }
    }
    m_pTexture->UnlockRect(0);
}
