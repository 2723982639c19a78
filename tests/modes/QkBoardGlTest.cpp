// The judge board mid-song on the OpenGL back end with the demo's board pictures: three rows of
// arrows (two keys of the first typed, a marked key, a fading row), the key-mode and chance icons,
// the level gauge and the judge bar, read back and held against a golden picture. Fails, never
// skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DemoQkBoard.h"
#include "GameFolder.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "Render2DEnv.h"
#include "modes/QkJudgeBoard.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "platform/timer/Timer.h"
#include "system/PackTable.h"

namespace {

constexpr uint32_t kQkGlWidth = 800, kQkGlHeight = 600, kQkGlCell = 10;

const char* const kQkBoardGolden[] = {
#include "QkBoardGolden.inc"
};

QkSeqRecord QkGlRecord(std::initializer_list<int32_t> keys, uint32_t offered) {
    QkSeqRecord r;
    r.Init();
    for (int32_t k : keys) r.keys[r.count++] = k;
    r.times[0] = offered;
    return r;
}

}  // namespace

class QkBoardOnGl : public GlWindowTest<kQkGlWidth, kQkGlHeight> {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        for (auto [name, bytes] : DemoQkBoardFiles()) {
            std::replace(name.begin(), name.end(), '\\', '/');
            m_folder.WriteFile("Datas/" + name, bytes);
        }
    }
    void TearDown() override {
        ResetPack();
        GlWindowTest::TearDown();
    }

    GameFolder m_folder;
};

TEST_F(QkBoardOnGl, MidSongWithThreeRows) {
    Render2DEnv env(false, nullptr, m_window);
    ASSERT_FALSE(env.Device().IsNullBackend());
    std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
    local->SetTime(10000);
    CQkJudgeBoard board;
    board.SetClock(local.get());
    QkSeqRecord first = QkGlRecord({8, 6, 2, 4}, 9000);
    first.matched = 1;
    QkSeqRecord second = QkGlRecord({2, 4, 6, 8, 6}, 9000);
    second.markMask = 0x4;
    const QkSeqRecord third = QkGlRecord({4, 4, 4}, 9000);
    QkSeqRecord input = QkGlRecord({8, 6}, 9900);
    input.times[1] = 9400;  // pressed, then held
    board.SetState({first, second, third}, input);
    const std::vector<std::string> rows =
        GlGoldenFrame(env.Sys(), kQkGlWidth, kQkGlHeight, kQkGlCell, 0xFF102030, [&] {
            board.Begin2D();
            board.DrawRows(0.3f, 0, 0);
            board.DrawKeyMode(0);
            board.DrawChance(2);
            board.DrawLevel(0, 5, 0.0f, 0, 0.6f);
            board.DrawJudgeBar(0.3f);
            board.End2D();
        });
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(GlGoldenMismatches(rows, kQkBoardGolden, std::size(kQkBoardGolden)), 0) << GlGoldenDump(rows);
}
