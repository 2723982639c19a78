// The play screen's shortcut keys: the key table by play, and what the refill, the special dance,
// the watcher's leave, the view keys and the free-mode items send and change, against a scripted server.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "AvatarFixture.h"
#include "ControlLookup.h"
#include "AvatarStageFixture.h"
#include "ModelWriter.h"
#include "DancerFixture.h"
#include "DemoCameras.h"
#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "SongDataWriter.h"
#include "SongPlayFixture.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteItemSlots.h"
#include "note/NoteLaneJudge.h"
#include "note/NoteMgr.h"
#include "note/NotePlayfield.h"
#include "platform/net/NetHandler.h"
#include "scene/3DEft.h"
#include "scene/3DEftMgr.h"
#include "scene/Dancer.h"
#include "state/play/GameplayPk.h"
#include "state/play/GameplayShortcuts.h"
#include "state/play/StateGameplay.h"
#include "store/MonsterHuntMgr.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"

using A = GameplayKeyAction;

TEST(GameplayShortcutTable, KeysTakeTheirActionByPlayModeSeatAndPhase) {
    GameplayKeyContext plain;
    plain.phase = 5;
    GameplayKeyContext pk = plain;
    pk.playMode = 7;
    GameplayKeyContext watcher = plain;
    watcher.ownSeat = 8;
    watcher.spectator = true;
    GameplayKeyContext ceremony = watcher;
    ceremony.ceremony = true;
    GameplayKeyContext show = plain;
    show.subMode = 1;
    GameplayKeyContext items = plain;
    items.playMode = 5;
    GameplayKeyContext free = plain;
    free.playMode = 11;
    GameplayKeyContext hunt = plain;
    hunt.roomType = 2;
    GameplayKeyContext caught = hunt;
    caught.attackBlocked = true;
    GameplayKeyContext lean = plain;
    lean.roomType = 4;
    GameplayKeyContext drum = plain;
    drum.keyType = 4;
    GameplayKeyContext loading = plain;
    loading.phase = 2;
    GameplayKeyContext ended = plain;
    ended.resultDialog = true;
    GameplayKeyContext noNotes = plain;
    noNotes.playMode = 10;
    // A keyboard player's Enter goes to the chat line in every play; Space keeps its keys.
    GameplayKeyContext keyboardItems = items;
    keyboardItems.listFlag = true;
    GameplayKeyContext keyboardShow = show;
    keyboardShow.listFlag = true;
    struct Row {
        uint32_t key, modifiers;
        const GameplayKeyContext* c;
        GameplayKeyAction action;
    };
    const Row rows[] = {
        {2, 0, &pk, A::PkCheer},          {11, 0, &pk, A::PkCheer},         {5, 0, &plain, A::None},
        {16, 8, &watcher, A::SpectatorLeave}, {16, 0, &watcher, A::None},   {16, 8, &plain, A::None},
        {16, 8, &ceremony, A::None},      {28, 0, &plain, A::LifeRefill},   {28, 0, &loading, A::None},
        {28, 0, &items, A::ItemSlots},    {28, 0, &show, A::SpecialDance},  {28, 0, &watcher, A::None},
        {57, 0, &plain, A::LifeRefill},   {57, 0, &show, A::SpecialDancePower}, {57, 0, &drum, A::None},
        {57, 0, &hunt, A::MonsterAttack}, {57, 0, &caught, A::None},        {57, 0, &items, A::FreeItem},
        {57, 0, &free, A::FreeItem},      {42, 0, &lean, A::ExtraKey},      {54, 0, &plain, A::None},
        {60, 0, &plain, A::CameraCycle},  {60, 0, &hunt, A::None},          {61, 0, &plain, A::ViewDown},
        {62, 0, &plain, A::ViewUp},       {63, 0, &plain, A::SpeedUp},      {64, 0, &plain, A::SpeedDown},
        {63, 0, &loading, A::None},       {64, 0, &ended, A::None},         {200, 0, &pk, A::PkMove},
        {208, 0, &plain, A::None},        {30, 0, &plain, A::None},         {63, 0, &noNotes, A::None},
        {203, 0, &pk, A::PkMove},         {205, 0, &pk, A::PkMove},
        {28, 0, &keyboardItems, A::ChatFocus}, {28, 0, &keyboardShow, A::ChatFocus},
        {57, 0, &keyboardItems, A::FreeItem},  {57, 0, &keyboardShow, A::SpecialDancePower},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GameplayShortcutAction(row.key, row.modifiers, *row.c), row.action) << row.key << " " << row.modifiers;
}

class GameplayShortcutsReceiver : public plat::INetDelegate {
public:
    void Invoke(plat::CMsg&) override {}
};

