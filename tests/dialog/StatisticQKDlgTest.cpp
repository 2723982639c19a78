// The arrow-sequence result screen: what it tells the server, its rows and the own panels, who
// won, the family results, the reveal and the automatic close, and the festival round.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "ResultLayouts.h"
#include "ScriptedPeer.h"
#include "StateMgr.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/result/ResultNotices.h"
#include "dialog/result/StatisticQKDlg.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// False for a missing control as well as for a hidden one, so a failed lookup reads as "not shown"
// instead of crashing the test.
bool QdShown(const std::string& name) { return FindControl(name) && FindControl(name)->IsShown(); }
bool QdDisabled(const std::string& name) { return FindControl(name) && FindControl(name)->IsDisabled(); }
// The odd fallback is a number that no check expects: a missing control, or one of another type,
// fails its comparison and shows up plainly in the output.
int32_t QdNumber(const std::string& name) {
    auto* number = dynamic_cast<CCtlNumLabel*>(FindControl(name));
    return number ? number->GetValue() : -12345;
}
std::string QdText(const std::string& name) {
    auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<no label>";
}
// ASSERT_NE only leaves this helper, which is why it returns void. The calling test goes on after
// a failed press, and its next checks fail too.
void QdPress(const std::string& name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->Click(name);
}

// A row with fixed counts; only name, seat and rank vary. Fields not set here, such as experience,
// bonuses and flags, keep what QkResultRow starts with, and the tests overwrite those they need.
QkResultRow QdRow(const char* name, uint8_t seat, uint8_t rank) {
    QkResultRow row;
    row.name = name;
    row.seat = seat;
    row.rank = rank;
    row.team = 0;
    row.perfect = 40;
    row.great = 12;
    row.cool = 6;
    row.bad = 2;
    row.miss = 1;
    row.bestCombo = 33;
    row.score = 51000;
    return row;
}

}  // namespace

// The fixture lends its own player records to the shared room and player singletons and takes them
// back at the end. A test opens the screen, feeds rows through Rows and moves time on with Step,
// so nothing here waits on the real clock except the peer's traffic.
class StatisticQKDlgTest : public ::testing::Test {
protected:
    StatisticQKDlgTest() : ui(ResultLayouts()) {
        // An instance left by someone else is used as it is and not owned. Only one made here is
        // destroyed together with the fixture.
        if (CRoomInfo::Instance() == nullptr) roomOwner = std::make_unique<CRoomInfo>();
        if (CPlayerMgr::Instance() == nullptr) playersOwner = std::make_unique<CPlayerMgr>();
        if (CUserSettings::Instance() == nullptr) settingsOwner = std::make_unique<CUserSettings>();
        room = CRoomInfo::Instance();
        // The destructor does not restore these room values. Each test starts from them because
        // they are set again here, which matters after tests that leave a sub-mode of 8 or 9 or an
        // own seat of 4.
        room->channelGroup = 0;
        room->qkSubMode = 0;
        room->teamPlayFlag = 0;
        room->ownSeat = 0;
        own.Clear();
        std::snprintf(own.name, sizeof own.name, "%s", "我");
        own.gender = 1;
        own.level = 8;
        for (int i = 0; i < 2; ++i) {
            others[i].Clear();
            std::snprintf(others[i].name, sizeof others[i].name, "%s", i == 0 ? "风" : "雪");
            // The genders come out as 0 for the first and 1 for the second, while the own player
            // is 1. The Valentine test relies on having one player of each gender beside the own
            // one.
            others[i].gender = static_cast<uint8_t>(i);
        }
        CPlayerMgr::Instance()->ownPlayer = &own;
        // The room keeps bare pointers into this fixture, so they are valid only until the
        // destructor clears them.
        room->seatPlayers[0] = &own;
        room->seatPlayers[1] = &others[0];
        room->seatPlayers[2] = &others[1];
        // Three playing seats decide the default win rule: 3 / 2 gives 1, so only rank 1 wins
        // unless a test changes the seat states.
        for (int s = 0; s < 3; ++s) room->seatStates[s] = 1;
    }
    ~StatisticQKDlgTest() override {
        // The dialog has to go first, while the room and the player records it may still look at
        // are in place.
        dlg.reset();
        // All six seats are cleared, not just the three filled above, because the winner test
        // writes the states of every seat.
        for (int s = 0; s < 6; ++s) {
            room->seatPlayers[s] = nullptr;
            room->seatStates[s] = 0;
        }
        CPlayerMgr::Instance()->ownPlayer = nullptr;
        CUserSettings::Instance()->m_nEventTheme = 0;
    }

