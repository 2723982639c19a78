// The result screen after a song: its layout by room, what it tells the server, the rows, the
// reveal on the local clock, the next state, and the owner's replay and state switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "ReplaySample.h"
#include "ResultLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "dialog/LoginDlg.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/result/FreeModeBonus.h"
#include "dialog/result/ResultRow.h"
#include "dialog/result/StatisticDlg.h"
#include "dialog/result/StatisticOwner.h"
#include "dialog/result/StatisticTables.h"
#include "replay/ReplayRecord.h"
#include "state/StateIds.h"
#include "store/FamilyShopData.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

bool SdShown(const std::string& name) { return FindControl(name) && FindControl(name)->IsShown(); }
bool SdDisabled(const std::string& name) { return FindControl(name) && FindControl(name)->IsDisabled(); }
int32_t SdNumber(const std::string& name) {
    auto* number = dynamic_cast<CCtlNumLabel*>(FindControl(name));
    return number ? number->GetValue() : -12345;
}
std::string SdText(const std::string& name) {
    auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<no label>";
}
void SdPress(const std::string& name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->Click(name);
}

ResultRow SdRow(const char* name, uint8_t seat, uint8_t rank) {
    ResultRow row;
    row.name = name;
    row.seat = seat;
    row.rank = rank;
    row.team = 0;
    row.perfect = 90;
    row.cool = 5;
    row.bad = 3;
    row.miss = 2;
    row.bestCombo = 40;
    row.score = 123456;
    row.experience = 300;
    row.bonusShare = 100;
    row.bonusExp = 20;
    row.extraBonus = 5;
    return row;
}

TEST(StatisticTables, ElevenConditionsPickTheLayoutAndGradeSet) {
    struct Case {
        uint8_t playMode;
        ResultRoomView room;
        int variant;
        const char* grades;
    };
    auto room = [](uint16_t kind, uint8_t showTime, uint8_t keyMode, uint8_t special) {
        ResultRoomView v;
        v.roomKind = kind;
        v.showTime = showTime;
        v.keyMode = keyMode;
        v.specialMode = special;
        return v;
    };
    const Case cases[] = {
        {5, room(5, 1, 3, 1), 1, "MatchStatis\\Level.an"},
        {0, room(5, 1, 3, 1), 2, "MatchStatis\\Level.an"},
        {6, room(5, 0, 6, 2), 3, "MatchStatis\\Level.an"},
        {5, room(0, 1, 3, 0), 4, "Statis\\ShowTimeStatistic\\Level.an"},
        {5, room(0, 0, 3, 0), 5, "Statis\\ItemStatistic\\Level.an"},
        {6, room(0, 0, 3, 0), 6, "Statis\\MoveUpStatistic\\Level.an"},
        {6, room(7, 0, 6, 1), 7, "Statis\\PetStatistic\\Level.an"},
        {0, room(0, 0, 6, 1), 8, "Statis\\zantuStatistic\\Level.an"},
        {0, room(0, 0, 0, 1), 9, "Statis\\StatisticDegree\\Level.an"},
        {0, room(0, 0, 0, 2), 10, "Statis\\StatisticHunter\\Level.an"},
        {0, room(0, 0, 0, 3), 11, "Statis\\Statistic\\Level.an"},
        {1, room(7, 0, 0, 0), 11, "Statis\\Statistic\\Level.an"},
    };
    for (const Case& c : cases) {
        const StatisticLayout layout = SelectStatisticLayout(c.playMode, c.room);
        EXPECT_EQ(layout.variant, c.variant) << c.grades;
        EXPECT_STREQ(layout.gradeSet, c.grades);
        EXPECT_EQ(ResultLayout(c.variant).first, layout.layout);
    }
}