class GameplayShortcutsTest : public ::testing::Test {
protected:
    GameplayShortcutsTest() {
        for (int i = 0; i < 2; ++i) {
            CPlayerInfo& p = players[i];
            std::fill(std::begin(p.wornItems), std::end(p.wornItems), 2147483647);
            std::fill(std::begin(p.baseParts), std::end(p.baseParts), 2147483647);
            std::snprintf(p.name, sizeof p.name, "p%d", i);
            room.seatPlayers[i] = &p;
            room.seatStates[i] = 1;
        }
        room.ownSeat = 0;
        room.gameMode = 0;
        room.keyboardMode = 0;  // the dance mat: Enter fires the play's keys, not the chat line
        net().AddReceiver(&receiver);
        EXPECT_TRUE(net().Connect("127.0.0.1", peer.Port()));
        EXPECT_TRUE(PumpUntil(net(), [&] { return net().IsConnected(); }));
    }
    ~GameplayShortcutsTest() override {
        net().RemoveReceiver(&receiver);
        net().Close();
        play.reset();
        for (auto& seat : room.seatPlayers) seat = nullptr;
    }
    void Make() {
        play = std::make_unique<CStateGameplay>();
        play->SetDancerCount(2);
        play->BuildStageCast();
        std::vector<DanceSegment> segments(6);
        for (DanceSegment& segment : segments) {
            segment.m_nSecondValue = 4;
            segment.m_steps.push_back(DanceStep{});
            segment.m_steps.back().m_strMotion = "step01";
            segment.m_steps.back().m_fDuration = 2.0f;
        }
        const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 7, segments);
        auto* routine = new CDanceRoutine();
        ASSERT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
        play->AdoptRoutine(routine);
        play->InitScoring();
    }
    static plat::INetHandler& net() { return *CInstanceMgr::Instance()->GetNetHandler(); }
    testing::AssertionResult Flush() {
        if (!PumpUntil(net(), [&] { return peer.Done(); })) return testing::AssertionFailure() << "the peer waits";
        return peer.WaitDone();
    }

    AvatarWorld world;
    CRoomInfo room;
    CPlayerInfo players[2];
    std::unique_ptr<CStateGameplay> play;
    GameplayShortcutsReceiver receiver;
    ScriptedPeer peer;
    TrustedCa trust{peer};
};

// The play entered through the state manager and dancing, its keys pressed at the keyboard.
class GameplayShortcutKeysTest : public SongPlayFixture {
protected:
    GameplayShortcutKeysTest() {
        SeatPlainPlayers(*room, seated.data(), 2, 'k');
        room->keyboardMode = 0;  // the dance mat: Enter fires the play's keys, not the chat line
        peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    }
    ~GameplayShortcutKeysTest() override {
        // The play goes before its dancers' players, the motion stand-in and the stage.
        ui.States().Release();
        for (CPlayerInfo*& seat : room->seatPlayers) seat = nullptr;
        room->ownSeat = 0;
        room->gameMode = 0;
        g_noteStretchLevel = 0;
    }
    // Into the play, through its ready report, until the notes run.
    CStateGameplay* EnterDancing() {
        if (!ui.StartState()) return nullptr;
        ui.States().RequestState(CStateGameplay::STATE_ID);
        if (!RunUntil([&] { return Play() && Play()->GetPhase() == 2; })) return nullptr;
        peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
        if (!peer.WaitDone()) return nullptr;
        peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow()));
        if (!RunUntil([&] { return Play()->GetPhase() == 5; }, 800)) return nullptr;
        return Play();
    }
    testing::AssertionResult Flush() {
        if (!ui.PumpUntil([&] { return peer.Done(); })) return testing::AssertionFailure() << "the peer waits";
        return peer.WaitDone();
    }

    avatar_stage::AvatarStage stage;
    FakeDancerMotions motions;
    std::array<CPlayerInfo, 2> seated{};
};

