#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ChartWriter.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteLaneJudge.h"

namespace {

// One lane judge over packages made here, with the grades of a plain table and every sound and
// keysound recorded.
struct ModeJudgeRig {
    CNoteJudgeBook book;
    std::map<std::pair<int32_t, int32_t>, NotePackage> packages;
    std::unique_ptr<CNoteLaneJudge> judge;
    std::vector<int32_t> effects;
    std::vector<std::pair<uint32_t, int32_t>> keysounds;

    explicit ModeJudgeRig(int32_t keyType, int32_t difficulty = 0) {
        NoteJudgeRoom room;
        room.keyType = keyType;
        book.Reset(room);
        judge = std::make_unique<CNoteLaneJudge>(
            book,
            [this](int32_t m, int32_t c) -> const NotePackage* {
                const auto it = packages.find({m, c});
                return it == packages.end() ? nullptr : &it->second;
            },
            nullptr);
        judge->Reset(room, 8 * 192, 10);
        judge->m_difficulty = difficulty;
        judge->m_playEffect = [this](int32_t id) { effects.push_back(id); };
        judge->m_playEvent = [this](uint32_t e, int32_t ch) { keysounds.push_back({e, ch}); };
        judge->m_drumGrade = [](int32_t d, uint8_t&, bool) { return d <= 5 ? 4 : d <= 13 ? 3 : 1; };
    }
    // A package of `events` on (measure, channel), drum pads per place.
    NotePackage& Put(int32_t m, int32_t ch, const std::vector<uint32_t>& events, const std::vector<int32_t>& pads = {}) {
        NotePackage& p = packages[{m, ch}];
        p.Reset(m, uint16_t(ch), uint16_t(events.size()));
        p.events = events;
        for (size_t i = 0; i < pads.size(); ++i) p.Value(NoteValue::DrumPad, i) = pads[i];
        return p;
    }
    // Brings the note at global tick `t` of `channel` into its queue.
    void Enqueue(int32_t t, int32_t channel) { judge->EnqueueNote(t - book.Windows()[1], channel, 0.0f); }
};

}  // namespace

TEST(NoteModeJudge, DrumPadsJudgeTheirOwnNotes) {
    ModeJudgeRig rig(4);
    // The note on pad 0 is big: it keeps its place in the pad list.
    rig.Put(0, 2, {ChartEvent(4), ChartEvent(6), ChartEvent(5), 0}, {1, 2, 0, 0}).Value(NoteValue::DrumBig, 2) = 1;
    for (int32_t t : {0, 48, 96}) rig.Enqueue(t, 2);
    ASSERT_EQ(rig.judge->m_laneQueues[1].size(), 1u);
    ASSERT_EQ(rig.judge->m_laneQueues[2].size(), 1u);
    // Both keys: only pad 2's note is struck, and its sound is the kit's "both" sound.
    rig.judge->PressDrum(2, true, 46.0f, 100);
    EXPECT_TRUE(rig.judge->m_laneQueues[2].empty());
    EXPECT_EQ(rig.judge->m_laneQueues[1].size(), 1u);
    EXPECT_EQ(rig.book.m_judgeCounts[0], 1);
    EXPECT_EQ(rig.effects, std::vector<int32_t>{201});
    ASSERT_EQ(rig.keysounds.size(), 1u);
    EXPECT_EQ(rig.keysounds[0], std::make_pair(ChartEvent(6), 2));
    // Pad 1 alone strikes its own; a late press is a miss.
    rig.judge->PressDrum(1, false, 30.0f, 200);
    EXPECT_TRUE(rig.judge->m_laneQueues[1].empty());
    EXPECT_EQ(rig.book.m_judgeCounts[3], 1);
    // The big note stays in its pad list after it is judged, and is judged again by the next strike.
    rig.judge->PressDrum(0, false, 96.0f, 300);
    EXPECT_EQ(rig.judge->m_laneQueues[0].size(), 1u);
    EXPECT_EQ(rig.book.m_judgeCounts[0], 2);
    EXPECT_EQ(rig.effects.back(), 200);
    rig.judge->PressDrum(0, false, 104.0f, 310);
    EXPECT_EQ(rig.judge->m_laneQueues[0].size(), 1u);
    EXPECT_EQ(rig.book.m_judgeCounts[1], 1);
    // Pads outside 0..2 take no note.
    rig.Put(1, 2, {ChartEvent(4)}, {-1});
    rig.Enqueue(192, 2);
    for (const auto& queue : rig.judge->m_laneQueues)
        for (const PendingNote& n : queue) EXPECT_NE(n.measure, 1);
}