TEST(StatisticTables, HitRateGradesAndBars) {
    EXPECT_EQ(ResultHitRate(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(ResultGradeFrame(0.0f), 20);
    EXPECT_EQ(ResultHitRate(7, 3, 0, 0), 100.0f);
    EXPECT_EQ(ResultGradeFrame(100.0f), 0);
    const struct {
        float rate;
        int frame;
    } grades[] = {{99.99f, 1}, {95.0f, 1}, {94.9f, 2}, {68.0f, 8}, {67.9f, 9}, {50.0f, 15}, {10.0f, 19}, {9.99f, 20}};
    for (const auto& g : grades) EXPECT_EQ(ResultGradeFrame(g.rate), g.frame) << g.rate;
    EXPECT_NEAR(ResultHitRate(90, 5, 3, 2), 95.0f, 1e-4);

    // The pet table's steps, and levels with nothing to divide by.
    EXPECT_EQ(PetLevelExperience(1), 30u);
    EXPECT_EQ(PetLevelExperience(9), 174u);
    EXPECT_EQ(PetLevelExperience(19), 474u);
    EXPECT_EQ(PetLevelExperience(23), 666u);
    EXPECT_EQ(PetLevelExperience(24), 720u);
    EXPECT_EQ(PetLevelExperience(49), 2220u);
    EXPECT_EQ(PetExperiencePercent(15, 1), 50);
    EXPECT_EQ(PetExperiencePercent(15, 0), 0);
    EXPECT_EQ(PetExperiencePercent(15, 50), 0);
    EXPECT_EQ(PetExperiencePercent(15, 255), 0);

    // Degree: within a level, at its top, the top level and levels past the table.
    EXPECT_EQ(DegreePercent(50, 1), 50);
    EXPECT_EQ(DegreePercent(80, 1), 100);
    EXPECT_EQ(DegreePercent(28800, 10), 100);
    EXPECT_EQ(DegreePercent(20000, 10), 0);  // the top level has no span to divide
    EXPECT_EQ(DegreePercent(30000, 200), 100);
    EXPECT_EQ(DegreePercent(10, 2), 99);  // below the level's floor: the unsigned difference is clamped

    EXPECT_EQ(MonsterHuntPercent(0), 0);
    EXPECT_EQ(MonsterHuntPercent(120), 50);
    EXPECT_EQ(MonsterHuntPercent(600), 50);
    EXPECT_EQ(MonsterHuntPercent(40000), 100);
}

// A room, the own player and a session on the generated layouts.
class StatisticDlgTest : public ::testing::Test {
protected:
    StatisticDlgTest() : ui(ResultLayouts()) {
        if (CRoomInfo::Instance() == nullptr) roomOwner = std::make_unique<CRoomInfo>();
        if (CPlayerMgr::Instance() == nullptr) playersOwner = std::make_unique<CPlayerMgr>();
        room = CRoomInfo::Instance();
        room->channelGroup = 0;
        room->gameMode = 0;
        room->SetKeyMode(0);
        room->showTime = 0;
        room->roomClass = 0;
        room->ownSeat = 0;
        room->giftTimeFlag = 0;
        room->freeModeFlag = 0;
        own.Clear();
        std::snprintf(own.name, sizeof(own.name), "%s", "我");
        own.level = 3;
        other.Clear();
        std::snprintf(other.name, sizeof(other.name), "%s", "他");
        CPlayerMgr::Instance()->ownPlayer = &own;
        room->seatPlayers[0] = &own;
        room->seatPlayers[1] = &other;
        room->seatStates[0] = room->seatStates[1] = 1;
        CFreeModeBonus::ResetBlink();
    }
    ~StatisticDlgTest() override {
        owner.reset();
        room->seatPlayers[0] = room->seatPlayers[1] = nullptr;
        room->seatStates[0] = room->seatStates[1] = 0;
        CPlayerMgr::Instance()->ownPlayer = nullptr;
    }

    CStatisticDlg* Open(uint8_t playMode = 0, uint8_t spectator = 0) {
        owner = std::make_unique<CStatisticOwner>();
        CStatisticDlg* dlg = owner->Open(playMode, 1, 2, 0, 0, 3, spectator);
        Step();
        return dlg;
    }
    CStatisticOwner::Step Step(uint32_t ms = UiSession::kFrameMs) {
        ui.Frame(ms);
        return owner->Process(replay.get());
    }
    // The contest's item notice with nothing won: it gives the contest's OK (disabled till then).
    void NoContestItems() {
        plat::CMsg none(CStatisticDlg::MSG_MATCH_ITEM_NTF);
        none << int32_t{1};
        none.Clear();
        owner->Forward(none);
    }
    void Results(std::vector<ResultRow> rows) {
        owner->Dialog()->SetExtraValue(static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) owner->Dialog()->ShowResult(rows[i], static_cast<int>(i));
    }
    // Frames of `ms` until the reveal reaches the phase (bounded).
    bool RunToPhase(int phase, uint32_t ms = 100) {
        for (int i = 0; i < 200 && owner->Dialog() && owner->Dialog()->GetPhase() < phase; ++i) Step(ms);
        return owner->Dialog() && owner->Dialog()->GetPhase() >= phase;
    }
    // Frames until the owner lets the dialog go; the step that did.
    CStatisticOwner::Step RunOut() {
        for (int i = 0; i < 200; ++i)
            if (Step(100) == CStatisticOwner::STEP_DONE) return CStatisticOwner::STEP_DONE;
        return CStatisticOwner::STEP_RUNNING;
    }

    UiSession ui;
    std::unique_ptr<CRoomInfo> roomOwner;
    std::unique_ptr<CPlayerMgr> playersOwner;
    CRoomInfo* room = nullptr;
    CPlayerInfo own, other;
    std::unique_ptr<CStatisticOwner> owner;
    std::unique_ptr<CReplayRecord> replay;
};

TEST_F(StatisticDlgTest, CreationTellsTheServerInEachForm) {
    struct Case {
        uint16_t roomKind;
        uint8_t keyMode, playMode;
        std::vector<uint8_t> songEnd;
        bool asksActivity;
    };
    // Plain room: result and plain value; pet mode: result and pet value; a move-up room:
    // the result only; a contest asks for no activities or statistics.
    const Case cases[] = {{0, 0, 0, {0, 1, 3}, true}, {0, 0, 6, {0, 1, 2}, true}, {0, 3, 0, {0, 1}, true}, {5, 0, 0, {0, 1, 3}, false}};
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    for (const Case& c : cases) {
        room->channelGroup = c.roomKind;
        room->SetKeyMode(c.keyMode);
        peer.Expect(CStatisticDlg::MSG_SONG_END_REQ).Bytes(c.songEnd);
        if (c.asksActivity) {
            peer.Expect(CStatisticDlg::MSG_ACTIVITY_REQ);
            peer.Expect(CStatisticDlg::MSG_STATISTICS_REQ);
        } else {
            // Leaving the contest is the next thing the server hears.
            peer.Expect(CStatisticDlg::MSG_CHANNEL_EXIT_REQ);
        }
        Open(c.playMode);
        if (!c.asksActivity) {
            EXPECT_FALSE(ui.CanClick("ok"));
            NoContestItems();
            SdPress("ok");
        }
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        owner.reset();
    }
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StatisticDlgTest, RowsShowCountsHitRateRankAndCappedExperience) {
    CStatisticDlg* dlg = Open();
    EXPECT_EQ(dlg->GetLayoutVariant(), 11);
    EXPECT_TRUE(SdDisabled("ok"));
    ResultRow mine = SdRow("我", 0, 1);
    mine.experience = 200000;
    mine.bonusShare = 0;
    ResultRow blank = SdRow("他", 1, ResultRow::kUnranked);
    blank.perfect = blank.cool = blank.bad = blank.miss = 0;
    ResultRow perfect = SdRow("客", 7, 2);
    perfect.bad = perfect.miss = 0;
    perfect.team = 3;
    Results({mine, blank, perfect});

    EXPECT_EQ(SdText("nick1"), "我");
    EXPECT_EQ(SdNumber("perfect1"), 90);
    EXPECT_EQ(SdNumber("miss1"), 2);
    EXPECT_EQ(SdNumber("combo1"), 40);
    EXPECT_EQ(SdNumber("score1"), 123456);
    EXPECT_EQ(SdNumber("hitint1"), 95);
    EXPECT_EQ(SdNumber("hitdeci1"), 0);
    EXPECT_TRUE(SdShown("hitint1"));
    EXPECT_FALSE(SdShown("AllCombo1"));
    // Nothing judged: 0.00 and no all-combo; unranked: rank 0 and the flags stay.
    EXPECT_EQ(SdNumber("hitint2"), 0);
    EXPECT_EQ(SdNumber("hitdeci2"), 0);
    EXPECT_EQ(SdNumber("rank2"), 0);
    // All notes good: the all-combo picture in place of the digits; the team's colour.
    EXPECT_TRUE(SdShown("AllCombo3"));
    EXPECT_FALSE(SdShown("hitint3"));
    EXPECT_EQ(dynamic_cast<CCtlLabel*>(FindControl("nick3"))->GetColor(), 0xFF53C8FFu);
    EXPECT_FALSE(dlg->IsNoneRanked());
    EXPECT_FALSE(dlg->IsAllRankedFirst());
    EXPECT_TRUE(dlg->HasWon());
    // ok waits for the first result, unless the room's gift time holds it.
    EXPECT_FALSE(SdDisabled("ok"));
    // Heads for the names seated in the room, drawn at 0.9; a name on no seat gets none.
    auto* head = dynamic_cast<CCtlAvtShow*>(FindControl("PlayerHead2"));
    auto* stranger = dynamic_cast<CCtlAvtShow*>(FindControl("PlayerHead3"));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(stranger, nullptr);
    EXPECT_TRUE(head->IsShown());
    EXPECT_FLOAT_EQ(head->GetRootScale(), 0.9f);
    EXPECT_FLOAT_EQ(stranger->GetRootScale(), 1.0f);

    ASSERT_TRUE(RunToPhase(4));
    for (int i = 0; i < 40; ++i) Step(100);
    EXPECT_EQ(SdNumber("exp"), CStatisticDlg::kExperienceCap);
    EXPECT_EQ(SdNumber("expadd"), 25);

    // A rank of 255 for the own seat never wins.
    owner.reset();
    dlg = Open();
    ResultRow unranked = SdRow("我", 0, ResultRow::kUnranked);
    Results({unranked});
    EXPECT_FALSE(dlg->HasWon());
    EXPECT_TRUE(dlg->IsUnranked());
    EXPECT_TRUE(dlg->IsNoneRanked());

    // Levelling up from level 6 on opens the level-up box; an item reward its item box.
    struct Box {
        uint16_t level;
        uint8_t levelUp, itemKind;
        int kind;  // -1 none
    };
    const Box boxes[] = {{5, 1, 0, -1}, {6, 1, 0, 15}, {10, 0, 2, 10}, {10, 0, 0, -1}};
    for (const Box& b : boxes) {
        owner.reset();
        if (CVogUIMgr::Instance()->GetMessageBox()) CVogUIMgr::Instance()->CloseMessageBox();
        own.level = b.level;
        Open();
        ResultRow row = SdRow("我", 0, 1);
        row.levelUp = b.levelUp;
        row.itemKind = b.itemKind;
        Results({row});
        const CNoticeDlg* box = CVogUIMgr::Instance()->GetMessageBox();
        EXPECT_EQ(box ? box->GetKind() : -1, b.kind) << b.level << " " << int(b.itemKind);
        EXPECT_EQ(owner->Dialog()->GetSongEndResult(), b.levelUp);
    }
}

TEST_F(StatisticDlgTest, BadRowsAreSkippedAndTheDialogStillCloses) {
    CStatisticDlg* dlg = Open();
    ResultRow row = SdRow("无名", 9, 200);
    row.team = 77;
    row.petLevel = 200;
    owner->Dialog()->SetExtraValue(2);
    dlg->ShowResult(row, 6);
    dlg->ShowResult(row, -1);
    EXPECT_EQ(SdText("nick1"), "");
    dlg->ShowResult(row, 0);
    EXPECT_EQ(SdText("nick1"), "无名");
    Step(CStatisticDlg::kAutoCloseMs);
    EXPECT_EQ(RunOut(), CStatisticOwner::STEP_DONE);
    EXPECT_EQ(owner->GetRequestedState(), 6);
}

TEST_F(StatisticDlgTest, RevealRunsRowByRowOnTheLocalClock) {
    ui.OpenMainScreen();
    CStatisticDlg* dlg = Open();
    Step(1000);
    EXPECT_EQ(dlg->GetPhase(), 1);  // nothing before the results
    Results({SdRow("我", 0, 1), SdRow("他", 1, 2), SdRow("客", 7, 3)});
    std::vector<int> shown;
    for (int i = 0; i < 9; ++i) {
        Step(100);
        shown.push_back(dlg->GetRowsShown());
    }
    // One row each 300 ms.
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown[3], 2);
    EXPECT_EQ(shown[6], 3);
    EXPECT_GE(dlg->GetPhase(), 2);
    EXPECT_FALSE(SdShown("exp"));
    ASSERT_TRUE(RunToPhase(3));
    EXPECT_TRUE(SdShown("exp"));
    ASSERT_TRUE(RunToPhase(5));
    EXPECT_TRUE(SdShown("YouWin"));
    EXPECT_FALSE(SdShown("YouLose"));
    ASSERT_TRUE(RunToPhase(7));
    // Escape asks the dialog to close: it stays.
    ASSERT_TRUE(ui.PressKey("Escape"));
    Step();
    EXPECT_FALSE(dlg->IsClosed());
}

TEST_F(StatisticDlgTest, BannersByOutcomeSpectatorWeddingAndCertification) {
    struct Case {
        const char* what;
        uint8_t rank, spectator, roomClass, wedding, certified;
        bool win, lose;
    };
    const Case cases[] = {
        {"won", 1, 0, 0, 0, 0, true, false},
        {"lost", 2, 0, 0, 0, 0, false, true},
        {"spectator", 1, 1, 0, 0, 0, false, false},
        {"wedding without result", 1, 0, 4, 0, 0, false, false},
        {"wedding won", 1, 0, 4, 1, 0, true, false},
        {"wedding lost", 2, 0, 4, 0, 0, false, false},
        {"not certified", 1, 0, 3, 0, 0, false, true},
        {"certified", 1, 0, 3, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        room->roomClass = c.roomClass;
        room->seatStates[2] = 1;  // three ready seats: rank 1 wins, rank 2 does not
        CStatisticDlg* dlg = Open(0, c.spectator);
        dlg->SetWeddingResult(c.wedding);
        ResultRow mine = SdRow("我", 0, c.rank);
        mine.certified = c.certified;
        Results({mine});
        ASSERT_TRUE(RunToPhase(5)) << c.what;
        EXPECT_EQ(SdShown("YouWin"), c.win) << c.what;
        EXPECT_EQ(SdShown("YouLose"), c.lose) << c.what;
        EXPECT_EQ(SdShown("saverecord"), c.spectator == 0) << c.what;
        owner.reset();
        room->seatStates[2] = 0;
        if (CVogUIMgr::Instance()->GetMessageBox()) CVogUIMgr::Instance()->CloseMessageBox();
    }
}

// A contest's result leads to the ranking pages (state 17, built), not to the server and channel
// choice, where the channel exit alone would lead.
const int32_t kSdContestNext = CStatisticDlg::kWebState;

TEST_F(StatisticDlgTest, NextStateByHowTheDialogIsLeft) {
    struct Case {
        const char* what;
        uint16_t roomKind;
        int32_t ownSeatState;
        uint16_t reply;  // 0 none
        bool automatic;
        int32_t next;
    };
    const Case cases[] = {
        {"room", 0, 1, 0, false, 6},
        {"own seat vacated", 0, 3, 0, false, 16},
        {"contest", 5, 1, 0, false, kSdContestNext},
        {"contest, exit answered in the fade", 5, 1, CStatisticDlg::MSG_CHANNEL_EXIT_ACK, false, 2},
        {"partner reward", 0, 1, CStatisticDlg::MSG_PARTNER_REWARD_ACK, false, 4},
        {"automatic close", 0, 1, 0, true, 6},
        {"automatic close in a contest", 5, 1, 0, true, kSdContestNext},
        // The automatic close chooses again in every frame of the fade: the answer does not stay.
        {"automatic close in a contest, exit answered in the fade", 5, 1, CStatisticDlg::MSG_CHANNEL_EXIT_ACK, true,
         kSdContestNext},
    };
    for (const Case& c : cases) {
        room->channelGroup = c.roomKind;
        room->seatStates[0] = c.ownSeatState;
        CStatisticDlg* dlg = Open();
        Results({SdRow("我", 0, 1)});
        if (c.automatic) {
            Step(CStatisticDlg::kAutoCloseMs - 200);
            EXPECT_FALSE(dlg->IsClosed()) << c.what;
            Step(300);
            EXPECT_TRUE(dlg->IsClosed()) << c.what;
            if (c.reply) {
                plat::CMsg reply(c.reply);
                owner->Forward(reply);
            }
        } else if (c.reply == CStatisticDlg::MSG_PARTNER_REWARD_ACK) {
            plat::CMsg reply(c.reply);
            owner->Forward(reply);
        } else {
            if (c.roomKind == 5) NoContestItems();
            SdPress("ok");
            if (c.reply) {
                Step();
                plat::CMsg reply(c.reply);
                owner->Forward(reply);
            }
        }
        // Without a state of its own (certification) the owner leaves the move to the play state.
        EXPECT_EQ(RunOut(), CStatisticOwner::STEP_DONE) << c.what;
        EXPECT_EQ(owner->GetRequestedState(), c.next) << c.what;
        if (c.roomKind == 5 && CUserSettings::Instance()) {
            EXPECT_EQ(CUserSettings::Instance()->m_byWebPageKind, CStatisticDlg::kWebPageResult);
        }
        CVogUIMgr::Instance()->StopFade();
    }
}

// The automatic close tells the server once: one channel exit in a contest, whose choice is made
// again in every frame of the fade; one room leave and no state of its own in the certification
// room, whose leave reply takes the client to the hall.
TEST_F(StatisticDlgTest, TheAutomaticCloseTellsTheServerOnce) {
    struct Case {
        const char* what;
        uint16_t roomKind;
        uint8_t roomClass;
        uint16_t leave;
        int32_t next;
    };
    const Case cases[] = {{"contest", 5, 0, CStatisticDlg::MSG_CHANNEL_EXIT_REQ, kSdContestNext},
                          {"certification", 0, 3, CStatisticDlg::MSG_LEAVE_ROOM_REQ, -1}};
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    for (uint16_t id : {CStatisticDlg::MSG_SONG_END_REQ, CStatisticDlg::MSG_ACTIVITY_REQ, CStatisticDlg::MSG_STATISTICS_REQ})
        peer.Ignore(id);
    for (const Case& c : cases) {
        room->channelGroup = c.roomKind;
        room->roomClass = c.roomClass;
        // The marker shows that nothing else left between the leave and it.
        peer.Expect(c.leave);
        peer.Expect(7777);
        CStatisticDlg* dlg = Open();
        Results({SdRow("我", 0, 1)});
        Step(CStatisticDlg::kAutoCloseMs + 10);
        ASSERT_TRUE(dlg->IsClosed()) << c.what;
        for (int i = 0; i < 5; ++i) Step(100);
        EXPECT_EQ(dlg->GetNextState(), c.next) << c.what;
        SendToServer(plat::CMsg(7777), 0);
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); })) << c.what;
        // Without a state of its own (certification) the owner leaves the move to the play state.
        EXPECT_EQ(RunOut(), CStatisticOwner::STEP_DONE) << c.what;
        EXPECT_EQ(owner->GetRequestedState(), c.next) << c.what;
        CVogUIMgr::Instance()->StopFade();
    }
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StatisticDlgTest, AResultWithoutRowsClosesAfterThirtySeconds) {
    CStatisticDlg* dlg = Open();
    owner->Dialog()->SetExtraValue(0);
    Step(CStatisticDlg::kAutoCloseMs - 100);
    EXPECT_FALSE(dlg->IsClosed());
    Step(200);
    EXPECT_TRUE(dlg->IsClosed());
    EXPECT_EQ(RunOut(), CStatisticOwner::STEP_DONE);
    EXPECT_EQ(owner->GetRequestedState(), 6);
}

