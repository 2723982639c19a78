/*
 * Checks the generators that deal key sequences from a demo step table: what each kind offers, how
 * typed keys match and complete a step, and how finishes and marks are made. The fixture loads the
 * judge script and the table and hands out QkPlay objects, each with its own random state, step
 * selection and generator. A round runs SetLevel, Generate, FeedKeys, GetCompletedId and
 * ClearInput, and outside free play a completed id becomes the code of the next Generate.
 * Sequences are turned into text by QkShow, so the expected values can be read as ids, keys and
 * marks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DemoJudgeScript.h"
#include "GameFolder.h"
#include "QkStepFixture.h"
#include "modes/JudgeScript.h"
#include "modes/QkSeqGen.h"
#include "modes/ScriptMgr.h"
#include "platform/timer/Timer.h"
#include "system/InputActionMap.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

// The DirectInput code that types a direction (WASD for 12..18).
uint32_t QkCodeOf(int32_t direction) {
    switch (direction) {
    case 1: return 79;
    case 2: return 208;
    case 3: return 81;
    case 4: return 203;
    case 6: return 205;
    case 7: return 71;
    case 8: return 200;
    case 9: return 73;
    case 12: return 31;
    case 14: return 30;
    case 16: return 32;
    case 18: return 17;
    // Zero stands for a direction without a key, such as 5 or 13.
    default: return 0;
    }
}

// Events are keyed by time, so the keys need distinct times; a second key at the same time would
// replace the first. With at = 500 a three-key step is typed at 500, 510 and 520.
QkKeyEvents QkTyping(const QkSeqRecord& target, uint32_t at) {
    QkKeyEvents events;
    for (int32_t i = 0; i < target.count; ++i) events[at + 10u * static_cast<uint32_t>(i)] = QkCodeOf(target.keys[i]);
    return events;
}

QkKeyEvents QkKeys(std::initializer_list<uint32_t> codes) {
    QkKeyEvents events;
    uint32_t t = 100;
    // The time is advanced before it is used, so the first key lies at 110 and the second at 120.
    // A test below relies on that 120.
    for (uint32_t code : codes) events[t += 10] = code;
    return events;
}

// "id:keys" with the marks that are set: m markMask, w wasdMask, p petMask (bit strings, key 0
// first).
std::string QkShow(const QkSeqRecord& r) {
    std::string text = std::to_string(r.id) + ":";
    for (int32_t i = 0; i < r.count; ++i) text += std::to_string(r.keys[i]) + (i + 1 < r.count ? "." : "");
    // A mask of zero adds nothing, not even its letter. Otherwise bit 0 is written first, under
    // the first key: a three-key step with petMask 1 ends in "p100", the reverse of the usual
    // binary notation.
    const auto bits = [&](char tag, uint32_t mask) {
        if (mask == 0) return;
        text += std::string(1, tag);
        for (int32_t i = 0; i < r.count; ++i) text += (mask >> i) & 1u ? '1' : '0';
    };
    bits('m', r.markMask);
    bits('w', r.wasdMask);
    bits('p', r.petMask);
    return text;
}

// An empty list gives "[]", which keeps "nothing offered" visible in the expected text.
std::string QkShow(const std::vector<QkSeqRecord>& records) {
    std::string text = "[";
    for (size_t i = 0; i < records.size(); ++i) text += (i ? " " : "") + QkShow(records[i]);
    return text + "]";
}

// One play's dealing from the demo table: the selection of the sub-mode, the generator of the
// kind, and `levels` rounds, each typing the auto-play target; then the finish sequences.
struct QkPlay {
    // Declared first because the selection and the generator are both built with it, and members
    // are destroyed in reverse order, so it outlives them.
    plat::CRandState rand;
    std::unique_ptr<CQkStepSelection> selection;
    std::unique_ptr<CQkSeqGen> gen;

    // The selection and the generator were given this object's random state, so a copy would not
    // be an independent play. Deleting the copy also removes the move; Play can still return one
    // by value because the object is built directly in the caller's variable.
    QkPlay(const QkPlay&) = delete;
    QkPlay& operator=(const QkPlay&) = delete;
    QkPlay(const CDomTable& table, int32_t subMode, int32_t kind, uint32_t seed, CJudgeScript* script) {
        const CArrowSongEntry song = QkSongWithSection(DemoArrowSong::FIRST_BAR, DemoArrowSong::LAST_BAR);
        // The selection must exist before the generator, which takes its steps from it, and both
        // draw from the same random state, so their order is part of the expected sequences.
        selection = std::make_unique<CQkStepSelection>(&table, &song, subMode, seed, rand);
        gen = CreateQkSeqGen(kind, seed, selection->GetSelectedSteps(), rand);
        // An unknown kind yields no generator, so gen may stay null here and the caller has to
        // check it.
        if (gen) gen->SetScript(script);
    }

    // Free play asks for special steps each round; the pet kinds deal marked.
    std::string Drive(const std::vector<int32_t>& levels, int32_t finishLevel) {
        const int32_t kind = gen->GetKind();
        const bool marked = kind == CQkSeqGen::KIND_PET || kind == CQkSeqGen::KIND_PET_HARD;
        std::string out = gen->Prepare(gen->GetSeed()) ? "" : "unprepared\n";
        int32_t code = kind == CQkSeqGen::KIND_FREE ? CQkSeqGen::CODE_SPECIAL : CQkSeqGen::CODE_FIRST;
        uint32_t at = 1000;
        for (int32_t level : levels) {
            gen->SetLevel(level);
            const bool made = marked ? gen->GenerateMarked(code, level, false) : gen->Generate(code, level);
            out += std::to_string(level) + (made ? " " : "! ") + QkShow(gen->GetCandidates());
            QkSeqRecord input, target;
            // Not every kind has a target; the expected preview line has no ">" part because this
            // call answers false there.
            if (gen->GetAutoPlayTarget(input, target)) {
                // Each round types 1000 later than the one before, so the times keep rising across
                // rounds.
                gen->FeedKeys(QkTyping(target, at += 1000));
                const int32_t done = gen->GetCompletedId();
                out += " >" + std::to_string(done);
                // After -1 the code stays, so the next round deals from the same step again. In
                // the tree case, level 6 offers seven-key steps after step 83; the input is full
                // after six keys, nothing is completed, and level 7 deals from 83 once more.
                if (kind != CQkSeqGen::KIND_FREE && done != -1) code = done;
            }
            // Without this the next round's keys would meet an input that still holds the finished
            // step.
            gen->ClearInput();
            out += "\n";
        }
        gen->SetLevel(finishLevel);
        const bool made = marked ? gen->GenerateMarked(CQkSeqGen::CODE_FINISH, finishLevel, false)
                                 : gen->Generate(CQkSeqGen::CODE_FINISH, finishLevel);
        return out + "F" + (made ? " " : "! ") + QkShow(gen->GetCandidates());
    }
};

class QkSeqGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pieces must reach the config before the judge script is built, because the script is
        // expected to be loaded as soon as it is constructed.
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript())) config.ReceiveJudgeScriptPiece(piece);
        judge = std::make_unique<CJudgeScript>();
        ASSERT_TRUE(judge->IsLoaded());
        QkLoadDom(demo, DemoStepInfoDom());
    }

    // Gives the same default seed to every play, which is what makes the expected texts
    // repeatable.
    QkPlay Play(int32_t subMode, int32_t kind, uint32_t seed = 20260101) {
        return QkPlay(demo, subMode, kind, seed, judge.get());
    }

    GameFolder folder;
    CRuntimeLog log;
    CServerConfig config;
    CScriptMgr mgr;
    CInputActionMap input;
    // Held by pointer because it can be built only in SetUp, after its pieces have arrived, and
    // not together with the other members.
    std::unique_ptr<CJudgeScript> judge;
    CDomTable demo;
};

// The texts fix the random draws as well as the rules: one draw more, fewer or in another order
// changes the sequences even if they would still be valid. Such a change means new expected texts
// for every kind it touches.
TEST_F(QkSeqGenTest, EveryKindDealsItsGoldenSequences) {
    struct Case {
        int32_t subMode, kind;
        std::vector<int32_t> levels;
        int32_t finishLevel;
        const char* golden;
    };
    // "1 [3:2] >3" reads: at level 1, step 3 with the single key 2 was offered and completed. The
    // free kind shows "[]" and still completes a step, because its list is empty until keys come
    // in. The two pet kinds deal the same steps with marks in the same places, but the hard one
    // replaces the key itself: 8.2.8 with p100 becomes 18.2.8 with w100.
    const Case cases[] = {
        {2, CQkSeqGen::KIND_SYNC4, {1, 3, 5, 6, 6, 9}, 9, "1 [3:2] >3\n3 [34:8.2.8] >34\n5 [52:6.2.2.4.2] >52\n6 [81:2.2.8.2.8.4] >81\n6 [68:4.8.8.8.6.6] >68\n"
             "9 [125:8.8.2.6.4.4.8.8.6] >125\nF [-3:4.6.6.2.6.8.2.8.4m000001000]"},
        {3, CQkSeqGen::KIND_SYNC8, {2, 6, 7, 9}, 9, "2 [4:6.4] >4\n6 [249:6.1.4.1.9.2] >249\n7 [267:3.7.8.7.7.3.1] >267\n9 [293:4.9.1.3.2.2.4.4.8] >293\n"
             "F [-3:2.8.8.6.3.4.6.9.2m010000000]"},
        {5, CQkSeqGen::KIND_CRAZY4, {6, 7, 11}, 11, "6 [82:2.8.8.2.8.2] >82\n7 [92:4.8.6.8.6.8.2] >92\n11 [150:8.4.6.6.6.2.2.4.4.4.8] >150\n"
             "F [-4:8.4.4.4.8.4.6.8.8.4.2m00000100000]"},
        {6, CQkSeqGen::KIND_CRAZY8, {6, 11}, 9, "6 [250:6.9.4.6.4.1] >250\n11 [318:4.2.3.3.3.1.1.7.2.2.4] >318\nF [-3:2.8.8.6.3.4.6.9.2m010000000]"},
        {1, CQkSeqGen::KIND_FREE, {6, 7, 6}, 6, "6 [] >68\n7 [] >84\n6 [] >69\n"
             "F [-3:2.4.6.2.4.4.4.6.8m000010000 -4:8.6.2.6.2.6.2.6.2m000000001 -5:8.6.6.6.8.4.2.2.4m000010000]"},
        {6, CQkSeqGen::KIND_PREVIEW, {6}, 11, "6 [250:6.9.4.6.4.1]\nF [-4:9.2.2.7.4.2.3.4.4.2.6]"},
        {0, CQkSeqGen::KIND_TREE, {6, 6, 6, 6, 6, 6, 7, 8}, 6, "6 [0:8 1:6 2:4] >0\n6 [7:2.6 10:8.8 14:6.8] >7\n6 [20:4.8.8 24:8.2.4 27:6.6.8] >20\n"
             "6 [48:8.2.4.4 49:6.8.4.4 36:2.6.4.8] >48\n"
             "6 [83:8.6.2.2.8.8 72:2.8.4.6.4.4 69:4.6.8.6.6.2] >83\n"
             "6 [86:2.8.8.2.8.6.4 90:6.2.4.8.6.4.4] >-1\n"
             "7 [99:6.4.6.4.4.6.2 97:8.6.4.6.4.4.4 94:2.4.2.6.6.2.6] >99\n"
             "8 [112:6.6.8.2.8.4.4.2 114:6.2.4.8.6.8.8.4 111:8.8.8.2.8.8.2.2] >112\n"
             "F [-3:2.4.6.2.4.4.4.6.8m000010000 -4:8.6.2.6.2.6.2.6.2m000000001 -5:8.6.6.6.8.4.2.2.4m000010000 "
             "-3:6.8.4.6.8.6.6.4.6m001000000]"},
        {7, CQkSeqGen::KIND_PET, {3, 5, 9}, 9, "3 [34:8.2.8p100] >34\n5 [52:6.2.2.4.2p00110] >52\n9 [125:8.8.2.6.4.4.8.8.6p100011010] >125\n"
             "F [-3:4.6.6.2.6.8.2.8.4m000001000p001110100]"},
        {8, CQkSeqGen::KIND_PET_HARD, {3, 5, 9}, 9, "3 [34:18.2.8w100] >34\n5 [52:6.2.12.14.2w00110] >52\n9 [125:18.8.2.6.14.14.8.18.6w100011010] >125\n"
             "F [-3:4.6.16.12.16.8.12.8.4m000001000w001110100]"},
    };
    for (const Case& c : cases) {
        QkPlay play = Play(c.subMode, c.kind);
        ASSERT_TRUE(play.gen) << c.kind;
        EXPECT_EQ(play.gen->GetKind(), c.kind);
        EXPECT_EQ(play.Drive(c.levels, c.finishLevel), c.golden) << "kind " << c.kind;
    }
}

TEST_F(QkSeqGenTest, UnknownKindMakesNoGenerator) {
    plat::CRandState rand;
    const QkSelectedSteps none;
    // Refusal is a null pointer together with a line in the log, so a caller has to test the
    // result before using it.
    for (int32_t kind : {-1, 9, 100}) EXPECT_EQ(CreateQkSeqGen(kind, 1, none, rand), nullptr);
    EXPECT_NE(folder.ReadFile("DefaultLog.xml").find("no sequence generator of kind 9"), std::string::npos);
}

// Each thread owns its play and its random state and shares just the loaded table. If any draw
// came from state common to both threads, their texts would differ from each other or from the run
// on the main thread.
TEST_F(QkSeqGenTest, TwoPlaysOnTwoThreadsDealAlike) {
    // Marks on, and eight directions from the five-key steps on: the deal generator serves the
    // Normal mode's marks and its eight-direction six-key draw.
    const auto deal = [this](uint32_t seed, std::string& out) {
        QkPlay play(demo, 0, CQkSeqGen::KIND_TREE, seed, nullptr);
        play.gen->SetMarkState(CQkSeqGen::STATE_ON);
        play.gen->Generate(CQkSeqGen::CODE_FIRST, 6);
        // Follows the first candidate from step to step, for at most twelve rounds or until
        // nothing is offered.
        for (int round = 0; round < 12 && !play.gen->GetCandidates().empty(); ++round) {
            const QkSeqRecord next = play.gen->GetCandidates().front();
            // The request takes effect with the Generate below, so the five-key steps are the
            // first dealt with eight directions.
            if (next.count == 4) play.gen->SetDirState(CQkSeqGen::STATE_ON_REQUESTED);
            // The level runs one ahead of the step just taken but stays within 6 to 9: a four-key
            // step gives 6, a seven-key step gives 8.
            play.gen->Generate(next.id, std::clamp(next.count + 1, 6, 9));
            out += QkShow(play.gen->GetCandidates()) + "\n";
        }
        play.gen->Generate(CQkSeqGen::CODE_FINISH, 9);
        out += QkShow(play.gen->GetCandidates());
    };
    std::string a, b, main, other;
    // std::thread copies its arguments, so the result strings are passed with std::ref. They may
    // be read after the joins and not before.
    std::thread first(deal, 777u, std::ref(a));
    std::thread second(deal, 777u, std::ref(b));
    first.join();
    second.join();
    deal(777u, main);
    // Another seed must give another text; otherwise the equal results above would prove nothing.
    deal(778u, other);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, main);
    EXPECT_NE(a, other);
    // Marked steps, and eight-direction ones, were dealt before the finish.
    const std::string steps = a.substr(0, a.rfind('\n'));
    EXPECT_NE(steps.find('m'), std::string::npos);
    EXPECT_NE(steps.find_first_of("1379"), std::string::npos);

}

// Both kinds are asked twice: first with eight directions off, when a diagonal leaves the input
// empty, then with them on, when the head of a real step from the table must be taken.
TEST_F(QkSeqGenTest, DiagonalsOnlyWhileEightDirectionsAreOn) {
    for (int32_t kind : {CQkSeqGen::KIND_TREE, CQkSeqGen::KIND_FREE}) {
        QkPlay play = Play(kind == CQkSeqGen::KIND_TREE ? 0 : 1, kind);
        CQkSeqGen& gen = *play.gen;
        gen.SetLevel(6);
        ASSERT_TRUE(gen.Generate(CQkSeqGen::CODE_SPECIAL, 6));
        EXPECT_FALSE(gen.FeedKeys(QkKeys({71, 79, 81, 73})));  // 7, 1, 3, 9
        EXPECT_EQ(gen.GetInput().count, 0) << kind;
        // A six-key eight-direction step that starts with a diagonal: its head is accepted now.
        gen.SetDirState(CQkSeqGen::STATE_ON);
        QkSeqRecord diagonal;
        // Stops at the first step whose first key is odd. Among the directions the diagonals 1, 3,
        // 7 and 9 are odd and 2, 4, 6 and 8 even.
        for (int32_t i = 0; i < gen.GetTable()->RowSize(8, 6) && diagonal.count == 0; ++i) {
            QkSeqRecord r;
            r.Init();
            r.FromStep(gen.GetTable()->StepAt(8, 6, i)->row.data());
            if (r.keys[0] % 2 != 0) diagonal = r;
        }
        ASSERT_GT(diagonal.count, 0);
        EXPECT_TRUE(gen.FeedKeys(QkKeys({30, QkCodeOf(diagonal.keys[0])})));  // A is no key here
        ASSERT_EQ(gen.GetInput().count, 1) << kind;
        EXPECT_EQ(gen.GetInput().keys[0], diagonal.keys[0]);
        // The ignored A was typed at 110 and the diagonal at 120, so the kept time shows that the
        // ignored key left no trace.
        EXPECT_EQ(gen.GetInput().times[0], 120u);
        EXPECT_FALSE(gen.GetCandidates().empty());
        for (const QkSeqRecord& c : gen.GetCandidates()) EXPECT_EQ(c.keys[0], diagonal.keys[0]);
    }
    // The four-key lists never take diagonals; the pet lists take W, A, S, D.
    QkPlay sync = Play(2, CQkSeqGen::KIND_SYNC4);
    sync.gen->Prepare(sync.gen->GetSeed());
    sync.gen->SetLevel(3);
    sync.gen->Generate(CQkSeqGen::CODE_FIRST, 3);
    // The state is switched on by hand here, so the refusal below comes from the kind and not from
    // the state.
    sync.gen->SetDirState(CQkSeqGen::STATE_ON);
    sync.gen->FeedKeys(QkKeys({71, 17}));
    EXPECT_EQ(sync.gen->GetInput().count, 0);
    QkPlay pet = Play(8, CQkSeqGen::KIND_PET_HARD);
    pet.gen->Prepare(pet.gen->GetSeed());
    pet.gen->SetLevel(3);
    // With true as the last argument all three keys of the step get marks; the expected texts
    // above use false and show a single one at this level.
    pet.gen->GenerateMarked(CQkSeqGen::CODE_FIRST, 3, true);
    QkSeqRecord input, target;
    ASSERT_TRUE(pet.gen->GetAutoPlayTarget(input, target));
    EXPECT_EQ(std::bitset<32>(target.wasdMask).count(), 3u);
    // Typing the target gives W, A, S or D for the keys above 10, so completing it shows that the
    // generator compares the replaced keys and not the plain directions.
    EXPECT_TRUE(pet.gen->FeedKeys(QkTyping(target, 0)));
    EXPECT_EQ(pet.gen->GetCompletedId(), target.id);
}

TEST_F(QkSeqGenTest, StateRequestsTakeEffectWithTheNextSequences) {
    QkPlay play = Play(0, CQkSeqGen::KIND_TREE);
    CQkSeqGen& gen = *play.gen;
    // Records each value it is told, so the test sees the order of the changes and not just the
    // last state.
    struct Watcher {
        std::vector<int> seen;
        void OnState(const uint8_t* value) { seen.push_back(*value); }
    } dir, mark;
    gen.GetDirListeners().PushBack(Ctl2D::MakeDelegate(&dir, &Watcher::OnState));
    gen.GetMarkListeners().PushBack(Ctl2D::MakeDelegate(&mark, &Watcher::OnState));
    gen.SetDirState(CQkSeqGen::ToggleRequest(gen.GetDirState()));  // Insert: 0 -> 1
    gen.SetDirState(CQkSeqGen::ToggleRequest(gen.GetDirState()));  // again: cancelled
    gen.SetDirState(CQkSeqGen::ToggleRequest(gen.GetDirState()));
    gen.SetMarkState(CQkSeqGen::ToggleRequest(gen.GetMarkState()));  // Delete
    EXPECT_EQ(gen.GetDirState(), CQkSeqGen::STATE_ON_REQUESTED);
    gen.Generate(CQkSeqGen::CODE_FIRST, 6);
    EXPECT_EQ(gen.GetDirState(), CQkSeqGen::STATE_ON);
    EXPECT_EQ(gen.GetMarkState(), CQkSeqGen::STATE_ON);
    gen.SetDirState(CQkSeqGen::ToggleRequest(gen.GetDirState()));  // 2 -> 3
    EXPECT_EQ(gen.GetDirState(), CQkSeqGen::STATE_OFF_REQUESTED);
    gen.Generate(CQkSeqGen::CODE_FIRST, 6);
    // Three toggles give 1, 0, 1; the first Generate turns the request into 2, the fourth toggle
    // asks for off with 3, and the second Generate ends at 0. The mark state is told twice only,
    // since the second Generate finds it already on.
    EXPECT_EQ(dir.seen, (std::vector<int>{1, 0, 1, 2, 3, 0}));
    EXPECT_EQ(mark.seen, (std::vector<int>{1, 2}));
}

TEST_F(QkSeqGenTest, FeedingAndTheHeadCheck) {
    QkPlay play = Play(2, CQkSeqGen::KIND_SYNC4);
    CQkSeqGen& gen = *play.gen;
    ASSERT_TRUE(gen.Prepare(gen.GetSeed()));
    EXPECT_FALSE(gen.Prepare(gen.GetSeed()));  // once only
    gen.SetLevel(4);
    ASSERT_TRUE(gen.Generate(CQkSeqGen::CODE_FIRST, 4));
    const QkSeqRecord offered = gen.GetCandidates().front();
    // A wrong first key clears the input at once and the candidate is not matched.
    const int32_t wrong = offered.keys[0] == 2 ? 8 : 2;
    EXPECT_FALSE(gen.FeedKeys(QkKeys({QkCodeOf(wrong)})));
    EXPECT_EQ(gen.GetInput().count, 0);
    EXPECT_EQ(gen.GetCandidates().front().matched, 0);
    // The right head is kept and matched; the whole step completes it.
    EXPECT_TRUE(gen.FeedKeys(QkTyping(offered, 500)));
    EXPECT_EQ(gen.GetCandidates().front().matched, 1);
    EXPECT_EQ(gen.GetCompletedId(), offered.id);
    // With the input as long as the level, no key is taken and the answer is true.
    const QkSeqRecord before = gen.GetInput();
    // Level 4 and four typed keys: the input is full, so it must stay as it is, and the record
    // comparison covers the times as well as the keys.
    EXPECT_TRUE(gen.FeedKeys(QkKeys({208})));
    EXPECT_TRUE(gen.GetInput() == before);
    gen.ClearInput();
    // No keys and an empty input answer false, unlike the full input above.
    EXPECT_FALSE(gen.FeedKeys({}));
    EXPECT_EQ(gen.GetStepLength(offered.id), 4);
    // Finish ids are negative and do not name a row of the step table, so their length is 0.
    EXPECT_EQ(gen.GetStepLength(-3), 0);
}

TEST_F(QkSeqGenTest, NormalFinishesAndTreeSteps) {
    QkPlay play = Play(0, CQkSeqGen::KIND_TREE);
    auto& tree = static_cast<CQkTreeSeqGen&>(*play.gen);
    std::unique_ptr<plat::ILocalTime> clock(plat::CreateLocalTime());
    // A fixed clock makes the start time written into the finishes predictable.
    clock->SetTime(4321);
    tree.SetClock(clock.get());
    ASSERT_TRUE(tree.MakeFinish(6));
    ASSERT_EQ(tree.GetCandidates().size(), 4u);
    // The fourth finish carries the id of the first again, so an id alone does not tell which of
    // the four was danced.
    const int32_t ids[] = {-3, -4, -5, -3};
    for (size_t i = 0; i < 4; ++i) {
        const QkSeqRecord& f = tree.GetCandidates()[i];
        EXPECT_EQ(f.id, ids[i]);
        EXPECT_EQ(f.count, 9);
        EXPECT_EQ(f.times[0], 4321u);
        EXPECT_TRUE(tree.IsFinishId(f.id));
        // One mark, where the digits alone put it.
        QkMt19937 mt;
        // The test repeats the draw: a generator seeded with the digits' value picks one of nine
        // places. Equal digits thus give an equal mark whatever the play's seed is.
        mt.Seed(CQkSeqGen::DigitValue(f));
        EXPECT_EQ(f.markMask, 1u << mt.NextBelow(9));
    }
    // With three finishes done the call still succeeds but offers nothing, so a caller must look
    // at the list as well as the answer.
    tree.finishesDone = 3;
    EXPECT_TRUE(tree.MakeFinish(6));
    EXPECT_TRUE(tree.GetCandidates().empty());

    // Two above the completed length: steps two keys longer.
    ASSERT_TRUE(tree.MakeFirst(6));
    ASSERT_EQ(tree.GetCandidates().size(), 3u);
    const int32_t oneKey = tree.GetCandidates().front().id;
    ASSERT_TRUE(tree.MakeNext(oneKey, 3));
    ASSERT_FALSE(tree.GetCandidates().empty());
    for (const QkSeqRecord& c : tree.GetCandidates()) EXPECT_EQ(c.count, 3);
    // Level 6 is far more than two above the one completed key, and then the steps grow by a
    // single key.
    ASSERT_TRUE(tree.MakeNext(oneKey, 6));
    for (const QkSeqRecord& c : tree.GetCandidates()) EXPECT_EQ(c.count, 2);
    // Unknown or too long a completed step: nothing.
    EXPECT_FALSE(tree.MakeNext(-3, 6));
    EXPECT_TRUE(tree.GetCandidates().empty());

    // A table whose row of the completed length is empty deals nothing.
    CDomTable small;
    // Three four-direction steps with 1, 2 and 4 keys, so the rows for 3 and 5 keys stay empty on
    // purpose.
    QkLoadSteps(small, {{"2", 4}, {"24", 4}, {"2468", 4}});
    plat::CRandState rand;
    const QkSelectedSteps rows = {small.GetRow(0), small.GetRow(1), small.GetRow(2)};
    CQkTreeSeqGen gaps(5, rows, rand);
    EXPECT_FALSE(gaps.MakeNext(2, 6));  // 4 + 1 = 5 keys: the row is empty
    EXPECT_TRUE(gaps.GetCandidates().empty());
    EXPECT_FALSE(gaps.MakeNext(1, 4));  // 2 + 1 = 3 keys: empty as well
    // True with an empty list differs from the false answers around it; the list is empty in each
    // of these cases, so the answer alone carries the difference.
    EXPECT_TRUE(gaps.MakeNext(2, 5));   // a four-key step without successors: nothing to offer
    EXPECT_TRUE(gaps.GetCandidates().empty());
    // The eight-direction five-key branch with no six-key eight-direction row.
    gaps.SetDirState(CQkSeqGen::STATE_ON);
    EXPECT_FALSE(gaps.MakeNext(2, 6));
    EXPECT_TRUE(gaps.GetCandidates().empty());
}

TEST_F(QkSeqGenTest, CrazyDealsTheLongListOnlyAtLevelEleven) {
    for (int32_t kind : {CQkSeqGen::KIND_CRAZY4, CQkSeqGen::KIND_CRAZY8}) {
        QkPlay play = Play(kind == CQkSeqGen::KIND_CRAZY4 ? 5 : 6, kind);
        ASSERT_TRUE(play.gen->Prepare(play.gen->GetSeed()));
        // Finishes are made directly, with no round before them. Level 9 gives nine keys and level
        // 11 eleven, while level 12 is refused.
        ASSERT_TRUE(play.gen->MakeFinish(9));
        EXPECT_EQ(play.gen->GetCandidates().front().count, 9);
        ASSERT_TRUE(play.gen->MakeFinish(11));
        EXPECT_EQ(play.gen->GetCandidates().front().count, 11);
        EXPECT_FALSE(play.gen->MakeFinish(12));
    }
}

TEST_F(QkSeqGenTest, MarkingStopsWhenFreePositionsRunOut) {
    // Pet level table: levels 6 to 8, 10 and 11 continue the given ones.
    const int32_t counts[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 0};
    for (int32_t level = 0; level <= 12; ++level) EXPECT_EQ(CQkPetSeqGen::PetMarkCount(level), counts[level]) << level;

    QkPlay play = Play(8, CQkSeqGen::KIND_PET_HARD);
    ASSERT_TRUE(play.gen->Prepare(play.gen->GetSeed()));
    ASSERT_TRUE(play.gen->MakeFinishMarked(9, false));
    const QkSeqRecord f = play.gen->GetCandidates().front();
    EXPECT_EQ(std::bitset<32>(f.markMask).count(), 1u);
    // Four is the count for level 9. These marks avoid the finish's own mark, so the two masks
    // share no bit.
    EXPECT_EQ(std::bitset<32>(f.wasdMask).count(), 4u);
    EXPECT_EQ(f.wasdMask & f.markMask, 0u);
    // A marked key is stored as its direction plus ten, so the key values and the mask have to
    // agree at every place.
    for (int32_t i = 0; i < f.count; ++i) EXPECT_EQ(f.keys[i] > 10, ((f.wasdMask >> i) & 1u) != 0) << i;

    // Three keys, one already marked and avoided: asking for three marks the two free ones.
    QkSeqRecord r;
    r.Init();
    r.FromDigits("246", 0);
    // Bit 1 is the middle key, 4. Keys 0 and 2 are free, so the request for three marks ends after
    // two, with mask 0b101 and the first key changed from 2 to 12.
    r.markMask = 0b010;
    play.gen->MarkPetKeys(r, 99, 3, true, true);
    EXPECT_EQ(r.wasdMask, 0b101u);
    EXPECT_EQ(r.keys[0], 12);
    EXPECT_EQ(r.keys[1], 4);
    // Nothing is free any more: the call ends without a mark.
    play.gen->MarkPetKeys(r, 5, 1, true, true);
    EXPECT_EQ(r.wasdMask, 0b101u);
    // Random marks on a fully marked record end too, and a short record takes none.
    r.markMask = 0b111;
    // The record has three keys, so a required length of 3 is accepted even though no place is
    // free, and 4 is refused.
    EXPECT_TRUE(CQkSeqGen::MarkRandomKeys(r, 1, 3));
    EXPECT_EQ(r.markMask, 0b111u);
    EXPECT_FALSE(CQkSeqGen::MarkRandomKeys(r, 1, 4));
}

}  // namespace
