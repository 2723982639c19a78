// Recording guards and playback timing of the replay record, on an injected local clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/timer/Timer.h"
#include "replay/ReplayRecord.h"

namespace {

// Every test gets its own clock, which it moves by hand, and compares event states before and
// after the step. Records borrow the clock by raw pointer, so they must not outlive the fixture.
class ReplayRecordTest : public ::testing::Test {
protected:
    // Members are initialised before the constructor body runs, so the clock already exists here
    // although it is declared last.
    ReplayRecordTest() { clock->SetTime(50000); }

    // A record that is recording, with the given time offset (0: none).
    std::unique_ptr<CReplayRecord> Recording(uint32_t offset = 0) {
        auto rec = std::make_unique<CReplayRecord>(clock.get());
        rec->Begin();
        rec->StartRecording();
        // An offset of 0 is ignored and does not use up the single setting, so a test may still
        // set a real offset later.
        rec->SetFirstValue(offset);
        return rec;
    }
    void Play(CReplayRecord& rec) { rec.StartPlayback(); }
    // Moves only the clock. Events change state at the next update call, so a test must follow
    // this with one.
    void After(uint32_t ms) { clock->SetTime(clock->GetTime() + ms); }
    // Lists kinds in the order the events were added, not in the order they came due. Events
    // already taken are no longer DUE and drop out.
    static std::vector<int32_t> DueKinds(const CReplayRecord& rec) {
        std::vector<int32_t> kinds;
        for (const ReplayEvent& e : rec.Events())
            if (e.state == ReplayEvent::DUE) kinds.push_back(e.kind);
        return kinds;
    }

