// The demo server in an arrow-sequence play: the ready report answered with a start time on its
// clock, each judgement report relayed to the room, a damaged report answered with nothing, and
// the two guests' judgements falling due on the song's bars.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <vector>

#include "DemoArrowPlay.h"
#include "DemoArrowTables.h"
#include "DemoRoomGuests.h"
#include "DemoSession.h"
#include "DemoWorld.h"
#include "state/qk/StateGamePlayQK.h"

namespace {

using plat::CMsg;

// The server's clock, moved by the guests' test; 5000 for the others.
uint32_t g_demoArrowNow = 5000;

class DemoArrowPlaySession : public ::testing::Test {
protected:
    DemoArrowPlaySession() : session(1, world, accounts, "pw", [] { return g_demoArrowNow; }, [](const std::string&) {}) {
        g_demoArrowNow = 5000;
        CMsg login(1000);
        login << std::string("eve") << std::string("pw") << uint16_t{10} << uint16_t{225} << uint8_t{0};
        session.Handle(login);
        CMsg channel(1004);
        channel << uint16_t{0} << uint16_t{0};
        session.Handle(channel);
    }
    CDemoWorld world{3};
    CDemoAccounts accounts;
    CDemoSession session;
};

TEST_F(DemoArrowPlaySession, TheReadyReportGetsAStartTimeAndEachReportIsRelayed) {
    CMsg ready(4027);
    std::vector<CMsg> answers = session.Handle(ready);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].GetID(), 4028);
    uint32_t start = 0;
    answers[0] >> start;
    EXPECT_EQ(start, 8000u);

    CMsg report(4080);
    report << uint8_t{3} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{2}
           << int16_t{42} << int16_t{0} << uint32_t{0} << uint8_t{2} << uint8_t{0} << uint16_t{16} << uint8_t{5}
           << uint8_t{0} << uint8_t{0} << std::bit_cast<uint32_t>(1.0f);
    answers = session.Handle(report);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].GetID(), 4081);
    uint8_t seat = 0, skip = 0, partner = 0, kind = 9, combo = 0;
    uint16_t skip16 = 0, motion = 0, bar = 0;
    uint32_t gain = 0;
    answers[0] >> seat >> skip >> skip >> skip >> skip >> skip >> skip >> skip16 >> motion >> gain >> partner >> kind >>
        bar >> combo;
    EXPECT_EQ(seat, 3);
    EXPECT_EQ(motion, 42);
    EXPECT_EQ(gain, 800u);
    EXPECT_EQ(partner, 255);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(bar, 9);
    EXPECT_EQ(combo, 5);

    CMsg cut(4080);
    cut << uint8_t{3} << uint8_t{0};
    EXPECT_TRUE(session.Handle(cut).empty());
}

// In the arrow-sequence room a start is answered with the game start of the arrow play: success and
// the seed.
TEST_F(DemoArrowPlaySession, TheArrowRoomsStartCarriesTheSeed) {
    CMsg enter(3002);
    enter << uint8_t{7} << std::string() << uint8_t{0};
    std::vector<CMsg> joined = session.Handle(enter);
    ASSERT_EQ(joined.size(), 1u);
    CMsg start(4010);
    std::vector<CMsg> answers = session.Handle(start);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].GetID(), 4079);
    int32_t result = -1;
    uint32_t seed = 0;
    answers[0] >> result >> seed;
    EXPECT_EQ(result, 0);
    EXPECT_NE(seed, 0u);
    EXPECT_EQ(answers[0].GetRemaining(), 0u);
    // A start with bytes the plain sub-mode does not send is not answered.
    CMsg odd(4010);
    odd << uint8_t{1};
    EXPECT_TRUE(session.Handle(odd).empty());
}

// The arrow room's song end: the final results of its three seats in the client's form, then an
// empty gift list, or, when the server was started with the gift round, the guests' envelopes.
TEST_F(DemoArrowPlaySession, TheArrowRoomsSongEndsWithResultsAndOnRequestAGiftRound) {
    CMsg enter(3002);
    enter << uint8_t{7} << std::string() << uint8_t{0};
    session.Handle(enter);
    for (bool gifts : {false, true}) {
        session.EnableArrowGifts(gifts);
        CMsg end(4016);
        end << uint8_t{0} << uint8_t{1};
        std::vector<CMsg> answers = session.Handle(end);
        ASSERT_EQ(answers.size(), 2u);
        ASSERT_EQ(answers[0].GetID(), 4083);
        const auto results = CStateGamePlay_QK::ReadFinalResults(answers[0], false, false);
        ASSERT_TRUE(results.ok);
        ASSERT_EQ(results.entries.size(), 3u);
        EXPECT_EQ(answers[0].GetRemaining(), 0u);
        EXPECT_EQ(results.entries[0].row.seat, 0);
        EXPECT_EQ(results.entries[0].row.rank, 1);
        EXPECT_GT(results.entries[0].row.score, results.entries[1].row.score);
        ASSERT_EQ(answers[1].GetID(), 2111);
        uint32_t count = 99;
        answers[1] >> count;
        EXPECT_EQ(count, gifts ? 3u : 0u);
        if (gifts) {
            uint32_t item = 0;
            std::string giver, receiver;
            answers[1] >> item >> giver >> receiver;
            EXPECT_EQ(item, 100966u);
            EXPECT_EQ(giver, CDemoRoomGuests::Names()[0]);
            EXPECT_EQ(receiver, "eve");
        }
    }
}

