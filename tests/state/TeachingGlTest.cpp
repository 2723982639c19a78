// The tutorial drawn on the GL back end (offscreen SDL window), read back and held against golden
// pictures: the lesson dialog with its four dressed lesson avatars, and the lesson stage with the
// dancer, its caption and the playfield. Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "GlobalRandom.h"
#include "DemoJudgeScript.h"
#include "DemoSong.h"
#include "DemoTeaching.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "LoginLayouts.h"
#include "AvatarStageFixture.h"
#include "UiSession.h"
#include "data/RoomInfo.h"
#include "dialog/global/TeachingDlg.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/Dancer.h"
#include "state/teach/StateTeaching.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kTeachGlWidth = 800, kTeachGlHeight = 600, kTeachGlCell = 10;

const char* const kTeachDialogGolden[] = {
#include "TeachingDialogGolden.inc"
};
const char* const kTeachStageGolden[] = {
#include "TeachingStageGolden.inc"
};

std::vector<std::pair<std::string, std::string>> TeachGlUiFiles() {
    std::vector<std::pair<std::string, std::string>> files = LoginLayouts();
    for (auto& file : TeachingLayouts()) files.push_back(std::move(file));
    for (auto& file : TeachingPictureFiles()) files.push_back(std::move(file));
    for (auto& file : PlainPictureSetFiles("arrow\\")) files.push_back(std::move(file));
    return files;
}

// The lesson's files: charts, songs and narrations in the game folder, the note pictures below
// "Datas".
void TeachGlLessonFiles() {
    for (const auto& files : {TeachingLooseFiles(), DemoNoteImageFiles(), DemoEffectSetFiles()})
        for (const auto& [name, bytes] : files) {
            const bool loose = name.rfind("Music", 0) == 0 || name.rfind("music", 0) == 0 || name.rfind("BGM", 0) == 0;
            avatar_stage::WriteGameFile(loose ? name : "Datas\\" + name, bytes);
        }
}

class TeachingOnGl : public GlWindowTest<kTeachGlWidth, kTeachGlHeight> {
protected:
    // One frame drawn as the game draws it: the 3D scene through the current camera, the state's
    // own pass, then the interface; the sampled rows.
    std::vector<std::string> Draw(UiSession& ui, IState* state) {
        std::vector<std::string> drawn;
        CRenderSysD3D& sys = ui.Env().Sys();
        if (!sys.BeginScene()) return drawn;
        sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        if (g_pCameraMgr) {
            g_pCameraMgr->Update();
            sys.SetViewTransform(&g_pCameraMgr->GetView());
            sys.SetProjectionTransform(&g_pCameraMgr->GetProjection());
        }
        if (g_pSceneMgr) g_pSceneMgr->Render();
        if (state) state->Render();
        sys.Clear(plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        ui.Mgr().Render();
        sys.EndScene();
        EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
        const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kTeachGlWidth, kTeachGlHeight);
        if (pixels.size() == size_t{kTeachGlWidth} * kTeachGlHeight) {
            WriteGoldenPicture(pixels, kTeachGlWidth, kTeachGlHeight);
            drawn = GlGoldenSample(pixels, kTeachGlWidth, kTeachGlHeight, kTeachGlCell);
        }
        return drawn;
    }
};

TEST_F(TeachingOnGl, TheLessonDialogShowsItsDressedAvatars) {
    std::vector<std::string> drawn;
    {
        UiSession ui(TeachGlUiFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        pictures.LoadPics("TeachingDlg\\", 0);
        CUserSettings settings;
        settings.m_byTutorialProgress = 2;
        avatar_stage::AvatarStage stage;
        auto dialog = std::make_unique<CTeachingDlg>();
        for (int i = 0; i < 100 && !dialog->IsOpened(); ++i) {
            dialog->Process();
            ui.Frame();
        }
        ASSERT_TRUE(dialog->IsOpened());
        for (int i = 0; i < 4; ++i) ASSERT_NE(dialog->GetViewer(i)->GetAvatar(), nullptr) << i;
        ui.Frames(5);
        drawn = Draw(ui, nullptr);
        dialog.reset();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kTeachDialogGolden, std::size(kTeachDialogGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

TEST_F(TeachingOnGl, TheLessonStageShowsTheDancerWithItsCaption) {
    std::vector<std::string> drawn;
    {
        UiSession ui(TeachGlUiFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CUserSettings settings;
        CRoomInfo room;
        CServerConfig config;
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript(false), 700)) config.ReceiveJudgeScriptPiece(piece);
        TeachGlLessonFiles();
        avatar_stage::AvatarStage stage;
        CTeachingDlg::SetChosenLesson(0);
        // The dancer's motions are drawn from the shared sequence: start it afresh, whatever ran before.
        ResetGlobalRandom();
        // Driven by hand: the interface is built on this thread, which holds the GL context.
        auto lesson = std::make_unique<CStateTeaching>();
        lesson->Prepare();
        lesson->Load2DInterface();
        lesson->Initialize();
        auto frame = [&](uint32_t ms) {
            ui.Frame(ms);
            lesson->MainStep();
            stage.scene.Update();
        };
        // The loader thread takes its own time: the clock stands still meanwhile, so that what follows
        // is drawn at the same moments however long the loading took.
        for (int i = 0; i < 2000 && lesson->GetPhase() < 3; ++i) {
            frame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(lesson->GetPhase(), 3) << lesson->GetLoadError();
        for (int i = 0; i < 200 && lesson->GetPhase() < 7; ++i) frame(lesson->GetPhase() < 6 ? 250 : UiSession::kFrameMs);
        ASSERT_EQ(lesson->GetPhase(), 7);
        // Into the chart: the dancer on its first segment, notes on the board.
        for (int i = 0; i < 100; ++i) frame(UiSession::kFrameMs);
        const CDancer* dancer = lesson->GetDancer();
        ASSERT_NE(dancer, nullptr);
        ASSERT_NE(dancer->avatar, nullptr);
        EXPECT_EQ(dancer->danceRunning, 1);
        EXPECT_EQ(lesson->GetCaptionFrame(), CStateTeaching::CAPTION_PLAYING);
        EXPECT_NE(lesson->GetMusicLevelLabel(), nullptr);
        drawn = Draw(ui, lesson.get());
        lesson->Leave();
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kTeachStageGolden, std::size(kTeachStageGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
