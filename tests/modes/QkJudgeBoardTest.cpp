/*
 * Checks what CQkJudgeBoard draws by recording its drawing calls as text and comparing them, in
 * order, with expected lines. The rig hands out numbered picture handles, which the recorder turns
 * back into file names, and fixes local time at 10000 ms so that fades and key ages are
 * repeatable. A case sets the state, calls a Draw method and takes the recorded lines. The board
 * remembers some things between calls, such as brightness and key mode, so the order of calls
 * within a case matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "modes/QkJudgeBoard.h"
#include "platform/timer/Timer.h"

namespace {

// Draws as text: "name x,y #colour" with " h=" for a cut source, " s=sx,sy@px,py" for a scale,
// and "+add" / "-add" for the blending switches. Every picture is 64 x 32.
class QkBoardRecorder : public IQkBoardOps {
public:
    explicit QkBoardRecorder(const std::vector<std::string>& names) : m_names(names) {}
    void Quad(float x, float y, uint32_t picture, const plat::RECT* rect, uint32_t colour, float sx, float sy, float px,
              float py) override {
        // Handles start at 1, so handle 1 is names[0]. Handle 0 would wrap to a huge index and
        // make at() throw instead of naming a wrong picture.
        char line[256];
        std::snprintf(line, sizeof line, "%s %g,%g #%08X", m_names.at(picture - 1).c_str(), x, y, colour);
        std::string text = line;
        if (rect != nullptr) text += " h=" + std::to_string(rect->bottom - rect->top);
        if (sx != 1.0f || sy != 1.0f) {
            std::snprintf(line, sizeof line, " s=%g,%g@%g,%g", sx, sy, px, py);
            text += line;
        }
        calls.push_back(text);
    }
    void Additive(bool on) override { calls.push_back(on ? "+add" : "-add"); }
    void Begin2D() override { calls.push_back("begin"); }
    void End2D() override { calls.push_back("end"); }
    void PictureSize(uint32_t, int32_t* width, int32_t* height) override {
        *width = 64;
        *height = 32;
    }
    // Hands over the lines and leaves the recorder empty, so the next comparison sees just the
    // calls made after this one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;

private:
    // A reference, not a copy: the recorder is built while the list is still empty, and the rig's
    // loader fills it afterwards.
    const std::vector<std::string>& m_names;
};

// A board whose pictures are numbered in loading order, drawing into the recorder at local time
// 10000 ms.
struct QkBoardRig {
    QkBoardRig() : local(plat::CreateLocalTime()) {
        local->SetTime(10000);
        board = std::make_unique<CQkJudgeBoard>([this](const std::string& name) {
            // The name is stored before the size is returned, so the first picture gets handle 1,
            // as the recorder expects.
            names.push_back(name);
            return uint32_t(names.size());
        });
        board->SetOps(&rec);
        board->SetClock(local.get());
    }
    std::vector<std::string> names;
    QkBoardRecorder rec{names};
    std::unique_ptr<plat::ILocalTime> local;
    // Declared last so that it is destroyed first, while the recorder and clock it was given by
    // raw pointer still exist.
    std::unique_ptr<CQkJudgeBoard> board;
};

// The offer time goes into times[0]. The default of 9000 is 1000 ms before the rig's clock, long
// enough for the fade-in to be over.
QkSeqRecord QkCandidate(std::initializer_list<int32_t> keys, uint32_t offered = 9000) {
    QkSeqRecord r;
    r.Init();
    for (int32_t k : keys) r.keys[r.count++] = k;
    r.times[0] = offered;
    return r;
}

// For typed input the times are press stamps, one per key, so times[0] replaces the offer time
// that QkCandidate wrote there.
QkSeqRecord QkTyped(std::initializer_list<int32_t> keys, std::initializer_list<uint32_t> times) {
    QkSeqRecord r = QkCandidate(keys);
    int32_t i = 0;
    for (uint32_t t : times) r.times[i++] = t;
    return r;
}

// An empty row takes six calls, so in the tests below the first key of the first row is calls[6].
const std::vector<std::string> kQkEmptyRow0 = {
    "SkillBoard_Normal0.dds 247,371 #FFFFFFFF", "SkillBoard_Normal1.dds 503,371 #FFFFFFFF", "+add",
    "SkillBoard_Color0.dds 244,371 #FF000054",  "SkillBoard_Color1.dds 500,371 #FF000054",  "-add"};

}  // namespace

TEST(QkJudgeBoard, LoadsEveryPictureOfThePack) {
    QkBoardRig rig;
    EXPECT_EQ(rig.names, CQkJudgeBoard::PictureNames());
    // One key set is 32 + 28 + 4 + 14 = 78 pictures, ten sets make 780, and the other groups bring
    // the total to 824.
    EXPECT_EQ(rig.names.size(), 3u + 12u + 10u * (4u * 8u + 4u * 7u + 4u + 2u * 7u) + 4u + 11u + 5u + 6u + 3u);
    EXPECT_EQ(rig.names[3], "SkillBoard_Normal0.dds");
    EXPECT_NE(std::find(rig.names.begin(), rig.names.end(), "notes\\push_c873.dds"), rig.names.end());
    EXPECT_NE(std::find(rig.names.begin(), rig.names.end(), "PetNotes\\PetHardPush86.png"), rig.names.end());
}

// The expected values follow p, which is the fraction less 0.25, wrapped into 0 to 1: fraction 0
// gives 0.75. The ball stands at 391 + 136 * p, so p = 0.125 gives 408 and p = 0.75 gives 493.
TEST(QkJudgeBoard, JudgeBarPulseAndBrightness) {
    struct Case {
        float fraction;
        bool rowsFirst;
        std::vector<std::string> bar;
    };
    const Case cases[] = {
        // p = 0: the pulse is full, quarter 0, the light opaque and unstretched; no rows: half bright.
        {0.25f, false, {"JudgeBar.dds 391,356 #7FFFFFFF", "JudgeBall.dds 391,356 #7FFFFFFF", "JudgeLight.dds 445,364 #FFFFFFFF"}},
        // p = 0.125: no pulse, the light at a fifth.
        {0.375f, true, {"JudgeBar.dds 391,356 #FFFFFFFF", "JudgeBall.dds 408,356 #FFFFFFFF", "JudgeLight.dds 445,364 #33FFFFFF"}},
        // p = 0.75, quarter 3: stretched about its centre.
        {0.0f, true,
         {"JudgeBar.dds 391,356 #FFFFFFFF", "JudgeBall.dds 493,356 #FFFFFFFF", "JudgeLight.dds 445,364 #FFFFFFFF s=1.75,1@32,16"}},
    };
    for (const Case& c : cases) {
        QkBoardRig rig;
        // Drawing rows first makes the board bright. Without it the bar and ball come out at alpha
        // 7F, while the light keeps its own alpha.
        if (c.rowsFirst) rig.board->DrawRows(c.fraction, 0, 0);
        rig.rec.Take();
        rig.board->DrawJudgeBar(c.fraction);
        EXPECT_EQ(rig.rec.Take(), c.bar) << c.fraction;
        // Drawing the bar uses up the brightness, so rows have to be drawn again before the next
        // bright bar.
        EXPECT_EQ(rig.board->IsBright(), 0);
    }
}

TEST(QkJudgeBoard, RowsWithAndWithoutCandidates) {
    QkBoardRig rig;
    // With no candidates, the requested count of 3 decides how many rows appear.
    rig.board->DrawRows(0.25f, 3, 0);
    std::vector<std::string> three;
    for (int r = 0; r < 3; ++r)
        for (std::string line : kQkEmptyRow0) {
            // Rows are 52 pixels apart, giving y = 371, 423 and 475. The blending lines hold no
            // position and stay as they are.
            const size_t at = line.find(",371");
            if (at != std::string::npos) line.replace(at, 4, "," + std::to_string(371 + 52 * r));
            three.push_back(line);
        }
    EXPECT_EQ(rig.rec.Take(), three);

    // Two candidates, none requested: two rows with their keys; the first offered 250 ms ago fades
    // in at half; key frame g = (222 % 16) / 2 = 7 -> 8.
    rig.board->SetState({QkCandidate({8, 6, 2, 4}, 9750), QkCandidate({2}, 9000)}, QkCandidate({}));
    rig.board->DrawRows(0.25f, 0, 0);
    std::vector<std::string> expected = kQkEmptyRow0;
    // Keys are 34 pixels apart and centred on x = 387: four start at 387 - 68 = 319, and a single
    // one at 387 - 17 = 370.
    for (const char* key : {"notes\\normal_88.dds 319,373", "notes\\normal_68.dds 353,373", "notes\\normal_28.dds 387,373",
                            "notes\\normal_48.dds 421,373"})
        expected.push_back(std::string(key) + " #7FFFFFFF");
    for (std::string line : kQkEmptyRow0) {
        if (line.find(",371") != std::string::npos) line.replace(line.find(",371"), 4, ",423");
        expected.push_back(line);
    }
    // This key is at half alpha too, although its candidate was offered 1000 ms ago: the fade of
    // the first candidate applies to both rows.
    expected.push_back("notes\\normal_28.dds 370,425 #7FFFFFFF");
    EXPECT_EQ(rig.rec.Take(), expected);
}

TEST(QkJudgeBoard, LongRowsStartFurtherRightAndOnlyFromLevelTen) {
    QkBoardRig rig;
    rig.board->SetState({QkCandidate({8, 6, 2, 4})}, QkCandidate({}));
    rig.board->DrawLongRows(9, 0.25f, 0, 0);
    EXPECT_TRUE(rig.rec.Take().empty());
    rig.board->DrawLongRows(10, 0.25f, 0, 0);
    const std::vector<std::string> calls = rig.rec.Take();
    // Six calls for the empty row and four for the keys.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0], "SkillBoard11_Normal0.dds 247,371 #FFFFFFFF");
    // The first of four keys is at 355 here against 319 in a normal row, 36 pixels further right.
    EXPECT_EQ(calls[6], "notes\\normal_88.dds 355,373 #FFFFFFFF");
}

TEST(QkJudgeBoard, KeyPicturesByMarkAndPressAge) {
    // Each case checks the picture of the first key. The age of a press is 10000 less its stamp,
    // so 9700 is 300 ms and still shows the push pictures, while 9685 is 315 ms and shows the held
    // ones.
    struct Case {
        const char* what;
        QkSeqRecord candidate;
        QkSeqRecord input;
        uint32_t eightKeyMode;  // DrawKeyMode kind first
        std::string key0;
    };
    QkSeqRecord marked8 = QkCandidate({8});
    // Bit 0 of a mask stands for the first key; the pet and letter masks below are used the same
    // way.
    marked8.markMask = 1;
    QkSeqRecord marked5 = QkCandidate({5});
    marked5.markMask = 1;
    QkSeqRecord typed = QkCandidate({6, 2});
    typed.matched = 1;
    QkSeqRecord pet = typed;
    pet.petMask = 1;
    QkSeqRecord letter = QkCandidate({16, 2});
    letter.matched = 1;
    letter.wasdMask = 1;
    const Case cases[] = {
        {"marked 8 shows direction 2", marked8, QkCandidate({}), 0, "notes\\normal_c28.dds"},
        {"marked 5 shows direction 0", marked5, QkCandidate({}), 0, "notes\\normal_c08.dds"},
        {"typed 300 ms ago: push frame 7", typed, QkTyped({6}, {9700}), 0, "notes\\push_67.dds"},
        {"typed 315 ms ago: held frame 4", typed, QkTyped({6}, {9685}), 0, "notes\\hit_64.dds"},
        {"eight directions held", typed, QkTyped({6}, {9685}), 2, "notes\\hit_864.dds"},
        {"the pet's key pressed", pet, QkTyped({6}, {9700}), 0, "PetNotes\\PetNormalPush66.png"},
        {"a letter key held", letter, QkTyped({16}, {9000}), 0, "PetNotes\\PetHardHit6.png"},
        {"typed but not matched", QkCandidate({6, 2}), QkTyped({6}, {9700}), 0, "notes\\normal_68.dds"},
    };
    for (const Case& c : cases) {
        QkBoardRig rig;
        // The key mode outlasts this call: kind 2 is what turns hit_64 into hit_864 when the rows
        // are drawn.
        rig.board->DrawKeyMode(int32_t(c.eightKeyMode));
        rig.board->SetState({c.candidate}, c.input);
        rig.rec.Take();
        rig.board->DrawRows(0.25f, 0, 0);
        const std::vector<std::string> calls = rig.rec.Take();
        // An assertion that stops the test, because calls[6] below would be out of range if the
        // keys were not drawn.
        ASSERT_EQ(calls.size(), 6u + size_t(c.candidate.count)) << c.what;
        EXPECT_EQ(calls[6].substr(0, calls[6].find(' ')), c.key0) << c.what;
    }
}

// The input {2, 4} begins the second candidate, hence index 1. The result 0 is ambiguous: it
// stands for the first candidate, for empty input and for no match.
TEST(QkJudgeBoard, FindsTheCandidateTheInputLeadsInto) {
    QkBoardRig rig;
    rig.board->SetState({QkCandidate({8, 6, 2}), QkCandidate({2, 4, 6})}, QkCandidate({2, 4}));
    EXPECT_EQ(rig.board->FindMatchingCandidate(), 1);
    EXPECT_EQ(rig.board->GetInputCount(), 2);
    rig.board->SetState({QkCandidate({8, 6, 2}), QkCandidate({2, 4, 6})}, QkCandidate({}));
    EXPECT_EQ(rig.board->FindMatchingCandidate(), 0);
    rig.board->SetState({QkCandidate({8, 6, 2})}, QkCandidate({4}));
    EXPECT_EQ(rig.board->FindMatchingCandidate(), 0);  // none matches
}

// The last argument fills two 32-pixel pictures in turn, the first over 0 to 0.75 and the level
// number over the rest. So 0.5 gives 0.5 / 0.75 * 32 = 21 and 0, and 0.875 gives 32 and 0.125 /
// 0.25 * 32 = 16.
TEST(QkJudgeBoard, LevelGaugeFills) {
    QkBoardRig rig;
    rig.board->DrawLevel(0, 3, 0.0f, 0, 0.5f);
    EXPECT_EQ(rig.rec.Take(), (std::vector<std::string>{"Level.dds 282,355 #5C808080", "+add",
                                                        "Level.dds 282,355 #1E808080 h=21", "-add",
                                                        "Level_3.dds 331,346 #5C808080", "+add",
                                                        "Level_3.dds 331,346 #1E808080 h=0", "-add"}));
    // Makes the board bright, which changes the gauge colours from 5C808080 to 80C8C8C8 in the
    // next call.
    rig.board->DrawRows(0.25f, 0, 0);
    rig.rec.Take();
    rig.board->DrawLevel(0, 11, 0.0f, 0, 0.875f);
    EXPECT_EQ(rig.rec.Take(), (std::vector<std::string>{"Level.dds 282,355 #80C8C8C8", "+add",
                                                        "Level.dds 282,355 #C8808080 h=32", "-add",
                                                        "Level_11.dds 331,346 #80C8C8C8", "+add",
                                                        "Level_11.dds 331,346 #C8808080 h=16", "-add"}));
    rig.board->DrawLevel(0, 0, 0.0f, 1, 1.0f);  // the finish banner
    EXPECT_EQ(rig.rec.Take(), std::vector<std::string>{"finish move.dds 294,362 #FFFFFFFF s=1.2,1.2@0,0"});
    // Here the third argument sets the cut, 0.5 * 32 = 16, and not the last one, which would give
    // 32.
    rig.board->DrawLevel(1, 7, 0.5f, 0, 1.0f);  // the free-style gauge, half lit
    const std::vector<std::string> free = rig.rec.Take();
    ASSERT_EQ(free.size(), 7u);
    EXPECT_EQ(free[0], "free_style.dds 294,354 #3CE6E6E6 s=1.2,1.2@0,0");
    // The lit copies are shifted by 2 pixels around the base picture, this one to the right and
    // calls[5] upwards.
    EXPECT_EQ(free[2], "free_style.dds 296,354 #3CE6E6E6 h=16 s=1.2,1.2@0,0");
    EXPECT_EQ(free[5], "free_style.dds 294,352 #3CE6E6E6 h=16 s=1.2,1.2@0,0");
}

TEST(QkJudgeBoard, IconsAndOpeningPictures) {
    QkBoardRig rig;
    // Five kinds yield four icons, and the four chance kinds below yield two, so some kinds draw
    // nothing.
    for (int32_t kind = 0; kind <= 4; ++kind) rig.board->DrawKeyMode(kind);
    EXPECT_EQ(rig.board->IsEightKeyShown(), 1);
    for (int32_t kind = 0; kind <= 3; ++kind) rig.board->DrawChance(kind);
    // Four fractions produce three start pictures, so one quarter of the bar shows none.
    for (float f : {0.25f, 0.5f, 0.75f, 0.0f}) rig.board->DrawCountdown(f);
    rig.board->DrawCrazyCountdown(0.5f);
    rig.board->DrawPetRound(4, 1.0f);
    EXPECT_EQ(rig.rec.Take(),
              (std::vector<std::string>{"4key.png 546,372 #FFFFFFFF", "8key.png 546,372 #7FFFFFFF",
                                        "8key.png 546,374 #FFFFFFFF", "4key.png 546,372 #7FFFFFFF",
                                        "chance.png 546,428 #7FFFFFFF", "chance.png 546,428 #FFFFFFFF",
                                        "start_3.dds 337,210 #FFFFFFFF", "start_2.dds 337,210 #FFFFFFFF",
                                        "start_1.dds 337,210 #FFFFFFFF", "crazy\\level10count_font2.dds 337,210 #FFFFFFFF",
                                        "PETROUND.png 262,355 #5C808080", "+add", "PETROUND.png 262,355 #1E808080 h=32",
                                        "-add", "Level_4.dds 348,346 #5C808080", "+add",
                                        "Level_4.dds 348,346 #1E808080 h=32", "-add"}));
}
