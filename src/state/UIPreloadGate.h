// What the state manager and the state base ask of the UI picture preloader, which loads the
// picture folders of the screens after the login ahead of need. A state whose picture group the
// preloader is still loading waits before it starts its own loading.
//
// The preloader installs itself with SetUIPreloadGate when it is created (and removes itself
// when it goes); without one, no state ever waits.
#pragma once

#include <cstdint>

class IUIPreloadGate {
public:
    // Preload status of a state's picture group.
    enum Status { IDLE = 0, LOADING = 1, GIVEN_UP = 2, LOADED = 3 };

    virtual ~IUIPreloadGate() = default;
    // The state being entered or running, and the one before it; the preloader records ids it
    // has no group for as the login (1).
    virtual void SetCurrentState(int32_t id) = 0;
    virtual void SetPreviousState(int32_t id) = 0;
    virtual int32_t GetCurrentState() const = 0;
    // A state change was asked for: a group being loaded gives up at its next picture.
    virtual void RequestAbort() = 0;
    virtual int32_t GetStatus(int32_t id) const = 0;
    virtual void SetStatus(int32_t id, int32_t status) = 0;
    // The preloader's worker has ended: a group still marked loading will never be served.
    virtual bool IsFinished() const = 0;
    // The current state has loaded (after the login: queues the next screens' pictures).
    virtual void OnStateLoaded() = 0;
};

void SetUIPreloadGate(IUIPreloadGate* gate);
IUIPreloadGate* GetUIPreloadGate();
