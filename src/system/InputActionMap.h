// Turns the key events of one device class (keyboard or dance mat) into the game's action events,
// through bindings of key codes to action codes that the settings fill for each play mode.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "system/InputEvent.h"

class CInputActionMap {
public:
    CInputActionMap();
    virtual ~CInputActionMap();
    CInputActionMap(const CInputActionMap&) = delete;
    CInputActionMap& operator=(const CInputActionMap&) = delete;

    static CInputActionMap* Instance();

    virtual void BindMatDefaults();
    virtual void Reserved() {}
    // Action 0 removes the key's binding; another action replaces it or appends a new one.
    virtual void Bind(uint32_t key, uint32_t action);
    virtual void ClearBindings();
    virtual void ClearEvents();
    virtual const std::vector<InputEvent>& GetEvents() const;
    virtual void OnInputEvent(const InputEvent& event);
    // 0 for keyboard codes, 0x8000 for dance-mat codes.
    virtual void SetDeviceFilter(uint32_t filter);
    // An event taken as it is, past the bindings (the judge script's test mode types keys so).
    void AppendEvent(const InputEvent& event) { m_events.push_back(event); }

    const std::vector<std::pair<uint32_t, uint32_t>>& GetBindings() const { return m_bindings; }
    uint32_t GetDeviceFilter() const { return m_dwDeviceFilter; }

private:
    std::vector<std::pair<uint32_t, uint32_t>> m_bindings;  // (key, action) in the order added
    std::vector<InputEvent> m_events;
    uint32_t m_dwDeviceFilter = 0;
};
