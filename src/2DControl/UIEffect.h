// A timed effect of the interface, owned by the sprite it animates: the sprite steps it every
// frame and deletes it once it reports itself finished.
#pragma once

#include <cstdint>

class CSprite2D;

class CUIEffect {
public:
    // Appends the effect to its target's list (the target then owns it).
    explicit CUIEffect(CSprite2D* target);
    virtual ~CUIEffect() = default;
    CUIEffect(const CUIEffect&) = delete;
    CUIEffect& operator=(const CUIEffect&) = delete;

    // Advances the effect to the target's age.
    virtual void FrameStep() = 0;
    virtual uint8_t IsFinished() = 0;
    virtual uint8_t IsPaused() = 0;
    void SetInterval(uint32_t milliseconds) { m_nInterval = milliseconds; }

protected:
    CSprite2D* m_pTarget;
    uint32_t m_nInterval = 50;
};
