#include "CtlTestUtil.h"

InputEvent PointerInput(uint32_t type, uint32_t x, uint32_t y, uint32_t modifiers) {
    InputEvent e;
    e.type = type;
    e.param1 = modifiers;
    // x fills the low 16 bits and y the high 16: (10, 20) becomes 0x0014000A.
    e.param2 = (x & 0xFFFF) | (y & 0xFFFF) << 16;
    return e;
}

InputEvent KeyInput(uint32_t type, uint32_t key, uint32_t modifiers, uint32_t time) {
    InputEvent e;
    e.type = type;
    e.param1 = key;
    e.param2 = modifiers;
    e.param3 = time;
    return e;
}

InputEvent WheelInput(int32_t delta, uint32_t modifiers) {
    InputEvent e;
    e.type = INPUT_WHEEL;
    e.param1 = modifiers;
    // A negative delta keeps its bit pattern: -120 is stored as 0xFFFFFF88 and casts back to -120.
    e.param2 = static_cast<uint32_t>(delta);
    return e;
}

FakeCtlHost::FakeCtlHost() { Ctl2D::SetCtlHost(this); }

FakeCtlHost::~FakeCtlHost() { Ctl2D::SetCtlHost(nullptr); }

UiClock::UiClock(uint32_t startMs) : m_clock(startMs) {
    m_instances.GetLocalTime()->Advance();
    m_instances.GetNormalTimer()->Start(0, 0);
}

UiClock::~UiClock() = default;

// The source clock moves first, because the other two take their new time from it.
void UiClock::Step(uint32_t ms) {
    m_clock.Advance(ms);
    m_instances.GetLocalTime()->Advance();
    m_instances.GetNormalTimer()->Advance();
}
