/*
 * Places a sprite and queues its drawing with the shared sprite batch. UpdateTransform builds the
 * matrix and the packed tint from position, scale, rotation and colour factors; Render calls it
 * and then draws the picture. The quad methods take their corners and texture coordinates from
 * QuadFor, and the sprite's matrix goes to the batch beside them. Text takes its alpha from the
 * packed tint, so changed factors reach it only after UpdateTransform has run.
 */
#include "system/Sprite2D.h"

#include <cmath>
#include <vector>

#include "2DControl/UIEffect.h"
#include "system/InstanceMgr.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/SpriteBatch.h"
#include "system/SpritePictures.h"

namespace {

// A colour factor times 255, truncated; out-of-range factors wrap as the integer would.
uint32_t FactorBits(float factor) {
    // Tested before the cast, because converting a float outside the int32 range is undefined; the
    // negated form also sends NaN to 0. A factor of 0.5 gives 127, and 2.0 gives 510, of which the
    // low byte, 254, reaches the colour.
    float v = factor * 255.0f;
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(v));
}

float Ratio(float value, uint32_t size) { return size == 0 ? 0.0f : value / static_cast<float>(size); }

}  // namespace

// The matrix is borrowed from the batch for the sprite's lifetime, so the batch must exist before
// a sprite is constructed.
CSprite2D::CSprite2D() : m_pMatrix(GetSpriteBatch()->AllocMatrix()) {
    m_rcClip = plat::RECT{0, 0, 800, 600};
    m_rcUnclipped = m_rcSource;
}

// Effects still in the list belong to the sprite and are deleted with it. The matrix is handed
// back only if there is still a batch to take it.
CSprite2D::~CSprite2D() {
    for (CUIEffect* effect : m_effects) delete effect;
    m_effects.clear();
    if (CSpriteBatch* batch = GetSpriteBatch()) batch->FreeMatrix(m_pMatrix);
}

// Adds the frame time, cut to a whole number, to the age and then steps the effects. Paused
// effects stay listed without a step. An effect that finishes during its FrameStep is removed by
// the next Update, since IsFinished is asked before the step.
void CSprite2D::Update() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (instances != nullptr && instances->GetNormalTimer() != nullptr) {
        m_nAge += static_cast<int32_t>(instances->GetNormalTimer()->GetFrameTime());
    }
    // Deletion waits until the walk is over, so no effect's destructor runs while the list is
    // being iterated.
    std::vector<CUIEffect*> finished;
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        CUIEffect* effect = *it;
        if (effect->IsFinished()) {
            finished.push_back(effect);
            it = m_effects.erase(it);
            continue;
        }
        if (!effect->IsPaused()) effect->FrameStep();
        ++it;
    }
    for (CUIEffect* effect : finished) delete effect;
}

bool CSprite2D::Render() {
    // Must come before DrawQuad, which is passed the m_dwColor computed here.
    UpdateTransform();
    DrawQuad(0.0f, 0.0f, m_hPicture, &m_rcSource, m_dwColor);
    return true;
}

// Takes ownership: Update or the destructor deletes the effect, so it must come from new and be
// added only once, to one sprite.
void CSprite2D::AddEffect(CUIEffect* effect) {
    if (effect != nullptr) m_effects.push_back(effect);
}

void CSprite2D::SetSourceRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_rcSource = plat::RECT{left, top, right, bottom};
    m_rcUnclipped = m_rcSource;
}

void CSprite2D::SetPictureRect(uint32_t picture, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               bool withRect) {
    m_hPicture = picture;
    if (withRect) SetSourceRect(left, top, right, bottom);
}

// With a rectangle, its corner becomes the position and its size the display size; the source is
// the named frame's rectangle or, failing that, the same size from 0, 0. For example, {10, 20,
// 110, 70} places the sprite at (10, 20) with a 100 by 50 display. A rectangle of zero width or
// height still moves the sprite, but then the frame sets both source and display.
bool CSprite2D::SetPicture(const char* name, const plat::RECT* rect) {
    if (rect != nullptr) {
        m_fX = static_cast<float>(rect->left);
        m_fY = static_cast<float>(rect->top);
        int32_t w = rect->right - rect->left;
        int32_t h = rect->bottom - rect->top;
        if (w != 0 && h != 0) {
            m_rcDisplay = plat::RECT{0, 0, w, h};
            SpritePictureFrame frame;
            if (name != nullptr && GetSpritePictureFrame(name, &frame) && frame.hasRect) {
                SetSourceRect(frame.rect.left, frame.rect.top, frame.rect.right, frame.rect.bottom);
            } else {
                SetSourceRect(0, 0, w, h);
            }
            return true;
        }
        if (name == nullptr) return false;
    }
    if (name == nullptr) return false;
    SpritePictureFrame frame;
    GetSpritePictureFrame(name, &frame);
    SetSourceRect(frame.rect.left, frame.rect.top, frame.rect.right, frame.rect.bottom);
    m_rcDisplay = m_rcSource;
    return true;
}

uint32_t CSprite2D::GetPictureWidth() const { return GetSpritePictureSize(m_hPicture).imageWidth; }

