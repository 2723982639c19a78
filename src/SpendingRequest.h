// The one way out for requests that spend M coins or give away something of value: through the
// account's security password guard, which holds a request until the password is confirmed.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/net/Msg.h"

void SendSpendingRequest(const plat::CMsg& msg, int flag);
// The same; the guard's ticket for the request when it holds it for the password, nothing when it
// went out at once (ask the guard's FateOf about a ticket to learn when it leaves or is dropped).
std::optional<uint32_t> SendSpendingRequestHeld(const plat::CMsg& msg, int flag);
