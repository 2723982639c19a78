/*
 * Reduces a stream of input events to the list of actions that GetEvents returns. Each event first
 * has to pass the device filter; then four mouse types are copied unchanged and keys are
 * translated through the bindings. The list grows until ClearEvents, so the caller clears it
 * before feeding a new frame.
 */
#include "system/InputActionMap.h"

#include <algorithm>

namespace {

CInputActionMap* g_pInputActionMap = nullptr;

// Mat arrows to the lane actions (S, D, F, Space, J, K).
constexpr std::pair<uint32_t, uint32_t> kMatDefaults[] = {
    {0x8002, 31}, {0x8005, 32}, {0x8008, 33}, {0x800A, 57}, {0x8007, 36}, {0x8004, 37},
};

}  // namespace

CInputActionMap::CInputActionMap() { g_pInputActionMap = this; }

CInputActionMap::~CInputActionMap() {
    // A map constructed later has taken over the pointer and must keep it.
    if (g_pInputActionMap == this) g_pInputActionMap = nullptr;
}

CInputActionMap* CInputActionMap::Instance() { return g_pInputActionMap; }

void CInputActionMap::BindMatDefaults() {
    for (const auto& [key, action] : kMatDefaults) Bind(key, action);
}

void CInputActionMap::Bind(uint32_t key, uint32_t action) {
    // The search keeps keys unique, so OnInputEvent can stop at its first match.
    auto it = std::find_if(m_bindings.begin(), m_bindings.end(), [key](const auto& b) { return b.first == key; });
    if (it != m_bindings.end()) {
        if (action == 0) m_bindings.erase(it);
        else it->second = action;
    } else if (action != 0) {
        m_bindings.emplace_back(key, action);
    }
}

void CInputActionMap::ClearBindings() { m_bindings.clear(); }

void CInputActionMap::ClearEvents() { m_events.clear(); }

const std::vector<InputEvent>& CInputActionMap::GetEvents() const { return m_events; }

void CInputActionMap::OnInputEvent(const InputEvent& event) {
    // Mouse events carry small modifier flags in param1, so they pass with filter 0 and are
    // dropped with 0x8000.
    if ((event.param1 & 0xFF00) != m_dwDeviceFilter) return;
    switch (event.type) {
    case INPUT_LBUTTON_DOWN:
    case INPUT_LBUTTON_UP:
    case INPUT_RBUTTON_UP:
    case INPUT_LBUTTON_DBLCLK:
        m_events.push_back(event);
        return;
    case INPUT_KEY_DOWN:
    case INPUT_KEY_UP: {
        auto it = std::find_if(m_bindings.begin(), m_bindings.end(),
                               [&](const auto& b) { return b.first == event.param1; });
        // Unbound keys vanish here. With the mat defaults, 0x8002 becomes action 31 with its
        // original time.
        if (it != m_bindings.end()) m_events.push_back(InputEvent{event.type, it->second, 0, event.param3});
        return;
    }
    default:
        return;
    }
}

void CInputActionMap::SetDeviceFilter(uint32_t filter) { m_dwDeviceFilter = filter; }
