// The wardrobe of the demo folder (its layout and the "myhousedlg\" picture set) with a list of
// clothes, worn and expired ones among them, drawn on the GL back end, read back and held against
// a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DemoDialogPictures.h"
#include "DialogControls.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "PicSetWriter.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/house/HouseCabinetDlg.h"
#include "platform/d3d9/D3D9.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kCabGlW = 800, kCabGlH = 600, kCabGlCell = 10;

const char* const kCabGolden[] = {
#include "HouseCabinetGolden.inc"
};

// The "myhousedlg\" set as the demo folder packs it (below "UI\"); the layouts are the global ones.
std::vector<std::pair<std::string, std::string>> CabGlFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    DemoPicSetPart part = DemoDialogPictures("myhousedlg\\", 0);
    for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"myhousedlg\\pid.dat", tables.pid});
    files.push_back({"myhousedlg\\ani.dat", tables.ani});
    files.push_back({"myhousedlg\\ann.dat", tables.ann});
    return files;
}

class HouseCabinetOnGl : public GlWindowTest<kCabGlW, kCabGlH> {};

TEST_F(HouseCabinetOnGl, AListOfClothesWithWornAndExpiredOnesMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        CPlayerMgr players;
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        own.clothesCapacity = 30;
        own.gCoins = 1200;
        own.mCoins = 45;
        own.goldLeaves = 7;
        players.AddPlayer(own, true, true);
        UiSession ui(CabGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("myhousedlg\\", 0));
        // No server: the list is handed to the dialog below.
        CHouseCabinetDlg dialog;
        dialog_controls::RunUntilOpened(dialog, ui);
        ASSERT_TRUE(dialog.IsOpened());
        plat::CMsg list(CHouseCabinetDlg::MSG_ITEM_BAG_ACK);
        list << uint32_t{7} << uint8_t{1};
        for (uint32_t i = 0; i < 7; ++i)
            list << uint16_t{0xFFFF} << (10001 + i) << uint16_t{0xFFFF} << static_cast<uint8_t>(i == 4 ? 1 : 0) << std::string("永久")
                 << uint8_t{0} << std::string("衣服") << uint16_t{1} << static_cast<uint8_t>(i < 2 ? 1 : 0);
        list << uint8_t{0};
        list.Clear();
        dialog.OnMessage(list);
        for (int i = 0; i < 30; ++i) {
            dialog.Process();
            ui.Frame(20);
        }
        drawn = GlGoldenFrame(ui.Env().Sys(), kCabGlW, kCabGlH, kCabGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/HouseCabinetGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kCabGolden, std::size(kCabGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