uint32_t CSprite2D::GetPictureHeight() const { return GetSpritePictureSize(m_hPicture).imageHeight; }

void CSprite2D::FillRect(const plat::RECT* rect, uint32_t color) {
    if (rect == nullptr) return;
    // A rectangle fills the first four of the six floats with its two corners and leaves the last
    // pair at zero.
    const float points[6] = {static_cast<float>(rect->left) - 0.5f, static_cast<float>(rect->top) - 0.5f,
                             static_cast<float>(rect->right) - 0.5f, static_cast<float>(rect->bottom) - 0.5f,
                             0.0f, 0.0f};
    GetSpriteBatch()->AddShape(points, m_nDepth, color, m_pMatrix, SHAPE_RECT);
}

void CSprite2D::DrawTextWithShadow(uint32_t font, const char* text, int32_t length, const plat::RECT* rect,
                                   uint32_t flags, uint32_t color, uint32_t shadowMode) {
    if (text == nullptr || text[0] == '\0' || length == 0 || rect == nullptr) return;
    // Only the alpha is combined with the sprite's tint; the text keeps its own red, green and
    // blue. Dividing by 256 makes two opaque alphas give 255 * 255 / 256 = 254.
    uint32_t alpha = ((m_dwColor >> 24) * (color >> 24)) / 256;
    uint32_t tinted = alpha << 24 | (color & 0x00FFFFFF);
    GetSpriteBatch()->AddText(*rect, m_nDepth, font, text, length, flags, tinted, shadowMode, m_dwShadowColor,
                              m_pMatrix);
}

void CSprite2D::DrawText(uint32_t font, const char* text, int32_t length, const plat::RECT* rect, uint32_t flags,
                         uint32_t color) {
    DrawTextWithShadow(font, text, length, rect, flags, color, m_nShadowMode);
}

void CSprite2D::DrawTextNoShadow(uint32_t font, const char* text, int32_t length, const plat::RECT* rect,
                                 uint32_t flags, uint32_t color) {
    DrawTextWithShadow(font, text, length, rect, flags, color, 0);
}

void CSprite2D::SetShadowMode(uint32_t mode) {
    // A mode above 3 is ignored and the current one stays.
    if (mode <= 3) m_nShadowMode = mode;
}

void CSprite2D::DrawModels(const plat::RECT& rect, IRenderable** renderables, uint32_t count, uint32_t viewKind,
                           int32_t lightKind) {
    if (renderables == nullptr || count == 0 || renderables[0] == nullptr) return;
    // Only the first entry receives the view kind, and it does so before the bounds test, so it
    // changes even when nothing is queued.
    renderables[0]->m_nPreviewView = static_cast<uint8_t>(viewKind);
    uint32_t width = 0;
    uint32_t height = 0;
    GetUiScreenSize(&width, &height);
    // For view kind 0, a rectangle that leaves the screen on any side drops the whole call; other
    // kinds are not tested.
    if (viewKind == 0 && (rect.left < 0 || rect.top < 0 || rect.right > static_cast<int32_t>(width) ||
                          rect.bottom > static_cast<int32_t>(height))) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (renderables[i] != nullptr) GetSpriteBatch()->AddModel(rect, m_nDepth, renderables[i], lightKind);
    }
}

void CSprite2D::UpdateTransform() {
    plat::D3DXMATRIX m;
    plat::D3DXMatrixScaling(&m, m_fScaleX, m_fScaleY, 1.0f);
    if (m_fScalePivotX != 0.0f || m_fScalePivotY != 0.0f) {
        plat::D3DXMATRIX t;
        plat::D3DXMatrixTranslation(&t, -m_fScalePivotX, -m_fScalePivotY, 0.0f);
        // Vectors are rows, so the left factor applies first: the pivot moves to the origin, the
        // scale acts, and the additions to _41 and _42 move it back. With scale 2 and pivot 50, x
        // = 50 stays put and x = 60 becomes 70.
        m = t * m;
        m._41 += m_fScalePivotX;
        m._42 += m_fScalePivotY;
    }
    const plat::D3DXQUATERNION& q = m_qRotation;
    if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f) {
        plat::D3DXMATRIX r;
        plat::D3DXMatrixRotationQuaternion(&r, &q);
        if (m_fRotPivotX != 0.0f || m_fRotPivotY != 0.0f) {
            plat::D3DXMATRIX t;
            plat::D3DXMatrixTranslation(&t, -m_fRotPivotX, -m_fRotPivotY, 0.0f);
            r = t * r;
            r._41 += m_fRotPivotX;
            r._42 += m_fRotPivotY;
        }
        // Rotation follows scaling, so its pivot is measured in already scaled coordinates.
        m = m * r;
    }
    // The position is added last, so neither scale nor rotation alters it.
    m._41 += m_fX;
    m._42 += m_fY;
    *m_pMatrix = m;
    // Alpha needs no mask because the shift drops its higher bits; the other channels are masked
    // so that an oversized factor cannot spill into its neighbours.
    m_dwColor = FactorBits(m_fA) << 24 | (FactorBits(m_fR) & 0xFF) << 16 | (FactorBits(m_fG) & 0xFF) << 8 |
                (FactorBits(m_fB) & 0xFF);
}

