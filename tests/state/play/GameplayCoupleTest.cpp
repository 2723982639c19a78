// The couple modes' rules: who pairs with whom and where they stand for 2 to 6 players, the
// partner order by gender, the love value and love test, the love motion by value and song class,
// the heart rows, the leader and the pose offsets; the photo frame dialog; the love show on the
// demo avatars; a couple play through a scripted server; the pet dance's cookie counter; and the
// partner team's cup game after the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "AvatarStageFixture.h"
#include "AvatarWriter.h"
#include "ChatLayouts.h"
#include "ControlLookup.h"
#include "CoupleLayouts.h"
#include "DancerFixture.h"
#include "DemoDancers.h"
#include "DemoDress.h"
#include "DialogControls.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "GlobalRandom.h"
#include "ScriptedPeer.h"
#include "SongPlayFixture.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "data/RoomPkValues.h"
#include "dialog/result/PhotoFrameDlg.h"
#include "dialog/result/PartnerGameDlg.h"
#include "dialog/LoginDlg.h"
#include "dialog/result/StatisticDlg.h"
#include "dialog/result/ShowLoveDlg.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Rand.h"
#include "platform/d3d9/D3D9.h"
#include "scene/Avatar.h"
#include "scene/BillboardAnim.h"
#include "scene/Dancer.h"
#include "state/play/GameplayCouple.h"
#include "state/play/StateGameplay.h"
#include "system/AnimPlayer.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UIPicMngr.h"

namespace {

using plat::D3DXVECTOR3;

CoupleCastInput CoupleInput(std::array<int, 6> team, std::array<uint8_t, 6> male) {
    CoupleCastInput in;
    in.team = team;
    in.male = male;
    for (int t : team) in.seatedCount += t >= 0 ? 1 : 0;
    return in;
}

void ExpectAt(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
}

CouplePartner Partner(uint32_t best, uint32_t second, uint32_t third, uint32_t miss, int32_t score = 1000) {
    CouplePartner p;
    p.present = true;
    p.counts[0] = best;
    p.counts[1] = second;
    p.counts[2] = third;
    p.counts[3] = miss;
    p.score = score;
    p.life = 500;
    return p;
}

}  // namespace

TEST(GameplayCouple, PlayersPairIntoCouplesByCountTeamAndGender) {
    struct Case {
        const char* what;
        std::array<int, 6> team;
        std::array<uint8_t, 6> male;
        int count;
        std::array<uint8_t, 6> couples;  // dancer slots by couple and partner
    } cases[] = {
        // Two players pair in seat order; a man seated first moves to the right.
        {"woman first", {0, 0, -1, -1, -1, -1}, {0, 1}, 1, {0, 1, 255, 255, 255, 255}},
        {"man first", {0, 0, -1, -1, -1, -1}, {1, 0}, 1, {1, 0, 255, 255, 255, 255}},
        {"two women stay", {0, -1, 0, -1, -1, -1}, {0, 0, 0}, 1, {0, 1, 255, 255, 255, 255}},
        // Four: the team byte is the couple; couples are numbered by their first member's seat.
        {"four", {2, 1, 2, 1, -1, -1}, {0, 0, 1, 1}, 2, {0, 2, 1, 3, 255, 255}},
        {"four, men first", {1, 2, 1, 2, -1, -1}, {1, 1, 0, 0}, 2, {2, 0, 3, 1, 255, 255}},
        // Six: teams 1 to 3.
        {"six", {3, 1, 2, 3, 1, 2}, {0, 1, 0, 1, 0, 1}, 3, {0, 3, 4, 1, 2, 5}},
        // Three and five players form no couple; the count is still half the players.
        {"three", {1, 1, 1, -1, -1, -1}, {0, 1, 0}, 1, {255, 255, 255, 255, 255, 255}},
        {"five", {1, 1, 2, 2, 1, -1}, {0, 1, 0, 1, 0}, 2, {255, 255, 255, 255, 255, 255}},
        // Four players with a team byte outside 1 and 2 leave that player out; the lone man of
        // the second couple takes the man's side.
        {"four, stray team", {1, 1, 5, 2, -1, -1}, {0, 1, 0, 1}, 2, {0, 1, 255, 3, 255, 255}},
    };
    for (const Case& c : cases) {
        const CouplePlan plan = couple::PlanCast(CoupleInput(c.team, c.male));
        EXPECT_EQ(plan.coupleCount, c.count) << c.what;
        EXPECT_EQ(plan.couples, c.couples) << c.what;
    }
}

TEST(GameplayCouple, PartnersStandFacingEachOtherAtTheirCouplesPlace) {
    // A man seated first and a woman second: the man goes right facing 90, the woman left facing
    // -90; the walk-in start is 10 behind.
    const CouplePlan two = couple::PlanCast(CoupleInput({0, 0, -1, -1, -1, -1}, {1, 0}));
    ExpectAt(two.place[0], {20, 0, -20}, "man");
    EXPECT_EQ(two.yaw[0], 90.0f);
    EXPECT_EQ(two.partner[0], 1);
    ExpectAt(two.place[1], {-20, 0, -20}, "woman");
    EXPECT_EQ(two.yaw[1], -90.0f);
    ExpectAt(two.start[1], {-20, 0, -30}, "woman's start");
    // Six: the couple of team 3 comes first (seat 0) and takes the front; team 2 the right place.
    const CouplePlan six = couple::PlanCast(CoupleInput({3, 1, 2, 3, 1, 2}, {0, 1, 0, 1, 0, 1}));
    ExpectAt(six.place[3], {20, 0, -20}, "team 3 man");
    ExpectAt(six.place[4], {-105, 0, 75}, "team 1 woman");
    ExpectAt(six.place[1], {-65, 0, 75}, "team 1 man");
    ExpectAt(six.place[5], {105, 0, 75}, "team 2 man");
    EXPECT_EQ(six.leaderSlot, (std::array<int, 3>{0, 1, 2}));
    // Five players: nobody gets a couple place.
    const CouplePlan five = couple::PlanCast(CoupleInput({1, 1, 2, 2, 1, -1}, {0, 1, 0, 1, 0}));
    for (int s = 0; s < 5; ++s) EXPECT_EQ(five.couple[static_cast<size_t>(s)], -1) << s;
    EXPECT_EQ(five.seatSlot, (std::array<uint8_t, 6>{0, 1, 2, 3, 4, 255}));
}

TEST(GameplayCouple, TheLoveValueAndTheLoveTestReadBothPartnersSafely) {
    EXPECT_EQ(couple::SongClass(299), 0);
    EXPECT_EQ(couple::SongClass(300), 1);
    EXPECT_EQ(couple::SongClass(499), 1);
    EXPECT_EQ(couple::SongClass(500), 2);
    const CouplePartner a = Partner(80, 10, 0, 10);
    const CouplePartner b = Partner(60, 30, 0, 10);
    EXPECT_FLOAT_EQ(couple::LoveValue(a, b, 100), 0.7f);
    EXPECT_EQ(couple::LoveValue(a, b, 0), 0.0f);  // a chart without notes
    CouplePartner out = b;
    out.life = -150;
    EXPECT_FLOAT_EQ(couple::LoveValue(a, out, 100), 0.4f);
    EXPECT_FLOAT_EQ(couple::LoveValue(a, CouplePartner{}, 100), 0.4f);
    // The hearts count what a knocked-out partner earned; a walking or absent one has none.
    EXPECT_FLOAT_EQ(couple::HeartValue(out, 100), 0.6f);
    CouplePartner walking = b;
    walking.walking = 1;
    EXPECT_EQ(couple::HeartValue(walking, 100), 0.0f);
    EXPECT_EQ(couple::HeartValue(CouplePartner{}, 100), 0.0f);
    EXPECT_EQ(couple::HeartValue(b, 0), 0.0f);

    struct Case {
        const char* what;
        CouplePartner a, b;
        bool passed;
    } cases[] = {
        {"both good", Partner(90, 2, 0, 8), Partner(92, 0, 0, 8), true},
        {"92 % exactly", Partner(46, 0, 0, 4), Partner(92, 0, 3, 5), true},
        {"91 %", Partner(91, 0, 1, 8), Partner(92, 0, 0, 8), false},
        {"too many misses", Partner(93, 0, 0, 11), Partner(92, 0, 0, 8), false},
        {"low score", Partner(92, 0, 0, 8, 149), Partner(92, 0, 0, 8), false},
        {"missing partner", Partner(92, 0, 0, 8), CouplePartner{}, false},
        {"no judgements", Partner(0, 0, 0, 0), Partner(92, 0, 0, 8), false},
    };
    for (const Case& c : cases) EXPECT_EQ(couple::LoveTestPassed(c.a, c.b), c.passed) << c.what;
}

