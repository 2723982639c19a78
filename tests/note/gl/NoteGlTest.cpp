// The key row, a hit and the opening animation drawn on the OpenGL back end (offscreen SDL window)
// in the up and the tilted view, read back and held against golden pictures. Fails, never skips,
// when no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DemoSong.h"
#include "GameFolder.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "Render2DEnv.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "platform/core/Time.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "platform/timer/Timer.h"
#include "system/PackTable.h"
#include "system/TextureMgr.h"

namespace {

// The cell size divides both sides evenly: 800 / 20 = 40 across and 600 / 20 = 30 down.
constexpr uint32_t kNoteGlWidth = 800, kNoteGlHeight = 600, kNoteGlCell = 20;

// The include is expanded inside the braces, so the .inc file may hold only comma-separated string
// literals; `std::size` takes the row count from them.
const char* const kUpGolden[] = {
#include "KeyRowUpGolden.inc"
};
const char* const kTiltedGolden[] = {
#include "KeyRowTiltedGolden.inc"
};

}  // namespace

class NoteOnGl : public GlWindowTest<kNoteGlWidth, kNoteGlHeight> {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        // A fatal assertion in the base `SetUp` only returns from that function, so without this
        // check the set-up here would go on after it failed.
        if (HasFatalFailure()) return;
        // From here time moves only when a test advances `m_clock`, which keeps the drawn
        // animation frames repeatable.
        plat::SetTimeSource(m_clock.AsSource());
        for (auto [name, bytes] : DemoNoteImageFiles()) {
            std::replace(name.begin(), name.end(), '\\', '/');
            m_folder.WriteFile("Datas/" + name, bytes);
        }
    }
    void TearDown() override {
        // The clock belongs to the fixture, so the global time source is put back before the
        // fixture goes away.
        ResetPack();
        plat::SetTimeSource({});
        GlWindowTest::TearDown();
    }

    uint32_t Picture(const char* name) { return g_pTextureMgr->Load(name, 1, true, false); }

    // The playfield of a four-key room with the pad centred, half-way through the opening.
    std::vector<std::string> DrawPlayfield(int view) {
        std::vector<std::string> rows;
        Render2DEnv env(false, nullptr, m_window);
        // Empty rows stand for "no GL back end"; the callers assert that rows are not empty, so
        // this case fails the test.
        if (env.Device().IsNullBackend()) return rows;
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        local->Advance();
        NoteRoomView room;
        room.viewMode = view;
        room.notesPadPos = 1;
        CNewNote engine(room, local.get());
        SelectPack("Datas\\NoteImage.bin");
        char name[48];
        // Pictures are pushed key by key, two frames each, so key k frame f lands at 2k + f: key 2
        // frame 1 is entry 5.
        for (int k = 0; k < 4; ++k) {
            for (int f = 0; f < 2; ++f) {
                std::snprintf(name, sizeof name, "Key\\key%d_%d.png", k, f);
                engine.m_keyPictures.push_back(Picture(name));
            }
        }
        for (int k = 0; k < 4; ++k) {
            for (int f = 0; f < 5; ++f) {
                std::snprintf(name, sizeof name, "Key\\flash%d_%d.png", k, f);
                engine.m_keyFlashPictures.push_back(Picture(name));
            }
        }
        // Lights the third key only, at frame 2; with five frames pushed per key its picture is
        // entry 2 x 5 + 2 = 12.
        engine.m_keyFlashOn[2] = 1;
        engine.m_keyFlashFrame[2] = 2;
        CNoteEftMgr& effects = *engine.Effects();
        effects.AddEffectAnim(14, {Picture("notes_board4.png"), Picture("notes_board_miss.png")});
        std::vector<uint32_t> hits;
        for (int i = 1; i <= 4; ++i) {
            std::snprintf(name, sizeof name, "notes_board_click%d.png", i);
            hits.push_back(Picture(name));
        }
        effects.AddEffectAnim(2, hits);
        // 400, 300 is the middle of the 800 x 600 frame. The opening starts before the clock
        // moves, so the `Update` below finds 100 ms gone by.
        effects.StartIntro(400, 300, 100);
        m_clock.Advance(100);
        local->Advance();
        effects.Update();
        // A hit on the second lane at the judgement line, drawn in 3D in the tilted view.
        effects.StartHit(float(engine.LaneX(1) + 34), float(engine.JudgeLineY()), 30, 2, 1);

        // The hit was started after `Update`, so it is drawn as started. The key row goes first
        // and the effects over it.
        return GlGoldenFrame(env.Sys(), kNoteGlWidth, kNoteGlHeight, kNoteGlCell, 0xFF102030, [&] {
            engine.DrawKeyRow();
            effects.Render(0, 0);
        });
    }

    plat::ManualClock m_clock{20000};
    GameFolder m_folder;
};

TEST_F(NoteOnGl, KeyRowAndOpeningInTheUpView) {
    const std::vector<std::string> rows = DrawPlayfield(0);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(GlGoldenMismatches(rows, kUpGolden, std::size(kUpGolden)), 0) << GlGoldenDump(rows);
}

TEST_F(NoteOnGl, KeyRowAndOpeningInTheTiltedView) {
    const std::vector<std::string> rows = DrawPlayfield(1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(GlGoldenMismatches(rows, kTiltedGolden, std::size(kTiltedGolden)), 0) << GlGoldenDump(rows);
}
