// Avatars built and re-dressed from player records with the demo packs and catalogues: parts,
// followers, item flags, hidden slots and height, and where assembly and re-dressing part ways.
#include "scene/AvatarAssembly.h"

#include "data/PlayerInfo.h"
#include "scene/Avatar.h"
#include "scene/AvatarItemFlags.h"
#include "scene/DressTable.h"
#include "scene/FollowerModelTable.h"
#include "system/AnimPlayer.h"
#include "system/HierarchyResource.h"
#include "system/PackTable.h"

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "DemoDress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pate 7354 and upper arm 7293 as followers (second generation only), in the wings' files.
std::vector<FixtureEntry> AssemblyExtraFiles() {
    std::vector<FixtureEntry> files;
    // Each stem yields two entries, a skeleton and a mesh, so four files in all. Both reuse the
    // wings' data, because the tests look at where a follower hangs and not at its shape.
    for (const char* stem : {"007354_woman_pate_g", "007293_man_uparm_g"}) {
        files.push_back({std::string("Avatar\\") + stem + ".hrc", WriteHierarchyFile(WingsSkeleton())});
        files.push_back({std::string("Avatar\\") + stem + ".msh", WingsMesh()});
    }
    return files;
}

// Members are built before SetUp runs, world first and then dress, so SetUp can select a pack and
// add its two rows on top of what they prepare.
class AssemblyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skeletons are looked up in the selected pack. With another one selected, building an
        // avatar returns null, as the missing skeleton case shows.
        SelectPack("Datas\\Avatar.bin");
        // Items the cases wear beyond the demo rows: a woman's one-piece, a man's star face.
        GetDressTable().Store(30150, MakeItemRecord(30150, "030150_woman_one.msh"));
        GetDressTable().Store(30051, MakeItemRecord(30051, "030051_man_starface.msh"));
    }

    static CPlayerInfo Record(bool male, std::vector<std::pair<int, int32_t>> worn = {}) {
        CPlayerInfo player;
        player.gender = male ? 1 : 0;
        player.FillDefaultParts();
        // The worn pairs go in after the defaults, so each replaces the default in its slot.
        // Filled in the other order, a default could overwrite the item under test.
        for (const auto& [slot, id] : worn) player.wornItems[slot] = id;
        return player;
    }

    static std::vector<int> Parts(const CAvatar& avatar) {
        std::vector<int> slots;
        // Slots are visited upwards, so the result is sorted and can be compared directly with the
        // lists in the cases.
        for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot)
            if (avatar.GetPart(slot)) slots.push_back(slot);
        return slots;
    }

    AvatarWorld world{AssemblyExtraFiles()};
    DemoDressScope dress;
};

TEST_F(AssemblyTest, RecordsBecomeDressedAvatars) {
    struct Case {
        const char* what;
        CPlayerInfo player;
        std::vector<int> parts;
        bool wings, tail;
        std::vector<int> flags;
    };
    // Animated wings become a follower and leave slot 8 empty, while the tail is built twice, as a
    // follower and as part 11. The one-piece in slot 2 takes slot 3 away, and its own slot stays
    // empty too, leaving {0, 1, 4, 5}. Item 17379 sets flag 1, which survives until some item is
    // worn in slot 8: with 900007 there the flag is gone.
    const std::vector<Case> cases = {
        {"default body", Record(false), {0, 1, 2, 3, 4, 5}, false, false, {}},
        {"animated wings", Record(true, {{8, demo_dress::MAN_WINGS}}), {0, 1, 2, 3, 4, 5}, true, false, {}},
        {"tail follower and part", Record(true, {{11, demo_dress::TAIL}}), {0, 1, 2, 3, 4, 5, 11}, false, true, {}},
        {"one-piece hides trousers", Record(false, {{2, 30150}}), {0, 1, 4, 5}, false, false, {}},
        {"star face hides the head", Record(true, {{1, 30051}}), {2, 3, 4, 5}, false, false, {}},
        {"flag kept without wings", Record(false, {{2, 17379}}), {0, 1, 3, 4, 5}, false, false, {1}},
        {"wings slot clears flags", Record(false, {{2, 17379}, {8, 900007}}), {0, 1, 3, 4, 5, 8}, false, false, {}},
        {"wings flag", Record(false, {{8, 27737}}), {0, 1, 2, 3, 4, 5}, false, false, {13}},
    };
    for (const Case& c : cases) {
        // The function returns a raw pointer that belongs to the caller, hence the unique_ptr
        // around each result.
        std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(c.player, true, true, false));
        ASSERT_TRUE(avatar) << c.what;
        EXPECT_EQ(Parts(*avatar), c.parts) << c.what;
        EXPECT_EQ(avatar->m_pWingsFollower != nullptr, c.wings) << c.what;
        EXPECT_EQ(avatar->m_pTailFollower != nullptr, c.tail) << c.what;
        std::vector<int> flags;
        for (int flag = 0; flag < CAvatar::ITEM_FLAGS; ++flag)
            if (avatar->m_itemFlags[flag]) flags.push_back(flag);
        EXPECT_EQ(flags, c.flags) << c.what;
        // None of these records names an extra item, so the extra effect entry must stay 0. With
        // item 100990 it becomes 6, as the next test shows.
        EXPECT_EQ(avatar->m_effectItemIds[CAvatar::EXTRA_EFFECT_ENTRY], 0) << c.what;
    }
}

