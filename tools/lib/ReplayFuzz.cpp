/*
 * Runs arbitrary bytes through the replay readers and exercises whatever they accept. Six file
 * names times two rule sets give twelve readings, so the result lies between 0 and 12. An accepted
 * file is rebuilt into a CReplayRecord, written, played back, and its written bytes are read
 * again. Writing comes before playback, so playback cannot influence those bytes.
 */
#include "ReplayFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ReplaySample.h"
#include "platform/net/Msg.h"
#include "platform/timer/Timer.h"
#include "replay/ReplayReader.h"

namespace {

// Dates on each side of the thresholds the dance rules test, and a name without one.
constexpr const char* kFuzzNames[] = {"081218000000.rec", "081225000000.rec", "121225000000.rec",
                                      "130201000000.rec", "130501000000.rec", "replay.rec"};

[[noreturn]] void FuzzBroken(const char* what) {
    std::fprintf(stderr, "fuzz-replay: %s\n", what);
    // Aborting, rather than returning an error, makes a fuzzer record the input as a crash.
    std::abort();
}

void FuzzPlayBack(CReplayRecord& record, plat::ILocalTime& clock) {
    ReplayEvent e;
    record.StartPlayback();
    for (int frame = 0; frame < 40; ++frame) {
        // Forty steps of 997 move the clock on by 39,880 in all, while the second value handed to
        // UpdatePlaybackAt climbs from 0 to 78,000.
        clock.SetTime(clock.GetTime() + 997);
        record.UpdatePlayback();
        record.UpdatePlaybackAt(clock.GetTime() - 500, static_cast<uint32_t>(frame) * 2000u);
        while (record.PopEvent(e) == 1) record.FinishPlayerEvents(e.seat);
        record.PopEventAny(e);
    }
    record.RewindPlayback(false);
    record.UpdatePlayback();
}

}  // namespace

int ReplayFuzzOne(const uint8_t* data, size_t size) {
    // One clock serves all the readings and is not set back between them, so later records start
    // at a later time. It lives outside the loops because each record is given its raw pointer and
    // must not outlive it.
    std::unique_ptr<plat::ILocalTime> clock(plat::CreateLocalTime());
    clock->SetTime(1000);
    int accepted = 0;
    for (const char* name : kFuzzNames) {
        for (ReplayRules rules : {ReplayRules::Dance, ReplayRules::Qk}) {
            ReplayFileData d;
            if (ReadReplayBytes(data, size, name, rules, d) != ReplayReadResult::Read) continue;
            ++accepted;
            CReplayRecord record(clock.get());
            const uint8_t kind = d.gameInfo.PlayKind();
            std::string again;
            if (rules == ReplayRules::Dance) {
                RebuildDanceRecord(d, record);
                if (d.requestMusicData) (void)MakeReplayMusicDataReq(d);
                again = record.MakeFileBytes();
            } else {
                ApplyQkReplayHeader(d, record);
                RebuildQkRecord(d, record);
                // The step lists stay in d and are handed to the writer beside the record.
                again = record.MakeFileBytes(&d.qkGroups, &d.qkSingles);
            }
            FuzzPlayBack(record, *clock);
            // What the writer makes of a file that was read must read back (a play kind the
            // writer lays out otherwise than this reader reads is not such a file).
            const bool comparable = rules == ReplayRules::Dance ? kind != 1 : kind != 2;
            ReplayFileData back;
            const auto* bytes = reinterpret_cast<const uint8_t*>(again.data());
            // (Named by a late date: an early one makes the dance rules expect 12 pet slots.)
            if (comparable && ReadReplayBytes(bytes, again.size(), "991231235959.rec", rules, back) !=
                                  ReplayReadResult::Read)
                FuzzBroken(("a rewritten replay does not read back: " + back.failure).c_str());
        }
    }
    return accepted;
}

std::vector<std::string> ReplayFuzzSeeds() {
    std::vector<std::string> seeds;
    ReplaySampleOptions o;
    o.events = 30;
    o.stepsPerSong = 2;
    seeds.push_back(MakeSampleReplayBytes(o));
    o.playMode = 6;
    o.players = 3;
    seeds.push_back(MakeSampleReplayBytes(o));
    o.playMode = 2;
    o.players = 4;
    o.songs = 2;
    seeds.push_back(MakeSampleReplayBytes(o));
    // The reset drops the couple mode, the four players and the second song. 26 events then go
    // twice through the thirteen arrow-sequence kinds.
    o = ReplaySampleOptions();
    o.playKind = 1;
    o.events = 26;
    o.stepsPerSong = 1;
    seeds.push_back(MakeSampleReplayBytes(o));
    o.playKind = 2;
    o.pets = false;
    seeds.push_back(MakeSampleReplayBytes(o));
    return seeds;
}