// Without a rectangle the whole image is drawn at its own size. With one and m_bStretch off, that
// part is drawn at the rectangle's size. With m_bStretch on, stretchToDisplay draws the part at
// the size of m_rcDisplay, while its absence draws the whole image at the rectangle's size.
bool CSprite2D::QuadFor(float x, float y, uint32_t picture, const plat::RECT* rect, bool stretchToDisplay,
                        QuadGeometry* quad) const {
    if (picture == 0) return false;
    SpritePictureSize size = GetSpritePictureSize(picture);
    float w = static_cast<float>(size.imageWidth);
    float h = static_cast<float>(size.imageHeight);
    quad->u0 = 0.0f;
    quad->v0 = 0.0f;
    // The texture can be larger than the image: 100 pixels in a 128-wide texture end at u =
    // 0.78125.
    quad->u1 = Ratio(w, size.texWidth);
    quad->v1 = Ratio(h, size.texHeight);
    if (rect != nullptr) {
        w = static_cast<float>(rect->right - rect->left);
        h = static_cast<float>(rect->bottom - rect->top);
        bool wholeImage = m_bStretch && !stretchToDisplay;
        if (!wholeImage) {
            quad->u0 = Ratio(static_cast<float>(rect->left), size.texWidth);
            quad->v0 = Ratio(static_cast<float>(rect->top), size.texHeight);
            quad->u1 = Ratio(static_cast<float>(rect->right), size.texWidth);
            quad->v1 = Ratio(static_cast<float>(rect->bottom), size.texHeight);
        }
        if (m_bStretch && stretchToDisplay) {
            w = static_cast<float>(m_rcDisplay.right - m_rcDisplay.left);
            h = static_cast<float>(m_rcDisplay.bottom - m_rcDisplay.top);
        }
    }
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
    // with pixels.
    quad->x0 = x - 0.5f;
    quad->y0 = y - 0.5f;
    quad->x1 = quad->x0 + w;
    quad->y1 = quad->y0 + h;
    return true;
}

void CSprite2D::DrawQuad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t color) {
    QuadGeometry q;
    if (!QuadFor(x, y, picture, rect, true, &q)) return;
    GetSpriteBatch()->AddQuad(q.x0, q.y0, q.x1, q.y1, m_nDepth, q.u0, q.v0, q.u1, q.v1, picture, color, m_pMatrix);
}

void CSprite2D::DrawQuad4(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0, uint32_t c1,
                          uint32_t c2, uint32_t c3) {
    QuadGeometry q;
    if (!QuadFor(x, y, picture, rect, false, &q)) return;
    GetSpriteBatch()->AddQuad4(q.x0, q.y0, q.x1, q.y1, m_nDepth, q.u0, q.v0, q.u1, q.v1, picture, c0, c1, c2, c3,
                               m_pMatrix);
}

void CSprite2D::DrawQuadTransformed(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t c0,
                                    uint32_t c1, uint32_t c2, uint32_t c3, const plat::D3DXMATRIX* matrix) {
    QuadGeometry q;
    if (!QuadFor(x, y, picture, rect, false, &q)) return;
    // Corners run top left, top right, bottom left, bottom right, matching the order of c0 to c3.
    // The caller's matrix changes them here, and the sprite's own matrix is passed on separately.
    float corners[4][3] = {{q.x0, q.y0, 0.0f}, {q.x1, q.y0, 0.0f}, {q.x0, q.y1, 0.0f}, {q.x1, q.y1, 0.0f}};
    if (matrix != nullptr) {
        for (auto& corner : corners) {
            plat::D3DXVECTOR3 in(corner[0], corner[1], corner[2]);
            plat::D3DXVECTOR3 out;
            plat::D3DXVec3TransformCoord(&out, &in, matrix);
            corner[0] = out.x;
            corner[1] = out.y;
            corner[2] = out.z;
        }
    }
    GetSpriteBatch()->DrawFreeQuad(corners, q.u0, q.v0, q.u1, q.v1, picture, c0, c1, c2, c3, m_pMatrix);
}

void CSprite2D::DrawQuadWave(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t color,
                             float amplitude, float phase, float period) {
    QuadGeometry q;
    if (!QuadFor(x, y, picture, rect, false, &q)) return;
    float corners[4][3] = {{q.x0, q.y0, 0.0f}, {q.x1, q.y0, 0.0f}, {q.x0, q.y1, 0.0f}, {q.x1, q.y1, 0.0f}};
    // A zero period has no wave to follow.
    if (period != 0.0f) {
        for (auto& corner : corners) {
            // Each corner shifts sideways by the sine of its own y, so the two corners of an edge
            // move together. With amplitude 10, phase 0 and period 100, y = 50 moves by 10 and y =
            // 150 by -10; a full cycle spans twice the period.
            corner[0] += amplitude * std::sin(plat::D3DX_PI * (phase + corner[1]) / period);
        }
    }
    GetSpriteBatch()->DrawFreeQuad(corners, q.u0, q.v0, q.u1, q.v1, picture, color, color, color, color, m_pMatrix);
}
