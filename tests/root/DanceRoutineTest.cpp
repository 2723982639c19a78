/*
 * Checks how CDanceRoutine reads its versioned binary format and turns the motion names of its
 * steps into motion ids. BuildDanceRoutine writes the same sample segments in a chosen version,
 * and the tests load the bytes from memory or through a pack and compare the fields. Loading comes
 * first and leaves the ids at 0; a separate resolve call fills them in through a lookup the caller
 * supplies. Damaged input and indexes past the end are covered as well.
 */
#include "DanceRoutine.h"

#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "SongDataWriter.h"
#include "system/PackTable.h"

namespace {

// Derives the frames and the value from n so that a mixed-up step shows: n = 2 gives frames 20 to
// 50 and value 42.
DanceStep Step(const std::string& name, float duration, uint32_t n) {
    DanceStep s;
    s.m_strMotion = name;
    s.m_nStartFrame = 10 * n;
    s.m_nEndFrame = 10 * n + 30;
    s.m_fDuration = duration;
    s.m_vTripleA = {1.5f, 2.5f, 3.5f};
    s.m_nValue = 40 + n;
    s.m_vTripleB = {-1.0f, 0.25f, 8.0f};
    s.m_bPlayToEnd = 1;
    return s;
}

// Two segments of 3 and 1 steps.
std::vector<DanceSegment> Segments() {
    DanceSegment a;
    a.m_nFirstValue = 7;
    a.m_nSecondValue = 1001;
    a.m_steps = {Step("w_wave", 0.5f, 1), Step("  m_spin  ", 1.25f, 2), Step("idle01", 2.0f, 3)};
    DanceSegment b;
    b.m_nFirstValue = 8;
    b.m_nSecondValue = 1002;
    b.m_steps = {Step("bow", 4.0f, 4)};
    return {a, b};
}

TEST(DanceRoutine, EveryVersionCarriesItsFields) {
    for (int version = 0; version < CDanceRoutine::VERSION_COUNT; ++version) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> file = BuildDanceRoutine(version, 77, Segments());
        // An 8-byte magic, the routine value from version 1 on, a 260-byte block, the segment
        // count, 12 bytes for each of the two segments and then four steps whose size depends on
        // the version.
        ASSERT_EQ(file.size(), 8 + (version ? 4u : 0u) + 260 + 4 + 2 * 12 + 4 * CDanceRoutine::StepSize(version));

        CDanceRoutine routine;
        ASSERT_TRUE(routine.LoadFromMemory(file.data(), file.size()));
        EXPECT_EQ(routine.GetRoutineValue(), version ? 77u : 0u);
        ASSERT_EQ(routine.GetSegmentCount(), 2u);
        EXPECT_EQ(routine.GetSegment(0)->m_steps.size(), 3u);
        EXPECT_EQ(routine.GetSegment(1)->m_nFirstValue, 8u);
        EXPECT_EQ(routine.GetSegmentValue(1), 1002u);
        // The sum of the segment's step durations: 0.5 + 1.25 + 2.0.
        EXPECT_FLOAT_EQ(routine.GetSegmentDuration(0), 3.75f);

        const DanceStep& s = routine.GetSegment(0)->m_steps[1];
        EXPECT_EQ(s.m_strMotion, "m_spin");  // spaces trimmed at both ends
        EXPECT_EQ(s.m_nMotion, 0);
        EXPECT_EQ(s.m_nStartFrame, 20u);
        EXPECT_EQ(s.m_nEndFrame, 50u);
        EXPECT_FLOAT_EQ(s.m_fDuration, 1.25f);
        using Triple = std::array<float, 3>;
        const Triple zero{}, a{1.5f, 2.5f, 3.5f}, b{-1.0f, 0.25f, 8.0f};
        // A field that the file's version does not carry reads as zero: the first triple and the
        // value arrive with version 1, the second triple with version 2 and the play-to-end flag
        // with version 3.
        EXPECT_EQ(s.m_vTripleA, version >= 1 ? a : zero);
        EXPECT_EQ(s.m_nValue, version >= 1 ? 42u : 0u);
        EXPECT_EQ(s.m_vTripleB, version >= 2 ? b : zero);
        EXPECT_EQ(s.m_bPlayToEnd, version >= 3 ? 1 : 0);
    }
}

// Routines are read from the thread's pack; one that is not there loads empty and succeeds.
TEST(DanceRoutine, LoadsFromThePackOfTheCallingThread) {
    const std::vector<uint8_t> file = BuildDanceRoutine(3, 12, Segments());
    ArchiveFixture game({{"Dance\\song0105.dps", std::string(file.begin(), file.end())}});
    game.Start();
    // Load takes a name relative to the selected pack, so the pack has to be chosen first.
    SelectPack("Datas\\Dance.bin");

    CDanceRoutine routine;
    ASSERT_TRUE(routine.Load("song0105.dps"));
    EXPECT_EQ(routine.GetRoutineValue(), 12u);
    EXPECT_EQ(routine.GetSegmentCount(), 2u);

    // The same object still holds two segments here, so this also shows that a load of an absent
    // file clears the earlier content.
    EXPECT_TRUE(routine.Load("missing.dps"));
    EXPECT_EQ(routine.GetSegmentCount(), 0u);
    EXPECT_EQ(routine.GetRoutineValue(), 0u);
}

