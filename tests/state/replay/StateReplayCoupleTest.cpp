// A couple-mode dance replay (state 18): the pair hearts built for each pair, lit by the recorded
// heart events, moved and swapped by two pair events, lost with a pair's last member and deleted by
// kind 14; the late start of a couple game's steps; and a frame with the hearts on the GL back end
// held against a golden picture (fails, never skips, when no GL context can be made).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AvatarStageFixture.h"
#include "CoupleLayouts.h"
#include "DemoCameras.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "ReplayLayouts.h"
#include "SongTestWorld.h"
#include "data/PlayerInfo.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "replay/ReplayRecord.h"
#include "scene/BillboardAnim.h"
#include "scene/Dancer.h"
#include "scene/Scene.h"
#include "2DControl/CtlLabel.h"
#include "state/replay/StateReplay.h"
#include "system/CameraMgr.h"

namespace {

constexpr const char* kCoupleReplayName = "261201200010.rec";
constexpr uint32_t kCoupleReplayOffset = 3000;
constexpr uint32_t kCoupleReplayGlWidth = 800, kCoupleReplayGlHeight = 600, kCoupleReplayGlCell = 10;

const char* const kCoupleReplayGolden[] = {
#include "CoupleReplayGolden.inc"
#include "CallRef.h"
};

std::vector<std::pair<std::string, std::string>> CoupleReplayUiFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& file : SongTestUiFiles())
        if (!IsCouplePictureSet(file.first.substr(0, file.first.find('\\') + 1))) files.push_back(std::move(file));
    for (auto& file : CouplePictureFiles()) files.push_back(std::move(file));
    files.push_back(PhotoFrameLayout());
    for (auto& file : ReplayLayouts()) files.push_back(std::move(file));
    for (auto& file : PlainPictureSetFiles("replay\\")) files.push_back(std::move(file));
    return files;
}

struct CoupleReplayEvents {
    uint32_t swapAt = 6000;    // the two pair events
    uint32_t photoAt = 7000;   // a photo frame, then the front pair's turn
    uint32_t leaveAt = 9000;   // both members of the front pair leave
    uint32_t deleteAt = 10000;  // kind 14
    uint32_t camerasAt = 0;     // kind 18 (0: none)
};

