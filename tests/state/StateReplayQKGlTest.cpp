// The arrow-sequence replay drawn on the GL back end (offscreen SDL window), read back and held
// against golden pictures: a loaded sub-mode-0 replay on its stage with its three dancers, and a
// crazy-mode frame with the gauge full. Fails, never skips, when no GL context can be made.
#include <memory>

#include "GlGolden.h"
#include "GlWindowTest.h"
#include "QkPlayFixture.h"
#include "2DControl/CtlProgressBar.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "replay/ReplayRecord.h"
#include "system/RenderSysD3D.h"

namespace {

constexpr uint32_t kQkReplayGlWidth = 800, kQkReplayGlHeight = 600, kQkReplayGlCell = 10;

const char* const kQkReplayStageGolden[] = {
#include "QkReplayStageGolden.inc"
};
const char* const kQkReplayCrazyGolden[] = {
#include "QkReplayCrazyGolden.inc"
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
    std::vector<std::string> Draw(uint8_t subMode, int frames, const std::function<void(CStateReplay_QK&)>& tune) {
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

}  // namespace
