// The demo's own pot: which garden requests it takes for the own house's (the entry's record and
// bag requests before it, not the hall's item use and bag), which screens' plant requests it
// leaves to others (a house flag other than 1), and the refusals of its plant answers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "DemoHomePot.h"

namespace {

using plat::CMsg;

int32_t HomePotResult(std::vector<CMsg>& out, size_t index = 0) {
    if (out.size() <= index) return 1;
    int32_t result = 1;
    out[index].Clear();
    out[index] >> result;
    return result;
}

TEST(DemoHomePot, TheOwnHouseIsKnownByTheRequestsBeforeItsGardenRequest) {
    struct Case {
        const char* what;
        std::initializer_list<uint16_t> before;
        bool home;
    };
    const Case cases[] = {
        {"own house entry", {6000, 2000, 7017}, true},
        {"own house entry with a time sample between", {2000, 2029, 7017}, true},
        {"hall's first arrival", {7000, 7017}, false},
        {"bag alone", {7017}, false},
        {"record, then something else", {2000, 5014, 7017}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDemoHomePot pot;
        for (uint16_t id : c.before) pot.Observe(id);
        pot.Observe(13041);
        EXPECT_EQ(pot.AtHome(), c.home);
        CMsg garden(13041);
        garden << uint8_t{1};
        std::vector<CMsg> out;
        std::string problem;
        EXPECT_EQ(pot.Handle(garden, "自己", out, problem), c.home);
        if (!c.home) continue;
        // The own house's layout with an empty pot: result, count 0, value, counter, the five
        // bytes, four seed switches.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].GetID(), 13042);
        EXPECT_EQ(out[0].GetPayloadSize(), 4u + 4u + 4u + 1u + 5u + 16u);
    }
    // The hall's first arrival after the house, and a room entry, leave the house.
    CDemoHomePot pot;
    for (uint16_t id : {2000, 7017, 13041}) pot.Observe(id);
    ASSERT_TRUE(pot.AtHome());
    for (uint16_t id : {7000, 7017, 13041}) pot.Observe(id);
    EXPECT_FALSE(pot.AtHome());
    for (uint16_t id : {2000, 7017, 13041, 3002}) pot.Observe(id);
    EXPECT_FALSE(pot.AtHome());
}

TEST(DemoHomePot, OtherHousesRequestsAndRefusals) {
    CDemoHomePot pot;
    for (uint16_t id : {2000, 7017, 13041}) pot.Observe(id);
    std::vector<CMsg> out;
    std::string problem;
    // The love house's garden and planting carry house flag 0: not the own pot's.
    CMsg loveGarden(13041);
    loveGarden << uint8_t{0};
    EXPECT_FALSE(pot.Handle(loveGarden, "自己", out, problem));
    CMsg lovePlant(13039);
    lovePlant << uint8_t{3} << uint8_t{1} << uint8_t{1} << uint8_t{0};
    EXPECT_FALSE(pot.Handle(lovePlant, "自己", out, problem));
    EXPECT_EQ(pot.Kind(), 0);

    const auto send = [&](CMsg msg) {
        out.clear();
        problem.clear();
        EXPECT_TRUE(pot.Handle(msg, "自己", out, problem)) << msg.GetID();
        return HomePotResult(out);
    };
    const auto care = [&](uint8_t code, const char* name) {
        return send(CMsg(13043) << uint8_t{1} << code << uint8_t{1} << uint8_t{0} << std::string(name) << uint8_t{0}
                                << uint8_t{0});
    };
    EXPECT_EQ(care(4, "自己"), -3) << "an empty pot";
    EXPECT_EQ(send(CMsg(13039) << uint8_t{23} << uint8_t{1} << uint8_t{1} << uint8_t{1}), -1) << "no such kind";
    EXPECT_EQ(send(CMsg(13039) << uint8_t{19} << uint8_t{2} << uint8_t{1} << uint8_t{1}), -2) << "no pot 2";
    EXPECT_EQ(send(CMsg(13039) << uint8_t{19} << uint8_t{1} << uint8_t{1} << uint8_t{1}), 0);
    EXPECT_EQ(out.size(), 2u) << "the planting answer and the sprout";
    EXPECT_EQ(send(CMsg(13039) << uint8_t{19} << uint8_t{1} << uint8_t{1} << uint8_t{1}), -2) << "taken";
    EXPECT_EQ(send(CMsg(13050) << std::string("自己") << uint8_t{1} << uint8_t{19} << uint32_t{1} << std::string("自己")),
              -2)
        << "not ripe";
    // Kind 19 wants two waterings; a third is refused; a friend's watering is only answered.
    EXPECT_EQ(care(4, "自己"), 0);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(care(4, "自己"), 0);
    EXPECT_EQ(out.size(), 2u) << "the sprout grows";
    EXPECT_EQ(pot.Stage(), 2);
    EXPECT_EQ(care(4, "自己"), -8);
    EXPECT_EQ(care(4, "朋友"), 0);
    EXPECT_EQ(pot.Wetness(), 2);
    EXPECT_EQ(care(3, "自己"), 0);
    EXPECT_EQ(pot.Stage(), 3);
    EXPECT_EQ(care(1, "自己"), -6) << "ripe";
    EXPECT_EQ(send(CMsg(13074) << uint8_t{1} << uint8_t{1}), -2) << "a ripe plant stays";
    // A friend's pick from the grow window leaves the own ripe flower; the own harvest takes it.
    EXPECT_EQ(send(CMsg(13050) << std::string("朋友") << uint8_t{1} << uint8_t{0} << uint32_t{1} << uint8_t{0}
                               << uint8_t{0}),
              0);
    EXPECT_EQ(pot.Stage(), 3);
    EXPECT_EQ(send(CMsg(13050) << std::string("自己") << uint8_t{1} << uint8_t{19} << uint32_t{1} << std::string("自己")),
              0);
    EXPECT_EQ(pot.Kind(), 0);
    // A cut request is answered with nothing and says why.
    out.clear();
    EXPECT_TRUE(pot.Handle(CMsg(13043) << uint8_t{1} << uint8_t{4} << uint8_t{1}, "自己", out, problem));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(problem.empty());
}

}  // namespace