// Four players in two couples on the test song: pair 0 seats 0 and 1 (hearts winking one by one),
// pair 1 seats 2 and 3 (blinking). Pair 0 gets its mark and rows of 5 and 3 hearts, pair 1 its
// group mark and a row of 2; then pair 1 takes the front.
void WriteCoupleReplay(const CoupleReplayEvents& at) {
    CReplayRecord rec;
    rec.Begin();
    rec.StartRecording();
    ReplayGameInfo head;
    head.SetU32(0, ReplayGameInfo::HEAD_SIZE);
    head.SetI32(16, CScene::NO_PACK_SCENE);
    head.SetI32(20, 4);
    head.SetI32(24, kSongTestNumber);
    head.SetU8(41, 0);
    head.SetU8(42, 2);  // couple mode
    head.SetI32(140, 500);
    rec.SetGameInfo(head);
    rec.NextSegment(0, kSongTestNumber);
    for (int seat = 0; seat < 4; ++seat) {
        CPlayerInfo p;
        std::snprintf(p.name, sizeof p.name, "舞者%d", seat);
        p.gender = static_cast<uint8_t>(seat % 2 == 0 ? 0 : 1);
        p.team = static_cast<uint8_t>(1 + seat / 2);
        for (int k = 0; k < PlayerRecordFields::PART_SLOTS; ++k) p.wornItems[k] = p.baseParts[k] = CPlayerInfo::EMPTY_ID;
        p.FillDefaultParts();
        rec.AddPlayer(p, seat, nullptr);
        rec.SetPlayerValues(seat, seat < 2 ? (seat == 0 ? -20.0f : 20.0f) : (seat == 2 ? -110.0f : -70.0f), 0,
                            seat < 2 ? 0.0f : 95.0f);
        rec.SetPairSeat(seat, static_cast<uint8_t>(seat));
    }
    rec.SetPairByte(0, 0);
    rec.SetPairByte(1, 1);
    rec.SetFirstValue(kCoupleReplayOffset);
    for (int step = 0; step < 3; ++step)
        for (int seat = 0; seat < 4; ++seat) {
            ScoreRecord r;
            r.seat = static_cast<uint8_t>(seat);
            r.routineSegment = step;
            r.length = 2.0f;
            rec.AddScoreRecord(r);
        }
    if (at.camerasAt != 0) rec.AddEvent(at.camerasAt, -1, 18, 0, 0, 0, 0);
    uint32_t t = kCoupleReplayOffset + 200;
    rec.AddEvent(t += 40, 240, 12, 0, 0, 0, 0);
    rec.AddEvent(t += 40, 225, 12, 0, 0, 0, 0);
    for (int n = 0; n < 5; ++n) rec.AddEvent(t += 40, 0, 12, 0, 0, 0, 0);
    for (int n = 0; n < 3; ++n) rec.AddEvent(t += 40, 1, 12, 0, 0, 0, 0);
    for (int n = 0; n < 2; ++n) rec.AddEvent(t += 40, 3, 12, 0, 0, 0, 0);
    rec.AddEvent(at.swapAt, 240, 2, 0, 60, 10, 0);
    rec.AddEvent(at.swapAt + 40, 241, 2, -90, 60, 105, 0);
    rec.AddEvent(at.photoAt, 0, 17, 0, 0, 0, 1);
    rec.AddEvent(at.photoAt + 1000, 0, 15, 0, 0, 0, 0);
    rec.AddEvent(at.leaveAt, 2, 1, 0, 0, 0, 0);
    rec.AddEvent(at.leaveAt + 40, 3, 1, 0, 0, 0, 0);
    rec.AddEvent(at.deleteAt, -1, 14, 0, 0, 0, 0);
    rec.AddEvent(at.deleteAt + 2000, -1, 7, 0, 0, 0, -1);
    SongTestWrite(std::string("record/") + kCoupleReplayName, rec.MakeFileBytes());
}

std::vector<int> CoupleShownSlots(const ReplayHeartView& view) {
    std::vector<int> slots;
    for (int k = 0; k < REPLAY_HEART_SLOTS; ++k)
        if (view.shown[static_cast<size_t>(k)]) slots.push_back(k);
    return slots;
}

// The replay of a couple game, built and driven frame by frame on the session's clock.
struct CoupleReplayRun {
    explicit CoupleReplayRun(UiSession& session, const CoupleReplayEvents& at = {}) : ui(session), world(session) {
        WriteCoupleReplay(at);
        world.settings->SetReplayFileName(kCoupleReplayName);
        replay = std::make_unique<CStateReplay>();
        replay->Prepare();
        replay->Initialize();
    }
    ~CoupleReplayRun() {
        if (replay) replay->Leave();
    }
    // Frames of `ms` until `done` holds (false after `frames`).
    bool Run(CallRef<bool()> done, int frames = 2000, uint32_t ms = 20) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            ui.Frame(ms);
            replay->MainStep();
            stage.scene.Update();
        }
        return done();
    }
    uint32_t Now() const { return SongTestLocalNow(); }

    UiSession& ui;
    SongTestWorld world;
    avatar_stage::AvatarStage stage;
    std::unique_ptr<CStateReplay> replay;
};