TEST(NoteModeJudge, DrumRollStrikesAndLimits) {
    struct Case {
        const char* name;
        uint8_t kind;
        std::vector<std::pair<int32_t, float>> presses;  // pad, position
        int32_t strikes;
    };
    const std::vector<Case> cases = {
        {"eleven strikes of ten", 1, {{1, 10}, {1, 12}, {1, 14}, {1, 16}, {1, 18}, {1, 20}, {1, 22}, {1, 24}, {1, 26},
                                      {1, 28}, {1, 30}},
         10},
        {"kind 1: pad 0 only first", 1, {{0, 10}, {0, 12}, {1, 14}}, 2},
        {"after the end within the window", 2, {{1, 96}, {1, 118}, {1, 119}}, 2},
        {"kind 2: pad 0 after the end only first", 2, {{0, 100}, {0, 101}}, 1},
    };
    for (const Case& c : cases) {
        ModeJudgeRig rig(4);
        NotePackage& p = rig.Put(0, 2, {ChartEvent(505, 2), 0, ChartEvent(1, 3), 0}, {0, 0, 0, 0});
        p.Value(NoteValue::DrumBig, 0) = c.kind == 2;
        rig.Enqueue(0, 2);
        ASSERT_EQ(rig.judge->m_longNotes.size(), 1u);
        NoteLongNote& roll = rig.judge->m_longNotes[0];
        EXPECT_EQ(roll.roll, 1);
        EXPECT_EQ(roll.rollKind, c.kind);
        EXPECT_EQ(roll.endTick, 96);
        roll.maxStrikes = 10;
        rig.judge->ActivateRoll(1, 2);  // the head is reached unpressed
        EXPECT_EQ(roll.state, 2) << c.name;
        rig.judge->m_laneQueues[0].clear();  // strikes only, no head to judge
        for (const auto& [pad, position] : c.presses) rig.judge->PressDrum(pad, true, position, 0);
        EXPECT_EQ(roll.strikes, c.strikes) << c.name;
        // Strikes build the combo and sound the kit: before the end base + 2, after it base + 1.
        EXPECT_EQ(rig.book.m_combo, c.strikes - 1) << c.name;
        EXPECT_EQ(int32_t(rig.effects.size()), c.strikes) << c.name;
        if (!rig.effects.empty()) {
            EXPECT_EQ(rig.effects.back(), c.presses.back().second < 96 ? 202 : 201) << c.name;
        }
        // An empty pad plays its last sound on its own channel.
        EXPECT_EQ(rig.keysounds.size(), c.presses.size()) << c.name;
    }
}

TEST(NoteModeJudge, MoveUpMissesEndTheRunAtHigherDifficulties) {
    for (const int32_t difficulty : {0, 2}) {
        ModeJudgeRig rig(3, difficulty);
        rig.judge->m_moveUpGrade = [](int32_t d, int32_t) { return d <= 5 ? 4 : 1; };
        rig.Put(0, 2, {ChartEvent(1), ChartEvent(2), ChartEvent(3), 0});
        for (int32_t t : {0, 48, 96}) rig.Enqueue(t, 2);
        rig.judge->PressMoveUp(0, false, 30.0f, 100);  // grade 1
        if (difficulty == 2) {
            EXPECT_EQ(rig.book.m_judgeCounts[3], 1);
            EXPECT_EQ(rig.effects, std::vector<int32_t>{194});
            EXPECT_EQ(rig.judge->m_moveUpFailed, 1);
            rig.judge->PressMoveUp(0, false, 48.0f, 200);  // blocked
            EXPECT_EQ(rig.judge->m_laneQueues[0].size(), 2u);
        } else {
            EXPECT_EQ(rig.book.m_judgeCounts, (std::array<int32_t, 4>{}));
            EXPECT_TRUE(rig.effects.empty());
            rig.judge->PressMoveUp(0, false, 96.0f, 200);  // a hit only flashes its key
            EXPECT_EQ(rig.book.m_laneFlashTime[0], 200u);
            EXPECT_EQ(rig.judge->m_laneQueues[0].size(), 1u);
        }
    }
}

