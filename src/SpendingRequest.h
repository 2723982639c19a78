// The one way out for requests that spend M coins or give away something of value. While the
// account's security password guard is not part of the program they go straight to the server;
// the guard takes over here, holding a request until the password is confirmed.
#pragma once

#include "platform/net/Msg.h"

void SendSpendingRequest(const plat::CMsg& msg, int flag);
