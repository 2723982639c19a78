// Worn items' effects started by item id: the table against the worn-effect lists, what a set-up
// plays and stops on which handle, the partner level's effect, dressing one part, and the
// assembled avatar.
#include "scene/ItemEffectTable.h"

#include "data/PlayerInfo.h"
#include "scene/3DEftMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/DressTable.h"
#include "scene/ItemEffectPlacement.h"
#include "scene/ItemEffectRegistry.h"
#include "system/HierarchyResource.h"
#include "system/MeshResource.h"
#include "system/PackTable.h"

#include "AvatarFixture.h"
#include "ModelWriter.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The effect manager with its records free, so that started effects show their record.
std::unique_ptr<C3DEftMgr> ReadyEffects() {
    auto effects = std::make_unique<C3DEftMgr>();
    effects->ClearAll();
    return effects;
}

// Stands for the first effect of the item's own row.
constexpr int32_t kRowEffect = -2;

// The lowest slot whose worn-effect list holds the id, -1 for none.
int LowestListingSlot(int32_t id) {
    for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot)
        if (ItemCarriesEffect(id, slot)) return slot;
    return -1;
}

TEST(ItemEffectTable, AgreesWithTheWornEffectListsIdForId) {
    // Listed as worn with an effect, but starting nothing.
    const std::set<int32_t> listedWithoutRow = {17380, 17538, 21743, 21744, 23691, 23692, 23849,
                                                23850, 31147, 31148, 7163,  7164,  7420,  7421};
    std::set<int32_t> rowIds;
    size_t rowCount = 0;
    int32_t previousLast = 0;
    for (const ItemEffectRow& row : ItemEffectRows()) {
        ASSERT_LE(row.first, row.last);
        ASSERT_GT(row.first, previousLast) << "rows ascend without overlap";
        previousLast = row.last;
        for (int32_t id = row.first; id <= row.last; ++id) {
            ++rowCount;
            rowIds.insert(id);
            EXPECT_EQ(FindItemEffectRow(id), &row);
            const bool pet = id >= 1000308 && id <= 1000312;
            // The hands' two stop-only ids have no list to reach them; pets fill their entry themselves.
            if (pet || id == 12828 || id == 12829) continue;
            const int slot = LowestListingSlot(id);
            ASSERT_GE(slot, 0) << id << " has a row but no list holds it";
            if (row.kind != ItemEffectRow::Trail) {
                EXPECT_EQ(row.handle, slot) << id;
            }
        }
    }
    EXPECT_EQ(rowCount, 1726u);
    for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot)
        for (int32_t id = 1; id < 103000; ++id)
            if (ItemCarriesEffect(id, slot)) {
                EXPECT_EQ(rowIds.count(id) == 0, listedWithoutRow.count(id) == 1) << id << " in slot " << slot;
            }
    for (int32_t id : {0, 1423, 33087, 102028, 1000313, -7002, 2147483647}) EXPECT_EQ(FindItemEffectRow(id), nullptr);
}

TEST(ItemEffectTable, FamiliesKeepTheirCountsAndEffectRanges) {
    struct Family {
        int handle, rows, distinct, lowest, highest;
    };
    const Family families[] = {
        {1, 5, 4, 208, 230},      {2, 461, 226, 203, 1088}, {3, 4, 4, 209, 230},    {4, 270, 134, 41, 1102},
        {5, 7, 4, 230, 462},      {8, 496, 241, 234, 1099}, {9, 21, 12, 209, 337},  {11, 14, 8, 338, 1073},
        {12, 97, 49, 314, 1105},  {13, 110, 58, 370, 1107}, {14, 16, 8, 369, 937},  {15, 34, 18, 356, 1081},
        {16, 50, 16, 174, 1109},  {17, 4, 1, 607, 607},     {18, 122, 60, 632, 1072}, {19, 4, 2, 662, 663},
        {21, 5, 5, 531, 1044},
    };
    std::map<int, int> rows;
    std::map<int, std::set<int>> effects;
    for (const ItemEffectRow& row : ItemEffectRows()) {
        if (row.kind == ItemEffectRow::Trail) continue;
        rows[row.handle] += row.last - row.first + 1;
        if (row.effect >= 0) effects[row.handle].insert(row.effect);
        for (int16_t effect : {row.effect, row.effect2}) {
            EXPECT_LT(effect, 1112);
            EXPECT_GE(effect, -1);
        }
    }
    for (const Family& f : families) {
        EXPECT_EQ(rows[f.handle], f.rows) << "handle " << f.handle;
        ASSERT_EQ(static_cast<int>(effects[f.handle].size()), f.distinct) << "handle " << f.handle;
        EXPECT_EQ(*effects[f.handle].begin(), f.lowest) << "handle " << f.handle;
        EXPECT_EQ(*effects[f.handle].rbegin(), f.highest) << "handle " << f.handle;
    }
}