TEST_F(StatisticDlgTest, SavedRecordIsWrittenAfterTheFadeAndTheRoomRequested) {
    ReplaySampleOptions options;
    options.events = 20;
    replay = MakeSampleReplay(options);
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    for (uint16_t id : {CStatisticDlg::MSG_SONG_END_REQ, CStatisticDlg::MSG_ACTIVITY_REQ, CStatisticDlg::MSG_STATISTICS_REQ})
        peer.Ignore(id);
    Open();
    Results({SdRow("我", 0, 1), SdRow("他", 1, 2)});
    ASSERT_TRUE(SdShown("saverecord"));
    SdPress("saverecord");
    EXPECT_FALSE(SdShown("saverecord"));
    SdPress("ok");
    // Finished, but the screen is not black yet: nothing is written or requested.
    EXPECT_EQ(Step(), CStatisticOwner::STEP_RUNNING);
    EXPECT_FALSE(owner->WroteReplay());
    EXPECT_EQ(RunOut(), CStatisticOwner::STEP_DONE);
    EXPECT_TRUE(owner->WroteReplay());
    const std::string path = replay->WrittenPath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists("record/" + SampleReplayName(options)));
    EXPECT_EQ(owner->GetRequestedState(), 6);
    ui.Frame();
    EXPECT_EQ(ui.States().GetCurStateId(), 6);
    EXPECT_EQ(room->GetPhase(), 3);
    EXPECT_EQ(owner->Dialog(), nullptr);

    // A spectator's press writes nothing.
    replay = MakeSampleReplay(options);
    Open(0, 1);
    Results({SdRow("他", 1, 1)});
    EXPECT_FALSE(SdShown("saverecord"));
    EXPECT_FALSE(ui.CanClick("saverecord"));
    SdPress("ok");
    EXPECT_EQ(RunOut(), CStatisticOwner::STEP_DONE);
    EXPECT_FALSE(owner->WroteReplay());
}

