// The bangle workshop's forge page of the demo folder (its layout and its picture set) on a bangle
// forged to 60 percent, just after a successful step, drawn on the GL back end, read back and held
// against a golden picture. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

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
#include "dialog/bangle/BangleSystemDlg.h"
#include "platform/d3d9/D3D9.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kForgeGlW = 800, kForgeGlH = 600, kForgeGlCell = 10;

const char* const kForgeGolden[] = {
#include "BangleForgeGolden.inc"
};

// The "BangleSystem\" set as the demo folder packs it (below "UI\"); the workshop's layout is one of
// the dialog layouts every session has.
std::vector<std::pair<std::string, std::string>> ForgeGlFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    DemoPicSetPart part = DemoDialogPictures("banglesystem\\", 0);
    for (auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
    const PicSetTables tables = WritePicSet(part.pictures, part.animations);
    files.push_back({"BangleSystem\\pid.dat", tables.pid});
    files.push_back({"BangleSystem\\ani.dat", tables.ani});
    files.push_back({"BangleSystem\\ann.dat", tables.ann});
    return files;
}

void ForgeReceive(CBangleSystemDlg& dialog, plat::CMsg msg) {
    msg.Clear();
    dialog.OnMessage(msg);
}

class BangleForgeOnGl : public GlWindowTest<kForgeGlW, kForgeGlH> {};

TEST_F(BangleForgeOnGl, TheForgePageOfABangleAtSixtyPercentMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(ForgeGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("BangleSystem\\", 0));
        // No server: the dialog's requests go nowhere, its answers are handed to it below.
        CBangleSystemDlg dialog;
        dialog_controls::RunUntilOpened(dialog, ui);
        ASSERT_TRUE(dialog.IsOpened());
        ForgeReceive(dialog, plat::CMsg(CBangleSystemDlg::MSG_SUMMARY_ACK) << uint32_t{0} << uint32_t{2} << uint32_t{2}
                                                                            << uint32_t{3} << uint32_t{3});
        dialog_controls::Press("commonforging");
        ForgeReceive(dialog, plat::CMsg(CBangleSystemDlg::MSG_WORKSHOP_ACK) << uint32_t{0} << uint32_t{102027}
                                                                             << std::string("天生一对") << uint32_t{60}
                                                                             << uint32_t{0} << uint32_t{0} << uint32_t{1});
        // The player forges a step; once the animation has sent it, its success comes back.
        dialog_controls::Press("MBtnSmithing");
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        for (int i = 0; i < 200 && dialog.IsForging(); ++i) {
            dialog.Process();
            ui.Frame(20);
        }
        ForgeReceive(dialog, plat::CMsg(CBangleSystemDlg::MSG_SMITH2_ACK) << uint32_t{0} << uint32_t{0});
        for (int i = 0; i < 30; ++i) {
            dialog.Process();
            ui.Frame(20);  // the opening effects run their course
        }
        ASSERT_TRUE(dialog.IsResultShown());
        drawn = GlGoldenFrame(ui.Env().Sys(), kForgeGlW, kForgeGlH, kForgeGlCell, 0xFF203040, [&] { ui.Mgr().Render(); });
        ASSERT_FALSE(drawn.empty());
    }
    if (const char* out = std::getenv("LUMEN_GOLDEN_OUT")) std::ofstream(std::string(out) + "/BangleForgeGolden.inc") << GlGoldenDump(drawn);
    EXPECT_EQ(GlGoldenMismatches(drawn, kForgeGolden, std::size(kForgeGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
