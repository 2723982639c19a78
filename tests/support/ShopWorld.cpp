#include "ShopWorld.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "2DControl/CtlAvtShowSkeletons.h"
#include "2DControl/CtlLabel.h"
#include "AvatarWriter.h"
#include "ControlLookup.h"
#include "DemoDress.h"
#include "DemoWorld.h"
#include "DialogLayouts.h"
#include "HallLayouts.h"
#include "ShopLayouts.h"
#include "data/PlayerInfo.h"
#include "state/StateIds.h"
#include "state/shop/StateShop.h"
#include "system/PackTable.h"

namespace {

// The session's global dialogs, the mall's screen and pictures, the shop skeletons and bodies.
std::vector<FixtureEntry> ShopWorldEntries(const std::vector<FixtureEntry>& extra) {
    std::vector<FixtureEntry> entries = extra;
    for (const auto& [name, bytes] : GlobalDialogLayouts()) entries.push_back({"UI\\" + name, bytes});
    const ShopFile layout = ShopScreenLayout();
    entries.push_back({"UI\\" + layout.first, layout.second});
    for (const auto& [name, bytes] : ShopPictureFiles()) entries.push_back({"UI\\" + name, bytes});
    // The call card's set, which the mall loads with its own.
    for (const auto& [name, bytes] : PlainPictureSetFiles("DodozCallDlg\\")) entries.push_back({"UI\\" + name, bytes});
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles()})
        for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
    return entries;
}

}  // namespace

ShopWorld::ShopWorld(void* glWindow, const ShopWorldExtras& extras) {
    for (int n = 0; n < demo_dress::MALL_COATS; ++n) m_tables.dress[static_cast<uint32_t>(demo_dress::MAN_MALL_COAT_FIRST + n)] = 2;
    for (const auto& [item, category] : extras.categories) m_tables.dress[item] = category;
    uint32_t record = 1;
    std::vector<CatalogRow> rows = DemoMallCoatRows(demo_dress::MAN_MALL_COAT_FIRST, record);
    rows.insert(rows.end(), extras.rows.begin(), extras.rows.end());
    m_catalog.Feed(rows, extras.sets);

    CPlayerInfo own;
    own.gender = 1;
    own.FillDefaultParts();
    own.wornItems[2] = demo_dress::MAN_MALL_COAT_FIRST + 3;
    own.wornItems[3] = demo_dress::MAN_PANT;
    if (extras.own) extras.own(own);
    m_players.AddPlayer(own, true, true);

    m_ui = std::make_unique<UiSession>(std::vector<std::pair<std::string, std::string>>{}, glWindow);
    // The mall's archive replaces the session's from here on; it goes before the session does.
    m_archive = std::make_unique<ArchiveFixture>(ShopWorldEntries(extras.files));
    m_archive->Start();
    SelectPack("Datas\\UI.bin");
    // The shared shop figures come from the mall's archive, not the session's stand-ins.
    Ctl2D::ReleaseHierarchies();
    Ctl2D::CreateHierarchy();
    // The mall's picture sets are loaded by its preparation.
    m_pictures = std::make_unique<CUIPicMgr>();
    // The cells' models are drawn through the interface cameras, as in the running client.
    m_cameras.Initialize();
    m_ui->Connect(m_peer);
    for (uint16_t request : {5028, 59004, 5023, 63442}) m_peer.Expect(request);
    m_ui->States().SetStateFactory([](int id) -> IState* {
        if (id == CStateShop::STATE_ID) return CreateStateById(id);
        return new RecordingState();
    });
}

ShopWorld::~ShopWorld() {
    m_ui->States().Release();
    m_pictures.reset();
    Ctl2D::ReleaseHierarchies();
    m_archive.reset();
    m_ui.reset();
}

CStateShop* ShopWorld::Shop() { return dynamic_cast<CStateShop*>(m_ui->States().GetState()); }

bool ShopWorld::EnterOnAFullPage() {
    if (!m_ui->StartState()) return false;
    m_ui->States().RequestState(CStateShop::STATE_ID);
    // The screen loads on the loader thread in real time; the game clock stands still meanwhile,
    // so that every frame after it (motions, the caret) is the same from run to run.
    auto running = [this] { return Shop() && Shop()->GetSubState() == IState::SUB_RUNNING; };
    for (int i = 0; i < 3000 && !running(); ++i) {
        m_ui->States().Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!running() || !m_ui->PumpUntil([this] { return m_peer.Done(); })) {
        std::fprintf(stderr, "ShopWorld: the mall does not run\n");
        return false;
    }
    // The entry's fade back in.
    m_ui->Frames(60);
    if (!m_ui->Click("Shop_1")) return false;
    for (int i = 0; i < CStateShop::PAGE_FILLS; ++i) m_ui->Frames(26);
    for (int n = 1; n <= CStateShop::GRID_CELLS; ++n) {
        const auto* price = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("pricenormal_" + std::to_string(n)));
        if (!price || price->GetText().empty()) {
            std::fprintf(stderr, "ShopWorld: cell %d has no price\n", n);
            return false;
        }
    }
    return true;
}
