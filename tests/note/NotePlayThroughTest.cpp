#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "AudioSynth.h"
#include "DemoJudgeScript.h"
#include "DemoSong.h"
#include "GameFolder.h"
#include "NoteFixture.h"
#include "NoteQuadRecorder.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteMgr.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"
#include "system/InputActionMap.h"
#include "system/InputEvent.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

// One planned key: a press (and its release) at `offset` ms from a note's time.
struct PlayThroughKey {
    int32_t tick;  // the chart tick the offset counts from
    int32_t lane;
    int32_t offset;
    bool press;
};

constexpr uint32_t kPlayThroughCodes[4] = {31, 32, 33, 57};  // S, D, F, Space

// What one play of the demo song left behind.
struct PlayThroughResult {
    std::array<int32_t, 4> counts{};
    int32_t combo = 0;
    int32_t streak = 0;
    std::vector<int32_t> holdStates;
    std::vector<int32_t> grades;  // in the order the listeners heard them
    std::vector<uint32_t> laneResults;
    int musicStarts = 0;
    std::map<int32_t, int32_t> hookedTicks;  // tick -> lane channels the tick hook saw
    int32_t state = 0;
};

// The recorded input over the demo chart: plain notes in a cycle of offsets (grades 4, 4, 3, 4,
// 2, 1, unpressed, 4 under the demo rules), and the long notes held to the tail, pressed too late
// to hold, or never let go.
std::vector<PlayThroughKey> PlayThroughPlan(const CNewNote& note, std::array<int32_t, 4>* counts) {
    static const int32_t kPlainOffsets[8] = {0, 0, 80, 0, -135, 190, 100000, 40};
    static const int32_t kPlainGrades[8] = {4, 4, 3, 4, 2, 1, 1, 4};
    std::vector<PlayThroughKey> keys;
    size_t plain = 0, hold = 0;
    auto count = [counts](int32_t grade) { (*counts)[size_t(grade >= 2 ? 4 - grade : 3)] += 1; };
    for (int32_t m = 0; m <= note.GetMeasureCount(); ++m)
        for (int32_t c = 2; c <= 5; ++c) {
            const NotePackage* p = note.Package(m, c);
            if (!p || !p->count) continue;
            for (size_t i = 0; i < p->count; ++i) {
                const uint32_t e = p->events[i];
                if (!e) continue;
                const int32_t tick = m * 192 + int32_t(i) * p->Spacing();
                const int32_t lane = c - 2;
                if (NoteEventKind(e) == 0) {
                    const size_t k = plain++ % 8;
                    count(kPlainGrades[k]);
                    if (kPlainOffsets[k] == 100000) continue;
                    keys.push_back({tick, lane, kPlainOffsets[k], true});
                    keys.push_back({tick, lane, kPlainOffsets[k] + 60, false});
                } else if (NoteEventKind(e) == 2) {
                    const int32_t tail = tick + 96;
                    switch (hold++ % 3) {
                    case 0:  // held to the tail: 4 and 4
                        keys.push_back({tick, lane, 0, true});
                        keys.push_back({tail, lane, 30, false});
                        count(4), count(4);
                        break;
                    case 1:  // a late head cannot be held; the tail passes as a miss
                        keys.push_back({tick, lane, 150, true});
                        keys.push_back({tail, lane, 0, false});
                        count(2), count(1);
                        break;
                    default:  // held past the tail: a miss when it leaves the window
                        keys.push_back({tick, lane, 0, true});
                        count(4), count(1);
                        break;
                    }
                }
            }
        }
    return keys;
}

}  // namespace

class NotePlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetTimeSource(clock.AsSource());
        for (const auto& [name, bytes] : DemoSong().looseFiles) folder.WriteFile(SlashName(name), bytes);
        for (const auto& files : {DemoNoteImageFiles(), DemoEffectSetFiles()})
            for (const auto& [name, bytes] : files) folder.WriteFile("Datas/" + SlashName(name), bytes);
    }
    // The judge script arrives from the server in pieces during server selection.
    void ReceiveScript(bool autoPlay) {
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript(autoPlay), 700))
            config.ReceiveJudgeScriptPiece(piece);
    }
    void TearDown() override {
        ResetPack();
        plat::SetTimeSource({});
    }
    static std::string SlashName(std::string name) {
        std::replace(name.begin(), name.end(), '\\', '/');
        return name;
    }

    // `chatAutoPlay`: the chat's auto-play flag; `pressKeys`: the recorded input is played.
    // `luck`: the pet's luck chance in percent (-1: no lucky pet).
    PlayThroughResult Play(uint32_t step, std::array<int32_t, 4>* planned = nullptr, bool chatAutoPlay = false,
                           bool pressKeys = true, int32_t luck = -1) {
        PlayThroughResult out;
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        local->Advance();
        NoteSkinChoice skin;
        skin.noteSkin = 2;
        CNoteMgr mgr(NoteRoom(0), skin, 0, local.get());
        CNewNote* note = mgr.Note();
        const NoteInfo chartInfo = DemoSong().chartInfo;
        EXPECT_TRUE(note->LoadNote(DEMO_SONG_NAME, &chartInfo)) << note->LastError();
        note->m_onMusicStart.push_back([&out](int32_t, CNewNote*) { ++out.musicStarts; });
        note->m_tickHookFlags = 1;
        note->m_tickHook = [&out](int32_t tick, int32_t channel) {
            if (channel >= 2 && channel <= 5) ++out.hookedTicks[tick];
        };
        std::array<int32_t, 4> counts{};
        const std::vector<PlayThroughKey> plan = PlayThroughPlan(*note, &counts);
        if (planned) *planned = counts;
        note->m_chatAutoPlay = chatAutoPlay;
        EXPECT_EQ(note->StartPlay(0, local->GetTime()), 2);
        note->PlayClock().m_luckChance = luck;
        note->LaneJudge()->m_listeners.push_back([&out](int32_t, int32_t grade) { out.grades.push_back(grade); });
        std::vector<InputEvent> input;  // the recorded keys, once the chart runs
        size_t next = 0;
        for (int frame = 0; frame < 100000 && note->m_state == 2; ++frame) {
            clock.Advance(step);
            local->Advance();
            const uint32_t now = local->GetTime();
            if (pressKeys && input.empty() && note->Effects()->State() == CNoteEftMgr::STATE_PLAY) {
                // The chart starts at this frame: -192 ticks plus the first read's 0.0001 s.
                for (const PlayThroughKey& k : plan) {
                    const double at = (double(k.tick) + 191.9904) / 0.096;
                    input.push_back({k.press ? 12u : 13u, kPlayThroughCodes[k.lane], 0,
                                     now + uint32_t(std::lround(at)) + uint32_t(k.offset)});
                }
                std::stable_sort(input.begin(), input.end(),
                                 [](const InputEvent& a, const InputEvent& b) { return int32_t(a.param3 - b.param3) < 0; });
            }
            // The keys reach the manager through the input action map, as the input thread left them.
            while (next < input.size() && int32_t(input[next].param3 - now) <= 0) actions.AppendEvent(input[next++]);
            mgr.Update(1);
            EXPECT_TRUE(actions.GetEvents().empty());
        }
        out.state = note->m_state;
        // The playfield sees the judge's flash times.
        if (note->JudgeBook().m_judgeCounts[0] > 0) {
            EXPECT_NE(note->m_laneFlashTime[0], -1);
        }
        EXPECT_EQ(uint32_t(note->m_laneFlashTime[7]), note->JudgeBook().m_laneFlashTime[7]);
        out.counts = note->JudgeBook().m_judgeCounts;
        out.combo = note->JudgeBook().m_combo;
        out.streak = note->JudgeBook().m_streak;
        for (const NoteLongNote& hold : note->LaneJudge()->m_longNotes) out.holdStates.push_back(hold.state);
        for (int32_t m = 0; m <= note->GetMeasureCount(); ++m)
            for (int32_t lane = 0; lane < 4; ++lane)
                if (const NotePackage* record = note->LaneTrack(m, lane))
                    out.laneResults.insert(out.laneResults.end(), record->events.begin(), record->events.end());
        return out;
    }

    plat::ManualClock clock{0xFFFF0000u};  // wraps during the song
    GameFolder folder;
    CRuntimeLog log;
    CServerConfig config;
    CScriptMgr scripts;
    CInputActionMap actions;
};

