/*
 * Answers two of the agency's dialogs from fixed tables plus two running totals, and builds a
 * customer text table. Handle picks its branch by message id: the turnover request reads no fields
 * and changes nothing, while a purchase lowers the coins and raises the satisfaction kept in the
 * object, so later purchases see the new totals.
 */
#include "DemoAgencyDialogs.h"

#include <algorithm>
#include <iterator>

namespace {

// Keep in step with the cases in Handle, as RequestIds hands out this list.
constexpr uint16_t kDemoAgencyDialogRequests[] = {63074, 63092};

struct DemoTurnoverDay {
    // In each row gross is the sum of record, film and magazine, e.g. 1200000 + 900000 + 500000 =
    // 2600000.
    uint32_t first, second, gross, record, film, magazine;
};
// The last seven days, yesterday first: sales grow through the week.
constexpr DemoTurnoverDay kDemoTurnover[] = {
    {95, 100, 2600000, 1200000, 900000, 500000}, {92, 100, 1800000, 900000, 600000, 300000},
    {85, 100, 1200000, 700000, 350000, 150000},  {80, 100, 620000, 400000, 150000, 70000},
    {72, 100, 240000, 160000, 60000, 20000},     {60, 100, 45000, 30000, 12000, 3000},
    {40, 100, 8000, 6000, 2000, 0}};

// What each offer of the purchase dialog gives and costs.
struct DemoSatisfyOffer {
    uint32_t points, cost;
};
constexpr DemoSatisfyOffer kDemoSatisfyOffers[] = {{10, 10}, {50, 45}, {100, 80}};

}  // namespace

std::vector<uint16_t> CDemoAgencyDialogs::RequestIds() {
    return std::vector<uint16_t>(std::begin(kDemoAgencyDialogRequests), std::end(kDemoAgencyDialogRequests));
}

bool CDemoAgencyDialogs::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case 63074: {
        plat::CMsg answer(63075);
        answer << static_cast<uint32_t>(std::size(kDemoTurnover));
        for (const DemoTurnoverDay& day : kDemoTurnover)
            answer << day.first << day.second << day.gross << day.record << day.film << day.magazine << std::string("");
        out.push_back(answer);
        return true;
    }
    case 63092: {
        uint8_t choice = 0;
        msg >> choice;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed satisfaction purchase";
            return true;
        }
        // Checked before indexing; with three offers, choices 0 to 2 pass.
        if (choice >= std::size(kDemoSatisfyOffers)) {
            out.push_back(plat::CMsg(63093) << uint32_t{3});
            return true;
        }
        const DemoSatisfyOffer& offer = kDemoSatisfyOffers[choice];
        if (m_coins < offer.cost) {
            out.push_back(plat::CMsg(63093) << uint32_t{1});
            return true;
        }
        // The check above keeps this unsigned subtraction from wrapping. From the start values,
        // choice 0 leaves 4990 coins and 95 points.
        m_coins -= offer.cost;
        m_satisfaction += offer.points;
        out.push_back(plat::CMsg(63093) << uint32_t{0} << choice << m_coins << m_satisfaction);
        return true;
    }
    default: return false;
    }
}

std::string DemoCustomerInfo() {
    std::string text;
    // Rows run from "20 40 80" to "79 158 316".
    for (int n = 0; n < 60; ++n)
        text += std::to_string(20 + n) + " " + std::to_string(40 + 2 * n) + " " + std::to_string(80 + 4 * n) + "\r\n";
    return text;
}