TEST_F(StatisticDlgTest, FreeDanceBonusMarksAndNoBanner) {
    room->freeModeFlag = 1;
    room->gameMode = 11;
    for (int s = 2; s < 4; ++s) room->seatStates[s] = 1;
    CStatisticDlg* dlg = Open();
    EXPECT_TRUE(SdShown("eftExp"));
    ResultRow mine = SdRow("我", 0, 1);
    Results({mine});
    EXPECT_EQ(SdNumber("rank1"), 8);
    Step(400);
    EXPECT_EQ(SdNumber("FM_Exp"), 3);
    EXPECT_EQ(SdNumber("FM_G"), 3);
    ASSERT_TRUE(RunToPhase(5));
    EXPECT_FALSE(SdShown("YouWin"));
    EXPECT_FALSE(SdShown("YouLose"));
    (void)dlg;
    for (int s = 2; s < 4; ++s) room->seatStates[s] = 0;
    room->freeModeFlag = 0;
}

}  // namespace

namespace {

// The panels that depend on the room's mode, one room per block.
TEST_F(StatisticDlgTest, ModePanelsFollowTheRoom) {
    {
        // Move-up: hits instead of the rate; a clean ranked row is all-combo.
        room->SetKeyMode(3);
        CStatisticDlg* dlg = Open();
        EXPECT_EQ(dlg->GetLayoutVariant(), 6);
        ResultRow clean = SdRow("我", 0, 1);
        clean.bad = clean.miss = 0;
        clean.moveUpHitsA = 30;
        clean.moveUpHitsB = 12;
        ResultRow missed = SdRow("他", 1, 2);
        missed.moveUpHitsA = 5;
        missed.moveUpMissesB = 1;
        missed.good = 17;
        Results({clean, missed});
        EXPECT_TRUE(SdShown("AllCombo1"));
        EXPECT_FALSE(SdShown("hit1"));
        EXPECT_TRUE(SdShown("hit2"));
        EXPECT_EQ(SdNumber("hit2"), 5);
        EXPECT_EQ(SdNumber("good2"), 17);
        EXPECT_FALSE(SdShown("level2"));
        owner.reset();
        room->SetKeyMode(0);
    }
    {
        // Pet dance: the level-up picture follows the pet's flag; a spectator's reveal stops in
        // the pet experience step.
        room->gameMode = 6;
        CStatisticDlg* dlg = Open(6);
        EXPECT_EQ(dlg->GetLayoutVariant(), 7);
        ResultRow mine = SdRow("我", 0, 1);
        mine.levelUp = 1;
        mine.petLevelUp = 0;
        mine.petCookies = 4;
        mine.petExpAdded = 15;
        mine.petLevel = 1;
        ResultRow theirs = SdRow("他", 1, 2);
        theirs.petLevelUp = 1;
        Results({mine, theirs});
        EXPECT_FALSE(SdShown("levelup1"));
        EXPECT_TRUE(SdShown("levelup2"));
        EXPECT_FALSE(SdShown("rank2"));
        EXPECT_EQ(SdNumber("CookyNum"), 4);
        ASSERT_TRUE(RunToPhase(3));
        EXPECT_EQ(dynamic_cast<CCtlProgressBar*>(FindControl("pro_exp"))->GetPos(), 50);
        EXPECT_EQ(SdText("petexp_num"), "+15 EXP");
        owner.reset();

        dlg = Open(6, 1);
        Results({theirs});
        for (int i = 0; i < 40; ++i) Step(100);
        EXPECT_EQ(dlg->GetPhase(), 2);
        owner.reset();
        room->gameMode = 0;
    }
    {
        // Free dance: G shows G1 and G1 - G2 goes first; the first row's rank becomes 7 only
        // when the ranks are mixed.
        room->gameMode = 11;
        CStatisticDlg* dlg = Open();
        ResultRow mine = SdRow("我", 0, 2);
        mine.g1 = 50;
        mine.g2 = 20;
        Results({mine, SdRow("他", 1, 1)});
        EXPECT_EQ(SdNumber("G1"), 30);
        EXPECT_EQ(SdNumber("G2"), 20);
        EXPECT_EQ(SdNumber("G"), 50);
        dlg->MarkFirstRowSeven();
        EXPECT_EQ(SdNumber("rank1"), 7);
        owner.reset();

        dlg = Open();
        Results({SdRow("我", 0, 1), SdRow("他", 1, 1)});
        ShowControl("YouWin", true);
        dlg->MarkFirstRowSeven();
        dlg->HideBannersWhenAllFirst();
        EXPECT_EQ(SdNumber("rank1"), 1);
        EXPECT_FALSE(SdShown("YouWin"));
        owner.reset();
        room->gameMode = 0;
    }
    {
        // Degree rooms (the angel rooms of the first kind): the degree panel replaces G and the
        // experience, with the bar's share of the own angel points.
        room->roomClass = 1;
        own.angelLevel = 1;
        own.angelPoints = 50;
        CStatisticDlg* dlg = Open();
        EXPECT_EQ(dlg->GetLayoutVariant(), 9);
        ResultRow mine = SdRow("我", 0, 1);
        mine.degreePoints = -4;
        mine.g1 = 7;
        mine.g2 = 8;
        Results({mine});
        EXPECT_EQ(dynamic_cast<CCtlProgressBar*>(FindControl("pro_Tp"))->GetPos(), 50);
        EXPECT_EQ(SdNumber("NumLBG_Degree"), 15);
        EXPECT_EQ(SdNumber("NumLBExp_Degree"), 325);
        EXPECT_EQ(SdNumber("NumLAllTp_Degree"), 50);
        EXPECT_EQ(SdText("LBAddedTp"), "-4");
        EXPECT_EQ(dlg->GetModeEffect(0).GetEffectId(), 122);
        // A degree level past the table reads no table out of range.
        owner.reset();
        own.angelLevel = 60;
        Open();
        Results({mine});
        EXPECT_EQ(dynamic_cast<CCtlProgressBar*>(FindControl("pro_Tp"))->GetPos(), 0);
        owner.reset();
        room->roomClass = 0;
        own.angelLevel = 0;
        own.angelPoints = 0;
    }
    {
        // Monster hunt: the kill effect and the hunt bar.
        room->roomClass = 2;
        own.huntPoints = 120;
        CStatisticDlg* dlg = Open();
        EXPECT_EQ(dlg->GetLayoutVariant(), 10);
        ResultRow mine = SdRow("我", 0, 1);
        mine.monsterKill = 1;
        mine.monsterExp = 9;
        Results({mine});
        EXPECT_EQ(dlg->GetModeEffect(1).GetEffectId(), 147);
        auto* bar = dynamic_cast<CCtlProgressBar*>(FindControl("Monster_exp"));
        EXPECT_EQ(bar->GetPos(), 50);
        Step();
        ASSERT_NE(bar->GetLabel(), nullptr);
        EXPECT_EQ(bar->GetLabel()->GetText(), "+9");
        owner.reset();
        room->roomClass = 0;
    }
    {
        // A won contest: nine fireworks and a star for rank 1.
        room->channelGroup = 5;
        CStatisticDlg* dlg = Open();
        EXPECT_EQ(dlg->GetLayoutVariant(), 3);
        Results({SdRow("我", 0, 1), SdRow("他", 1, 2)});
        EXPECT_TRUE(SdShown("Star1"));
        EXPECT_FALSE(SdShown("Star2"));
        for (int i = 0; i < 9; ++i) EXPECT_EQ(dlg->GetFirework(i).GetEffectId(), 23 + i / 3) << i;
        owner.reset();
        room->channelGroup = 0;
    }
}

}  // namespace

