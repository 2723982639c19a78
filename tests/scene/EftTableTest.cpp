#include "scene/3DEft.h"
#include "scene/3DEftMgr.h"
#include "scene/3DEftTable.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

#include "EftFixture.h"
#include "EftWriter.h"
#include "GameFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Rows of the compiled table that the rest of the client leans on.
TEST(EftTable, RowsOfTheIds) {
    struct Row {
        int32_t id;
        const char* name;  // null: the id has no row
    } rows[] = {
        {0, "yuanpan.eft"},
        {1, "light2.eft"},
        {40, "power_b.eft"},
        {42, "power_r.eft"},
        {43, "power_y.eft"},
        {487, "feixingdaoju_beiyong .eft"},
        {1031, "201512dl2.eft"},
        {1111, "201622jzd2.eft"},
        {440, nullptr},
        {804, nullptr},
        {1112, nullptr},
        {-1, nullptr},
    };
    for (const Row& row : rows) {
        const char* name = Find3DEftFileName(row.id);
        if (!row.name)
            EXPECT_EQ(name, nullptr) << row.id;
        else
            EXPECT_STREQ(name, row.name) << row.id;
    }

    // Every id but 440 and 804 once, 1031 twice with one file, and an empty last row.
    std::map<int32_t, int> seen;
    std::string names1031;
    for (int32_t k = 0; k + 1 < EFT_TABLE_ROWS; ++k) {
        const C3DEftTableRow& row = g_3DEftTable[k];
        ++seen[row.id];
        if (row.id == 1031) names1031 += std::string(row.name) + ";";
        const size_t length = std::strlen(row.name);
        EXPECT_TRUE(length > 4 && std::strcmp(row.name + length - 4, ".eft") == 0) << row.id;
    }
    EXPECT_EQ(g_3DEftTable[EFT_TABLE_ROWS - 1].id, 0);
    EXPECT_STREQ(g_3DEftTable[EFT_TABLE_ROWS - 1].name, "");
    EXPECT_EQ(seen.size(), 1110u);
    EXPECT_EQ(seen.count(440), 0u);
    EXPECT_EQ(seen.count(804), 0u);
    EXPECT_EQ(seen[1031], 2);
    EXPECT_EQ(names1031, "201512dl2.eft;201512dl2.eft;");
    for (const auto& [id, count] : seen) EXPECT_EQ(count, id == 1031 ? 2 : 1) << id;
}

// Start-up loads the slots named by the table; an id without a row takes a record, starts no
// element and gives the record back at the next step.
TEST(EftTable, StartUpLoadsTheRowsAndIdsWithoutARowPlayNothing) {
    GameFolder folder;
    CRuntimeLog log;
    EffectWorld world;
    folder.WriteFile("Datas/3DEft/xmesh/list.txt", WriteEftList({}));
    folder.WriteFile("Datas/3DEft/generic/list.txt", WriteEftList({}));
    for (const char* name : {"yuanpan.eft", "201622jzd2.eft", "201512dl2.eft"})
        folder.WriteFile(std::string("Datas/3DEft/") + name, WriteEftFile(*DefOf({QuadTemplate(5)})));
    world.Mgr().LoadAll();
    for (int32_t id : {0, 1031, 1111}) EXPECT_NE(world.Mgr().GetLib().GetDef(id), nullptr) << id;
    for (int32_t id : {440, 804, 1}) EXPECT_EQ(world.Mgr().GetLib().GetDef(id), nullptr) << id;

    for (int32_t id : {440, 804}) {
        C3DEft eft;
        eft.Play(id, 2, 0);
        EXPECT_EQ(eft.GetRecord(), 0) << id;
        EXPECT_EQ(world.Mgr().GetFreeRecordCount(), 255) << id;
        EXPECT_EQ(world.Mgr().GetLiveCount(), 0) << id;
        world.Ticks(1);
        EXPECT_EQ(world.Mgr().GetFreeRecordCount(), 256) << id;
    }
    C3DEft loaded;
    loaded.Play(1111, 2, 0);
    EXPECT_EQ(world.Mgr().GetLiveCount(), 1);
    ResetPack();
}

}  // namespace
