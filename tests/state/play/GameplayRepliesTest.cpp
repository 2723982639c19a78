// What the server relays during a song, in a play of six seated players: the readers of every
// notice (whole, short and long), and what the play does with other players' combos,
// expressions, departures, special dances, items and stored values.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <vector>

#include "AvatarFixture.h"
#include "DanceRoutine.h"
#include "SongDataWriter.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/Dancer.h"
#include "state/play/GameplayReplies.h"
#include "state/play/StateGameplay.h"
#include "system/BillboardSet.h"

namespace {

plat::CMsg RepliesMsg(uint16_t id, std::initializer_list<uint8_t> bytes) {
    plat::CMsg msg(id);
    for (uint8_t b : bytes) msg << b;
    msg.Clear();
    return msg;
}

CDanceRoutine* RepliesRoutine(std::initializer_list<uint32_t> values) {
    std::vector<DanceSegment> segments;
    for (uint32_t v : values) {
        segments.emplace_back();
        segments.back().m_nSecondValue = v;
        segments.back().m_steps.push_back(DanceStep{});
        segments.back().m_steps.back().m_strMotion = "step01";
        segments.back().m_steps.back().m_fDuration = 1.0f;
    }
    const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 7, segments);
    auto* routine = new CDanceRoutine();
    EXPECT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
    return routine;
}

}  // namespace

