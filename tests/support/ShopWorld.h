// The item mall on the UI kit with everything its page draws, for its golden picture and its frame
// benchmark: the session's layouts, the mall's layout and pictures and the generated avatar and
// motion packs in one archive (opened after the session's own), a resource manager with the shared shop skeletons, the demo dress tables, interface
// cameras, a scripted server, a catalogue of the demo's eight mall coats (one on sale) and the own player, a man
// dressed in a mall coat.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ArchiveFixture.h"
#include "AvatarFixture.h"
#include "CatalogFixture.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "system/CameraMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

class CStateShop;

// What a test adds to the mall's world: catalogue rows with their categories (item id to
// category), the catalogue's sets, files for its archive, and what the own player wears over the
// mall coat (his skin tone, his pieces).
struct ShopWorldExtras {
    std::vector<CatalogRow> rows;
    std::map<uint32_t, uint32_t> categories;
    std::vector<CatalogSet> sets;
    std::vector<FixtureEntry> files;
    std::function<void(CPlayerInfo&)> own;
};

class ShopWorld {
public:
    // With a GL test window the mall draws on the OpenGL back end.
    explicit ShopWorld(void* glWindow = nullptr, const ShopWorldExtras& extras = {});
    ~ShopWorld();
    ShopWorld(const ShopWorld&) = delete;
    ShopWorld& operator=(const ShopWorld&) = delete;

    UiSession& Ui() { return *m_ui; }
    // The running mall, null before Enter.
    CStateShop* Shop();
    // Enters state 14 and opens the clothing section (on its coats' tab), then runs the nine
    // refreshes of its page; false when the mall does not run or the page is not whole.
    bool EnterOnAFullPage();

private:
    LoginResources m_resources;
    DemoDressScope m_dress;
    FakeCatalogTables m_tables;
    CUserSettings m_settings;
    CPlayerMgr m_players;
    RecordingCatalog m_catalog;
    CCameraMgr m_cameras;
    // The mall asks for states only over a link: a scripted server takes its entry requests.
    ScriptedPeer m_peer;
    TrustedCa m_trust{m_peer};
    std::unique_ptr<UiSession> m_ui;
    std::unique_ptr<ArchiveFixture> m_archive;
    std::unique_ptr<CUIPicMgr> m_pictures;
};
