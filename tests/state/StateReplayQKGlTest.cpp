// The arrow-sequence replay and play drawn on the GL back end (offscreen SDL window), read back and
// held against golden pictures: a loaded sub-mode-0 replay on its stage with its three dancers, a
// crazy-mode frame with the gauge full, and the live play mid-song in the game's frame order.
// Fails, never skips, when no GL context can be made.
#include <memory>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "GlobalRandom.h"
#include "QkPlayFixture.h"
#include "QkPlayStage.h"
#include "platform/core/Rand.h"
#include "scene/QKDancer.h"
#include "2DControl/CtlProgressBar.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "system/RenderSysD3D.h"

namespace {

constexpr uint32_t kQkReplayGlWidth = 800, kQkReplayGlHeight = 600, kQkReplayGlCell = 10;

const char* const kQkReplayStageGolden[] = {
#include "QkReplayStageGolden.inc"
};
const char* const kQkReplayCrazyGolden[] = {
#include "QkReplayCrazyGolden.inc"
};
const char* const kQkPlayMidSongGolden[] = {
#include "QkPlayMidSongGolden.inc"
#include "CallRef.h"
};

// A recording of three seated players in `subMode`, its intro already over.
void QkReplayGlFile(uint8_t subMode, const std::string& name) {
    CStateGamePlay_QK::GameInfoInput in;
    in.subMode = subMode;
    in.ownSeat = 0;
    in.readyCount = 3;
    in.songId = DemoArrowSong::NUMBER;
    in.roomValue = 1;
    const std::array<uint8_t, 188> head = CStateGamePlay_QK::MakeGameInfo(in);
    ReplayGameInfo info;
    std::memcpy(info.bytes.data(), head.data(), head.size());
    CReplayRecord rec(nullptr);
    rec.Begin("REPLAY000013");
    rec.StartRecording();
    rec.SetGameInfo(info);
    rec.NextSegment(0, static_cast<int32_t>(DemoArrowSong::NUMBER));
    const float places[3] = {-40, 0, 40};
    int i = 0;
    for (int seat : {0, 2, 5}) {
        CPlayerInfo player;
        std::snprintf(player.name, sizeof player.name, "舞者%d", seat);
        player.team = static_cast<uint8_t>(i + 1);
        rec.AddPlayer(player, seat, nullptr);
        rec.SetPlayerValues(seat, places[i++], 0, 0);
    }
    rec.AddValueEvent(0, 0, 26, 0);
    QkTestWrite("record/" + name, rec.MakeFileBytes());
}

class QkReplayOnGl : public GlWindowTest<kQkReplayGlWidth, kQkReplayGlHeight> {
protected:
    // Loads the file into a replay state driven by hand, runs `frames` frames, lets `tune` change
    // the screen and draws one frame; the sampled rows.
    std::vector<std::string> Draw(uint8_t subMode, int frames, CallRef<void(CStateReplay_QK&)> tune) {
        std::vector<std::string> drawn;
        UiSession ui(QkTestUiFiles(), m_window);
        EXPECT_FALSE(ui.Env().Device().IsNullBackend());
        CUserSettings settings;
        CRoomInfo room;
        CPlayerMgr players;
        CUIPicMgr pictures;
        CScriptMgr scripts;
        const std::unique_ptr<CServerConfig> config = QkTestTables();
        const std::string name = "1012142310" + std::to_string(10 + subMode) + ".rec";
        QkReplayGlFile(subMode, name);
        settings.SetReplayFileName(name);
        {
            auto replay = std::make_unique<CStateReplay_QK>();
            replay->Initialize();
            for (int i = 0; i < 200 && replay->WaitLoading() != 0; ++i) {
            }
            for (int i = 0; i < frames; ++i) {
                replay->MainStep();
                ui.Frame();
            }
            EXPECT_EQ(replay->GetPhase(), 5);
            tune(*replay);
            CRenderSysD3D& sys = ui.Env().Sys();
            if (sys.BeginScene()) {
                sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
                replay->Render();
                ui.Mgr().Render();
                sys.EndScene();
                EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
                const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kQkReplayGlWidth, kQkReplayGlHeight);
                if (pixels.size() == size_t{kQkReplayGlWidth} * kQkReplayGlHeight) {
                    WriteGoldenPicture(pixels, kQkReplayGlWidth, kQkReplayGlHeight);
                    drawn = GlGoldenSample(pixels, kQkReplayGlWidth, kQkReplayGlHeight, kQkReplayGlCell);
                }
            }
            replay->Leave();
        }
        ReleaseDomTables();
        return drawn;
    }
};