TEST_F(AssemblyTest, WingsFollowerHangsFromThePelvisAndFlaps) {
    CPlayerInfo player = Record(true, {{8, demo_dress::MAN_WINGS}});
    player.avatarExtraItem = 100990;
    std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(player, false, true, false));
    ASSERT_TRUE(avatar && avatar->m_pWingsFollower);
    CAvatar* wings = avatar->m_pWingsFollower;
    // The follower is an avatar of its own that is tied to the body by its parent pointer and the
    // two attach values.
    EXPECT_EQ(wings->m_pParent, avatar.get());
    EXPECT_EQ(wings->m_nSpineAttach, 2);
    EXPECT_EQ(wings->m_nPelvisAttach, 2);
    // The speed depends on the item: these wings flap at 0.02, while 17285 is listed with 0.03 in
    // the placement table.
    EXPECT_FLOAT_EQ(wings->GetAnimPlayer()->m_fSpeed, 0.02f);
    EXPECT_TRUE(wings->GetAnimPlayer()->m_nFlags & ANIM_PLAYING);
    EXPECT_NE(wings->GetPart(8), nullptr);
    EXPECT_EQ(wings->m_bDetached, 1);
    // The mesh sits in slot 8 of the follower. Were it in slot 8 of the body as well, the wings
    // would be drawn twice.
    EXPECT_EQ(avatar->GetPart(8), nullptr);
    EXPECT_EQ(avatar->m_effectItemIds[CAvatar::EXTRA_EFFECT_ENTRY], 6);
    // The pack is the avatar pack again.
    EXPECT_EQ(ResolvePackPath("male.hrc"), "DATAS\\AVATAR\\male.hrc");

    // Skipping the wings leaves no trace of them.
    std::unique_ptr<CAvatar> skipped(CreateAvatarFromPlayer(player, false, true, true));
    EXPECT_EQ(skipped->m_pWingsFollower, nullptr);
    EXPECT_EQ(skipped->GetPart(8), nullptr);
    // The last argument skips the wings. The effect id of slot 8 has to go with them, or an effect
    // would remain for wings that are not there.
    EXPECT_EQ(skipped->m_effectItemIds[8], 0);
}

TEST_F(AssemblyTest, BodyHeightScalesTheBones) {
    struct Case {
        bool male;
        uint8_t kind;
        float factor;
    };
    // The men's rows fit (100 + 10 x kind) / 110 and the women's (80 + 10 x kind) / 90, so kind 1
    // gives exactly 1 for both. Kind 4 gives 140 / 110 and 120 / 90. Kind 200 would give a giant
    // by that sum, but the height is held at 200.
    for (const Case& c : {Case{true, 1, 1.0f}, Case{false, 1, 1.0f}, Case{true, 4, 140.0f / 110}, Case{false, 4, 120.0f / 90},
                          Case{true, 200, 200.0f / 110}}) {
        CPlayerInfo player = Record(c.male);
        player.bodySize = c.kind;
        std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(player, true, true, false));
        EXPECT_FLOAT_EQ(avatar->FindAvatarBone("Bip01_Spine1")->m_vDisplayScale.y, c.factor) << int(c.kind);
    }
}