TEST(ItemEffectTable, ASecondEffectStartsWhereItsSecondPlacementMovesIt) {
    // A second effect started without a placement would stay where its handle was last put; one
    // placed without a start shows nothing. Items placed by their own rules have no case here, and
    // the gloves 27677/27678 and 27386/27387 start a second effect that no placement follows.
    const std::set<int32_t> unplacedSecond = {27677, 27678, 27386, 27387};
    for (const ItemEffectRow& row : ItemEffectRows()) {
        for (int32_t id = row.first; id <= row.last; ++id) {
            const ItemEffectCase* c = FindItemEffectCase(id);
            if (!c || unplacedSecond.count(id)) continue;
            const bool starts = row.kind == ItemEffectRow::Starts && row.handle2 != ItemEffectRow::NO_HANDLE &&
                                row.effect2 >= 0;
            const int placedSecond = c->placement2 >= 0 ? GetItemEffectPlacement(c->placement2).handle : -1;
            EXPECT_EQ(starts ? row.handle2 : -1, placedSecond) << id;
        }
    }
}

class ItemEffectSetup : public ::testing::Test {
protected:
    std::unique_ptr<CAvatar> BareAvatar() {
        SelectPack("Datas\\Avatar.bin");
        CHierarchyResource* skeleton = g_pResourceMgr->GetHierarchy("female.hrc");
        std::unique_ptr<CAvatar> avatar(CreateAvatar(skeleton));
        g_pResourceMgr->Release(skeleton);
        return avatar;
    }
    // Something plays on every handle, so that a stop shows.
    static void FillHandles(CAvatar& avatar) {
        for (C3DEft& effect : avatar.m_itemEffects) effect.Play(999, 2, 4);
    }
    const C3DEftRecord& RecordOf(const C3DEft& effect) { return effects->GetRecord(effect.GetRecord()); }

    AvatarWorld world;
    std::unique_ptr<C3DEftMgr> effects = ReadyEffects();
};

TEST_F(ItemEffectSetup, EachItemPlaysAndStopsItsHandles) {
    struct Case {
        int32_t item;
        int slot;
        uint32_t mode;
        std::map<int, int32_t> playing;  // handle -> effect id
        std::vector<int> stopped;
    };
    const Case cases[] = {
        {1424, 16, 0, {{16, 389}}, {}},
        {7002, 11, 1, {{11, 338}}, {}},
        {7083, 15, 0, {{15, 375}, {19, 375}}, {}},
        {7113, 13, 0, {{13, 386}, {26, 386}}, {}},
        {7302, 18, 1, {{18, 683}, {20, 683}}, {}},
        {15100, 8, 0, {{8, 240}, {21, 240}}, {}},
        {16424, 4, 1, {{4, 156}, {24, 156}}, {}},
        {20768, 5, 0, {{5, 230}, {22, 230}}, {}},
        {23215, 4, 0, {{4, 265}, {24, 266}}, {}},
        {27007, 5, 1, {{5, 462}, {22, 454}}, {}},
        {27677, 4, 0, {{4, 516}, {24, 515}}, {}},
        {23689, 4, 0, {{4, 258}, {24, 258}}, {}},
        {26845, 8, 1, {{8, 540}, {21, 540}}, {}},
        {32213, 8, 0, {{8, 642}}, {}},
        {28121, 2, 0, {{2, 553}}, {}},
        {28125, 2, 1, {{2, 554}}, {}},
        {33086, 2, 0, {{2, 1088}}, {}},
        {16565, 4, 0, {}, {4, 24}},
        {17537, 8, 1, {}, {8}},
        {24747, 8, 0, {{8, 317}}, {21}},
        {26201, 4, 1, {{4, 425}}, {24}},
        {7121, 14, 0, {{13, kRowEffect}}, {}},  // a shoulder item worn at the waist plays on 13
    };
    for (const Case& c : cases) {
        effects->ClearAll();  // stopped records are freed by the frame's update, which no case runs
        auto avatar = BareAvatar();
        ASSERT_TRUE(avatar);
        FillHandles(*avatar);
        ASSERT_TRUE(avatar->RegisterItemEffect(c.item, c.slot)) << c.item;
        avatar->SetupItemEffect(c.mode, c.slot, 0);
        EXPECT_EQ(avatar->m_nEffectMode, c.mode);
        for (int handle = 0; handle < CAvatar::EFFECT_ENTRIES; ++handle) {
            const C3DEft& effect = avatar->m_itemEffects[handle];
            auto it = c.playing.find(handle);
            const bool stopped = std::find(c.stopped.begin(), c.stopped.end(), handle) != c.stopped.end();
            if (it != c.playing.end()) {
                const int32_t expected = it->second == kRowEffect ? FindItemEffectRow(c.item)->effect : it->second;
                EXPECT_EQ(effect.GetEffectId(), expected) << c.item << " handle " << handle;
                ASSERT_GE(effect.GetRecord(), 0);
                EXPECT_EQ(RecordOf(effect).m_nRenderMode, c.mode ? 3 : 4) << c.item;
                EXPECT_EQ(RecordOf(effect).m_pFollow, c.mode ? avatar.get() : nullptr) << c.item;
            } else if (stopped) {
                EXPECT_TRUE(effect.IsStopped()) << c.item << " handle " << handle;
            } else {
                EXPECT_EQ(effect.GetEffectId(), 999) << c.item << " touched handle " << handle;
            }
        }
    }
}

