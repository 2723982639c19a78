// One table per play message: the time sample answer, the prize note, the leave answer, the
// departures, the duel's done report, next bout, punishment, result motion and walk, the peer
// input, the play flag, other players' combos and expressions. Each row is the message as the
// server sends it, handed to the play's own message table; the row names what the play changes
// and what it sends. A row without a change asserts that nothing at all was stored: short, long
// and out-of-range messages land there.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "AvatarFixture.h"
#include "AvatarStageFixture.h"
#include "ByteWriter.h"
#include "DanceRoutine.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "SongDataWriter.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "platform/core/Time.h"
#include "platform/net/NetHandler.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "state/play/GameplayPk.h"
#include "state/play/GameplayReplies.h"
#include "state/play/StateGameplay.h"
#include "store/ActPrizeCache.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "CallRef.h"

namespace htA {

// A message body written field by field, little-endian.
inline CByteWriter W() { return {}; }

// A replay event without its time.
struct Event {
    uint8_t seat = 0;
    int32_t kind = 0;
    int32_t value = 0;
    uint32_t x = 0, y = 0, z = 0;
    uint8_t a = 0, b = 0, c = 0;
    bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{seat " << int(e.seat) << " kind " << e.kind << " value " << e.value << " pos " << e.x << "/" << e.y << "/"
              << e.z << " abc " << int(e.a) << "/" << int(e.b) << "/" << int(e.c) << "}";
}
Event Ev(uint8_t seat, int32_t kind, int32_t value = 0) { return Event{seat, kind, value}; }
Event MoveEv(uint8_t seat, int32_t kind, uint8_t direction, float x, float y, float z) {
    return Event{seat, kind, -1, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z), direction, 255, 0};
}

// What a dancer slot shows.
struct DancerView {
    bool present = false;
    uint8_t seat = 255;
    int32_t comboOn = 0, comboLevel = 0;
    uint8_t resultMotion = 0;
    int32_t walking = 0, walkDirection = 0;
    uint8_t hasWalkTarget = 0;
    float yaw = 0, x = 0, y = 0, z = 0, targetX = 0;
    bool operator==(const DancerView&) const = default;
};
std::ostream& operator<<(std::ostream& os, const DancerView& d) {
    if (!d.present) return os << "{none}";
    return os << "{seat " << int(d.seat) << " combo " << d.comboOn << "/" << d.comboLevel << " result " << int(d.resultMotion)
              << " walk " << d.walking << " dir " << d.walkDirection << " target " << int(d.hasWalkTarget) << "@" << d.targetX
              << " yaw " << d.yaw << " at " << d.x << "/" << d.y << "/" << d.z << "}";
}

struct PrizeNote {
    int32_t kind = 0;
    int32_t value = 0;
    uint8_t b0 = 0, b1 = 0;
    bool operator==(const PrizeNote&) const = default;
};
std::ostream& operator<<(std::ostream& os, const PrizeNote& n) {
    return os << "{" << n.kind << " " << n.value << " " << int(n.b0) << " " << int(n.b1) << "}";
}

// Everything the handlers of this file may change.
struct View {
    int phase = 0, nextState = 0, dancerCount = 0;
    uint8_t ownSlot = 0;
    bool ownDancer = false;
    std::array<uint8_t, 6> slotOfSeat{};
    std::array<DancerView, 6> dancers{};
    std::vector<Event> events;
    uint8_t leaveAcked = 0, peerDataReady = 0, wheelOpen = 0;
    std::vector<uint16_t> reversePicks;  // the note engine's
    int32_t punishment = 0;
    std::array<uint8_t, 6> actionBytes{};
    std::array<int32_t, 6> emotes{};
    uint32_t startTime = 0;
    uint8_t musicBegun = 0;
    std::vector<int> standingOrder;
    int currentBout = 0, contestantA = 0, contestantB = 0;
    uint8_t sideADone = 0, sideBDone = 0, matchFinished = 0, readySent = 0;
    std::array<uint8_t, 6> boutDone{};
    std::vector<PrizeNote> prizeNotes;
    bool clockSynced = false;
};

std::string Differences(const View& got, const View& want) {
    std::string out;
#define HTA_FIELD(f)                                                                                                       \
    if (!(got.f == want.f))                                                                                                \
        out += std::string(#f) + ": got " + testing::PrintToString(got.f) + ", want " + testing::PrintToString(want.f) + "\n";
    HTA_FIELD(phase)
    HTA_FIELD(nextState)
    HTA_FIELD(dancerCount)
    HTA_FIELD(ownSlot)
    HTA_FIELD(ownDancer)
    HTA_FIELD(slotOfSeat)
    for (size_t i = 0; i < 6; ++i)
        if (!(got.dancers[i] == want.dancers[i]))
            out += "dancer slot " + std::to_string(i) + ": got " + testing::PrintToString(got.dancers[i]) + ", want " +
                   testing::PrintToString(want.dancers[i]) + "\n";
    HTA_FIELD(events)
    HTA_FIELD(leaveAcked)
    HTA_FIELD(peerDataReady)
    HTA_FIELD(wheelOpen)
    HTA_FIELD(reversePicks)
    HTA_FIELD(punishment)
    HTA_FIELD(actionBytes)
    HTA_FIELD(emotes)
    HTA_FIELD(startTime)
    HTA_FIELD(musicBegun)
    HTA_FIELD(standingOrder)
    HTA_FIELD(currentBout)
    HTA_FIELD(contestantA)
    HTA_FIELD(contestantB)
    HTA_FIELD(sideADone)
    HTA_FIELD(sideBDone)
    HTA_FIELD(matchFinished)
    HTA_FIELD(readySent)
    HTA_FIELD(boutDone)
    HTA_FIELD(prizeNotes)
    HTA_FIELD(clockSynced)
#undef HTA_FIELD
    return out;
}

// A routine of eight segments of four units.
CDanceRoutine* Routine() {
    std::vector<DanceSegment> segments(8);
    for (DanceSegment& segment : segments) {
        segment.m_nSecondValue = 4;
        segment.m_steps.push_back(DanceStep{});
        segment.m_steps.back().m_strMotion = "step01";
        segment.m_steps.back().m_fDuration = 1.0f;
    }
    const std::vector<uint8_t> bytes = BuildDanceRoutine(3, 7, segments);
    auto* routine = new CDanceRoutine();
    EXPECT_TRUE(routine->LoadFromMemory(bytes.data(), bytes.size()));
    return routine;
}

class Receiver : public plat::INetDelegate {
public:
    void Invoke(plat::CMsg&) override {}
};

// A dialog standing in for the result or the partner dialog.
class Dialog : public CDlgBase {};

// Between two rows the play sends this; whatever the play sent for a row comes before it.
constexpr uint16_t kBarrier = 65001;

}  // namespace htA

// The rows' setups reach into the fixture, so all of it is public.
class PlayHandlerTablesA : public ::testing::Test {
public:
    struct Row {
        const char* name;
        std::function<void(PlayHandlerTablesA&)> setup;  // after the play is made; may make it again
        CByteWriter wire;
        std::function<void(htA::View&)> change;  // null: nothing stored
        std::vector<uint16_t> sent;               // ids the play sends, in order
    };

