// The demo server's answers for the agency's daily grade and satisfaction purchase dialogs: seven
// days of turnover, and the purchase of an offer with the demo player's M coins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoAgencyDialogs {
public:
    static constexpr uint32_t START_SATISFACTION = 85;
    static constexpr uint32_t START_COINS = 5000;

    static std::vector<uint16_t> RequestIds();
    // The answers to one of its requests; false for other ids. `problem` is set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

private:
    uint32_t m_satisfaction = START_SATISFACTION;
    uint32_t m_coins = START_COINS;
};

// The level thresholds of the demo's customers ("CustomerInfo.txt"), one row per customer number.
std::string DemoCustomerInfo();
