// A state whose 2D-interface load waits until the test opens its gate (no gate: it loads at
// once), so a test can hold a state busy as long as it needs.
#pragma once

#include "platform/core/Sync.h"
#include "state/StateBase.h"

class GatedState : public IState {
public:
    explicit GatedState(plat::Event* gate) : m_gate(gate) {}
    void Load2DInterface() override {
        if (m_gate) m_gate->Wait(10000);
    }
    void Initialize() override {}
    void Leave() override {}
    void MainStep() override {}
    void Render() override {}
    void RenderOverlay() override {}

private:
    plat::Event* m_gate;
};