// The refill spends the own player's life-saving cards, counted on the own record from the bag.
TEST_F(GameplayShortcutKeysTest, RefillTopsTheLifeUpOnceWhileRefillsLast) {
    CPlayerInfo record = seated[0];
    *record.ItemCounter(100889) = 1;
    CPlayerMgr::Instance()->AddPlayer(record, true, true);
    CPlayerInfo& cards = *CPlayerMgr::Instance()->GetOwnPlayer();
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    CDancer& own = *play->GetOwnDancer();
    own.life = 999;
    peer.Expect(4070).U32(999);
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(own.life, 1000);
    EXPECT_EQ(*cards.ItemCounter(100889), 0);
    own.life = 500;
    ASSERT_TRUE(ui.PressKey("Space"));  // no card left
    EXPECT_EQ(own.life, 500);
    *cards.ItemCounter(100889) = 2;
    own.life = 1000;
    ASSERT_TRUE(ui.PressKey("Space"));  // full already
    own.life = -150;
    ASSERT_TRUE(ui.PressKey("Space"));  // out
    EXPECT_EQ(*cards.ItemCounter(100889), 2);
    play->Keys().shortcutsEnabled = 0;
    own.life = 10;
    ASSERT_TRUE(ui.PressKey("Space"));
    EXPECT_EQ(*cards.ItemCounter(100889), 2);
    peer.Expect(4070).U32(10);
    play->Keys().shortcutsEnabled = 1;
    ASSERT_TRUE(ui.PressKey("Space"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(*cards.ItemCounter(100889), 1);
    ui.States().Release();
    CPlayerMgr::Instance()->RemovePlayer(record.name);
}

// In the lean room Shift turns the board while the own dancer dances; once the lone dancer is
// knocked out the game-over picture shows and it leans no more.
TEST_F(GameplayShortcutKeysTest, ShiftLeansTheBoardOnlyUntilTheGameOverPicture) {
    const int dancers = 1;
    for (int seat = 0; seat < 6; ++seat) {
        room->seatPlayers[seat] = nullptr;
        room->seatStates[seat] = 0;
    }
    SeatPlainPlayers(*room, seated.data(), dancers, 'k');
    room->playRoomType = 4;
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->Modes().roomType, 4);
    std::vector<int32_t> leans;
    play->GetNoteMgr()->Note()->m_leanCommand = [&leans](int32_t command) { leans.push_back(command); };
    ASSERT_TRUE(ui.PressKey("Left Shift"));
    EXPECT_EQ(leans, std::vector<int32_t>{7});
    CDancer& own = *play->GetOwnDancer();
    for (int i = 0; i < 100 && own.life > CDancer::LIFE_FLOOR; ++i) play->OnJudgement(1);
    ASSERT_LE(own.life, CDancer::LIFE_FLOOR);
    ui.Frames(2);
    EXPECT_GE(play->Finish().knock.gameOverShow, 2);
    ASSERT_TRUE(ui.PressKey("Right Shift"));
    ASSERT_TRUE(ui.PressKey("Left Shift"));
    EXPECT_EQ(leans, std::vector<int32_t>{7});
    ui.States().Release();
    room->playRoomType = 0;
}

// F3 and F4 set the stretch the playfield draws the seven-key lane line with.
TEST_F(GameplayShortcutKeysTest, TheViewKeysStayInTheirRangeAndADancerDoesNotLeave) {
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    g_noteStretchLevel = 0;
    ASSERT_TRUE(ui.PressKey("F3"));
    EXPECT_EQ(g_noteStretchLevel, 0);
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(ui.PressKey("F4"));
    EXPECT_EQ(g_noteStretchLevel, 5);
    ASSERT_TRUE(ui.PressKey("F3"));
    EXPECT_EQ(g_noteStretchLevel, 4);
    // A dancer's Ctrl+Q does not leave.
    ASSERT_TRUE(ui.HoldKey("Left Ctrl", true));
    ASSERT_TRUE(ui.PressKey("Q"));
    ASSERT_TRUE(ui.HoldKey("Left Ctrl", false));
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
}

// F5 and F6 step the scroll speed of the notes being played.
TEST_F(GameplayShortcutKeysTest, TheSpeedKeysStepTheNotesThatArePlayed) {
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->GetNoteMgr(), nullptr);
    CNotePlayClock& clock = play->GetNoteMgr()->Note()->PlayClock();
    clock.SetScrollSpeed(3);
    ASSERT_TRUE(ui.PressKey("F5"));
    EXPECT_EQ(clock.GetSpeedLevel(), 4);
    ASSERT_TRUE(ui.PressKey("F6"));
    ASSERT_TRUE(ui.PressKey("F6"));
    EXPECT_EQ(clock.GetSpeedLevel(), 2);
}

// A watcher leaves with Ctrl+Q and is told so.
TEST_F(GameplayShortcutKeysTest, AWatcherLeavesWithCtrlQ) {
    room->seatPlayers[7] = &seated[1];
    room->seatPlayers[1] = nullptr;
    room->ownSeat = 7;
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    peer.Expect(3005);
    ASSERT_TRUE(ui.HoldKey("Left Ctrl", true));
    ASSERT_TRUE(ui.PressKey("Q"));
    ASSERT_TRUE(ui.HoldKey("Left Ctrl", false));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(ui.TakeBoxText(), "退回大厅……");
}