    PlayHandlerTablesA() {
        for (int i = 0; i < 6; ++i) {
            CPlayerInfo& p = players[i];
            std::fill(std::begin(p.wornItems), std::end(p.wornItems), 2147483647);
            std::fill(std::begin(p.baseParts), std::end(p.baseParts), 2147483647);
            std::snprintf(p.name, sizeof p.name, "p%d", i);
            p.gender = static_cast<uint8_t>(i % 2);
        }
        net().AddReceiver(&receiver);
        EXPECT_TRUE(net().Connect("127.0.0.1", peer.Port()));
        EXPECT_TRUE(PumpUntil(net(), [&] { return net().IsConnected(); }));
    }
    ~PlayHandlerTablesA() override {
        net().RemoveReceiver(&receiver);
        net().Close();
        play.reset();
        for (auto& seat : room.seatPlayers) seat = nullptr;
    }
    static plat::INetHandler& net() { return *CInstanceMgr::Instance()->GetNetHandler(); }

    // A play of `seated` players (seats 0 up) in the room's game mode, the own player on `ownSeat`.
    void Make(uint8_t gameMode = 0, int seated = 6, uint8_t ownSeat = 0) {
        play.reset();
        for (int i = 0; i < CRoomInfo::SEAT_COUNT; ++i) {
            room.seatPlayers[i] = i < seated ? &players[i] : nullptr;
            room.seatStates[i] = i < seated ? 1 : 0;
        }
        room.ownSeat = ownSeat;
        room.gameMode = gameMode;
        play = std::make_unique<CStateGameplay>();
        play->SetDancerCount(seated);
        play->BuildStageCast();
        play->AdoptRoutine(htA::Routine());
        play->InitScoring();
        replay = new CReplayRecord();
        replay->Begin();
        replay->StartRecording();
        play->AdoptReplay(replay);
        if (ownSeat >= 6) play->SetSpectator(true);
    }
    // A duel of six in its first bout: contestants in the slots of seats 0 and 3, dancing.
    void MakeDuel() {
        Make(1);
        GameplayPkState& pk = play->PkState();
        pk.boutCount = 3;
        pk.currentBout = 0;
        pk.contestantA = play->SeatToSlot(0);
        pk.contestantB = play->SeatToSlot(3);
        play->SetPhase(5);
    }
    CDancer* SlotDancer(int slot) { return play->GetDancer(slot); }

    htA::View Capture() const {
        htA::View v;
        v.phase = play->GetPhase();
        v.nextState = play->GetNextState();
        v.dancerCount = play->GetDancerCount();
        v.ownSlot = play->GetOwnSlot();
        v.ownDancer = play->GetOwnDancer() != nullptr;
        for (uint8_t s = 0; s < 6; ++s) v.slotOfSeat[s] = play->SeatToSlot(s);
        for (int i = 0; i < 6; ++i) {
            const CDancer* d = play->GetDancer(i);
            if (!d) continue;
            htA::DancerView& dv = v.dancers[static_cast<size_t>(i)];
            dv.present = true;
            dv.seat = play->SeatOfDancer(d);
            dv.comboOn = d->comboEffectOn;
            dv.comboLevel = d->comboEffectLevel;
            dv.resultMotion = d->resultMotionOn;
            dv.walking = d->walking;
            dv.walkDirection = d->walkDirection;
            dv.hasWalkTarget = d->hasWalkTarget;
            dv.targetX = d->walkTarget.x;
            dv.yaw = d->facingYaw;
            dv.x = d->stageOffset.x;
            dv.y = d->stageOffset.y;
            dv.z = d->stageOffset.z;
        }
        for (const ReplayEvent& e : replay->Events())
            v.events.push_back(htA::Event{e.seat, e.kind, e.value, e.x, e.y, e.z, e.a, e.b, e.c});
        const GameplayReplyState& r = play->Replies();
        v.leaveAcked = r.leaveAcked;
        v.wheelOpen = r.wheelOpen;
        v.punishment = r.punishment;
        v.actionBytes = r.actionBytes;
        for (size_t i = 0; i < 6; ++i) v.emotes[i] = r.emotes[i].expression;
        if (const CNoteMgr* notes = play->GetNoteMgr()) v.reversePicks = notes->Note()->m_reversePicks;
        const GameplaySongState& song = play->Song();
        v.peerDataReady = song.peerDataReady;
        v.startTime = song.startTime;
        v.musicBegun = song.musicBegun;
        v.standingOrder = song.standingOrder;
        const GameplayPkState& pk = play->Pk();
        v.currentBout = pk.currentBout;
        v.contestantA = pk.contestantA;
        v.contestantB = pk.contestantB;
        v.sideADone = pk.sideADone;
        v.sideBDone = pk.sideBDone;
        v.matchFinished = pk.matchFinished;
        v.readySent = pk.readySent;
        v.boutDone = pk.boutDone;
        if (const CActPrizeCache* cache = CActPrizeCache::Instance())
            for (const CPlayPrizeNote& n : cache->m_playNotes) v.prizeNotes.push_back({n.kind, n.value, n.bytes[0], n.bytes[1]});
        v.clockSynced = CInstanceMgr::Instance()->GetNormalTimer()->IsSynced();
        return v;
    }