TEST(GameplayCouple, TheLoveMotionFollowsTheValueBandAndTheSongClass) {
    struct Case {
        float v;
        int songClass;
        bool shown;
        int group;
        bool effect;
    } cases[] = {
        {0.7f, 2, false, 0, false},     {0.71f, 0, true, 13, false},  {0.8f, 1, true, 13, false},
        {0.8f, 2, true, 14, false},     {0.9f, 0, true, 14, false},   {0.9f, 2, true, 15, false},
        {0.98f, 0, true, 14, false},    {0.98f, 1, true, 15, false},  {0.98f, 2, true, 16, true},
    };
    for (const Case& c : cases) {
        const CoupleLoveChoice got = couple::ChooseLove(c.v, c.songClass, 0, false);
        const std::string what = std::to_string(c.v) + " class " + std::to_string(c.songClass);
        EXPECT_EQ(got.shown, c.shown) << what;
        EXPECT_EQ(got.group, c.group) << what;
        EXPECT_EQ(got.effect, c.effect) << what;
        EXPECT_EQ(got.fixedMotion, c.group == 13) << what;
    }
    // A couple record shows the couple whatever it scored, in the record's pose.
    EXPECT_EQ(couple::ChooseLove(0.1f, 0, 100892, false).group, 38);
    const CoupleLoveChoice path = couple::ChooseLove(0.1f, 0, 100893, false);
    EXPECT_TRUE(path.shown);
    EXPECT_EQ(path.group, 39);
    EXPECT_TRUE(path.lovePath);
    EXPECT_EQ(couple::ChooseLove(0.1f, 0, 777, false).group, 0);
    // The wedding poses group 149.
    EXPECT_EQ(couple::ChooseLove(1.0f, 2, 0, true).group, 149);
}