// On an entered show-time play: Space asks for the special dance only once the power reaches the
// level; the request carries the segments and the grade trail, and goes once.
TEST_F(GameplayShortcutKeysTest, TheSpecialDanceAsksForItsSegmentsWithTheGradeTrail) {
    room->showTime = 1;
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->Modes().subMode, 1);
    CDancer& own = *play->GetOwnDancer();
    const std::array<int, 3> levels = play->GetPowerLevels();
    own.power = levels[0] - 1;
    play->Keys().specialIndex = 0;
    play->Score().gradeTrail = {3, 2, 1, 0, 3};
    ASSERT_TRUE(ui.PressKey("Space"));  // the power is short of the level
    EXPECT_EQ(play->Score().specialPending, 0);
    // The frames arm level 0 once the gauge shows the power reached; Enter asks. Segments of 4 units
    // of 1000 ms: the 8000 ms of level 0 take segments 1 and 2.
    own.power = levels[0] + 5;
    ASSERT_TRUE(RunUntil([&] { return play->Keys().specialIndex == 0; }));
    play->SetSegmentTiming(1000, 0);
    peer.Expect(4046).U8(1).U8(2).U8(0).U32(5).U8(3 | 2 << 2 | 1 << 4).U8(3);
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(play->Score().specialPending, 1);
    EXPECT_TRUE(play->Score().gradeTrail.empty());
    EXPECT_EQ(play->Keys().powerAfterSpecial, 5);
    EXPECT_EQ(play->SpecialEffect().GetEffectId(), 45);
    EXPECT_EQ(play->ItemEffects()[0].GetEffectId(), 39);
    EXPECT_FLOAT_EQ(play->ItemEffects()[0].GetPosition().x, -490.0f);
    EXPECT_FLOAT_EQ(play->ItemEffects()[1].GetPosition().x, -130.0f);
    ASSERT_TRUE(ui.PressKey("Return"));  // one at a time
}

TEST_F(GameplayShortcutsTest, EveryFiftyDrumHitsStartASpecialThatEndsAtItsLastSegment) {
    room.SetKeyMode(4);
    Make();
    ASSERT_EQ(play->Modes().keyType, 4);
    // The effect manager's stage-0 addressing: clamped for the flames, wrapped once they end.
    C3DEftMgr effects;
    play->SetPhase(5);
    play->SetSegmentTiming(1000, 0);  // segments of 4000 ms: 12000 ms take segments 1 to 3
    const uint8_t own = play->GetOwnSlot();
    // The note engine enters the special phase with the special and leaves it at its end.
    play->AdoptNoteMgr(new CNoteMgr(NoteRoomView::FromRoom(), NoteSkinChoice{}, 0));
    CNewNote* note = play->GetNoteMgr()->Note();
    ASSERT_EQ(note->StartPlay(0, 1000), 2);
    play->SongState().noteCount = 49;
    play->StepDrumSpecial();
    EXPECT_EQ(play->Replies().specialActive[own], 0);
    peer.Expect(4072).U32(1).U8(4);
    play->SongState().noteCount = 50;
    play->StepDrumSpecial();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(play->Replies().specialActive[own], 1);
    EXPECT_TRUE(note->JudgeBook().Loose());
    EXPECT_EQ(note->LaneJudge()->m_drumMute, 1);
    EXPECT_EQ(note->Playfield().m_flashingNotes, 1);
    EXPECT_EQ(play->Replies().specialFirstSegment[own], 1u);
    EXPECT_EQ(play->Replies().specialLastSegment[own], 3u);
    EXPECT_EQ(play->Drum().specialMs, 12000u);
    // Two flames burn on the playfield, the upper one turned over.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(play->ItemEffects()[i].GetEffectId(), 61) << i;
    EXPECT_FLOAT_EQ(play->ItemEffects()[0].GetPosition().y, -250.0f);
    EXPECT_FLOAT_EQ(play->ItemEffects()[1].GetPosition().y, -130.0f);
    EXPECT_FLOAT_EQ(play->ItemEffects()[1].GetRotation().z, std::numbers::pi_v<float>);
    EXPECT_EQ(effects.GetTexStage(), 0);
    EXPECT_EQ(effects.GetTexMode(), 2);
    // No second special while one runs, even 50 hits on.
    play->SongState().noteCount = 100;
    play->StepDrumSpecial();
    play->SetSegmentTiming(1000, 2);
    play->StepDrumSpecial();
    EXPECT_EQ(play->Replies().specialActive[own], 1);
    play->SetSegmentTiming(1000, 3);
    play->StepDrumSpecial();
    EXPECT_EQ(play->Replies().specialActive[own], 0);
    EXPECT_EQ(play->Drum().specialMs, 0u);
    EXPECT_TRUE(play->ItemEffects()[0].IsStopped());
    EXPECT_TRUE(play->ItemEffects()[1].IsStopped());
    EXPECT_FALSE(note->JudgeBook().Loose());
    EXPECT_EQ(note->LaneJudge()->m_drumMute, 0);
    EXPECT_EQ(effects.GetTexMode(), 0);
    // The next is due 50 hits after the last start; with no segment left none starts.
    play->SetSegmentTiming(1000, 5);
    play->SongState().noteCount = 150;
    play->StepDrumSpecial();
    EXPECT_EQ(play->Replies().specialActive[own], 0);
    ASSERT_TRUE(Flush());
}

