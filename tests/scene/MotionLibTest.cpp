// The motion library over packs that hold only a few of its files.
#include "scene/MotionLib.h"

#include "platform/core/Rand.h"
#include "system/MotionResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"

#include "ArchiveFixture.h"
#include "AvatarWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs the motion library over an archive with a handful of motion files, so that most listed
// names have no file and the null answers can be tested beside the real ones. The fixture builds
// the archive, then the resource manager, then the library, and loads everything before each test.
// The tests look motions up by group, pet, baby or angel and index, add routine and transformation
// motions on top, and use reference and motion counts to show that releasing gives back what was
// loaded. The last test works without the fixture and follows the global library pointer.
class MotionLibrary : public ::testing::Test {
protected:
    MotionLibrary() {
        // The members exist before this body runs, but the archive must be in place before LoadAll
        // looks for its files.
        folder.Start();
        RememberStartFolder();
        library.LoadAll();
    }
    // The body runs before any member is destroyed, so the motions go back while the resource
    // manager still lives.
    ~MotionLibrary() override {
        library.ReleaseAll();
        ResetPack();
    }

    // Static because it supplies the initializer of the first member, before the rest of the
    // fixture is built. Avatar files share one content and pet files another, so the tests tell
    // motions apart by pointer, not by data.
    static std::vector<FixtureEntry> Files() {
        const std::string move = AvatarMotion(AvatarMove::Idle, true);
        const std::string pet = PetMotion(PetMove::Wait);
        std::vector<FixtureEntry> files;
        for (const char* name : {"Motion\\mrest0067.mot", "Motion\\mrest0024.mot", "Motion\\wrest0056.mot",
                                 "Motion\\mbianshen3_l1.mot", "Motion\\mbianshen3_l2.mot", "Motion\\mbianshen3_w2.mot"})
            files.push_back({name, move});
        for (const char* name : {"petmotion\\pwait001_all.mot", "petmotion\\pwait001_laoshu.mot",
                                 "petmotion\\pwait001_tuzi.mot", "petmotion\\pwait001_mtiger.mot",
                                 "Baby\\BabyMotion\\bbrun001g.mot", "Baby\\ZodiacAngel\\mot\\xingzuo_xiaotianshi_run.mot"})
            files.push_back({name, pet});
        return files;
    }

    // Declaration order matters: the library is built last and destroyed first, so the manager and
    // the archive outlive it.
    ArchiveFixture folder{Files()};
    CResourceMgr resources;
    CMotionLib library;
};

