// A whole show-time song with six dancers against a scripted server: the server answers every
// segment report with results for all seats and, at chosen segments, relays what the other
// players do: a combo milestone, an expression, a special dance and a departure. Each must land
// on the right dancer (never the own one) and in the standings, and the song must still run to
// its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "AvatarFixture.h"
#include "AvatarStageFixture.h"
#include "GlobalRandom.h"
#include "ScriptedPeer.h"
#include "SongPlayFixture.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "system/BillboardSet.h"
#include "scene/Dancer.h"
#include "state/play/StateGameplay.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/SceneMgr.h"
#include "CallRef.h"

namespace {

constexpr int kWholeSegments = 24;  // about the song's 30 s in segments of four units

// Seat s scores 100 × (s + 1) a segment: the standings run from seat 5 down to seat 0.
int32_t WholeScore(uint8_t seat, uint32_t segment) { return 100 * (seat + 1) * static_cast<int32_t>(segment + 1); }

plat::CMsg WholeNotice(uint16_t id, std::initializer_list<uint8_t> bytes) {
    plat::CMsg msg(id);
    for (uint8_t b : bytes) msg << b;
    return msg;
}

}  // namespace

class GameplayWholePlayTest : public SongPlayFixture {
protected:
    ~GameplayWholePlayTest() override {
        ui.States().Release();
        for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
        room->showTime = 0;
    }

    // Frames as the game runs them: the state's step, then the stage's (the dancers' motions
    // advance there, and the finish waits for them to end).
    bool RunStageUntil(CallRef<bool()> done, int frames = 2000) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (g_pSceneMgr) g_pSceneMgr->Update();
            if (done()) return true;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    CDancer* SeatDancer(uint8_t seat) {
        CStateGameplay* play = Play();
        const uint8_t slot = play->SeatToSlot(seat);
        return slot < 6 ? play->GetDancer(slot) : nullptr;
    }
    // The names of the standings rows, top to bottom.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const Ctl2D::CCtlBase* nick : Play()->Screen().nick) {
            const auto* label = dynamic_cast<const Ctl2D::CCtlLabel*>(nick);
            rows.push_back(label ? label->GetText() : "(none)");
        }
        return rows;
    }
    std::string ScoreRow(size_t row) {
        const auto* label = dynamic_cast<const Ctl2D::CCtlLabel*>(Play()->Screen().score[row]);
        return label ? label->GetText() : "(none)";
    }
    size_t ReplayEvents(uint8_t seat, int32_t kind) {
        size_t n = 0;
        for (const ReplayEvent& e : Play()->GetReplay()->Events()) n += e.seat == seat && e.kind == kind;
        return n;
    }

    // Segments answered on the peer's thread; shared with its answer, which may still come
    // after the test's own members are gone.
    std::shared_ptr<std::atomic<uint32_t>> answered = std::make_shared<std::atomic<uint32_t>>(0);
};

