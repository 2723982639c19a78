// The game manager's start-up on the demo game loads the dress catalogues and installs them for
// the item catalogue and the player records; shut-down takes them away again.
#include <gtest/gtest.h>

#include <algorithm>

#include "CatalogFixture.h"
#include "DemoDress.h"
#include "DemoGame.h"
#include "NetTestUtil.h"
#include "UserInfoWriter.h"
#include "ScriptedPeer.h"
#include "VogGameMgr.h"
#include "data/CatalogTables.h"
#include "data/ItemCatalog.h"
#include "data/PlayerMgr.h"
#include "scene/CompanionDressTable.h"
#include "scene/DressTable.h"
#include "scene/StarDressTable.h"
#include "system/InstanceMgr.h"
#include "system/UserSettings.h"

namespace {

bool DressListHolds(const ItemList* list, uint32_t itemId) {
    return list && std::any_of(list->begin(), list->end(), [&](const CItemInfo* row) { return row->itemId == itemId; });
}

TEST(DressStartup, TheDemoCataloguesServeTheCatalogueAndThePlayerRecords) {
    DemoGame game;
    CUserSettings settings;
    CInstanceMgr instances;
    CPlayerMgr players;
    CItemCatalog catalog;
    CVogGameMgr gameMgr;
    gameMgr.Initialize();

    // The six tables hold the demo rows.
    EXPECT_EQ(GetDressTable()[demo_dress::MAN_COAT].viewModel, "shop01_man_coat_.msh");
    EXPECT_EQ(GetDressTable()[demo_dress::WOMAN_DEFAULT_FIRST + 5].slot, 105);
    EXPECT_EQ(GetPetDressTable()[demo_dress::PET].models[3], "pet01_xiaomao_3.msh");
    EXPECT_EQ(GetPetDressTable()[demo_dress::PET_COAT].kind, 1);
    EXPECT_EQ(GetBabyDressTable()[demo_dress::BABY_COAT].slot, 1);
    EXPECT_EQ(GetAngelDressTable()[demo_dress::ANGEL_WINGS].slot, 3);
    EXPECT_EQ(GetPetHeadOrnamentTable()[demo_dress::PET_ORNAMENT_KEY].modelItemId, demo_dress::PET_ORNAMENT);
    EXPECT_FLOAT_EQ(GetPetHeadOrnamentTable()[demo_dress::PET_ORNAMENT_KEY].scale[1], 0.35f);
    EXPECT_EQ(GetStarDressTable()[demo_dress::WOMAN_STAR_FIRST + 2].slot, 2);

    // The catalogue's categories come from the tables.
    EXPECT_EQ(CItemCatalog::GetCategory(demo_dress::MAN_COAT), 2u);
    EXPECT_EQ(CItemCatalog::GetCategory(demo_dress::WOMAN_COAT), 102u);
    EXPECT_EQ(CItemCatalog::GetCategory(demo_dress::GROWN_PET_COAT), 43000u);
    EXPECT_EQ(CItemCatalog::GetCategory(demo_dress::GROWN_PET_HEADWEAR), 42000u);

    // A catalogue download, then the own player's data, through the router.
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Send(StampMsg(33, 1));
    peer.Expect(5014).U32(0);
    peer.Send(ItemPageMsg({{.recordId = 1, .itemId = demo_dress::MAN_COAT, .name = "演示外套"},
                           {.recordId = 2, .itemId = demo_dress::WOMAN_COAT, .name = "演示外套"},
                           {.recordId = 3, .itemId = demo_dress::MAN_PANT, .name = "演示长裤"},
                           {.recordId = 4, .itemId = demo_dress::GROWN_PET_COAT, .name = "宠物外套", .currency = 1},
                           {.recordId = 5, .itemId = demo_dress::PET_COAT, .name = "宠物小衣", .currency = 1},
                           {.recordId = 6, .itemId = demo_dress::MAN_STAR_FIRST + 2, .name = "明星外套", .currency = 1}}));
    peer.Expect(5010).U32(0);
    peer.Send(SetPageMsg(0, {}));
    UserInfoFields own;
    own.gender = 1;
    own.worn = {demo_dress::MAN_COAT, demo_dress::MAN_PANT, demo_dress::MAN_HAIR};
    peer.Send(UserInfoMsg(own));
    plat::INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return catalog.listsBuilt != 0 && players.GetOwnPlayer() != nullptr; }));
    ASSERT_TRUE(peer.WaitDone());

    EXPECT_TRUE(DressListHolds(catalog.FindList(2), demo_dress::MAN_COAT));
    EXPECT_TRUE(DressListHolds(catalog.FindList(102), demo_dress::WOMAN_COAT));
    EXPECT_TRUE(DressListHolds(catalog.FindList(3), demo_dress::MAN_PANT));
    EXPECT_TRUE(DressListHolds(catalog.FindList(43000 + 255), demo_dress::GROWN_PET_COAT));
    // A male player's search finds the "_man_" coat, a female player's the "_woman_" one.
    ASSERT_TRUE(catalog.SearchByName("外套", 1, 0));
    ASSERT_EQ(catalog.searchResult.size(), 1u);
    EXPECT_EQ(catalog.searchResult[0]->itemId, uint32_t(demo_dress::MAN_COAT));
    ASSERT_TRUE(catalog.SearchByName("外套", 0, 0));
    EXPECT_EQ(catalog.searchResult[0]->itemId, uint32_t(demo_dress::WOMAN_COAT));
    // The current pet's clothes fit its kind.
    catalog.FillCurrentPetList(43000, 1, 255, {demo_dress::PET, 0});
    EXPECT_TRUE(DressListHolds(catalog.GetCurrentPetList(43000), demo_dress::PET_COAT));

    // The worn items went to their slots.
    const CPlayerInfo* self = players.GetOwnPlayer();
    EXPECT_EQ(self->wornItems[2], demo_dress::MAN_COAT);
    EXPECT_EQ(self->wornItems[3], demo_dress::MAN_PANT);
    EXPECT_EQ(self->wornItems[1], demo_dress::MAN_HAIR);

    // The star lists join the demo stars with the catalogue.
    BuildStarItemLists();
    ASSERT_EQ(GetMaleStarItems().size(), 1u);
    EXPECT_EQ(GetMaleStarItems()[0].partKind, 1);
    EXPECT_EQ(FindStarItemId(6), demo_dress::MAN_STAR_FIRST + 2);
    EXPECT_TRUE(GetFemaleStarItems().empty());

    gameMgr.Release();
    EXPECT_EQ(GetCatalogTables(), nullptr);
    EXPECT_EQ(CItemCatalog::GetCategory(demo_dress::MAN_COAT), 0xFFFFFFFFu);
    // Without the part types a worn item no longer picks a slot.
    own.worn = {demo_dress::WOMAN_COAT};
    plat::CMsg again = UserInfoMsg(own);
    players.OnMessage(again);
    EXPECT_NE(players.GetOwnPlayer()->wornItems[2], demo_dress::WOMAN_COAT);
}

}  // namespace
