// The font object interface and the factory the font manager creates fonts with.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9Types.h"
#include "platform/gdi/Gdi.h"

// Text format flags (the values of the desktop text-drawing flags of the same names).
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_CALCRECT = 0x400;

// Coordinate spaces of a text draw: world (y down), world with y up, pre-transformed screen.
enum TextSpace : int32_t { TEXT_SPACE_WORLD = 0, TEXT_SPACE_WORLD_FLIPPED = 1, TEXT_SPACE_SCREEN = 2 };

// Measuring without a width limit.
constexpr uint32_t kUnlimitedWidth = 0xFFFFFFFF;

struct TextSize {
    int32_t cx = 0;
    int32_t cy = 0;
};

class IFont {
public:
    virtual ~IFont() = default;
    // `length` -1 is the whole (zero-terminated) text.
    virtual void DrawText(const char* text, int32_t length, plat::RECT* rect, uint32_t flags, uint32_t color,
                          int32_t space, uint32_t shadowColor, uint32_t shadowMode) = 0;
    virtual bool Create(const char* face, int32_t reserved, int32_t size, int32_t weight, bool italic) = 0;
    virtual void Release() = 0;
    virtual plat::HDC GetDC() = 0;
    // Returns the count of visible glyphs.
    virtual int32_t Measure(const char* text, int32_t length, uint32_t flags, TextSize* size, uint32_t maxWidth) = 0;
};

class IFontFactory {
public:
    virtual ~IFontFactory() = default;
    virtual IFont* CreateFont() = 0;
};
