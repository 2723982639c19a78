// A request that spends currency (G, M, star coins, the family vault) or gives something away.
// It leaves once, through the account's security password guard; the windows that could send it
// again stay locked from the player's confirmation until its answer, a refusal, or the password
// box's cancel gives them back; and it keeps what the player confirmed (item, index, page, count,
// receiver), so that a delayed send and the answer use that, never what is shown by then.
//
// A dialog keeps one per kind of paid request, calls Update() every frame, and in the answer's
// handler takes the confirmed context with TakeAnswer(): nothing comes back for an answer no
// request of its own is out for, and the dialog compares what comes back with what it shows now
// before it changes the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Msg.h"

class CPaidRequestBase {
public:
    // Called with true to lock the sending windows, with false to give them back.
    using LockFn = std::function<void(bool locked)>;

    explicit CPaidRequestBase(LockFn lock);
    CPaidRequestBase(const CPaidRequestBase&) = delete;
    CPaidRequestBase& operator=(const CPaidRequestBase&) = delete;

    // Locks the named controls (looked up in the UI manager when locking) and gives each back the
    // enabled state of its own it had; a hidden or missing control is left alone.
    static LockFn LockControls(std::vector<std::string> names);

    // Confirmed and not yet answered, given up or dropped by the guard.
    bool IsPending();
    // Sends the confirmed request through the guard. Sends nothing when nothing is confirmed or
    // it was sent already: each confirmation pays once.
    bool Send(const plat::CMsg& msg, int flag);
    // Sends the confirmed request straight to the server, past the guard: for a request the
    // password does not cover (paid in star coins, or using up what the player owns), awaited and
    // bound all the same. `send` sends it another way than the network handler when given.
    using SendFn = std::function<void(const plat::CMsg&, int)>;
    bool SendDirect(const plat::CMsg& msg, int flag, const SendFn& send = {});
    // Each frame: a request the guard dropped (its password box cancelled or closed, a later
    // guarded request taking its place) gives the windows back.
    void Update();
    // The player left before a delayed send went out: nothing is sent, the windows come back.
    void GiveUp();

protected:
    bool Begin();
    // The answer arrived: true when it answers a request of this one that went out; the windows
    // come back and the confirmed context is left for the caller to take.
    bool Finish();
    virtual void Forget() = 0;
    // The owner goes (a dialog closed, a screen left) with a request out: its windows come back,
    // and an answer that comes later finds no one to apply it to.
    virtual ~CPaidRequestBase();

private:
    enum class Stage { Idle, Confirmed, Held, Sent };
    void Refresh();
    void End(bool forget);

    LockFn m_lock;
    Stage m_stage = Stage::Idle;
    uint32_t m_guardTicket = 0;
};

template <class Confirmed>
class CPaidRequest final : public CPaidRequestBase {
public:
    using CPaidRequestBase::CPaidRequestBase;
    ~CPaidRequest() override = default;

    // The player confirmed: the windows lock. False, and nothing changes, while an earlier
    // confirmation is still pending.
    bool Confirm(Confirmed confirmed) {
        if (!Begin()) return false;
        m_confirmed = std::move(confirmed);
        return true;
    }
    // Confirms and sends at once.
    bool Send(Confirmed confirmed, const plat::CMsg& msg, int flag) {
        return Confirm(std::move(confirmed)) && CPaidRequestBase::Send(msg, flag);
    }
    bool SendDirect(Confirmed confirmed, const plat::CMsg& msg, int flag, const SendFn& send = {}) {
        return Confirm(std::move(confirmed)) && CPaidRequestBase::SendDirect(msg, flag, send);
    }
    using CPaidRequestBase::Send;
    using CPaidRequestBase::SendDirect;
    // What the pending request was confirmed for; null while none is pending.
    const Confirmed* Pending() { return IsPending() ? &*m_confirmed : nullptr; }
    // Called by the answer's handler, whatever the answer says: what the answered request was
    // confirmed for, or nothing when no request of this one was out.
    std::optional<Confirmed> TakeAnswer() {
        if (!Finish()) return std::nullopt;
        return std::exchange(m_confirmed, std::nullopt);
    }

private:
    void Forget() override { m_confirmed.reset(); }

    std::optional<Confirmed> m_confirmed;
};