TEST(GameplayNoticeReaders, ReadEachNoticeWholeAndRefuseShortLongAndOutOfRangeOnes) {
    struct Row {
        uint16_t id;
        std::vector<uint8_t> bytes;
        bool ok;
        uint8_t seat, target, kind, flag;
        int32_t value;
    };
    const Row rows[] = {
        {4036, {2, 3, 0}, true, 2, 255, 0, 0, 3},
        {4036, {2, 3}, false, 0, 0, 0, 0, 0},
        {4036, {2, 3, 0, 9}, false, 0, 0, 0, 0, 0},
        {4045, {5, 8, 0}, true, 5, 255, 0, 0, 8},
        {4047, {0, 0, 0, 0, 1, 4, 2, 1}, true, 1, 4, 2, 1, 0},
        {4047, {1, 0, 0, 0}, true, 255, 255, 0, 0, 0},  // a refusal carries nothing more
        {4047, {0, 0, 0, 0, 1, 4, 2}, false, 0, 0, 0, 0, 0},
        {4072, {0, 0, 0, 0, 3, 6, 5}, true, 3, 6, 5, 0, 0},
        {4072, {0, 0, 0, 0, 3, 6, 5, 1}, false, 0, 0, 0, 0, 0},
        {4049, {1, 0, 0, 0}, true, 1, 0, 0, 0, 0},
        {4051, {1, 12}, true, 1, 255, 12, 0, 0},
        {4055, {0, 2, 3}, true, 0, 255, 2, 3, 0},
        {4071, {9, 0xFF, 0xFF, 0xFF, 0xFF}, true, 255, 255, 9, 0, -1},
        {4075, {0, 0, 0, 0, 0xFE, 0xFF}, true, 255, 255, 0, 0, -2},  // sign-extended
        {4075, {3, 0, 0, 0}, true, 255, 255, 0, 0, 0},
        {3007, {4, 1, 0}, true, 4, 255, 0, 0, 0},  // the room's master and style may follow
        {3007, {4, 1, 0, 0}, false, 0, 0, 0, 0, 0},
        {3006, {0, 0}, false, 0, 0, 0, 0, 0},
        {4032, {1, 7}, true, 1, 255, 7, 0, 0},
        {12305, {0xFE, 0xFF, 0xFF, 0xFF}, true, 255, 255, 0, 0, 0},  // -2: no ball count
        {12305, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, true, 255, 255, 0, 0, -1},
        {4111, {1, 0, 0, 0}, false, 0, 0, 0, 0, 0},
        {12306, {5, 1}, true, 5, 255, 0, 1, 0},
        {12306, {6, 1}, false, 0, 0, 0, 0, 0},  // no such seat
        {12306, {5}, false, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        plat::CMsg msg(row.id);
        for (uint8_t b : row.bytes) msg << b;
        msg.Clear();
        GameplayNotice n;
        std::string problem;
        SCOPED_TRACE(testing::Message() << row.id << " of " << row.bytes.size() << " bytes");
        ASSERT_EQ(GameplayReadNotice(msg, 6, n, problem), row.ok) << problem;
        if (!row.ok) {
            EXPECT_FALSE(problem.empty());
            continue;
        }
        EXPECT_EQ(n.seat, row.seat);
        EXPECT_EQ(n.target, row.target);
        EXPECT_EQ(n.kind, row.kind);
        EXPECT_EQ(n.flag, row.flag);
        EXPECT_EQ(n.value, row.value);
    }

    // The peer block is 120 bytes, the punishment one byte a seated player.
    GameplayNotice n;
    std::string problem;
    plat::CMsg peer(4024);
    for (int i = 0; i < 119; ++i) peer << uint8_t{1};
    peer.Clear();
    EXPECT_FALSE(GameplayReadNotice(peer, 6, n, problem));
    peer << uint8_t{2};
    peer.Clear();
    ASSERT_TRUE(GameplayReadNotice(peer, 6, n, problem));
    EXPECT_EQ(n.bytes.size(), 120u);
    plat::CMsg punish = RepliesMsg(4026, {255, 3, 7, 255});
    EXPECT_FALSE(GameplayReadNotice(punish, 6, n, problem));
    punish.Clear();
    ASSERT_TRUE(GameplayReadNotice(punish, 4, n, problem));
    EXPECT_EQ(n.bytes, (std::vector<uint8_t>{255, 3, 7, 255}));

    // Walk positions: a finite place on the stage and a direction of 0 to 3.
    auto walk = [&](float x, uint8_t direction) {
        plat::CMsg msg(4034);
        msg << uint8_t{1} << direction << uint8_t{0} << std::bit_cast<uint32_t>(x) << std::bit_cast<uint32_t>(0.0f)
            << std::bit_cast<uint32_t>(-12.5f);
        msg.Clear();
        return GameplayReadNotice(msg, 6, n, problem);
    };
    EXPECT_TRUE(walk(30.0f, 3));
    EXPECT_EQ(n.pos[2], -12.5f);
    EXPECT_FALSE(walk(std::bit_cast<float>(0x7FC00000u), 1));  // NaN
    EXPECT_FALSE(walk(1e30f, 1));
    EXPECT_FALSE(walk(30.0f, 4));

    // Intimacy lists: five entries read at most, the rest left unread; names of 16 bytes at most.
    plat::CMsg intimacy(58002);
    intimacy << uint32_t{7};
    for (int i = 0; i < 6; ++i) intimacy << std::string("p") + char('0' + i) << uint8_t(i + 1);
    intimacy.Clear();
    ASSERT_TRUE(GameplayReadNotice(intimacy, 6, n, problem)) << problem;
    EXPECT_EQ(n.entries, 5u);
    EXPECT_EQ(n.names[4], "p4");
    EXPECT_EQ(n.levels[4], 5);
    plat::CMsg longName(58002);
    longName << uint32_t{1} << std::string(17, 'x') << uint8_t{1};
    longName.Clear();
    EXPECT_FALSE(GameplayReadNotice(longName, 6, n, problem));
    plat::CMsg vows(22006);
    vows << uint32_t{0} << std::string("a") << std::string(259, 'v');
    vows.Clear();
    ASSERT_TRUE(GameplayReadNotice(vows, 6, n, problem));
    EXPECT_EQ(n.texts[1].size(), 259u);
    plat::CMsg longVow(22006);
    longVow << uint32_t{0} << std::string("a") << std::string(260, 'v');
    longVow.Clear();
    EXPECT_FALSE(GameplayReadNotice(longVow, 6, n, problem));
}

TEST(GameplayNoticeReaders, DeparturesKeepTheSlotsPackedAndSpecialsSpanTheirSegments) {
    std::array<uint8_t, 6> seatSlot{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(GameplayPackSlots(seatSlot, 1, 6), 5);  // the last slot moves into the freed one
    EXPECT_EQ(seatSlot, (std::array<uint8_t, 6>{0, 255, 2, 3, 4, 1}));
    EXPECT_EQ(GameplayPackSlots(seatSlot, 4, 5), 255);  // the last one leaves: nothing moves
    EXPECT_EQ(seatSlot, (std::array<uint8_t, 6>{0, 255, 2, 3, 255, 1}));
    EXPECT_EQ(GameplayPackSlots(seatSlot, 255, 4), 255);
    EXPECT_EQ(GameplayPackSlots(seatSlot, 0, 0), 255);

    std::unique_ptr<CDanceRoutine> routine(RepliesRoutine({4, 4, 2, 4, 0, 4}));
    struct Row {
        uint32_t first, limit, ms, last;
    };
    const Row rows[] = {
        {0, 8000, 10000, 3},   // the segment that reaches the length still counts whole
        {0, 20000, 10000, 3},  // a segment of length 0 ends it
        {0, 4000, 4000, 1},
        {5, 12000, 0, 5},      // no segment left
        {200, 12000, 0, 200},
    };
    for (const Row& row : rows) {
        const GameplaySpecialReach reach = GameplaySpecialSpan(*routine, row.first, 1000, row.limit);
        EXPECT_EQ(reach.ms, row.ms) << row.first << " " << row.limit;
        EXPECT_EQ(reach.lastSegment, row.last) << row.first << " " << row.limit;
    }
}

class GameplayRepliesTest : public ::testing::Test {
protected:
    GameplayRepliesTest() {
        for (int i = 0; i < 6; ++i) {
            CPlayerInfo& p = players[i];
            std::fill(std::begin(p.wornItems), std::end(p.wornItems), 2147483647);
            std::fill(std::begin(p.baseParts), std::end(p.baseParts), 2147483647);
            std::snprintf(p.name, sizeof p.name, "p%d", i);
            room.seatPlayers[i] = &p;
            room.seatStates[i] = 1;
        }
        room.ownSeat = 0;
        room.gameMode = 0;
        Make();
    }
    ~GameplayRepliesTest() override {
        play.reset();
        for (auto& seat : room.seatPlayers) seat = nullptr;
    }
    void Make() {
        play = std::make_unique<CStateGameplay>();
        play->SetDancerCount(6);
        play->BuildStageCast();
        play->AdoptRoutine(RepliesRoutine({4, 4, 4, 4, 4, 4, 4, 4}));
        play->InitScoring();
        replay = new CReplayRecord();
        replay->Begin();
        replay->StartRecording();
        play->AdoptReplay(replay);
    }
    void Send(uint16_t id, std::initializer_list<uint8_t> bytes) {
        plat::CMsg msg = RepliesMsg(id, bytes);
        play->OnMessage(msg);
    }
    CDancer* SeatDancer(int seat) { return play->GetDancer(play->SeatToSlot(static_cast<uint8_t>(seat))); }
    size_t EventsOfKind(int32_t kind) const {
        size_t n = 0;
        for (const ReplayEvent& e : replay->Events()) n += e.kind == kind;
        return n;
    }

    AvatarWorld world;
    CRoomInfo room;
    CPlayerInfo players[6];
    std::unique_ptr<CStateGameplay> play;
    CReplayRecord* replay = nullptr;
};

TEST_F(GameplayRepliesTest, OtherPlayersCombosAndExpressionsShowOnTheirDancersOnly) {
    Send(4036, {2, 3, 0});
    EXPECT_EQ(SeatDancer(2)->comboEffectOn, 1);
    EXPECT_EQ(SeatDancer(2)->comboEffectLevel, 3);
    EXPECT_EQ(EventsOfKind(6), 1u);
    // The own combo was shown when it was made; a damaged or unseated one changes nothing.
    Send(4036, {0, 1, 0});
    EXPECT_EQ(play->GetOwnDancer()->comboEffectOn, 0);
    Send(4036, {255, 1, 0});
    Send(4036, {3, 1});
    EXPECT_EQ(SeatDancer(3)->comboEffectOn, 0);
    EXPECT_EQ(EventsOfKind(6), 3u);  // the own and the unseated one are still recorded

    Send(4045, {4, 5, 0});
    const GameplayEmote& emote = play->Replies().emotes[play->SeatToSlot(4)];
    EXPECT_EQ(emote.expression, 5);
    EXPECT_EQ(emote.animation, "PlayingExp\\Combo150.an");
    Send(4045, {0, 6, 0});
    Send(4045, {1, 9, 0});  // no bubble of that number
    EXPECT_EQ(play->Replies().emotes[play->GetOwnSlot()].expression, -1);
    EXPECT_EQ(play->Replies().emotes[play->SeatToSlot(1)].expression, -1);

    // Modes without a driver read and drop the combo.
    room.gameMode = 3;
    Make();
    Send(4036, {2, 3, 0});
    EXPECT_EQ(SeatDancer(2)->comboEffectOn, 0);
    EXPECT_EQ(EventsOfKind(6), 0u);
}

// A bubble steps a frame every 200 ms under its dancer, holds at least three seconds, ends on its
// last frame and then leaves the dancer; a new expression starts its time again.
TEST_F(GameplayRepliesTest, ABubbleStepsOnItsTimerAndLeavesOnItsLastFrameAfterThreeSeconds) {
    CDancer* dancer = SeatDancer(4);
    ASSERT_NE(dancer->avatar, nullptr);
    CBillboardSet* board = dancer->expressionBoard;
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->m_pParent, nullptr);
    EXPECT_EQ(play->GetDancer(0)->expressionBoard != nullptr, true);  // every dancer has one
    GameplayEmote& emote = play->ReplyState().emotes[play->SeatToSlot(4)];
    // Three frames as the picture manager would copy them (handles 11 to 13).
    auto show = [&] {
        Send(4045, {4, 4, 0});
        emote.frames.assign(3, PicRecord{});
        for (uint32_t k = 0; k < 3; ++k) emote.frames[k].handle = 11 + k;
    };
    show();
    // Handles shown after each step; 0: blank and detached.
    auto run = [&](int steps, uint32_t ms) {
        std::vector<uint32_t> shown;
        for (int i = 0; i < steps; ++i) {
            play->StepExpressions();
            shown.push_back(board->m_pParent == dancer->avatar ? board->m_hTexture : 0);
            world.Step(ms);
        }
        return shown;
    };
    // Steps less than 200 ms apart do nothing.
    EXPECT_EQ(run(4, 100), (std::vector<uint32_t>{12, 12, 13, 13}));
    // 3000 ms pass at the 15th step; the bubble ends on the last frame after it, at 3400 ms.
    const std::vector<uint32_t> rest = run(16, 200);
    EXPECT_EQ(rest[12], 11u);  // 2800 ms: still showing, back at the first frame
    EXPECT_EQ(rest[13], 12u);
    EXPECT_EQ(rest[14], 13u);
    EXPECT_EQ(rest[15], 0u);
    EXPECT_EQ(rest.back(), 0u);
    EXPECT_TRUE(emote.frames.empty());
    EXPECT_EQ(board->m_hTexture, 0u);
    // Restarted after 2000 ms, the bubble shows on past the first one's end.
    show();
    run(10, 200);
    show();
    const std::vector<uint32_t> again = run(12, 200);
    EXPECT_NE(again[8], 0u);
}

TEST_F(GameplayRepliesTest, DeparturesPackTheDancersAndTheOwnOneGoesToTheHall) {
    CDancer* last = play->GetDancer(5);
    const uint8_t seatOfLast = play->SeatOfDancer(last);
    Send(3007, {static_cast<uint8_t>(seatOfLast == 1 ? 2 : 1), 0, 0});
    Send(3007, {3});
    Send(3007, {4});
    EXPECT_EQ(play->GetDancerCount(), 3);
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(play->GetDancer(slot) != nullptr, slot < 3) << slot;
    int seated = 0;
    for (uint8_t seat = 0; seat < 6; ++seat) {
        const uint8_t slot = play->SeatToSlot(seat);
        if (slot == 255) continue;
        ++seated;
        ASSERT_LT(slot, 3);
        EXPECT_EQ(play->SeatOfDancer(play->GetDancer(slot)), seat);
    }
    EXPECT_EQ(seated, 3);
    EXPECT_EQ(play->GetOwnSlot(), play->SeatToSlot(0));
    EXPECT_EQ(EventsOfKind(1), 3u);
    EXPECT_EQ(play->GetNextState(), -1);

    // A watcher leaves: no dancer changes (the replay keeps dancer seats only). A damaged one
    // changes nothing.
    Send(3007, {9});
    Send(3007, {});
    EXPECT_EQ(play->GetDancerCount(), 3);
    EXPECT_EQ(EventsOfKind(1), 3u);

    // The own seat: back to the hall, the own dancer goes too.
    Send(3007, {0});
    EXPECT_EQ(play->GetNextState(), CStateGameplay::HALL_STATE);
    EXPECT_EQ(play->GetOwnDancer(), nullptr);
    EXPECT_EQ(play->GetDancerCount(), 2);

    // While the replay plays back nothing is read.
    Make();
    replay->StartPlayback();
    Send(3007, {2});
    EXPECT_EQ(play->GetDancerCount(), 6);
}

TEST_F(GameplayRepliesTest, PeerSpecialsCoverTheirSegmentsAndBadSeatsOrLevelsAreDropped) {
    play->SongState().specialLengths = {8000, 12000, 18000};
    play->SetSegmentTiming(1000, 0);  // segments of 4000 ms
    const uint8_t slot = play->SeatToSlot(2);
    Send(4047, {0, 0, 0, 0, 2, 1, 3, 0});
    const GameplayReplyState& r = play->Replies();
    EXPECT_EQ(r.peerSpecialFrom[slot], 1);
    EXPECT_EQ(r.peerSpecialTo[slot], 4);
    EXPECT_EQ(r.peerSpecialLevel[slot], 0);
    EXPECT_EQ(r.peerSpecialMs[slot], 8000u);
    // A second special is measured anew, not added to the first.
    Send(4047, {0, 0, 0, 0, 2, 1, 3, 1});
    EXPECT_EQ(r.peerSpecialMs[slot], 12000u);
    EXPECT_EQ(r.peerSpecialLevel[slot], 1);
    // The own seat, a seat without a slot and a level outside 0 to 2 change nothing.
    for (auto bytes : {std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 3, 0}, {0, 0, 0, 0, 255, 1, 3, 0}, {0, 0, 0, 0, 3, 1, 3, 7}}) {
        plat::CMsg msg(4047);
        for (uint8_t b : bytes) msg << b;
        msg.Clear();
        play->OnMessage(msg);
    }
    EXPECT_EQ(r.peerSpecialLevel[play->GetOwnSlot()], 255);
    EXPECT_EQ(r.peerSpecialLevel[play->SeatToSlot(3)], 255);

    Send(4072, {0, 0, 0, 0, 5, 250, 10});
    const uint8_t drummer = play->SeatToSlot(5);
    EXPECT_EQ(r.specialActive[drummer], 1);
    EXPECT_EQ(r.specialFirstSegment[drummer], 250u);
    EXPECT_EQ(r.specialLastSegment[drummer], 258u);  // the sender's own end, not cut to a byte
    Send(4072, {1, 0, 0, 0});
    Send(4072, {0, 0, 0, 0, 0, 1, 1});
    EXPECT_EQ(r.specialActive[play->GetOwnSlot()], 0);
}