// The room's battle-item choices reach the play at the start. Fired by hand in free mode, each
// streak of 100 gives one charge; the space bar spends a charge on the room's next item slot,
// and without a charge it asks the server for the item instead.
TEST_F(GameplayShortcutKeysTest, HandFiredFreeItemsWaitForAStreakOfAHundredEach) {
    CPlayerInfo own = seated[0];
    own.defendItem = 3;
    own.attackItem = 5;
    own.manualRelease = 1;
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    room->gameMode = 11;
    room->freeItemSlots[0] = CRoomInfo::NO_FREE_ITEM;
    room->freeItemSlots[1] = 7;
    room->freeItemSlots[2] = 4;
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->ReplyState().defenceItemKind, 3);
    EXPECT_EQ(play->Keys().itemBattle, 1);
    auto streak = [&](int judgements) {
        for (int i = 0; i < judgements; ++i) play->OnJudgement(4);
    };
    // No streak yet: the slots stay, the server is asked.
    peer.Expect(CStateGameplay::MSG_ITEM_USE_REQ);
    ASSERT_TRUE(ui.PressKey("Space"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(room->freeItemSlots[1], 7);
    EXPECT_EQ(play->Score().itemPending, 0);
    streak(99);
    EXPECT_EQ(play->Score().streakReports, 0);
    streak(1);
    EXPECT_EQ(play->Score().streakReports, 1);
    EXPECT_EQ(room->freeItemSlots[1], 7);  // by hand: the streak alone fires nothing
    ASSERT_TRUE(ui.PressKey("Space"));
    EXPECT_EQ(play->Score().itemPending, 7);
    EXPECT_EQ(room->freeItemSlots[1], CRoomInfo::NO_FREE_ITEM);
    EXPECT_EQ(play->Score().streakReports, 0);
    // The charge is spent: the next press asks the server and leaves slot C.
    peer.Expect(CStateGameplay::MSG_ITEM_USE_REQ);
    ASSERT_TRUE(ui.PressKey("Space"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(room->freeItemSlots[2], 4);
    ui.States().Release();
    CPlayerMgr::Instance()->RemovePlayer(own.name);
}

// The item battle with the pills chosen in the room: every 25 good judgements give a pill (at
// most three, shown by the pill icons), a pill turns a miss into the best grade, and a streak of
// 100 fires the attack item at once.
TEST_F(GameplayShortcutKeysTest, ThePillsChosenInTheRoomComeEveryTwentyFiveAndSaveAMiss) {
    CPlayerInfo own = seated[0];
    own.defendItem = 1;
    own.attackItem = 4;
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    room->gameMode = 5;
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    CDancer& dancer = *play->GetOwnDancer();
    auto shown = [](const char* name) {
        Ctl2D::CCtlBase* c = FindControl(name);
        return c && c->IsShown();
    };
    for (int i = 0; i < 24; ++i) play->OnJudgement(4);
    EXPECT_EQ(play->Score().pillCount, 0);
    play->OnJudgement(3);
    EXPECT_EQ(play->Score().pillCount, 1);
    EXPECT_TRUE(shown("yaowan0"));
    EXPECT_FALSE(shown("yaowan1"));
    const uint32_t best = dancer.bestCount;
    play->OnJudgement(1);
    EXPECT_EQ(play->Score().pillCount, 0);
    EXPECT_EQ(dancer.bestCount, best + 1);
    EXPECT_FALSE(shown("yaowan0"));
    EXPECT_EQ(dancer.combo, 26u);
    // 26 in the streak so far: 74 more reach 100 and ask for the attack item, and give a pill
    // each time the pill streak reaches 25 again (at most three).
    peer.Expect(CStateGameplay::MSG_ITEM_USE_REQ);
    for (int i = 0; i < 74; ++i) play->OnJudgement(4);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(play->Score().itemStreak, 0);
    EXPECT_EQ(play->Score().pillCount, 3);
    EXPECT_TRUE(shown("yaowan2"));
    ui.States().Release();
    CPlayerMgr::Instance()->RemovePlayer(own.name);
}

// A dodge charm chosen in the room is asked for after 100 good judgements, the next after 150.
// Without an attack item a streak of 100 fires nothing: no item request when items fire at once,
// no charge for the space bar when they are fired by hand.
class GameplayDodgeCharmTest : public GameplayShortcutKeysTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(GameplayDodgeCharmTest, ADodgeCharmIsAskedForAfterAGrowingStreak) {
    CPlayerInfo own = seated[0];
    own.defendItem = 2;
    own.attackItem = 0;
    own.manualRelease = GetParam();
    CPlayerMgr::Instance()->AddPlayer(own, true, true);
    room->gameMode = 5;
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    for (int i = 0; i < 99; ++i) play->OnJudgement(4);
    ASSERT_TRUE(Flush());
    // The charm's request is the next message: an item request before it fails the match.
    peer.Expect(CStateGameplay::MSG_DEFENCE_ITEM_REQ);
    play->OnJudgement(4);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(play->Score().streakReports, 0);
    for (int i = 0; i < 149; ++i) play->OnJudgement(3);
    ASSERT_TRUE(Flush());
    peer.Expect(CStateGameplay::MSG_DEFENCE_ITEM_REQ);
    play->OnJudgement(3);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(play->Score().streakReports, 0);
    ui.States().Release();
    CPlayerMgr::Instance()->RemovePlayer(own.name);
}

INSTANTIATE_TEST_SUITE_P(ReleaseModes, GameplayDodgeCharmTest, ::testing::Values(uint8_t{0}, uint8_t{1}),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return std::string(info.param ? "ByHand" : "AtOnce");
                         });

// In a duel a dancer who is not fighting walks while an arrow key is held: the press asks for
// the walk, the release stops it where the dancer stands.
TEST_F(GameplayShortcutKeysTest, ADuelsWatcherWalksWhileTheArrowIsHeld) {
    // Four dance, the first bout is slot 0's against slot 2's: the own slot 1 watches it.
    std::array<CPlayerInfo, 4> four{};
    const SongTestReleaseFirst release{ui};
    SeatPlainPlayers(*room, four.data(), 4, 'd');
    room->ownSeat = 1;
    room->gameMode = 7;
    peer.Ignore(GAMEPLAY_MSG_PK_BOUT_READY_REQ);
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->Modes().playMode, 7);
    ASSERT_NE(play->PkState().contestantA, play->GetOwnSlot());
    ASSERT_NE(play->PkState().contestantB, play->GetOwnSlot());
    CDancer& own = *play->GetOwnDancer();
    auto at = [](ExpectBuilder& b, const plat::D3DXVECTOR3& p) {
        b.U32(std::bit_cast<uint32_t>(p.x)).U32(std::bit_cast<uint32_t>(p.y)).U32(std::bit_cast<uint32_t>(p.z));
    };
    at(peer.Expect(4033).U8(1).U8(0), own.stageOffset);
    ASSERT_TRUE(ui.HoldKey("Left", true));
    ASSERT_TRUE(ui.HoldKey("Up", true));  // one walk asked at a time
    EXPECT_EQ(play->Keys().walkKey, 1);
    ASSERT_TRUE(ui.PressKey("Q"));  // not an arrow
    ASSERT_TRUE(Flush());
    at(peer.Expect(4033).U8(static_cast<uint32_t>(own.walkDirection)).U8(1), own.stageOffset);
    ASSERT_TRUE(ui.HoldKey("Left", false));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(play->Keys().walkKey, 0);
    ASSERT_TRUE(ui.HoldKey("Up", false));  // neither walking nor asked: nothing
    at(peer.Expect(4033).U8(3).U8(0), own.stageOffset);
    ASSERT_TRUE(ui.HoldKey("Right", true));
    ASSERT_TRUE(Flush());
}

// Enter in the item battle fires the first item that can go: slot 0 at the player ranked just
// above, slot 1 on the own dancer (once at a time), slot 2 at the one just below unless a
// defence item shields that player.
TEST_F(GameplayShortcutKeysTest, EnterFiresTheItemSlotsAtTheNeighboursInTheStandings) {
    room->gameMode = 5;
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->Modes().playMode, 5);
    ASSERT_NE(play->GetNoteMgr(), nullptr);
    CNoteItemSlots& slots = play->GetNoteMgr()->Note()->Items();
    for (int slot = 0; slot < 3; ++slot) slots.SetShown(slot, true);
    const uint8_t own = play->GetOwnSlot();
    const uint8_t other = play->SeatToSlot(1);
    ASSERT_LT(other, 6);
    auto rank = [&](int ownRank, int otherRank) {
        play->Score().rankOfSlot[own] = ownRank;
        play->Score().rankOfSlot[other] = otherRank;
    };
    rank(1, 0);
    slots.Grant(0 * 64 + 3, 1);
    peer.Expect(4048).U8(0).U8(1).U8(3).U8(0);
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(Flush());

    rank(0, 1);
    slots.Grant(1 * 64 + 12, 1);
    slots.Grant(2 * 64 + 5, 1);
    play->ReplyState().itemKind2[other] = 13;  // shielded
    peer.Expect(4048).U8(0).U8(0).U8(12).U8(0);
    ASSERT_TRUE(ui.PressKey("Return"));  // slot 0 has nobody above: slot 1 goes on the own dancer
    ASSERT_TRUE(Flush());
    EXPECT_EQ(play->Replies().itemKind2[own], 12);
    EXPECT_NE(play->Replies().itemLongStart, 0u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(play->ItemEffects()[i].GetEffectId(), i < 2 ? 47 : 50) << i;
    ASSERT_TRUE(ui.PressKey("Return"));  // the own dancer carries one, the target below is shielded
    EXPECT_EQ(slots.Item(2), 5);
    play->ReplyState().itemKind2[other] = 15;  // not a defence item
    peer.Expect(4048).U8(0).U8(1).U8(5).U8(0);
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(slots.Item(2), 0);
    play->SetPhase(4);
    slots.Grant(2 * 64 + 6, 1);
    ASSERT_TRUE(ui.PressKey("Return"));  // only while the notes run
    EXPECT_EQ(slots.Item(2), 6);
}

// F2 walks the six cameras, then back to the automatic ones of the play's camera list.
TEST_F(GameplayShortcutKeysTest, F2WalksTheSixCamerasThenBackToTheAutomaticOnes) {
    for (const auto& [name, bytes] : DemoCameraPackFiles()) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    const CameraList& list = g_pCameraMgr->GetList(CL_MAIN);
    ASSERT_FALSE(list.cameras.empty());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(ui.PressKey("F2"));
        EXPECT_EQ(play->Keys().cameraIndex, i);
        const CCamera* current = g_pCameraMgr->GetCurrentCamera();
        ASSERT_NE(current, nullptr) << i;
        EXPECT_EQ(current->GetEye().z, CStateGameplay::FixedCameraOf(i).eye.z) << i;
    }
    ASSERT_TRUE(ui.PressKey("F2"));
    EXPECT_EQ(play->Keys().cameraIndex, -1);
    const CCamera* back = g_pCameraMgr->GetCurrentCamera();
    EXPECT_NE(std::find(list.cameras.begin(), list.cameras.end(), back), list.cameras.end());
}

