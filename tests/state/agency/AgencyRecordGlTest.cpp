// The star record over the agency screen as the running client draws it: the demo server's star
// "星星" dressed in 3D in her worn coat, her labels and level bar, the worn part and her wardrobe
// page with the expired skirt's renew mark. Drawn on the GL back end, read back and held against a
// golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "AgencyLayouts.h"
#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "ControlLookup.h"
#include "DemoAgency.h"
#include "DemoDialogPictures.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "PicSetWriter.h"
#include "UiSession.h"
#include "data/CountdownMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "state/agency/RecordDlg.h"
#include "platform/d3d9/D3D9.h"
#include "state/agency/StateDodozStar.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"
#include "system/CameraMgr.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kRecordGlW = 800, kRecordGlH = 600, kRecordGlCell = 10;

const char* const kRecordGolden[] = {
#include "AgencyRecordGolden.inc"
};

// The screen's and the record dialog's picture sets, each with its tables.
std::vector<std::pair<std::string, std::string>> RecordGlUiFiles() {
    std::vector<std::pair<std::string, std::string>> files = AgencyLayouts();
    for (const auto& [lower, folder] : {std::pair<const char*, const char*>{"statedodozstar\\", "StateDodozStar\\"},
                                        {"dodozstardialog\\recorddlg\\", "DodozStarDialog\\RecordDlg\\"}}) {
        DemoPicSetPart part = DemoDialogPictures(lower, 0);
        for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
        const PicSetTables tables = WritePicSet(part.pictures, part.animations);
        files.push_back({std::string(folder) + "pid.dat", tables.pid});
        files.push_back({std::string(folder) + "ani.dat", tables.ani});
        files.push_back({std::string(folder) + "ann.dat", tables.ann});
    }
    return files;
}

// The demo agency's tables and motions, and the figures' packs.
std::vector<FixtureEntry> RecordGlDataFiles() {
    std::vector<FixtureEntry> files;
    for (const auto& [name, bytes] : DemoAgencyPackFiles()) files.push_back({name, bytes});
    for (const auto& pack : {AvatarPackFiles(), CompanionPackFiles()})
        for (const auto& [name, bytes] : pack)
            if (name.find("shop000") == std::string::npos) files.push_back({name, bytes});
    return files;
}

class AgencyRecordOnGl : public GlWindowTest<kRecordGlW, kRecordGlH> {};

TEST_F(AgencyRecordOnGl, TheStarRecordWithItsDressedStarMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        CPlayerInfo own;
        std::strcpy(own.name, "小美");
        own.mCoins = 77;
        CPlayerMgr players;
        players.ownPlayer = &own;
        CDodozStarMgr stars;
        players.SetAgencyData(&stars);
        CAgencyStore store;
        CCountdownMgr countdowns;
        UiSession ui(RecordGlUiFiles(), m_window, RecordGlDataFiles());
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        DemoDressScope dress;
        CResourceMgr resources;
        CSceneMgr scene;
        CCameraMgr cameras;
        cameras.Initialize();
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("StateDodozStar\\", 0));
        ASSERT_TRUE(pictures.LoadPics("DodozStarDialog\\RecordDlg\\", 0));
        {
            CStateDodozStar agency;
            agency.Initialize();
            CDemoAgency server;
            for (uint16_t request : {63001, 63003, 63005, 63058, 63060, 63029, 63037, 63035, 63054}) {
                plat::CMsg ask(request);
                ask.Clear();
                std::vector<plat::CMsg> answers;
                std::string problem;
                ASSERT_TRUE(server.Handle(ask, "小美", answers, problem)) << request;
                ASSERT_EQ(problem, "") << request;
                for (plat::CMsg& answer : answers) {
                    answer.Clear();
                    if (answer.GetID() == 63004 || answer.GetID() == 63006)
                        players.OnMessage(answer);
                    else
                        agency.OnMessage(answer);
                }
            }
            agency.OpenDialog(new CRecordDlg());
            for (int i = 0; i < 40; ++i) {
                agency.MainStep();
                ui.Frame(50);
            }
            auto* record = dynamic_cast<CRecordDlg*>(agency.GetDialog());
            ASSERT_NE(record, nullptr);
            ASSERT_TRUE(record->IsOpened());
            // The stars by name (GBK bytes): 阿亮, 小雨, 星星; the third wears her coat and owns more.
            for (int click = 0; click < 2; ++click) {
                ASSERT_TRUE(ui.Click("Btn_RecordNext"));
                for (int i = 0; i < 10; ++i) {
                    agency.MainStep();
                    ui.Frame(50);
                }
            }
            ASSERT_EQ(record->GetStarIndex(), 2);
            const auto* view = dynamic_cast<const Ctl2D::CCtlAvtShow*>(FindControl("Avt_RecordDodozStar"));
            ASSERT_NE(view, nullptr);
            ASSERT_NE(view->GetAvatar(), nullptr);
            EXPECT_EQ(record->GetEntries().size(), 2u);
            drawn = GlGoldenFrame(ui.Env().Sys(), kRecordGlW, kRecordGlH, kRecordGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
            ASSERT_FALSE(drawn.empty());
        }
        players.SetAgencyData(nullptr);
        players.ownPlayer = nullptr;
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT"))
        std::ofstream(std::string(out) + "/AgencyRecordGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kRecordGolden, std::size(kRecordGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
