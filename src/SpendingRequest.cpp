/*
 * Hands spending requests to the password guard and tells whether one was held.
 */
#include "SpendingRequest.h"

#include "dialog/global/SecurityPassword.h"

void SendSpendingRequest(const plat::CMsg& msg, int flag) { CSecurityPassword::GetInstance()->Send(msg, flag); }

std::optional<uint32_t> SendSpendingRequestHeld(const plat::CMsg& msg, int flag) {
    SendSpendingRequest(msg, flag);
    const CSecurityPassword* guard = CSecurityPassword::GetInstance();
    // The guard may be holding a request with another id, which is not this one.
    if (!guard->HasHeldRequest() || guard->GetHeldRequest().GetID() != msg.GetID()) return std::nullopt;
    return guard->HeldTicket();
}
