/*
 * Steps an effect manager on a clock that moves only by hand; the clock member is declared first,
 * so it exists before the manager and is destroyed after it.
 */
#include "EftFixture.h"

EffectWorld::EffectWorld() : m_mgr(std::make_unique<C3DEftMgr>()) {
    m_mgr->ClearAll();
    // The clock starts where the manager takes its first stamp.
    m_clock.Step(0);
    m_mgr->Update();
}

EffectWorld::~EffectWorld() = default;

void EffectWorld::Define(int32_t id, const C3DEftDef& def) { m_mgr->GetLib().TakeDef(id) = def; }

void EffectWorld::Frame(uint32_t ms) {
    m_clock.Step(ms);
    m_mgr->Update();
}

void EffectWorld::Advance(uint32_t ms) { m_clock.Step(ms); }

void EffectWorld::Ticks(int32_t count) {
    for (int32_t k = 0; k < count; ++k) m_mgr->Tick(nullptr);
}
