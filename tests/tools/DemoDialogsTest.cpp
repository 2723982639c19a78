// The demo server's answers for the global dialogs, request by request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoDialogs.h"
#include "DemoVip.h"

namespace {

// Tests the demo server's answers by sending CDemoDialogs one request after another and reading
// the reply fields in the order they were written. DdAsk carries a request through Handle and
// collects the verdict, the problem text and the replies; DdRequest builds requests made of int32
// fields, and DdInt takes the replies apart. Each test owns a fresh server, but within a test the
// server remembers earlier requests, so the steps cannot be reordered freely. The last test does
// the same with CDemoVip through its own lambda.
struct DdAnswer {
    bool ok = false;
    std::string problem;
    std::vector<plat::CMsg> out;
};

// The request is taken by value, so clearing and handling it leaves the caller's message alone
// unless it was moved in. Clear keeps the payload, as the values read after it show. The player's
// name is fixed here; the search and care requests below use the same one.
DdAnswer DdAsk(CDemoDialogs& server, plat::CMsg request) {
    request.Clear();
    DdAnswer a;
    a.ok = server.Handle(request, "舞者", a.out, a.problem);
    for (plat::CMsg& m : a.out) m.Clear();
    return a;
}

// Each value is written as four bytes, so requests with byte or string fields are built by hand in
// the tests.
plat::CMsg DdRequest(uint16_t id, std::initializer_list<int32_t> values) {
    plat::CMsg msg(id);
    for (int32_t v : values) msg << v;
    return msg;
}

// Each call moves on to the next field, so the order of calls in a test is the field order of the
// message.
int32_t DdInt(plat::CMsg& msg) {
    int32_t v = 0;
    msg >> v;
    return v;
}

// The treasure house's state message read back: left, jars, tickets.
struct DdHouse {
    int32_t left = 0, used = 0;
    std::vector<int32_t> jars;
    int32_t tickets = 0;
};
// Reads the whole message, skipping fields the test doesn't check, because the final check wants
// nothing left over. The fields add up to 34 integers: 1 result, 7 skipped, left, used, 1 skipped,
// 9 jars, 11 skipped, tickets, 2 skipped. EXPECT is used because ASSERT doesn't compile in a
// function that returns a value.
DdHouse DdReadHouse(plat::CMsg& msg) {
    DdHouse h;
    EXPECT_EQ(msg.GetID(), 63202);
    EXPECT_EQ(DdInt(msg), 0);
    for (int i = 0; i < 7; ++i) DdInt(msg);
    h.left = DdInt(msg);
    h.used = DdInt(msg);
    DdInt(msg);
    for (int i = 0; i < 9; ++i) h.jars.push_back(DdInt(msg));
    DdInt(msg);
    for (int i = 0; i < 10; ++i) DdInt(msg);
    h.tickets = DdInt(msg);
    DdInt(msg);
    DdInt(msg);
    EXPECT_FALSE(msg.IsBad());
    EXPECT_EQ(msg.GetRemaining(), 0u);
    return h;
}

// Looks into the server for the first jar with this prize, since the state message shows 0 for
// jars not yet smashed. Gives -1 when there is none, which callers must rule out before using it
// as an index.
int DdJarOf(const CDemoDialogs& server, int32_t prize) {
    for (int i = 0; i < CDemoDialogs::kJars; ++i)
        if (server.JarPrizes()[static_cast<size_t>(i)] == prize) return i;
    return -1;
}

TEST(DemoDialogs, TheContestListsTwelveMatchesAndTakesFlowersOnlyForMatchesNotBegun) {
    CDemoDialogs server;
    DdAnswer list = DdAsk(server, plat::CMsg(61002));
    ASSERT_TRUE(list.ok) << list.problem;
    ASSERT_EQ(list.out.size(), 1u);
    plat::CMsg& ack = list.out[0];
    EXPECT_EQ(ack.GetID(), 61003);
    EXPECT_GT(DdInt(ack), 0);
    EXPECT_EQ(DdInt(ack), 0);
    EXPECT_EQ(DdInt(ack), 12);

    // A copy, not a reference: its flower counts stay as they were before the gifts and serve as
    // the base for the sums below.
    const CDemoDialogs::Match open = server.Matches().back();
    ASSERT_EQ(open.state, 0);
    const CDemoDialogs::Match running = server.Matches()[4];
    ASSERT_EQ(running.state, 1);
    struct Case {
        int32_t match;
        std::string contestant;
        int32_t flowers;
        int32_t result;
    } cases[] = {{open.id, open.red, 300, 0},     {running.id, running.red, 100, 1},
                 {open.id, "nobody", 100, 1},     {open.id, open.blue, 150, 2},
                 {open.id, open.blue, -100, 2},   {open.id, open.blue, 100, 0}};
    // Result 0 is a gift taken, 1 a match already running or an unknown contestant, 2 a refused
    // amount such as 150 or -100. Only the first and last cases are taken.
    for (const Case& c : cases) {
        plat::CMsg give(61004);
        give << c.match << c.contestant << c.flowers;
        DdAnswer a = DdAsk(server, std::move(give));
        ASSERT_TRUE(a.ok) << a.problem;
        EXPECT_EQ(DdInt(a.out[0]), c.result) << c.contestant << " " << c.flowers;
    }
    // Red gains 300 and blue only 100, so the refused 150 and -100 must have left blue's count
    // untouched.
    EXPECT_EQ(server.Matches().back().redFlowers, open.redFlowers + 300);
    EXPECT_EQ(server.Matches().back().blueFlowers, open.blueFlowers + 100);

    plat::CMsg search(61009);
    search << std::string("舞者");
    DdAnswer own = DdAsk(server, std::move(search));
    ASSERT_TRUE(own.ok);
    EXPECT_EQ(DdInt(own.out[0]), 0);
    EXPECT_EQ(DdInt(own.out[0]), 2);

    DdAnswer gifts = DdAsk(server, DdRequest(61007, {open.id}));
    ASSERT_TRUE(gifts.ok);
    EXPECT_EQ(DdInt(gifts.out[0]), 0);
    // The 400 is the 300 for red plus the 100 for blue accepted above.
    EXPECT_EQ(DdInt(gifts.out[0]), open.redFlowers + open.blueFlowers + 400);
    EXPECT_EQ(DdInt(gifts.out[0]), 4);

    // The same request sent twice gets 0 and then 1, so the server has to remember the first one.
    DdAnswer first = DdAsk(server, plat::CMsg(61000));
    DdAnswer second = DdAsk(server, plat::CMsg(61000));
    EXPECT_EQ(DdInt(first.out[0]), 0);
    EXPECT_EQ(DdInt(second.out[0]), 1);
}

TEST(DemoDialogs, TheTreasureHouseDealsTicketsAndADevilThatMustBeChasedAway) {
    CDemoDialogs server;
    DdAnswer open = DdAsk(server, plat::CMsg(63201));
    ASSERT_TRUE(open.ok);
    DdHouse house = DdReadHouse(open.out[0]);
    EXPECT_EQ(house.jars, std::vector<int32_t>(9, 0));
    const int32_t tickets = house.tickets;

    const int ticketJar = DdJarOf(server, -4), devilJar = DdJarOf(server, -5);
    // A missing prize would give -1, which must be neither sent as a jar nor used as an index
    // further down.
    ASSERT_GE(ticketJar, 0);
    ASSERT_GE(devilJar, 0);
    DdAnswer ticket = DdAsk(server, DdRequest(63211, {ticketJar}));
    ASSERT_TRUE(ticket.ok);
    EXPECT_EQ(DdInt(ticket.out[0]), 0);
    EXPECT_EQ(DdInt(ticket.out[0]), -4);
    // The same jar again finds nothing.
    DdAnswer again = DdAsk(server, DdRequest(63211, {ticketJar}));
    EXPECT_EQ(DdInt(again.out[0]), -1);

    DdAnswer devil = DdAsk(server, DdRequest(63211, {devilJar}));
    EXPECT_EQ(DdInt(devil.out[0]), 0);
    EXPECT_EQ(DdInt(devil.out[0]), -5);
    // While the devil is there, smashing and refreshing are refused.
    DdAnswer blocked = DdAsk(server, DdRequest(63211, {(devilJar + 1) % 9}));
    EXPECT_EQ(DdInt(blocked.out[0]), -5);
    DdAnswer refresh = DdAsk(server, plat::CMsg(63205));
    EXPECT_EQ(DdInt(refresh.out[0]), -1);
    DdAnswer state = DdAsk(server, plat::CMsg(63201));
    house = DdReadHouse(state.out[0]);
    // The state message marks the devil's jar with -2, although smashing it answered -5; the
    // ticket's jar shows the same -4 in both.
    EXPECT_EQ(house.jars[static_cast<size_t>(devilJar)], -2);
    EXPECT_EQ(house.jars[static_cast<size_t>(ticketJar)], -4);
    EXPECT_EQ(house.tickets, tickets + 1);
    // Two smashes of five are used. The repeat on the ticket jar and the smash blocked by the
    // devil cost nothing.
    EXPECT_EQ(house.left, 3);
    EXPECT_EQ(house.used, 2);

    // This has to come before the refresh below, which is refused with -1 as long as the devil is
    // there.
    DdAnswer chase = DdAsk(server, plat::CMsg(63217));
    EXPECT_EQ(chase.out[0].GetID(), 63218);
    EXPECT_EQ(DdInt(chase.out[0]), 0);
    DdAnswer flip = DdAsk(server, plat::CMsg(63203));
    EXPECT_EQ(DdInt(flip.out[0]), 0);
    EXPECT_EQ(DdInt(flip.out[0]), server.JarPrizes()[0]);
    DdAnswer fresh = DdAsk(server, plat::CMsg(63205));
    EXPECT_EQ(DdInt(fresh.out[0]), 0);
    // Out of chances after five smashes.
    int smashed = 2;
    for (int jar = 0; jar < 9 && smashed < 5; ++jar) {
        // Smashing a devil jar would block the smashes after it with -5. The prizes are read anew
        // here because the refresh came after the earlier lookup.
        if (server.JarPrizes()[static_cast<size_t>(jar)] == -5) continue;
        EXPECT_EQ(DdInt(DdAsk(server, DdRequest(63211, {jar})).out[0]), 0);
        ++smashed;
    }
    EXPECT_EQ(DdInt(DdAsk(server, DdRequest(63211, {8})).out[0]), -3);
    DdAnswer bought = DdAsk(server, DdRequest(63209, {2}));
    EXPECT_EQ(DdInt(bought.out[0]), 0);
    EXPECT_EQ(DdInt(bought.out[0]), 2);
}

TEST(DemoDialogs, BossGardenAndMalformedRequests) {
    CDemoDialogs server;
    DdAnswer boss = DdAsk(server, plat::CMsg(2167));
    ASSERT_TRUE(boss.ok);
    EXPECT_EQ(boss.out[0].GetID(), 2168);
    EXPECT_EQ(boss.out[0].GetRemaining(), 12u);
    // Unasked, the boss values come only when the server was started with the world boss, and only
    // at the first arrival in the hall.
    EXPECT_TRUE(server.OnHallEntered().empty());
    // The call above, made while the boss was off, must not use up the single announcement.
    server.EnableWorldBoss(true);
    const std::vector<plat::CMsg> announced = server.OnHallEntered();
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].GetID(), 2168);
    EXPECT_EQ(announced[0].GetRemaining(), 12u);
    EXPECT_TRUE(server.OnHallEntered().empty());

    plat::CMsg care(13043);
    care << uint8_t{2} << uint8_t{1} << uint8_t{1} << uint8_t{0} << std::string("舞者") << uint8_t{0} << uint8_t{0};
    DdAnswer raised = DdAsk(server, std::move(care));
    ASSERT_TRUE(raised.ok) << raised.problem;
    plat::CMsg& ack = raised.out[0];
    EXPECT_EQ(ack.GetID(), 13044);
    EXPECT_EQ(DdInt(ack), 0);
    uint8_t pot = 0, game = 0;
    ack >> pot >> game;
    EXPECT_EQ(pot, 2);
    EXPECT_EQ(game, 1);  // the worm game

    plat::CMsg report(13048);
    // The loop variable turns each number into one byte, so the payload is 7 bytes and not 28.
    for (uint8_t b : {2, 1, 0, 1, 3, 1, 0}) report << b;
    DdAnswer grown = DdAsk(server, std::move(report));
    ASSERT_TRUE(grown.ok);
    EXPECT_EQ(grown.out[0].GetID(), 13049);
    EXPECT_EQ(DdInt(grown.out[0]), 0);

    // In order: a field too many, a jar past the last index 8, a refused value, a gift without
    // fields, a list request with a field it doesn't take, and an empty report. Each is copied
    // into the loop variable so that it can be moved from.
    for (plat::CMsg bad : {DdRequest(63211, {4, 4}), DdRequest(63211, {9}), DdRequest(63207, {5}), plat::CMsg(61004),
                           DdRequest(61002, {1}), plat::CMsg(13048)}) {
        // Read before the move, since the message can't be relied on afterwards.
        const uint16_t id = bad.GetID();
        DdAnswer a = DdAsk(server, std::move(bad));
        EXPECT_FALSE(a.ok) << id;
        EXPECT_FALSE(a.problem.empty()) << id;
        EXPECT_TRUE(a.out.empty()) << id;
    }
}

}  // namespace