TEST_F(NotePlayThrough, TheDemoSongGradesAlikeAtEveryFrameStep) {
    ReceiveScript(false);
    std::array<int32_t, 4> planned{};
    const PlayThroughResult reference = Play(1, &planned);
    EXPECT_EQ(reference.state, 5);
    EXPECT_EQ(reference.musicStarts, 1);
    // The tick hook sees every scheduled tick once on each lane channel, up to the frame that
    // ends the song (15 measures of 192 ticks).
    auto hookedAll = [](const PlayThroughResult& r, uint32_t step) {
        ASSERT_FALSE(r.hookedTicks.empty());
        EXPECT_EQ(r.hookedTicks.begin()->first, -192);
        EXPECT_EQ(int32_t(r.hookedTicks.size()), r.hookedTicks.rbegin()->first + 193);
        EXPECT_GE(r.hookedTicks.rbegin()->first, 15 * 192 - 2 - int32_t(step) / 10);
        EXPECT_LT(r.hookedTicks.rbegin()->first, 15 * 192);
        for (const auto& [tick, channels] : r.hookedTicks) ASSERT_EQ(channels, 4) << tick;
    };
    hookedAll(reference, 1);
    EXPECT_EQ(reference.counts, planned);
    EXPECT_GT(planned[0], 20);
    EXPECT_GT(planned[1], 0);
    EXPECT_GT(planned[2], 0);
    EXPECT_GT(planned[3], 5);
    // Long notes: held to the tail (1), a late head and its passed tail (5), held past the tail (5).
    ASSERT_GE(reference.holdStates.size(), 3u);
    EXPECT_EQ(reference.holdStates[0], 1);
    EXPECT_EQ(reference.holdStates[1], 5);
    EXPECT_EQ(reference.holdStates[2], 5);
    // Each judged plain note leaves its grade in the lane's record of its measure.
    for (int32_t grade : {1, 2, 3, 4})
        EXPECT_NE(std::find(reference.laneResults.begin(), reference.laneResults.end(), uint32_t(grade)),
                  reference.laneResults.end())
            << grade;
    for (uint32_t step : {16u, 33u, 100u}) {
        SCOPED_TRACE(testing::Message() << "frame step " << step);
        const PlayThroughResult r = Play(step);
        EXPECT_EQ(r.state, 5);
        EXPECT_EQ(r.counts, reference.counts);
        EXPECT_EQ(r.combo, reference.combo);
        EXPECT_EQ(r.streak, reference.streak);
        EXPECT_EQ(r.holdStates, reference.holdStates);
        EXPECT_EQ(r.grades, reference.grades);
        EXPECT_EQ(r.laneResults, reference.laneResults);
        EXPECT_EQ(r.musicStarts, 1);
        hookedAll(r, step);
    }
    // A pet whose luck always holds: the script lifts the grades 2 and 3 to 4 and unhit plain
    // notes are saved as the best grade.
    const PlayThroughResult lucky = Play(16, nullptr, false, true, 100);
    EXPECT_EQ(lucky.counts[1], 0);
    EXPECT_EQ(lucky.counts[2], 0);
    EXPECT_LT(lucky.counts[3], reference.counts[3]);
    EXPECT_GT(lucky.counts[0], reference.counts[0] + reference.counts[1] + reference.counts[2]);
}

