// The demo families keep the player's standing across the family centre's requests: the head
// cannot dissolve a family with members, hands it to the vice head, leaves, applies elsewhere,
// withdraws and founds a family of his own; each answer carries the result the centre shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoFamily.h"

namespace {

using plat::CMsg;

// Runs one player through a chain of family requests against a single CDemoFamily and checks,
// after each, both the answer and the standing the server keeps. The steps depend on each other:
// the player starts as head, becomes a plain member, leaves, applies, withdraws and ends as head
// of a new family, which is then dissolved. A second test sends requests without their fields and
// checks that they get no answer and change nothing.
constexpr const char* kDfTestPlayer = "eve";

// One request with the answer and the standing expected after it. The request is a function, so
// the message is built only when its step runs.
struct DfStep {
    const char* what;
    std::function<CMsg()> request;
    uint16_t answer;
    int32_t result;
    // A bare pointer: where it comes from a string's c_str, that string must outlive the table and
    // stay unchanged.
    const char* family;  // the player's family after the step
    // Duty is 255 for the head and 0 after handing over. Formal is 1 for a member and 0 for an
    // applicant or someone without a family, so an applicant has a family name but formal 0.
    uint8_t duty, formal;
};

TEST(DemoFamilyTest, TheStandingFollowsHandingOverLeavingApplyingAndFounding) {
    CDemoFamily families;
    families.Enable();
    // Id and names are copied out because the steps change the family list, where a reference
    // could go stale.
    const uint32_t closedId = families.Families()[7].id;
    ASSERT_EQ(families.Families()[7].open, 0);
    const std::string closedName = families.Families()[7].name;
    const std::string otherName = families.Families()[1].name;
    // Request 7506 depends on the standing: it gives -4 to a head with members and 0 to a plain
    // member, who thereby leaves. Handing over works once; the repeat gives -2, as the player is
    // no longer head. A second application gives 1 and keeps the first.
    const std::vector<DfStep> steps = {
        {"founding check as the head", [] { return CMsg(7500); }, 7501, -3, "星光舞团", 255, 1},
        {"dissolving with members", [] { return CMsg(7506); }, 7507, -4, "星光舞团", 255, 1},
        {"handing over to a manager", [] { return CMsg(7569) << std::string("星光小雅"); }, 7570, -3, "星光舞团", 255, 1},
        {"handing over to the vice head", [] { return CMsg(7569) << std::string("舞王阿杰"); }, 7570, 0, "星光舞团", 0, 1},
        {"handing over again", [] { return CMsg(7569) << std::string("舞王阿杰"); }, 7570, -2, "星光舞团", 0, 1},
        {"visiting a closed family", [=] { return CMsg(7541) << closedId; }, 7542, -5, "星光舞团", 0, 1},
        {"visiting the own family", [] { return CMsg(7541) << CDemoFamily::kOwnFamilyId; }, 7542, 0, "星光舞团", 0, 1},
        {"visiting nobody", [] { return CMsg(7541) << uint32_t{9999}; }, 7542, -3, "星光舞团", 0, 1},
        {"withdrawing as a member", [] { return CMsg(7531); }, 7532, 1, "星光舞团", 0, 1},
        {"leaving", [] { return CMsg(7506); }, 7507, 0, "", 0, 0},
        {"withdrawing without an application", [] { return CMsg(7531); }, 7532, -100, "", 0, 0},
        {"applying to nobody", [] { return CMsg(7510) << std::string("无此家族"); }, 7511, 2, "", 0, 0},
        {"applying", [=] { return CMsg(7510) << otherName; }, 7511, 0, otherName.c_str(), 0, 0},
        {"founding check as an applicant", [] { return CMsg(7500); }, 7501, -5, otherName.c_str(), 0, 0},
        {"applying twice", [=] { return CMsg(7510) << closedName; }, 7511, 1, otherName.c_str(), 0, 0},
        {"withdrawing", [] { return CMsg(7531); }, 7532, 0, "", 0, 0},
        {"founding check", [] { return CMsg(7500); }, 7501, 0, "", 0, 0},
        {"a taken name", [] { return CMsg(7525) << std::string("星光舞团"); }, 7526, -1, "", 0, 0},
        {"a free name", [] { return CMsg(7525) << std::string("新星"); }, 7526, 0, "", 0, 0},
        {"founding under a taken name",
         [] { return CMsg(7502) << std::string("星光舞团") << std::string("口号") << std::string("简介") << uint16_t{3}; },
         7503, -2, "", 0, 0},
        {"founding",
         [] { return CMsg(7502) << std::string("新星") << std::string("口号") << std::string("简介") << uint16_t{23}; },
         7503, 0, "新星", 255, 1},
    };
    for (const DfStep& step : steps) {
        CMsg request = step.request();
        request.Clear();
        std::vector<CMsg> out;
        std::string problem;
        ASSERT_TRUE(families.Handle(request, kDfTestPlayer, out, problem)) << step.what;
        // A refusal under the family rules is a normal answer with a nonzero result, so the
        // problem text stays empty for it too.
        EXPECT_EQ(problem, "") << step.what;
        ASSERT_EQ(out.size(), 1u) << step.what;
        EXPECT_EQ(out[0].GetID(), step.answer) << step.what;
        int32_t result = 99;
        out[0] >> result;
        EXPECT_EQ(result, step.result) << step.what;
        EXPECT_EQ(families.Own().family, step.family) << step.what;
        EXPECT_EQ(families.Own().duty, step.duty) << step.what;
        EXPECT_EQ(families.Own().formal, step.formal) << step.what;
    }
    // The new family's roster is the player alone, its head.
    ASSERT_EQ(families.Members().size(), 1u);
    EXPECT_EQ(families.Members()[0].name, kDfTestPlayer);
    EXPECT_EQ(families.Members()[0].duty, 255);
    // The new family is expected at the end of the list. This reference is used only until the
    // family is dissolved; after that the list is read again.
    const CDemoFamily::Family& founded = families.Families().back();
    EXPECT_EQ(founded.name, "新星");
    EXPECT_EQ(founded.emblem, 23);
    EXPECT_EQ(founded.head, kDfTestPlayer);
    // Alone in it, the head may dissolve it; it leaves the rankings.
    CMsg dissolve(7506);
    std::vector<CMsg> out;
    std::string problem;
    ASSERT_TRUE(families.Handle(dissolve, kDfTestPlayer, out, problem));
    int32_t result = 99;
    out.at(0) >> result;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(families.Own().family, "");
    EXPECT_NE(families.Families().back().name, "新星");
}

TEST(DemoFamilyTest, ARequestCutShortIsNotAnswered) {
    CDemoFamily families;
    families.Enable();
    for (uint16_t id : {7502, 7510, 7525, 7541, 7569}) {
        CMsg request(id);
        std::vector<CMsg> out;
        std::string problem;
        // Handle still returns true for a request cut short; the missing answer and the problem
        // text are what tell it apart.
        EXPECT_TRUE(families.Handle(request, kDfTestPlayer, out, problem)) << id;
        EXPECT_TRUE(out.empty()) << id;
        EXPECT_NE(problem, "") << id;
    }
    EXPECT_EQ(families.Own().family, CDemoFamily::kOwnFamilyName);
}

}  // namespace