// The VIP answers: the own level rises by one with each upgrade up to 9, other players keep the
// level of their name and are never offered the upgrade; malformed requests are refused.
TEST(DemoDialogs, TheVipServerUpgradesOnlyTheOwnLevelUpToNine) {
    CDemoVip vip;
    auto ask = [&](plat::CMsg request) {
        request.Clear();
        DdAnswer a;
        a.ok = vip.Handle(request, "舞者", a.out, a.problem);
        for (plat::CMsg& m : a.out) m.Clear();
        return a;
    };
    // Returns the level and passes the upgrade flag out through the parameter. The reply holds
    // result, level, one unchecked field and the flag; the two declarations on one line are
    // evaluated left to right, so the result is read first.
    auto level = [&](const std::string& name, int32_t& upgrade) {
        DdAnswer a = ask(plat::CMsg(17000) << name);
        EXPECT_TRUE(a.ok && a.out.size() == 1 && a.out[0].GetID() == 17001);
        if (a.out.empty()) return -1;
        int32_t result = DdInt(a.out[0]), value = DdInt(a.out[0]);
        DdInt(a.out[0]);
        upgrade = DdInt(a.out[0]);
        EXPECT_EQ(result, 0);
        return value;
    };
    int32_t upgrade = 0;
    EXPECT_EQ(level("舞者", upgrade), CDemoVip::kOwnStartLevel);
    EXPECT_EQ(upgrade, 1);
    EXPECT_EQ(level("路人", upgrade), CDemoVip::LevelOf("路人"));
    EXPECT_EQ(upgrade, 0);

    // The price is asked before each upgrade and must belong to the level held at that moment, so
    // a lost upgrade shows up as a wrong price in the next round.
    for (int32_t expected = CDemoVip::kOwnStartLevel; expected < 9; ++expected) {
        DdAnswer price = ask(plat::CMsg(17010));
        ASSERT_EQ(price.out.size(), 1u);
        EXPECT_EQ(DdInt(price.out[0]), 0);
        EXPECT_EQ(DdInt(price.out[0]), CDemoVip::PriceOf(expected));
        DdAnswer done = ask(plat::CMsg(17004));
        ASSERT_EQ(done.out.size(), 1u);
        EXPECT_EQ(DdInt(done.out[0]), 0);
    }
    EXPECT_EQ(level("舞者", upgrade), 9);
    EXPECT_EQ(upgrade, 0);
    // At level 9 a further upgrade is still answered, but with result 1, and the level stays.
    DdAnswer ended = ask(plat::CMsg(17004));
    ASSERT_EQ(ended.out.size(), 1u);
    EXPECT_EQ(DdInt(ended.out[0]), 1);
    EXPECT_EQ(vip.OwnLevel(), 9);

    DdAnswer offer = ask(plat::CMsg(17002));
    ASSERT_EQ(offer.out.size(), 1u);
    EXPECT_EQ(offer.out[0].GetPayloadSize(), 28u);
    for (plat::CMsg bad : {plat::CMsg(17000), plat::CMsg(17002) << int32_t{1}, plat::CMsg(17003)}) {
        DdAnswer a = ask(std::move(bad));
        EXPECT_FALSE(a.ok);
        EXPECT_FALSE(a.problem.empty());
    }
}