TEST_F(GameplayWholePlayTest, OtherPlayersCombosExpressionsSpecialsAndADepartureShowOnTheirDancersAndTheStandings) {
    ResetGlobalRandom();
    avatar_stage::AvatarStage stage;
    std::array<CPlayerInfo, 6> seated{};
    // The play goes before the players and the avatar stage its dancers were made on.
    const SongTestReleaseFirst release{ui};
    SeatPlainPlayers(*room, seated.data(), 6, 'w');
    room->showTime = 1;
    SongTestWriteRoutine(kWholeSegments);
    // Every report is answered with every seat's result (the departed seat's too: the server
    // may still have one on its way).
    peer.Answer(CStateGameplay::MSG_SEGMENT_SCORE_REQ, [count = answered](plat::CMsg& report) {
        uint32_t segment = 0, seconds = 0;
        report >> segment >> seconds;
        std::vector<plat::CMsg> results;
        for (uint8_t seat = 0; seat < 6; ++seat) {
            plat::CMsg result(CStateGameplay::MSG_SEGMENT_SCORE_ACK);
            result << seat << segment << seconds << WholeScore(seat, segment) << int32_t{40};
            for (uint16_t n : {uint16_t{3}, uint16_t{1}, uint16_t{0}, uint16_t{0}}) result << n;
            result << uint32_t{0};  // the show-time bonus
            results.push_back(std::move(result));
        }
        *count = segment + 1;
        return results;
    });
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateGameplay::STATE_ID);
    ASSERT_TRUE(RunStageUntil([&] { return Play() && Play()->GetPhase() == 2; }, 600));
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(peer.WaitDone());
    CStateGameplay* play = Play();
    ASSERT_EQ(play->Modes().subMode, 1);
    ASSERT_EQ(play->GetDancerCount(), 6);
    CDancer* own = play->GetOwnDancer();
    ASSERT_NE(own, nullptr);
    CNewNote* note = play->GetNoteMgr()->Note();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    auto atSegment = [&](uint32_t k) { return RunStageUntil([&] { return play->GetPhase() == 5 && play->GetSegmentIndex() >= k; }); };

    // The standings follow the server's results: seat 5 first, the own seat last.
    ASSERT_TRUE(atSegment(2));
    ASSERT_TRUE(RunStageUntil([&] { return Rows() == std::vector<std::string>{"w5", "w4", "w3", "w2", "w1", "w0"}; }))
        << ::testing::PrintToString(Rows());

    // A combo milestone of seat 3 and an expression of seat 4 show on those dancers; the same
    // from the own seat (the own player's were shown when made) changes nothing.
    peer.Send(WholeNotice(4036, {3, 2, 0}));
    peer.Send(WholeNotice(4036, {0, 1, 0}));
    peer.Send(WholeNotice(4045, {4, 5, 0}));
    peer.Send(WholeNotice(4045, {0, 6, 0}));
    CDancer* comboDancer = SeatDancer(3);
    CDancer* bubbleDancer = SeatDancer(4);
    ASSERT_TRUE(comboDancer && bubbleDancer);
    ASSERT_TRUE(RunStageUntil([&] {
        return comboDancer->comboEffectOn == 1 && bubbleDancer->expressionBoard &&
               bubbleDancer->expressionBoard->m_pParent == bubbleDancer->avatar && play->GetSegmentIndex() >= 3;
    }));
    EXPECT_EQ(comboDancer->comboEffectLevel, 2);
    EXPECT_EQ(play->Replies().emotes[play->SeatToSlot(4)].expression, 5);
    EXPECT_EQ(play->Replies().emotes[play->GetOwnSlot()].expression, -1);
    EXPECT_EQ(own->comboEffectOn, 0);
    for (uint8_t seat : {1, 2, 5}) EXPECT_EQ(SeatDancer(seat)->comboEffectOn, 0) << int{seat};
    EXPECT_EQ(ReplayEvents(3, 6), 1u);  // combos are recorded for the replay, the own one too
    EXPECT_EQ(ReplayEvents(0, 6), 1u);

    // Seat 1 announces a special dance over the three segments after the current one.
    const uint8_t first = static_cast<uint8_t>(play->GetSegmentIndex() + 1);
    peer.Send(WholeNotice(4047, {0, 0, 0, 0, 1, first, 3, 0}));
    const uint8_t specialSlot = play->SeatToSlot(1);
    ASSERT_TRUE(RunStageUntil([&] { return play->Replies().peerSpecialLevel[specialSlot] == 0; }, 200));
    EXPECT_EQ(play->Replies().peerSpecialFrom[specialSlot], first);
    EXPECT_EQ(play->Replies().peerSpecialTo[specialSlot], first + 3);
    EXPECT_GT(play->Replies().peerSpecialMs[specialSlot], 0u);
    EXPECT_EQ(play->Replies().peerSpecialLevel[play->GetOwnSlot()], 255);
    // From its first segment on, the special shows as the star on seat 1's dancer only.
    CDancer* specialDancer = SeatDancer(1);
    ASSERT_NE(specialDancer, nullptr);
    EXPECT_EQ(specialDancer->bodyStarOn, 0);
    ASSERT_TRUE(atSegment(first));
    EXPECT_EQ(specialDancer->bodyStarOn, 1);
    EXPECT_NE(play->Replies().peerSpecialStart[specialSlot], 0u);
    EXPECT_EQ(own->bodyStarOn, 0);

    // Seat 2 leaves: its dancer goes, the last slot's dancer takes its place, the room drops its
    // record and the standings close up without it. Its late results change nothing.
    ASSERT_TRUE(atSegment(6));
    CDancer* lastDancer = play->GetDancer(5);
    const uint8_t lastSeat = play->SeatOfDancer(lastDancer);
    const uint8_t freed = play->SeatToSlot(2);
    ASSERT_NE(lastSeat, 2);
    ASSERT_LT(freed, 5);
    peer.Send(WholeNotice(3007, {2, 0, 0}));
    ASSERT_TRUE(RunStageUntil([&] { return play->GetDancerCount() == 5; }, 200));
    EXPECT_EQ(room->seatPlayers[2], nullptr);
    EXPECT_EQ(play->SeatToSlot(2), 255);
    EXPECT_EQ(play->GetDancer(freed), lastDancer);
    EXPECT_EQ(play->SeatToSlot(lastSeat), freed);
    EXPECT_EQ(play->GetDancer(5), nullptr);
    EXPECT_EQ(play->GetOwnDancer(), own);
    EXPECT_EQ(play->GetDancer(play->GetOwnSlot()), own);
    EXPECT_EQ(ReplayEvents(2, 1), 1u);
    const uint32_t after = answered->load();
    ASSERT_TRUE(RunStageUntil([&] { return answered->load() > after + 1; }));
    ui.Frames(5);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"w5", "w4", "w3", "w1", "w0", ""})) << ::testing::PrintToString(Rows());
    EXPECT_EQ(ScoreRow(5), "");
    // The moved dancer is still found by its seat: its next combo lands on it.
    peer.Send(WholeNotice(4036, {lastSeat, 1, 0}));
    ASSERT_TRUE(RunStageUntil([&] { return lastDancer->comboEffectOn == 1; }, 200));
    EXPECT_EQ(own->comboEffectOn, 0);

    // At its end segment the special is over and the star goes.
    ASSERT_TRUE(atSegment(first + 3u));
    EXPECT_EQ(specialDancer->bodyStarOn, 0);
    EXPECT_EQ(play->Replies().peerSpecialLevel[specialSlot], 255);

    // The song runs to its end and the result opens.
    ASSERT_TRUE(RunStageUntil([&] { return note->m_state == 5; }, 4000));
    ASSERT_TRUE(RunStageUntil([&] { return play->ResultOwner().Dialog() != nullptr; }, 2000))
        << "closing phase " << play->Song().closingPhase << ", finished " << play->Finish().finishedCount << ", phase "
        << play->GetPhase() << ", song end " << int{play->Song().songEndHandled};
    EXPECT_EQ(play->GetDancerCount(), 5);
    EXPECT_EQ(room->inRoom, 1);  // a song danced to its end leaves the room's gate open
}

