// The sandbox of the scripts that the server sends: no script can hang, crash or exhaust the
// client. Scripts run through the host as the script manager runs them; the program clock is a
// test clock that moves on at every read (by a tenth of a millisecond unless a test says
// otherwise), so the time a script takes is what its budget reads, and nothing waits for real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFolder.h"
#include "modes/ScriptHost.h"
#include "modes/ScriptMgr.h"
#include "platform/core/Time.h"
#include "system/InputActionMap.h"
#include "system/RuntimeLog.h"

namespace {

// Every test script has "ok" to show that its state still answers after a stopped call, and
// "Show" to turn results into text without the library functions under test.
constexpr const char* kSandboxPrelude = R"LUA(
function ok() return 7 end
function Show(...)
  local text = ""
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == "string" then v = "'" .. v .. "'"
    elseif type(v) ~= "number" and type(v) ~= "boolean" and type(v) ~= "nil" then v = type(v) end
    text = text .. (i > 1 and "," or "") .. tostring(v)
  end
  return text
end
)LUA";

class ScriptSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetTimeSource([this] { return Now(tenths += tenthsPerRead); });
    }
    void TearDown() override {
        for (CLuaScript* script : scripts) host.DeleteScript(script);
        plat::SetTimeSource({});
    }

    // Loads with the clock standing still, so that only the steps bound the set-up.
    CLuaScript* Load(const std::string& text) {
        const uint32_t tick = tenthsPerRead;
        tenthsPerRead = 0;
        CLuaScript* script = host.CreateScript(0);
        scripts.push_back(script);
        host.RunString(script, (std::string(kSandboxPrelude) + text).c_str());
        tenthsPerRead = tick;
        return script;
    }
    float Call(CLuaScript* script, const char* name) {
        return host.Dispatch(script, name, nullptr, SCRIPT_CALL_NUMBER).Number();
    }
    std::string LogText() const { return folder.ReadFile("DefaultLog.xml"); }

    static uint32_t Now(uint64_t tenths) { return static_cast<uint32_t>(1000 + tenths / 10); }

    uint64_t tenths = 0;
    uint32_t tenthsPerRead = 1;
    GameFolder folder;
    CRuntimeLog log;
    CInputActionMap input;
    CScriptHost& host = CScriptHost::Instance();
    std::vector<CLuaScript*> scripts;
};

struct HostileScript {
    const char* what;
    const char* script;  // defines "probe"
    const char* logged;  // part of the logged failure (the log escapes quotes)
};