    // The festival mode is the settings' event theme; the bags and gifts are the own record's.
    CStatisticQKDlg* Open(uint8_t endOfSong = 1, int32_t festival = 0) {
        // The theme is set before the dialog is constructed, so it is already in place for
        // anything read during creation.
        CUserSettings::Instance()->m_nEventTheme = festival;
        // The assignment builds the new dialog before it destroys an old one. Tests that open
        // twice therefore call dlg.reset() first, so that two screens never share the control
        // names.
        dlg = std::make_unique<CStatisticQKDlg>(endOfSong);
        dlg->SetStateFlag(0);
        Step();
        return dlg.get();
    }
    // One frame of the interface, then one turn of the dialog. All timing in these tests is the
    // sum of the milliseconds passed here.
    void Step(uint32_t ms = UiSession::kFrameMs) {
        ui.Frame(ms);
        if (dlg) dlg->Process();
    }
    // The count goes first, then the rows by a zero-based index. The controls count from one, so
    // the row at index 0 fills "nick1", "rank1" and so on.
    void Rows(const std::vector<QkResultRow>& rows) {
        dlg->SetPlayerCount(static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) dlg->ShowPlayerResult(rows[i], static_cast<int>(i));
    }
    // Gives up after 200 steps of 100 ms, 20 seconds of screen time, so a phase that never comes
    // fails the test instead of hanging it. The phase may already be past the one asked for when
    // this returns true.
    bool RunToPhase(int phase) {
        for (int i = 0; i < 200 && dlg->GetPhase() < phase; ++i) Step(100);
        return dlg->GetPhase() >= phase;
    }

    UiSession ui;
    std::unique_ptr<CRoomInfo> roomOwner;
    std::unique_ptr<CPlayerMgr> playersOwner;
    std::unique_ptr<CUserSettings> settingsOwner;
    CRoomInfo* room = nullptr;
    CPlayerInfo own, others[2];
    // Declared last, so it would be destroyed before the owners and the session above even without
    // the reset in the destructor.
    std::unique_ptr<CStatisticQKDlg> dlg;
};

TEST_F(StatisticQKDlgTest, CreationTellsTheServerTheSongIsOverAndAsksForTheActivities) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    // The expectations are queued before Open because opening the screen is what sends these
    // messages, in this order.
    peer.Expect(CStatisticQKDlg::MSG_SONG_END_REQ).Bytes({0, 1});
    peer.Expect(CStatisticQKDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticQKDlg::MSG_STATISTICS_REQ);
    Open(1);
    EXPECT_FALSE(dlg->IsPetLayout());
    // The button stays disabled until the rows have arrived; the next test sees it enabled after
    // Rows.
    EXPECT_TRUE(QdDisabled("ok"));
    EXPECT_FALSE(QdShown("Rank1"));
    EXPECT_FALSE(QdShown("timer"));  // no festival: no countdown
    // The dance result's activity panels stay out of this screen.
    for (const char* name : {"acctimes", "gametimes", "acctimes_cohabit", "actname", "meili", "jiazurongyu", "cishu",
                             "WinCohabitData", "LBCohabit1", "LBCohabit4", "WinDegreeData", "LBDegreeActSign",
                             "LBWanChengPanShu", "LBDegreePanShuAddOne", "LBDegreePanShuSubOne"})
        EXPECT_FALSE(QdShown(name)) << name;
    // The messages travel over a real connection, so the session is pumped until the peer has
    // taken all it expects. Only then is the peer's verdict read.
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    // The first screen must be gone before the pet layout is opened, or the lookups by name could
    // find its controls.
    dlg.reset();
    // The pet sub-modes use the pet layout.
    room->qkSubMode = 8;
    Open(0);
    EXPECT_TRUE(dlg->IsPetLayout());
    EXPECT_NE(FindControl("petscore1"), nullptr);
    // The pet experience text takes its own colour.
    auto* petText = dynamic_cast<CCtlLabel*>(FindControl("petexp_num"));
    ASSERT_NE(petText, nullptr);
    // Colours are written with the alpha byte first: FF here means opaque, followed by red DD,
    // green FD and blue FF.
    EXPECT_EQ(petText->GetColor(), 0xFFDDFDFFu);
}