TEST_F(GameplayRepliesTest, ItemNoticesActOnlyInTheItemBattleWhileTheSongRuns) {
    Send(4049, {3, 0, 0, 0});
    EXPECT_EQ(play->Score().itemPending, 0);  // not the item battle
    room.gameMode = 5;
    Make();
    ASSERT_EQ(play->Modes().playMode, 5);
    Send(4049, {3, 0, 0, 0});
    EXPECT_EQ(play->Score().itemPending, 0);  // not yet dancing
    play->SetPhase(5);
    Send(4049, {3, 0, 0, 0});  // kind 0 stands for 8
    EXPECT_EQ(play->Score().itemPending, 8);
    EXPECT_EQ(play->Score().itemUserSeat, 3);
    Send(4049, {0, 2, 13, 0});  // a 20-second kind stores nothing on the target
    EXPECT_EQ(play->Replies().itemKind[play->SeatToSlot(2)], 0);
    Send(4053, {1, 2, 4, 0});
    EXPECT_EQ(play->Replies().itemKind[play->SeatToSlot(2)], 4);
    Send(4051, {2, 4});
    EXPECT_EQ(play->Replies().itemKind[play->SeatToSlot(2)], 0);
    Send(4053, {1, 255, 4, 0});  // no such seat
    Send(4053, {1, 2, 4});       // short
    EXPECT_EQ(play->Replies().itemKind[play->SeatToSlot(2)], 0);
}

