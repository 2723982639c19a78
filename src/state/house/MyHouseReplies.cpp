#include "dialog/global/RainbowDlg.h"
#include "state/SharedReplies.h"
#include "state/house/StateMyHouse.h"
#include "state/social/SocialHallReplies.h"
#include "system/RuntimeLog.h"

// The mail dialog lists what the shared store holds: the list fills it before the dialog hears it.
void CStateMyHouse::OnMailBoxAck(CMsg& msg) {
    bool unread = false;
    if (!social::ReadMailBox(msg, unread)) LOG_WARNING("CStateMyHouse::OnMailBoxAck", "damaged mailbox list dropped");
}

void CStateMyHouse::OnRainbowTaskOpenAck(CMsg& msg) {
    // The task state is stored first; a fresh dialog then draws it.
    if (!StoreRainbowTask(msg)) return;
    DeleteDialog(RAINBOW);
    OpenDialog(RAINBOW, new CRainbowDlg());
}