// The guests' round: seats 1 and 2 by turns, one finish a bar from the song's first bar, each
// guest's combo broken by its fifth finish; nothing outside the arrow room, nothing after the end.
TEST_F(DemoArrowPlaySession, TheGuestsJudgeOnTheBarsOfTheSongInTheArrowRoomOnly) {
    CMsg ready(4027);
    session.Handle(ready);
    EXPECT_FALSE(session.NextDueIn().has_value());  // the dance room: no arrow guests

    CMsg enter(3002);
    enter << uint8_t{DEMO_ARROW_ROOM} << std::string() << uint8_t{0};
    session.Handle(enter);
    CMsg again(4027);
    session.Handle(again);
    const uint32_t barMs = static_cast<uint32_t>(4 * 60000 / DemoArrowSong::BPM);
    const uint32_t first = 5000 + DEMO_ARROW_START_DELAY_MS + DEMO_ARROW_LOGO_HOLD_MS + DemoArrowSong::FIRST_BAR * barMs;
    ASSERT_EQ(session.NextDueIn(), std::optional<uint32_t>(first - 5000));
    g_demoArrowNow = first - 1;
    EXPECT_TRUE(session.Due().empty());
    struct Seen {
        uint8_t seat, kind, combo;
        uint16_t bar;
        uint32_t gain;
    };
    std::vector<Seen> seen;
    auto take = [&] {
        for (CMsg& relay : session.Due()) {
            ASSERT_EQ(relay.GetID(), 4081);
            Seen s{};
            uint8_t skip = 0, partner = 0;
            uint16_t skip16 = 0, motion = 0;
            uint32_t fraction = 0;
            relay >> s.seat >> skip >> skip >> skip >> skip >> skip >> skip >> skip16 >> motion >> s.gain >> partner >>
                s.kind >> s.bar >> s.combo >> skip >> skip >> fraction;
            ASSERT_FALSE(relay.IsBad());
            EXPECT_EQ(relay.GetRemaining(), 0u);
            EXPECT_EQ(partner, 255);
            seen.push_back(s);
        }
    };
    g_demoArrowNow = first;
    take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].seat, 1);
    EXPECT_EQ(seen[0].bar, DemoArrowSong::FIRST_BAR + 1);
    EXPECT_EQ(session.NextDueIn(), std::optional<uint32_t>(barMs));
    g_demoArrowNow = first + 9 * barMs;  // a late link catches up in order
    take();
    ASSERT_EQ(seen.size(), 10u);
    const uint8_t kinds[5] = {0, 1, 2, 0, 4};
    const uint8_t combos[5] = {1, 2, 3, 4, 0};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].seat, i % 2 == 0 ? 1 : 2);
        EXPECT_EQ(seen[i].bar, DemoArrowSong::FIRST_BAR + 1 + i);
        EXPECT_EQ(seen[i].kind, kinds[i / 2 % 5]);
        EXPECT_EQ(seen[i].combo, combos[i / 2 % 5]);
        EXPECT_EQ(seen[i].gain == 0, seen[i].kind == 4);
    }
    // The song's end stops the round.
    CMsg end(4016);
    end << uint8_t{0} << uint8_t{1};
    session.Handle(end);
    EXPECT_FALSE(session.NextDueIn().has_value());
    g_demoArrowNow = first + 100 * barMs;
    EXPECT_TRUE(session.Due().empty());
}

// The second guest leaves at a link check; from then on only the first guest's finishes are
// relayed, as nobody is relayed who is not in the room. The round's timing stays that of the song.
TEST_F(DemoArrowPlaySession, AGuestWhoLeftTheRoomIsRelayedNoMore) {
    CMsg enter(3002);
    enter << uint8_t{DEMO_ARROW_ROOM} << std::string() << uint8_t{0};
    session.Handle(enter);
    CMsg up(2048);
    session.Handle(up);
    CMsg ready(4027);
    session.Handle(ready);
    const uint32_t barMs = static_cast<uint32_t>(4 * 60000 / DemoArrowSong::BPM);
    const uint32_t first = 5000 + DEMO_ARROW_START_DELAY_MS + DEMO_ARROW_LOGO_HOLD_MS + DemoArrowSong::FIRST_BAR * barMs;
    const auto seats = [&] {
        std::vector<uint8_t> out;
        for (CMsg& relay : session.Due()) {
            uint8_t seat = 255;
            relay >> seat;
            out.push_back(seat);
        }
        return out;
    };
    g_demoArrowNow = first + barMs;
    EXPECT_EQ(seats(), (std::vector<uint8_t>{1, 2}));
    bool left = false;
    for (CMsg& told : session.Tick()) {
        uint8_t seat = 255;
        if (told.GetID() == 3007) told >> seat;
        left = left || seat == 2;
    }
    ASSERT_TRUE(left);
    g_demoArrowNow = first + 5 * barMs;
    EXPECT_EQ(seats(), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(session.NextDueIn(), std::optional<uint32_t>(barMs));
}

}  // namespace