TEST(StateReplayCouple, PairHeartsLightMoveSwapAndGo) {
    UiSession ui(CoupleReplayUiFiles());
    CoupleReplayEvents at;
    at.camerasAt = kCoupleReplayOffset + 100;
    CoupleReplayRun run(ui, at);
    for (const auto& [name, bytes] : DemoCameraPackFiles()) avatar_stage::WriteGameFile("Datas\\" + name, bytes);
    CStateReplay& r = *run.replay;
    ASSERT_EQ(r.ReplayState(), CStateReplay::REPLAY_WAITING);
    // A file of today holds no stage cameras of the couples until its kind-18 event loads them.
    EXPECT_EQ(run.stage.cameras.GetList(CL_MAIN).count, 0u);
    for (int seat = 0; seat < 4; ++seat) {
        ASSERT_NE(r.Dancer(seat), nullptr) << seat;
        EXPECT_EQ(r.Dancer(seat)->facingYaw, seat % 2 == 0 ? -90.0f : 90.0f) << seat;
    }
    for (int pair = 0; pair < 2; ++pair) {
        const CStateReplay::PairHearts& h = r.Hearts(pair);
        ASSERT_NE(h.big, nullptr) << pair;
        ASSERT_NE(h.filled, nullptr) << pair;
        for (const CBillboardAnim* heart : h.small) ASSERT_NE(heart, nullptr) << pair;
        EXPECT_EQ(h.wink.variant, pair);
        EXPECT_GT(h.small[5]->GetFrameCount(), 0u);
    }
    EXPECT_EQ(r.Hearts(2).big, nullptr);  // two couples, two hearts
    // Each seat's name tag in its team's colour, the own seat's arrow over it; no tag for seat 4.
    for (int seat = 0; seat < 6; ++seat) {
        ASSERT_NE(r.NameTag(seat), nullptr) << seat;
        EXPECT_EQ(r.NameTag(seat)->IsShown(), seat < 4) << seat;
        EXPECT_EQ(r.SeatArrow(seat)->IsShown(), seat == 0) << seat;
    }
    const auto* label = dynamic_cast<const Ctl2D::CCtlLabel*>(r.NameLabel(3));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "舞者3");
    EXPECT_EQ(label->GetColor(), 0xFF4FE400u);  // team 2
    EXPECT_EQ(r.WinkPictures().size(), 2u);

    // The couple game's steps start only once its recorded offset has passed; then the couples'
    // camera list comes with its event.
    ASSERT_TRUE(run.Run([&] { return r.ReplayState() == CStateReplay::REPLAY_RUNNING; }));
    const uint32_t started = run.Now();
    ASSERT_TRUE(run.Run([&] { return !r.TakenSteps().empty(); }));
    EXPECT_GE(run.Now() - started + 20, kCoupleReplayOffset);
    EXPECT_LT(run.Now() - started, kCoupleReplayOffset + 100);
    ASSERT_TRUE(run.Run([&] { return run.stage.cameras.GetList(CL_MAIN).count > 0; }, 300));

    // The heart events light pair 0's mark and rows, pair 1's middle heart and a row.
    ASSERT_TRUE(run.Run([&] { return r.HeartView(1).shown[22]; }));
    run.Run([] { return false; }, 3);
    std::vector<int> front = {0, 1, 2, 3, 4, 5, 21, 22, 23};
    EXPECT_EQ(CoupleShownSlots(r.HeartView(0)), front);
    EXPECT_EQ(CoupleShownSlots(r.HeartView(1)), (std::vector<int>{21, 22, REPLAY_MIDDLE_HEART}));

    // Two pair events: the pairs change places with their seats, hearts, marks and rows, and each
    // heart is at its new place a second later.
    const CBillboardAnim* secondBig = r.Hearts(1).big;
    ASSERT_TRUE(run.Run([&] { return r.GameInfo().PairSeat(0) == 2; }));
    EXPECT_EQ(r.Hearts(0).big, secondBig);
    EXPECT_EQ(r.GameInfo().PairSeat(1), 3);
    EXPECT_EQ(r.GameInfo().PairSeat(2), 0);
    run.Run([] { return false; }, 60);
    EXPECT_EQ(CoupleShownSlots(r.HeartView(0)), (std::vector<int>{21, 22, REPLAY_MIDDLE_HEART}));
    EXPECT_EQ(CoupleShownSlots(r.HeartView(1)), front);
    const plat::D3DXVECTOR3 place = r.Hearts(0).big->GetPosition();
    EXPECT_FLOAT_EQ(place.x, 0.0f);
    EXPECT_FLOAT_EQ(place.z, 10.0f);
    EXPECT_FLOAT_EQ(r.Hearts(1).big->GetPosition().x, -90.0f);
    // The cameras follow the own seat's pair heart (seat 0's pair is now the second), 60 below it.
    EXPECT_FLOAT_EQ(run.stage.cameras.GetFollowPoint().x, -90.0f);
    EXPECT_FLOAT_EQ(run.stage.cameras.GetFollowPoint().y, 0.0f);
    EXPECT_FLOAT_EQ(run.stage.cameras.GetFollowPoint().z, 105.0f);

    // A photo frame shows until the front pair's turn, which brings that pair alone to the middle.
    ASSERT_TRUE(run.Run([&] { return r.PhotoFrame() != nullptr; }));
    ASSERT_TRUE(run.Run([&] { return r.PhotoFrame() == nullptr; }));
    EXPECT_FLOAT_EQ(r.Dancer(2)->stageOffset.x, -20.0f);
    EXPECT_FLOAT_EQ(r.Dancer(3)->stageOffset.x, 20.0f);
    EXPECT_FLOAT_EQ(r.Dancer(0)->stageOffset.z, -500.0f);  // the others are out of sight

    // The front pair's members leave: its hearts go; kind 14 takes the rest.
    ASSERT_TRUE(run.Run([&] { return r.Hearts(0).big == nullptr; }));
    EXPECT_NE(r.Hearts(1).big, nullptr);
    ASSERT_TRUE(run.Run([&] { return r.Hearts(1).big == nullptr; }));
    EXPECT_TRUE(CoupleShownSlots(r.HeartView(1)).empty() || r.Hearts(1).big == nullptr);
}

