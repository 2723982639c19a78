// What happens in the demo contest room before the match starts, one step a link check: a late
// contestant arrives and joins team A, a contestant changes clothes, another walks across the
// stage and stops while a contestant chats, an onlooker takes the free seat, and the late
// contestant leaves again.
#pragma once

#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoMatchRoomEvents {
public:
    static constexpr int kSteps = 5;
    // The late contestant's name.
    static std::string LateName();
    // The next step's notices; empty once every step was told.
    std::vector<plat::CMsg> Next();
    bool Done() const { return m_step >= kSteps; }
    void Restart() { m_step = 0; }

private:
    int m_step = 0;
};