namespace {

// The plain layout's notices: the jar shows once, the activity notice by the room's kind, the
// family privilege marks by the family's list, and the boss logo by the player manager's flag.
TEST_F(StatisticDlgTest, NoticesMarksAndTheBossLogo) {
    std::unique_ptr<CFamilyShopData> familyOwner;
    if (CFamilyShopData::Instance() == nullptr) familyOwner = std::make_unique<CFamilyShopData>();
    CFamilyShopData::Instance()->m_shopInfo = {603, 614};
    room->jarFlag = 1;
    room->noticeKind = 1;
    CPlayerMgr::Instance()->bossLogoFlag = 1;
    Open();
    EXPECT_TRUE(SdShown("NoticeJar"));
    EXPECT_EQ(room->jarFlag, 0);
    EXPECT_TRUE(SdShown("LogoOfBoss"));
    Results({SdRow("我", 0, 1)});
    EXPECT_TRUE(SdShown("Noticeact2"));
    EXPECT_FALSE(SdShown("Noticeact1"));
    EXPECT_TRUE(SdShown("LB_Exp"));     // 603 in the four-key mode
    EXPECT_FALSE(SdShown("LB_Bedge"));  // 614 only in the family emblem battle
    CPlayerMgr::Instance()->bossLogoFlag = 0;
    Step();
    EXPECT_FALSE(SdShown("LogoOfBoss"));
    owner.reset();

    // Next time the jar stays hidden.
    CFamilyShopData::Instance()->m_shopInfo.clear();
    room->noticeKind = 255;
    Open();
    Results({SdRow("我", 0, 1)});
    EXPECT_FALSE(SdShown("NoticeJar"));
    EXPECT_FALSE(SdShown("LB_Exp"));
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(SdShown("Noticeact" + std::to_string(k)));
}

}  // namespace