    std::unique_ptr<plat::ILocalTime> clock{plat::CreateLocalTime()};
};

TEST_F(ReplayRecordTest, BeginAndTheHeadPrepareTheGameInfo) {
    CReplayRecord rec(clock.get());
    EXPECT_EQ(rec.HeadCounter(), -1);
    rec.Begin();
    ReplayGameInfo head;
    head.SetI32(20, 3);
    // The record writes its own four-byte mark after copying the head, so this byte must not
    // survive.
    head.SetU8(4, 'x');
    head.SetI32(200, 77);  // beyond the head: not copied
    rec.SetGameInfo(head);
    const ReplayGameInfo& info = rec.GameInfo();
    EXPECT_EQ(info.PlayerCount(), 3);
    // The length is given explicitly because the four bytes are followed by other fields, not by a
    // terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info.bytes[4]), 4), "ZEMR");
    EXPECT_EQ(info.U8(8), 0);
    // Segments without music hold -1 and pairs without a seat hold 255, since 0 is a valid seat.
    EXPECT_EQ(info.SegmentMusicId(1), -1);
    EXPECT_EQ(info.PairSeat(5), 255);
    EXPECT_EQ(rec.HeadCounter(), 0);
    rec.NextSegment(0, 1234);
    rec.NextSegment(7, 99);  // not a segment
    EXPECT_EQ(rec.GameInfo().SegmentMusicId(0), 1234);
    EXPECT_EQ(rec.SegmentCount(), 1);
}

TEST_F(ReplayRecordTest, AddersKeepToTheirStatesSeatsAndKinds) {
    CReplayRecord rec(clock.get());
    rec.Begin();
    // Before recording only the move and player events append.
    rec.AddEvent(1, 0, 6, 0, 0, 0, 12);
    rec.AddMoveEvent(2, 1, 8, 3, 1, 2, 3);
    rec.AddPlayerEvent(3, 6, 5, 4, 5);
    rec.StartRecording();
    struct Row {
        int seat;
        bool kept;
    };
    for (const Row& row : {Row{0, true}, Row{5, true}, Row{6, false}, Row{223, false}, Row{224, true}, Row{255, true},
                           Row{-1, true}, Row{-2, false}, Row{256, false}}) {
        // The size is taken anew for each row, so earlier rows and the two events added before
        // recording do not matter. Kept seats are the players 0 to 5 and the range 224 to 255,
        // with -1 as another way to write 255.
        const size_t before = rec.Events().size();
        rec.AddEvent(10, row.seat, 6, 0, 0, 0, 1);
        EXPECT_EQ(rec.Events().size(), before + (row.kept ? 1 : 0)) << "seat " << row.seat;
    }
    EXPECT_EQ(rec.Events().back().seat, 255);  // -1 is stored as 255
    rec.AddMoveEvent(11, 6, 8, 0, 0, 0, 0);     // moves: seats 0-5 only
    rec.AddPlayerEvent(12, 7, 5, 0, 0);         // player events: seats 0-6 only
    // The kind is 23, so the two small values and 99 are dropped while the position is still
    // stored.
    rec.AddEventEx(13, 2, 23, 1, 2, 99, 4, 5, 6);
    EXPECT_EQ(rec.Events().back().a, 0);  // a, b, value only for kind 22
    EXPECT_EQ(rec.Events().back().value, 0);
    EXPECT_FLOAT_EQ(rec.Events().back().X(), 4);
    rec.AddRoutineEvent(14, 2, 25, 3, 1.5f, 2);
    EXPECT_EQ(rec.Events().back().value, 0);  // kept only for kind 24
    // This adder takes no kind from the caller and stores 32 itself.
    rec.AddEvent32(15, 3, 1, 7);
    EXPECT_EQ(rec.Events().back().kind, 32);

    // Kind 7 ends the recording from inside the adder; no separate stop call is needed.
    rec.AddEvent(20, -1, 7, 0, 0, 0, -1);
    EXPECT_EQ(rec.State(), CReplayRecord::ENDED);
    EXPECT_EQ(rec.Events().back().kind, 7);  // the end event itself is recorded
    const size_t ended = rec.Events().size();
    rec.AddEvent(21, 0, 6, 0, 0, 0, 1);
    rec.AddQkEvent(22, 0, 1, 1);
    EXPECT_EQ(rec.Events().size(), ended);
    // Player and move events are accepted in every state tried here: before recording, during it
    // and after its end.
    rec.AddPlayerEvent(23, 0, 13, 1, 255);
    rec.AddMoveEvent(24, 0, 9, 1, 0, 0, 0);
    EXPECT_EQ(rec.Events().size(), ended + 2);
    // The count in the game info must follow the list through refused events as well as accepted
    // ones.
    EXPECT_EQ(rec.GameInfo().EventCount(), static_cast<int32_t>(rec.Events().size()));
    const ReplayEvent& move = rec.Events().back();
    EXPECT_EQ(move.value, -1);
    EXPECT_EQ(move.b, 255);
    // The size saved before the two late additions is also the index of the first of them.
    EXPECT_EQ(rec.Events()[ended].a, 255);  // player event
}

TEST_F(ReplayRecordTest, FirstValueAndPlayersAndPairs) {
    auto rec = Recording();
    rec->SetFirstValue(0);
    EXPECT_EQ(rec->GameInfo().TimeOffset(), 0u);
    // The first nonzero value is kept, so 2500 does not replace 1500.
    rec->SetFirstValue(1500);
    rec->SetFirstValue(2500);
    EXPECT_EQ(rec->GameInfo().TimeOffset(), 1500u);

    CPlayerInfo player;
    rec->AddPlayer(player, 2, nullptr);
    EXPECT_EQ(rec->Pet().petValueA, -1);  // no pet given: as it was
    CPetInfo pet;
    pet.petValueA = 1000122;
    pet.petByteB = 1;
    rec->AddPlayer(player, 4, &pet);
    rec->AddPlayer(player, 6, &pet);  // not a seat
    EXPECT_EQ(rec->Pet().petValueA, 1000122);
    EXPECT_EQ(rec->Pet().petByteB, 1);
    EXPECT_EQ(rec->PlayerCount(), 2);
    // Seat order records who joined first, not the lowest seat; the refused seat 6 leaves no
    // entry.
    EXPECT_EQ(rec->GameInfo().SeatOrder(0), 2);
    EXPECT_EQ(rec->GameInfo().SeatOrder(1), 4);
    EXPECT_EQ(rec->Joined(4), 1);
    EXPECT_EQ(rec->SeatStatus(2), 1);
    rec->SetPlayerValues(4, 1.5f, 0, -20);
    // Index 2 is the third of the values given, -20.
    EXPECT_FLOAT_EQ(rec->GameInfo().StartPosition(4, 2), -20);
    rec->SetPairSeat(1, 4);
    rec->SetPairByte(2, 1);
    EXPECT_EQ(rec->GameInfo().PairSeat(1), 4);
    EXPECT_EQ(rec->GameInfo().PairByte(2), 1);

    ScoreRecord score;
    score.seat = 4;
    score.segment = 1;
    rec->AddScoreRecord(score);
    score.segment = 5;  // no such list
    rec->AddScoreRecord(score);
    // Only the record for segment 1 counts; the one for segment 5 must not end up in another list.
    EXPECT_EQ(rec->ScoreList(1, 4).size(), 1u);
}

// Which time base playback uses: relative to the music start or the stored times.
TEST_F(ReplayRecordTest, TimeBaseByVersionAndPlayMode) {
    struct Row {
        bool fromFile;
        const char* version;
        uint8_t playMode;
        bool relative;
    };
    // A record not read from a file is relative whatever its mode. For one from a file both
    // version and mode count: REPLAY000013 is relative in modes 0, 4, 6 and 9 but not in mode 1,
    // and REPLAY000001 is not relative even in mode 0.
    const Row rows[] = {
        {false, "", 1, true},           {true, "REPLAY000001", 0, false}, {true, "REPLAY000013", 0, true},
        {true, "REPLAY000013", 4, true}, {true, "REPLAY000013", 6, true},  {true, "REPLAY000013", 9, true},
        {true, "REPLAY000013", 1, false}, {true, "REPLAY000002", 2, false},
    };
    for (const Row& row : rows) {
        auto rec = Recording(1000);
        ReplayGameInfo head;
        head.SetU8(42, row.playMode);
        rec->SetGameInfo(head);
        rec->SetVersionText(row.version);
        rec->SetFromFile(row.fromFile ? 1 : 0);
        // With an offset of 1000 this event is due 3000 - 1000 = 2000 ms after the start on the
        // relative base, and after 3000 ms on the stored one.
        rec->AddEvent(3000, 0, 6, 0, 0, 0, 0);
        Play(*rec);
        // At 2000 ms the two bases disagree, so this check tells them apart.
        After(2000);
        rec->UpdatePlayback();
        EXPECT_EQ(DueKinds(*rec).size(), row.relative ? 1u : 0u) << row.version << " mode " << int(row.playMode);
        After(1000);
        rec->UpdatePlayback();
        // By 3000 ms both bases agree. The count stays 1 for relative rows, because an event that
        // is already due is not added again.
        EXPECT_EQ(DueKinds(*rec).size(), 1u);
    }
}

TEST_F(ReplayRecordTest, EventsBeforeTheMusicPlayAtOnceOrNever) {
    auto rec = Recording(1000);
    // The first seven kinds are the ones that must not play; the other nine come due at once. All
    // are stamped 1000, equal to the offset, so the boundary itself counts as before the music.
    for (int32_t kind : {5, 6, 13, 18, 19, 20, 21, 1, 2, 3, 4, 12, 14, 17, 22, 37})
        kind == 5 || kind == 13 ? rec->AddPlayerEvent(1000, 0, kind, 0, 0) : rec->AddEvent(1000, 0, kind, 0, 0, 0, 0);
    rec->UpdatePlayback();  // nothing before playback
    EXPECT_TRUE(DueKinds(*rec).empty());
    Play(*rec);
    rec->UpdatePlayback();
    EXPECT_EQ(DueKinds(*rec), (std::vector<int32_t>{1, 2, 3, 4, 12, 14, 17, 22, 37}));
    // A long wait shows that the seven kinds are dropped, not merely late.
    After(100000);
    rec->UpdatePlayback();
    EXPECT_EQ(DueKinds(*rec).size(), 9u);
}

TEST_F(ReplayRecordTest, DueEventsAreTakenInListOrderAndSetSeatStatuses) {
    auto rec = Recording(1000);
    rec->AddEvent(1500, 3, 2, 10, 0, 10, -1);
    rec->AddEvent(1500, 1, 1, 0, 0, 0, 0);
    rec->AddEvent(1500, 240, 2, 0, 0, 0, -1);
    rec->AddEvent(1500, 255, 1, 0, 0, 0, 0);  // a file's seat that is no player's
    rec->AddEvent(1500, 4, 3, 0, 0, 0, 0);
    rec->AddEvent(1500, -1, 4, 0, 0, 0, -1);
    rec->AddEvent(9000, 3, 6, 0, 0, 0, 5);
    ReplayEvent e;
    EXPECT_EQ(rec->PopEvent(e), 0);  // not playing
    Play(*rec);
    rec->RewindPlayback(true);
    // The offset is 1000, so events stamped 1500 come due now and the one at 9000 does not.
    After(500);
    rec->UpdatePlayback();
    std::vector<uint8_t> seats;
    while (rec->PopEvent(e) == 1) seats.push_back(e.seat);
    EXPECT_EQ(seats, (std::vector<uint8_t>{3, 1, 240, 255, 4, 255}));
    // Taking an event of kind 1, 2 or 3 sets its seat's status to 2, 3 or 4. Seats 240 and 255 are
    // handed out like the others but belong to no player, so no status may change for them.
    EXPECT_EQ(rec->SeatStatus(3), 3);
    EXPECT_EQ(rec->SeatStatus(1), 2);
    EXPECT_EQ(rec->SeatStatus(4), 4);
    EXPECT_EQ(rec->SeatStatus(0), 1);
    EXPECT_EQ(rec->HeadCounter(), 1);

    // A seat that left keeps its taken events done; its later events still come due.
    rec->FinishPlayerEvents(3);
    // Only seat 3's taken event is closed; seat 1's stays TAKEN.
    EXPECT_EQ(rec->Events()[0].state, ReplayEvent::DONE);
    EXPECT_EQ(rec->Events()[1].state, ReplayEvent::TAKEN);
    // 8500 ms have now passed since the start, beyond the 9000 - 1000 = 8000 at which seat 3's
    // last event is due.
    After(8000);
    rec->UpdatePlayback();
    ASSERT_EQ(rec->PopEvent(e), 1);
    EXPECT_EQ(e.kind, 6);

    // Rewinding resets every event whatever its state, clears the joined marks, puts seat statuses
    // back to 1 and restarts the playback clock from now.
    rec->RewindPlayback(false);
    for (const ReplayEvent& event : rec->Events()) EXPECT_EQ(event.state, ReplayEvent::NEW);
    EXPECT_EQ(rec->HeadCounter(), 0);
    EXPECT_EQ(rec->Joined(3), 0);
    EXPECT_EQ(rec->SeatStatus(3), 1);
    EXPECT_EQ(rec->PlaybackStart(), clock->GetTime());
}

TEST_F(ReplayRecordTest, ArrowSequencePlaybackMarksByKind) {
    auto rec = Recording(1000);
    rec->AddValueEvent(300, 4, 25, 1);
    rec->AddQkEvent(2000, 0, 1, 2);
    rec->AddEvent30(2500, 0, 1, 2, 3, 4);
    rec->AddEvent(1800, 1, 2, 0, 0, 0, -1);  // after the offset: by the playback clock
    rec->AddPlayerEvent(800, 1, 13, 1, 2);   // at or before it: never
    rec->AddEvent(700, 1, 3, 0, 0, 0, 0);    // at or before it: by the stamp
    EXPECT_EQ(rec->Events()[0].seat, 0);

    // Before playback only the game-wide marks come due, and only they are taken.
    const uint32_t stamp = clock->GetTime();
    After(400);
    // The sequence time 5000 is already past the events at 2000 and 2500, yet these must wait for
    // playback. Only kind 25 is due, as 400 ms since the stamp exceed its 300.
    rec->UpdatePlaybackAt(stamp, 5000);
    EXPECT_EQ(DueKinds(*rec), (std::vector<int32_t>{25}));
    ReplayEvent e;
    ASSERT_EQ(rec->PopEventAny(e), 1);
    EXPECT_EQ(e.kind, 25);
    EXPECT_EQ(rec->PopEventAny(e), 0);

    Play(*rec);
    // Kind 28 goes by the sequence time passed in and is due at exactly 2000. Kind 25 was taken
    // above, so it is not listed again.
    rec->UpdatePlaybackAt(stamp, 2000);
    EXPECT_EQ(DueKinds(*rec), (std::vector<int32_t>{28}));
    After(400);
    // The stamp is now 800 ms old, which releases kind 3 at 700, and the sequence time 2600
    // releases kind 30 at 2500. The playback clock is only at 400, so kind 2 still waits.
    rec->UpdatePlaybackAt(stamp, 2600);
    EXPECT_EQ(DueKinds(*rec), (std::vector<int32_t>{28, 30, 3}));
    After(400);
    // The sequence time is unchanged; kind 2 comes due because playback has reached 1800 - 1000 =
    // 800 ms. It is listed before kind 3, as it was added earlier.
    rec->UpdatePlaybackAt(stamp, 2600);
    EXPECT_EQ(DueKinds(*rec), (std::vector<int32_t>{28, 30, 2, 3}));
    After(100000);
    rec->UpdatePlaybackAt(stamp, 100000);
    EXPECT_EQ(DueKinds(*rec).size(), 4u);  // the kind-13 event never
    // In playback PopEventAny takes like PopEvent, with seat statuses.
    std::vector<int32_t> taken;
    while (rec->PopEventAny(e) == 1) taken.push_back(e.kind);
    EXPECT_EQ(taken, (std::vector<int32_t>{28, 30, 2, 3}));
    // Seat 1 gets status 3 from kind 2 and then 4 from kind 3. The list order decides the final
    // value, although kind 3 came due first.
    EXPECT_EQ(rec->SeatStatus(1), 4);
}

}  // namespace