// Each call fails (answering zero) within its time on the program clock, with no more memory than
// the cap, and leaves its script usable.
TEST_F(ScriptSandboxTest, HostileScriptsEndWithinTheirBudget) {
    const HostileScript cases[] = {
        {"an endless loop", "function probe() while true do end end", "it ran too long"},
        {"an endless message handler",
         "function probe() xpcall(function() while true do end end, function() while true do end end) end",
         "it ran too long"},
        {"an error whose text never ends",
         "function probe() error(setmetatable({}, {__tostring = function() while true do end end})) end",
         "error object is not a string"},
        {"converting that error",
         "function probe() local _, e = pcall(error, setmetatable({}, {__tostring = function() while true do end end})) "
         "return tostring(e) end",
         "it ran too long"},
        {"a string of a huge count", "function probe() return #string.rep('x', 2^40) end", "resulting string too large"},
        {"empty strings without end", "function probe() while true do string.rep('', 1e15) end end", "it ran too long"},
        {"a backtracking pattern", "function probe() return string.find(('a'):rep(40), ('a*'):rep(40) .. 'b') end",
         "it ran too long"},
        {"a long optional pattern", "function probe() return string.find(('a'):rep(1e6), ('a?'):rep(1e6)) end",
         "pattern too complex"},
        {"a long plain search",
         "local s, p = ('a'):rep(3e6), ('a'):rep(1e6) .. 'b' function probe() while true do string.find(s, p, 1, true) end end",
         "it ran too long"},
        {"inserts at the front of a large table",
         "local t = {} for i = 1, 2e5 do t[i] = i end function probe() while true do table.insert(t, 1, 0) end end",
         "it ran too long"},
        {"collections without end",
         "local t = {} for i = 1, 1e5 do t[i] = {} end function probe() while true do collectgarbage() end end",
         "it ran too long"},
        {"a stopped collector", "function probe() collectgarbage('stop') end", "invalid option"},
        {"deep recursion", "local function f() return 1 + f() end function probe() return f() end", "stack overflow"},
        {"recursion through a metamethod",
         "function probe() local t = setmetatable({}, {__index = function(t, k) return t[k] end}) return t.x end",
         "C stack overflow"},
        {"recursion through a replacement", "local function f(s) return (s:gsub('.', f)) end function probe() return f('ab') end",
         "C stack overflow"},
        {"coroutines without end",
         "function probe() while true do coroutine.resume(coroutine.create(function() while true do end end)) end end",
         "it ran too long"},
        {"coroutines nested without end",
         "local depth = 0 local function nest() depth = depth + 1 coroutine.wrap(nest)() end "
         "function probe() pcall(nest) error('nested ' .. depth) end",
         "nested 1"},
        {"a coroutine that catches its stop",
         "function probe() coroutine.wrap(function() while true do pcall(function() while true do end end) end end)() end",
         "it ran too long"},
        {"a yield across a sort",
         "function probe() coroutine.wrap(function() table.sort({3, 2, 1}, function(a, b) coroutine.yield() end) end)() end",
         "attempt to yield across"},
        {"the strings' metatable",
         "function probe() getmetatable('').__index = function() while true do end end return ('x'):len() end",
         "it ran too long"},
        {"the library through the strings' metatable", "function probe() return #('x'):rep(2^40) end",
         "resulting string too large"},
        {"an order that never ends", "function probe() table.sort({3, 2, 1}, function() while true do end end) end",
         "it ran too long"},
        {"an environment that never answers",
         "function probe() setfenv(1, setmetatable({}, {__index = function() while true do end end})) return x end",
         "it ran too long"},
        {"memory without end", "function probe() local t = {} while true do t[#t + 1] = ('x'):rep(1e6) .. #t end end",
         "not enough memory"},
        {"a replacement without end", "function probe() return #string.gsub(('x'):rep(1e5), '', ('y'):rep(1e4)) end",
         "not enough memory"},
        {"a huge unpack", "function probe() return unpack({}, 1, 1e8) end", "too many results to unpack"},
        {"a dumped chunk", "function probe() return string.dump(probe) end", "attempt to call field"},
        {"a loaded chunk", "function probe() return loadstring('return 1')() end", "attempt to call global"},
        {"loaders looked for through environments",
         "function probe() assert(not (getfenv(0).load or getfenv(print).loadstring or getfenv(1).dofile or "
         "getfenv(string.rep).require), 'a loader is there') error('no loader there') end",
         "no loader there"},
    };
    for (const HostileScript& c : cases) {
        SCOPED_TRACE(c.what);
        CLuaScript* script = Load(c.script);
        const uint32_t start = Now(tenths);
        EXPECT_EQ(Call(script, "probe"), 0.0f);
        EXPECT_LE(Now(tenths) - start, CLuaScript::TIME_LIMIT_MS + 1);
        EXPECT_LE(script->GetMemoryPeak(), CLuaScript::MEMORY_LIMIT);
        EXPECT_NE(LogText().find(c.logged), std::string::npos);
        EXPECT_EQ(Call(script, "ok"), 7.0f);
        host.DeleteScript(script);
        scripts.pop_back();
    }
}

// With the clock standing still only the steps stop a call: the work of a message handler and of
// the pattern matcher counts.
TEST_F(ScriptSandboxTest, StepsAloneStopACall) {
    tenthsPerRead = 0;
    CLuaScript* script = Load(R"LUA(
        function handler() xpcall(function() while true do end end, function() while true do end end) end
        function pattern() return string.find(('a'):rep(40), ('a*'):rep(40) .. 'b') end
    )LUA");
    for (const char* name : {"handler", "pattern"}) {
        EXPECT_EQ(Call(script, name), 0.0f) << name;
        EXPECT_EQ(Call(script, "ok"), 7.0f) << name;
    }
    EXPECT_EQ(script->GetFailureCount(), 2u);
}

// A call whose stretches between two clock reads take long (costly instructions) is checked after
// every instruction from then on, and so is the script's next call; a call without such a stretch
// goes back to checking every HOOK_STEP instructions.
TEST_F(ScriptSandboxTest, SlowCallsAreCheckedAtEveryInstruction) {
    CLuaScript* script = Load(R"LUA(
        function first() n1 = 0 while true do n1 = n1 + 1 end end
        function second() n2 = 0 while true do n2 = n2 + 1 end end
        function third() n3 = 0 while true do n3 = n3 + 1 end end
    )LUA");
    // 3 ms a read: the first stretch is slow, then every instruction reads the clock.
    tenthsPerRead = 30;
    Call(script, "first");
    // 0.1 ms a read: this call starts checked at every instruction, and has no slow stretch...
    tenthsPerRead = 1;
    Call(script, "second");
    // ...so that the next reads the clock every HOOK_STEP instructions again.
    Call(script, "third");
    tenthsPerRead = 0;
    // A loop turn is three to five instructions.
    const float n1 = host.GetGlobalNumber(script, "n1"), n2 = host.GetGlobalNumber(script, "n2");
    EXPECT_LT(n1, CLuaScript::HOOK_STEP / 3 + CLuaScript::TIME_LIMIT_MS / 3 / 3 + 5);
    EXPECT_LT(n2, CLuaScript::TIME_LIMIT_MS * 10 / 3 + 5);
    EXPECT_GT(host.GetGlobalNumber(script, "n3"), 10 * n2);
    EXPECT_EQ(script->GetFailureCount(), 3u);
}

