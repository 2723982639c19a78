// A world that runs the effect tests' definitions (built with the writer library's helpers): the
// effect manager over a hand-driven clock (one Update per frame of the given milliseconds).
#pragma once

#include <cstdint>
#include <memory>

#include "CtlTestUtil.h"
#include "EftWriter.h"
#include "scene/3DEftElement.h"
#include "scene/3DEftMgr.h"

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
