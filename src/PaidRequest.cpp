/*
 * Takes one paid request from Idle through Confirmed to Sent, with Held in between while the
 * password guard keeps it. Begin locks the windows, a send uses up the confirmation, Refresh asks
 * the guard what became of a held request, and End is the only step back to Idle.
 */
#include "PaidRequest.h"

#include <memory>
#include <optional>

#include "2DControl/CtlBase.h"
#include "MsgHelpers.h"
#include "SpendingRequest.h"
#include "VogUIMgr.h"
#include "dialog/global/SecurityPassword.h"

CPaidRequestBase::CPaidRequestBase(LockFn lock) : m_lock(std::move(lock)) {}

// Unlocks directly, since End(true) would call Forget, whose override is already gone with the
// derived part.
CPaidRequestBase::~CPaidRequestBase() {
    if (m_stage != Stage::Idle && m_lock) m_lock(false);
}

CPaidRequestBase::LockFn CPaidRequestBase::LockControls(std::vector<std::string> names) {
    struct Locked {
        std::vector<std::string> names;
        // The controls this lock disabled; only those are enabled again, and only while the name
        // still stands for the same control (its dialog may be gone by then).
        std::vector<std::pair<std::string, Ctl2D::CCtlBase*>> taken;
    };
    // Shared, so that copies of the returned function work on one list and an unlock finds what
    // the lock took.
    auto state = std::make_shared<Locked>();
    state->names = std::move(names);
    return [state](bool locked) {
        CVogUIMgr* ui = CVogUIMgr::Instance();
        if (ui == nullptr) return;
        if (locked) {
            state->taken.clear();
            for (const std::string& name : state->names) {
                Ctl2D::CCtlBase* control = ui->FindControl(name);
                // A control already disabled by itself is not taken, so the unlock will not enable
                // it.
                if (control == nullptr || !control->IsShown() || control->IsSelfDisabled()) continue;
                control->Enable(false);
                state->taken.emplace_back(name, control);
            }
            return;
        }
        for (const auto& [name, control] : state->taken) {
            if (control != nullptr && ui->FindControl(name) == control) control->Enable(true);
        }
        state->taken.clear();
    };
}

bool CPaidRequestBase::IsPending() {
    Refresh();
    return m_stage != Stage::Idle;
}

bool CPaidRequestBase::Begin() {
    // IsPending refreshes first, so a request the guard has dropped no longer blocks a new
    // confirmation.
    if (IsPending()) return false;
    m_stage = Stage::Confirmed;
    if (m_lock) m_lock(true);
    return true;
}

bool CPaidRequestBase::Send(const plat::CMsg& msg, int flag) {
    if (m_stage != Stage::Confirmed) return false;
    m_stage = Stage::Sent;
    // A ticket comes back only for a held request; without one the stage stays Sent.
    if (const std::optional<uint32_t> ticket = SendSpendingRequestHeld(msg, flag)) {
        m_stage = Stage::Held;
        m_guardTicket = *ticket;
    }
    return true;
}

bool CPaidRequestBase::SendDirect(const plat::CMsg& msg, int flag, const SendFn& send) {
    if (m_stage != Stage::Confirmed) return false;
    m_stage = Stage::Sent;
    if (send) send(msg, flag);
    else SendToServer(msg, flag);
    return true;
}

void CPaidRequestBase::Refresh() {
    if (m_stage != Stage::Held) return;
    switch (CSecurityPassword::GetInstance()->FateOf(m_guardTicket)) {
        case CSecurityPassword::HeldFate::Waiting: return;
        case CSecurityPassword::HeldFate::Sent: m_stage = Stage::Sent; return;
        case CSecurityPassword::HeldFate::Dropped: End(true); return;
    }
}

void CPaidRequestBase::Update() { Refresh(); }

// Acts only before a send: a held or sent request keeps its stage and its lock.
void CPaidRequestBase::GiveUp() {
    if (m_stage == Stage::Confirmed) End(true);
}

bool CPaidRequestBase::Finish() {
    // The answer may come before the next Update, while the stage still reads Held although the
    // guard has sent the request.
    Refresh();
    if (m_stage != Stage::Sent) return false;
    // The caller takes what was confirmed before it is forgotten.
    End(false);
    return true;
}

// The stage is Idle before the unlock runs, so a callback that asks sees nothing pending.
void CPaidRequestBase::End(bool forget) {
    m_stage = Stage::Idle;
    if (forget) Forget();
    if (m_lock) m_lock(false);
}
