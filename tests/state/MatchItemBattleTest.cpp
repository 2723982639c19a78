// The item battle of a contest (play mode 5): who an item goes to, and a duel between the own
// player and a scripted second seat — the top player's spent item, a blocked attack that falls
// through to the self item, the defence that sends an attack back, a reflected attack that waits
// and acts, the hit share of the attack item and the end of the self item; the item-target
// views and the self items' effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "AudioFixtures.h"
#include "AudioSynth.h"
#include "DancerFixture.h"
#include "MatchPlayFixture.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "note/NoteItemSlots.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "sound/SoundTables.h"
#include "state/play/ItemBattleLooks.h"
#include "state/match/MatchItemBattle.h"

namespace {

using namespace match_fixture;

TEST(MatchItemRules, TargetsAreTheRowsNextToTheOwnRowAndTheHitShareIsGuarded) {
    struct Case {
        const char* what;
        std::array<uint8_t, 6> rows;
        uint8_t own;
        bool up;
        uint8_t seat;
    };
    const Case cases[] = {
        {"the top row has nobody above", {0, 255, 1, 255, 255, 255}, 0, true, 255},
        {"the bottom row has nobody below", {0, 255, 1, 255, 255, 255}, 1, false, 255},
        {"above is the row one less", {2, 0, 1, 255, 255, 255}, 2, true, 2},
        {"below is the row one more", {2, 0, 1, 255, 255, 255}, 0, false, 2},
        {"empty seats never match", {255, 255, 255, 255, 255, 0}, 1, true, 5},
        {"no own row, no target", {0, 1, 2, 255, 255, 255}, 255, true, 255},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchItemTarget(c.rows, c.own, c.up), c.seat) << c.what;
    EXPECT_EQ(MatchItemHitPercent(0, 0), 0);
    EXPECT_EQ(MatchItemHitPercent(3, 2), 66);
    EXPECT_EQ(MatchItemHitPercent(4, 4), 100);
    EXPECT_EQ(MatchItemShown(3, 0), 3);
    EXPECT_EQ(MatchItemShown(3, 14), 14);
}

class MatchItemBattleTest : public MatchPlayTest {
protected:
    MatchItemBattleTest() {
        other.Clear();
        std::snprintf(other.name, sizeof other.name, "%s", "他");
        room->seatPlayers[2] = &other;
        room->seatStates[2] = 1;
        room->gameMode = 5;
        for (uint16_t id : {uint16_t{4021}, uint16_t{4046}}) peer.Ignore(id);
        WriteAvatarFiles();
    }
    ~MatchItemBattleTest() override {
        // The dancers go with the state, before the resources they were made of.
        ui.States().Release();
        room->seatPlayers[2] = nullptr;
    }

    // Two rank rows of three columns: column 0 an attack for slot 0, column 1 a self item, column
    // 2 an attack for slot 2.
    static std::vector<uint8_t> ItemTable() {
        return {2, 3, /* row 0 */ 3, 64 + 13, 128 + 5, /* row 1 */ 3, 64 + 14, 128 + 5};
    }
    void PlayRound() {
        LoadMatch(ItemTable());
        peer.Send(CMsg(CStateGameplayMatch::MSG_GAME_OVER_NTF) << uint32_t{MatchTestGameNow() + 300});
        ASSERT_TRUE(RunUntil([&] { return Match()->GetPhase() == 5; }, 900));
    }
    CNoteItemSlots& Slots() { return Match()->GetRoundNoteMgr()->Note()->Items(); }
    void Send(uint16_t id, std::initializer_list<uint8_t> bytes) {
        CMsg msg(id);
        for (uint8_t b : bytes) msg << b;
        peer.Send(msg);
    }
    // Frames until the peer has had what it expects; its own complaint otherwise.
    testing::AssertionResult Sent() {
        RunUntil([&] { return peer.Done(); });
        return peer.WaitDone();
    }

