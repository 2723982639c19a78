/*
 * Moves, draws and disposes of worms, with the state deciding what a worm does. A crawling worm
 * steps along its side's axis; once set to beaten it flies off the screen and then marks itself
 * gone, after which it neither moves nor draws. Each step is the engine's speed times its frame
 * time, so the engine must refresh its timer before updating worms. Engine, panel and frame are
 * borrowed pointers that may be null, and Reset drops them before the factory deletes the worm.
 */
#include "2DControl/BeatupWorm.h"

#include "2DControl/BeatupLane.h"
#include "2DControl/CtlBeatupNote.h"
#include "system/SpritePictures.h"
#include "system/TextureMgr.h"

namespace Ctl2D {

void CBeatupWorm::Update() {
    if (m_nState == kCrawling)
        Crawl();
    else if (m_nState == kBeaten)
        Fly();
}

void CBeatupWorm::Crawl() {
    if (m_pEngine == nullptr) return;
    const float d = m_pEngine->GetSpeed() * m_pEngine->GetFrameTime();
    m_pEngine->AddDistance(d);
    // y grows downwards, so sides 0 to 3 mean right, left, down and up.
    switch (m_nSide) {
    case 0: m_fX += d; break;
    case 1: m_fX -= d; break;
    case 2: m_fY += d; break;
    case 3: m_fY -= d; break;
    default: break;
    }
}

void CBeatupWorm::Fly() {
    if (m_pEngine == nullptr) {
        m_nState = kGone;
        return;
    }
    const float frameTime = m_pEngine->GetFrameTime();
    const float d = frameTime * m_fFactor * m_pEngine->GetSpeed();
    // The factor is left out here: at speed 100, frame time 0.02 and factor 3 the worm moves 6
    // units per axis, but the sum grows by 2.
    m_pEngine->AddDistance(frameTime * m_pEngine->GetSpeed());
    switch (m_nLane) {
    case 0: m_fX -= d; m_fY -= d; break;
    case 1: m_fX -= d; break;
    case 2: m_fX -= d; m_fY += d; break;
    case 3: m_fX += d; m_fY -= d; break;
    case 4: m_fX += d; break;
    case 5: m_fX += d; m_fY += d; break;
    default: break;
    }
    // Each lane's flight has a horizontal part, so x alone is enough to tell that the worm has
    // left.
    if (m_fX < 0.0f || m_fX > kScreenRight) m_nState = kGone;
}

void CBeatupWorm::Draw() {
    if (m_pPanel == nullptr || m_pFrame == nullptr || m_pFrame->handle == 0 || m_nState == kGone) return;
    plat::RECT rect{m_pFrame->left, m_pFrame->top, m_pFrame->right, m_pFrame->bottom};
    if (!m_pFrame->rectSet) {
        const SpritePictureSize size = GetSpritePictureSize(m_pFrame->handle);
        rect = plat::RECT{0, 0, static_cast<int32_t>(size.imageWidth), static_cast<int32_t>(size.imageHeight)};
    }
    float x = m_fX;
    float y = m_fY;
    // Only crawling worms are cut to the panel; beaten ones may fly across its border. Without an
    // engine both panel sizes are 0, so a crawling worm is then not drawn.
    if (m_nState == kCrawling) {
        const float pw = static_cast<float>(m_pEngine != nullptr ? m_pEngine->GetPanelWidth() : 0);
        const float ph = static_cast<float>(m_pEngine != nullptr ? m_pEngine->GetPanelHeight() : 0);
        const float w = static_cast<float>(rect.right - rect.left);
        const float h = static_cast<float>(rect.bottom - rect.top);
        auto inside = [&](float px, float py) { return px >= 0.0f && px < pw && py >= 0.0f && py < ph; };
        if (!inside(x, y) && !inside(x + w, y) && !inside(x, y + h) && !inside(x + w, y + h)) return;
        // With x at -5, five columns are cut from the left of the picture and the rest is drawn at
        // 0, so the visible part does not shift.
        if (x < 0.0f) {
            rect.left += static_cast<int32_t>(-x);
            x = 0.0f;
        }
        if (x + w > pw) rect.right -= static_cast<int32_t>(x + w - pw);
        if (y < 0.0f) {
            rect.top += static_cast<int32_t>(-y);
            y = 0.0f;
        }
        if (y + h > ph) rect.bottom -= static_cast<int32_t>(y + h - ph);
        if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    }
    m_pPanel->DrawQuad(x, y, m_pFrame->handle, &rect, m_dwColour);
}

void CBeatupWorm::GetPos(float* x, float* y) const {
    if (x != nullptr) *x = m_fX;
    if (y != nullptr) *y = m_fY;
}

const PicRecord* CBeatupWorm::SetFrame(const PicRecord* frame) {
    const PicRecord* previous = m_pFrame;
    m_pFrame = frame;
    return previous;
}

void CBeatupWorm::SetGridPos(int32_t column, int32_t lane) {
    m_nColumn = column;
    m_nLane = lane;
}

void CBeatupWorm::GetGridPos(int32_t* column, int32_t* lane) const {
    if (column != nullptr) *column = m_nColumn;
    if (lane != nullptr) *lane = m_nLane;
}

void CBeatupWorm::SetPos(float x, float y) {
    m_fX = x;
    m_fY = y;
}

void CBeatupWorm::Reset() {
    m_pFrame = nullptr;
    m_pEngine = nullptr;
    m_pPanel = nullptr;
}

void CBeatupWormFactory::Destroy(IBeatupWorm* worm) {
    if (worm == nullptr) return;
    worm->Reset();
    delete worm;
}

}  // namespace Ctl2D