TEST(GameplayCouple, HeartsLeaderAndPoses) {
    EXPECT_EQ(couple::HeartRow(0.0f), 0);
    EXPECT_EQ(couple::HeartRow(0.05f), 1);   // 1.05 hearts
    EXPECT_EQ(couple::HeartRow(0.5f), 10);   // 10.5
    EXPECT_EQ(couple::HeartRow(0.96f), 20);  // 20.2
    EXPECT_EQ(couple::HeartRow(1.0f), 20);   // capped
    EXPECT_EQ(couple::Leader({0.5f, 0.9f, 0.9f}, 3), 1);
    EXPECT_EQ(couple::Leader({0.5f, 0.9f, 1.2f}, 2), 1);
    EXPECT_EQ(couple::Leader({0, 0, 0}, 0), -1);
    ExpectAt(couple::HeartPlace(2), {90, 60, 105}, "right hearts");
    EXPECT_EQ(couple::HeartSlotOffset(41).y, 47.0f);
    EXPECT_EQ(couple::HeartSlotOffset(21).x, 11.0f);

    struct Case {
        int group, motion;
        bool first;
        D3DXVECTOR3 want;
        float yaw;
    } cases[] = {
        {14, 0, true, {5, 0, 0}, 0},           {14, 1, true, {20, 0, 0}, 0},   {14, 1, false, {-20, 0, 0}, 0},
        {15, 0, false, {-11.868f, 0, -0.972f}, 0}, {16, 1, true, {-12.651f, 0, 1.307f}, -90},
        {16, 3, false, {-15, 0, 0}, 0},        {39, 2, true, {-28.406f, 0, 30}, -90},
        {149, 0, false, {4.5f, 0, -20}, 90},   {13, 0, true, {20, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 pos{20, 0, 0};
        float yaw = 0;
        couple::PoseOffset(c.group, c.motion, c.first, pos, yaw);
        const std::string what = "group " + std::to_string(c.group) + " motion " + std::to_string(c.motion);
        ExpectAt(pos, c.want, what);
        EXPECT_EQ(yaw, c.yaw) << what;
    }
}

TEST(GameplayCouple, ThePhotoFrameShowsTheChosenWindowAndStaysUpOnEscape) {
    UiSession ui({PhotoFrameLayout()});
    ui.OpenMainScreen();
    for (int frame = 0; frame < CPhotoFrameDlg::FRAMES; ++frame) {
        auto dialog = std::make_unique<CPhotoFrameDlg>(frame);
        dialog->Process();
        ASSERT_TRUE(dialog->IsCreated());
        for (int i = 0; i < CPhotoFrameDlg::FRAMES; ++i) {
            Ctl2D::CCtlBase* window = FindControl("PhotoWin" + std::to_string(i + 1));
            ASSERT_NE(window, nullptr) << i;
            EXPECT_EQ(dialog->GetFrameWindow(i), window);
            EXPECT_EQ(window->IsShown(), i == frame) << "frame " << frame << ", window " << i + 1;
        }
        ASSERT_TRUE(ui.PressKey("Escape"));
        EXPECT_FALSE(dialog->IsClosed());
        EXPECT_TRUE(FindControl("PhotoWin" + std::to_string(frame + 1))->IsShown());
        dialog.reset();
        EXPECT_EQ(FindControl("PhotoWin1"), nullptr);  // the dialog layer is empty again
    }
    // A frame number outside the three shows none of them.
    for (int frame : {-1, CPhotoFrameDlg::FRAMES, 1000}) {
        auto dialog = std::make_unique<CPhotoFrameDlg>(frame);
        dialog->Process();
        ASSERT_TRUE(dialog->IsCreated()) << frame;
        for (int i = 0; i < CPhotoFrameDlg::FRAMES; ++i) {
            ASSERT_NE(dialog->GetFrameWindow(i), nullptr) << frame;
            EXPECT_FALSE(dialog->GetFrameWindow(i)->IsShown()) << "frame " << frame << ", window " << i + 1;
        }
    }
}

// Four seated players for a couple room: teams 1 and 2, women on seats 0 and 1, men on 2 and 3.
struct CoupleSeats {
    explicit CoupleSeats(CRoomInfo& r) : room(r) {
        const char* names[4] = {"红", "蓝", "风", "雪"};
        for (int s = 0; s < 4; ++s) {
            CPlayerInfo& p = players[static_cast<size_t>(s)];
            p.Clear();
            std::fill(std::begin(p.wornItems), std::end(p.wornItems), 2147483647);
            std::fill(std::begin(p.baseParts), std::end(p.baseParts), 2147483647);
            std::snprintf(p.name, sizeof p.name, "%s", names[s]);
            p.team = static_cast<uint8_t>(s % 2 + 1);
            p.gender = s >= 2 ? 1 : 0;
            room.seatStates[s] = 1;
        }
        room.gameMode = 2;
        room.ownSeat = 0;
    }
    void Seat() {
        for (int s = 0; s < 4; ++s) room.seatPlayers[s] = &players[static_cast<size_t>(s)];
    }
    ~CoupleSeats() {
        for (int s = 0; s < 4; ++s) {
            room.seatPlayers[s] = nullptr;
            room.seatStates[s] = 0;
        }
    }
    CRoomInfo& room;
    std::array<CPlayerInfo, 4> players;
};

// A couple play on the demo avatars, outside a session: the cast and the love show driven by
// hand on the fixture's clock, with a camera manager whose photo path ends when the test says.
class CoupleShowTest : public ::testing::Test {
protected:
    CoupleShowTest() : CoupleShowTest(false) {}
    // `hearts`: the demo's heart and photo frame pictures, so that the heart meters have billboards to move.
    explicit CoupleShowTest(bool hearts) : world(hearts ? HeartEntries() : std::vector<FixtureEntry>{}), seats(world.Room()) {
        if (hearts) pictures = std::make_unique<CUIPicMgr>();
        cameras.Initialize();
        seats.Seat();
        play = std::make_unique<CStateGameplay>();
        play->BuildCoupleStageCast();
        // On the stage, so that their motions play and end.
        for (int slot = 0; slot < 4; ++slot)
            if (CDancer* dancer = play->GetDancer(slot)) world.Avatars().Scene().GetRoot()->AttachChild(dancer->avatar);
        GameplayCoupleState& c = play->CoupleState();
        // The packs hold no camera paths: a still camera stands for the photo path.
        if (!c.photoCamera) c.photoCamera = new CCamera();
        c.noteTotal = 100;
        c.songClass = static_cast<uint8_t>(couple::SongClass(c.noteTotal));
    }
    ~CoupleShowTest() override { play.reset(); }

    void SetBest(int slot, uint32_t best) { play->GetDancer(slot)->bestCount = best; }
    // A record of the four players as the song start begins it, with the pairs' seats, adopted
    // by the play.
    CReplayRecord* Record() {
        auto* record = new CReplayRecord();
        record->Begin();
        record->StartRecording();
        GameplayHeadInput head;
        head.readySeats = 4;
        head.playMode = 2;
        record->SetGameInfo(GameplayGameInfoHead(head));
        for (int seat = 0; seat < 4; ++seat) record->AddPlayer(seats.players[static_cast<size_t>(seat)], seat, nullptr);
        const GameplayCoupleState& c = play->Couple();
        for (size_t position = 0; position < c.couples.size(); ++position)
            if (c.couples[position] != CStateGameplay::NONE)
                record->SetPairSeat(static_cast<int>(position), play->SeatOfDancer(play->GetDancer(c.couples[position])));
        play->AdoptReplay(record);
        return record;
    }
    // Frames of `ms` of the show after the song until `done` (false when it never comes).
    bool PlayBackUntil(CallRef<bool()> done, uint32_t ms = 50, int frames = 1000) {
        for (int i = 0; i < frames && !done(); ++i) {
            world.Frame(ms);
            play->StepPlayback();
        }
        return done();
    }
    // Frames of 16 ms until the love step is `step` (false when it never comes); with
    // `endPaths` every photo path ends as soon as it runs.
    bool StepUntil(int step, int frames = 2000, bool endPaths = false) {
        for (int i = 0; i < frames; ++i) {
            if (play->Couple().loveStep == step) return true;
            if (endPaths && play->Couple().loveStep == 5) play->OnPhotoPathEnd();
            play->UpdateLoveShow();
            world.Frame(16);
        }
        return play->Couple().loveStep == step;
    }

    static std::vector<FixtureEntry> HeartEntries() {
        std::vector<FixtureEntry> entries;
        for (const auto& [path, bytes] : CouplePictureFiles()) entries.push_back({"UI\\" + path, bytes});
        return entries;
    }

    DancerWorld world;
    FakeDancerMotions motions;
    CCameraMgr cameras;
    CoupleSeats seats;
    std::unique_ptr<CUIPicMgr> pictures;
    std::unique_ptr<CStateGameplay> play;
};

class CoupleHeartsShowTest : public CoupleShowTest {
protected:
    CoupleHeartsShowTest() : CoupleShowTest(true) {}
};

TEST_F(CoupleShowTest, TheCastPairsTheTeamsAndTheLeaderTakesTheFront) {
    const GameplayCoupleState& c = play->Couple();
    ASSERT_EQ(c.coupleCount, 2);
    // Team 1 (seats 0 and 2) is couple 0 at the front, the woman left; team 2 the left place.
    EXPECT_EQ(c.couples, (std::array<uint8_t, 6>{0, 2, 1, 3, 255, 255}));
    EXPECT_EQ(play->GetDancer(0)->stageOffset.x, -20.0f);
    EXPECT_EQ(play->GetDancer(0)->facingYaw, -90.0f);
    EXPECT_EQ(play->GetDancer(2)->stageOffset.x, 20.0f);
    EXPECT_EQ(play->GetDancer(3)->stageOffset.x, -65.0f);
    EXPECT_EQ(play->GetSeatDancer(3)->stageOffset.z, 75.0f);
    EXPECT_EQ(play->GetOwnDancer(), play->GetDancer(0));
    // Couple 1 dances better: the couples change places within the swap time.
    SetBest(1, 60);
    SetBest(3, 50);
    SetBest(0, 10);
    play->UpdateHearts();
    EXPECT_EQ(c.couples, (std::array<uint8_t, 6>{1, 3, 0, 2, 255, 255}));
    ASSERT_EQ(c.swapping, 1);
    world.Frame(16);
    play->UpdateHearts();
    const float midway = play->GetDancer(1)->stageOffset.x;
    EXPECT_GT(midway, -105.0f);
    EXPECT_LT(midway, -20.0f);
    world.Frame(1000);
    play->UpdateHearts();
    EXPECT_EQ(c.swapping, 0);
    EXPECT_EQ(play->GetDancer(1)->stageOffset.x, -20.0f);
    EXPECT_EQ(play->GetDancer(3)->stageOffset.x, 20.0f);
    EXPECT_EQ(play->GetDancer(0)->stageOffset.x, -105.0f);
    EXPECT_EQ(play->GetDancer(2)->stageOffset.z, 75.0f);
    // The leader at the front: nothing moves.
    play->UpdateHearts();
    EXPECT_EQ(c.swapping, 0);
}

// A knocked-out partner keeps the hearts it earned and its couple keeps the lead; only a walking
// partner's hearts go dark.
TEST_F(CoupleShowTest, AKnockedOutPartnerKeepsItsHeartsAndItsCouplesLead) {
    const GameplayCoupleState& c = play->Couple();
    ASSERT_EQ(c.couples, (std::array<uint8_t, 6>{0, 2, 1, 3, 255, 255}));
    SetBest(0, 60);
    SetBest(1, 50);
    play->GetDancer(0)->life = -150;
    play->UpdateHearts();
    EXPECT_EQ(c.swapping, 0);
    EXPECT_EQ(c.couples, (std::array<uint8_t, 6>{0, 2, 1, 3, 255, 255}));
    const CoupleHeartTrack& front = c.hearts[0];
    ASSERT_EQ(couple::HeartRow(0.6f), 12);
    EXPECT_EQ(front.rows[0], 12);
    for (size_t h = 0; h <= 13; ++h) {
        ASSERT_NE(front.slots[h], nullptr);
        EXPECT_EQ(front.slots[h]->IsVisible(), h <= 12) << h;
    }
    play->GetDancer(0)->walking = 1;
    play->UpdateHearts();
    EXPECT_EQ(c.swapping, 1);
    EXPECT_EQ(c.couples, (std::array<uint8_t, 6>{1, 3, 0, 2, 255, 255}));
    // The hearts went along with their couple to the second place.
    EXPECT_FALSE(c.hearts[1].slots[0]->IsVisible());
    EXPECT_FALSE(c.hearts[1].slots[1]->IsVisible());
}

// While the couples dance the offset cameras look a little below the own couple's hearts; a room
// that asks its players back sends them to the room before anything else runs.
TEST_F(CoupleShowTest, TheCamerasFollowTheOwnHeartsAndTheReturnFlagLeaves) {
    play->SetPhase(5);
    cameras.SetFollowPoint(D3DXVECTOR3(0, 0, 0));
    play->UpdateCoupleMode();
    // The own dancer (slot 0) is the first partner of couple 0.
    const CBillboardAnim* big = play->Couple().hearts[0].big;
    ASSERT_NE(big, nullptr);
    const D3DXVECTOR3 heart = big->GetPosition();
    ExpectAt(cameras.GetFollowPoint(), D3DXVECTOR3(heart.x, heart.y - 60.0f, heart.z), "follow point");
    EXPECT_EQ(play->GetNextState(), -1);
    RoomPk().returnFlag = 1;
    play->UpdateCoupleMode();
    EXPECT_EQ(play->GetNextState(), CStateGameplay::ROOM_STATE);
    play->LeaveCoupleMode();
    EXPECT_EQ(RoomPk().returnFlag, 0);
}

TEST_F(CoupleShowTest, TheLoveShowPresentsEachCoupleAndPhotographsTheGoodOnes) {
    GameplayCoupleState& c = play->CoupleState();
    // Couple 0 loves at 0.95 (a pose of group 14 and a photo); couple 1 at 0.75 (group 13, no
    // photo).
    SetBest(0, 95);
    SetBest(2, 95);
    SetBest(1, 75);
    SetBest(3, 75);
    EXPECT_FLOAT_EQ(play->GetLoveValue(0, 2), 0.95f);
    c.lovePassed = 1;
    c.loveStep = 1;
    ASSERT_TRUE(StepUntil(3));
    EXPECT_EQ(c.currentCouple, 0);
    EXPECT_EQ(c.interfaceHidden, 1);
    // The pair stands in the middle, posed by motion 0 of group 14; the others are out of sight.
    EXPECT_EQ(play->GetDancer(1)->stageOffset.y, -500.0f);
    EXPECT_EQ(play->GetDancer(3)->stageOffset.z, -1500.0f);
    EXPECT_EQ(play->GetDancer(0)->stageOffset.x, -35.0f);
    EXPECT_EQ(play->GetDancer(2)->stageOffset.x, 5.0f);
    EXPECT_NE(PlayedList(motions.plays).find("group 14"), std::string::npos) << PlayedList(motions.plays);
    // The photo path runs until its end is raised.
    ASSERT_TRUE(StepUntil(5));
    EXPECT_EQ(cameras.GetCurrentCamera(), c.photoCamera);
    for (int i = 0; i < 30; ++i) play->UpdateLoveShow();
    EXPECT_EQ(c.loveStep, 5);
    play->OnPhotoPathEnd();
    EXPECT_EQ(c.loveStep, 6);
    ASSERT_NE(c.photoDlg, nullptr);
    ASSERT_GE(c.photoChoice, 0);
    ASSERT_LE(c.photoChoice, 2);
    EXPECT_EQ(dynamic_cast<CPhotoFrameDlg*>(c.photoDlg)->GetFrame(), c.photoChoice);
    // A second before the shot of the own couple, then five seconds of the photo.
    ASSERT_TRUE(StepUntil(7));
    world.Frame(900);
    play->UpdateLoveShow();
    EXPECT_EQ(c.loveStep, 7);
    ASSERT_TRUE(StepUntil(8, 20));
    EXPECT_EQ(c.photosSaved, 1u);
    world.Frame(4900);
    play->UpdateLoveShow();
    EXPECT_EQ(c.loveStep, 8);
    // The next couple has no photo: its motion ends and the show goes to the result.
    motions.plays.clear();
    ASSERT_TRUE(StepUntil(3, 40));
    EXPECT_EQ(c.currentCouple, 1);
    EXPECT_EQ(c.photoDlg, nullptr);
    EXPECT_EQ(play->GetDancer(0)->stageOffset.y, -500.0f);
    EXPECT_EQ(play->GetDancer(1)->stageOffset.x, -20.0f);
    EXPECT_NE(PlayedList(motions.plays).find("group 13"), std::string::npos) << PlayedList(motions.plays);
    ASSERT_TRUE(StepUntil(0));
    EXPECT_EQ(c.photosSaved, 1u);
    EXPECT_TRUE(play->HasResultDialog());
    EXPECT_EQ(c.interfaceHidden, 0);
}

// The show after the song flies the recorded photo path again and opens the recorded photo
// frame; a frame the dialog does not have opens nothing.
TEST_F(CoupleShowTest, TheShowAfterTheSongRepeatsThePhotoPathAndFrame) {
    GameplayCoupleState& c = play->CoupleState();
    auto* record = new CReplayRecord();
    record->Begin();
    record->StartRecording();
    record->AddEvent(100, -1, 16, 0, 0, 0, 0);
    record->AddEvent(200, -1, 17, 0, 0, 0, 7);
    record->AddEvent(300, -1, 17, 0, 0, 0, 2);
    record->AddEvent(400, -1, 7, 0, 0, 0, 0);
    play->AdoptReplay(record);
    record->StartPlayback();
    GameplayPlaybackState& p = play->Playback();
    p.state = 3;
    auto until = [&](int32_t kind) {
        for (int i = 0; i < 40 && std::count(p.kinds.begin(), p.kinds.end(), kind) == 0; ++i) {
            world.Frame(50);
            play->StepPlayback();
        }
    };
    until(16);
    EXPECT_EQ(cameras.GetCurrentCamera(), c.photoCamera);
    until(17);
    EXPECT_EQ(c.photoDlg, nullptr);
    for (int i = 0; i < 40 && p.state != 4; ++i) {
        world.Frame(50);
        play->StepPlayback();
    }
    EXPECT_EQ(p.kinds, (std::vector<int32_t>{16, 17, 17, 7}));
    auto* frame = dynamic_cast<CPhotoFrameDlg*>(c.photoDlg);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrame(), 2);
}

// The show after the song lights the hearts the play lit, row by row up to twenty, and the
// base and full hearts of the couple each names.
TEST_F(CoupleShowTest, TheShowAfterTheSongLightsTheRecordedHearts) {
    GameplayCoupleState& c = play->CoupleState();
    for (CoupleHeartTrack& track : c.hearts) {
        track.rows = {};
        for (CBillboardAnim* slot : track.slots)
            if (slot) slot->SetVisible(false);
    }
    ASSERT_NE(c.hearts[1].slots[41], nullptr);
    auto* record = new CReplayRecord();
    record->Begin();
    record->StartRecording();
    uint32_t time = 10;
    auto heart = [&](int code) { record->AddEvent(time += 10, code, 12, 0, 0, 0, 0); };
    heart(240);
    for (int i = 0; i < 3; ++i) heart(0);
    heart(1);
    heart(225);
    for (int i = 0; i < 22; ++i) heart(2);
    heart(6);  // names no row
    record->AddEvent(time + 100, -1, 7, 0, 0, 0, 0);
    play->AdoptReplay(record);
    record->StartPlayback();
    GameplayPlaybackState& p = play->Playback();
    p.state = 3;
    for (int i = 0; i < 200 && p.state != 4; ++i) {
        world.Frame(20);
        play->StepPlayback();
    }
    ASSERT_EQ(p.state, 4);
    auto lit = [&](int couple) {
        std::vector<int> on;
        const CoupleHeartTrack& track = c.hearts[static_cast<size_t>(couple)];
        for (size_t s = 0; s < track.slots.size(); ++s)
            if (track.slots[s] && track.slots[s]->IsVisible()) on.push_back(static_cast<int>(s));
        return on;
    };
    EXPECT_EQ(lit(0), (std::vector<int>{0, 1, 2, 3, 21}));
    std::vector<int> second;
    for (int s = 1; s <= 20; ++s) second.push_back(s);
    second.push_back(41);
    EXPECT_EQ(lit(1), second);
    EXPECT_EQ(c.hearts[1].rows[0], 20);
}

// The love show as the play recorded it, played back after the song on the seat dancers: each
// couple's turn puts everybody else out of sight and releases the last photo; the partners stand,
// turn and pose where the play's dancers did, with the same motions, and the best couple's hearts
// effect comes back with its pose. The show's start takes the keys and hides the hearts.
TEST_F(CoupleShowTest, TheShowAfterTheSongStagesTheLoveShowAgainOnTheSeatDancers) {
    GameplayCoupleState& c = play->CoupleState();
    c.noteTotal = 500;
    c.songClass = 2;
    // Couple 0 (seats 0 and 2) at 0.99: group 16 with the effect; couple 1 (seats 1 and 3) at
    // 0.95: group 15.
    SetBest(0, 495);
    SetBest(2, 495);
    SetBest(1, 475);
    SetBest(3, 475);
    CReplayRecord* record = Record();
    for (int seat = 0; seat < 4; ++seat) {
        motions.names[play->GetDancer(play->SeatToSlot(static_cast<uint8_t>(seat)))->avatar] = "dancer " + std::to_string(seat);
        motions.names[play->GetSeatDancer(seat)->avatar] = "seat " + std::to_string(seat);
    }
    struct Place {
        D3DXVECTOR3 at;
        float yaw;
    };
    // Per couple, where its two partners (by seat) stood and faced once posed.
    std::array<std::array<Place, 4>, 2> live{};
    c.lovePassed = 1;
    c.loveStep = 1;
    for (size_t couple = 0; couple < 2; ++couple) {
        ASSERT_TRUE(StepUntil(3, 2000, true));
        ASSERT_EQ(c.currentCouple, static_cast<int>(couple));
        EXPECT_EQ(c.loveEffect != nullptr, couple == 0);
        for (int seat = 0; seat < 4; ++seat) {
            const CDancer* d = play->GetDancer(play->SeatToSlot(static_cast<uint8_t>(seat)));
            live[couple][static_cast<size_t>(seat)] = {d->stageOffset, d->facingYaw};
        }
        ASSERT_TRUE(StepUntil(4, 2000, true));
    }
    ASSERT_TRUE(StepUntil(0, 4000, true));
    auto poses = [&](const std::string& who) {
        std::vector<std::string> out;
        for (const PlayedMotion& m : motions.plays)
            if (m.who.rfind(who, 0) == 0) out.push_back(m.who.substr(who.size()) + ": " + m.motion);
        return out;
    };
    const std::vector<std::string> livePoses = poses("dancer ");
    ASSERT_EQ(livePoses.size(), 4u) << PlayedList(motions.plays);
    EXPECT_NE(livePoses[0].find("group 16"), std::string::npos) << livePoses[0];
    ASSERT_EQ(c.loveEffect, nullptr);

    record->StartPlayback();
    play->StartCoupleClosingShow();
    GameplayPlaybackState& p = play->Playback();
    auto count = [&](int32_t kind) { return std::count(p.kinds.begin(), p.kinds.end(), kind); };
    ASSERT_TRUE(c.hearts[0].big->IsVisible());
    ASSERT_TRUE(PlayBackUntil([&] { return count(14) == 1; }));
    EXPECT_EQ(play->Keys().shortcutsEnabled, 0);
    EXPECT_FALSE(c.hearts[0].big->IsVisible());
    EXPECT_FALSE(c.hearts[1].overlay->IsVisible());
    const std::array<std::array<int, 2>, 2> pairs{{{0, 2}, {1, 3}}};
    for (size_t couple = 0; couple < 2; ++couple) {
        SCOPED_TRACE(couple);
        ASSERT_TRUE(PlayBackUntil([&] { return count(13) == 2 * static_cast<long>(couple + 1); }));
        EXPECT_EQ(cameras.GetCurrentCamera(), c.fixedCamera);
        for (int seat = 0; seat < 4; ++seat) {
            const CDancer* shown = play->GetSeatDancer(seat);
            const bool partner = seat == pairs[couple][0] || seat == pairs[couple][1];
            const Place& want = live[couple][static_cast<size_t>(seat)];
            ExpectAt(shown->stageOffset, partner ? want.at : D3DXVECTOR3(0, -50, -150), "seat " + std::to_string(seat));
            if (partner) {
                EXPECT_EQ(shown->facingYaw, want.yaw) << seat;
            }
        }
        // The best couple's effect comes with its pose; the next couple's turn releases it.
        EXPECT_EQ(c.loveEffect != nullptr, couple == 0);
        if (couple == 0) {
            ASSERT_TRUE(PlayBackUntil([&] { return count(17) == 1; }));
            EXPECT_NE(c.photoDlg, nullptr);
        } else {
            EXPECT_EQ(c.photoDlg, nullptr);
        }
    }
    ASSERT_TRUE(PlayBackUntil([&] { return p.state == 4; }));
    EXPECT_EQ(poses("seat "), livePoses);
    std::vector<int32_t> recorded;
    for (const ReplayEvent& e : record->Events()) recorded.push_back(e.kind);
    EXPECT_EQ(p.kinds, recorded);
}

// A partner's event for a seat without a dancer, or for no seat at all, moves nobody.
TEST_F(CoupleShowTest, APartnerEventWithoutItsDancerIsPassedOver) {
    CReplayRecord* record = Record();
    record->AddEvent(10, 255, 13, 0, 0, 0, 0);
    record->AddPlayerEvent(20, 6, 13, 16, 0);
    record->AddPlayerEvent(30, 4, 13, 15, 2);
    record->AddEvent(40, -1, 7, 0, 0, 0, 0);
    record->StartPlayback();
    play->StartCoupleClosingShow();
    std::array<D3DXVECTOR3, 4> before{};
    for (int seat = 0; seat < 4; ++seat) before[static_cast<size_t>(seat)] = play->GetSeatDancer(seat)->stageOffset;
    motions.plays.clear();
    GameplayPlaybackState& p = play->Playback();
    ASSERT_TRUE(PlayBackUntil([&] { return p.state == 4; }));
    EXPECT_EQ(p.kinds, (std::vector<int32_t>{13, 13, 13, 7}));
    for (int seat = 0; seat < 4; ++seat)
        ExpectAt(play->GetSeatDancer(seat)->stageOffset, before[static_cast<size_t>(seat)], "seat " + std::to_string(seat));
    EXPECT_EQ(PlayedList(motions.plays).find("group 1"), std::string::npos) << PlayedList(motions.plays);
    EXPECT_EQ(play->Couple().loveEffect, nullptr);
}

// The leader's place change as the play recorded it: after the song the hearts move to their new
// places within a second and the pairs change with them, so the hearts the play lit after the
// change light on the same places again. A pair's hearts go once both partners have left.
TEST_F(CoupleHeartsShowTest, TheShowAfterTheSongMovesTheHeartsWithTheirPairsAndFreesAnEmptyPairs) {
    GameplayCoupleState& c = play->CoupleState();
    ASSERT_NE(c.hearts[1].big->GetBillboardSet(), nullptr);
    ExpectAt(c.hearts[1].big->GetPosition(), couple::HeartPlace(1), "the second couple's hearts");
    CReplayRecord* record = Record();
    SetBest(0, 10);
    SetBest(2, 10);
    SetBest(1, 60);
    SetBest(3, 50);
    play->UpdateHearts();
    ASSERT_EQ(c.swapping, 1);
    world.Frame(1000);
    play->UpdateHearts();
    ASSERT_EQ(c.swapping, 0);
    play->UpdateHearts();
    auto lit = [&](size_t place) {
        std::vector<int> on;
        const CoupleHeartTrack& track = c.hearts[place];
        for (size_t s = 0; s < track.slots.size(); ++s)
            if (track.slots[s] && track.slots[s]->IsVisible()) on.push_back(static_cast<int>(s));
        return on;
    };
    const std::array<std::vector<int>, 2> liveLit{lit(0), lit(1)};
    ASSERT_EQ(liveLit[0].size(), 23u);  // the base heart, 12 and 10
    ASSERT_EQ(liveLit[1].size(), 5u);   // the base heart, 2 and 2
    uint32_t time = play->GetPlayTime();
    record->AddEvent(time + 2000, 1, 1, 0, 0, 0, 0);
    record->AddEvent(time + 2100, 3, 1, 0, 0, 0, 0);
    record->AddEvent(time + 2200, -1, 7, 0, 0, 0, 0);
    int hearts = 0;
    for (const ReplayEvent& e : record->Events()) hearts += e.kind == 12;

    record->StartPlayback();
    play->StartCoupleClosingShow();
    GameplayPlaybackState& p = play->Playback();
    EXPECT_EQ(p.pairSeats, (std::array<uint8_t, 6>{0, 2, 1, 3, 255, 255}));
    auto count = [&](int32_t kind) { return std::count(p.kinds.begin(), p.kinds.end(), kind); };
    // Four partners' moves and the two hearts'.
    ASSERT_TRUE(PlayBackUntil([&] { return count(2) == 6; }, 20));
    EXPECT_EQ(p.pairSeats, (std::array<uint8_t, 6>{1, 3, 0, 2, 255, 255}));
    ASSERT_TRUE(PlayBackUntil([&] { return count(12) == hearts; }, 20));
    const float midway = c.hearts[0].big->GetPosition().x;
    EXPECT_GT(midway, -90.0f);
    EXPECT_LT(midway, 0.0f);
    ASSERT_TRUE(PlayBackUntil([&] { return !p.heartMoves[0].active && !p.heartMoves[1].active; }, 20));
    for (size_t place = 0; place < 2; ++place) {
        SCOPED_TRACE(place);
        ExpectAt(c.hearts[place].big->GetPosition(), couple::HeartPlace(static_cast<int>(place)), "big heart");
        ExpectAt(c.hearts[place].overlay->GetPosition(), couple::HeartPlace(static_cast<int>(place)), "overlay");
        EXPECT_EQ(lit(place), liveLit[place]);
    }
    ExpectAt(play->GetSeatDancer(1)->stageOffset, couple::PartnerPlace(0, 0), "seat 1");
    ASSERT_TRUE(PlayBackUntil([&] { return count(1) == 1; }));
    EXPECT_NE(c.hearts[0].big, nullptr);
    ASSERT_TRUE(PlayBackUntil([&] { return count(1) == 2; }));
    EXPECT_EQ(c.hearts[0].big, nullptr);
    EXPECT_EQ(c.hearts[0].slots[1], nullptr);
    EXPECT_NE(c.hearts[1].big, nullptr);
    ASSERT_TRUE(PlayBackUntil([&] { return p.state == 4; }));
}

TEST_F(CoupleShowTest, TheWeddingShowsItsVowsOnlyAfterAPassedLoveTest) {
    world.Room().roomKind = 4;
    GameplayCoupleState& c = play->CoupleState();
    play->ReplyState().weddingVows = {"一生", "一世"};
    // A failed test skips the whole show.
    c.lovePassed = 0;
    c.loveStep = 1;
    ASSERT_TRUE(StepUntil(0, 10));
    EXPECT_EQ(c.weddingDlg, nullptr);
    EXPECT_TRUE(play->HasResultDialog());
    // A passed one poses group 149 whatever the partners scored and opens the vow dialog.
    c.lovePassed = 1;
    c.currentCouple = 0;
    c.loveStep = 1;
    ASSERT_TRUE(StepUntil(5));
    play->OnPhotoPathEnd();
    ASSERT_NE(c.weddingDlg, nullptr);
    EXPECT_EQ(c.photoDlg, nullptr);
    const auto* vows = dynamic_cast<CShowLoveDlg*>(c.weddingDlg);
    ASSERT_NE(vows, nullptr);
    EXPECT_EQ(vows->GetText(0), "一生");
    EXPECT_EQ(vows->GetText(1), "一世");
    EXPECT_EQ(vows->GetName(1), "蓝");
    EXPECT_FLOAT_EQ(play->GetDancer(1)->stageOffset.x, -9.958f);
    EXPECT_EQ(play->GetDancer(0)->stageOffset.x, -29.958f);  // the wedding pose
    // The second couple is shown too; the vow dialog stays the one that opened.
    ASSERT_TRUE(StepUntil(3));
    EXPECT_EQ(c.currentCouple, 1);
    EXPECT_EQ(c.weddingDlg, vows);
    ASSERT_TRUE(StepUntil(0, 2000, true));
    EXPECT_EQ(c.weddingDlg, nullptr);
    EXPECT_TRUE(play->HasResultDialog());
}

TEST_F(CoupleShowTest, TheLoveTestNeedsTheSongsEnd) {
    for (int slot : {0, 1}) {
        CDancer* d = play->GetDancer(slot);
        d->bestCount = 95;
        d->missCount = 5;
        d->shownScore = 5000;
    }
    play->CheckLoveTest();  // no note engine ran to its end
    EXPECT_EQ(play->Couple().loveChecked, 1);
    EXPECT_EQ(play->Couple().lovePassed, 0);
}

// The end of the couples' song: each partner and its companion show how well the couple danced
// (a plain pet by action, a grown pet by its level's motion, a child by its action), trails and
// companions come back, the partners rest by their look and then stand on the floor for the
// love show; a small player keeps its own size from the end on. The children of a couple play
// idle in one action on both of their player's dancers.
TEST_F(CoupleShowTest, TheCouplesEndShowsTheirCompanionsAndRestsByTheirLook) {
    auto& p = seats.players;
    p[0].pets[0] = p[0].currentPet = new CPetInfo();  // couple 0 with seat 2
    p[0].currentPet->petValueA = 1000001;
    p[0].currentPet->petByteB = 0;
    p[2].petChild = new CPetChildInfo();
    p[2].petChild->childId = 1100001;
    p[1].pets[0] = p[1].currentPet = new CPetInfo();  // couple 1 with seat 3
    p[1].currentPet->petValueA = 1000001;
    p[1].currentPet->petByteB = 2;
    p[3].angelFlag = 1;
    p[3].halfSize = 1;
    motions.plays.clear();
    play = std::make_unique<CStateGameplay>();
    play->BuildCoupleStageCast();
    int childIdles[2] = {};
    for (const PlayedMotion& m : motions.plays) {
        childIdles[0] += m.motion == "baby 5 of 1100001";
        childIdles[1] += m.motion == "baby 1 of 1100001";
    }
    EXPECT_EQ(childIdles[0], 2);
    EXPECT_EQ(childIdles[1], 0);
    GameplayCoupleState& c = play->CoupleState();
    c.noteTotal = 100;
    ASSERT_EQ(c.couples, (std::array<uint8_t, 6>{0, 2, 1, 3, 255, 255}));
    for (int slot = 0; slot < 4; ++slot) {
        CDancer* d = play->GetDancer(slot);
        world.Avatars().Scene().GetRoot()->AttachChild(d->avatar);
        motions.names[d->avatar] = "d" + std::to_string(slot);
        if (d->companion) motions.names[d->companion] = "c" + std::to_string(slot);
        d->trailsHidden = 1;
    }
    ASSERT_EQ(play->GetDancer(3)->companion, nullptr);
    SetBest(0, 90);  // couple 0 loves at 0.9, couple 1 at 0.5
    SetBest(2, 90);
    SetBest(1, 50);
    SetBest(3, 50);
    // While the song runs the small player dances at half size.
    play->SetPhase(5);
    play->UpdateCoupleMode();
    EXPECT_EQ(play->GetDancer(3)->avatar->m_vLocalScale.x, 0.5f);
    motions.plays.clear();
    play->SongState().closingPhase = 1;
    play->UpdateCoupleEnd();
    play->UpdateCoupleEnd();
    ASSERT_EQ(play->Song().closingPhase, 5);
    EXPECT_EQ(play->GetDancer(3)->avatar->m_vLocalScale.x, 1.0f);
    auto played = [&](const std::string& who) {
        std::string text;
        for (const PlayedMotion& m : motions.plays)
            if (m.who == who) text += m.motion + "; ";
        return text;
    };
    EXPECT_EQ(played("c0"), "pet 5 of 1000001; ");
    EXPECT_EQ(played("c2"), "baby 3 of 1100001; ");
    EXPECT_EQ(played("c1"), "pet action 15 of 1000001 level 2 variant 0; ");
    EXPECT_EQ(played("d1"), "group 11 f; ");
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(play->GetDancer(slot)->trailsHidden, 0) << slot;
    // The partners' motions end: each rests by its look, its companion idling.
    motions.plays.clear();
    for (int slot = 0; slot < 4; ++slot)
        if (CAnimPlayer* anim = play->GetDancer(slot)->avatar->GetAnimPlayer()) anim->m_nFlags &= ~ANIM_PLAYING;
    play->UpdateCoupleEnd();
    ASSERT_EQ(play->Song().closingPhase, 6);
    EXPECT_EQ(played("d3"), "group 45 m; ");
    EXPECT_EQ(played("d0"), "group 21 f; ");
    EXPECT_EQ(played("c0"), "pet 0 of 1000001; ");
    EXPECT_EQ(played("c2"), "baby 1 of 1100001; ");
    EXPECT_EQ(played("c1"), "pet action 0 of 1000001 level 2 variant 0; ");
    EXPECT_EQ(play->GetDancer(3)->heightFlag, 1);
    play->UpdateCoupleEnd();
    EXPECT_EQ(play->Song().closingPhase, 0);
    EXPECT_EQ(c.loveStep, 1);
    EXPECT_EQ(play->GetDancer(3)->heightFlag, 0);
    // The song's small-player rule no longer applies.
    play->UpdateCoupleMode();
    EXPECT_EQ(play->GetDancer(3)->avatar->m_vLocalScale.x, 1.0f);
}

// The couple play through the session and a scripted server: loading, the start notice, the
// song's end, the couples' end motions, the love show and the result.
class CoupleSessionTest : public SongPlayFixture {
protected:
    CoupleSessionTest() : SongPlayFixture(UiFiles()) {}

    static std::vector<std::pair<std::string, std::string>> UiFiles() {
        auto files = SongTestUiFiles();
        files.push_back(PhotoFrameLayout());
        return files;
    }
};

TEST_F(CoupleSessionTest, AFourPlayerCouplePlayRunsFromTheStartNoticeThroughTheLoveShowToTheResult) {
    CoupleSeats seats(*world->room);
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateGameplay::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(peer.WaitDone());
    CStateGameplay* play = Play();
    EXPECT_EQ(play->Modes().playMode, 2);
    EXPECT_EQ(play->Couple().coupleCount, 2);
    EXPECT_GT(play->Couple().noteTotal, 0u);
    EXPECT_EQ(play->Couple().songClass, couple::SongClass(play->Couple().noteTotal));
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600))
        << "phase " << play->GetPhase() << ", music " << int(play->Song().musicBegun) << ", engine "
        << play->GetNoteMgr()->Note()->m_state;
    // The song's end: the love test runs once, the couples' motions end, the show finds no
    // couple that passed and the result opens and asks the server.
    peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).AndMore();
    peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
    play->GetNoteMgr()->Note()->m_state = 5;
    ASSERT_TRUE(RunUntil([&] { return play->Couple().loveChecked == 1; }));
    ASSERT_TRUE(RunUntil([&] { return play->Couple().trailsOff == 1; }));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(play->Couple().lovePassed, 0);
    EXPECT_EQ(play->Couple().loveStep, 0);
    EXPECT_NE(play->ResultOwner().Dialog(), nullptr);
}

