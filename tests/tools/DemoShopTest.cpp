// The demo server's answers to the item mall's entry requests, in their real layouts: a session in
// a channel asks and reads each answer field by field to its end; a request with bytes where none
// belong is dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoSession.h"
#include "DemoShop.h"
#include "DemoWorld.h"

using plat::CMsg;

namespace {

class DemoShopSession : public ::testing::Test {
protected:
    DemoShopSession() : session(1, world, accounts, "pw", [] { return 5u; }, [this](const std::string& line) { lines.push_back(line); }) {
        CMsg login(1000);
        login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        session.Handle(login);
        CMsg enter(1004);
        enter << uint16_t{0} << uint16_t{0};
        session.Handle(enter);
    }

    CDemoWorld world{3};
    CDemoAccounts accounts;
    std::vector<std::string> lines;
    CDemoSession session;
};

TEST_F(DemoShopSession, EachEntryRequestGetsItsAnswer) {
    ASSERT_EQ(session.GetPhase(), CDemoSession::Phase::InChannel);
    struct Case {
        uint16_t request, answer;
        int32_t second;      // H coins, or the sale phase / voucher count as a byte
        bool byteSecond;
    } cases[] = {{5028, 5029, CDemoShop::kHCoins, false},
                 {59004, 59005, CDemoShop::kNoSalePhase, true},
                 {63442, 63443, CDemoShop::kVouchers, true}};
    for (const Case& c : cases) {
        CMsg request(c.request);
        std::vector<CMsg> out = session.Handle(request);
        ASSERT_EQ(out.size(), 1u) << c.request;
        CMsg answer = out[0];
        answer.Clear();
        EXPECT_EQ(answer.GetID(), c.answer);
        int32_t result = -1, second = -1;
        answer >> result;
        if (c.byteSecond) {
            uint8_t value = 0;
            answer >> value;
            second = value;
        } else {
            answer >> second;
        }
        EXPECT_FALSE(answer.IsBad()) << c.request;
        EXPECT_EQ(answer.GetRemaining(), 0u) << c.request;
        EXPECT_EQ(result, 0) << c.request;
        EXPECT_EQ(second, c.second) << c.request;

        CMsg padded(c.request);
        padded << uint8_t{1};
        EXPECT_TRUE(session.Handle(padded).empty()) << c.request;
    }
    // The shopping-bag terms come too.
    CMsg bag(5023);
    std::vector<CMsg> terms = session.Handle(bag);
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms[0].GetID(), 5024);
}

}  // namespace