    CPlayerInfo other;
    CResourceMgr resources;
    CSceneMgr sceneMgr;
};

TEST_F(MatchItemBattleTest, AnItemDuelBetweenTwoSeats) {
    PlayRound();
    CStateGameplayMatch* match = Match();
    CDancer* own = match->GetOwnDancer();
    CDancer* rival = match->GetDancer(match->SeatToPlayer(2));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(rival, nullptr);

    // Equal scores: the own player (seat 0) ranks on top, so slot 0 has nobody to hit; the item
    // is spent without a message.
    EXPECT_EQ(match->RankRowOfSeat(0), 0);
    match->OnItemNoteHit(0);
    ASSERT_EQ(Slots().Item(0), 3);
    EXPECT_TRUE(match->UseItem(0));
    EXPECT_EQ(Slots().Item(0), 0);
    // A mark past the round's columns gives nothing.
    match->OnItemNoteHit(3);
    EXPECT_EQ(Slots().Item(0) + Slots().Item(1) + Slots().Item(2), 0);

    // The rival leads: the own row is 1 now and the rival sits directly above.
    rival->score = 500;
    ui.Frames(2);
    ASSERT_EQ(match->RankRowOfSeat(0), 1);
    ASSERT_EQ(match->RankRowOfSeat(2), 0);
    // Another player's attack acts on the rival: its rank row shows the item.
    Send(CStateGameplayMatch::MSG_ITEM_ACTS_NTF, {0, 2, 7, 0});
    ASSERT_TRUE(RunUntil([&] { return rival->itemStatus[0] == 7; }));
    EXPECT_EQ(match->GetItemBattle().rowPicture[0], 7);
    EXPECT_EQ(match->GetItemBattle().targetShown[2], 1);

    // One press: slot 0 is blocked (the rival already carries an attack): the blocked sound
    // plays first, then slot 1's self item is used instead; the attack stays in its slot.
    match->OnItemNoteHit(0);
    match->OnItemNoteHit(1);
    peer.Expect(CStateGameplayMatch::MSG_ITEM_USE_REQ).U8(0).U8(0).U8(14).U8(0);
    {
        // A sound player for the press alone; the blocked sound is the only effect with a file,
        // three seconds long, so the ring channel it took tells it apart.
        UseNullAudio();
        std::unique_ptr<CSysMusic> music = CSysMusic::Instance() ? nullptr : std::make_unique<CSysMusic>();
        if (music) music->Init();
        CSoundPlayer sound;
        sound.InitDirectSound(0, nullptr);
        sound.CreateChannels();
        std::string path = EffectPath(MatchItem::SOUND_BLOCKED);
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::vector<uint8_t> wav = MakeWav(std::vector<int16_t>(3 * 8000, 100), 1, 8000);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        const int ring = sound.RingPosition();
        ASSERT_TRUE(ui.PressKey("Space"));
        EXPECT_EQ(sound.RingPosition(), (ring + 2) % CSoundPlayer::RING_SIZE);  // the blocked sound, then the self item's
        int32_t seconds = 0;
        sound.RingChannel((ring + 1) % CSoundPlayer::RING_SIZE)->GetLengthSeconds(&seconds);
        EXPECT_EQ(seconds, 3);
        std::filesystem::remove(path);
    }
    ASSERT_TRUE(Sent());
    EXPECT_EQ(Slots().Item(0), 3);
    EXPECT_EQ(own->itemStatus[1], 14);
    EXPECT_EQ(match->GetItemBattle().rowPicture[1], 14);

    // The rival's item ends; its row is empty again.
    Send(CStateGameplayMatch::MSG_ITEM_END_NTF, {2, 7});
    ASSERT_TRUE(RunUntil([&] { return rival->itemStatus[0] == 0; }));
    EXPECT_EQ(match->GetItemBattle().rowPicture[0], 0);

    // With 14 in use an attack goes straight back to its sender, marked reflected.
    Send(CStateGameplayMatch::MSG_ITEM_USE_NTF, {2, 0, 4, 0});
    peer.Expect(CStateGameplayMatch::MSG_ITEM_ANSWER_REQ);
    peer.Expect(CStateGameplayMatch::MSG_ITEM_USE_REQ).U8(0).U8(2).U8(4).U8(1);
    ASSERT_TRUE(Sent());
    EXPECT_EQ(match->GetItemBattle().pendingKind, 0);

    // A reflected attack is never answered again: it waits two seconds, then acts.
    Send(CStateGameplayMatch::MSG_ITEM_USE_NTF, {2, 0, 6, 1});
    ASSERT_TRUE(RunUntil([&] { return match->GetItemBattle().pendingKind == 6; }));
    peer.Expect(CStateGameplayMatch::MSG_ITEM_ACTS_REQ).U8(2).U8(0).U8(6).U8(1);
    ui.Frames(80);  // 1.6 s: still waiting
    EXPECT_EQ(own->itemStatus[0], 0);
    ASSERT_TRUE(Sent());
    EXPECT_EQ(own->itemStatus[0], 6);

    // Notes judged while the attack acts count for its hit share: two hits of three here, and the
    // chart's own notes passing unplayed as misses. After eight seconds the share goes out.
    match->OnJudgement(4);
    match->OnJudgement(3);
    match->OnJudgement(1);
    EXPECT_GE(match->GetItemBattle().itemNotes, 3);
    EXPECT_EQ(match->GetItemBattle().itemHits, 2);
    CMsg ended;
    peer.Expect(CStateGameplayMatch::MSG_ITEM_END_REQ).U8(0).U8(6).Skip(1).Into(&ended);
    ui.Frames(350);  // 7 s
    EXPECT_EQ(own->itemStatus[0], 6);
    ASSERT_TRUE(Sent());
    EXPECT_EQ(own->itemStatus[0], 0);
    const MatchItemBattle& counted = match->GetItemBattle();
    ASSERT_GE(counted.itemNotes, 3);
    EXPECT_EQ(counted.itemHits, 2);
    ended.Clear();
    uint8_t seat = 0, kind = 0, share = 0;
    ended >> seat >> kind >> share;
    EXPECT_EQ(share, MatchItemHitPercent(counted.itemNotes, counted.itemHits));
    EXPECT_EQ(MatchItemHitPercent(3, 2), 66);
    EXPECT_EQ(match->GetItemBattle().rowPicture[1], 14);  // the self item still shows

    // The self item ends twenty seconds after its use, with a share of 0.
    peer.Expect(CStateGameplayMatch::MSG_ITEM_END_REQ).U8(0).U8(14).U8(0);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }, 600));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(own->itemStatus[1], 0);
    EXPECT_EQ(match->GetItemBattle().rowPicture[1], 0);
}