// Tones 1 to 4 load their skin list (five textures for a woman, three for a man), built or
// re-dressed; tone 0 and a tone past the five keep the meshes' own skin, so a damaged tone never
// puts textures that do not exist on the body.
TEST_F(AssemblyTest, SkinTonesPastTheFiveShowTheDefaultSkin) {
    struct Case {
        bool male;
        uint8_t tone;
        size_t skins;
    };
    // Tone 5 is the first value past the valid 0 to 4, and 255 is the largest a byte can hold.
    // Both must give an empty list, just as tone 0 does.
    for (const Case& c : {Case{false, 0, 0}, Case{false, 2, 5}, Case{true, 4, 3}, Case{false, 5, 0}, Case{false, 13, 0},
                          Case{true, 255, 0}}) {
        CPlayerInfo player = Record(c.male);
        player.skinTone = c.tone;
        std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(player, true, true, false));
        ASSERT_TRUE(avatar) << int(c.tone);
        EXPECT_EQ(avatar->m_skinTextures.size(), c.skins) << int(c.tone);
        // The same avatar is dressed a second time without being cleared. An equal count shows
        // that the list is replaced: a woman's tone 2 stays at 5 textures and does not grow to 10.
        DressAvatarFromPlayer(player, avatar.get(), true, true, false);
        EXPECT_EQ(avatar->m_skinTextures.size(), c.skins) << "re-dressed " << int(c.tone);
    }
}

TEST_F(AssemblyTest, RedressingDiffersForTailsPatesUpperArmsAndFlag4) {
    CPlayerInfo woman = Record(false, {{12, 7354}, {8, 23877}});
    CPlayerInfo man = Record(true, {{11, demo_dress::TAIL}, {18, 7293}});
    std::unique_ptr<CAvatar> built(CreateAvatarFromPlayer(woman, true, true, false));
    // Assembly finds no pate follower for 7354, since the first generation of the follower table
    // has no pate rows at all. Dressing the same record below does find one.
    EXPECT_EQ(built->m_pPateFollower, nullptr);
    EXPECT_TRUE(built->m_itemFlags[4]);

    SelectPack("Datas\\Avatar.bin");
    std::unique_ptr<CAvatar> seated(CreateAvatarFromPlayer(Record(false), true, true, false));
    // Dressing leaves a part alone where the record has an empty id, so a caller who wants a clean
    // change of clothes removes the old parts first.
    seated->RemoveAllParts();
    DressAvatarFromPlayer(woman, seated.get(), true, true, false);
    ASSERT_NE(seated->m_pPateFollower, nullptr);
    // The pate's mesh goes into slot 18 of its follower, not into slot 12, where the record wears
    // it, and the body's own slot 12 stays empty.
    EXPECT_NE(seated->m_pPateFollower->GetPart(18), nullptr);
    EXPECT_EQ(seated->GetPart(12), nullptr);
    // Item 23877 sets flag 4 during assembly. When re-dressing it only keeps a flag that is
    // already set, and here nothing set it before.
    EXPECT_FALSE(seated->m_itemFlags[4]);

    std::unique_ptr<CAvatar> redressed(CreateAvatarFromPlayer(Record(true), true, true, false));
    redressed->RemoveAllParts();
    DressAvatarFromPlayer(man, redressed.get(), true, true, false);
    ASSERT_NE(redressed->m_pTailFollower, nullptr);
    // Re-dressing gives the tail as a follower only, whereas assembly also fills part 11 of the
    // body from the same item.
    EXPECT_EQ(redressed->GetPart(11), nullptr);
    ASSERT_NE(redressed->m_pUpperArmFollower, nullptr);
    EXPECT_EQ(redressed->m_pUpperArmFollower->m_nSpineAttach, 2);

    // A record of empty ids leaves the parts the caller kept.
    CPlayerInfo empty = Record(true);
    // Every slot is overwritten, the defaults included, so the record asks for nothing and the six
    // parts built before must all remain.
    std::fill(std::begin(empty.wornItems), std::end(empty.wornItems), CAvatar::EMPTY_ITEM);
    std::unique_ptr<CAvatar> kept(CreateAvatarFromPlayer(Record(true), true, true, false));
    DressAvatarFromPlayer(empty, kept.get(), true, true, false);
    EXPECT_EQ(Parts(*kept), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(AssemblyTest, MissingSkeletonsGiveNoAvatarOrNoFollower) {
    // 33221 names its mesh as skeleton: no follower, and no crash on the way.
    CPlayerInfo player = Record(true, {{8, 33221}});
    player.angelFlag = 1;
    std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(player, true, true, false));
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->m_pWingsFollower, nullptr);
    // The selected pack now holds no body skeleton, so the whole avatar fails and null is
    // returned. A missing wings skeleton above cost only the follower.
    SelectPack("Datas\\Motion.bin");
    EXPECT_EQ(CreateAvatarFromPlayer(player, true, true, false), nullptr);
    // A caller may pass on the null from a failed build: dressing no avatar must do nothing and
    // not crash.
    DressAvatarFromPlayer(player, nullptr, true, true, false);
}