TEST_F(ItemEffectSetup, ATrailItemOnlyTakesTheMode) {
    auto avatar = BareAvatar();
    FillHandles(*avatar);
    ASSERT_TRUE(avatar->RegisterItemEffect(102050, 19));
    avatar->SetupItemEffect(0x101, 19, 0);  // the low byte counts
    EXPECT_EQ(avatar->m_nTrailMode, 1);
    for (const C3DEft& effect : avatar->m_itemEffects) EXPECT_EQ(effect.GetEffectId(), 999);
    avatar->SetupItemEffect(0, 19, 0);
    EXPECT_EQ(avatar->m_nTrailMode, 0);
}

TEST_F(ItemEffectSetup, PartnerLevelEffectOnHandle22) {
    auto avatar = BareAvatar();
    avatar->m_effectItemIds[CAvatar::EXTRA_EFFECT_ENTRY] = 5;
    // An empty entry with mode 1 and no flag does nothing at all.
    avatar->SetupItemEffect(1, 3, 0);
    EXPECT_EQ(avatar->m_itemEffects[22].GetEffectId(), -1);
    // With mode 0 only the level's effect starts: 105 + (5 - 3).
    avatar->SetupItemEffect(0, 3, 0);
    EXPECT_EQ(avatar->m_itemEffects[22].GetEffectId(), 107);
    const int32_t record = avatar->m_itemEffects[22].GetRecord();
    EXPECT_EQ(RecordOf(avatar->m_itemEffects[22]).m_nRenderMode, 4);
    // Set up again, the running level effect is left as it is.
    ASSERT_TRUE(avatar->RegisterItemEffect(20251, 1));
    avatar->SetupItemEffect(0, 1, 0);
    EXPECT_EQ(avatar->m_itemEffects[22].GetRecord(), record);
    // Out-of-range entries start nothing.
    for (int entry : {-1, 32, 1000}) avatar->SetupItemEffect(0, entry, 0);
}