// Departures during a couple song: the last slot's dancer moves into the freed slot and its
// couple follows it; a couple left without partners puts its heart out, the others keep theirs.
TEST_F(CoupleSessionTest, DeparturesLeaveTheirCouplesAndAnEmptiedCouplesHeartGoesOut) {
    CoupleSeats seats(*world->room);
    seats.Seat();
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateGameplay::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetPhase() == 2; }));
    CStateGameplay* play = Play();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunUntil([&] { return play->GetPhase() == 5; }, 600));
    const GameplayCoupleState& c = play->Couple();
    // Team 1 (seats 0 and 2) and team 2 (seats 1 and 3), each seat in its own slot.
    ASSERT_EQ(c.couples, (std::array<uint8_t, 6>{0, 2, 1, 3, 255, 255}));
    for (uint8_t seat = 0; seat < 4; ++seat) ASSERT_EQ(play->SeatToSlot(seat), seat);
    auto left = [&](uint8_t seat) {
        plat::CMsg msg(3007);
        msg << seat << uint8_t{0} << uint8_t{0};
        peer.Send(std::move(msg));
        const int count = play->GetDancerCount() - 1;
        return RunUntil([&] { return play->GetDancerCount() == count; }, 200);
    };
    auto lit = [&](int couple) {
        const CoupleHeartTrack& track = c.hearts[static_cast<size_t>(couple)];
        return track.big && track.big->IsVisible() && track.overlay && track.overlay->IsVisible();
    };
    CDancer* seat3 = play->GetDancer(3);
    // Seat 2 (couple 0's second partner) leaves: seat 3 moves from slot 3 into slot 2.
    ASSERT_TRUE(left(2));
    EXPECT_EQ(play->GetDancer(2), seat3);
    EXPECT_EQ(c.couples, (std::array<uint8_t, 6>{0, 255, 1, 2, 255, 255}));
    EXPECT_TRUE(lit(0));
    EXPECT_TRUE(lit(1));
    // Seat 1 leaves: seat 3 moves on into slot 1; couple 1 keeps one partner and its heart.
    ASSERT_TRUE(left(1));
    EXPECT_EQ(play->GetDancer(1), seat3);
    EXPECT_EQ(c.couples, (std::array<uint8_t, 6>{0, 255, 255, 1, 255, 255}));
    EXPECT_TRUE(lit(1));
    // Seat 3 leaves from the last slot: couple 1 is empty and its heart goes out.
    ASSERT_TRUE(left(3));
    EXPECT_EQ(c.couples, (std::array<uint8_t, 6>{0, 255, 255, 255, 255, 255}));
    auto dark = [&](int couple) {
        const CoupleHeartTrack& track = c.hearts[static_cast<size_t>(couple)];
        return !track.big->IsVisible() && !track.overlay->IsVisible();
    };
    EXPECT_TRUE(dark(1));
    EXPECT_TRUE(lit(0));
    // The hearts' frames go on without bringing it back.
    EXPECT_FALSE(RunUntil([&] { return !dark(1); }, 20));
    EXPECT_TRUE(lit(0));
}

