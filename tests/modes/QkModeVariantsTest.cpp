/*
 * Drives the mode built for each sub-mode through scripted judgements and compares the levels,
 * messages and events that come out. A test builds a QkModeRig, may bind a QkEvents to the mode's
 * listener lists, and passes a string of grade letters to QkDrive, which judges one sequence per
 * letter and returns the result as text. Tests about bars and closing windows start the song and
 * move the clock with RunTo. Listeners must be bound before the drive, because the counters see
 * nothing that happened earlier.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QkModeFixture.h"

namespace {

// One letter per message: P report (4080), S skip (4086), Q pet report (4094), K pet skip (4096).
char QkLetter(uint16_t id) {
    // Any other id becomes '?', so an unexpected message shows up in the compared string instead
    // of vanishing.
    switch (id) {
    case CQkMode::MSG_PLAY: return 'P';
    case CQkMode::MSG_SKIP: return 'S';
    case CQkMode::MSG_PET_PLAY: return 'Q';
    case CQkMode::MSG_PET_SKIP: return 'K';
    default: return '?';
    }
}

// Keeps a level one character wide, so position i of the levels string belongs to judgement i: 9
// gives '9', 10 gives 'a', 11 gives 'b'.
char QkLevelDigit(int32_t level) { return level >= 10 ? char('a' + level - 10) : char('0' + level); }

// Judges the sequence ('p' perfect, 'g' great, 'm' miss) and gives the level after each judgement
// and the messages sent, each as one character.
struct QkTrace {
    std::string levels;
    std::string sent;
};

// The levels are read after each judgement, but the messages are taken from rig.sent once at the
// end. A second drive on the same rig would therefore list the earlier messages again.
QkTrace QkDrive(QkModeRig& rig, const std::string& grades) {
    QkTrace trace;
    for (char g : grades) {
        // The offset chooses the grade: 0 for 'p', 0.06 for 'g', and 0.5 for every other letter,
        // 'm' included.
        rig.JudgeAt(g == 'p' ? 0.0f : g == 'g' ? 0.06f : 0.5f);
        trace.levels += QkLevelDigit(rig.mode->GetOwnLevel());
    }
    for (const plat::CMsg& m : rig.sent) trace.sent += QkLetter(m.GetID());
    return trace;
}

std::string QkRepeat(char c, size_t n) { return std::string(n, c); }

// Counts what the mode tells its listeners. Bind ties the delegates to this object, so it has to
// stay in place while the mode can still raise events.
struct QkEvents {
    int judged = 0, other = 0, fever = 0, petMarks = 0;
    // A list rather than a counter, so a test can check the order of the stages as well as their
    // number.
    std::vector<int> stages;
    void OnJudged(const int32_t*, const uint8_t*, const int32_t*) { ++judged; }
    void OnOther(const int32_t*, const uint8_t*, const int32_t*) { ++other; }
    void OnFever(const uint8_t*, const int32_t*) { ++fever; }
    void OnPetMark(const uint8_t*, const uint8_t*) { ++petMarks; }
    void Stage1(const uint8_t*) { stages.push_back(1); }
    void Stage2(const uint8_t*) { stages.push_back(2); }
    void Stage3(const uint8_t*) { stages.push_back(3); }
    void Stage4(const uint8_t*) { stages.push_back(4); }
    void Bind(CQkMode& m) {
        m.m_onJudged.PushBack(Ctl2D::MakeDelegate(this, &QkEvents::OnJudged));
        m.m_onOtherJudged.PushBack(Ctl2D::MakeDelegate(this, &QkEvents::OnOther));
        m.m_onFever.PushBack(Ctl2D::MakeDelegate(this, &QkEvents::OnFever));
        m.m_onPetMark.PushBack(Ctl2D::MakeDelegate(this, &QkEvents::OnPetMark));
        m.m_onStage1.PushBack(Ctl2D::MakeDelegate(this, &QkEvents::Stage1));
        m.m_onStage2.PushBack(Ctl2D::MakeDelegate(this, &QkEvents::Stage2));
        m.m_onStage3.PushBack(Ctl2D::MakeDelegate(this, &QkEvents::Stage3));
        m.m_onStage4.PushBack(Ctl2D::MakeDelegate(this, &QkEvents::Stage4));
    }
};

}  // namespace

// Sub-modes 10 and 200 are outside the named ones and must fall back to Normal with the tree
// generator, starting at level 1.
TEST(QkModeFactory, EachSubModeBuildsItsClassAndGenerator) {
    struct Case {
        uint8_t subMode;
        const char* cls;
        int32_t kind, firstLevel;
    };
    const Case cases[] = {
        {0, "Normal", CQkSeqGen::KIND_TREE, 1},   {1, "Free", CQkSeqGen::KIND_FREE, 6},
        {2, "Sync", CQkSeqGen::KIND_SYNC4, 1},    {3, "Sync", CQkSeqGen::KIND_SYNC8, 1},
        {4, "Sync", CQkSeqGen::KIND_SYNC8, 6},    {5, "Crazy", CQkSeqGen::KIND_CRAZY4, 6},
        {6, "Crazy", CQkSeqGen::KIND_CRAZY8, 6},  {7, "Pet", CQkSeqGen::KIND_PET, 1},
        {8, "Pet", CQkSeqGen::KIND_PET_HARD, 1},  {9, "Family", CQkSeqGen::KIND_SYNC4, 6},
        {10, "Normal", CQkSeqGen::KIND_TREE, 1},  {200, "Normal", CQkSeqGen::KIND_TREE, 1},
    };
    for (const Case& c : cases) {
        QkModeRig rig(c.subMode);
        CQkMode* m = rig.mode.get();
        // The first cast that succeeds names the class, so a class derived from another one listed
        // here would have to be tested before its base. '?' marks a class that the chain does not
        // know.
        const std::string cls = dynamic_cast<CQkModeNormal*>(m)   ? "Normal"
                                : dynamic_cast<CQkModeFree*>(m)   ? "Free"
                                : dynamic_cast<CQkModeSync*>(m)   ? "Sync"
                                : dynamic_cast<CQkModeCrazy*>(m)  ? "Crazy"
                                : dynamic_cast<CQkModePet*>(m)    ? "Pet"
                                : dynamic_cast<CQkModeFamily*>(m) ? "Family"
                                                                  : "?";
        EXPECT_EQ(cls, c.cls) << int(c.subMode);
        ASSERT_NE(rig.gen, nullptr) << int(c.subMode);
        EXPECT_EQ(rig.gen->GetKind(), c.kind) << int(c.subMode);
        EXPECT_EQ(m->GetOwnLevel(), c.firstLevel) << int(c.subMode);
        // Every class but Normal deals its first sequences at the start.
        EXPECT_EQ(rig.gen->GetCandidates().empty(), c.kind == CQkSeqGen::KIND_TREE || c.kind == CQkSeqGen::KIND_FREE)
            << int(c.subMode);
    }
}

// One character per judgement in each column except the Family rows, where only the relay's own
// turns send a message. A miss and the skip after it still count towards the next level: "pmpp"
// climbs 2, 2, 3, 3 just as perfects would.
TEST(QkModeVariants, LevelsAndMessagesOfEveryClass) {
    struct Case {
        const char* what;
        uint8_t subMode, seat;
        std::string grades;
        std::string levels;
        std::string sent;
    };
    // From level 1 the climb takes as many judgements as the level's number up to 5, then six each
    // at 6, 7 and 8, and seven at 9 before the fall back to 6: 15 + 18 + 7 = 40.
    const std::string sync2Levels = std::string("2233344445") + "55556" + "666667" + "777778" + "888889" + "999999" + "6";
    const std::string petLevels = std::string("2233344445") + "55556" + QkRepeat('6', 11) + "7";
    std::string petSent = QkRepeat('P', 15);
    // Level 6 lasts twelve judgements here, six own and six of the pet, which gives six "PQ" pairs
    // after the fifteen own reports of the climb.
    for (int i = 0; i < 6; ++i) petSent += "PQ";
    const Case cases[] = {
        {"Sync 2 climbs and finishes", 2, 0, QkRepeat('p', 40), sync2Levels, QkRepeat('P', 40)},
        {"Sync 2: a miss makes the next a skip", 2, 0, "pmpp", "2233", "PPSP"},
        {"Sync 4 from 6, seven at 9 for the finish", 4, 0, QkRepeat('p', 26),
         QkRepeat('6', 5) + QkRepeat('7', 6) + QkRepeat('8', 6) + QkRepeat('9', 8) + "6", QkRepeat('P', 26)},
        {"Sync 4: a miss skips the next", 4, 0, "mpp", "666", "PSP"},
        {"Free: 15, 20 and 25 points, then 30 for the finish", 1, 0, QkRepeat('p', 18) + "m",
         "66777788888999999" "9" "7", QkRepeat('P', 19)},
        {"Crazy: four a level, the finish raises to 10, 11 bursts", 5, 0, QkRepeat('p', 26),
         "666" "7777" "8888" "99999" "a" "aaa" "b" "bbbb" "6", QkRepeat('P', 26)},
        {"Pet: from 6 every second sequence is the pet's", 7, 0, QkRepeat('p', 27), petLevels, petSent},
        {"Pet: a missed own sequence skips the pet's", 7, 0, QkRepeat('p', 15) + "mp", "2233344445" "55556" "66",
         QkRepeat('P', 16) + "K"},
        {"Family seat 2 (place 1 of A)", 9, 2, QkRepeat('p', 7), "6666677", "PP"},
        {"Family seat 3 (place 1 of B)", 9, 3, QkRepeat('p', 7), "6666677", "PP"},
        {"Family seat 0 (place 0 of A)", 9, 0, QkRepeat('p', 7), "6666677", "PPP"},
        {"Family seat 4 (place 2 of A)", 9, 4, QkRepeat('p', 7), "6666677", "PP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QkModeRig rig(c.subMode, c.seat);
        // Team A takes places 0 to 2 with seats 0, 2, 4 and team B places 3 to 5 with seats 1, 3,
        // 5. Turns go round by place: of seven sequences, place 0 reports the 1st, 4th and 7th,
        // place 1 the 2nd and 5th, place 2 the 3rd and 6th. The rig has built the mode by now, so
        // the places must be read at judgement time.
        for (uint8_t s = 0; s < 3; ++s) {
            rig.room.startData.familyPlaces[s] = uint8_t(2 * s);
            rig.room.startData.familyPlaces[3 + s] = uint8_t(2 * s + 1);
        }
        const QkTrace trace = QkDrive(rig, c.grades);
        EXPECT_EQ(trace.levels, c.levels);
        EXPECT_EQ(trace.sent, c.sent);
    }
}

TEST(QkModeVariants, ReportsCarryTheClassesFlags) {
    struct Case {
        uint8_t subMode;
        uint8_t dirFlag;
        uint8_t levelField;
    };
    // The direction flag is 1 for the two sub-modes with the eight-direction generator, 3 and 4,
    // and 0 for the four-direction ones. The level field is the sub-mode's first level, since one
    // judgement is made.
    for (const Case& c : {Case{2, 0, 1}, Case{3, 1, 1}, Case{4, 1, 6}, Case{9, 0, 6}}) {
        QkModeRig rig(c.subMode);
        rig.room.startData.familyPlaces[0] = 0;  // the own seat takes the relay's first place
        rig.JudgeAt(0.0f);
        ASSERT_EQ(rig.sent.size(), 1u) << int(c.subMode);
        const QkReport r = QkReadReport(rig.sent[0]);
        EXPECT_EQ(r.dirFlag, c.dirFlag) << int(c.subMode);
        EXPECT_EQ(r.levelAfter, c.levelField) << int(c.subMode);  // the level before, in the variants
        EXPECT_EQ(r.levelBefore, c.levelField) << int(c.subMode);
        EXPECT_EQ(r.code, r.shown);
    }
    // The pet's report: seat, shown, level - 3, grade, half bar, combo, weight.
    QkModeRig pet(7, 1);
    // Fifteen perfects climb to level 6 and the sixteenth is the own sequence there, so the
    // seventeenth, judged great below, is the pet's. Its level field is then 6 - 3 = 3.
    for (int i = 0; i < 16; ++i) pet.JudgeAt(0.0f);
    pet.JudgeAt(0.06f);
    ASSERT_EQ(pet.sent.back().GetID(), CQkMode::MSG_PET_PLAY);
    // Works on a copy, so the recorded message stays as sent. The fields must be read in this
    // order and with these widths; a wrong width would shift the later values or leave bytes for
    // the last check.
    plat::CMsg msg = pet.sent.back();
    msg.Clear();
    uint8_t seat = 0, level = 0, grade = 0, combo = 0;
    int16_t shown = 0;
    uint16_t half = 0;
    uint32_t weight = 0;
    msg >> seat >> shown >> level >> grade >> half >> combo >> weight;
    EXPECT_EQ(seat, 1);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(grade, 1);
    EXPECT_EQ(combo, 0);
    // The weight travels as the raw bits of a float in a 32-bit field, so it is cast back before
    // comparing.
    EXPECT_EQ(std::bit_cast<float>(weight), -0.01f);  // no frame ran: bar and half bar are both 0
    EXPECT_EQ(msg.GetRemaining(), 0u);
}

TEST(QkModeVariants, EventsOfSkipsPetTurnsAndFever) {
    {
        QkModeRig rig(2);
        QkEvents ev;
        ev.Bind(*rig.mode);
        QkDrive(rig, "pmp");
        EXPECT_EQ(ev.judged, 2);  // the skipped one tells nothing
    }
    {
        QkModeRig rig(7);
        QkEvents ev;
        ev.Bind(*rig.mode);
        QkDrive(rig, QkRepeat('p', 18));
        // Of the 18 sequences only the 17th is the pet's, which leaves 17 own ones. The pet's
        // turns 17 and 19 come on offer after the 16th and 18th judgement, hence two marks.
        EXPECT_EQ(ev.judged, 17);
        EXPECT_EQ(ev.other, 1);
        EXPECT_EQ(ev.petMarks, 2);  // while the pet's sequence is on offer
    }
    {
        QkModeRig rig(5);
        QkEvents ev;
        ev.Bind(*rig.mode);
        QkDrive(rig, QkRepeat('p', 26));
        EXPECT_EQ(ev.fever, 1);
    }
}

// Steps through the remaining bars one at a time and checks both the stage flags and the stage
// events, so a flag that stays up too long or an event that fires twice fails the test.
TEST(QkModeVariants, CrazyStagesAtTwoOneAndZeroRestBars) {
    QkModeRig rig(5);
    QkEvents ev;
    ev.Bind(*rig.mode);
    rig.StartSong();
    rig.RunTo(rig.At(9000));
    // Four perfects each at 6, 7 and 8 and five at 9, the last of them the finish: 12 + 5 = 17.
    QkDrive(rig, QkRepeat('p', 17));  // the finish at 9 raised the level to 10
    ASSERT_EQ(rig.mode->GetOwnLevel(), 10);
    rig.mode->m_stopped = 1;  // no judgement of a closing window while the bars pass
    const int32_t rest = rig.mode->GetRestBars();
    // With at least four bars left, the first sample has three, so the list also proves that no
    // stage is up before two.
    ASSERT_GE(rest, 4);
    auto& crazy = static_cast<CQkModeCrazy&>(*rig.mode);
    std::vector<std::string> seen;
    for (int32_t bar = 0; bar <= rest; ++bar) {
        // Bars start 2000 apart and the sample is taken 40 after the start, when the count has
        // already dropped. With rest = 4 the samples read 3:000, 2:100, 1:010, 0:001 and finally
        // 0:000.
        rig.RunTo(rig.At(10000 + 2000 * uint32_t(bar) + 40));
        seen.push_back(std::to_string(rig.mode->GetRestBars()) + ":" + std::to_string(crazy.GetStage(0)) +
                       std::to_string(crazy.GetStage(1)) + std::to_string(crazy.GetStage(2)));
    }
    std::vector<std::string> expected;
    for (int32_t left = rest - 1; left >= 0; --left)
        expected.push_back(std::to_string(left) + (left == 2 ? ":100" : left == 1 ? ":010" : left == 0 ? ":001" : ":000"));
    // One more bar leaves the count at 0 but clears the last flag. The fourth stage shows in the
    // event list, not in the three flags.
    expected.push_back("0:000");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ev.stages, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(rig.sound.effects.back(), -255);  // the crazy dance music, looped
}

// The miss makes the next sequence a skip. Keys pressed during the rest must not reach the
// generator's input, and the one message is still the report of the miss, so the skip has not gone
// out yet.
TEST(QkModeVariants, SyncDropsEveryKeyWhileASkipWaitsOutItsRest) {
    QkModeRig rig(2);
    rig.StartSong();
    rig.RunTo(rig.At(9000));
    QkDrive(rig, "m");
    rig.mode->SetRestBars(1);
    rig.Key(80, rig.At(9010));
    rig.Key(57, rig.At(9015));
    rig.Frame();
    EXPECT_EQ(rig.gen->GetInput().count, 0);
    EXPECT_EQ(rig.sent.size(), 1u);
}

// No key is pressed in either case, so any message comes from the clock alone. The cases differ in
// whether seat 1 counts as ready beside seat 0.
TEST(QkModeVariants, AClosingWindowJudgesWithoutSpaceUnlessAloneBeforeTheFirstJudgement) {
    struct Case {
        int readySeats;
        std::vector<uint16_t> sent;
    };
    // The first window that closes only arms the rule; the next is judged a miss, which makes the
    // one after a skip. Alone in the room nothing is judged before the first press.
    for (const Case& c : {Case{2, {CQkMode::MSG_PLAY, CQkMode::MSG_SKIP}}, Case{1, {}}}) {
        QkModeRig rig(2);
        for (int s = 0; s < c.readySeats; ++s) rig.room.seatStates[s] = 1;
        rig.StartSong();
        rig.RunTo(rig.At(13000));
        EXPECT_EQ(rig.SentIds(), c.sent) << c.readySeats;
    }
}

TEST(QkModeVariants, AReplayPreparesNothingAndOnlyRunsTheClockAndTheBoard) {
    // The replay flag is set inside the maker, before the rig receives the mode, because the check
    // right below already expects that nothing was dealt during the setup.
    QkModeRig rig(2, 0, [] {
        auto mode = std::make_unique<CQkModeSync>();
        mode->m_replay = 1;
        return std::unique_ptr<CQkMode>(std::move(mode));
    });
    ASSERT_NE(rig.gen, nullptr);
    EXPECT_TRUE(rig.gen->GetCandidates().empty());
    rig.StartSong();
    rig.mode->SetOwnLevel(7);  // the replay writes the values the board shows
    rig.Key(57, rig.At(9990));
    rig.RunTo(rig.At(12000));
    EXPECT_TRUE(rig.sent.empty());
    // The key is still queued, which shows that the mode did not take it. The bar still follows
    // the clock and the level keeps the written 7.
    EXPECT_EQ(rig.input.GetEvents().size(), 1u);  // no key is polled
    EXPECT_EQ(rig.mode->GetBar(), 7);
    EXPECT_EQ(rig.mode->GetOwnLevel(), 7);
}
