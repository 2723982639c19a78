// The 3D note lane mid-song on the OpenGL back end with the demo's lane pack, in direction +1
// (the up view) and -1 (tilted): the board, the four judge lines, notes of the three texture
// sets and a held long note pinned on its line, read back and held against golden pictures.
// Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlNotesShow.h"
#include "ChartWriter.h"
#include "DemoNoteLane.h"
#include "GameFolder.h"
#include "GlGolden.h"
#include "NoteFixture.h"
#include "Render2DEnv.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Time.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/Resource.h"

namespace {

constexpr uint32_t kLaneGlWidth = 800, kLaneGlHeight = 600, kLaneGlCell = 20;

const char* const kLaneUpGolden[] = {
#include "NotesShowUpGolden.inc"
};
const char* const kLaneTiltedGolden[] = {
#include "NotesShowTiltedGolden.inc"
};

}  // namespace

class NotesShowOnGl : public ::testing::Test {
protected:
    static void TearDownTestSuite() { plat::ShutdownGlTestWindows(); }
    void SetUp() override {
        m_window = plat::CreateGlTestWindow(kLaneGlWidth, kLaneGlHeight, true);
        ASSERT_NE(m_window, nullptr) << plat::GlWindowError();
        plat::SetTimeSource(m_clock.AsSource());
        for (auto [name, bytes] : DemoNoteLaneFiles()) {
            std::replace(name.begin(), name.end(), '\\', '/');
            m_folder.WriteFile("Datas/" + name, bytes);
        }
        RememberStartFolder();
    }
    void TearDown() override {
        ResetPack();
        plat::SetTimeSource({});
        plat::DestroyGlTestWindow(m_window);
        plat::ClearVideoBackendOverride();
    }

    std::vector<std::string> DrawLane(int32_t direction) {
        std::vector<std::string> rows;
        Render2DEnv env(false, nullptr, m_window);
        if (env.Device().IsNullBackend()) return rows;
        CResourceMgr resources;
        CCameraMgr cameras;
        CInstanceMgr instances;  // the notes' 200 ms texture step
        ChartIn chart;
        // Every lane a note on the beat, the eighth and the sixteenth; lane 2 a long note.
        for (int m = 0; m <= 3; ++m) {
            for (uint16_t ch : {2, 3, 5}) {
                std::vector<uint32_t> events(16, 0);
                events[size_t((m + ch) % 4) * 4] = ChartEvent(1);
                events[size_t((m + ch) % 4) * 4 + 2] = ChartEvent(1);
                events[size_t((m + ch + 1) % 4) * 4 + 1] = ChartEvent(1);
                chart.packages[0].push_back({m, ch, events});
            }
        }
        chart.packages[0].push_back({1, 4, {ChartEvent(2, 2), 0, ChartEvent(2, 3), 0}});
        chart.lastMeasure[0] = 3;
        const NoteSong song = WriteNoteSong(m_folder, "gl", chart);
        CNoteMgr notes(NoteRoomView{}, NoteSkinChoice{}, 0);
        CNewNote& engine = *notes.Note();
        EXPECT_TRUE(engine.LoadNote("music\\gl.gm", &song.chartInfo));
        engine.StartPlay(0, 0);
        NoteLongNote hold;
        hold.lane = 2;
        hold.measure = 1;
        hold.startTick = 192;
        hold.endTick = 288;
        hold.state = 2;
        engine.LaneJudge()->m_longNotes.push_back(hold);
        engine.m_position = 216.0f;
        Ctl2D::CCtlNotesShow lane(false);
        const plat::RECT rect{0, 0, 800, 600};
        lane.Create(nullptr, &rect, nullptr);
        lane.SetNoteScale(1.1f);
        lane.AttachNoteEngine(&notes);
        lane.SetDirection(direction);
        Ctl2D::NoteLanePlacement placement;
        placement.viewMode = direction == 1 ? 0 : 1;
        lane.SetPlacement(placement);
        EXPECT_TRUE(lane.LoadNote("music\\gl.gm", &song.chartInfo)) << lane.LastError();
        return GlGoldenFrame(env.Sys(), kLaneGlWidth, kLaneGlHeight, kLaneGlCell, 0xFF102030,
                             [&] { lane.Render(nullptr); });
    }

    void* m_window = nullptr;
    plat::ManualClock m_clock{20000};
    GameFolder m_folder;
};

TEST_F(NotesShowOnGl, LanesInTheUpView) {
    const std::vector<std::string> rows = DrawLane(1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(GlGoldenMismatches(rows, kLaneUpGolden, std::size(kLaneUpGolden)), 0) << GlGoldenDump(rows);
}

TEST_F(NotesShowOnGl, LanesTiltedAway) {
    const std::vector<std::string> rows = DrawLane(-1);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(GlGoldenMismatches(rows, kLaneTiltedGolden, std::size(kLaneTiltedGolden)), 0) << GlGoldenDump(rows);
}