TEST(GameplayCouple, FivePetStepsMakeACookieAndTheDigitsShowTheCount) {
    const std::string controls =
        LayoutElement("ProgressBar", "PetCooky_Pro", 10, 10, 100, 10,
                      "forename=\"barfill.an\" backname=\"barback.an\" minrange=\"0\" maxrange=\"100\"") +
        LayoutElement("NumLabel", "PetCookyNum1", 10, 30, 10, 14, "number=\"0\" labelnum=\"1\" diginame=\"num.an\"") +
        LayoutElement("NumLabel", "PetCookyNum2", 20, 30, 10, 14, "number=\"0\" labelnum=\"1\" diginame=\"num.an\"");
    UiSession ui({{"PlayPet\\cookies.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n" +
                                                LayoutElement("Window", "WinMainEffect", 0, 0, 800, 600, "", controls) +
                                                "</Screen>\n"}});
    ui.Mgr().CreateDialogScreen("PlayPet\\cookies.xml", false);
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("PetCooky_Pro"));
    auto* tens = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("PetCookyNum1"));
    auto* units = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("PetCookyNum2"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(tens, nullptr);
    ASSERT_NE(units, nullptr);
    CStateGameplay play;
    for (int step = 1; step <= 4; ++step) {
        play.OnPetCookieStep(0);
        EXPECT_EQ(bar->GetPos(), step * 20) << step;
        EXPECT_EQ(play.Couple().cookies, 0) << step;
    }
    play.OnPetCookieStep(0);  // the fifth: a cookie, the bar empty after its effect
    EXPECT_EQ(play.Couple().cookies, 1);
    EXPECT_EQ(bar->GetPos(), 0);
    EXPECT_EQ(units->GetValue(), 1);
    for (int step = 6; step <= 62; ++step) play.OnPetCookieStep(0);
    EXPECT_EQ(play.Couple().cookies, 12);
    EXPECT_EQ(tens->GetValue(), 1);
    EXPECT_EQ(units->GetValue(), 2);
    EXPECT_EQ(bar->GetPos(), 40);
    // The step count is a byte: the 256th step starts again from none.
    for (int step = 63; step <= 256; ++step) play.OnPetCookieStep(0);
    EXPECT_EQ(play.Couple().cookieSteps, 0);
    EXPECT_EQ(play.Couple().cookies, 0);
}