TEST(DanceRoutine, PastTheEndGivesNothing) {
    std::vector<DanceSegment> five(5);
    const std::vector<uint8_t> file = BuildDanceRoutine(1, 0, five);
    CDanceRoutine routine;
    ASSERT_TRUE(routine.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(routine.GetSegmentCount(), 5u);
    EXPECT_NE(routine.GetSegment(4), nullptr);
    EXPECT_EQ(routine.GetSegment(5), nullptr);
    EXPECT_EQ(routine.GetSegmentValue(5), 0u);
    EXPECT_EQ(routine.GetSegmentDuration(5), 0.0f);
    EXPECT_EQ(routine.GetSegmentDuration(0), 0.0f);  // a segment without steps
}

TEST(DanceRoutine, DamagedFilesAreRefusedAndLeaveItEmpty) {
    const std::vector<uint8_t> good = BuildDanceRoutine(3, 5, Segments());
    std::vector<uint8_t> badMagic = good;
    // The last of the eight magic bytes.
    badMagic[7] = '4';
    std::vector<uint8_t> hugeSegments = BuildDanceRoutine(2, 5, {});
    // The segment count follows the magic, routine value and 260-byte block. Setting its lowest
    // and highest bytes makes it 0x7F0000FF, far more segments than the file has bytes for.
    hugeSegments[8 + 4 + 260] = 0xFF;
    hugeSegments[8 + 4 + 260 + 3] = 0x7F;
    std::vector<uint8_t> hugeSteps = BuildDanceRoutine(2, 5, std::vector<DanceSegment>(1));
    hugeSteps.back() = 0x40;  // the step count's top byte

    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"unknown magic", badMagic}, {"segment count past the end", hugeSegments}, {"step count past the end", hugeSteps}};
    // The cuts fall before the magic, inside it, inside the 260-byte block, one byte before the
    // end and 306 bytes before the end.
    for (size_t cut : {size_t{0}, size_t{5}, size_t{100}, good.size() - 1, good.size() - 306}) {
        cases.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    }
    for (const auto& [name, file] : cases) {
        CDanceRoutine routine;
        // A good load comes first, so the zeros below prove that a refused file also drops what
        // was there before.
        ASSERT_TRUE(routine.LoadFromMemory(good.data(), good.size()));
        EXPECT_FALSE(routine.LoadFromMemory(file.data(), file.size())) << name;
        EXPECT_EQ(routine.GetSegmentCount(), 0u) << name;
        EXPECT_EQ(routine.GetRoutineValue(), 0u) << name;
    }
}

TEST(DanceRoutine, MotionsResolveInThePackOfTheirPrefix) {
    const std::vector<uint8_t> file = BuildDanceRoutine(0, 0, Segments());
    CDanceRoutine routine;
    ASSERT_TRUE(routine.LoadFromMemory(file.data(), file.size()));

    std::vector<std::string> asked;
    int32_t next = 100;
    // The lookup runs once per step, segment by segment, so the ids count up from 100 and the
    // third step gets 102. The routine hands over the trimmed name; ResolvePackPath, called here
    // in the test, picks the folder: QKMOTION for the w_ and m_ names, MOTION for the other two.
    EXPECT_TRUE(routine.ResolveMotions([&](const std::string& name) {
        asked.push_back(ResolvePackPath(name));
        return next++;
    }));
    EXPECT_EQ(asked, (std::vector<std::string>{"DATAS\\QKMOTION\\w_wave", "DATAS\\QKMOTION\\m_spin",
                                                "DATAS\\MOTION\\idle01", "DATAS\\MOTION\\bow"}));
    EXPECT_EQ(routine.GetSegment(0)->m_steps[2].m_nMotion, 102);
    EXPECT_EQ(routine.GetSegment(1)->m_steps[0].m_nMotion, 103);

    std::vector<std::string> pet;
    // Resolving again overwrites the ids of the previous pass: the first step goes from 100 to 7,
    // and the baby pass below replaces 7 with 9.
    routine.ResolvePetMotions([&](const std::string& name) {
        pet.push_back(name);
        return 7;
    });
    EXPECT_EQ(pet, (std::vector<std::string>{"w_wave", "m_spin", "idle01", "bow"}));
    EXPECT_EQ(routine.GetSegment(0)->m_steps[0].m_nMotion, 7);
    routine.ResolveBabyMotions([](const std::string&) { return 9; });
    EXPECT_EQ(routine.GetSegment(1)->m_steps[0].m_nMotion, 9);
}

}  // namespace
