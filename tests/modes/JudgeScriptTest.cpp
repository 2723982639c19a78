/*
 * Checks the C++ side of the judge script: how its text arrives in pieces, how each play loads it
 * into a script slot of its own, and how arguments and answers are converted on the way. A probe
 * script records the arguments of many of its calls and answers from globals that the tests set,
 * so both directions can be compared exactly. The last tests run the demo's real rules. In all of
 * them the text must reach the configuration before a CJudgeScript is constructed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DemoJudgeScript.h"
#include "GameFolder.h"
#include "ScriptProbe.h"
#include "modes/JudgeScript.h"
#include "modes/QkSeqRecord.h"
#include "modes/ScriptHost.h"
#include "modes/ScriptMgr.h"
#include "platform/core/Time.h"
#include "system/InputActionMap.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

// Answers set from the test through globals.
constexpr const char* kProbeScript = R"LUA(
grade, flagOut, missValue = 0, 0, 0
function IsAutoPlay() return %AUTO% end
function initPanjung() m_currPanjung = 3 end
function updatePanjung(v) m_currPanjung = v * 10 end
function miss() return nil end
function perfect() return 0 end
function great() return false end
function setmiss() return missValue end
function isInvalidIndex(i) return i < 0 end
function CompareAll(...) record(...) return true end
function CompareHead(...) record(...) return false end
function ChoseJudgeResult(...) record(...) return grade, flagOut ~= 0 end
function ChoseDrumJudgeResult(...) record(...) return grade, flagOut ~= 0 end
function ChoseMoveupJudgeResult(...) record(...) return grade end
function SetTestMode0(...) record(...) InputTestMode0(1000.9, 9) InputTestMode0(1000, 5) return true end
function SetTestMode1(...) record(...) InputTestMode1() end
)LUA";

// The answer is written into the text because the script is asked for it while loading; a global
// set later would come too late. The 6 is the length of the placeholder.
std::string ProbeScript(const char* autoPlay) {
    std::string text = std::string(kScriptRecordLib) + kProbeScript;
    text.replace(text.find("%AUTO%"), 6, autoPlay);
    return text;
}

// "248" gives a count of 3, the keys 2, 4, 8 and zeros in the other 19 places. Init() comes first
// so that the unused places are defined.
QkSeqRecord Digits(const char* text, int32_t id = 0) {
    QkSeqRecord record;
    record.Init();
    record.FromDigits(text, 0);
    record.id = id;
    return record;
}

class JudgeScriptTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetTimeSource(clock.AsSource()); }
    // Runs before the members are destroyed, so the time source no longer refers to the clock when
    // the clock goes away.
    void TearDown() override { plat::SetTimeSource({}); }

    void Receive(const std::string& text, size_t pieceSize = 100) {
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(text, pieceSize)) config.ReceiveJudgeScriptPiece(piece);
    }
    // Reads the last recorded argument list. A later recording call replaces it, so it has to be
    // checked before the next one.
    std::string Args(const CJudgeScript& judge) { return mgr.GetString(judge.GetSlot(), "args").value_or("(none)"); }
    std::string LogText() const { return folder.ReadFile("DefaultLog.xml"); }

    plat::ManualClock clock{5000};
    GameFolder folder;
    CRuntimeLog log;
    // The configuration, the script manager and the input map are never passed to CJudgeScript. It
    // looks them up itself, so they must exist before a test constructs one.
    CServerConfig config;
    CScriptMgr mgr;
    CInputActionMap input;
};

TEST_F(JudgeScriptTest, WithoutTheServersTextItStaysUnloaded) {
    CJudgeScript judge;
    EXPECT_FALSE(judge.IsLoaded());
    EXPECT_EQ(judge.GetSlot(), -1);
    EXPECT_NE(LogText().find("no judge script has been received"), std::string::npos);
    uint8_t flag = 1;
    // Without a script every question answers 0 and the caller's flag keeps its value, so a play
    // can go on without checking each call. No slot is taken, and Release() is still allowed.
    EXPECT_EQ(judge.ChoseJudge(3, flag, 0, false, false, false, 1), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(judge.IsMiss(), 0);
    EXPECT_EQ(mgr.GetLiveCount(), 0);
    judge.Release();
    // Half a script is no script either.
    config.ReceiveJudgeScriptPiece(JudgeScriptPieceMsgs(ProbeScript("true"), 50)[0]);
    CJudgeScript partial;
    EXPECT_FALSE(partial.IsLoaded());
}

TEST_F(JudgeScriptTest, LoadsTheTextPerPlayAndReleasesItsSlot) {
    Receive(ProbeScript("false"), 64);
    {
        // Two plays at once get slots 0 and 1 from the same text. Release() gives back the first
        // slot early, and the end of the block gives back the second.
        CJudgeScript first;
        CJudgeScript second;
        EXPECT_TRUE(first.IsLoaded());
        EXPECT_EQ(first.GetSlot(), 0);
        EXPECT_EQ(second.GetSlot(), 1);
        first.InitPanjung();
        EXPECT_EQ(first.GetCurrPanjung(), 3);
        EXPECT_EQ(second.GetCurrPanjung(), 0);  // each play has a state of its own
        first.Release();
        EXPECT_FALSE(first.IsLoaded());
        EXPECT_EQ(mgr.GetLiveCount(), 1);
    }
    EXPECT_EQ(mgr.GetLiveCount(), 0);
}

TEST_F(JudgeScriptTest, AutoPlayAnswer) {
    struct Case {
        const char* answer;
        int32_t autoPlay;
    };
    // Lua treats only false and nil as untrue, so the number 0 switches auto play on.
    for (const Case c : {Case{"false", 0}, {"nil", 0}, {"0", 1}, {"true", 1}}) {
        // A new configuration for each case keeps the pieces of the case before out of the text.
        CServerConfig fresh;
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(ProbeScript(c.answer))) fresh.ReceiveJudgeScriptPiece(piece);
        CJudgeScript judge;
        EXPECT_EQ(judge.GetAutoPlay(), c.autoPlay) << c.answer;
    }
}

TEST_F(JudgeScriptTest, PredicatesAndNumbers) {
    Receive(ProbeScript("false"));
    CJudgeScript judge;
    EXPECT_EQ(judge.IsMiss(), 0);  // nil
    EXPECT_EQ(judge.IsNotMiss(), 1);
    EXPECT_EQ(judge.IsPerfect(), 1);  // a number is true
    EXPECT_EQ(judge.IsGreat(), 0);
    EXPECT_EQ(judge.IsCool(), 0);  // missing function
    // Halves round away from zero, so -1.5 becomes -2 and 1.5 becomes 2. Setting the global in the
    // running script changes the answer without loading it again.
    for (const auto& [value, expected] : {std::pair{-1.5f, -2}, {1.5f, 2}, {0.49f, 0}}) {
        mgr.SetNumber(judge.GetSlot(), "missValue", value);
        EXPECT_EQ(judge.SetMiss(), expected) << value;
    }
    EXPECT_EQ(judge.IsInvalidIndex(-1), 1);
    EXPECT_EQ(judge.IsInvalidIndex(4), 0);
    judge.UpdatePanjung(0.25f);
    EXPECT_EQ(judge.GetCurrPanjung(), 3);  // 2.5 rounds away from zero
}

// The three Chose entries truncate the script's grade towards zero and return its flag.
TEST_F(JudgeScriptTest, ChoseCallsTruncateTheGrade) {
    Receive(ProbeScript("false"));
    CJudgeScript judge;
    const int32_t slot = judge.GetSlot();
    struct Case {
        float grade;
        int flagOut;
        int32_t expected;
    };
    // Unlike SetMiss(), which rounds, these calls cut off the fraction: 2.9 gives 2, -2.7 gives -2
    // and -0.5 gives 0.
    for (const Case c : {Case{2.9f, 1, 2}, {-0.5f, 0, 0}, {3.5f, 0, 3}, {-2.7f, 1, -2}}) {
        mgr.SetNumber(slot, "grade", c.grade);
        mgr.SetNumber(slot, "flagOut", static_cast<float>(c.flagOut));
        // The flag goes in as the opposite of what the script will answer, so a match afterwards
        // proves that it was written back. With flagOut 1 it enters as 0, which the script sees as
        // false.
        uint8_t flag = c.flagOut ? 0 : 1;
        EXPECT_EQ(judge.ChoseJudge(17, flag, 3, true, false, true, 2), c.expected) << c.grade;
        EXPECT_EQ(flag, c.flagOut);
        EXPECT_EQ(Args(judge), std::string("17,") + (c.flagOut ? "false" : "true") + ",3,true,false,true,2");
        flag = 1;
        EXPECT_EQ(judge.ChoseDrumJudge(9, flag, false), c.expected);
        EXPECT_EQ(flag, c.flagOut);
        EXPECT_EQ(Args(judge), "9,true,false");
        // This entry has no flag, and its script function returns the grade alone.
        EXPECT_EQ(judge.ChoseMoveupJudge(4, 1), c.expected);
        EXPECT_EQ(Args(judge), "4,1");
    }
}

TEST_F(JudgeScriptTest, SequencesPassCountsAnd22Keys) {
    Receive(ProbeScript("false"));
    CJudgeScript judge;
    const QkSeqRecord a = Digits("248"), b = Digits("24866");
    // The script receives both counts, then all key places of a and all of b, whatever the counts
    // are.
    EXPECT_EQ(judge.CompareAllKeys(a, b), 1);
    // Each record's 22 key places, the ones past its count zero.
    const auto keys = [](const QkSeqRecord& r) {
        std::string text;
        for (int32_t k : r.keys) text += "," + std::to_string(k);
        return text;
    };
    EXPECT_EQ(Args(judge), "3,5" + keys(a) + keys(b));
    EXPECT_EQ(keys(a), ",2,4,8,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(judge.CompareHeadKeys(a, b), 0);
    const std::string head = Args(judge);
    // The head comparison passes only the second record's count. With 22 keys from each record
    // that makes 45 values, hence the 44 commas below.
    EXPECT_EQ(head.substr(0, 8), "5,2,4,8,");
    EXPECT_EQ(std::count(head.begin(), head.end(), ','), 44);
}

TEST_F(JudgeScriptTest, TestModeTypesKeysIntoTheInputMap) {
    Receive(ProbeScript("true"));
    CJudgeScript judge;
    ASSERT_EQ(judge.GetAutoPlay(), 1);
    const QkSeqRecord target = Digits("2468", 33), typed = Digits("2");
    // The time lies above INT32_MAX and must arrive as a positive number. After the four plain
    // values comes the target's id 33, and its count 4 stands right before its keys.
    EXPECT_EQ(judge.TestMode0(4000000000u, 0.5f, 2000.0f, 1, target, typed), 1);
    EXPECT_EQ(Args(judge).substr(0, 36), "4000000000,0.5,2000,1,33,1,4,2,4,6,8");
    // InputTestMode1() takes no time from the script, so its key is stamped from the clock. Moving
    // the clock here tells that stamp apart from the script's own 1000.
    clock.Set(7777);
    EXPECT_NE(judge.TestMode1(0.1f, 0.9f, 1.3f, 4, 9, 1, 1, 1), 0);
    const std::string floats = Args(judge);
    EXPECT_EQ(floats.substr(0, 5), "0.100");  // the 32-bit floats as numbers
    EXPECT_EQ(floats.substr(floats.size() - 10), ",4,9,1,1,1");
    // The script's 1000.9 is cut to 1000, and direction 9 becomes scan code 73. Direction 5 has no
    // code but still produces an event, with code 0.
    const std::vector<InputEvent> expected = {{INPUT_KEY_DOWN, 73, 0, 1000}, {INPUT_KEY_DOWN, 0, 0, 1000},
                                              {INPUT_KEY_DOWN, 57, 0, 7777}};
    EXPECT_EQ(input.GetEvents(), expected);
}

TEST_F(JudgeScriptTest, TestModeIsOffWithoutTheAnswer) {
    Receive(ProbeScript("false"));
    CJudgeScript judge;
    EXPECT_EQ(judge.TestMode0(1, 0, 0, 0, Digits("2"), Digits("")), 0);
    EXPECT_EQ(judge.TestMode1(0, 0, 0, 0, 0, 0, 0, 0), 0);
    // No recorded arguments means that the script was not called at all, not merely that it
    // answered 0.
    EXPECT_EQ(mgr.GetString(judge.GetSlot(), "args"), std::nullopt);
    EXPECT_TRUE(input.GetEvents().empty());
}

// A test mode that types without end fails its call and leaves the input map with what one call
// may hand out; the next frame types again.
TEST_F(JudgeScriptTest, TestModeCannotFloodTheInput) {
    // Only time 1 runs the endless typing; any other time types a single key, which lets the
    // second call show that the script still works.
    Receive("function IsAutoPlay() return true end "
            "function SetTestMode0(time) if time == 1 then for i = 1, 1e7 do InputTestMode0(i, 2) end end "
            "InputTestMode0(time, 8) return true end");
    CJudgeScript judge;
    const QkSeqRecord target = Digits("28"), typed = Digits("");
    EXPECT_EQ(judge.TestMode0(1, 0.5f, 2000.0f, 0, target, typed), 0);
    // The limit is counted in bytes for one call, so it allows this many whole events.
    const size_t most = CLuaScript::OUTPUT_LIMIT / sizeof(InputEvent);
    EXPECT_EQ(input.GetEvents().size(), most);
    EXPECT_NE(LogText().find("too much output for the client in one call"), std::string::npos);
    EXPECT_EQ(judge.TestMode0(2, 0.5f, 2000.0f, 0, target, typed), 1);
    // The events from the failed call stay in the map, and the new call starts with a fresh
    // allowance, adding just one.
    ASSERT_EQ(input.GetEvents().size(), most + 1);
    EXPECT_EQ(input.GetEvents().back(), (InputEvent{INPUT_KEY_DOWN, 72, 0, 2}));
}

TEST(JudgeScanCodes, EveryDirection) {
    // Ten added to 2, 4, 6 or 8 selects a second key for that direction. Everything else,
    // including 5, 10 and negative numbers, gives 0, meaning no key.
    const std::pair<int32_t, uint32_t> table[] = {{1, 79}, {2, 80}, {3, 81}, {4, 75}, {6, 77}, {7, 71}, {8, 72}, {9, 73},
                                                  {12, 31}, {14, 30}, {16, 32}, {18, 17}, {5, 0}, {0, 0}, {10, 0}, {-8, 0}};
    for (const auto& [direction, code] : table) EXPECT_EQ(JudgeScanCodeOfDirection(direction), code) << direction;
}

// The demo's own rules answer the whole vocabulary with sensible grades.
TEST_F(JudgeScriptTest, DemoRules) {
    Receive(DemoJudgeScript(), 4096);
    CJudgeScript judge;
    ASSERT_TRUE(judge.IsLoaded());
    EXPECT_EQ(judge.GetAutoPlay(), 0);
    judge.InitPanjung();
    // A play starts out as a miss until the first update gives it a grade.
    EXPECT_EQ(judge.IsMiss(), 1);
    struct ArrowCase {
        float fraction;
        int32_t grade;
    };
    // What counts is the distance to the nearer end of the beat, so 0.97 is as good as 0.03. The
    // distances here are 0.02, 0.03, 0.07, 0.12, 0.19 and 0.5, and the grade gets worse as they
    // grow, with 4 as the miss.
    for (const ArrowCase c : {ArrowCase{0.02f, 0}, {0.97f, 0}, {0.07f, 1}, {0.88f, 2}, {0.19f, 3}, {0.5f, 4}}) {
        judge.UpdatePanjung(c.fraction);
        EXPECT_EQ(judge.GetCurrPanjung(), c.grade) << c.fraction;
        EXPECT_EQ(judge.IsPerfect(), c.grade == 0 ? 1 : 0);
        EXPECT_EQ(judge.IsNotMiss(), c.grade != 4 ? 1 : 0);
    }
    EXPECT_EQ(judge.SetMiss(), 4);
    EXPECT_EQ(judge.IsInvalidIndex(-1), 1);
    EXPECT_EQ(judge.CompareAllKeys(Digits("2468"), Digits("2468")), 1);
    EXPECT_EQ(judge.CompareAllKeys(Digits("2468"), Digits("246")), 0);
    // The typed keys have to be the beginning of the target. Having typed nothing does not count
    // as a good beginning.
    EXPECT_EQ(judge.CompareHeadKeys(Digits("2468"), Digits("24")), 1);
    EXPECT_EQ(judge.CompareHeadKeys(Digits("2468"), Digits("26")), 0);
    EXPECT_EQ(judge.CompareHeadKeys(Digits("2468"), Digits("")), 0);
    uint8_t luck = 0;
    EXPECT_EQ(judge.ChoseJudge(3, luck, 0, false, false, false, 1), 4);
    EXPECT_EQ(judge.ChoseJudge(12, luck, 0, false, false, false, 1), 2);
    EXPECT_EQ(judge.ChoseJudge(40, luck, 0, false, false, false, 1), 0);
    luck = 1;
    // The same 12 that gave 2 above gives 4 with luck set.
    EXPECT_EQ(judge.ChoseJudge(12, luck, 0, false, false, false, 1), 4);
    EXPECT_EQ(luck, 0);  // the luck is used up
    EXPECT_EQ(judge.ChoseDrumJudge(6, luck, false), 3);
    EXPECT_EQ(judge.ChoseMoveupJudge(0, 2), 5);
    EXPECT_EQ(judge.ChoseMoveupJudge(30, 2), 0);

    // Every other function of the vocabulary answers too.
    const int32_t slot = judge.GetSlot();
    ScriptWord three[] = {ScriptWord::Int(0), ScriptWord::Int(10), ScriptWord::Int(2)};
    EXPECT_EQ(mgr.CallFunction(slot, "calcScore", three, SCRIPT_CALL_TABLE).Number(), 1120.0f);
    ScriptWord nine[9];
    for (int i = 0; i < 9; ++i) nine[i] = ScriptWord::Int(100);
    mgr.CallFunction(slot, "calcplusMoney", nine, SCRIPT_CALL_TABLE);
    // This function leaves its result in a script global, so it is read from the slot and not from
    // the call.
    EXPECT_EQ(mgr.GetNumberRounded(slot, "m_plusMoney"), 9);
    // A script error only makes a call answer 0, which could pass for a real grade, so the log is
    // checked for all the calls above.
    EXPECT_EQ(LogText().find("script error"), std::string::npos) << LogText();
}

TEST_F(JudgeScriptTest, DemoRulesPlayByThemselvesInTestMode) {
    Receive(DemoJudgeScript(true), 512);
    CJudgeScript judge;
    ASSERT_EQ(judge.GetAutoPlay(), 1);
    const QkSeqRecord target = Digits("286");
    QkSeqRecord typed = Digits("");
    // The test plays the game's part here: each call types one key, and the record is then
    // extended by that key, from "" to "2", "28" and "286". Without this the script would see no
    // progress and the loop would not end.
    for (uint32_t t = 100; typed.count < target.count; t += 10) {
        EXPECT_EQ(judge.TestMode0(t, 0.5f, 2000.0f, 0, target, typed), 1);
        ASSERT_EQ(input.GetEvents().size(), static_cast<size_t>(typed.count + 1));
        typed.FromDigits(target.ToDigits().substr(0, static_cast<size_t>(typed.count + 1)), 0);
    }
    // With all keys typed the script has nothing left to do: it answers 0 and adds no event.
    EXPECT_EQ(judge.TestMode0(200, 0.6f, 2000.0f, 0, target, typed), 0);
    judge.TestMode1(0.8f, 0.7f, 0.15f, 1, 1, 1, 1, 0);  // no wrap yet: no Space
    // The position falls from 0.98 to 0.02, so the beat has wrapped, and this produces the fourth
    // event.
    judge.TestMode1(0.02f, 0.98f, 1.06f, 2, 1, 1, 1, 0);
    const std::vector<InputEvent>& events = input.GetEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].param1, 80u);
    EXPECT_EQ(events[1].param1, 72u);
    EXPECT_EQ(events[2].param1, 77u);
    // The calls ran at 100, 110 and 120, so the third key carries the time of its own call.
    EXPECT_EQ(events[2].param3, 120u);
    EXPECT_EQ(events[3].param1, 57u);
}

}  // namespace
