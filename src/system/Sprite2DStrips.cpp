// Pictures drawn as thin horizontal strips, one temporary sprite each, for fading, clipping and
// wave effects. Only used while the sprite batch draws at once: each strip sprite is gone before
// a queue would be flushed.
#include <functional>

#include "system/Sprite2D.h"
#include "system/SpritePictures.h"

namespace {

struct Strip {
    plat::RECT rect;  // rows of the source rectangle
    // The drawn height equals the number of source rows: both are measured from the same offsets,
    // so a strip is not scaled.
    float top;        // where it is drawn
    float bottom;
};

// Calls `draw` for each of `count` strips (0: the default count) of the rectangle, or of the
// whole image without one.
void ForEachStrip(uint32_t count, uint32_t divisor, float y, uint32_t picture, const plat::RECT* rect,
                  const std::function<void(CSprite2D&, const Strip&)>& draw) {
    plat::RECT source;
    if (rect != nullptr) {
        source = *rect;
    } else {
        SpritePictureSize size = GetSpritePictureSize(picture);
        source.right = static_cast<int32_t>(size.imageWidth);
        source.bottom = static_cast<int32_t>(size.imageHeight);
    }
    // Taken in 64 bits so that i * h below is not worked out in 32. A rectangle without rows, an
    // upside-down one or picture 0 draws nothing.
    const int64_t h = static_cast<int64_t>(source.bottom) - source.top;
    if (h <= 0 || picture == 0) return;
    // Adding 1 keeps the default count above zero: 64 rows give 7 strips with divisor 10 and 33
    // with divisor 2. A given count larger than h makes some strips zero rows high.
    const int64_t n = count != 0 ? count : h / divisor + 1;
    for (int64_t i = 0; i < n; ++i) {
        // Edges are rounded down in whole rows, and each strip starts where the one above it
        // ended, so there are no gaps or overlaps. With h = 64 and n = 7 the edges are 0, 9, 18,
        // 27, 36, 45, 54 and 64.
        int64_t from = i * h / n;
        int64_t to = i + 1 == n ? h : (i + 1) * h / n;
        Strip strip;
        strip.rect = source;
        strip.rect.top = static_cast<int32_t>(source.top + from);
        strip.rect.bottom = static_cast<int32_t>(source.top + to);
        strip.top = y + static_cast<float>(from);
        strip.bottom = y + static_cast<float>(to);
        CSprite2DEx sprite;
        plat::D3DXMATRIX identity;
        plat::D3DXMatrixIdentity(&identity);
        *sprite.m_pMatrix = identity;
        draw(sprite, strip);
    }
}

// Replaces the top byte and keeps the rest: 0xFF336699 with alpha 0x80 becomes 0x80336699.
uint32_t WithAlpha(uint32_t color, uint32_t alpha) { return (color & 0x00FFFFFF) | alpha << 24; }

// Colour of a strip edge at y; on a limit exactly it keeps the previous edge's colour.
class EdgeColor {
public:
    // Starting with the full colour as the previous one gives a first edge exactly on a limit that
    // colour.
    explicit EdgeColor(uint32_t color) : m_color(color), m_previous(color) {}
    // The order of the two limits sets the direction: from < to fades out downwards, from > to
    // upwards, and equal limits switch fading off. An opaque colour with limits 100 and 200 has
    // alpha 127 at y = 150, from 50 * 255 / 100 rounded down.
    uint32_t Fade(float y, float from, float to) {
        uint32_t alpha = m_color >> 24;
        if (from > to) {
            if (y > from) return Keep(m_color);
            if (y < to) return Keep(WithAlpha(m_color, 0));
            if (y == from || y == to) return m_previous;
            return Keep(WithAlpha(m_color, alpha & static_cast<uint32_t>((y - to) * 255.0f / (from - to))));
        }
        if (from < to) {
            if (y < from) return Keep(m_color);
            if (y > to) return Keep(WithAlpha(m_color, 0));
            // The result depends on the call order here. Going down with limits 100 and 200, an
            // opaque edge at 190 gets alpha 25; the edge at 200 repeats 25, and only an edge below
            // 200 gets 0.
            if (y == from || y == to) return m_previous;
            return Keep(WithAlpha(m_color, alpha & static_cast<uint32_t>((to - y) * 255.0f / (to - from))));
        }
        return Keep(m_color);
    }
    // With limits 100 and 200 and edges every 10, the edge at 100 repeats the clear colour of 90
    // and the one at 200 the full colour of 190. The strips at 100 to 110 and 200 to 210 therefore
    // blend between the two.
    uint32_t Clip(float y, float top, float bottom) {
        if (y > top && y < bottom) return Keep(m_color);
        if (y < top || y > bottom) return Keep(WithAlpha(m_color, 0));
        return m_previous;
    }

private:
    uint32_t Keep(uint32_t c) {
        m_previous = c;
        return c;
    }
    uint32_t m_color;
    uint32_t m_previous;
};

}  // namespace

void CSprite2D::DrawPictureStrips(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                                  uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3,
                                  const plat::D3DXMATRIX* matrix) {
    // The same four colours go to each strip, so a difference between top and bottom repeats in
    // each strip instead of spreading over the picture.
    ForEachStrip(count, 2, y, picture, rect, [&](CSprite2D& sprite, const Strip& s) {
        sprite.DrawQuadTransformed(x, s.top, picture, &s.rect, c0, c1, c2, c3, matrix);
    });
}

void CSprite2D::DrawPictureStripsFaded(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                                       uint32_t color, float fadeFrom, float fadeTo) {
    // Lives outside the callback and is captured by reference, because the previous edge's colour
    // must carry over from strip to strip. Top has to be asked before bottom for the same reason.
    EdgeColor edge(color);
    ForEachStrip(count, 10, y, picture, rect, [&](CSprite2D& sprite, const Strip& s) {
        uint32_t top = edge.Fade(s.top, fadeFrom, fadeTo);
        uint32_t bottom = edge.Fade(s.bottom, fadeFrom, fadeTo);
        sprite.DrawQuad4(x, s.top, picture, &s.rect, top, top, bottom, bottom);
    });
}

void CSprite2D::DrawPictureStripsWave(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                                      uint32_t color, float amplitude, float phase, float period) {
    ForEachStrip(count, 2, y, picture, rect, [&](CSprite2D& sprite, const Strip& s) {
        sprite.DrawQuadWave(x, s.top, picture, &s.rect, color, amplitude, phase, period);
    });
}

void CSprite2D::DrawPictureStripsClipped(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                                         uint32_t color, float, float, float clipTop, float clipBottom,
                                         const plat::D3DXMATRIX* matrix) {
    EdgeColor edge(color);
    ForEachStrip(count, 10, y, picture, rect, [&](CSprite2D& sprite, const Strip& s) {
        // The limits are compared with the strip's position before any matrix is applied, so they
        // are in the same coordinates as y, not in transformed ones.
        uint32_t top = edge.Clip(s.top, clipTop, clipBottom);
        uint32_t bottom = edge.Clip(s.bottom, clipTop, clipBottom);
        if (matrix != nullptr) {
            sprite.DrawQuadTransformed(x, s.top, picture, &s.rect, top, top, bottom, bottom, matrix);
        } else {
            sprite.DrawQuad4(x, s.top, picture, &s.rect, top, top, bottom, bottom);
        }
    });
}
