#include "SpendingRequest.h"

#include "dialog/global/SecurityPassword.h"

void SendSpendingRequest(const plat::CMsg& msg, int flag) { CSecurityPassword::GetInstance()->Send(msg, flag); }
