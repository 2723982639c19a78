// The profile's zodiac page on the own profile, drawn on the GL back end (offscreen SDL window)
// with the demo's profile pictures: the second sign's star window with four stars lit, the next
// one offered with its arrow, read back and held against a golden picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DialogControls.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoGlFiles.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/d3d9/GlWindow.h"
#include "system/UIPicMngr.h"

namespace {

constexpr uint32_t kZodiacGlWidth = 800, kZodiacGlHeight = 600, kZodiacGlCell = 10;

const char* const kZodiacGolden[] = {
#include "ZodiacPageGolden.inc"
};

class ZodiacPageOnGl : public GlWindowTest<kZodiacGlWidth, kZodiacGlHeight> {};

TEST_F(ZodiacPageOnGl, TheOwnSecondSignWithFourStarsLitMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(PlayerInfoGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("PlayerInformationDlg\\", 0));
        CPlayerMgr players;
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        players.AddPlayer(own, true, true);
        CDlgBase* slot = nullptr;
        OpenPlayerInfo(slot, "星光", 1);
        auto* dialog = dynamic_cast<CPlayerInformationDlg*>(slot);
        ASSERT_NE(dialog, nullptr);
        dialog_controls::RunUntilOpened(*dialog, ui);
        auto answer = [&](plat::CMsg msg) {
            msg.Clear();
            dialog->OnMessage(msg);
        };
        PlayerDetailFields fields;
        fields.name = "星光";
        answer(PlayerDetailMsg(fields));
        // Sign 0 whole and passed, sign 1 at its fifth star, the rest untouched; 120 spirits.
        plat::CMsg zodiac(CPlayerInformationDlg::MSG_CONSTELLATION_ACK);
        zodiac << int32_t{0} << std::string("星光");
        const uint8_t progress[12] = {7, 4, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        for (int group = 2; group >= 0; --group)
            for (int i = 0; i < 4; ++i) zodiac << progress[group * 4 + i];
        for (int s = 0; s < 12; ++s) zodiac << uint8_t{s == 0 ? uint8_t{1} : uint8_t{0}};
        zodiac << uint8_t{255} << uint32_t{120};
        answer(zodiac);
        dialog_controls::Press("playerTabCheck3");
        dialog_controls::Press("ZoTabGrayCheck1");
        ui.Frames(40, 50);
        ASSERT_TRUE(dialog_controls::Shown("ZoStar"));
        ASSERT_TRUE(dialog_controls::Shown("Stararrow15"));
        drawn = GlGoldenFrame(ui.Env().Sys(), kZodiacGlWidth, kZodiacGlHeight, kZodiacGlCell, 0xFF203040,
                              [&] { ui.Mgr().Render(); });
        delete slot;
    }
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(GlGoldenMismatches(drawn, kZodiacGolden, std::size(kZodiacGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