// A duel of four: the own slot 1 watches the first bout (slot 0 against slot 2).
class GameplayDuelKeysTest : public GameplayShortcutKeysTest {
protected:
    CStateGameplay* EnterDuel() {
        SeatPlainPlayers(*room, four.data(), 4, 'd');
        room->ownSeat = 1;
        room->gameMode = 7;
        peer.Ignore(GAMEPLAY_MSG_PK_BOUT_READY_REQ);
        peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
        CStateGameplay* play = EnterDancing();
        return play && play->Modes().playMode == 7 ? play : nullptr;
    }
    std::array<CPlayerInfo, 4> four{};
    const SongTestReleaseFirst release{ui};
};

// In a duel F6 steps the current bout's notes, not the play's own nor the other bouts'.
TEST_F(GameplayDuelKeysTest, InADuelTheSpeedKeysStepTheCurrentBoutsNotes) {
    CStateGameplay* play = EnterDuel();
    ASSERT_NE(play, nullptr);
    std::vector<CNoteMgr*>& bouts = play->PkState().boutNotes;
    const int current = play->PkState().currentBout;
    ASSERT_GE(current, 0);
    ASSERT_LT(current, static_cast<int>(bouts.size()));
    for (CNoteMgr* notes : bouts) notes->Note()->PlayClock().SetScrollSpeed(3);
    ASSERT_NE(play->GetNoteMgr(), nullptr);
    play->GetNoteMgr()->Note()->PlayClock().SetScrollSpeed(3);
    ASSERT_TRUE(ui.PressKey("F6"));
    for (size_t bout = 0; bout < bouts.size(); ++bout)
        EXPECT_EQ(bouts[bout]->Note()->PlayClock().GetSpeedLevel(), static_cast<int>(bout) == current ? 2 : 3) << bout;
    if (play->GetNoteMgr() != bouts[static_cast<size_t>(current)]) {
        EXPECT_EQ(play->GetNoteMgr()->Note()->PlayClock().GetSpeedLevel(), 3);
    }
}

