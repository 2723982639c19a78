// The ranking screen's Integrate board as the demo folder packs it (its layout and its "StateWeb\"
// set) with the demo server's first page and the own row, drawn on the GL back end, read back and
// held against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DemoRankings.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "PicSetWriter.h"
#include "RankMsgWriter.h"
#include "UiSession.h"
#include "WebLayouts.h"
#include "data/PlayerMgr.h"
#include "platform/d3d9/D3D9.h"
#include "state/web/StateWeb.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kRankGlW = 800, kRankGlH = 600, kRankGlCell = 10;

const char* const kRankGolden[] = {
#include "RankIntegrateGolden.inc"
};

std::vector<std::pair<std::string, std::string>> RankGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = WebStateLayouts();
    DemoPicSetPart part = WebPictures(0);
    for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"StateWeb\\pid.dat", tables.pid});
    files.push_back({"StateWeb\\ani.dat", tables.ani});
    files.push_back({"StateWeb\\ann.dat", tables.ann});
    return files;
}

void RankReceive(CStateWeb& web, plat::CMsg msg) {
    msg.Clear();
    web.OnMessage(msg);
}

class RankOnGl : public GlWindowTest<kRankGlW, kRankGlH> {};

TEST_F(RankOnGl, TheIntegrateBoardWithTheOwnRowMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        CUserSettings settings;
        settings.m_byWebPageKind = CStateWeb::KIND_RANKING;
        CPlayerMgr players;
        UiSession ui(RankGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("StateWeb\\", 0));
        // No server: the screen's requests go nowhere, the demo server's answers are handed over.
        CStateWeb web;
        web.Initialize();
        RankReceive(web, RankStateAck(CDemoRankings::kIntegrateRows));
        std::vector<rank::RankRow> rows;
        for (int32_t i = 0; i < rank::kPageRows; ++i) rows.push_back(CDemoRankings::Row(rank::kIntegrate, i));
        RankReceive(web, RankPageAck(rank::kIntegrate, rows));
        rank::RankRow own = CDemoRankings::Row(rank::kIntegrate, 22);
        own.name = "星光";
        RankReceive(web, RankSelfAck(rank::kIntegrate, &own));
        for (int i = 0; i < 10; ++i) {
            web.MainStep();
            ui.Frame(20);
        }
        drawn = GlGoldenFrame(ui.Env().Sys(), kRankGlW, kRankGlH, kRankGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/RankIntegrateGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kRankGolden, std::size(kRankGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
