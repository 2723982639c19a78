/*
 * Drains the message queue and keeps a copy of each message taken, or just its code.
 */
#include "MessagePump.h"

std::vector<plat::MSG> PumpMessages() {
    std::vector<plat::MSG> taken;
    plat::MSG msg;
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
        taken.push_back(msg);
        // The quit message is already in the result as its last entry, but it is not dispatched
        // and later messages stay queued.
        if (msg.message == plat::WM_QUIT) break;
        plat::TranslateMessage(&msg);
        plat::DispatchMessage(&msg);
    }
    return taken;
}

std::vector<uint32_t> PumpMessageCodes() {
    std::vector<uint32_t> codes;
    for (const plat::MSG& m : PumpMessages()) codes.push_back(m.message);
    return codes;
}
