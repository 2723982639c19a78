/*
 * Swaps fields of a shared material for the time one model draws and puts the old values back
 * afterwards. Each Apply reads the current value into the override before writing its own, so
 * Apply and Restore must come in pairs: a second Apply in between would save the override's own
 * value as the original. Scroll offsets advance in Update, while animation frames advance inside
 * Apply from the local clock.
 */
#include "system/MaterialOverride.h"

#include "system/Camera.h"
#include "system/MeshPart.h"

void TextureSwapOverride::Apply() {
    m_hSaved = m_pMaterial->m_hTexture;
    m_pMaterial->m_hTexture = m_hTexture;
}

void TextureSwapOverride::Restore() { m_pMaterial->m_hTexture = m_hSaved; }

void TextureScrollOverride::Update(uint32_t elapsedMs) {
    float seconds = static_cast<float>(elapsedMs) * 0.001f;
    for (auto [offset, speed] : {std::pair{&m_fOffsetU, m_fSpeedU}, std::pair{&m_fOffsetV, m_fSpeedV}}) {
        *offset += speed * seconds;
        // Sixteen is a whole number of texture repeats, so a repeating texture shows no jump when
        // 16.5 becomes 0.5, and the offset stays small enough to keep its float precision.
        if (*offset > 16) *offset -= 16;
        if (*offset < -16) *offset += 16;
    }
}

MaterialAnimOverride::MaterialAnimOverride(MeshMaterial* material, MeshTexAnim* animation)
    : MaterialOverride(material), m_hSavedTexture(material->m_hTexture), m_pAnimation(animation) {}

void MaterialAnimOverride::Apply() { ApplyAt(LocalTimeNow()); }

void MaterialAnimOverride::ApplyAt(uint32_t now) {
    const auto& frames = m_pAnimation->m_frames;
    // Returning here saves nothing, yet Restore still writes the saved handle; the constructor
    // fills it from the material for that case.
    if (frames.empty()) return;
    if (m_nFrame >= frames.size()) m_nFrame = 0;
    m_hSavedTexture = m_pMaterial->m_hTexture;
    m_pMaterial->m_hTexture = frames[m_nFrame];
    // The first call only starts the interval, so the first frame gets its full time.
    if (m_nLastSwitch == 0xFFFFFFFFu) {
        m_nLastSwitch = now;
        return;
    }
    // The unsigned difference stays right when the millisecond clock wraps past zero.
    if (now - m_nLastSwitch < static_cast<uint32_t>(m_pAnimation->m_nInterval)) return;
    m_nLastSwitch = now;
    // The new frame shows from the next Apply on. With four frames a loop goes from 3 to 0, while
    // a single run stays on 3.
    if (++m_nFrame >= frames.size()) m_nFrame = m_pAnimation->m_bLoop ? 0 : static_cast<uint32_t>(frames.size() - 1);
}

void MaterialAnimOverride::Restore() { m_pMaterial->m_hTexture = m_hSavedTexture; }

void TextureOffsetOverride::Apply() {
    m_nSavedFlags = m_pMaterial->m_nFlags;
    m_fSavedU = m_pMaterial->m_fOffsetU;
    m_fSavedV = m_pMaterial->m_fOffsetV;
    m_pMaterial->m_nFlags |= MMF_TEXTRANSFORM;
    m_pMaterial->m_fOffsetU = m_fOffsetU;
    m_pMaterial->m_fOffsetV = m_fOffsetV;
}

// The whole flag word is put back, so a texture transform that was already on stays on.
void TextureOffsetOverride::Restore() {
    m_pMaterial->m_nFlags = m_nSavedFlags;
    m_pMaterial->m_fOffsetU = m_fSavedU;
    m_pMaterial->m_fOffsetV = m_fSavedV;
}

void FactorOverride::Apply() {
    m_nSavedFlags = m_pMaterial->m_nFlags;
    m_nSavedFactor = m_pMaterial->*m_pFactor;
    m_pMaterial->m_nFlags |= m_nFlag;
    m_pMaterial->*m_pFactor = m_nColour;
}

void FactorOverride::Restore() {
    m_pMaterial->m_nFlags = m_nSavedFlags;
    m_pMaterial->*m_pFactor = m_nSavedFactor;
}

ColourOverride::ColourOverride(MeshMaterial* material, uint32_t colour)
    : FactorOverride(material, colour, MMF_FACTOR_ADDSMOOTH, &MeshMaterial::m_nFactorAddSmooth) {}

TintOverride::TintOverride(MeshMaterial* material, uint32_t colour)
    : FactorOverride(material, colour, MMF_FACTOR_ALPHA, &MeshMaterial::m_nFactorAlpha) {}