TEST_F(NotePlayThrough, AutoPlayNeedsTheScriptsAnswerAndTheChatFlag) {
    ReceiveScript(true);
    std::array<int32_t, 4> planned{};
    const PlayThroughResult automatic = Play(16, &planned, true, false);
    EXPECT_EQ(automatic.state, 5);
    // Every note at its own tick: plain notes and both ends of each long note are best grades.
    const int32_t notes = planned[0] + planned[1] + planned[2] + planned[3];
    EXPECT_EQ(automatic.counts, (std::array<int32_t, 4>{notes, 0, 0, 0}));
    EXPECT_EQ(automatic.holdStates, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(automatic.combo, notes - 1);
    // The script allows it, the chat flag is off: nobody plays, every note passes as a miss.
    const PlayThroughResult off = Play(16, nullptr, false, false);
    EXPECT_EQ(off.counts[0], 0);
    EXPECT_GT(off.counts[3], 0);
}

// A drum chart played through the engine's own clock and the two drum keys: plain notes on the
// three pads (both keys for the third), then a roll struck with the right key.
TEST_F(NotePlayThrough, ADrumChartFromStartToEnd) {
    ReceiveScript(false);
    ChartIn chart;
    for (int32_t m = 0; m < 4; ++m) {
        chart.packages[0].push_back({m, 9, {ChartEvent(1)}});
        chart.packages[0].push_back({m, 2, {1u, 2u, 3u, 0}});  // pads 0, 1, 2
    }
    chart.packages[0].push_back({4, 2, {ChartEvent(505, 2), 0, ChartEvent(1, 3), 0}});  // a roll on pad 0
    chart.packages[0].push_back({5, 9, {ChartEvent(1)}});
    const NoteSong song = WriteNoteSong(folder, "drum", chart, ".newGn");
    std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
    local->Advance();
    NoteSkinChoice skin;
    skin.keyType = 4;
    CNoteMgr mgr(NoteRoom(4), skin, 0, local.get());
    CNewNote* note = mgr.Note();
    ASSERT_TRUE(note->LoadNote("Music\\drum.xx", &song.chartInfo)) << note->LastError();
    ASSERT_EQ(note->StartPlay(0, local->GetTime()), 2);
    std::vector<std::pair<int32_t, int32_t>> heard;  // (lane, grade)
    note->LaneJudge()->m_listeners.push_back([&heard](int32_t lane, int32_t grade) { heard.push_back({lane, grade}); });
    // Keys: S strikes pad 0, D pad 1, D while S is held both pads.
    struct DrumKey {
        int32_t tick;
        uint32_t code;
        bool press;
    };
    std::vector<DrumKey> plan;
    for (int32_t m = 0; m < 4; ++m) {
        const int32_t t = m * 192;
        plan.insert(plan.end(), {{t, 31, true}, {t + 10, 31, false}, {t + 48, 32, true}, {t + 58, 32, false},
                                 {t + 96, 31, true}, {t + 96, 32, true}, {t + 106, 31, false}, {t + 106, 32, false}});
    }
    plan.insert(plan.end(), {{4 * 192, 31, true}, {4 * 192 + 5, 31, false}});
    for (int32_t k = 0; k < 12; ++k) plan.insert(plan.end(), {{4 * 192 + 8 + 7 * k, 32, true}, {4 * 192 + 11 + 7 * k, 32, false}});
    std::vector<InputEvent> input;
    size_t next = 0;
    for (int frame = 0; frame < 100000 && note->m_state == 2; ++frame) {
        clock.Advance(16);
        local->Advance();
        const uint32_t now = local->GetTime();
        if (input.empty() && note->Effects()->State() == CNoteEftMgr::STATE_PLAY) {
            for (const DrumKey& k : plan) {
                const double at = (double(k.tick) + 191.9904) / 0.096;
                input.push_back({k.press ? 12u : 13u, k.code, 0, now + uint32_t(std::lround(at))});
            }
            std::stable_sort(input.begin(), input.end(),
                             [](const InputEvent& a, const InputEvent& b) { return int32_t(a.param3 - b.param3) < 0; });
        }
        while (next < input.size() && int32_t(input[next].param3 - now) <= 0) actions.AppendEvent(input[next++]);
        mgr.Update(1);
    }
    EXPECT_EQ(note->m_state, 5);
    // Twelve pad notes and the roll's head at their time, nothing missed; the roll takes nine
    // strikes of twelve (one a sixteenth over its length) and closes without a miss.
    EXPECT_EQ(note->JudgeBook().m_judgeCounts, (std::array<int32_t, 4>{13, 0, 0, 0}));
    ASSERT_EQ(note->LaneJudge()->m_longNotes.size(), 1u);
    const NoteLongNote& roll = note->LaneJudge()->m_longNotes[0];
    EXPECT_EQ(roll.strikes, 9);
    EXPECT_EQ(roll.state, 1);
    EXPECT_EQ(note->JudgeBook().m_combo, 13 + 9 - 1);
    EXPECT_EQ(heard.size(), 13u);
    for (const auto& [lane, grade] : heard) EXPECT_EQ(lane, 0);
}

// The combo voices: the hundredth combo starts "SE\VOICE_0008.wav", which the engine opened when
// it was made; nothing sounds before it.
TEST_F(NotePlayThrough, TheHundredthComboSpeaksItsVoice) {
    ReceiveScript(false);
    SoundWorld sound(false);
    sound.WriteGameFile("SE\\VOICE_0008.wav", MakeWav(SynthTone(440.0, 4410, 44100, 1), 1, 44100));
    ChartIn chart;
    for (int32_t m = 0; m < 14; ++m) chart.packages[0].push_back({m, 2, std::vector<uint32_t>(8, ChartEvent(1))});
    const NoteSong song = WriteNoteSong(sound.folder, "combo", chart);
    NoteTestClock clock(5000);
    CNewNote note(NoteRoom(0), clock.Get());
    ASSERT_TRUE(note.LoadNote("Music\\combo.xx", &song.chartInfo)) << note.LastError();
    note.m_autoPlayItem = 1;  // every note hit on its tick
    ASSERT_EQ(note.StartPlay(0, clock.Now()), 2);
    uint32_t now = clock.Now();
    auto playTo = [&](int32_t combo) {
        for (int i = 0; i < 10000 && note.m_state == 2 && note.JudgeBook().m_combo < combo; ++i) {
            clock.Set(now += 16);
            note.PlayFrame(now, {});
        }
        return note.JudgeBook().m_combo == combo;
    };
    ASSERT_TRUE(playTo(99));
    EXPECT_EQ(PeakOf(sound.MixMs(20), 0), 0.0f);
    ASSERT_TRUE(playTo(100));
    EXPECT_GT(PeakOf(sound.MixMs(20), 0), 0.05f);
}