TEST_F(MatchItemBattleTest, DefenceThirteenPassesTheAttackUpOrDropsItAndBadNoticesChangeNothing) {
    PlayRound();
    CStateGameplayMatch* match = Match();
    CDancer* own = match->GetOwnDancer();
    CDancer* rival = match->GetDancer(match->SeatToPlayer(2));
    // Bad seats, seats without a player and kinds outside 1 to 15 are dropped.
    Send(CStateGameplayMatch::MSG_ITEM_USE_NTF, {9, 0, 4, 0});
    Send(CStateGameplayMatch::MSG_ITEM_USE_NTF, {1, 0, 4, 0});
    Send(CStateGameplayMatch::MSG_ITEM_USE_NTF, {2, 0, 16, 0});
    Send(CStateGameplayMatch::MSG_ITEM_ACTS_NTF, {2, 7, 4, 0});
    Send(CStateGameplayMatch::MSG_ITEM_END_NTF, {2, 0});
    // An attack waits; the own player is on top, so self item 13 answers it with nobody above:
    // the answer goes out, the attack is gone.
    Send(CStateGameplayMatch::MSG_ITEM_USE_NTF, {2, 0, 4, 0});
    ASSERT_TRUE(RunUntil([&] { return match->GetItemBattle().pendingKind == 4; }));
    EXPECT_EQ(match->GetItemBattle().pendingFrom, 2);
    ASSERT_EQ(match->RankRowOfSeat(0), 0);
    match->OnItemNoteHit(1);  // row 0: 13
    peer.Expect(CStateGameplayMatch::MSG_ITEM_USE_REQ).U8(0).U8(0).U8(13).U8(0);
    peer.Expect(CStateGameplayMatch::MSG_ITEM_ANSWER_REQ);
    EXPECT_TRUE(match->UseItem(1));
    ASSERT_TRUE(Sent());
    EXPECT_EQ(match->GetItemBattle().pendingKind, 0);
    EXPECT_EQ(own->itemStatus[1], 13);
    EXPECT_EQ(own->itemStatus[0], 0);
    // A second self item while 13 is in use is refused and kept.
    match->OnItemNoteHit(1);
    EXPECT_FALSE(match->UseItem(1));
    EXPECT_EQ(Slots().Item(1), 13);
    // The rival's self item only marks its dancer.
    Send(CStateGameplayMatch::MSG_ITEM_USE_NTF, {2, 2, 15, 0});
    ASSERT_TRUE(RunUntil([&] { return rival->itemStatus[1] == 15; }));
    // Once the rival leads, 13 passes a new attack up to it, marked reflected.
    rival->score = 500;
    ui.Frames(2);
    Send(CStateGameplayMatch::MSG_ITEM_USE_NTF, {2, 0, 9, 0});
    peer.Expect(CStateGameplayMatch::MSG_ITEM_ANSWER_REQ);
    peer.Expect(CStateGameplayMatch::MSG_ITEM_USE_REQ).U8(0).U8(2).U8(9).U8(1);
    ASSERT_TRUE(Sent());
}