    // Each row on a play made anew by `make`: the message goes through the play's message table;
    // the state afterwards is the state before with the row's change, and the play sent the row's
    // messages and nothing else.
    void RunTable(uint16_t id, CallRef<void()> make, const std::vector<Row>& rows) {
        for (size_t k = 0; k < rows.size(); ++k) {
            const Row& row = rows[k];
            SCOPED_TRACE(testing::Message() << id << ": " << row.name);
            make();
            if (row.setup) row.setup(*this);
            const htA::View before = Capture();
            plat::CMsg msg(id);
            if (const std::string& body = row.wire.Data(); !body.empty()) msg.WriteData(body.data(), body.size());
            msg.Clear();
            play->OnMessage(msg);
            htA::View want = before;
            if (row.change) row.change(want);
            const std::string diff = htA::Differences(Capture(), want);
            EXPECT_TRUE(diff.empty()) << diff;
            for (uint16_t sent : row.sent) peer.Expect(sent).AndMore();
            peer.Expect(htA::kBarrier).U32(static_cast<uint32_t>(k));
            SendToServer(CMsg(htA::kBarrier) << static_cast<uint32_t>(k), 0);
        }
        ASSERT_TRUE(PumpUntil(net(), [&] { return peer.Done(); })) << "the peer waits";
        EXPECT_TRUE(peer.WaitDone());
    }

