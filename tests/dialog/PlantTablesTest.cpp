// The plant sheets' fixed tables: the kind a choice row sends (the mystery tree's 255, the wish
// trees and the own house's flowers past the gap), the rows' names matching the names by kind
// they map to, and every lookup's answer outside its table.
#include "dialog/plant/PlantTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace plant_tables;

TEST(PlantTables, EachChoiceRowSendsItsKind) {
    const uint8_t kinds[kListRows] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255, 17, 18, 19, 20, 21, 22};
    for (int row = 0; row < kListRows; ++row) EXPECT_EQ(KindOfIndex(row), kinds[row]) << row;
    EXPECT_EQ(KindOfIndex(-1), 0);
    EXPECT_EQ(KindOfIndex(kListRows), 0);
}

// A planted kind is shown under the same name as the row that sent it (the mystery tree's
// fruit is named by the harvest).
TEST(PlantTables, ARowsKindIsNamedAsTheRow) {
    for (int row = 0; row < kListRows; ++row) {
        const int kind = KindOfIndex(row);
        if (kind == 255) continue;
        SCOPED_TRACE(row);
        const int mapped = MappedKind(kind);
        ASSERT_GE(mapped, 1);
        ASSERT_LE(mapped, kMappedKinds);
        EXPECT_STREQ(NameByKind(mapped - 1), NameByIndex(row));
        EXPECT_NE(StageMesh(0, 3, kind), nullptr);
    }
    EXPECT_EQ(MappedKind(16), 16);
    EXPECT_EQ(MappedKind(17), 13);
    EXPECT_EQ(MappedKind(22), 18);
}

TEST(PlantTables, LookupsOutsideTheirTablesGiveNothing) {
    EXPECT_STREQ(NameByIndex(-1), "");
    EXPECT_STREQ(NameByIndex(kListRows), "");
    EXPECT_EQ(Price(kListRows), 0);
    EXPECT_EQ(LeafPrice(-1), 0);
    EXPECT_EQ(ProductItem(kListRows), 0u);
    EXPECT_EQ(ListMesh(kPotKinds, 0), nullptr);
    EXPECT_EQ(ListMesh(0, kListRows), nullptr);
    EXPECT_EQ(GrowPoints(kMappedKinds), 0);
    EXPECT_STREQ(NameByKind(-1), "");
    EXPECT_STREQ(StageName(0), "");
    EXPECT_STREQ(StageName(4), "");
    const struct {
        int potKind, stage, kind;
    } outside[] = {{0, 0, 1}, {0, 4, 1}, {3, 1, 1}, {-1, 2, 1}, {0, 1, 0}, {0, 2, 23}};
    for (const auto& o : outside)
        EXPECT_EQ(StageMesh(o.potKind, o.stage, o.kind), nullptr) << o.potKind << " " << o.stage << " " << o.kind;
    EXPECT_EQ(HarvestText(5), nullptr);
}

}  // namespace