TEST_F(GameplayRepliesTest, AnswersThatStoreAValue) {
    Send(4071, {0, 7, 0, 0, 0});
    EXPECT_EQ(play->Replies().playValue, 7);
    // The revive card's count goes to the own record.
    CPlayerMgr manager;
    manager.ownPlayer = &players[0];
    Send(4075, {0, 0, 0, 0, 0xFF, 0xFF});
    EXPECT_EQ(players[0].itemCounts[0], -1);
    Send(4075, {1, 0, 0, 0});
    EXPECT_EQ(players[0].itemCounts[0], -1);
    Send(4024, {1, 2, 3});
    EXPECT_EQ(play->Song().peerDataReady, 0);  // short, and no note engine yet

    std::snprintf(room.intimacyNames[4], sizeof room.intimacyNames[4], "old");
    room.intimacyValues[4] = 3;
    plat::CMsg intimacy(58002);
    intimacy << uint32_t{1} << std::string("p2") << uint8_t{9};
    intimacy.Clear();
    play->OnMessage(intimacy);
    EXPECT_STREQ(room.intimacyNames[0], "p2");
    EXPECT_EQ(room.intimacyValues[0], 9);
    EXPECT_STREQ(room.intimacyNames[4], "");
    EXPECT_EQ(room.intimacyValues[4], 0);

    plat::CMsg punish = RepliesMsg(4026, {255, 3, 9, 1, 255, 255});
    play->OnMessage(punish);
    EXPECT_EQ(play->Replies().punishment, 1);
    EXPECT_EQ(play->Replies().actionBytes[2], 255);  // outside the table
    plat::CMsg again = RepliesMsg(4026, {2, 2, 2, 2, 2, 2});
    play->OnMessage(again);  // the wheel opens once
    EXPECT_EQ(play->Replies().punishment, 1);
}