// Once every dancer is out, the game-over picture runs and the result opens with the room's gate
// closed: a departure the server announces then changes neither the room's seats nor the stage.
TEST_F(GameplayWholePlayTest, AfterAGameOverTheResultKeepsTheRoomsNoticesOut) {
    avatar_stage::AvatarStage stage;
    std::array<CPlayerInfo, 2> seated{};
    const SongTestReleaseFirst release{ui};
    SeatPlainPlayers(*room, seated.data(), 2, 'g');
    SongTestWriteRoutine(kWholeSegments);
    for (uint16_t id : {CStateGameplay::MSG_SEGMENT_SCORE_REQ, uint16_t(4129), uint16_t(4016), uint16_t(2090),
                        uint16_t(2120)})
        peer.Ignore(id);
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateGameplay::STATE_ID);
    ASSERT_TRUE(RunStageUntil([&] { return Play() && Play()->GetPhase() == 2; }, 600));
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(peer.WaitDone());
    CStateGameplay* play = Play();
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
    ASSERT_TRUE(RunStageUntil([&] { return play->GetPhase() == 5; }, 800));
    ASSERT_EQ(room->inRoom, 1);
    play->GetOwnDancer()->life = CDancer::LIFE_FLOOR;
    SeatDancer(1)->life = CDancer::LIFE_FLOOR;
    ASSERT_TRUE(RunStageUntil([&] { return play->HasResultDialog(); }, 2000))
        << "game over " << play->Finish().knock.gameOverShow;
    EXPECT_EQ(play->Song().closingPhase, 0);  // no finish motions after a game over
    EXPECT_EQ(room->inRoom, 0);
    peer.Send(WholeNotice(3007, {1, 0, 0}));
    // The room's values pass the gate whatever it holds: once they are in, so is the departure.
    plat::CMsg values(3037);
    values << int32_t{7} << int32_t{0} << int32_t{0};
    peer.Send(values);
    ASSERT_TRUE(RunStageUntil([&] { return room->roomValues[0] == 7; }, 400));
    EXPECT_EQ(room->seatPlayers[1], &seated[1]);
    EXPECT_EQ(play->GetDancerCount(), 2);
}