// A contestant fights and does not walk; neither does a dancer whose bout is done; the bout's
// watcher walks.
TEST_F(GameplayDuelKeysTest, ADuelsContestantAndADoneDancerDoNotWalk) {
    CStateGameplay* play = EnterDuel();
    ASSERT_NE(play, nullptr);
    const uint8_t own = play->GetOwnSlot();
    ASSERT_NE(play->PkState().contestantA, own);
    ASSERT_NE(play->PkState().contestantB, own);
    const int contestant = play->PkState().contestantA;
    play->PkState().contestantA = own;
    ASSERT_TRUE(ui.PressKey("Down"));
    play->PkState().contestantA = contestant;
    play->PkState().boutDone[own] = 1;
    ASSERT_TRUE(ui.PressKey("Down"));
    // A walk that should not be asked shows up as the next expected message.
    play->PkState().boutDone[own] = 0;
    const plat::D3DXVECTOR3 p = play->GetOwnDancer()->stageOffset;
    peer.Expect(4033).U8(3).U8(0).U32(std::bit_cast<uint32_t>(p.x)).U32(std::bit_cast<uint32_t>(p.y)).U32(std::bit_cast<uint32_t>(p.z));
    ASSERT_TRUE(ui.HoldKey("Right", true));
    ASSERT_TRUE(Flush());
    peer.Ignore(4033);
    ASSERT_TRUE(ui.HoldKey("Right", false));
}

