/*
 * Hands out fonts as 32-bit handles and draws or measures text through them. GetFont turns a
 * request into a text key, returns the cached handle on a repeat, and otherwise has the factory
 * make a font that AddFont puts into a slot. A handle carries the slot in its low 16 bits and a
 * generation in its high 16, which Resolve checks against the slot before giving out the font. The
 * factory has to be set before Init, or the default font stays at handle 0.
 */
#include "system/FontMgr.h"

#include <cstdio>

#include "system/FontD3DWin.h"

namespace {

CFontMgr* g_pFontMgr = nullptr;
uint32_t g_nFontGeneration = 0;

uint32_t NextGeneration() {
    // Wraps from 0xFFFF to 1: the generation has to fit the upper half of a handle, and 0 marks an
    // empty slot.
    if (++g_nFontGeneration > 0xFFFF) g_nFontGeneration = 1;
    return g_nFontGeneration;
}

}  // namespace

IFont* CFontFactoryD3DWin::CreateFont() { return new CFontD3DWin; }

CFontMgr::CFontMgr() { g_pFontMgr = this; }

CFontMgr::~CFontMgr() {
    ReleaseAll();
    delete m_pFactory;
    if (g_pFontMgr == this) g_pFontMgr = nullptr;
}

CFontMgr* CFontMgr::Instance() { return g_pFontMgr; }

void CFontMgr::SetGenerationCounter(uint32_t value) { g_nFontGeneration = value; }

void CFontMgr::SetFactory(IFontFactory* factory) {
    delete m_pFactory;
    m_pFactory = factory;
}

void CFontMgr::Init() { CreateDefaultFont(); }

void CFontMgr::CreateDefaultFont() { m_hDefaultFont = GetFont("SimSun", 0, 12, 400, false); }

void CFontMgr::Release() {
    ReleaseAll();
    delete m_pFactory;
    m_pFactory = nullptr;
}

void CFontMgr::ReleaseAll() {
    for (const auto& [key, handle] : m_names) {
        uint32_t slot = handle & 0xFFFF;
        if (slot < m_generations.size() && m_generations[slot] == handle >> 16) {
            delete m_fonts[slot];
            m_fonts[slot] = nullptr;
            // Handles still held elsewhere stop resolving from here on, because their upper half
            // no longer matches. The slot itself goes back into use under a new generation.
            m_generations[slot] = 0;
            m_freeSlots.push_back(slot);
        }
    }
    m_names.clear();
    m_hDefaultFont = 0;
}

uint32_t CFontMgr::GetFont(const char* face, int32_t reserved, int32_t size, int32_t weight, bool italic) {
    char numbers[48];
    // Three signed 32-bit numbers take at most 36 characters plus the terminator. SimSun at size
    // 12, weight 400, upright gives the key "SimSun_0_12_400"; italic adds "_I".
    std::snprintf(numbers, sizeof(numbers), "_%d_%d_%d", reserved, size, weight);
    std::string key = std::string(face != nullptr ? face : "") + numbers + (italic ? "_I" : "");
    auto found = m_names.find(key);
    if (found != m_names.end()) return found->second;
    if (m_pFactory == nullptr) return 0;

    IFont* font = m_pFactory->CreateFont();
    if (font == nullptr) return 0;
    if (!font->Create(face, reserved, size, weight, italic)) {
        // A failed font is not cached, so the next request for it tries again.
        delete font;
        return 0;
    }
    uint32_t handle = AddFont(font);
    m_names[key] = handle;
    return handle;
}

uint32_t CFontMgr::AddFont(IFont* font) {
    uint32_t slot;
    if (m_freeSlots.empty()) {
        slot = static_cast<uint32_t>(m_fonts.size());
        m_fonts.push_back(font);
        m_generations.push_back(0);
    } else {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_fonts[slot] = font;
    }
    m_generations[slot] = NextGeneration();
    // Generation 3 in slot 5 gives 3 * 65536 + 5 = 196613.
    return m_generations[slot] * 65536 + slot;
}

IFont* CFontMgr::Resolve(uint32_t handle) const {
    // If no default font exists the handle is still 0 after this, which the next check catches.
    if (handle == 0) handle = m_hDefaultFont;
    uint32_t slot = handle & 0xFFFF;
    if (handle == 0 || slot >= m_generations.size() || m_generations[slot] != handle >> 16) return nullptr;
    return m_fonts[slot];
}

void CFontMgr::DrawText(uint32_t handle, const char* text, int32_t length, plat::RECT* rect, uint32_t flags,
                        uint32_t color, uint32_t shadowColor, uint32_t shadowMode) {
    if (IFont* font = Resolve(handle)) {
        font->DrawText(text, length, rect, flags, color, TEXT_SPACE_WORLD, shadowColor, shadowMode);
    }
}

void CFontMgr::DrawTextScreen(uint32_t handle, const char* text, int32_t length, plat::RECT* rect, uint32_t flags,
                              uint32_t color, uint32_t shadowColor, uint32_t shadowMode) {
    if (IFont* font = Resolve(handle)) {
        font->DrawText(text, length, rect, flags, color, TEXT_SPACE_SCREEN, shadowColor, shadowMode);
    }
}

int32_t CFontMgr::MeasureText(uint32_t handle, const char* text, int32_t length, uint32_t flags, int32_t* width,
                              int32_t* height) {
    IFont* font = Resolve(handle);
    // The width and height outputs are left unwritten on this path.
    if (font == nullptr) return -1;
    TextSize size;
    int32_t glyphs = font->Measure(text, length, flags, &size, kUnlimitedWidth);
    if (width != nullptr) *width = size.cx;
    if (height != nullptr) *height = size.cy;
    return glyphs;
}
