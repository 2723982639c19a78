// The demo family's furniture and vault: the looks owned and in use follow a saved arrangement,
// purchases are paid by the vault or the player (refused when owned, unknown or too dear), the
// family mail and donations move the balances, and the vault's lists grow with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoFamily.h"

namespace {

using plat::CMsg;

constexpr const char* kDfsTestPlayer = "eve";

struct DfsAnswer {
    std::vector<CMsg> out;
    std::string problem;
};

DfsAnswer DfsAsk(CDemoFamily& families, CMsg request) {
    DfsAnswer answer;
    request.Clear();
    EXPECT_TRUE(families.Handle(request, kDfsTestPlayer, answer.out, answer.problem)) << request.GetID();
    for (CMsg& msg : answer.out) msg.Clear();
    return answer;
}

// Item id and in-use flag of each entry of the furniture list.
std::vector<std::pair<uint32_t, uint8_t>> DfsFurniture(CDemoFamily& families) {
    DfsAnswer answer = DfsAsk(families, CMsg(7587) << CDemoFamily::kOwnFamilyId);
    EXPECT_EQ(answer.out.size(), 1u);
    std::vector<std::pair<uint32_t, uint8_t>> entries;
    if (answer.out.empty()) return entries;
    int32_t result = -9, count = 0;
    answer.out[0] >> result >> count;
    for (int32_t i = 0; i < count; ++i) {
        std::pair<uint32_t, uint8_t> entry;
        answer.out[0] >> entry.first >> entry.second;
        entries.push_back(entry);
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(answer.out[0].IsBad());
    return entries;
}

int32_t DfsResult(DfsAnswer& answer) {
    int32_t result = -99;
    if (!answer.out.empty()) answer.out[0] >> result;
    return result;
}

TEST(DemoFamilyShopTest, ASavedArrangementSetsTheLooksInUse) {
    CDemoFamily families;
    families.Enable();
    // Notice, vault, clock, message board, check-in board.
    DfsAnswer saved = DfsAsk(families, CMsg(7591) << uint32_t{300} << uint32_t{500} << uint32_t{401} << uint32_t{202} << uint32_t{2});
    EXPECT_EQ(DfsResult(saved), 0);
    for (const auto& [id, inUse] : DfsFurniture(families))
        EXPECT_EQ(inUse, id == 401 || id == 202 || id == 2 ? 1 : 0) << id;
    // Another family's room shows none of these.
    DfsAnswer other = DfsAsk(families, CMsg(7587) << uint32_t{101});
    int32_t result = -1, count = -1;
    other.out.at(0) >> result >> count;
    EXPECT_EQ(count, 0);
}

TEST(DemoFamilyShopTest, PurchasesAreRefusedOrPaidByThePayer) {
    CDemoFamily families;
    families.Enable();
    families.NoteOwnMCoins(1000);
    struct Case {
        const char* what;
        uint32_t id;
        uint8_t mode;
        int32_t result;
    };
    const Case cases[] = {
        {"owned", 201, 1, 2},          {"unknown", 250, 1, 2},        {"the mail is sent, not bought", 601, 1, 2},
        {"too dear for the player", 203, 0, 3}, {"the vault pays", 203, 1, 0}, {"the player pays", 302, 0, 0},
        {"bought already", 203, 0, 2},
    };
    for (const Case& c : cases) {
        DfsAnswer answer = DfsAsk(families, CMsg(7595) << c.id << c.mode);
        EXPECT_EQ(DfsResult(answer), c.result) << c.what;
        if (c.result == 0) {
            uint32_t id = 0;
            answer.out[0] >> id;
            EXPECT_EQ(id, c.id) << c.what;
        }
    }
    EXPECT_EQ(families.SpentM(), 1000);
    bool owned = false;
    for (const auto& entry : DfsFurniture(families)) owned = owned || entry.first == 203;
    EXPECT_TRUE(owned);
    // The vault paid 1500 of 88000; the mail takes 100 more and says what is left.
    DfsAnswer mail = DfsAsk(families, CMsg(7520) << std::string("t") << std::string("x") << uint8_t{1} << uint32_t{601});
    uint32_t unused = 0, vault = 0;
    EXPECT_EQ(DfsResult(mail), 0);
    mail.out[0] >> unused >> vault;
    EXPECT_EQ(vault, 86400u);
    // The consumption list has the two purchases and the mail after the three the family started with.
    DfsAnswer spent = DfsAsk(families, CMsg(7559) << CDemoFamily::kOwnFamilyId);
    int32_t result = -1, count = 0;
    spent.out.at(0) >> result >> unused >> count;
    EXPECT_EQ(count, 6);
}

TEST(DemoFamilyShopTest, ADonationMovesCoinsIntoTheVault) {
    CDemoFamily families;
    families.Enable();
    families.NoteOwnMCoins(500);
    DfsAnswer tooMuch = DfsAsk(families, CMsg(7561) << CDemoFamily::kOwnFamilyId << uint32_t{501});
    EXPECT_EQ(DfsResult(tooMuch), -2);
    DfsAnswer done = DfsAsk(families, CMsg(7561) << CDemoFamily::kOwnFamilyId << uint32_t{200});
    uint32_t left = 0;
    EXPECT_EQ(DfsResult(done), 0);
    done.out[0] >> left;
    EXPECT_EQ(left, 300u);
    DfsAnswer list = DfsAsk(families, CMsg(7557) << CDemoFamily::kOwnFamilyId);
    int32_t result = -1, count = 0;
    uint32_t unused = 0;
    list.out.at(0) >> result >> unused >> count;
    EXPECT_EQ(count, 8);
}

TEST(DemoFamilyShopTest, ARequestCutShortIsNotAnswered) {
    CDemoFamily families;
    families.Enable();
    for (uint16_t id : {7587, 7591, 7595, 7520, 7557, 7559, 7561}) {
        DfsAnswer answer = DfsAsk(families, CMsg(id));
        EXPECT_TRUE(answer.out.empty()) << id;
        EXPECT_NE(answer.problem, "") << id;
    }
}

}  // namespace
