// The wings dialog of the demo folder (its layout and its picture set) on a level-3 wing's
// bought-task tab, drawn on the GL back end, read back and held against a golden picture. Fails,
// never skips, when no GL context can be made.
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
#include "RoomInviteLayouts.h"
#include "RoomInviteMsgWriter.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/room/ChibangDlg.h"
#include "platform/d3d9/D3D9.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kWingsGlW = 800, kWingsGlH = 600, kWingsGlCell = 10;

const char* const kWingsGolden[] = {
#include "ChibangGolden.inc"
};

// The dialogs' layouts and the "ChibangDlg\" set as the demo folder packs them (below "UI\").
std::vector<std::pair<std::string, std::string>> WingsGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = RoomInviteLayouts();
    DemoPicSetPart part = DemoDialogPictures("chibangdlg\\", 0);
    for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"ChibangDlg\\pid.dat", tables.pid});
    files.push_back({"ChibangDlg\\ani.dat", tables.ani});
    files.push_back({"ChibangDlg\\ann.dat", tables.ann});
    return files;
}

void WingsReceive(CChibangDlg& dialog, plat::CMsg msg) {
    msg.Clear();
    dialog.OnMessage(msg);
}

class WingsOnGl : public GlWindowTest<kWingsGlW, kWingsGlH> {};

TEST_F(WingsOnGl, TheBoughtTaskTabOfALevelThreeWingMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        CPlayerMgr players;
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        players.AddPlayer(own, true, true);
        UiSession ui(WingsGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("ChibangDlg\\", 0));
        // No server: the dialog's requests go nowhere, its answers are handed to it below.
        CChibangDlg dialog;
        dialog_controls::RunUntilOpened(dialog, ui);
        ASSERT_TRUE(dialog.IsOpened());
        // Two wings, the first a kind-6 wing at level 3 with growth 600 of 1165; three extra
        // tasks: one bought, one not, one done.
        WingsReceive(dialog, WingInfoMsg({6, 1}));
        WingsReceive(dialog, GrowTaskMsg(7324, 3, 600));
        WingsReceive(dialog, TaskStatesMsg(CChibangDlg::MSG_WING_LEVEL_ACK, {2, 1, 1, 2, 1, 1, 0, 1}));
        dialog_controls::Press("ServerNow1");
        ASSERT_TRUE(ui.PointAt("LevelTxt"));  // the hand rests off the tabs
        WingsReceive(dialog, TaskStatesMsg(CChibangDlg::MSG_TASK_LIST_ACK, {1, 0, 2}));
        for (int i = 0; i < 30; ++i) {
            dialog.Process();
            ui.Frame(20);  // the opening effects run their course
        }
        drawn = GlGoldenFrame(ui.Env().Sys(), kWingsGlW, kWingsGlH, kWingsGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/ChibangGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kWingsGolden, std::size(kWingsGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