TEST_F(StatisticQKDlgTest, RowsShowTheirCountsAndTheOwnRowRollsCappedExperience) {
    Open();
    QkResultRow mine = QdRow("我", 0, 1);
    // Well above the 99999 the rolling number may reach, so the cap shows in the checks at the
    // end.
    mine.experience = 250000;
    // Both bonus fields add up, the negative one included: -5 + 25 gives the 20 that GetBonus
    // returns.
    mine.bonus16 = -5;
    mine.bonus32 = 25;
    // The "G" number is the sum of both parts, 300 + 20 = 320.
    mine.g1 = 300;
    mine.g2 = 20;
    mine.team = 1;
    QkResultRow unranked = QdRow("风", 1, 255);
    unranked.levelUp = 1;
    Rows({mine, unranked});
    EXPECT_FALSE(QdDisabled("ok"));
    EXPECT_TRUE(QdShown("Rank1"));
    EXPECT_EQ(QdText("nick1"), "我");
    EXPECT_EQ(dynamic_cast<CCtlLabel*>(FindControl("nick1"))->GetColor(), 0xFFFFA500u);
    EXPECT_EQ(QdNumber("great1"), 12);
    EXPECT_EQ(QdNumber("combo1"), 33);
    EXPECT_EQ(QdNumber("score1"), 51000);
    EXPECT_EQ(QdNumber("G"), 320);
    // Rank 255 shows 0; a level-up replaces the rank by its picture.
    EXPECT_EQ(QdNumber("rank2"), 0);
    // The number is still set to 0 while hidden. The value and the visibility are separate checks,
    // since GetValue does not depend on the control being shown.
    EXPECT_FALSE(QdShown("rank2"));
    EXPECT_TRUE(QdShown("levelup2"));
    EXPECT_TRUE(dlg->HasWon());  // three playing seats: rank 1 of 3 wins
    EXPECT_EQ(dlg->GetBonus(), 20);
    EXPECT_EQ(dlg->GetEndOfSong(), 0);  // the own level-up flag replaced it

    // Phase 2 is reached once both rows have been revealed, which the next line confirms.
    ASSERT_TRUE(RunToPhase(2));
    EXPECT_EQ(dlg->GetRowsRevealed(), 2);
    ASSERT_TRUE(RunToPhase(4));
    // Another 10 seconds after phase 4 let the experience number finish rolling before its end
    // value is read.
    for (int i = 0; i < 100; ++i) Step(100);
    EXPECT_TRUE(QdShown("exp"));
    EXPECT_EQ(QdNumber("exp"), 99999);
    // The cap applies to the experience before the bonus is added: 250000 becomes 99999, and the
    // total is 100019, which is not capped again.
    EXPECT_EQ(QdNumber("expall"), 99999 + 20);
    EXPECT_TRUE(QdShown("YouWin"));
    EXPECT_FALSE(QdShown("YouLose"));
}

TEST_F(StatisticQKDlgTest, WhoWinsByPlayingSeatsTeamsAndTheFamilyTotals) {
    // Outside team play: half the playing seats (rounded down) win; one playing seat always wins;
    // rank 255 never does.
    struct Case {
        int playing;
        uint8_t rank;
        bool won;
    };
    // With 3 playing seats 3 / 2 = 1, so rank 1 wins and rank 2 does not; with 4 seats rank 2
    // still wins. One seat would give 0 winners, hence the special case in which even rank 4 wins,
    // but not 255.
    for (const Case& c : {Case{3, 1, true}, Case{3, 2, false}, Case{1, 4, true}, Case{1, 255, false}, Case{4, 2, true}}) {
        // Every seat is rewritten for each case, so no playing seat of the case before is counted.
        for (int s = 0; s < 6; ++s) room->seatStates[s] = s < c.playing ? 1 : 0;
        Open();
        Rows({QdRow("我", 0, c.rank)});
        EXPECT_EQ(dlg->HasWon(), c.won) << c.playing << " seats, rank " << int(c.rank);
        dlg.reset();
    }
    // The family totals: the first team wins above the second; the emblem needs 10000.
    struct Family {
        int32_t a, b;
        uint8_t team, emblem;
    };
    // Team 2 means the first total is higher, 1 a draw and 0 the second higher. The emblem repeats
    // that code when the higher total reaches 10000 and is 255 otherwise: 9999 against 100 gives 2
    // and 255, while 10000 against 100 gives 2 and 2.
    for (const Family& f : {Family{9999, 100, 2, 255}, Family{10000, 100, 2, 2}, Family{10000, 10000, 1, 1},
                            Family{500, 500, 1, 255}, Family{10, 12000, 0, 0}}) {
        uint8_t team = 0, emblem = 0;
        CStatisticQKDlg::FamilyResult(f.a, f.b, team, emblem);
        EXPECT_EQ(team, f.team) << f.a << ":" << f.b;
        EXPECT_EQ(emblem, f.emblem) << f.a << ":" << f.b;
    }
    // A family draw in team play: any seated player has won, and the emblem with it.
    room->qkSubMode = 9;
    room->teamPlayFlag = 1;
    // The row below names the same seat 4, so it counts as the own row.
    room->ownSeat = 4;
    // Built by hand because Open passes only the first argument. The two further ones are the draw
    // code 1 for team and emblem.
    dlg = std::make_unique<CStatisticQKDlg>(1, 1, 1);
    dlg->SetStateFlag(0);
    Step();
    Rows({QdRow("我", 4, 1)});
    EXPECT_TRUE(dlg->HasWon());
    EXPECT_TRUE(dlg->HasEmblemWon());
}