TEST_F(QkReplayOnGl, ALoadedReplayStageMatchesTheGolden) {
    const std::vector<std::string> drawn = Draw(0, 30, [](CStateReplay_QK&) {});
    EXPECT_EQ(GlGoldenMismatches(drawn, kQkReplayStageGolden, std::size(kQkReplayStageGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

TEST_F(QkReplayOnGl, ACrazyFrameWithTheGaugeFullMatchesTheGolden) {
    const std::vector<std::string> drawn = Draw(5, 30, [](CStateReplay_QK& replay) {
        replay.GetMode()->SetOwnLevel(10);
        for (int i = 0; i < 5; ++i) replay.AddCrazyBonus(0);
        if (auto* line = dynamic_cast<Ctl2D::CCtlProgressBar*>(replay.GetScreen().Control("gaugeline_y"))) {
            line->Show(true);
            line->SetPos(99);
        }
        replay.UpdateCrazyGauge();
    });
    EXPECT_EQ(GlGoldenMismatches(drawn, kQkReplayCrazyGolden, std::size(kQkReplayCrazyGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

// One frame as the game draws it: the stage's nodes and effects through the camera, the name tags
// of the slot layer, the play's pass (hand trails, then the mode's update drawing the arrow board),
// then the screen. With `sample`, read back and sampled.
std::vector<std::string> QkPlayGlFrame(UiSession& ui, QkPlayStage& stage, bool sample) {
    CRenderSysD3D& sys = ui.Env().Sys();
    if (!sys.BeginScene()) {
        ADD_FAILURE() << "no scene";
        return {};
    }
    sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    auto applyCamera = [&] {
        sys.SetViewTransform(&stage.cameras.GetView());
        sys.SetProjectionTransform(&stage.cameras.GetProjection());
    };
    ui.Mgr().RenderBackLayer();
    applyCamera();
    stage.scene.Render();
    sys.SetBlendMode(RBF_SRCALPHA, RBF_INVSRCALPHA);
    sys.SetAlphaTest(RCF_ALWAYS, 0);
    stage.effects.Render(0, nullptr);
    ui.Mgr().RenderSlotLayer();
    applyCamera();
    stage.play->Render();
    sys.Clear(plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ui.Mgr().Render();
    sys.EndScene();
    if (sys.SwapBuffers() != plat::D3D_OK) {
        ADD_FAILURE() << "no swap";
        return {};
    }
    if (!sample) return {};
    const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kQkReplayGlWidth, kQkReplayGlHeight);
    if (pixels.size() != size_t{kQkReplayGlWidth} * kQkReplayGlHeight) {
        ADD_FAILURE() << "read back " << pixels.size();
        return {};
    }
    WriteGoldenPicture(pixels, kQkReplayGlWidth, kQkReplayGlHeight);
    return GlGoldenSample(pixels, kQkReplayGlWidth, kQkReplayGlHeight, kQkReplayGlCell);
}

class QkPlayOnGl : public GlWindowTest<kQkReplayGlWidth, kQkReplayGlHeight> {};

// Six dancers on the stage in the song's sixth bar under the play's camera list, their name tags,
// the arrow board with its rows and the play's screen: every in-song frame drawn in the game's
// order, since the mode moves its board only when the play draws.
TEST_F(QkPlayOnGl, ThePlayMidSongWithDancersAndBoardMatchesTheGolden) {
    // Idle and motion picks draw from the generators: the same draws whatever test ran before.
    ResetGlobalRandom();
    plat::srand(1);
    std::vector<std::string> drawn;
    {
        UiSession ui(QkTestUiFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        QkPlayStage stage;
        ASSERT_TRUE(stage.RunToSong(ui, 0));
        ASSERT_NE(stage.cameras.GetCurrentCamera(), nullptr);
        CQkMode* mode = stage.play->GetMode();
        for (int i = 0; i < 400 && mode->GetBar() < DemoArrowSong::FIRST_BAR + 2; ++i) {
            stage.Step(ui, 40);
            QkPlayGlFrame(ui, stage, false);
        }
        ASSERT_EQ(mode->GetBar(), DemoArrowSong::FIRST_BAR + 2);
        for (int d = 0; d < QkPlayStage::SEATS; ++d) {
            const CQKDancer* dancer = stage.play->GetDancer(d);
            ASSERT_TRUE(dancer && dancer->avatar && dancer->avatar->m_pParent) << d;
        }
        stage.Step(ui, 40);
        drawn = QkPlayGlFrame(ui, stage, true);
        ASSERT_FALSE(drawn.empty());
        EXPECT_FALSE(mode->GetCandidates().empty());
    }
    ReleaseDomTables();
    EXPECT_EQ(GlGoldenMismatches(drawn, kQkPlayMidSongGolden, std::size(kQkPlayMidSongGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