// On an entered hunt: Space throws the selected ball at the monster while balls are left (-1: no
// limit), the monster stands, no catch answer is pending, the own hunter is not knocked out and the
// monster is not caught.
TEST_F(GameplayShortcutKeysTest, SpaceThrowsTheSelectedBallAtTheStandingMonster) {
    CMonsterHuntMgr hunt;
    hunt.SetSelectedBall(1);
    hunt.SetBallCount(2);
    SongTestHunt prey(*room);
    // The hunted monster's body, in the pet pack it is made from.
    avatar_stage::WriteGameFile("Datas\\PetAvatar\\1000160_bianselonghuang_one_1.hrc", WriteHierarchyFile(PetSkeleton()));
    avatar_stage::WriteGameFile("Datas\\PetAvatar\\1051036_aijiaotuo_one_1.msh", PetMesh());
    CStateGameplay* play = EnterDancing();
    ASSERT_NE(play, nullptr);
    CDancer* monster = play->GetMonsterDancer();
    ASSERT_NE(monster, nullptr);
    peer.Expect(12304).U8(1);
    ASSERT_TRUE(ui.PressKey("Space"));
    ASSERT_TRUE(Flush());
    struct Case {
        const char* name;
        int32_t balls;
        int32_t hp;
        uint8_t pending;
        int32_t ball;
        bool sent;
    };
    const Case cases[] = {
        {"no ball left", 0, 100, 0, 1, false},     {"unlimited balls", -1, 100, 0, 2, true},
        {"the monster is down", 2, 0, 0, 1, false}, {"a catch answer pending", 2, 100, 1, 1, false},
        {"no ball selected", 2, 100, 0, -1, false}, {"the first ball", 2, 100, 0, 0, true},
    };
    for (const Case& c : cases) {
        hunt.SetBallCount(c.balls);
        hunt.SetSelectedBall(c.ball);
        monster->life = c.hp;
        play->ReplyState().catchPending = c.pending;
        if (c.sent) peer.Expect(12304).U8(static_cast<uint32_t>(c.ball));
        ASSERT_TRUE(ui.PressKey("Space")) << c.name;
        // A throw that should not go out shows up as the next expected message.
        ASSERT_TRUE(Flush()) << c.name;
    }
    monster->life = 100;
    play->ReplyState().catchPending = 0;
    const int32_t life = play->GetOwnDancer()->life;
    play->GetOwnDancer()->life = CDancer::LIFE_FLOOR;  // knocked out
    ASSERT_TRUE(ui.PressKey("Space"));
    play->GetOwnDancer()->life = life;
    play->ReplyState().attackBlocked = 1;  // the monster is caught
    ASSERT_TRUE(ui.PressKey("Space"));
    play->ReplyState().attackBlocked = 0;
    peer.Expect(12304).U8(0);
    ASSERT_TRUE(ui.PressKey("Space"));
    ASSERT_TRUE(Flush());
}

// An item note hit in the item battle draws from the room's item table at the own place in the
// standings: the entry's top bits pick the slot, a full slot keeps its item, and a mark outside
// the table, a player not yet ranked, a watcher or another play draws nothing.
TEST_F(GameplayShortcutsTest, ItemNotesFillTheSlotsFromTheRoomsTableByTheOwnRank) {
    room.gameMode = 5;
    room.startData.gridRows = 2;
    room.startData.gridCols = 3;
    room.startData.gridCells = {0 * 64 + 1, 1 * 64 + 2, 2 * 64 + 3, 0 * 64 + 4, 1 * 64 + 5, 2 * 64 + 6};
    Make();
    play->AdoptNoteMgr(new CNoteMgr(NoteRoomView::FromRoom(), NoteSkinChoice{}, 0));
    CNoteItemSlots& slots = play->GetNoteMgr()->Note()->Items();
    for (int slot = 0; slot < 3; ++slot) slots.SetShown(slot, true);
    const uint8_t own = play->GetOwnSlot();
    play->OnItemMark(1);  // not ranked yet
    EXPECT_EQ(slots.Item(1), 0);
    play->Score().rankOfSlot[own] = 1;
    play->OnItemMark(1);
    EXPECT_EQ(slots.Item(1), 5);
    play->Score().rankOfSlot[own] = 0;
    play->OnItemMark(1);  // the slot is full
    EXPECT_EQ(slots.Item(1), 5);
    play->OnItemMark(3);  // would read the next row
    play->OnItemMark(2);
    EXPECT_EQ(slots.Item(0), 0);
    EXPECT_EQ(slots.Item(2), 3);
    play->Score().rankOfSlot[own] = 2;  // past the table's rows
    play->OnItemMark(0);
    EXPECT_EQ(slots.Item(0), 0);

    room.gameMode = 0;
    Make();
    play->AdoptNoteMgr(new CNoteMgr(NoteRoomView::FromRoom(), NoteSkinChoice{}, 0));
    for (int slot = 0; slot < 3; ++slot) play->GetNoteMgr()->Note()->Items().SetShown(slot, true);
    play->Score().rankOfSlot[play->GetOwnSlot()] = 0;
    play->OnItemMark(0);  // only the item battle has item notes
    EXPECT_EQ(play->GetNoteMgr()->Note()->Items().Item(0), 0);
}