TEST(PartnerGameTables, LevelsSwapsAndRewards) {
    struct Case {
        uint32_t points, random;
        int32_t level;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{150, 1, 2}, Case{151, 0, 2}, Case{300, 1, 3}, Case{301, 0, 3},
                          Case{450, 1, 4}, Case{451, 0, 4}, Case{600, 1, 5}, Case{601, 0, 5}, Case{65535, 1, 5}})
        EXPECT_EQ(CPartnerGameDlg::LevelOf(c.points, c.random), c.level) << c.points << " " << c.random;
    EXPECT_EQ(CPartnerGameDlg::SwapsOf(1), 10);
    EXPECT_EQ(CPartnerGameDlg::SwapsOf(5), 30);
    EXPECT_STREQ(CPartnerGameDlg::RewardFormat(2), "恭喜您获得%d个彩钻");
    EXPECT_STREQ(CPartnerGameDlg::RewardFormat(4), "");
}

class PartnerGameTest : public ::testing::Test {
protected:
    PartnerGameTest() {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "队长");
        players.AddPlayer(own, true, true);
        std::snprintf(partners.GetTeam().captainName, sizeof partners.GetTeam().captainName, "%s", "队长");
        room.ownSeat = room.masterSeat = 0;
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~PartnerGameTest() override { dialog.reset(); }

