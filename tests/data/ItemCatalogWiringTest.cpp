// The router hands the catalogue its messages and the catalogue's requests reach the server.
#include <gtest/gtest.h>

#include "CatalogFixture.h"
#include "ScriptedPeer.h"
#include "UiSession.h"

using plat::CMsg;

TEST(ItemCatalogWiring, RouterDeliversCatalogueMessagesAndRequestsGoOut) {
    UiSession ui;
    TempFolder folder;
    CItemCatalog catalog;
    catalog.SetCacheFolder(folder.Path());
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());

    // No cache: the catalogue asks with stamp 0; a new stamp with the download flag fetches rows.
    peer.Expect(5012).U32(0);
    catalog.LoadItemInfo();
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Send(StampMsg(33, 1));
    peer.Expect(5014).U32(0);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(catalog.stamp, 33u);

    peer.Send(ItemPageMsg({{.recordId = 5, .itemId = 150001, .name = "药"}}));
    peer.Expect(5010).U32(0);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    peer.Send(SetPageMsg(0, {}));
    peer.Send(CMsg(5001));
    ASSERT_TRUE(ui.PumpUntil([&] { return catalog.listsBuilt != 0; }));
    ASSERT_EQ(catalog.items.size(), 1u);
    EXPECT_EQ(catalog.FindList(21000)->size(), 1u);
    EXPECT_EQ(folder.ReadFile("iteminfo.dat").size(), 12u + 156u + 1u);
}
