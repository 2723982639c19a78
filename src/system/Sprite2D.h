// The drawable of the 2D interface and the first part of every control: a picture with a source
// rectangle, placed by position, scale and rotation, tinted by four colour factors, with timed
// effects; it hands its quads, shapes, texts and 3D previews to the sprite batch.
#pragma once

#include <cstdint>
#include <list>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3dx/D3DX.h"

class CUIEffect;
class IRenderable;

class CSprite2D {
public:
    CSprite2D();
    virtual ~CSprite2D();
    CSprite2D(const CSprite2D&) = delete;
    CSprite2D& operator=(const CSprite2D&) = delete;

    virtual void Update();
    virtual bool Render();

    void AddEffect(CUIEffect* effect);
    void SetSourceRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Sets position and rectangles from a picture-set frame and/or a rectangle; the picture
    // handle itself comes with SetPictureRect.
    bool SetPicture(const char* name, const plat::RECT* rect);
    void SetPictureRect(uint32_t picture, int32_t left, int32_t top, int32_t right, int32_t bottom, bool withRect);
    uint32_t GetPictureWidth() const;
    uint32_t GetPictureHeight() const;

    void FillRect(const plat::RECT* rect, uint32_t color);
    void DrawText(uint32_t font, const char* text, int32_t length, const plat::RECT* rect, uint32_t flags,
                  uint32_t color);
    void DrawTextNoShadow(uint32_t font, const char* text, int32_t length, const plat::RECT* rect, uint32_t flags,
                          uint32_t color);
    void SetShadowMode(uint32_t mode);
    void DrawModels(const plat::RECT& rect, IRenderable** renderables, uint32_t count, uint32_t viewKind,
                    int32_t lightKind);

    void UpdateTransform();
    void DrawQuad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t color);
    void DrawQuad4(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1, uint32_t c2,
                   uint32_t c3);
    void DrawQuadTransformed(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                             uint32_t c2, uint32_t c3, const plat::D3DXMATRIX* matrix);
    void DrawQuadWave(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t color, float amplitude,
                      float phase, float period);

    // A picture drawn as horizontal strips (count 0 picks the default count), for effects.
    static void DrawPictureStrips(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                                  uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, const plat::D3DXMATRIX* matrix);
    static void DrawPictureStripsFaded(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                                       uint32_t color, float fadeFrom, float fadeTo);
    static void DrawPictureStripsWave(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                                      uint32_t color, float amplitude, float phase, float period);
    static void DrawPictureStripsClipped(uint32_t count, float x, float y, uint32_t picture, const plat::RECT* rect,
                                         uint32_t color, float ignored1, float ignored2, float clipTop,
                                         float clipBottom, const plat::D3DXMATRIX* matrix);

    plat::RECT m_rcSource;
    plat::RECT m_rcDisplay;
    plat::D3DMATRIX* m_pMatrix;
    uint32_t m_hPicture = 0;
    uint32_t m_dwColor = 0xFFFFFFFF;
    uint8_t m_bStretch = 0;
    uint8_t m_bFlag1 = 0;
    uint8_t m_bFlag2 = 0;
    std::list<CUIEffect*> m_effects;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    uint32_t m_nDepth = 0;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fScalePivotX = 0.0f;
    float m_fScalePivotY = 0.0f;
    plat::D3DXQUATERNION m_qRotation;
    float m_fRotPivotX = 0.0f;
    float m_fRotPivotY = 0.0f;
    float m_fR = 1.0f;
    float m_fG = 1.0f;
    float m_fB = 1.0f;
    float m_fA = 1.0f;
    int32_t m_nAge = 0;
    uint32_t m_dwShadowColor = 0x00FFFFFF;
    plat::RECT m_rcClip;
    plat::RECT m_rcUnclipped;
    uint8_t m_bClip = 0;
    uint32_t m_nShadowMode = 0;

private:
    struct QuadGeometry {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    // false for picture 0.
    bool QuadFor(float x, float y, uint32_t picture, const plat::RECT* rect, bool stretchToDisplay,
                 QuadGeometry* quad) const;
    void DrawTextWithShadow(uint32_t font, const char* text, int32_t length, const plat::RECT* rect, uint32_t flags,
                            uint32_t color, uint32_t shadowMode);
};

// The class of temporary sprites (strips); the same in every other respect.
class CSprite2DEx : public CSprite2D {
public:
    CSprite2DEx() = default;
    ~CSprite2DEx() override = default;
};
