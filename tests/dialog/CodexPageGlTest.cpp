// The profile's monster codex on the GL back end (offscreen SDL window) with the demo's profile
// pictures: the first page with a discovered monster, one under taming with its pips, one ready to
// be tamed and one unknown, read back and held against a golden picture.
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
#include "data/RoomInfo.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/d3d9/GlWindow.h"
#include "store/MonsterHuntMgr.h"
#include "system/UIPicMngr.h"

namespace {

// Opens the profile dialog on a GL window, feeds it answers by hand, turns to the codex and
// compares one rendered frame with stored rows of text. The session, the managers and the dialog
// live in an inner scope, so only the drawn rows outlive it and are judged after the teardown.
constexpr uint32_t kCodexGlWidth = 800, kCodexGlHeight = 600, kCodexGlCell = 10;

const char* const kCodexGolden[] = {
#include "CodexPageGolden.inc"
};

class CodexPageOnGl : public GlWindowTest<kCodexGlWidth, kCodexGlHeight> {};

TEST_F(CodexPageOnGl, TheFirstCodexPageMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(PlayerInfoGlFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        ASSERT_TRUE(pictures.LoadPics("PlayerInformationDlg\\", 0));
        CPlayerMgr players;
        CRoomInfo room;
        CMonsterHuntMgr hunt;
        hunt.Initialize();
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        players.AddPlayer(own, true, true);
        CDlgBase* slot = nullptr;
        OpenPlayerInfo(slot, "星光", 1);
        auto* dialog = dynamic_cast<CPlayerInformationDlg*>(slot);
        ASSERT_NE(dialog, nullptr);
        dialog_controls::RunUntilOpened(*dialog, ui);
        // The hunt manager takes each answer before the dialog does. Both read the same message,
        // so it is cleared before each of them to be read from its start.
        auto answer = [&](plat::CMsg msg) {
            msg.Clear();
            hunt.OnMessage(msg);
            msg.Clear();
            dialog->OnMessage(msg);
        };
        PlayerDetailFields fields;
        fields.name = "星光";
        answer(PlayerDetailMsg(fields));
        dialog_controls::Press("btn_ec");
        plat::CMsg codex(CMonsterCodex::MSG_CODEX_ACK);
        // Only four entries are written out; the language fills the other 19 with 0. They
        // therefore read like the first monster, not like the unknown one, which needs -1.
        const int16_t values[23] = {0, 50, 100, -1};
        for (int16_t v : values) codex << v;
        answer(codex);
        ui.Frames(20, 50);
        ASSERT_TRUE(dialog_controls::Shown("win_ec"));
        drawn = GlGoldenFrame(ui.Env().Sys(), kCodexGlWidth, kCodexGlHeight, kCodexGlCell, 0xFF203040,
                              [&] { ui.Mgr().Render(); });
        // The slot is a plain pointer, so the dialog has to be deleted by hand while the session
        // and the managers it was opened with still exist.
        delete slot;
    }
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(GlGoldenMismatches(drawn, kCodexGolden, std::size(kCodexGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
