// The one way out for requests that spend M coins or give away something of value: through the
// account's security password guard, which holds a request until the password is confirmed.
#pragma once

#include "platform/net/Msg.h"

void SendSpendingRequest(const plat::CMsg& msg, int flag);