TEST_F(StatisticQKDlgTest, OkOrThirtySecondsAfterTheFirstRowCloseIntoTheRoom) {
    Open();
    // Without rows the screen does not close by itself while rows are to come.
    for (int i = 0; i < 40; ++i) Step(1000);
    EXPECT_FALSE(dlg->IsClosed());
    Rows({QdRow("我", 0, 1), QdRow("风", 1, 2)});
    // 29 seconds after the first row the screen still stands. The step of 1100 ms brings it to
    // 30.1 seconds, just over the limit. The 40 seconds before the rows do not count.
    for (int i = 0; i < 29; ++i) Step(1000);
    EXPECT_FALSE(dlg->IsClosed());
    Step(1100);
    EXPECT_TRUE(dlg->IsClosed());
    // State 6 leads back to the room; the removed player below gets 16, the hall.
    EXPECT_EQ(dlg->GetNextState(), 6);
    EXPECT_FALSE(dlg->WantsRecordSaved());
    dlg.reset();

    // "saverecord" then "ok"; a player removed from his seat goes to the hall.
    Open();
    Rows({QdRow("我", 0, 1)});
    // This only hides the button and remembers the wish. The screen stays open until "ok", and the
    // wish can still be read after it has closed.
    QdPress("saverecord");
    EXPECT_FALSE(QdShown("saverecord"));
    // Set after the rows but before "ok", which shows that the next state is chosen when the
    // screen closes and not when the results arrive.
    room->seatStates[0] = 3;
    QdPress("ok");
    EXPECT_TRUE(dlg->IsClosed());
    EXPECT_EQ(dlg->GetNextState(), 16);
    EXPECT_TRUE(dlg->WantsRecordSaved());
    dlg.reset();

    // A result that names no rows closes by itself too.
    Open();
    // The count of 0 alone starts the closing clock, since no row will ever do it. One long frame
    // of 30.1 seconds is enough to run it out.
    dlg->SetPlayerCount(0);
    Step(30100);
    EXPECT_TRUE(dlg->IsClosed());
}

TEST_F(StatisticQKDlgTest, TheRedBagRoundOffersBagsCountsDownAndAsksForTheRanks) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    peer.Expect(CStatisticQKDlg::MSG_SONG_END_REQ).AndMore();
    peer.Expect(CStatisticQKDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticQKDlg::MSG_STATISTICS_REQ);
    peer.Expect(CStatisticQKDlg::MSG_STAR_GIFT_REQ).Field<uint32_t>(QkFestival::SMALL_BAG).Text("风");
    peer.Expect(CStatisticQKDlg::MSG_RANK_QUERY_REQ);
    // The equipped bag decides which button is offered and the stock whether there is one to give.
    // With a single bag, one gift empties it.
    own.equippedRedBag = QkFestival::SMALL_BAG;
    own.smallRedBags = 1;
    Open(1, 1);
    EXPECT_TRUE(QdShown("HadRedBagNotice"));
    EXPECT_EQ(QdNumber("RedBagNum"), 1);
    EXPECT_TRUE(QdShown("counter7"));
    // No bags for the own row and the unranked one; the small bag for the others.
    Rows({QdRow("我", 0, 1), QdRow("风", 1, 2), QdRow("雪", 2, 255)});
    EXPECT_FALSE(QdShown("redbaoS1"));
    EXPECT_TRUE(QdShown("redbaoS2"));
    EXPECT_FALSE(QdShown("redbaoB2"));
    EXPECT_FALSE(QdShown("redbaoS3"));
    // The countdown waits for the first reveal.
    EXPECT_EQ(dlg->GetCountdown(), 7);
    // The click sends the gift to "风" and lowers the stock at once, from 1 to 0, without waiting
    // for an answer.
    QdPress("redbaoS2");
    EXPECT_FALSE(QdShown("redbaoS2"));
    EXPECT_EQ(own.smallRedBags, 0);
    EXPECT_EQ(QdNumber("RedBagNum"), 0);
    int shown = 7;
    // Up to 20 seconds in half-second steps, shorter than one count, so no number is passed over
    // unseen. Each time a lower number appears, its picture must be shown and the one before it
    // hidden.
    for (int i = 0; i < 40 && dlg->GetCountdown() >= 0; ++i) {
        Step(500);
        if (dlg->GetCountdown() >= 0 && dlg->GetCountdown() < shown) {
            shown = dlg->GetCountdown();
            EXPECT_TRUE(QdShown("counter" + std::to_string(shown)));
            EXPECT_FALSE(QdShown("counter" + std::to_string(shown + 1)));
        }
    }
    // The number 0 was really on show before the countdown ended; -1 is the value that marks the
    // end and hides the timer.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(dlg->GetCountdown(), -1);
    EXPECT_FALSE(QdShown("timer"));
    // Leaves five more seconds for the rank query, the last message the peer waits for, to go out.
    for (int i = 0; i < 5; ++i) Step(1000);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

