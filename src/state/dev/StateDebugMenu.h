// The developer menu (state 29): five entries chosen with Up and Down, left with Enter.
#pragma once

#include <cstdint>

#include "state/StateBase.h"

namespace Ctl2D {
class CCtlBase;
}

class CStateDebugMenu : public IState {
public:
    static constexpr int32_t ENTRIES = 5;
    static const char* const s_entries[ENTRIES];

    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void Render() override {}
    void RenderOverlay() override {}

    int32_t GetSelection() const { return m_nSelected; }

private:
    void PlaceArrow();

    int32_t m_nSelected = 0;
    Ctl2D::CCtlBase* m_pArrow = nullptr;
};
