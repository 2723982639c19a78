// Effect definitions built in code for the effect tests, and a world that runs them: the effect
// manager over a hand-driven clock (one Update per frame of the given milliseconds).
#pragma once

#include <cstdint>
#include <memory>

#include "CtlTestUtil.h"
#include "scene/3DEftElement.h"
#include "scene/3DEftMgr.h"

// A quad that lives `life` steps: two-point channels, alpha blend, one instance, size 1, speed
// and scale factors 1, colours and alpha 255 until its last step.
C3DEftElement QuadTemplate(int32_t life);
// A definition whose roots are the given templates (indices 0..count-1), started at once.
std::unique_ptr<C3DEftDef> DefOf(std::initializer_list<C3DEftElement> templates);
// Links template `child` under template `parent`.
void Link(C3DEftDef& def, int32_t parent, int32_t child);
// A curve through (x0, y0) and (x1, y1) in graph units.
C3DEftCurve Curve(float x0, float y0, float x1, float y1, float minimum, float maximum);

class EffectWorld {
public:
    EffectWorld();
    ~EffectWorld();
    EffectWorld(const EffectWorld&) = delete;
    EffectWorld& operator=(const EffectWorld&) = delete;

    C3DEftMgr& Mgr() { return *m_mgr; }
    // Puts a definition into the slot of an effect id.
    void Define(int32_t id, const C3DEftDef& def);
    // A frame of `ms` milliseconds: the clock moves, then the manager updates.
    void Frame(uint32_t ms);
    // Only the clock moves (the game frame updates the manager itself).
    void Advance(uint32_t ms);
    // `count` bare steps of the manager.
    void Ticks(int32_t count);

private:
    UiClock m_clock{1000};
    std::unique_ptr<C3DEftMgr> m_mgr;
};
