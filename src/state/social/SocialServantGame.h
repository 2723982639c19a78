// The servant game of the player menu: the own game data, the target's data that decides which
// of the charm and rescue buttons is enabled, and the answers to both.
#pragma once

#include <cstdint>

#include "platform/net/Msg.h"

class CSocialPlayerMenu;

namespace social {

struct ServantButtons {
    bool charm = false;
    bool rescue = false;
};
// Roles: 1 commoner, 2 master, 3 slave. A target charmed six times today cannot be charmed again.
ServantButtons ServantButtonsFor(const int32_t (&own)[11], int32_t targetRole, int32_t charmedToday,
                                 int32_t rescuedToday);
const char* ServantCharmText(int32_t result);
const char* ServantRescueText(int32_t result);

}  // namespace social

class CSocialServantGame {
public:
    explicit CSocialServantGame(CSocialPlayerMenu& menu) : m_menu(menu) {}

    // 63402, 63406, 63408 and 63410; false for any other message.
    bool OnMessage(plat::CMsg& msg);

    const int32_t (&GetGameValues() const)[11] { return m_values; }

private:
    void OnServantInfoAck(plat::CMsg& msg);
    void OnServantNtf(plat::CMsg& msg);

    CSocialPlayerMenu& m_menu;
    int32_t m_values[11] = {};
    int32_t m_target[3] = {};
};