// Each seated player has an item-target view built with its dancer, hidden until an item hits:
// the own attack acting on the rival shows the rival's view with the item's motion of its gender,
// and the own self item shows the own view and plays the item's 3D effects on the own dancer.
TEST_F(MatchItemBattleTest, TargetViewsPlayTheItemsMotionAndSelfItemsTheirEffects) {
    other.gender = 1;
    own.gender = 0;
    PlayRound();
    CStateGameplayMatch* match = Match();
    const auto view = [](int seat) {
        return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avttarget" + std::to_string(seat)));
    };
    for (int seat : {0, 2}) {
        ASSERT_NE(view(seat), nullptr) << seat;
        EXPECT_NE(view(seat)->GetAvatar(), nullptr) << seat;
        EXPECT_FALSE(view(seat)->IsShown()) << seat;
    }
    ASSERT_NE(view(1), nullptr);
    EXPECT_EQ(view(1)->GetAvatar(), nullptr);  // an empty seat has no figure

    FakeDancerMotions motions;
    motions.names[view(0)->GetAvatar()] = "own view";
    motions.names[view(2)->GetAvatar()] = "rival view";
    struct StateGoesFirst {
        UiSession& ui;
        ~StateGoesFirst() { ui.States().Release(); }
    } stateGoesFirst{ui};
    // The views' plays only; the dancers idle meanwhile.
    const auto viewPlays = [&] {
        std::vector<PlayedMotion> plays;
        for (const PlayedMotion& p : motions.plays)
            if (p.who == "own view" || p.who == "rival view") plays.push_back(p);
        return plays;
    };
    // The own attack acts on the rival (seat 2): its view shows and plays group 34, index 7.
    Send(CStateGameplayMatch::MSG_ITEM_ACTS_NTF, {0, 2, 7, 0});
    ASSERT_TRUE(RunUntil([&] { return !viewPlays().empty(); })) << PlayedList(motions.plays);
    ASSERT_EQ(viewPlays().size(), 1u) << PlayedList(motions.plays);
    EXPECT_EQ(viewPlays()[0].who, "rival view");
    EXPECT_EQ(viewPlays()[0].motion, "group 34 m #7");
    EXPECT_EQ(viewPlays()[0].loop, 0);
    EXPECT_TRUE(view(2)->IsShown());
    EXPECT_FALSE(view(0)->IsShown());
    // A reflected attack acting on the rival shows no view of the sender's doing.
    motions.plays.clear();
    Send(CStateGameplayMatch::MSG_ITEM_ACTS_NTF, {0, 2, 5, 1});
    ui.Frames(5);
    EXPECT_TRUE(viewPlays().empty()) << PlayedList(motions.plays);

    // Self items: each its own set of effects on the own dancer's handles.
    struct EffectCase {
        uint8_t kind;
        std::array<int32_t, 4> effects;
    };
    const EffectCase cases[] = {{12, {47, 47, 50, 50}}, {13, {48, 48, -1, -1}}, {14, {49, 49, -1, -1}}, {15, {46, 46, -1, -1}}};
    for (const EffectCase& c : cases) EXPECT_EQ(ItemSelfEffects(c.kind), c.effects) << int(c.kind);
    EXPECT_EQ(ItemSelfEffects(7), (std::array<int32_t, 4>{-1, -1, -1, -1}));
    match->OnItemNoteHit(1);  // row 0's self item: 13
    ASSERT_EQ(Slots().Item(1), 13);
    motions.plays.clear();
    peer.Expect(CStateGameplayMatch::MSG_ITEM_USE_REQ).U8(0).U8(0).U8(13).U8(0);
    EXPECT_TRUE(match->UseItem(1));
    ASSERT_TRUE(Sent());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(match->GetReleaseEffectId(i), ItemSelfEffects(13)[i]) << i;
    EXPECT_TRUE(view(0)->IsShown());
    EXPECT_FALSE(view(2)->IsShown());
    ASSERT_EQ(viewPlays().size(), 1u) << PlayedList(motions.plays);
    EXPECT_EQ(viewPlays()[0].who, "own view");
    EXPECT_EQ(viewPlays()[0].motion, "group 34 f #13");
}

}  // namespace
