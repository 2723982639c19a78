// The font manager: hands out fonts by handle, creating each distinct face, size, weight and
// slant once. Handle 0 draws and measures with the default font.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "system/IFont.h"

class CFontMgr {
public:
    CFontMgr();
    ~CFontMgr();
    CFontMgr(const CFontMgr&) = delete;
    CFontMgr& operator=(const CFontMgr&) = delete;
    static CFontMgr* Instance();

    // Takes ownership.
    void SetFactory(IFontFactory* factory);
    void Init();
    void Release();
    void ReleaseAll();

    uint32_t GetFont(const char* face, int32_t reserved, int32_t size, int32_t weight, bool italic);
    uint32_t AddFont(IFont* font);
    // Null for a handle that does not resolve; 0 is the default font.
    IFont* Resolve(uint32_t handle) const;
    uint32_t GetDefaultFont() const { return m_hDefaultFont; }

    void DrawText(uint32_t handle, const char* text, int32_t length, plat::RECT* rect, uint32_t flags, uint32_t color,
                  uint32_t shadowColor, uint32_t shadowMode);
    void DrawTextScreen(uint32_t handle, const char* text, int32_t length, plat::RECT* rect, uint32_t flags,
                        uint32_t color, uint32_t shadowColor, uint32_t shadowMode);
    // The visible glyph count, or -1 for a handle that does not resolve.
    int32_t MeasureText(uint32_t handle, const char* text, int32_t length, uint32_t flags, int32_t* width,
                        int32_t* height);

    // The process-wide generation counter (tests start it where they need it).
    static void SetGenerationCounter(uint32_t value);

private:
    void CreateDefaultFont();

    std::vector<IFont*> m_fonts;
    std::vector<uint32_t> m_generations;
    std::vector<uint32_t> m_freeSlots;
    std::map<std::string, uint32_t> m_names;
    IFontFactory* m_pFactory = nullptr;
    uint32_t m_hDefaultFont = 0;
};

// The factory the system root installs: plain glyph-cache fonts.
class CFontFactoryD3DWin : public IFontFactory {
public:
    IFont* CreateFont() override;
};