namespace {

TEST_F(StatisticQKDlgTest, TheOwnRowArmsThePlayTimeNoticeAndAPendingTaskShowsItsLines) {
    // The last notified step is static and outlives the dialog, so it is cleared before the test
    // and again at its end for the tests that follow.
    CStateMgr::s_lastPlayTimeStep = 0;
    own.level = 3;
    own.onlineMinutes = 300;  // 20 quarter hours: the first notice, every time
    Open(0);
    QkResultRow mine = QdRow("我", 0, 1);
    // Both conditions sit in the own row: not being exempt lets the play-time notice arm, and the
    // pending task brings the mission panel later, in phase 7.
    mine.playTimeExempt = 0;
    mine.taskPending = 1;
    Rows({mine, QdRow("风", 1, 2)});
    const CNoticeDlg* box = CVogUIMgr::Instance()->GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), std::string(PlayTimeNoticeText(0)) + " (61s)");
    EXPECT_TRUE(dlg->GetPlayTimeNotice().IsArmed());
    // The head of the row's player at nine tenths.
    auto* head = dynamic_cast<CCtlAvtShow*>(FindControl("PlayerHead1"));
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->GetRootScale(), 0.9f);
    ASSERT_TRUE(RunToPhase(7));
    EXPECT_TRUE(QdShown("MissionDlg"));
    EXPECT_EQ(QdText("Mission0"), "完成一首3级的歌曲，");
    EXPECT_EQ(QdText("Notice0"), "注意：在任务没有完成之前进行的");
    // The box started at 61 seconds. After 61 more steps of one second the notice is disarmed and
    // the box gone, while the result screen itself is not touched by this check.
    for (int i = 0; i < 61; ++i) Step(1000);
    EXPECT_FALSE(dlg->GetPlayTimeNotice().IsArmed());
    EXPECT_EQ(CVogUIMgr::Instance()->GetMessageBox(), nullptr);
    CStateMgr::s_lastPlayTimeStep = 0;
}

TEST_F(StatisticQKDlgTest, ValentineGiftsGoToTheOtherGenderAndEndTheirCountdownWithTheRankQuery) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    peer.Expect(CStatisticQKDlg::MSG_SONG_END_REQ).AndMore();
    peer.Expect(CStatisticQKDlg::MSG_ACTIVITY_REQ);
    peer.Expect(CStatisticQKDlg::MSG_STATISTICS_REQ);
    peer.Expect(CStatisticQKDlg::MSG_SEND_GIFT_REQ).Field<uint32_t>(QkFestival::ROSE).Text("风");
    peer.Expect(CStatisticQKDlg::MSG_RANK_QUERY2_REQ);
    // A single gift: the press below brings the stock to 0 at once, as with the red bags.
    own.festivalGifts = 1;
    Open(1, 2);
    EXPECT_TRUE(QdShown("ValentineNoticeHadGift"));
    // "风" is a woman, "雪" a man like the own player.
    Rows({QdRow("我", 0, 1), QdRow("风", 1, 2), QdRow("雪", 2, 3)});
    // The own player is male, so his gift is the rose and only the woman's row offers it. The
    // chocolate button stays hidden on her row, and the man's row gets no rose.
    EXPECT_TRUE(QdShown("GiftRose2"));
    EXPECT_FALSE(QdShown("GiftChocolate2"));
    EXPECT_FALSE(QdShown("GiftRose3"));
    QdPress("GiftRose2");
    EXPECT_EQ(own.festivalGifts, 0);
    // 20 seconds are ample for the reveal and the count down from 7. The end of the countdown is
    // what sends the second kind of rank query.
    for (int i = 0; i < 20; ++i) Step(1000);
    EXPECT_EQ(dlg->GetCountdown(), -1);
    ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

}  // namespace