TEST(FollowerModelTable, GenerationsKnowTheirRows) {
    auto count = [](FollowerKind kind, FollowerGeneration generation) {
        int n = 0;
        FollowerFiles files;
        // An id counts once, even when both sexes have files for it, because the two lookups are
        // joined by "or". The range covers ids 7000 to 33999.
        for (int32_t id = 7000; id < 34000; ++id)
            if (FindFollowerFiles(kind, id, false, generation, files) || FindFollowerFiles(kind, id, true, generation, files))
                ++n;
        return n;
    };
    // The totals guard against rows lost or added by accident, so a deliberate change to the table
    // has to change the number here too.
    EXPECT_EQ(count(FollowerKind::Wings, FollowerGeneration::First), 402);
    EXPECT_EQ(count(FollowerKind::Wings, FollowerGeneration::Second), 499);
    EXPECT_EQ(count(FollowerKind::Tail, FollowerGeneration::First), 4);
    EXPECT_EQ(count(FollowerKind::Tail, FollowerGeneration::Second), 18);
    EXPECT_EQ(count(FollowerKind::Pate, FollowerGeneration::First), 0);
    EXPECT_EQ(count(FollowerKind::Pate, FollowerGeneration::Second), 20);
    EXPECT_EQ(count(FollowerKind::UpperArm, FollowerGeneration::Second), 122);
}

TEST(FollowerModelTable, RowsNameTheirFiles) {
    struct Case {
        FollowerKind kind;
        int32_t id;
        bool male;
        FollowerGeneration generation;
        const char* skeleton;
        const char* mesh;
        const char* motion;
    };
    const auto first = FollowerGeneration::First, second = FollowerGeneration::Second;
    // The rows were picked where the names do not follow from the id, so none of them can be built
    // by a formula. A man wearing 8448 gets the files of 8449, 23954 moves with the motion of
    // 21089, and tail 25917 hangs on the skeleton of 7003. For 23691 the generation changes only
    // the motion, and 8483 has no motion, given as an empty name.
    const Case cases[] = {
        {FollowerKind::Wings, 17285, true, first, "017285_man_chibang_g.hrc", "017285_man_chibang_g.msh", "017285_man_chibang.mot"},
        {FollowerKind::Wings, 27904, true, second, "027904_man_chibang_g.hrc", "027904_man_chibang_g.msh", "027904_man_chibang_g.mot"},
        {FollowerKind::Wings, 27910, true, first, "027910_man_chibang.hrc", "027910_man_chibang.msh", "027910_man_chibang.mot"},
        {FollowerKind::Wings, 8448, false, first, "008448_woman_chibang_g.hrc", "008448_woman_chibang_g.msh", "wchibang8448.mot"},
        {FollowerKind::Wings, 8448, true, first, "008449_man_chibang_g.hrc", "008449_man_chibang_g.msh", "mchibang8449.mot"},
        {FollowerKind::Wings, 23954, true, first, "023954_man_chibang_g.hrc", "023954_man_chibang_g.msh", "021089_man_chibang.mot"},
        {FollowerKind::Wings, 23691, true, first, "023691_woman_chibang_g.hrc", "023691_woman_chibang_g.msh", "023692_man_chibang.mot"},
        {FollowerKind::Wings, 23691, true, second, "023691_woman_chibang_g.hrc", "023691_woman_chibang_g.msh", "023691_man_chibang.mot"},
        {FollowerKind::Wings, 28350, false, first, "028350_woman_chibang.hrc", "028350_woman_chibang.msh", "028350_woman_chibang_daiji.mot"},
        {FollowerKind::Wings, 28355, false, second, "028355_man_chibang.hrc", "028355_man_chibang_g.msh", "feitan_daiji_m.mot"},
        {FollowerKind::Wings, 8483, true, second, "008483_man_chibang_g.hrc", "008483_man_chibang_g.msh", ""},
        {FollowerKind::Tail, 25917, false, second, "007003_woman_tail.hrc", "025917_woman_tail_g.msh", "025917_woman_tail.mot"},
        {FollowerKind::Tail, 7006, true, first, "007006_man_tail_g.hrc", "007006_man_tail_g.msh", "007006_man_tail_g.mot"},
        {FollowerKind::Pate, 7354, false, second, "007354_woman_pate_g.hrc", "007354_woman_pate_g.msh", "007354_woman_pate_g.mot"},
        {FollowerKind::UpperArm, 7264, false, second, "007264_woman_uparm_g.hrc", "007264_woman_uparm_g.msh", "w_lv02feishu_daiji.mot"},
        {FollowerKind::UpperArm, 28914, true, second, "028914_man_uparm.hrc", "028914_man_uparm_g.msh", "m_lv01jiangshi_daiji.mot"},
    };
    for (const Case& c : cases) {
        // A fresh result for each row keeps a name left by the row before from passing as this
        // row's answer.
        FollowerFiles files;
        ASSERT_TRUE(FindFollowerFiles(c.kind, c.id, c.male, c.generation, files)) << c.id;
        EXPECT_EQ(files.skeleton, c.skeleton) << c.id;
        EXPECT_EQ(files.mesh, c.mesh) << c.id;
        EXPECT_EQ(files.motion, c.motion) << c.id;
    }
    FollowerFiles files;
    // A row may exist for one generation or one sex only: 27910 is found for a man in the first
    // generation but not in the second, and 20003 only for a woman in the first.
    EXPECT_FALSE(FindFollowerFiles(FollowerKind::Wings, 27910, true, second, files));
    EXPECT_FALSE(FindFollowerFiles(FollowerKind::Wings, 20003, true, first, files));
    EXPECT_TRUE(FindFollowerFiles(FollowerKind::Wings, 20003, false, first, files));
    EXPECT_FALSE(FindFollowerFiles(FollowerKind::Tail, 7002, true, first, files));
    EXPECT_FALSE(FindFollowerFiles(FollowerKind::UpperArm, 7293, true, first, files));
    EXPECT_EQ(GetWingsPlacement(21090).pelvisAttach, 1);
    EXPECT_FLOAT_EQ(GetWingsPlacement(17285).animationSpeed, 0.03f);
}

