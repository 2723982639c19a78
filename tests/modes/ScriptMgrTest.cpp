/*
 * Runs small Lua scripts through the script manager and checks answers, globals, argument passing,
 * failures, slots and limits. A test loads text into a slot, calls a function by name with a call
 * kind and perhaps a block of words, and reads the result words. Functions that must show what
 * they were given call record, and the test then reads the globals args and calls. Failures are
 * checked through zero results, the log file in the game folder and a further call that must still
 * work.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "ScriptProbe.h"
#include "modes/ScriptHost.h"
#include "modes/ScriptMgr.h"
#include "platform/core/Time.h"
#include "system/RuntimeLog.h"

namespace {

// The program clock stands still: budgets end calls by their steps.
class ScriptMgrTest : public ::testing::Test {
protected:
    // The time source must be set before a test loads a script, since the limits on running time
    // may read it.
    void SetUp() override { plat::SetTimeSource(clock.AsSource()); }
    // Takes the source away again because it is tied to the fixture's clock, which is destroyed
    // after the test.
    void TearDown() override { plat::SetTimeSource({}); }

    // Puts the recording helpers in front of the text, so that the script's own functions can call
    // record. Tests that do not need them call LoadScript directly.
    int32_t Load(const std::string& text) { return mgr.LoadScript((std::string(kScriptRecordLib) + text).c_str(), 0); }
    // The placeholder makes a script that never recorded distinct from one that recorded no
    // arguments.
    std::string Args(int32_t slot) { return mgr.GetString(slot, "args").value_or("(none)"); }
    int32_t Calls(int32_t slot) { return mgr.GetNumberRounded(slot, "calls"); }

    plat::ManualClock clock{5000};
    GameFolder folder;
    CRuntimeLog log;
    // Declared last and so destroyed first, while the log and the folder still exist.
    CScriptMgr mgr;
};

TEST_F(ScriptMgrTest, AnswersWithoutArguments) {
    const int32_t slot = Load(R"LUA(
        function none() end
        function zero() return 0 end
        function no() return false end
        function text() return "x" end
        function half() return 2.5 end
        function numeric() return "3" end
        function nan() return 0/0 end
        function inf() return 1/0 end
        function huge() return 1e30 end
        function neg() return -1e300 end
    )LUA");
    ASSERT_EQ(slot, 0);
    struct Case {
        const char* name;
        int32_t integer;  // kind 2
        float number;     // kind 3
    };
    // The integer column follows Lua's truth rule: only nil and false count as false, so 0, "x"
    // and NaN give 1. The number column takes numeric text, turns NaN and plain text into 0, and
    // limits values beyond float range, so -1e300 becomes -FLT_MAX.
    for (const Case& c : {Case{"none", 0, 0.0f}, {"zero", 1, 0.0f}, {"no", 0, 0.0f}, {"text", 1, 0.0f}, {"half", 1, 2.5f},
                          {"numeric", 1, 3.0f}, {"nan", 1, 0.0f}, {"inf", 1, FLT_MAX}, {"huge", 1, 1e30f},
                          {"neg", 1, -FLT_MAX}}) {
        SCOPED_TRACE(c.name);
        const ScriptCallResult flag = mgr.CallFunction(slot, c.name, nullptr, SCRIPT_CALL_BOOL);
        EXPECT_EQ(flag.Integer(), c.integer);
        // A call of this kind must leave the number word at zero even if the function returned a
        // number.
        EXPECT_EQ(flag.Number(), 0.0f);
        const ScriptCallResult number = mgr.CallFunction(slot, c.name, nullptr, SCRIPT_CALL_NUMBER);
        EXPECT_EQ(number.Number(), c.number);
        for (int w = 0; w < 11; ++w) {
            if (w != ScriptCallResult::NUMBER_WORD) {
                // Looks at all eleven result words, so a value written to the wrong place is found
                // too.
                EXPECT_EQ(number.words[w], 0u) << w;
            }
        }
        // This kind drops whatever the function returned.
        EXPECT_EQ(mgr.CallFunction(slot, c.name, nullptr, SCRIPT_CALL_VOID).words, ScriptCallResult{}.words);
    }
}

TEST_F(ScriptMgrTest, GlobalsAndRounding) {
    const int32_t slot = Load("a = 2.5 b = -2.5 c = 2.4999 d = 1e30 e = 0/0 f = '7.5' g = {} h = -1e30");
    struct Case {
        const char* name;
        int32_t rounded;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Text that reads as a number
    // is converted first, so '7.5' gives 8, and values outside int32_t stop at its limits. A
    // table, NaN or a missing name gives 0.
    for (const Case c : {Case{"a", 3}, {"b", -3}, {"c", 2}, {"d", INT32_MAX}, {"e", 0}, {"f", 8}, {"g", 0}, {"h", INT32_MIN},
                         {"missing", 0}}) {
        EXPECT_EQ(mgr.GetNumberRounded(slot, c.name), c.rounded) << c.name;
    }
    EXPECT_EQ(mgr.GetNumber(slot, "c"), 2.4999f);
    // The script never defined n, so setting it also has to create the global.
    mgr.SetNumber(slot, "n", 4.5f);
    EXPECT_EQ(mgr.GetNumberRounded(slot, "n"), 5);
    mgr.SetString(slot, "s", "舞蹈");
    EXPECT_EQ(mgr.GetString(slot, "s"), "舞蹈");
    EXPECT_EQ(mgr.GetString(slot, "a"), "2.5");  // numbers read as text
    // A table has no text form, and the answer is empty rather than an empty string.
    EXPECT_EQ(mgr.GetString(slot, "g"), std::nullopt);
    EXPECT_EQ(RoundScriptNumber(-0.5), -1);
    EXPECT_EQ(RoundScriptNumber(0.49999), 0);
}

// The kind-0 table pushes each entry's words in order and reads its results.
TEST_F(ScriptMgrTest, TableCallsPushTheirWordsInOrder) {
    const int32_t slot = Load(R"LUA(
        function CompareAll(...) record(...) return true end
        function SetTestMode0(...) record(...) return false end
        function SetTestMode1(...) record(...) end
        function ChoseJudgeResult(...) record(...) return 2.9, true end
        function calcScore(...) record(...) return -2.9 end
        function calcScoreRev(...) record(...) return -2.9 end
        function getMatchedIndex(...) record(...) return 1e30 end
    )LUA");
    const int32_t a[] = {1, 2, 3}, b[] = {4, 5, 6};
    std::vector<ScriptWord> block = {ScriptWord::Int(3), ScriptWord::Int(3), ScriptWord::Int(5), ScriptWord::Pointer(a),
                                     ScriptWord::Pointer(b)};
    EXPECT_EQ(mgr.CallFunction(slot, "CompareAll", block.data(), SCRIPT_CALL_TABLE).Integer(), 1);
    // Five words become eight arguments: one of the two equal counts is not pushed, and each
    // pointer is replaced by its three elements.
    EXPECT_EQ(Args(slot), "3,5,1,2,3,4,5,6");

    const float x = 0.25f, y = 2000.0f, z = -1.5f;
    block = {ScriptWord::UInt(4000000000u), ScriptWord::Pointer(&x), ScriptWord::Pointer(&y), ScriptWord::Int(1),
             ScriptWord::Int(-7), ScriptWord::Int(2), ScriptWord::Int(2), ScriptWord::Int(3), ScriptWord::Pointer(a)};
    EXPECT_EQ(mgr.CallFunction(slot, "SetTestMode0", block.data(), SCRIPT_CALL_TABLE).Integer(), 0);
    // Pointers to floats are followed and their values pushed. The large first word stays positive
    // although it exceeds INT32_MAX, and the array yields two elements of its three, as its count
    // says.
    EXPECT_EQ(Args(slot), "4000000000,0.25,2000,1,-7,2,3,1,2");

    block = {ScriptWord::Pointer(&x), ScriptWord::Pointer(&y), ScriptWord::Pointer(&z), ScriptWord::Int(1),
             ScriptWord::UInt(0xFFFFFFFFu), ScriptWord::Int(-1), ScriptWord::Int(0), ScriptWord::Int(9)};
    EXPECT_EQ(mgr.CallFunction(slot, "SetTestMode1", block.data(), SCRIPT_CALL_TABLE).words, ScriptCallResult{}.words);
    // The words 0xFFFFFFFF and -1 have the same bits, yet arrive as 4294967295 and -1, so the type
    // of each word in the table matters.
    EXPECT_EQ(Args(slot), "0.25,2000,-1.5,1,4294967295,-1,0,9");

    block = {ScriptWord::Int(12), ScriptWord::Bool(false), ScriptWord::Int(3), ScriptWord::Bool(true),
             ScriptWord::Bool(false), ScriptWord::Bool(true), ScriptWord::Int(1)};
    // This entry reads two results: the first goes to the number and the second to the integer and
    // back into the block.
    ScriptCallResult result = mgr.CallFunction(slot, "ChoseJudgeResult", block.data(), SCRIPT_CALL_TABLE);
    EXPECT_EQ(Args(slot), "12,false,3,true,false,true,1");
    EXPECT_EQ(result.Number(), 2.0f);  // truncated
    EXPECT_EQ(result.Integer(), 1);
    // The word went in as false, so the 1 must have been written by the call. A caller's block is
    // therefore not read-only.
    EXPECT_EQ(block[1].bits, 1u);  // the flag comes back in the block

    block = {ScriptWord::Int(1), ScriptWord::Int(2), ScriptWord::Int(3)};
    // Truncation goes toward zero, so -2.9 becomes -2 and not -3.
    EXPECT_EQ(mgr.CallFunction(slot, "calcScore", block.data(), SCRIPT_CALL_TABLE).Number(), -2.0f);
    EXPECT_EQ(Args(slot), "1,2,3");
    EXPECT_EQ(mgr.CallFunction(slot, "calcScoreRev", block.data(), SCRIPT_CALL_TABLE).Number(), -2.9f);  // not truncated

    block = {ScriptWord::Int(1), ScriptWord::Int(6), ScriptWord::Int(7), ScriptWord::Int(8), ScriptWord::Int(9),
             ScriptWord::Pointer(a), ScriptWord::Pointer(b)};
    result = mgr.CallFunction(slot, "getMatchedIndex", block.data(), SCRIPT_CALL_TABLE);
    // The first word is the array count and is not pushed. With a count of 1, each array gives its
    // first element only.
    EXPECT_EQ(Args(slot), "6,7,8,9,1,4");
    EXPECT_EQ(RoundScriptNumber(result.Number()), INT32_MAX);
}

TEST_F(ScriptMgrTest, MisuseCallsNothing) {
    const int32_t slot = Load("function initPanjung(...) record(...) return true end "
                              "function CompareHead(...) record(...) return true end");
    const int32_t keys[] = {1};
    ScriptWord one[] = {ScriptWord::Int(1)};
    // The count claims 1000 elements where the array has one, so the call must be refused before
    // any element is read.
    ScriptWord farTooMany[] = {ScriptWord::Int(1000), ScriptWord::Int(1), ScriptWord::Pointer(keys), ScriptWord::Pointer(keys)};
    ScriptWord noArray[] = {ScriptWord::Int(1), ScriptWord::Int(1), ScriptWord::Pointer(nullptr), ScriptWord::Pointer(keys)};
    struct Case {
        const char* what;
        const char* name;
        ScriptWord* block;
        int32_t kind;
    };
    // Both functions exist and would return true, so a zero result here comes from the refusal and
    // not from a missing function.
    for (const Case& c : {Case{"kind 1 with a block", "initPanjung", one, SCRIPT_CALL_VOID},
                          {"kind 2 with a block", "initPanjung", one, SCRIPT_CALL_BOOL},
                          {"kind 4", "initPanjung", nullptr, 4},
                          {"negative kind", "initPanjung", nullptr, -1},
                          {"name outside the table", "initPanjung", one, SCRIPT_CALL_TABLE},
                          {"table name without its block", "CompareHead", nullptr, SCRIPT_CALL_TABLE},
                          {"array count out of bounds", "CompareHead", farTooMany, SCRIPT_CALL_TABLE},
                          {"null array", "CompareHead", noArray, SCRIPT_CALL_TABLE},
                          {"no name", nullptr, nullptr, SCRIPT_CALL_BOOL}}) {
        EXPECT_EQ(mgr.CallFunction(slot, c.name, c.block, c.kind).words, ScriptCallResult{}.words) << c.what;
    }
    // The results alone could hide a call whose answer was dropped; the counter shows that no
    // function body ran.
    EXPECT_EQ(Calls(slot), 0);
    EXPECT_NE(folder.ReadFile("DefaultLog.xml").find("script call refused: initPanjung with call kind 1"), std::string::npos);
    // The same function answers once the kind and block fit, which shows that the refusals left
    // the script usable.
    EXPECT_EQ(mgr.CallFunction(slot, "initPanjung", nullptr, SCRIPT_CALL_BOOL).Integer(), 1);
    EXPECT_EQ(Calls(slot), 1);
}

// A missing or failing function yields zero and leaves the script usable; each failing name is
// logged once.
TEST_F(ScriptMgrTest, FailuresYieldZeroAndTheScriptGoesOn) {
    const int32_t slot = Load(R"LUA(
        function fails() error("grade table broken") end
        function failsWithTable() error({}) end
        function ok() return 42 end
    )LUA");
    // Three rounds give each failing name the chance to be logged again, and the working call
    // after them shows that nothing is left over from an error.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mgr.CallFunction(slot, "fails", nullptr, SCRIPT_CALL_NUMBER).Number(), 0.0f);
        EXPECT_EQ(mgr.CallFunction(slot, "missing", nullptr, SCRIPT_CALL_BOOL).Integer(), 0);
        EXPECT_EQ(mgr.CallFunction(slot, "failsWithTable", nullptr, SCRIPT_CALL_BOOL).Integer(), 0);
        EXPECT_EQ(mgr.CallFunction(slot, "ok", nullptr, SCRIPT_CALL_NUMBER).Number(), 42.0f);
    }
    const std::string logged = folder.ReadFile("DefaultLog.xml");
    const size_t first = logged.find("grade table broken");
    ASSERT_NE(first, std::string::npos);
    // Searching again from just behind the first match finds a second entry if there is one.
    EXPECT_EQ(logged.find("grade table broken", first + 1), std::string::npos);
    EXPECT_NE(logged.find("script error in missing"), std::string::npos);
    // error({}) raises a table, which has no message of its own, so the log needs a text in its
    // place.
    EXPECT_NE(logged.find("error object is not a string"), std::string::npos);
    // Failed calls do not change the slot's status.
    EXPECT_EQ(mgr.GetStatus(slot), 0);
}

// Text that does not compile, or whose chunk fails half-way, still takes its slot.
TEST_F(ScriptMgrTest, BrokenTextKeepsItsSlot) {
    const int32_t broken = mgr.LoadScript("function ok() return true end function (", 0);
    EXPECT_TRUE(mgr.IsLive(broken));
    // Lua compiles a chunk as a whole before running it, so the valid function in front of the
    // syntax error is not defined either.
    EXPECT_EQ(mgr.CallFunction(broken, "ok", nullptr, SCRIPT_CALL_BOOL).Integer(), 0);  // nothing was defined
    // This text compiles and then runs statement by statement: before is defined when error stops
    // the chunk, and after is never reached.
    const int32_t halfWay = mgr.LoadScript("function before() return true end error('stop') function after() end", 0);
    EXPECT_EQ(mgr.CallFunction(halfWay, "before", nullptr, SCRIPT_CALL_BOOL).Integer(), 1);
    EXPECT_EQ(mgr.CallFunction(halfWay, "after", nullptr, SCRIPT_CALL_BOOL).Integer(), 0);
    // Compiled chunks are never run.
    const int32_t compiled = mgr.LoadScript("\x1bLuaQ\x00\x01\x04\x08", 0);
    EXPECT_TRUE(mgr.IsLive(compiled));
    EXPECT_NE(folder.ReadFile("DefaultLog.xml").find("a precompiled chunk is refused"), std::string::npos);
    // Null text takes a slot as well, so a caller gets a number it can use and release as usual.
    EXPECT_TRUE(mgr.IsLive(mgr.LoadScript(nullptr, 0)));
}

TEST_F(ScriptMgrTest, SlotsAreReusedLowestFirst) {
    // The fixture's manager is the one that Instance hands out while it lives.
    EXPECT_EQ(CScriptMgr::Instance(), &mgr);
    EXPECT_EQ(mgr.LoadScript("", 0), 0);
    EXPECT_EQ(mgr.LoadScript("", 0), 1);
    mgr.ReleaseScript(0);
    EXPECT_FALSE(mgr.IsLive(0));
    EXPECT_EQ(mgr.GetStatus(0), CScriptMgr::STATUS_NO_SCRIPT);
    // Slot 1 is still in use, yet the freed slot 0 is given out again. The second argument does
    // not choose the slot.
    EXPECT_EQ(mgr.LoadScript("", 7), 0);
    mgr.ReleaseScript(0);
    mgr.ReleaseScript(0);  // twice: nothing
    // The second release must not lower the count again; slot 1 is the one left.
    EXPECT_EQ(mgr.GetLiveCount(), 1);

    // The values lie on both sides of the valid range, and 256 is the first number past the last
    // slot. The last three calls return nothing to check, so they only have to come back without
    // harm.
    for (int32_t slot : {-1, 256, 1000}) {
        EXPECT_EQ(mgr.CallFunction(slot, "x", nullptr, SCRIPT_CALL_BOOL).words, ScriptCallResult{}.words);
        EXPECT_EQ(mgr.GetNumberRounded(slot, "x"), 0);
        EXPECT_EQ(mgr.GetString(slot, "x"), std::nullopt);
        EXPECT_EQ(mgr.GetStatus(slot), CScriptMgr::STATUS_NO_SCRIPT);
        mgr.SetNumber(slot, "x", 1);
        mgr.ReleaseScript(slot);
        mgr.ResetStatus(slot);
    }
}

TEST_F(ScriptMgrTest, TheSlotsRunOut) {
    // The host is shared, so its count is compared with the value at the start rather than with
    // zero.
    const size_t hosted = CScriptHost::Instance().GetScriptCount();
    for (int32_t i = 0; i < CScriptMgr::SLOT_COUNT; ++i) ASSERT_EQ(mgr.LoadScript("x = 1", 0), i);
    EXPECT_EQ(mgr.LoadScript("x = 1", 0), CScriptMgr::NO_SLOT);
    // The refused load must not leave a script behind in the host, so the count is 256 higher and
    // not 257.
    EXPECT_EQ(CScriptHost::Instance().GetScriptCount(), hosted + 256);
    mgr.ReleaseScript(3);
    // Slot 3 is the only free one, so the search has to find a gap in the middle.
    EXPECT_EQ(mgr.LoadScript("", 0), 3);
    mgr.ReleaseAll();
    EXPECT_EQ(mgr.GetLiveCount(), 0);
    // Releasing slots also has to give the scripts back to the host, or they would pile up there.
    EXPECT_EQ(CScriptHost::Instance().GetScriptCount(), hosted);
    EXPECT_EQ(mgr.LoadScript("", 0), 0);
}

TEST_F(ScriptMgrTest, ReleaseAllEmptiesScatteredSlots) {
    for (int i = 0; i < 256; ++i) mgr.LoadScript("", 0);
    // Leaves the first slot, one after a gap and the last. A ReleaseAll that stopped at the first
    // empty slot, or one short of the end, would miss some of them.
    for (int32_t slot = 0; slot < 256; ++slot)
        if (slot != 0 && slot != 3 && slot != 255) mgr.ReleaseScript(slot);
    EXPECT_EQ(mgr.GetLiveCount(), 3);
    mgr.ReleaseAll();
    for (int32_t slot : {0, 3, 255}) EXPECT_FALSE(mgr.IsLive(slot));
}

// What a script from the server can reach: no files, system, modules or debugging, and no way
// to run other code.
TEST_F(ScriptMgrTest, SandboxOffersNoEscape) {
    struct Case {
        const char* global;
        bool present;
    };
    for (const Case c : {Case{"io", false}, {"os", false}, {"require", false}, {"package", false}, {"module", false},
                         {"debug", false}, {"dofile", false}, {"loadfile", false}, {"load", false}, {"loadstring", false},
                         {"newproxy", false}, {"string.dump", false}, {"string", true}, {"table", true}, {"math", true}, {"pcall", true},
                         {"coroutine", true}, {"InputTestMode0", true}, {"InputTestMode1", true}}) {
        // Each name is pasted into a small function, so a dotted name such as string.dump is
        // looked up as a field. A new slot for every name keeps the probes apart.
        const int32_t slot = mgr.LoadScript((std::string("function probe() return ") + c.global + " ~= nil end").c_str(), 0);
        EXPECT_EQ(mgr.CallFunction(slot, "probe", nullptr, SCRIPT_CALL_BOOL).Integer(), c.present ? 1 : 0) << c.global;
        mgr.ReleaseScript(slot);
    }
}

TEST_F(ScriptMgrTest, RunawayScriptsAreStopped) {
    // The functions run away in different ways: a plain loop, a loop that catches the error meant
    // to stop it and starts again, a loop in a coroutine, which is a Lua thread of its own, a
    // table that keeps growing, and one huge string.
    const int32_t slot = Load(R"LUA(
        function spin() while true do end end
        function sneaky() while true do pcall(function() while true do end end) end end
        function inCoroutine() coroutine.wrap(function() while true do end end)() end
        function hog() local t = {} for i = 1, 1e8 do t[i] = i end end
        function hugeString() return #string.rep("x", 2^30) end
        function ok() return 7 end
    )LUA");
    for (const char* name : {"spin", "sneaky", "inCoroutine", "hog", "hugeString"}) {
        EXPECT_EQ(mgr.CallFunction(slot, name, nullptr, SCRIPT_CALL_NUMBER).Number(), 0.0f) << name;
        // Called after each stopped function, since a spent budget or full memory must not carry
        // over into the next call.
        EXPECT_EQ(mgr.CallFunction(slot, "ok", nullptr, SCRIPT_CALL_NUMBER).Number(), 7.0f) << name;
    }
    // A chunk that never ends is stopped as well; its slot stays.
    const int32_t endless = mgr.LoadScript("function before() return true end while true do end", 0);
    // The function was defined before the endless loop began, and it stays callable after the
    // chunk was stopped.
    EXPECT_EQ(mgr.CallFunction(endless, "before", nullptr, SCRIPT_CALL_BOOL).Integer(), 1);
    const std::string logged = folder.ReadFile("DefaultLog.xml");
    // The three messages show that separate limits took effect: running time, memory and the
    // length of a string.
    EXPECT_NE(logged.find("it ran too long"), std::string::npos);
    EXPECT_NE(logged.find("not enough memory"), std::string::npos);
    EXPECT_NE(logged.find("resulting string too large"), std::string::npos);
}

TEST_F(ScriptMgrTest, ScriptFilesComeFromTheGameFolderOnly) {
    folder.WriteFile("rules/judge.lua", "function ok() return 5 end");
    // The file was written with a forward slash and is asked for with a backslash, so both
    // separators must lead to it.
    const int32_t slot = mgr.LoadScriptFile("rules\\judge.lua", 0);
    EXPECT_EQ(mgr.CallFunction(slot, "ok", nullptr, SCRIPT_CALL_NUMBER).Number(), 5.0f);
    // Covers a path that climbs out of the folder, an absolute path and a file that does not
    // exist.
    for (const char* path : {"..\\outside.lua", "/etc/passwd", "missing.lua"}) {
        const int32_t refused = mgr.LoadScriptFile(path, 0);
        EXPECT_TRUE(mgr.IsLive(refused)) << path;  // a slot without functions
        EXPECT_EQ(mgr.CallFunction(refused, "ok", nullptr, SCRIPT_CALL_NUMBER).Number(), 0.0f) << path;
    }
    // The log repeats the path as it was asked for, with its backslashes.
    EXPECT_NE(folder.ReadFile("DefaultLog.xml").find("script file refused: ..\\outside.lua"), std::string::npos);
}

}  // namespace