TEST_F(ItemEffectSetup, PuttingOnAPartStartsOrStopsItsSlotsEffects) {
    auto mesh = ParseResource<CMeshResource>(WriteMeshFile({TrianglePart(1)}));
    auto avatar = BareAvatar();
    avatar->SetPart(4, mesh.get(), false, 16424);
    EXPECT_EQ(avatar->m_itemEffects[4].GetEffectId(), 156);
    EXPECT_EQ(avatar->m_itemEffects[24].GetEffectId(), 156);
    EXPECT_EQ(RecordOf(avatar->m_itemEffects[4]).m_pFollow, avatar.get());
    // A null mesh removes the model and leaves the effects running.
    avatar->SetPart(4, nullptr, false, 0);
    EXPECT_EQ(avatar->GetPart(4), nullptr);
    EXPECT_EQ(avatar->m_itemEffects[4].GetEffectId(), 156);
    // A plain item stops both hand handles and keeps the entry.
    avatar->SetPart(4, mesh.get(), false, 12845);
    EXPECT_TRUE(avatar->m_itemEffects[4].IsStopped());
    EXPECT_TRUE(avatar->m_itemEffects[24].IsStopped());
    EXPECT_EQ(avatar->m_effectItemIds[4], 16424);
    // Gloves also listed for the shoulder play on both hand handles when worn there.
    for (int32_t id : {27386, 27387}) {
        avatar->SetPart(13, mesh.get(), false, id);
        EXPECT_EQ(avatar->m_effectItemIds[13], id);
        EXPECT_EQ(avatar->m_itemEffects[4].GetEffectId(), FindItemEffectRow(id)->effect) << id;
        EXPECT_EQ(avatar->m_itemEffects[24].GetEffectId(), FindItemEffectRow(id)->effect) << id;
        EXPECT_EQ(RecordOf(avatar->m_itemEffects[24]).m_pFollow, avatar.get()) << id;
        EXPECT_EQ(avatar->m_itemEffects[13].GetEffectId(), -1) << id;
    }
}

TEST_F(ItemEffectSetup, AnAssembledAvatarTakesOnlyAPartnerLevelFromItsRecord) {
    struct Case {
        int32_t item;      // the record's partner-level item, as the server sent it
        int32_t entry;     // entry 25 afterwards
        int32_t effect22;  // what handle 22 shows once the effects start
    };
    const Case cases[] = {
        {CAvatar::EMPTY_ITEM, 0, -1}, {100986, 2, 117}, {100989, 5, 107}, {100998, 14, 116},
        {100985, 0, -1},              {100999, 0, -1},  {100984 + 7002, 0, -1},
        {-2147483647 - 1, 0, -1},     {-5, 0, -1},
    };
    DemoDressScope dress;
    SelectPack("Datas\\Avatar.bin");
    CPlayerInfo player;
    player.gender = 1;
    player.FillDefaultParts();
    for (const Case& c : cases) {
        player.avatarExtraItem = c.item;
        std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(player, false, true, false));
        ASSERT_TRUE(avatar);
        EXPECT_EQ(avatar->m_effectItemIds[CAvatar::EXTRA_EFFECT_ENTRY], c.entry) << c.item;
        EXPECT_EQ(avatar->m_itemEffects[22].GetEffectId(), c.effect22) << c.item;
    }
}

TEST_F(ItemEffectSetup, AnAssembledAvatarWearsItsItemsEffects) {
    DemoDressScope dress;
    SelectPack("Datas\\Avatar.bin");
    for (int32_t id : {20251, 15100}) GetDressTable().Store(id, MakeItemRecord(id, "no_such_model.msh"));
    CPlayerInfo player;
    player.gender = 0;
    player.FillDefaultParts();
    player.wornItems[1] = 20251;
    player.wornItems[8] = 15100;
    for (bool start : {false, true}) {
        std::unique_ptr<CAvatar> avatar(CreateAvatarFromPlayer(player, false, start, false));
        ASSERT_TRUE(avatar);
        EXPECT_EQ(avatar->m_effectItemIds[8], 15100);
        if (!start) {
            EXPECT_EQ(avatar->m_itemEffects[8].GetEffectId(), -1);
            continue;
        }
        EXPECT_EQ(avatar->m_itemEffects[8].GetEffectId(), 240);
        EXPECT_EQ(avatar->m_itemEffects[21].GetEffectId(), 240);
        EXPECT_EQ(avatar->m_itemEffects[1].GetEffectId(), FindItemEffectRow(20251)->effect);
        EXPECT_EQ(RecordOf(avatar->m_itemEffects[8]).m_nRenderMode, 4);
        EXPECT_EQ(RecordOf(avatar->m_itemEffects[8]).m_pFollow, nullptr);
        // Dressed again, the effects start anew.
        avatar->RemoveAllParts();
        EXPECT_TRUE(avatar->m_itemEffects[8].IsStopped());
        DressAvatarFromPlayer(player, avatar.get(), false, true, false);
        EXPECT_EQ(avatar->m_itemEffects[8].GetEffectId(), 240);
    }
}

}  // namespace
