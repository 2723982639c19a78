// The demo server's answers for the pet dialog, request by request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoPetCare.h"

namespace {

// A request the server cannot read shows as ok false. A refusal is still an answer: its negative
// code is in the first message of out.
struct PcAnswer {
    bool ok = false;
    std::string problem;
    std::vector<plat::CMsg> out;
};

// Clear rewinds a message for reading and keeps its bytes, so the request can be built inline with
// << and each answer is read from its first field.
PcAnswer PcAsk(CDemoPetCare& server, plat::CMsg request) {
    request.Clear();
    PcAnswer a;
    a.ok = server.Handle(request, a.out, a.problem);
    for (plat::CMsg& m : a.out) m.Clear();
    return a;
}

// Reads the code that leads the first answer. With no answer it gives -999, which matches no
// expected code. The read moves the message on, so a second call would not see the code again.
int32_t PcResult(PcAnswer& a) {
    int32_t v = -999;
    if (!a.out.empty()) a.out[0] >> v;
    return v;
}

TEST(DemoPetCare, ActionsChangeThePetsAndTheAbandonIsRefused) {
    CDemoPetCare server;
    // Requests name pets by id and the checks by index: ids 7, 8 and 9 are indexes 0, 1 and 2. The
    // assert stops the test before an index could pass the end.
    ASSERT_EQ(server.Pets().size(), 4u);
    EXPECT_EQ(server.Pets()[2].kind, 1000122u);
    EXPECT_EQ(server.Pets()[2].level, 20);
    EXPECT_EQ(server.Pets()[3].kind, 1000145u);
    // Carrying the dog rests the cat; an adventure writes its state in four bytes.
    PcAnswer carry = PcAsk(server, plat::CMsg(11006) << uint32_t{8} << uint8_t{1});
    ASSERT_TRUE(carry.ok) << carry.problem;
    EXPECT_EQ(PcResult(carry), 0);
    EXPECT_EQ(server.Pets()[0].state, 0);
    EXPECT_EQ(server.Pets()[1].state, 1);
    PcAnswer risk = PcAsk(server, plat::CMsg(11006) << uint32_t{8} << uint32_t{3});
    EXPECT_EQ(PcResult(risk), 0);
    EXPECT_EQ(server.Pets()[1].state, 3);
    // The same state 3 in one byte is answered with -5, so the width of the field matters as well
    // as its value.
    PcAnswer shortRisk = PcAsk(server, plat::CMsg(11006) << uint32_t{8} << uint8_t{3});
    EXPECT_EQ(PcResult(shortRisk), -5);
    // The recall carries no pet id; it brings the adventuring pet from state 3 back to 0.
    PcAnswer recall = PcAsk(server, plat::CMsg(11022));
    EXPECT_EQ(PcResult(recall), 0);
    EXPECT_EQ(server.Pets()[1].state, 0);
    PcAnswer abandon = PcAsk(server, plat::CMsg(11002) << uint32_t{7});
    EXPECT_EQ(PcResult(abandon), -2);
    EXPECT_EQ(server.Pets().size(), 4u);
    // The cat girl evolves once to stage 2, learns a motion, and a short request is malformed.
    PcAnswer evolve = PcAsk(server, plat::CMsg(11024) << uint32_t{9});
    EXPECT_EQ(PcResult(evolve), 0);
    EXPECT_EQ(server.Pets()[2].stage, 2);
    PcAnswer learn = PcAsk(server, plat::CMsg(11026) << uint32_t{9} << uint8_t{4});
    EXPECT_EQ(PcResult(learn), 0);
    // Motions are a bit set: motion 4 is bit 4, value 16.
    EXPECT_NE(server.Pets()[2].motions & (1u << 4), 0u);
    EXPECT_FALSE(PcAsk(server, plat::CMsg(11026) << uint32_t{9}).ok);
}

TEST(DemoPetCare, TheBagDressesRenamesRenewsAndSells) {
    CDemoPetCare server;
    PcAnswer bag = PcAsk(server, plat::CMsg(11014));
    ASSERT_EQ(bag.out.size(), 1u);
    uint32_t count = 0;
    bag.out[0] >> count;
    EXPECT_EQ(count, server.Bag().size());
    PcAnswer dress = PcAsk(server, plat::CMsg(11004) << uint32_t{1051050} << uint32_t{9});
    EXPECT_EQ(PcResult(dress), 0);
    EXPECT_EQ(server.Pets()[2].worn[1], 1051050u);
    // Dressing and renaming share request 11004; the name item is followed by one more field, the
    // new name.
    PcAnswer rename = PcAsk(server, plat::CMsg(11004) << uint32_t{1090011} << uint32_t{7} << std::string("大猫"));
    EXPECT_EQ(PcResult(rename), 0);
    EXPECT_EQ(server.Pets()[0].name, "大猫");
    PcAnswer renew = PcAsk(server, plat::CMsg(7010) << uint32_t{1052001});
    EXPECT_EQ(PcResult(renew), 0);
    // Only one item was renewed, so this also requires that no other entry of the bag is expired.
    for (const CDemoPetCare::Entry& e : server.Bag()) EXPECT_EQ(e.expired, 0) << e.id;
    PcAnswer sell = PcAsk(server, plat::CMsg(11016) << uint32_t{1090006});
    ASSERT_TRUE(sell.ok);
    EXPECT_EQ(sell.out[0].GetID(), 11017);
    for (const CDemoPetCare::Entry& e : server.Bag()) EXPECT_NE(e.id, 1090006u);
}

}  // namespace