class CoupleReplayOnGl : public GlWindowTest<kCoupleReplayGlWidth, kCoupleReplayGlHeight> {};

// The two couples on the stage with their hearts lit, seen through the replay's camera.
TEST_F(CoupleReplayOnGl, AFrameWithTheHeartsMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(CoupleReplayUiFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        CoupleReplayRun run(ui, CoupleReplayEvents{60000, 61000, 63000, 64000});
        CStateReplay& r = *run.replay;
        ASSERT_TRUE(run.Run([&] { return r.HeartView(1).shown[22]; }));
        run.Run([] { return false; }, 9);
        // The fixed front camera of the F2 key, so the frame does not depend on a path's timing.
        ASSERT_TRUE(ui.PressKey("F2"));  // the tenth frame
        r.MainStep();
        run.stage.scene.Update();
        CRenderSysD3D& sys = ui.Env().Sys();
        if (sys.BeginScene()) {
            sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
            g_pCameraMgr->Update();
            sys.SetViewTransform(&g_pCameraMgr->GetView());
            sys.SetProjectionTransform(&g_pCameraMgr->GetProjection());
            g_pSceneMgr->Render();
            r.Render();
            sys.Clear(plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            ui.Mgr().Render();
            sys.EndScene();
            EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
            const std::vector<uint32_t> pixels =
                ReadFrontBufferRgb(sys.GetDevice(), kCoupleReplayGlWidth, kCoupleReplayGlHeight);
            if (pixels.size() == size_t{kCoupleReplayGlWidth} * kCoupleReplayGlHeight) {
                WriteGoldenPicture(pixels, kCoupleReplayGlWidth, kCoupleReplayGlHeight);
                drawn = GlGoldenSample(pixels, kCoupleReplayGlWidth, kCoupleReplayGlHeight, kCoupleReplayGlCell);
            }
        }
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kCoupleReplayGolden, std::size(kCoupleReplayGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