TEST_F(MotionLibrary, EveryGroupHoldsItsNamesWithNullsForMissingFiles) {
    for (int group = 0; group < CMotionLib::GROUPS; ++group)
        for (uint8_t male : {0, 1}) EXPECT_GE(library.GetGroupSize(group, male), 1u) << group;
    // The size counts listed names, not loaded files: group 1 for men reports 10 although index 0
    // has no motion.
    EXPECT_EQ(library.GetGroupSize(1, 1), 10u);
    EXPECT_EQ(library.GetGroupSize(2, 0), 8u);
    EXPECT_EQ(library.GetGroupSize(37, 1), 33u);
    EXPECT_EQ(library.GetGroupSize(37, 0), 32u);
    EXPECT_EQ(library.GetGroupSize(79, 0), 27u);
    EXPECT_EQ(library.GetGroupSize(151, 1), 0u);

    EXPECT_NE(library.GetMotion(1, 1, 1), nullptr);  // mrest0024
    EXPECT_EQ(library.GetMotion(1, 0, 1), nullptr);
    // One past the last of 10 entries. The answer is the same null as for a missing file, so
    // callers cannot tell the two apart by the pointer.
    EXPECT_EQ(library.GetMotion(1, 10, 1), nullptr);
    EXPECT_EQ(library.GetMotion(-1, 0, 1), nullptr);
    EXPECT_NE(library.GetMotion(0, 0, 0), nullptr);  // wrest0056
    // Preset to -1 so that a 0 afterwards proves the call wrote the index.
    int32_t index = -1;
    EXPECT_NE(library.GetRandomMotion(0, 1, &index), nullptr);
    EXPECT_EQ(index, 0);
    // A group whose only file is missing answers null at index 0.
    index = -1;
    EXPECT_EQ(library.GetRandomMotion(4, 1, &index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(library.GetRandomMotion(151, 1, &index), nullptr);
    // A name listed three times is one motion with a reference per entry.
    CMotionResource* rest = library.GetMotion(0, 0, 1);
    EXPECT_EQ(library.GetMotion(34, 0, 1), rest);
    EXPECT_EQ(library.GetMotion(34, 9, 1), rest);
    // Four lookups above have already returned this motion, so a count that matches the list
    // entries also shows that lookups add no reference of their own.
    EXPECT_EQ(rest->m_nRefCount, 4);
}

TEST_F(MotionLibrary, PetsPickFromTheirOwnListsAndUnknownPetsFromNone) {
    // A fixed seed makes the random picks below repeat from run to run.
    plat::srand(7);
    for (int k = 0; k < 20; ++k) {
        int32_t index = -1;
        CMotionResource* wait = library.GetRandomPetMotion(0, 1000000, &index);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        // Compared with the indexed lookup rather than with null, because a pick of index 1 is a
        // missing file and must give null both ways.
        EXPECT_EQ(wait, library.GetPetMotion(0, 1000000, static_cast<uint32_t>(index)));
    }
    EXPECT_NE(library.GetPetMotion(0, 1000000, 2), nullptr);  // pwait001_laoshu
    EXPECT_EQ(library.GetPetMotion(0, 1000000, 1), nullptr);  // pwait002_all is missing
    EXPECT_EQ(library.GetPetMotion(0, 1000000, 3), nullptr);
    EXPECT_EQ(library.GetPetMotion(8, 1000000, 0), nullptr);
    EXPECT_EQ(library.GetPetMotion(-1, 1000000, 0), nullptr);
    EXPECT_NE(library.GetPetMotion(0, 1000170, 0), nullptr);  // the tiger's own wait

    // After a pick for the mouse, pets without lists still answer nothing of it.
    int32_t index = -1;
    library.GetPetMotion(0, 1000000, 0);
    for (uint32_t pet : {1000120u, 1000121u, 1000172u, 1000305u, 1000307u, 1000312u, 999999u}) {
        EXPECT_EQ(library.GetRandomPetMotion(0, pet, &index), nullptr) << pet;
        EXPECT_EQ(library.GetPetMotion(0, pet, 0), nullptr) << pet;
    }
    // The rabbits 1000200 and 1000201 pick from the rabbit's list, but only at random.
    index = -1;
    CMotionResource* rabbit = nullptr;
    // A pick may land on a name without a file, so it is retried until a motion comes back; index
    // then belongs to that last pick.
    for (int k = 0; k < 30 && !rabbit; ++k) rabbit = library.GetRandomPetMotion(0, 1000200, &index);
    ASSERT_NE(rabbit, nullptr);
    EXPECT_EQ(rabbit, library.GetPetMotion(0, 1000008, static_cast<uint32_t>(index)));
    // The index is only useful with the rabbit's own id 1000008. For 1000200 the pointer from the
    // random pick is all a caller gets.
    EXPECT_EQ(library.GetPetMotion(0, 1000200, static_cast<uint32_t>(index)), nullptr);
}

// Only the girl's run and the small angel's run are in the archive, so the boy and the large angel
// answer null, as do the ids 1100002 and 14.
TEST_F(MotionLibrary, PetChildrenAndAngelsByTheirIds) {
    EXPECT_NE(library.GetBabyMotion(2, CMotionLib::GIRL_BABY, 0), nullptr);
    EXPECT_NE(library.GetRandomBabyMotion(2, CMotionLib::GIRL_BABY), nullptr);
    EXPECT_EQ(library.GetBabyMotion(2, CMotionLib::BOY_BABY, 0), nullptr);
    EXPECT_EQ(library.GetBabyMotion(2, CMotionLib::GIRL_BABY, 1), nullptr);
    EXPECT_EQ(library.GetRandomBabyMotion(2, 1100002), nullptr);
    EXPECT_EQ(library.GetRandomBabyMotion(7, CMotionLib::GIRL_BABY), nullptr);
    EXPECT_NE(library.GetRandomAngelMotion(1, CMotionLib::SMALL_ANGEL), nullptr);
    EXPECT_EQ(library.GetRandomAngelMotion(1, CMotionLib::LARGE_ANGEL), nullptr);
    EXPECT_EQ(library.GetRandomAngelMotion(1, 14), nullptr);
    EXPECT_EQ(library.GetRandomAngelMotion(3, CMotionLib::SMALL_ANGEL), nullptr);
}

TEST_F(MotionLibrary, RoutineMotionsAreCheckedByIndexAndReleasedWithThePlay) {
    // Taken after LoadAll, so the comparison at the end concerns only what the routine adds.
    const int32_t before = resources.GetMotionCount();
    SelectPack("Datas\\Motion.bin");
    // The step's first letter is replaced by the man's and the woman's.
    EXPECT_EQ(library.AddRoutineMotion("xrest0056.mot"), 0);
    EXPECT_EQ(library.AddRoutineMotion("?rest0024.mot"), 1);
    // An empty name still takes an index, as does a missing file, so the indexes of later steps do
    // not shift.
    EXPECT_EQ(library.AddRoutineMotion(""), 2);
    EXPECT_EQ(library.GetRoutineCount(), 3u);
    EXPECT_NE(library.GetRoutineMotion(0), nullptr);  // wrest0056
    // "?rest0024.mot" becomes mrest0024 and wrest0024. Only the man's file exists, so null here
    // shows that a lookup by index alone answers with the woman's motion.
    EXPECT_EQ(library.GetRoutineMotion(1), nullptr);  // wrest0024 is missing, mrest0024 is not
    for (int32_t bad : {3, 44, -1}) EXPECT_EQ(library.GetRoutineMotion(bad), nullptr) << bad;
    EXPECT_EQ(library.AddPetRoutineMotion("pwait001_all.mot"), 0);
    // Pet and baby steps share one numbering, which starts at 0 although three routine steps were
    // added before.
    EXPECT_EQ(library.AddBabyRoutineMotion("bbrun001g.mot"), 1);
    EXPECT_NE(library.GetExtraRoutineMotion(0), nullptr);
    EXPECT_NE(library.GetExtraRoutineMotion(1), nullptr);
    EXPECT_EQ(library.GetExtraRoutineMotion(2), nullptr);
    EXPECT_EQ(library.GetExtraRoutineMotion(-5), nullptr);
    // Read while the routine still holds its reference, so the release must lower it by exactly
    // one and leave the pet list's own motion loaded.
    const int32_t pets = library.GetExtraRoutineMotion(0)->m_nRefCount;
    library.ReleaseCustomMotions();
    EXPECT_EQ(library.GetRoutineCount(), 0u);
    EXPECT_EQ(library.GetRoutineMotion(0), nullptr);
    EXPECT_EQ(library.GetExtraRoutineMotion(0), nullptr);
    EXPECT_EQ(library.GetPetMotion(0, 1000000, 0)->m_nRefCount, pets - 1);
    EXPECT_EQ(resources.GetMotionCount(), before);
}

// Before any costume is loaded, idle and action lookups answer null. Afterwards idle indexes 2 and
// 3 give two different motions, and only one walk motion has a file.
TEST_F(MotionLibrary, TheFirstCostumeKeepsItsTransformationMotions) {
    EXPECT_EQ(library.GetTransformIdleMotion(0), nullptr);
    EXPECT_EQ(library.GetRandomTransformActionMotion(), nullptr);
    library.LoadTransformMotions("bianshen_3");
    CMotionResource* first = library.GetTransformIdleMotion(2);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(library.GetTransformIdleMotion(3), nullptr);
    EXPECT_NE(library.GetTransformIdleMotion(3), first);
    EXPECT_NE(library.GetTransformWalkMotion(1), nullptr);
    EXPECT_EQ(library.GetTransformWalkMotion(0), nullptr);
    EXPECT_EQ(library.GetTransformWalkMotion(5), nullptr);
    library.LoadTransformMotions("bianshen_1");
    // Index 0 gives the same motion as index 2. The archive has no files for the second costume,
    // so a reload would have left null here.
    EXPECT_EQ(library.GetTransformIdleMotion(0), first);
}

TEST_F(MotionLibrary, ReleasingTheLibraryGivesBackEveryMotion) {
    // Makes sure something was loaded, since the zero at the end would otherwise prove nothing.
    EXPECT_GT(resources.GetMotionCount(), 0);
    SelectPack("Datas\\Motion.bin");
    library.AddRoutineMotion("mrest0067.mot");
    library.LoadTransformMotions("bianshen_4");
    // Must also drop the routine's extra reference to mrest0067, or the count would stay above
    // zero. The fixture's destructor calls this again, so a second release has to work on an empty
    // library.
    library.ReleaseAll();
    EXPECT_EQ(resources.GetMotionCount(), 0);
    EXPECT_EQ(library.GetGroupSize(0, 1), 0u);
}

// A plain TEST, because the fixture's own library would already be registered and the first check
// for null would fail. Construction alone sets the pointer, without LoadAll, and leaving the inner
// scope clears it.
TEST(MotionLibraryInstance, TheLibraryIsReachableWhileItLives) {
    EXPECT_EQ(CMotionLib::Instance(), nullptr);
    {
        CMotionLib library;
        EXPECT_EQ(CMotionLib::Instance(), &library);
        EXPECT_EQ(g_pMotionLib, &library);
    }
    EXPECT_EQ(CMotionLib::Instance(), nullptr);
}

}  // namespace