TEST(AvatarItemFlags, RulesDifferOnWhatClearsAFlag) {
    struct Step {
        int32_t id;
        int slot;
    };
    struct Case {
        ItemFlagRule rule;
        std::vector<Step> steps;
        std::vector<int> flags;
    };
    // The same steps can end differently under each rule. Items 25348 and then 23548 in slot 8
    // keep flag 4 in Assembly but lose it in Redress, where 23877 as the second item would have
    // kept it. Under View, item 1 in slot 3 clears the flag of 17697 but not that of 17379. Item
    // 27693 sets flag 18 in View and nothing in Assembly.
    const std::vector<Case> cases = {
        {ItemFlagRule::Assembly, {{17379, 2}, {910100, 4}}, {1, 19}},
        {ItemFlagRule::Assembly, {{17379, 2}, {1, 8}}, {}},
        {ItemFlagRule::Assembly, {{25348, 8}, {23548, 8}}, {4}},
        {ItemFlagRule::Redress, {{25348, 8}, {23548, 8}}, {}},
        {ItemFlagRule::Redress, {{25348, 8}, {23877, 8}}, {4}},
        {ItemFlagRule::Assembly, {{29973, 8}}, {9}},
        {ItemFlagRule::View, {{17697, 2}, {1, 3}}, {}},
        {ItemFlagRule::View, {{17379, 2}, {1, 3}}, {1}},
        {ItemFlagRule::View, {{28345, 8}, {28383, 8}}, {10}},
        {ItemFlagRule::View, {{27693, 2}}, {18}},
        {ItemFlagRule::Assembly, {{27693, 2}}, {}},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        // The flags start clear for each case but carry over between its steps, since a step may
        // set, keep or clear what an earlier one left. The order of the steps is therefore part of
        // the case.
        bool flags[ITEM_FLAG_COUNT] = {};
        for (const Step& step : cases[k].steps) UpdateItemFlags(flags, step.id, step.slot, cases[k].rule);
        std::vector<int> set;
        for (int flag = 0; flag < ITEM_FLAG_COUNT; ++flag)
            if (flags[flag]) set.push_back(flag);
        EXPECT_EQ(set, cases[k].flags) << "case " << k;
    }
}

}  // namespace