// Key events count against the script's memory for the call and are held to OUTPUT_LIMIT bytes a
// call; what a call handed out is the client's once the call ends.
TEST_F(ScriptSandboxTest, KeyEventsAreHeldToTheCallsOutput) {
    CLuaScript* script = Load("function flood() for i = 1, 1e6 do InputTestMode0(i, 2) end end "
                              "function one() InputTestMode1() return 1 end");
    const size_t before = script->GetMemoryUsed();
    EXPECT_EQ(Call(script, "flood"), 0.0f);
    const size_t most = CLuaScript::OUTPUT_LIMIT / sizeof(InputEvent);
    EXPECT_EQ(input.GetEvents().size(), most);
    EXPECT_GE(script->GetMemoryPeak(), before + CLuaScript::OUTPUT_LIMIT);
    EXPECT_LT(script->GetMemoryUsed(), before + CLuaScript::OUTPUT_LIMIT);
    EXPECT_NE(LogText().find("too much output for the client in one call"), std::string::npos);
    // The next call has its own allowance.
    EXPECT_EQ(Call(script, "one"), 1.0f);
    EXPECT_EQ(input.GetEvents().size(), most + 1);
}

TEST_F(ScriptSandboxTest, PrintIsLoggedUpToItsLines) {
    log.MainWriter()->m_nLevel = 2;  // information entries too
    CLuaScript* script = Load("function chatter() for i = 1, 3 * 100 do print('line', i) end return 1 end");
    EXPECT_EQ(Call(script, "chatter"), 1.0f);
    const std::string logged = LogText();
    size_t lines = 0;
    for (size_t at = logged.find("line\t"); at != std::string::npos; at = logged.find("line\t", at + 1)) ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(CLuaScript::PRINT_LINES));
    EXPECT_NE(logged.find("further print output of this script is dropped"), std::string::npos);
}

struct LibraryCase {
    const char* expression;
    const char* shown;  // Show(pcall(function() return expression end))
};