TEST(GameplayNoticeReaders, ItemsLastByTheItemClassesOfUserAndTarget) {
    struct Row {
        int user, own;
        uint32_t ms;
    };
    const Row rows[] = {{0, 0, 10000}, {0, 1, 6000}, {1, 1, 4000}, {1, 0, 6000}, {2, 2, 6000}, {-1, 0, 6000}, {0, -1, 6000}};
    for (const Row& row : rows) EXPECT_EQ(GameplayItemDuration(row.user, row.own), row.ms) << row.user << " " << row.own;
}

TEST_F(GameplayRepliesTest, AnItemTakesEffectAfterItsWarningAndEndsAfterItsDuration) {
    room.gameMode = 5;
    Make();
    play->SetPhase(5);
    play->ReplyState().itemClass = {0, 0, 1, 0, 0, 0};
    Send(4049, {2, 0, 4, 0});  // seat 2, of class 1, hits the own player (class 0): 6000 ms
    const uint8_t own = play->GetOwnSlot();
    world.Step(1999);
    play->StepItemEffects();
    EXPECT_EQ(play->Replies().itemKind[own], 0);  // still the warning
    world.Step(1);
    play->StepItemEffects();
    EXPECT_EQ(play->Replies().itemKind[own], 4);
    EXPECT_EQ(play->Score().itemPending, 0);
    EXPECT_EQ(play->Score().itemRunning, 1);
    world.Step(5999);
    play->StepItemEffects();
    EXPECT_EQ(play->Replies().itemKind[own], 4);
    world.Step(1);
    play->StepItemEffects();
    EXPECT_EQ(play->Replies().itemKind[own], 0);
    EXPECT_EQ(play->Score().itemRunning, 0);
    EXPECT_EQ(play->Score().itemUserSeat, 255);
}
