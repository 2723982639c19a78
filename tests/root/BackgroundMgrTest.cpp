#include <gtest/gtest.h>

#include <string>

#include "BackgroundMgr.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "2DControl/CtlStatic.h"

namespace {

const std::string kLobby = "BG\\BG_Lobby\\BG_Lobby.xml";
const std::string kShop = "BG\\BG_Shop\\BG_Shop.xml";

// The named windows on the background layer, in the layer's order.
std::string BackLayerNames(CVogUIMgr& ui) {
    std::string names;
    for (Ctl2D::CCtlBase* c = ui.GetLayerWindow(CVogUIMgr::kLayerBack)->GetFirstChild(); c; c = c->GetNextSibling())
        names += (names.empty() ? "" : " ") + c->GetName();
    return names;
}

TEST(Backgrounds, WithoutALinkOnlyTheLoginsBackgroundIsTaken) {
    UiSession ui({{kLobby, ScreenXml(WindowElement("LobbyBg", 0, 0, 800, 600))}});
    CBackgroundMgr backgrounds;
    backgrounds.Initialize();
    backgrounds.Apply();
    EXPECT_EQ(backgrounds.GetCurrentId(), 1);
    EXPECT_EQ(backgrounds.GetBackground(), nullptr);  // the login has none

    backgrounds.Request(3);
    backgrounds.Apply();
    EXPECT_EQ(backgrounds.GetCurrentId(), 1);
    EXPECT_EQ(BackLayerNames(ui.Mgr()), "");
    backgrounds.Request(17);  // the web pages are reachable from the login without a link
    backgrounds.Apply();
    EXPECT_EQ(backgrounds.GetCurrentId(), 17);
}

TEST(Backgrounds, ASwitchClosesTheOldLayoutAndBuildsTheNewOneInTheSameFrame) {
    UiSession ui({{kLobby, ScreenXml(WindowElement("LobbyBg", 0, 0, 800, 600))},
                  {kShop, ScreenXml(WindowElement("ShopBg", 0, 0, 800, 600))}});
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    CBackgroundMgr backgrounds;
    backgrounds.Initialize();
    backgrounds.Apply();

    backgrounds.Request(3);
    backgrounds.Apply();
    EXPECT_EQ(BackLayerNames(ui.Mgr()), "LobbyBg");
    backgrounds.Request(14);
    backgrounds.Request(3);  // the last request of a frame wins, and it is the current id
    backgrounds.Apply();
    EXPECT_EQ(BackLayerNames(ui.Mgr()), "LobbyBg");

    backgrounds.Request(14);
    backgrounds.Apply();
    EXPECT_EQ(backgrounds.GetPrevId(), 3);
    EXPECT_EQ(BackLayerNames(ui.Mgr()), "ShopBg");
    // The mall's second entry (state 20) is the same mall without its back screen.
    backgrounds.Request(20);
    backgrounds.Apply();
    EXPECT_EQ(BackLayerNames(ui.Mgr()), "");

    backgrounds.Request(4);  // no room mode known yet: an empty background layer
    backgrounds.Apply();
    EXPECT_EQ(BackLayerNames(ui.Mgr()), "");
    backgrounds.Release();
}

}  // namespace
