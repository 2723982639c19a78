// Pets, pet children and angels from their records, presets and the smaller builders, with the
// demo packs and catalogues.
#include "scene/CompanionAvatars.h"

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionDressTable.h"
#include "system/PackTable.h"

#include "AvatarFixture.h"
#include "DemoDress.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds pets, pet children, angels, preset outfits and star figures from demo data, then checks
// the parts, scales and followers that come out. The fixture keeps the avatar world and the demo
// dress tables alive for one test, and each test on it selects a pack before it calls a builder,
// because the builders find their skeletons and meshes in the selected pack. The pet and baby
// builders also write the items they settled on back into the record they were given, so the
// records are checked along with the avatars.
class CompanionTest : public ::testing::Test {
protected:
    // The order of these two members matters: the world is set up before the dress data and torn
    // down after it.
    AvatarWorld world;
    DemoDressScope dress;
};

TEST(PetSkeletons, ByPetIdAndLevel) {
    struct Case {
        int32_t petId;
        uint8_t level;
        const char* file;
    };
    // An empty name means that no skeleton exists for that id and level. Above level 0 the level
    // becomes the digit before ".hrc": 1000120 at level 2 gives "tianshixiong_bone_2.hrc", while
    // 1000005 at level 0 gets a name without a digit.
    const Case cases[] = {
        {1000005, 0, "chongwu.hrc"},
        {1000120, 2, "tianshixiong_bone_2.hrc"},
        {1000123, 3, "girl_bone_3.hrc"},
        {1000121, 0, ""},
        {1000130, 1, "dongji1_bone_1.hrc"},
        {1000140, 1, "1051029_hudie_one_1.hrc"},
        {1000145, 1, "1000145_aijiaotuo_one_1.hrc"},
        {1000167, 1, "1000167_jiqiboss_one_1.hrc"},
        {1000171, 1, "1000171_tiger_one_1.hrc"},
        {1000228, 1, "1000228_ttuzi_one_1.hrc"},
        {1000174, 1, ""},
        {1000306, 1, ""},
        {1000313, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PetSkeletonFile(c.petId, c.level), c.file) << c.petId;
}

TEST_F(CompanionTest, PlainPetTakesItsDefaultPartsScaleAndOrnament) {
    SelectPack("Datas\\PetAvatar.bin");
    CPetInfo pet;
    pet.petValueA = demo_dress::PET;
    pet.petByteB = 0;
    pet.petStatsA[1] = 1020009;  // ignored: plain pets always wear their default body
    std::unique_ptr<CAvatar> avatar(CreatePetAvatar(pet, true, 1));
    ASSERT_TRUE(avatar);
    // petStatsA is what the pet wears and petStatsB is what the builder settled on. The 1020009
    // put in petStatsA[1] is passed over and the default body appears in petStatsB[1]. Slot 0
    // stays empty, which is why there is no follower below.
    EXPECT_EQ(pet.petStatsB[1], demo_dress::PET_BODY);
    EXPECT_EQ(pet.petStatsB[9], demo_dress::PET_FACE);
    EXPECT_EQ(pet.petStatsB[0], CAvatar::EMPTY_ITEM);
    EXPECT_NE(avatar->GetPart(1), nullptr);
    EXPECT_NE(avatar->GetPart(9), nullptr);
    // The second argument switches the pet's own scale on: this build gives 1.8, and the same pet
    // built with false further down gives 1.0.
    EXPECT_FLOAT_EQ(avatar->m_vLocalScale.x, 1.8f);
    EXPECT_EQ(avatar->m_pWingsFollower, nullptr);

    // A worn ornament becomes a follower on the head, placed by its record.
    pet.petStatsA[0] = demo_dress::PET_ORNAMENT;
    std::unique_ptr<CAvatar> adorned(CreatePetAvatar(pet, false, 1));
    ASSERT_TRUE(adorned && adorned->m_pWingsFollower);
    // The ornament's mesh sits in part 0 of the follower, not in part 0 of the pet. The follower
    // hangs on m_pWingsFollower, and m_nHeadAttach marks it as fixed to the head.
    EXPECT_EQ(adorned->GetPart(0), nullptr);
    EXPECT_EQ(adorned->m_pWingsFollower->m_nHeadAttach, 1);
    EXPECT_NE(adorned->m_pWingsFollower->GetPart(0), nullptr);
    EXPECT_FLOAT_EQ(adorned->m_headOrnament[1], 6.0f);
    EXPECT_FLOAT_EQ(adorned->m_vLocalScale.x, 1.0f);
}

TEST_F(CompanionTest, PetDefaultsAndScalesFollowTheirTables) {
    CPetInfo pet;
    pet.petValueA = 1000010;
    SelectPack("Datas\\PetAvatar.bin");
    // Without the head-ornament skeleton's item rows the ornament is empty, but it is built.
    std::unique_ptr<CAvatar> avatar(CreatePetAvatar(pet, false, 0));
    ASSERT_TRUE(avatar);
    // Nothing was worn in slot 0, so this ornament is the default for pet 1000010, written back by
    // the builder.
    EXPECT_EQ(pet.petStatsB[0], 1030020);
    EXPECT_NE(avatar->m_pWingsFollower, nullptr);
    // A pet whose skeleton is not in the pack is not built, and its defaults stay empty.
    pet = CPetInfo();
    pet.petValueA = 1000230;
    pet.petByteB = 1;
    // A failed build returns null and must leave the record usable: petStatsB[1] still reads as
    // the empty item, not as a default for a body that was never built.
    EXPECT_EQ(CreatePetAvatar(pet, false, 0), nullptr);
    EXPECT_EQ(pet.petStatsB[1], CAvatar::EMPTY_ITEM);
    pet.petValueA = 1000300;
    EXPECT_EQ(CreatePetAvatar(pet, true, 0), nullptr);
}

TEST_F(CompanionTest, BabyGirlKeepsHerCoatAndAngelNeedsAKnownKind) {
    SelectPack("Datas\\Baby\\BabyAvatar.bin");
    CPetChildInfo baby;
    baby.childId = demo_dress::BABY;
    baby.childStatsA[2] = demo_dress::BABY_COAT;
    std::unique_ptr<CAvatar> avatar(CreateBabyAvatar(baby));
    ASSERT_TRUE(avatar);
    // Unlike the pet record, childStatsA is both input and output. The unset slot 0 is filled with
    // a default, while the coat already in slot 2 survives the build.
    EXPECT_EQ(baby.childStatsA[0], 1110006);
    EXPECT_EQ(baby.childStatsA[2], demo_dress::BABY_COAT);
    for (int slot : {0, 1, 2, 4, 5, 9}) EXPECT_NE(avatar->GetPart(slot), nullptr) << slot;
    baby.childId = 1100002;
    EXPECT_EQ(CreateBabyAvatar(baby), nullptr);

    SelectPack("Datas\\Baby\\ZodiacAngel\\Avatar.bin");
    EXPECT_EQ(CreateAngelAvatar(11), nullptr);
    EXPECT_EQ(CreateAngelAvatar(13), nullptr);  // its skeleton is not in the demo pack
    std::unique_ptr<CAvatar> angel(CreateAngelAvatar(12));
    ASSERT_TRUE(angel);
    EXPECT_NE(angel->GetPart(1), nullptr);
    EXPECT_FLOAT_EQ(angel->m_vLocalScale.y, 1.5f);
}

TEST_F(CompanionTest, PresetOutfitsAndSmallBuilders) {
    SelectPack("Datas\\Avatar.bin");
    CHierarchyResource* skeleton = LoadAvatarSkeleton("male.hrc");
    std::unique_ptr<CAvatar> avatar(CreateAvatar(skeleton));
    // The loader's reference is given back as soon as the avatar exists. The avatar goes on being
    // used, so it has to hold the skeleton by itself; the mesh below is handled the same way.
    world.Resources().Release(reinterpret_cast<IResource*>(skeleton));
    CMeshResource* kept = LoadPartMesh("900007_woman_face.msh");
    // Slot 21 is filled before the outfit is applied to show where SetPresetOutfit stops: it fills
    // 0 to 5, leaves 6 to 20 empty and does not touch 21.
    avatar->SetPartPlain(21, kept, false);
    world.Resources().Release(reinterpret_cast<IResource*>(kept));
    avatar->SetPresetOutfit(3, 1);
    for (int slot : {0, 1, 2, 3, 4, 5}) EXPECT_NE(avatar->GetPart(slot), nullptr) << slot;
    for (int slot = 6; slot <= 20; ++slot) EXPECT_EQ(avatar->GetPart(slot), nullptr) << slot;
    EXPECT_NE(avatar->GetPart(21), nullptr);
    avatar->SetPresetOutfit(6, 0);
    EXPECT_NE(avatar->GetPart(2), nullptr);
    // A preset also takes parts away: slot 2, filled by the preset before, is empty after this
    // one.
    avatar->SetPresetOutfit(5, 1);
    EXPECT_EQ(avatar->GetPart(2), nullptr);

    EXPECT_STREQ(GetTransformSkeleton(1, true), "manbone.hrc");
    EXPECT_STREQ(GetTransformSkeleton(3, false), "female.hrc");
    // An unknown kind gives a null name, whereas the count for the equally unknown kind 99 below
    // is still 6.
    EXPECT_EQ(GetTransformSkeleton(255, true), nullptr);
    EXPECT_EQ(GetTransformKindCount(99), 6);
    EXPECT_EQ(CreateCustomerAvatar(60), nullptr);
    EXPECT_EQ(CreateCustomerAvatar(0), nullptr);  // its figure lies in the customer pack, not this one

    SelectPack("Datas\\DodozStarAvatar.bin");
    CPlayerInfo star;
    star.gender = 1;
    star.FillDefaultParts();
    // The worn item is set after the defaults are filled in, so the fill cannot replace it.
    star.wornItems[2] = demo_dress::MAN_STAR_FIRST + 2;
    star.bodySize = 110;
    std::unique_ptr<CAvatar> figure(CreateStarAvatar(star));
    ASSERT_TRUE(figure);
    EXPECT_NE(figure->GetPart(2), nullptr);
    // A body size of 110 does not show in the display scale of this bone, which stays at 1.
    EXPECT_FLOAT_EQ(figure->FindAvatarBone("Bip01_Spine1")->m_vDisplayScale.y, 1.0f);
}

}  // namespace