    void Open(uint8_t win, int32_t level = 1) {
        dialog = std::make_unique<CPartnerGameDlg>(win);
        dialog->SetLevel(level);
        dialog_controls::RunUntilOpened(*dialog, ui);
    }
    // Frames until the game reaches the phase (false after `ms` of game time).
    bool RunUntilPhase(int32_t phase, uint32_t ms) {
        for (uint32_t t = 0; t < ms && dialog->GetPhase() != phase; t += UiSession::kFrameMs) {
            dialog->Process();
            ui.Frame();
        }
        return dialog->GetPhase() == phase;
    }
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += UiSession::kFrameMs) {
            dialog->Process();
            ui.Frame();
        }
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "";
    }
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }

    CPlayerMgr players;
    CPartnerMgr partners;
    CRoomInfo room;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui{{PartnerGameLayout()}};
    std::unique_ptr<CPartnerGameDlg> dialog;
};


// The prize shows for 3 s, the cups swap ten times at level 1 and every cup ends where its slot
// says; the prize cup picked, the reward shows once its cup has opened; the master ends the round
// and the leader says to go on; the server's answer sends the team to the contest lobby. A pick is
// made once.
TEST_F(PartnerGameTest, ARightPickWinsAndTheLeaderGoesOn) {
    peer.Expect(CPartnerGameDlg::MSG_PICK_REQ).U8(1);
    peer.Expect(CPartnerGameDlg::MSG_END_REQ);
    peer.Expect(CPartnerGameDlg::MSG_CONTINUE_REQ).U32(1);
    Open(1);
    EXPECT_TRUE(dialog_controls::Shown("LabelGame1"));
    EXPECT_FALSE(dialog_controls::Shown("LabelGame0"));
    EXPECT_FALSE(dialog_controls::Enabled("BnGame1"));
    EXPECT_FALSE(dialog_controls::Shown("BnLeaveCheckInDlg"));
    // Opening takes at most a second of frames; the prize stays up for three.
    EXPECT_EQ(dialog->GetPhase(), 0);
    Run(1900);
    EXPECT_EQ(dialog->GetPhase(), 0);
    ASSERT_TRUE(RunUntilPhase(2, 20000));
    EXPECT_EQ(dialog->GetSwapCount(), 10);
    // Slots follow the cups' places from left to right.
    std::array<int, 3> byX{0, 1, 2};
    std::sort(byX.begin(), byX.end(), [](int a, int b) {
        return FindControl("BnGame" + std::to_string(a))->m_fX < FindControl("BnGame" + std::to_string(b))->m_fX;
    });
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(dialog->GetCupAt(slot), byX[static_cast<size_t>(slot)]) << slot;
    EXPECT_TRUE(dialog_controls::Enabled("BnGame1"));
    EXPECT_TRUE(dialog_controls::Shown("Labelmouse"));
    EXPECT_TRUE(dialog_controls::Shown("LabelGame0") && dialog_controls::Shown("LabelGame1") && dialog_controls::Shown("LabelGame2"));
    dialog_controls::Press("BnGame1");
    // The pick is made: clicking again asks nothing more and does not change it.
    dialog_controls::Press("BnGame1");
    dialog_controls::Press("BnGame0");
    EXPECT_EQ(dialog->GetPickedCup(), 1);
    Run(1000);
    EXPECT_EQ(dialog->GetPhase(), 2);  // the countdown goes on until the answer
    plat::CMsg reward(CPartnerGameDlg::MSG_PICK_ACK);
    reward << uint32_t{1} << uint32_t{5};
    Deliver(reward);
    Run(100);
    EXPECT_TRUE(dialog->HasWon());
    const std::string open = "LabelGameopen" + std::to_string(dialog->GetSlotOfCup(1));
    EXPECT_TRUE(dialog_controls::Shown(open));
    EXPECT_FALSE(dialog_controls::Enabled("BnGame1"));
    Run(400);
    EXPECT_EQ(BoxText(), "恭喜您获得5个钻石");
    Run(6000);
    EXPECT_EQ(dialog->GetPhase(), 5);
    EXPECT_EQ(BoxText(), "要继续挑战吗？");
    ui.Frame();
    dialog_controls::Press("Dialog-Yes");
    ui.Frame();
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CPartnerGameDlg::MSG_CONTINUE_ACK));
    EXPECT_EQ(dialog->GetNextState(), CPartnerGameDlg::CONTEST_LOBBY_STATE);
    Run(100);
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_TRUE(ui.Mgr().IsFading());
}

