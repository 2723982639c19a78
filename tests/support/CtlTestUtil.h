// Input records as the input manager builds them and a UI host stand-in that notes what the
// controls ask of it, for tests of the control trees.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "2DControl/CtlHost.h"
#include "platform/core/Time.h"
#include "system/InputEvent.h"
#include "system/InstanceMgr.h"

// A pointer record (buttons, moves, double presses) at screen position (x, y).
InputEvent PointerInput(uint32_t type, uint32_t x, uint32_t y, uint32_t modifiers = 0);
InputEvent KeyInput(uint32_t type, uint32_t key, uint32_t modifiers = 0, uint32_t time = 0);
InputEvent WheelInput(int32_t delta, uint32_t modifiers = 0);

class FakeCtlHost : public Ctl2D::ICtlHost {
public:
    struct TipShown {
        float x, y;
        Ctl2D::CCtlBase* tip;
    };
    // Registers itself as the controls' host for its lifetime.
    FakeCtlHost();
    ~FakeCtlHost() override;
    FakeCtlHost(const FakeCtlHost&) = delete;
    FakeCtlHost& operator=(const FakeCtlHost&) = delete;

    void ShowTip(float x, float y, Ctl2D::CCtlBase* tip) override { shown.push_back({x, y, tip}); }
    void ClearTips() override { ++clears; }
    bool IsPressTaken() const override { return pressTaken; }
    void SetPressTaken(bool taken) override { pressTaken = taken; }
    bool IsModalOpen() const override { return modalOpen; }
    Ctl2D::CCtlBase* FindControl(const std::string& name) const override {
        auto it = controls.find(name);
        return it == controls.end() ? nullptr : it->second;
    }

    std::vector<TipShown> shown;
    int clears = 0;
    bool pressTaken = false;
    bool modalOpen = false;
    std::map<std::string, Ctl2D::CCtlBase*> controls;
};

// The system clock driven by hand, with the instance manager's local and game clocks on it: each
// Step is one frame of that many milliseconds, by which sprites age, effects tick and hovers age.
class UiClock {
public:
    explicit UiClock(uint32_t startMs = 1000);
    ~UiClock();
    UiClock(const UiClock&) = delete;
    UiClock& operator=(const UiClock&) = delete;

    void Step(uint32_t ms);

private:
    // Puts the hand-driven clock in place before the instance manager's clocks first read it.
    struct Source {
        explicit Source(plat::ManualClock& clock) { plat::SetTimeSource(clock.AsSource()); }
        ~Source() { plat::SetTimeSource({}); }
    };
    plat::ManualClock m_clock;
    Source m_source{m_clock};
    CInstanceMgr m_instances;
};