// The bounded functions that replace the library's keep its answers and its error messages.
TEST_F(ScriptSandboxTest, BoundedFunctionsAnswerAsTheLibrary) {
    const LibraryCase cases[] = {
        {R"~(string.find("hello world", "o w"))~", R"~(true,5,7)~"},
        {R"~(string.find("hello world", "(l+)(o)", 4))~", R"~(true,4,5,'l','o')~"},
        {R"~(string.find("a.b", ".", 1, true))~", R"~(true,2,2)~"},
        {R"~(string.find("hello", "", 10))~", R"~(true,6,5)~"},
        {R"~(string.match("key = value", "(%w+)%s*=%s*(%w+)"))~", R"~(true,'key','value')~"},
        {R"~(string.match("  trim  ", "^%s*(.-)%s*$"))~", R"~(true,'trim')~"},
        {R"~(string.match("f(a(b)c)d", "()%b()()"))~", R"~(true,2,9)~"},
        {R"~(string.match("THE (quick) fox", "%f[%a]%a+", 5))~", R"~(true,'quick')~"},
        {R"~(string.match("abcabc", "(abc)%1"))~", R"~(true,'abc')~"},
        {R"~(string.match("x]z-", "[]%-]+"))~", R"~(true,']')~"},
        {R"~(string.match("x", "[a"))~", R"~(false,'script:1: malformed pattern (missing ']')')~"},
        {R"~(string.match("x", "(x)%2"))~", R"~(false,'script:1: invalid capture index')~"},
        {R"~(string.gsub("hello world", "o", "0", 1))~", R"~(true,'hell0 world',1)~"},
        {R"~(string.gsub("abc", "%w", "%0%0"))~", R"~(true,'aabbcc',3)~"},
        {R"~(string.gsub("abc", "", "-"))~", R"~(true,'-a-b-c-',4)~"},
        {R"~(string.gsub("hello world", "%w+", {hello = "HI", world = false}))~", R"~(true,'HI world',2)~"},
        {R"~(string.gsub("hello world", "%w+", function(w) return #w end))~", R"~(true,'5 5',2)~"},
        {R"~(string.gsub("abc", "^b", "X"))~", R"~(true,'abc',0)~"},
        {R"~(string.gsub("abc", "%w", "%2"))~", R"~(false,'script:1: invalid capture index')~"},
        {R"~((function() local s = "" for k, v in string.gmatch("k1=v1, k2=v2", "(%w+)=(%w+)") do s = s .. k .. v .. ";" end return s end)())~",
         R"~(true,'k1v1;k2v2;')~"},
        {R"~((function() local s = "" for p in string.gmatch("abc", "()") do s = s .. p end return s end)())~",
         R"~(true,'1234')~"},
        {R"~(string.format("%5.2f|%-5d|%05d|%x|%X|%o|%e|%g", 3.14159, 3, 4, 255, 255, 8, 12345.678, 0.0001))~",
         R"~(true,' 3.14|3    |00004|ff|FF|10|1.234568e+04|0.0001')~"},
        {R"~(string.format("%q", "a\"b\\c\rd\0f"))~", R"~(true,'"a\"b\\c\rd\000f"')~"},
        {R"~(string.format("%s|%10s|%.2s|%c%c", 1, "b", "defg", 72, 105))~", R"~(true,'1|         b|de|Hi')~"},
        {R"~(string.format("%d|%d|%x", 3.9, -3.9, -1))~", R"~(true,'3|-3|ffffffffffffffff')~"},
        // Out of range and NaN are held to the range (and 0), not converted undefined.
        {R"~(string.format("%d|%x", 1e300, 0/0))~", R"~(true,'9223372036854775807|0')~"},
        {R"~(string.format("%"))~", R"~(false,'script:1: bad argument #2 to 'format' (no value)')~"},
        {R"~(string.format("%y", 1))~", R"~(false,'script:1: invalid option '%y' to 'format'')~"},
        {R"~(string.format("%123d", 1))~", R"~(false,'script:1: invalid format (width or precision too long)')~"},
        {R"~(string.format("%------d", 1))~", R"~(false,'script:1: invalid format (repeated flags)')~"},
        {R"~(string.rep("ab", 3) .. string.rep("ab", 0) .. string.rep("", 5))~", R"~(true,'ababab')~"},
        {R"~(table.concat({1, 2, 3}, ", ", 2, 3))~", R"~(true,'2, 3')~"},
        {R"~(table.concat({1, {}, 3}))~",
         R"~(false,'script:1: invalid value (table) at index 2 in table for 'concat'')~"},
        {R"~((function() local t = {1, 2, 3} table.insert(t, 1, 0) table.insert(t, 9) return table.concat(t, ",") end)())~",
         R"~(true,'0,1,2,3,9')~"},
        {R"~((function() local t = {1, 2, 3} return table.remove(t, 1), table.remove(t), table.concat(t, ",") end)())~",
         R"~(true,1,3,'2')~"},
        {R"~((function() local t = {5, 2, 8, 1} table.sort(t, function(a, b) return a > b end) return table.concat(t, ",") end)())~",
         R"~(true,'8,5,2,1')~"},
        {R"~((function() local t = {1, "a"} table.sort(t) end)())~",
         R"~(false,'attempt to compare string with number')~"},
        {R"~(table.maxn({1, 2, [10] = 3, x = 4}))~", R"~(true,10)~"},
        {R"~((function() local s = "" table.foreachi({"a", "b"}, function(i, v) s = s .. i .. v end) return s end)())~",
         R"~(true,'1a2b')~"},
        {R"~(xpcall(function() error("boom") end, function(e) return "handled: " .. e end))~",
         R"~(true,false,'handled: script:1: boom')~"},
        {R"~(xpcall(function() error("x") end, function(e) error("y") end))~",
         R"~(true,false,'error in error handling')~"},
        {R"~(collectgarbage("count") > 0, collectgarbage(), collectgarbage("step"))~", R"~(true,true,0,false)~"},
        {R"~((function() local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end) local _, x = coroutine.resume(co, 1) return x, coroutine.resume(co, 5), coroutine.status(co), coroutine.resume(co) end)())~",
         R"~(true,2,true,'dead',false,'cannot resume dead coroutine')~"},
        {R"~((function() local f = coroutine.wrap(function(a) coroutine.yield(a) return "end" end) return f(1), f(), pcall(f) end)())~",
         R"~(true,1,'end',false,'cannot resume dead coroutine')~"},
        {R"~(coroutine.resume(coroutine.create(function() error("in co") end)))~", R"~(true,false,'script:1: in co')~"},
    };
    tenthsPerRead = 0;
    CLuaScript* script = Load("");
    for (const LibraryCase& c : cases) {
        const std::string chunk = std::string("result = Show(pcall(function() return ") + c.expression + " end))";
        EXPECT_TRUE(host.RunString(script, chunk.c_str())) << c.expression;
        EXPECT_EQ(host.GetGlobalString(script, "result"), c.shown) << c.expression;
    }
}

}  // namespace