// Nobody picks: six numbers count down, the game is given up; a player who is neither the master
// nor the leader asks nothing and, with no answer from the server, the game ends after its time.
TEST_F(PartnerGameTest, AMissedCountdownOfAPlainMemberEndsAfterItsTime) {
    room.ownSeat = 2;
    std::snprintf(partners.GetTeam().captainName, sizeof partners.GetTeam().captainName, "%s", "别人");
    Open(0);
    ASSERT_TRUE(RunUntilPhase(2, 20000));
    std::string shown;
    for (int i = 0; i < 8 && dialog->GetPhase() == 2; ++i) {
        Run(1000);
        shown += std::to_string(dialog->GetCountdown()) + " ";
    }
    EXPECT_EQ(shown, "4 3 2 1 0 -1 ");
    Run(100);
    EXPECT_TRUE(dialog_controls::Shown("Labelgiveup"));
    EXPECT_EQ(dialog->GetPickedCup(), -1);
    Run(20000);
    EXPECT_EQ(dialog->GetPhase(), 4);
    EXPECT_FALSE(dialog->IsClosed());
    Run(10100);
    EXPECT_TRUE(dialog->IsClosed());
    EXPECT_EQ(dialog->GetNextState(), CPartnerGameDlg::ROOM_STATE);
    EXPECT_TRUE(peer.Done());  // nothing was sent
}

// A wrong pick opens that cup empty, then shows where the prize was; the leader who does not
// answer says no after 10 s; leaving the channel sends the player to server selection.
TEST_F(PartnerGameTest, AWrongPickAndAnUnansweredQuestion) {
    peer.Expect(CPartnerGameDlg::MSG_END_REQ);
    peer.Expect(CPartnerGameDlg::MSG_CONTINUE_REQ).U32(0);
    Open(1);
    ASSERT_TRUE(RunUntilPhase(2, 20000));
    dialog_controls::Press("BnGame0");
    Run(100);
    EXPECT_FALSE(dialog->HasWon());
    EXPECT_TRUE(dialog_controls::Shown("LabelGameopenNo" + std::to_string(dialog->GetSlotOfCup(0))));
    Run(400);
    EXPECT_TRUE(dialog_controls::Shown("Labelsorry"));
    EXPECT_TRUE(dialog_controls::Shown("LabelGameopen" + std::to_string(dialog->GetSlotOfCup(1))));
    // A late reward answer for a cup never picked changes nothing.
    plat::CMsg reward(CPartnerGameDlg::MSG_PICK_ACK);
    reward << uint32_t{3} << uint32_t{100};
    Deliver(reward);
    EXPECT_FALSE(dialog->HasWon());
    ASSERT_TRUE(RunUntilPhase(5, 7000));
    Run(10100);
    EXPECT_EQ(dialog->GetPhase(), 6);
    EXPECT_TRUE(peer.WaitDone());
    Deliver(plat::CMsg(CPartnerGameDlg::MSG_CHANNEL_EXIT_ACK));
    EXPECT_EQ(dialog->GetNextState(), CPartnerGameDlg::SERVER_STATE);
}

namespace {

constexpr uint32_t kLoveShowGlWidth = 800, kLoveShowGlHeight = 600, kLoveShowGlCell = 20;

const char* const kLoveShowGolden[] = {
#include "CoupleLoveShowGolden.inc"
#include "CallRef.h"
};

// The play's layouts with the couple modes' own pictures (hearts, photo frames) and the frame's
// layout in place of the plain stand-ins.
std::vector<std::pair<std::string, std::string>> LoveShowUiFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& file : SongTestUiFiles())
        if (!IsCouplePictureSet(file.first.substr(0, file.first.find('\\') + 1))) files.push_back(std::move(file));
    for (auto& file : CouplePictureFiles()) files.push_back(std::move(file));
    files.push_back(PhotoFrameLayout());
    return files;
}

// The four couple players in the demo's default bodies.
void LoveShowDress(CoupleSeats& seats) {
    for (CPlayerInfo& p : seats.players) {
        const int32_t first = p.gender ? demo_dress::MAN_DEFAULT_FIRST : demo_dress::WOMAN_DEFAULT_FIRST;
        for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) p.wornItems[slot] = p.baseParts[slot] = first + slot;
    }
    seats.Seat();
}


}  // namespace

class CoupleLoveShowOnGl : public GlWindowTest<kLoveShowGlWidth, kLoveShowGlHeight> {};

// Four partners dance the demo song and every one hits every note: the love test passes, the
// show brings the own couple alone to the middle, poses it and lays the photo frame over the
// picture, the play's interface put away. The frame as the game draws it while the photo shows.
TEST_F(CoupleLoveShowOnGl, TheOwnCouplesPhotoUnderItsFrameMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        // The heart modes, the poses and the frame are drawn from the generators. Two draws past
        // a fresh start give the pose in which the partners stand apart (motion 0 of group 14),
        // so both are seen, and the first frame.
        ResetGlobalRandom();
        plat::srand(1);
        for (int draw = 0; draw < 2; ++draw) GlobalRandom();
        ScriptedPeer peer;
        TrustedCa trust{peer};
        UiSession ui(LoveShowUiFiles(), m_window);
        ASSERT_FALSE(ui.Env().Device().IsNullBackend());
        SongTestWorld world(ui);
        avatar_stage::AvatarStage stage;
        for (const auto& [file, bytes] : DemoDancerPackFiles()) {
            const std::string name = file == "Dance\\demo.dps" ? "Dance\\dance11.dps" : file;
            SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
        }
        CoupleSeats seats(*world.room);
        LoveShowDress(seats);
        const SongTestReleaseFirst release{ui};
        CScriptMgr scripts;
        CInputActionMap actions;
        peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
        ASSERT_TRUE(ui.Connect(peer));
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateGameplay::STATE_ID);
        auto play = [&] { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); };
        // The game's own frame moves the camera and the stage's nodes around the state's step.
        auto runUntil = [&](CallRef<bool()> done, int frames) {
            for (int i = 0; i < frames; ++i) {
                if (done()) return true;
                g_pCameraMgr->Update();
                ui.Frame();
                g_pSceneMgr->Update();
                if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
            }
            return done();
        };
        ASSERT_TRUE(runUntil([&] { return play() && play()->GetPhase() == 2; }, 600));
        // Expected once loaded: the peer's step time-out would count the loading too.
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        ASSERT_TRUE(peer.WaitDone());
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
        // The intro starts on the notice's arrival: taken before the clock steps on, it starts on
        // the same frame however slow the link is.
        ASSERT_TRUE(ui.PumpUntil([&] { return play()->GetPhase() != 2; }));
        ASSERT_TRUE(runUntil([&] { return play()->GetPhase() == 5; }, 600));
        CStateGameplay* p = play();
        const GameplayCoupleState& c = p->Couple();
        ASSERT_EQ(c.coupleCount, 2);
        for (int slot = 0; slot < 4; ++slot) {
            CDancer* dancer = p->GetDancer(slot);
            ASSERT_NE(dancer, nullptr) << slot;
            dancer->bestCount = c.noteTotal;
            dancer->shownScore = 20000;
        }
        p->GetNoteMgr()->Note()->m_state = 5;
        // The couples' end motions, the show's first couple posed, then the photo: a second
        // after the frame opens the own couple's picture is taken and the frame stays five more.
        ASSERT_TRUE(runUntil([&] { return c.loveStep == 8; }, 3000)) << "love step " << c.loveStep;
        EXPECT_EQ(c.lovePassed, 1);
        EXPECT_EQ(c.currentCouple, 0);
        EXPECT_EQ(c.photosSaved, 1u);
        const auto* frame = dynamic_cast<const CPhotoFrameDlg*>(c.photoDlg);
        ASSERT_NE(frame, nullptr);
        for (int i = 0; i < CPhotoFrameDlg::FRAMES; ++i) {
            ASSERT_NE(frame->GetFrameWindow(i), nullptr) << i;
            EXPECT_EQ(frame->GetFrameWindow(i)->IsShown(), i == c.photoChoice) << i;
        }
        // The play's screen is put away for the show (the frame's layer stays).
        EXPECT_FALSE(ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerMain)->IsShown());
        runUntil([] { return false; }, 5);
        drawn = SongTestGlStageFrame(ui, kLoveShowGlWidth, kLoveShowGlHeight, kLoveShowGlCell);
        ASSERT_FALSE(drawn.empty()) << "no frame read back";
        // Left in the middle of the show, the play gives the next screen its layer back.
        ui.States().Release();
        EXPECT_TRUE(ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerMain)->IsShown());
        for (CPlayerInfo*& seat : world.room->seatPlayers) seat = nullptr;
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kLoveShowGolden, std::size(kLoveShowGolden)), 0) << "drawn:\n" << GlGoldenDump(drawn);
}
