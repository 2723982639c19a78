#include "SpendingRequest.h"

#include "MsgHelpers.h"

void SendSpendingRequest(const plat::CMsg& msg, int flag) { SendToServer(msg, flag); }