TEST(NoteModeJudge, StepKeyRunSounds) {
    ModeJudgeRig rig(3);
    for (int32_t grade : {5, 5, 5, 5, 3, 5}) rig.judge->MoveUpJudged(grade, 6, 0, 0.0f, 10);
    EXPECT_EQ(rig.effects, (std::vector<int32_t>{196, 197, 197, 198, 195, 196}));
    EXPECT_EQ(rig.book.m_judgeCounts[0], 1);  // the run starts again after the grade 3
    EXPECT_EQ(rig.book.m_judgeCounts[1], 1);
    EXPECT_EQ(rig.book.m_combo, 0);
    rig.judge->m_moveUpMissMute = 1;
    rig.judge->MoveUpJudged(1, 6, 0, 0.0f, 20);
    EXPECT_EQ(rig.effects.size(), 6u);
    EXPECT_EQ(rig.book.m_judgeCounts[3], 1);
    EXPECT_EQ(rig.book.m_laneFlashTime[7], 20u);
}

TEST(NoteModeJudge, PassedMoveUpNotes) {
    ModeJudgeRig rig(3);
    std::vector<int32_t> hooked;
    rig.book.m_judgeHooks.push_back([&hooked](NoteJudgeRecord* r) { hooked.push_back(r->grade); });
    rig.Put(0, 2, {ChartEvent(1), 0, 0, 0});
    rig.Put(0, 8, {0, ChartEvent(2), 0, 0});
    rig.Enqueue(0, 2);
    rig.Enqueue(48, 8);
    const int32_t late = rig.book.Windows()[1] + 1;
    // A key note passes as a miss the hooks hear, without ending the run or counting.
    rig.judge->PassTick(late, 2, 0.0f, false, 100);
    EXPECT_EQ(hooked, std::vector<int32_t>{1});
    EXPECT_EQ(rig.book.m_judgeCounts, (std::array<int32_t, 4>{}));
    EXPECT_EQ(rig.judge->m_laneResult[0], 1);
    EXPECT_EQ(rig.book.m_laneFlashTime[7], 100u);
    // A passed step note is a counted miss with its sound.
    rig.judge->PassTick(48 + late, 8, 0.0f, false, 200);
    EXPECT_EQ(rig.book.m_judgeCounts[3], 1);
    EXPECT_EQ(rig.effects, std::vector<int32_t>{194});
    EXPECT_TRUE(rig.judge->m_laneQueues[6].empty());
}

TEST(NoteModeJudge, APassedDrumNoteSavedByLuckIsBestWithThePetsSoundAndAHit) {
    ModeJudgeRig rig(4);
    NoteJudgeRoom room;
    room.keyType = 4;
    room.petItem = 1000003;
    rig.book.Reset(room);
    rig.judge->Reset(room, 8 * 192, 10);
    const NoteRoomView view;  // the effect player keeps a reference
    CNoteEftMgr effects(view, nullptr);
    rig.book.m_pEffects = &effects;
    std::array<NoteXY, 7> xy{};
    xy[0] = {120.0f, 480.0f};
    rig.judge->m_laneXY = xy.data();
    std::vector<NoteRecord> records(2);
    records[1].bytes[0] = 1;
    rig.judge->m_noteRecords = &records;
    NotePackage& p = rig.Put(0, 2, {ChartEvent(4), ChartEvent(5)}, {1, 0});
    p.Value(NoteValue::NoteIndex, 0) = 0;
    p.Value(NoteValue::NoteIndex, 1) = 1;
    rig.Enqueue(0, 2);
    rig.Enqueue(96, 2);
    const int32_t late = rig.book.Windows()[1] + 1;
    rig.judge->PassTick(late, 2, 0.0f, false, 100);  // no luck: a miss
    EXPECT_EQ(rig.book.m_judgeCounts[3], 1);
    EXPECT_TRUE(rig.effects.empty());
    rig.judge->PassTick(96 + late, 2, 0.0f, true, 200);
    EXPECT_EQ(rig.book.m_judgeCounts[0], 1);
    EXPECT_EQ(rig.effects, (std::vector<int32_t>{200, 128}));  // the pad's sound, then the pet's
    EXPECT_EQ(records[1].bytes[1], 1);
    EXPECT_EQ(records[1].bytes[0], 0);
    // The best grade's hit, and the save's own hit at the drum's place.
    int hits = 0;
    for (int32_t i = 0; i < 100; ++i)
        hits += effects.GetSlot(i).active && effects.GetSlot(i).x == 120.0f && effects.GetSlot(i).lane == 0;
    EXPECT_EQ(hits, 2);
}