    AvatarWorld world;
    CRoomInfo room;
    CPlayerInfo players[6];
    std::unique_ptr<CStateGameplay> play;
    CReplayRecord* replay = nullptr;
    htA::Receiver receiver;
    ScriptedPeer peer;
    TrustedCa trust{peer};
};

using htA::Ev;
using htA::MoveEv;
using htA::View;
using htA::W;

// 2030: the game clock takes the server's sample only while the song runs (phase 4 on) and no
// result is shown.
TEST_F(PlayHandlerTablesA, TimeSampleAnswersSetTheClockOnlyWhileTheSongRuns) {
    plat::INormalTimer& clock = *CInstanceMgr::Instance()->GetNormalTimer();
    const uint32_t sample = plat::timeGetTime();
    auto phase = [](int p) { return [p](PlayHandlerTablesA& f) { f.play->SetPhase(p); }; };
    auto synced = [](View& v) { v.clockSynced = true; };
    const std::vector<Row> rows = {
        {"the song runs", phase(4), W().U32(sample).U32(sample + 50000), synced, {}},
        {"the song ends", phase(6), W().U32(sample).U32(7), synced, {}},
        {"still loading", phase(3), W().U32(sample).U32(sample + 50000), nullptr, {}},
        {"the result shows",
         [](PlayHandlerTablesA& f) {
             f.play->SetPhase(5);
             f.play->SetResultDialog(new htA::Dialog());
         },
         W().U32(sample).U32(sample + 50000), nullptr, {}},
        {"an answer to no sample sent", phase(5), W().U32(sample + 1).U32(sample + 50000), nullptr, {}},
        {"short", phase(5), W().U32(sample).U16(1), nullptr, {}},
        {"long", phase(5), W().U32(sample).U32(sample + 50000).U8(0), nullptr, {}},
    };
    RunTable(2030, [&] {
        Make();
        clock.ResetSync();
        ASSERT_EQ(clock.GetDueSample(), sample);
        clock.OnSampleSent(sample);
    }, rows);
    clock.SuspendSync();
}

// 2097: the note goes to the prize cache's pending list: a value for kinds up to 1, two bytes
// for kinds from 2; a negative kind is not kept.
TEST_F(PlayHandlerTablesA, PrizeNotesReachThePendingListWhole) {
    CActPrizeCache cache;
    auto notes = [](std::vector<htA::PrizeNote> n) { return [n](View& v) { v.prizeNotes = n; }; };
    const std::vector<Row> rows = {
        {"kind 1 with its value", nullptr, W().U32(1).U32(70000), notes({{1, 70000, 0, 0}}), {}},
        {"kind 0 with its value", nullptr, W().U32(0).U32(9), notes({{0, 9, 0, 0}}), {}},
        {"kind 2 with its two bytes", nullptr, W().U32(2).U8(3).U8(4), notes({{2, 0, 3, 4}}), {}},
        {"kind 7 with its two bytes", nullptr, W().U32(7).U8(255).U8(1), notes({{7, 0, 255, 1}}), {}},
        {"a negative kind", nullptr, W().U32(0xFFFFFFFFu).U32(5), nullptr, {}},
        {"kind 1 cut short", nullptr, W().U32(1).U16(5), nullptr, {}},
        {"kind 2 with a value instead of two bytes", nullptr, W().U32(2).U32(5), nullptr, {}},
        {"kind 1 with a byte too many", nullptr, W().U32(1).U32(5).U8(0), nullptr, {}},
        {"no kind", nullptr, W().U16(1), nullptr, {}},
    };
    RunTable(2097, [&] {
        Make();
        cache.m_playNotes.clear();
    }, rows);
}

// 3006: result 0 sends the play to the hall (without a partner game), and in room type 3 marks
// the leave accepted; any other result changes nothing.
TEST_F(PlayHandlerTablesA, TheLeaveAnswerSendsThePlayToTheHall) {
    auto toHall = [](View& v) { v.nextState = CStateGameplay::HALL_STATE; };
    auto make = [](uint8_t roomType, uint16_t channel, bool partner) {
        return [=](PlayHandlerTablesA& f) {
            f.room.playRoomType = roomType;
            f.room.channelGroup = channel;
            f.Make();
            if (partner) f.play->SetPartnerDialog(new htA::Dialog());
        };
    };
    const std::vector<Row> rows = {
        {"accepted", make(0, 0, false), W().U32(0), toHall, {}},
        {"accepted in room type 3",
         make(3, 0, false),
         W().U32(0),
         [](View& v) {
             v.nextState = CStateGameplay::HALL_STATE;
             v.leaveAcked = 1;
         },
         {}},
        {"accepted during a partner game", make(0, 0, true), W().U32(0), nullptr, {}},
        {"accepted during a partner game in room mode 8", make(0, 8, true), W().U32(0), toHall, {}},
        {"refused", make(0, 0, false), W().U32(1), nullptr, {}},
        {"refused in room type 3", make(3, 0, false), W().U32(0xFFFFFFFFu), nullptr, {}},
        {"short", make(3, 0, false), W().U16(0).U8(0), nullptr, {}},
        {"long", make(3, 0, false), W().U32(0).U8(0), nullptr, {}},
    };
    RunTable(3006, [] {}, rows);
    room.playRoomType = 0;
    room.channelGroup = 0;
}

namespace htA {

// A departure from a room that keeps its slots packed: the leaver's slot takes the last slot's
// dancer, and the seat table follows.
void PackedDeparture(View& v, uint8_t seat) {
    v.events.push_back(Ev(seat, 1));
    const uint8_t freed = v.slotOfSeat[seat];
    if (freed == 255) return;
    const auto last = static_cast<uint8_t>(v.dancerCount - 1);
    v.dancerCount -= 1;
    v.slotOfSeat[seat] = 255;
    if (freed != last) {
        v.dancers[freed] = v.dancers[last];
        for (uint8_t& slot : v.slotOfSeat)
            if (slot == last) slot = freed;
    }
    v.dancers[last] = DancerView{};
    v.ownSlot = v.slotOfSeat[0];
}

}  // namespace htA

// 3007: a dancer's departure frees its slot (packed again outside the duels), the own departure
// goes to the hall; watchers, unknown seats, a replay played back and modes without dancers
// change no dancer.
TEST_F(PlayHandlerTablesA, DeparturesFreeTheLeaversSlotAndKeepTheOthersPacked) {
    Make();
    const uint8_t lastSeat = play->SeatOfDancer(play->GetDancer(5));
    ASSERT_LT(lastSeat, 6);
    auto duel = [](PlayHandlerTablesA& f) { f.MakeDuel(); };
    auto departs = [](uint8_t seat) { return [seat](View& v) { htA::PackedDeparture(v, seat); }; };
    const std::vector<Row> rows = {
        {"a dancer", nullptr, W().U8(2), departs(2), {}},
        {"a dancer, the new master and the room style behind", nullptr, W().U8(4).U8(1).U8(0), departs(4), {}},
        {"the dancer in the last slot", nullptr, W().U8(lastSeat), departs(lastSeat), {}},
        {"the own player",
         nullptr,
         W().U8(0),
         [](View& v) {
             htA::PackedDeparture(v, 0);
             v.nextState = CStateGameplay::HALL_STATE;
             v.ownDancer = false;
         },
         {}},
        {"a watcher", nullptr, W().U8(9), nullptr, {}},
        {"seat 16", nullptr, W().U8(16), nullptr, {}},
        {"seat 255", nullptr, W().U8(255), [](View& v) { v.events.push_back(Ev(255, 1)); }, {}},
        {"while the replay plays back", [](PlayHandlerTablesA& f) { f.replay->StartPlayback(); }, W().U8(2), nullptr, {}},
        {"a play without dancer steps", [](PlayHandlerTablesA& f) { f.Make(3); }, W().U8(2), nullptr, {}},
        {"short", nullptr, W(), nullptr, {}},
        {"long", nullptr, W().U8(2).U8(1).U8(0).U8(0), nullptr, {}},
        // The duels leave a hole; a contestant who leaves ends its side's bout.
        {"a duel's contestant",
         duel,
         W().U8(3),
         [](View& v) {
             const uint8_t slot = v.slotOfSeat[3];
             v.events.push_back(Ev(3, 1));
             v.dancerCount -= 1;
             v.dancers[slot] = htA::DancerView{};
             v.contestantB = -1;
             v.sideBDone += 1;
         },
         {}},
        {"a duel's watcher",
         duel,
         W().U8(1),
         [](View& v) {
             v.events.push_back(Ev(1, 1));
             v.dancerCount -= 1;
             v.dancers[v.slotOfSeat[1]] = htA::DancerView{};
         },
         {}},
        {"a duel whose result shows",
         [](PlayHandlerTablesA& f) {
             f.MakeDuel();
             f.play->SetResultDialog(new htA::Dialog());
         },
         W().U8(1),
         nullptr,
         {}},
    };
    RunTable(3007, [&] { Make(); }, rows);
}

// 4020: the contestant of the seat has finished its bout; both sides done end the match.
TEST_F(PlayHandlerTablesA, DoneReportsCountTheContestantsSide) {
    const std::vector<Row> rows = {
        {"contestant A",
         nullptr,
         W().U8(0),
         [](View& v) {
             v.sideADone = 1;
             v.boutDone[v.slotOfSeat[0]] = 1;
         },
         {}},
        {"contestant B",
         nullptr,
         W().U8(3),
         [](View& v) {
             v.sideBDone = 1;
             v.boutDone[v.slotOfSeat[3]] = 1;
         },
         {}},
        {"the last side of the last bout",
         [](PlayHandlerTablesA& f) {
             f.play->PkState().currentBout = 2;
             f.play->PkState().sideADone = 3;
             f.play->PkState().sideBDone = 2;
         },
         W().U8(3),
         [](View& v) {
             v.sideBDone = 3;
             v.boutDone[v.slotOfSeat[3]] = 1;
             v.matchFinished = 1;
             v.phase = 6;
         },
         {}},
        {"a watcher", nullptr, W().U8(1), nullptr, {}},
        {"seat 6", nullptr, W().U8(6), nullptr, {}},
        {"seat 255", nullptr, W().U8(255), nullptr, {}},
        {"not a duel",
         [](PlayHandlerTablesA& f) {
             f.Make();
             f.play->PkState().contestantA = f.play->SeatToSlot(0);
         },
         W().U8(0),
         nullptr,
         {}},
        {"short", nullptr, W(), nullptr, {}},
        {"long", nullptr, W().U8(0).U8(0), nullptr, {}},
    };
    RunTable(4020, [&] { MakeDuel(); }, rows);
}

// 4022: the next bout: the old contestants are done, the next pair walks to the duel places and
// the play waits for the bout's first beat from the start time; after the last bout the match
// is over and no bout starts.
TEST_F(PlayHandlerTablesA, TheNextBoutMovesTheNextPairInAndWaitsForItsStart) {
    const uint32_t start = 123456;
    const std::vector<Row> rows = {
        {"the second of three bouts",
         nullptr,
         W().U32(start),
         [&](View& v) {
             const auto a = static_cast<uint8_t>(v.contestantA), b = static_cast<uint8_t>(v.contestantB);
             v.currentBout = 1;
             v.sideADone = 1;
             v.sideBDone = 1;
             v.boutDone[a] = 1;
             v.boutDone[b] = 1;
             v.contestantA = 1;
             v.contestantB = 4;
             v.startTime = start;
             v.phase = 3;
             v.events.push_back(Ev(255, 10));
             // Six players stand on rows 0 to 5: the old contestant goes to the new one's
             // place, the new one to the duel place.
             for (auto [seat, place] : {std::pair<uint8_t, int>{a, 1}, {1, 0}, {b, 4}, {4, 3}}) {
                 const PkPlace& p = PkPlaceAt(place);
                 v.events.push_back(htA::Event{seat, 2, 0, std::bit_cast<uint32_t>(p.pos.x), std::bit_cast<uint32_t>(p.pos.y),
                                               std::bit_cast<uint32_t>(p.pos.z)});
             }
         },
         {}},
        {"after the last bout",
         [](PlayHandlerTablesA& f) {
             f.play->PkState().currentBout = 2;
             f.play->PkState().sideADone = 2;
             f.play->PkState().sideBDone = 2;
         },
         W().U32(start),
         [&](View& v) {
             v.currentBout = 2;
             v.sideADone = 3;
             v.sideBDone = 3;
             v.boutDone[static_cast<size_t>(v.contestantA)] = 1;
             v.boutDone[static_cast<size_t>(v.contestantB)] = 1;
             v.matchFinished = 1;
             v.phase = 6;
             v.startTime = start;
             v.events.push_back(Ev(255, 10));
         },
         {}},
        {"not a duel", [](PlayHandlerTablesA& f) { f.Make(); }, W().U32(start), nullptr, {}},
        {"short", nullptr, W().U16(1).U8(0), nullptr, {}},
        {"long", nullptr, W().U32(start).U8(0), nullptr, {}},
    };
    RunTable(4022, [&] { MakeDuel(); }, rows);
}

// 4024: the room's block of reversed notes, 60 values, taken by the note engine up to the first
// 0xFFFF (note numbers past its cells dropped) while the notes exist; the wait for it ends.
TEST_F(PlayHandlerTablesA, TheRoomsReversedNotesGoToTheNoteEngineOnlyWithNotes) {
    CByteWriter block;
    std::vector<uint16_t> values;
    for (uint16_t i = 0; i < 60; ++i) {
        values.push_back(static_cast<uint16_t>(i * 13 + 7));
        block.U16(values.back());
    }
    auto withNotes = [](PlayHandlerTablesA& f) { f.play->AdoptNoteMgr(new CNoteMgr(NoteRoomView::FromRoom(), NoteSkinChoice{}, 0)); };
    CByteWriter past;
    for (uint32_t value : {799u, 800u, 0xFFFEu, 0xFFFFu, 5u}) past.U16(static_cast<uint16_t>(value));
    past.Fill(110, 0xFF);
    const std::vector<Row> rows = {
        {"60 note numbers",
         withNotes,
         block,
         [&](View& v) {
             v.reversePicks = values;
             v.peerDataReady = 1;
         },
         {}},
        {"all 0xFF", withNotes, W().Fill(120, 0xFF), [](View& v) { v.peerDataReady = 1; }, {}},
        {"past the cells, then the end",
         withNotes,
         past,
         [](View& v) {
             v.reversePicks = {799};
             v.peerDataReady = 1;
         },
         {}},
        {"before the notes are made", nullptr, block, nullptr, {}},
        {"119 bytes", withNotes, W().Fill(119, 1), nullptr, {}},
        {"121 bytes", withNotes, W().Fill(121, 1), nullptr, {}},
        {"empty", withNotes, W(), nullptr, {}},
    };
    RunTable(4024, [&] { Make(); }, rows);
}

// 4026: the punishment the drawing client chose: one action byte a seated player, stored for
// the seats with a record; a byte outside the wheel's five rows counts as none (255); the last
// other byte is the punishment. The wheel opens once a play.
TEST_F(PlayHandlerTablesA, ThePunishmentOpensTheWheelOnceWithActionsInsideItsTable) {
    auto wheel = [](int32_t punishment, std::array<uint8_t, 6> actions) {
        return [=](View& v) {
            v.wheelOpen = 1;
            v.punishment = punishment;
            v.actionBytes = actions;
        };
    };
    const std::vector<Row> rows = {
        {"one punished player", nullptr, W().U8(255).U8(3).U8(255).U8(255).U8(255).U8(255),
         wheel(3, {255, 3, 255, 255, 255, 255}), {}},
        {"the last byte other than 255 wins", nullptr, W().U8(1).U8(255).U8(4).U8(255).U8(0).U8(255),
         wheel(0, {1, 255, 4, 255, 0, 255}), {}},
        {"nobody punished", nullptr, W().Fill(6, 255), wheel(-1, {255, 255, 255, 255, 255, 255}), {}},
        {"bytes outside the table count as none", nullptr, W().U8(5).U8(9).U8(200).U8(254).U8(255).U8(2),
         wheel(2, {255, 255, 255, 255, 255, 2}), {}},
        {"a seat without its record keeps no byte",
         [](PlayHandlerTablesA& f) { f.room.seatPlayers[2] = nullptr; },
         W().U8(255).U8(255).U8(2).U8(255).U8(255).U8(255),
         wheel(2, {255, 255, 255, 255, 255, 255}),
         {}},
        {"four seated players send four bytes", [](PlayHandlerTablesA& f) { f.Make(1, 4); }, W().U8(255).U8(255).U8(255).U8(1),
         wheel(1, {255, 255, 255, 1, 255, 255}), {}},
        {"four seated players, six bytes", [](PlayHandlerTablesA& f) { f.Make(1, 4); }, W().Fill(6, 1), nullptr, {}},
        {"the wheel already turns", [](PlayHandlerTablesA& f) { f.play->ReplyState().wheelOpen = 1; }, W().Fill(6, 1),
         nullptr, {}},
        {"short", nullptr, W().Fill(5, 1), nullptr, {}},
        {"long", nullptr, W().Fill(7, 1), nullptr, {}},
    };
    RunTable(4026, [&] { Make(1); }, rows);
}

// 4030: read and dropped.
TEST_F(PlayHandlerTablesA, ThePlayFlagIsReadAndChangesNothing) {
    const std::vector<Row> rows = {
        {"flag 1", nullptr, W().U8(1), nullptr, {}},
        {"flag 255", nullptr, W().U8(255), nullptr, {}},
        {"in a duel", [](PlayHandlerTablesA& f) { f.MakeDuel(); }, W().U8(0), nullptr, {}},
        {"short", nullptr, W(), nullptr, {}},
        {"long", nullptr, W().U8(1).U8(1), nullptr, {}},
    };
    RunTable(4030, [&] { Make(); }, rows);
}

// 4032: a dancer cheers or answers with a quick phrase: its result motion, recorded for the
// replay, unless it already shows one.
TEST_F(PlayHandlerTablesA, ResultMotionsPlayOnExistingDancersOnlyOnce) {
    auto motion = [](uint8_t dancer, uint8_t n) {
        return [=](View& v) {
            v.dancers[dancer].resultMotion = 1;
            v.dancers[dancer].walking = 0;
            v.events.push_back(htA::Event{dancer, 5, -1, 0, 0, 0, 255, n, 255});
        };
    };
    const std::vector<Row> rows = {
        {"dancer 2, motion 7", nullptr, W().U8(2).U8(7), motion(2, 7), {}},
        {"the own dancer", nullptr, W().U8(0).U8(1), motion(0, 1), {}},
        {"a walking dancer stops", [](PlayHandlerTablesA& f) { f.SlotDancer(1)->walking = 1; }, W().U8(1).U8(3), motion(1, 3), {}},
        {"a motion the library lacks", nullptr, W().U8(4).U8(250), motion(4, 250), {}},
        {"a dancer in its motion already", [](PlayHandlerTablesA& f) { f.SlotDancer(2)->resultMotionOn = 1; }, W().U8(2).U8(7),
         nullptr, {}},
        {"an empty slot", [](PlayHandlerTablesA& f) { f.Make(1, 4); }, W().U8(5).U8(7), nullptr, {}},
        {"dancer 6", nullptr, W().U8(6).U8(7), nullptr, {}},
        {"dancer 255", nullptr, W().U8(255).U8(7), nullptr, {}},
        {"short", nullptr, W().U8(2), nullptr, {}},
        {"long", nullptr, W().U8(2).U8(7).U8(0), nullptr, {}},
    };
    RunTable(4032, [&] { MakeDuel(); }, rows);
}

// 4034: a duel's watcher walks: mode 0 puts it on the sent place and starts the walk, mode 1
// turns it and ends the walk at the sent place. Contestants, unknown dancers, other modes and
// places that are not finite numbers on the stage change nothing.
TEST_F(PlayHandlerTablesA, WalksStartAndStopAtTheSentPlaceForTheDuelsWatchers) {
    auto walk = [](uint8_t d, uint8_t direction, uint8_t mode, float x, float y, float z) {
        return W().U8(d).U8(direction).U8(mode).F32(x).F32(y).F32(z);
    };
    const std::vector<Row> rows = {
        {"dancer 1 starts to the left",
         nullptr,
         walk(1, 1, 0, 25.5f, 0.0f, -40.0f),
         [](View& v) {
             htA::DancerView& d = v.dancers[1];
             d.x = 25.5f;
             d.y = 0.0f;
             d.z = -40.0f;
             d.walking = 1;
             d.walkDirection = 1;
             v.events.push_back(MoveEv(1, 8, 1, 25.5f, 0.0f, -40.0f));
         },
         {}},
        {"dancer 2 stops ahead of where it walks",
         [](PlayHandlerTablesA& f) {
             CDancer& d = *f.SlotDancer(2);
             d.walking = 1;
             d.walkDirection = 3;
             d.stageOffset = plat::D3DXVECTOR3{0.0f, 0.0f, 10.0f};
         },
         walk(2, 3, 1, 20.0f, 0.0f, 10.0f),
         [](View& v) {
             htA::DancerView& d = v.dancers[2];
             d.yaw = 270.0f;
             d.hasWalkTarget = 1;
             d.targetX = 20.0f;
             v.events.push_back(MoveEv(2, 9, 3, 20.0f, 0.0f, 10.0f));
         },
         {}},
        {"dancer 4 stops while standing",
         nullptr,
         walk(4, 0, 1, 5.0f, 0.0f, 5.0f),
         [](View& v) {
             v.dancers[4].yaw = 180.0f;
             v.events.push_back(MoveEv(4, 9, 0, 5.0f, 0.0f, 5.0f));
         },
         {}},
        {"mode 2", nullptr, walk(1, 1, 2, 25.5f, 0.0f, -40.0f), nullptr, {}},
        {"a contestant", nullptr, walk(0, 1, 0, 25.5f, 0.0f, -40.0f), nullptr, {}},
        {"dancer 6", nullptr, walk(6, 1, 0, 25.5f, 0.0f, -40.0f), nullptr, {}},
        {"dancer 255", nullptr, walk(255, 1, 0, 25.5f, 0.0f, -40.0f), nullptr, {}},
        {"an empty slot", [](PlayHandlerTablesA& f) { f.Make(1, 4); f.play->SetPhase(5); }, walk(5, 1, 0, 1.0f, 0.0f, 1.0f),
         nullptr, {}},
        {"before the duel dances", [](PlayHandlerTablesA& f) { f.play->SetPhase(3); }, walk(1, 1, 0, 25.5f, 0.0f, -40.0f),
         nullptr, {}},
        {"not a duel", [](PlayHandlerTablesA& f) { f.Make(); f.play->SetPhase(5); }, walk(1, 1, 0, 25.5f, 0.0f, -40.0f),
         nullptr, {}},
        {"direction 4", nullptr, walk(1, 4, 0, 25.5f, 0.0f, -40.0f), nullptr, {}},
        {"x not a number", nullptr, walk(1, 1, 0, std::numeric_limits<float>::quiet_NaN(), 0.0f, -40.0f), nullptr, {}},
        {"y infinite", nullptr, walk(1, 1, 0, 25.5f, std::numeric_limits<float>::infinity(), -40.0f), nullptr, {}},
        {"z far off the stage", nullptr, walk(1, 1, 1, 25.5f, 0.0f, -1e30f), nullptr, {}},
        {"short", nullptr, W().U8(1).U8(1).U8(0).F32(1.0f).F32(2.0f).U16(0), nullptr, {}},
        {"long", nullptr, walk(1, 1, 0, 25.5f, 0.0f, -40.0f).U8(0), nullptr, {}},
    };
    RunTable(4034, [&] { MakeDuel(); }, rows);
}

// 4036: another player's combo effect shows on its dancer and is recorded; the own one was
// shown when it was made. In the duels the seat names the dancer.
TEST_F(PlayHandlerTablesA, OtherPlayersCombosShowOnTheirDancers) {
    auto combo = [](uint8_t seat, int32_t level) {
        return [=](View& v) {
            v.events.push_back(Ev(seat, 6, level));
            if (v.slotOfSeat[seat] < 6) {
                v.dancers[v.slotOfSeat[seat]].comboOn = 1;
                v.dancers[v.slotOfSeat[seat]].comboLevel = level;
            }
        };
    };
    auto recorded = [](uint8_t seat, int32_t value) { return [=](View& v) { v.events.push_back(Ev(seat, 6, value)); }; };
    auto duel = [](PlayHandlerTablesA& f) { f.MakeDuel(); };
    const std::vector<Row> rows = {
        {"seat 2, level 3", nullptr, W().U8(2).U16(3), combo(2, 3), {}},
        {"seat 5, level 0", nullptr, W().U8(5).U16(0), combo(5, 0), {}},
        {"the own seat", nullptr, W().U8(0).U16(3), recorded(0, 3), {}},
        {"a level without an effect", nullptr, W().U8(2).U16(5), recorded(2, 5), {}},
        {"level 65535", nullptr, W().U8(2).U16(0xFFFF), recorded(2, 0xFFFF), {}},
        {"a watcher's seat", nullptr, W().U8(9).U16(3), nullptr, {}},
        {"seat 255", nullptr, W().U8(255).U16(3), recorded(255, 3), {}},
        {"a play without dancer steps", [](PlayHandlerTablesA& f) { f.Make(3); }, W().U8(2).U16(3), nullptr, {}},
        {"a duel's dancer 2", duel, W().U8(2).U16(4), combo(2, 4), {}},
        {"a duel's own seat", duel, W().U8(0).U16(4), recorded(0, 4), {}},
        {"a duel's seat 6", duel, W().U8(6).U16(4), nullptr, {}},
        {"short", nullptr, W().U8(2).U8(3), nullptr, {}},
        {"long", nullptr, W().U8(2).U16(3).U8(0), nullptr, {}},
    };
    RunTable(4036, [&] { Make(); }, rows);
}

// 4045: another player's expression bubble shows over its dancer; the own one, a seat without a
// dancer and an expression without a bubble change nothing.
TEST_F(PlayHandlerTablesA, OtherPlayersExpressionsShowOverTheirDancers) {
    auto bubble = [](uint8_t seat, int32_t x) { return [=](View& v) { v.emotes[v.slotOfSeat[seat]] = x; }; };
    const std::vector<Row> rows = {
        {"seat 4, expression 5", nullptr, W().U8(4).U16(5), bubble(4, 5), {}},
        {"seat 1, expression 0", nullptr, W().U8(1).U16(0), bubble(1, 0), {}},
        {"seat 3, expression 8", nullptr, W().U8(3).U16(8), bubble(3, 8), {}},
        {"the own seat", nullptr, W().U8(0).U16(5), nullptr, {}},
        {"expression 9", nullptr, W().U8(4).U16(9), nullptr, {}},
        {"expression 65535", nullptr, W().U8(4).U16(0xFFFF), nullptr, {}},
        {"a watcher's seat", nullptr, W().U8(9).U16(5), nullptr, {}},
        {"seat 255", nullptr, W().U8(255).U16(5), nullptr, {}},
        {"a watcher sees a dancer's bubble", [](PlayHandlerTablesA& f) { f.Make(0, 6, 8); }, W().U8(2).U16(5), bubble(2, 5), {}},
        {"a watcher, a watcher's seat", [](PlayHandlerTablesA& f) { f.Make(0, 6, 8); }, W().U8(9).U16(5), nullptr, {}},
        {"short", nullptr, W().U8(4).U8(5), nullptr, {}},
        {"long", nullptr, W().U8(4).U16(5).U8(0), nullptr, {}},
    };
    RunTable(4045, [&] { Make(); }, rows);
}

// 3007 on the play screen: the dancer moved into the leaver's slot takes its name tag along, and
// the last slot, empty now, shows no tag.
TEST(PlayHandlerTablesAOverlays, ADepartureMovesTheNameTagWithThePackedDancer) {
    CScriptMgr scripts;
    CInputActionMap actions;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui(SongTestUiFiles());
    SongTestWorld world(ui);
    avatar_stage::AvatarStage stage;
    std::array<CPlayerInfo, 6> seated{};
    // The room forgets the records before they go, after the play has gone.
    struct Unseat {
        CRoomInfo& room;
        ~Unseat() {
            for (CPlayerInfo*& seat : room.seatPlayers) seat = nullptr;
        }
    } unseat{*world.room};
    const SongTestReleaseFirst release{ui};
    for (int seat = 0; seat < 6; ++seat) {
        CPlayerInfo& p = seated[static_cast<size_t>(seat)];
        std::fill(std::begin(p.wornItems), std::end(p.wornItems), 2147483647);
        std::fill(std::begin(p.baseParts), std::end(p.baseParts), 2147483647);
        std::snprintf(p.name, sizeof p.name, "tag%d", seat);
        world.room->seatPlayers[seat] = &p;
        world.room->seatStates[seat] = 1;
    }
    peer.Ignore(CStateGameplay::MSG_SEGMENT_SCORE_REQ);
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateGameplay::STATE_ID);
    auto play = [&] { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); };
    ASSERT_TRUE(SongTestRunUntil(ui, [&] { return play() && play()->GetPhase() == 2; }));
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(peer.WaitDone());
    // The start a minute ahead: the cast stands on the stage with its tags until then.
    peer.Send(SongTestMsg(CStateGameplay::MSG_SONG_START_NTF, SongTestGameNow() + 60000));
    ASSERT_TRUE(SongTestRunUntil(ui, [&] { return play()->GetPhase() == 3; }));
    ui.Frames(10, 50);
    CStateGameplay& p = *play();
    ASSERT_EQ(p.GetDancerCount(), 6);
    ASSERT_NE(p.GetDancer(5), nullptr);
    auto label = [&](int slot) {
        const Ctl2D::CCtlLabel* l = p.GetNameLabel(slot);
        return l ? l->GetText() : std::string("(none)");
    };
    auto tagShown = [&](int slot) { return p.GetNameTag(slot) && p.GetNameTag(slot)->IsShown(); };
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(label(slot), "tag" + std::to_string(p.SeatOfDancer(p.GetDancer(slot)))) << slot;
        EXPECT_TRUE(tagShown(slot)) << slot;
    }
    // A dancer leaves from a slot before the last: the last one's dancer moves in with its name.
    uint8_t leaver = 1;
    while (p.SeatToSlot(leaver) == 5) ++leaver;
    const uint8_t freed = p.SeatToSlot(leaver);
    const uint8_t movedSeat = p.SeatOfDancer(p.GetDancer(5));
    CMsg left(GAMEPLAY_MSG_PLAYER_LEFT);
    left << leaver;
    left.Clear();
    p.OnMessage(left);
    EXPECT_EQ(p.SeatToSlot(movedSeat), freed);
    EXPECT_EQ(label(freed), "tag" + std::to_string(movedSeat));
    EXPECT_TRUE(tagShown(freed));
    EXPECT_FALSE(tagShown(5));
    // The dancer in the last slot in use leaves: nothing moves, its tag goes.
    const uint8_t lastSeat = p.SeatOfDancer(p.GetDancer(4));
    CMsg again(GAMEPLAY_MSG_PLAYER_LEFT);
    again << lastSeat;
    again.Clear();
    p.OnMessage(again);
    EXPECT_EQ(p.GetDancerCount(), 4);
    EXPECT_FALSE(tagShown(4));
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(label(slot), "tag" + std::to_string(p.SeatOfDancer(p.GetDancer(slot)))) << slot;
}
