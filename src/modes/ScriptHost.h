// Behind the script manager: the host that creates, runs and calls script instances, and the
// instance itself, one sandboxed Lua state each.
//
// A state opens only the base library (without dofile, loadfile, load, loadstring and newproxy),
// string (without dump), table and math: scripts come from the server and get no file, system,
// module or debug access. Every entry into a state is protected and runs within a budget: steps
// (VM instructions, and the work of library functions counted alike) and time on the program
// clock per call, and a memory cap per state that holds everything the script makes. Library
// functions whose work or output could be unbounded are replaced by bounded ones (LuaSandbox.h).
// A call that breaks a bound fails: it costs a log entry and a zero result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "modes/ScriptMgr.h"

struct lua_State;

class IScript {
public:
    virtual ~IScript() = default;
    virtual bool RunString(const char* text) = 0;
    virtual bool RunFile(const char* path) = 0;
    virtual lua_State* GetState() const = 0;
    virtual int32_t GetTag() const = 0;
    virtual int32_t GetStatus() const = 0;
};

class CLuaScript : public IScript {
public:
    static constexpr size_t MEMORY_LIMIT = 16u << 20;
    // Steps per call: some tens of milliseconds of plain VM instructions.
    static constexpr int64_t INSTRUCTION_LIMIT = 10'000'000;
    // Milliseconds per call on the program clock (plat::timeGetTime). The clock is read at least
    // every HOOK_STEP instructions, after about every thousand steps of library work and at the
    // instruction after every quarter MiB allocated; a call whose reads are SLOW_STRETCH_MS or
    // more apart is checked after every instruction from then on, and so is the next call.
    static constexpr uint32_t TIME_LIMIT_MS = 100;
    static constexpr int HOOK_STEP = 100;
    static constexpr uint32_t SLOW_STRETCH_MS = 2;
    // Bytes one call may hand to the client (key events of the test mode).
    static constexpr size_t OUTPUT_LIMIT = 512;
    // Lines of print output logged per script; later ones are dropped.
    static constexpr int PRINT_LINES = 100;
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;
    // Distinct failures logged per script; later ones are only counted.
    static constexpr size_t MAX_REPORTED = 64;

    // Running status: 0 while idle, RUNNING during a call.
    static constexpr int32_t RUNNING = 1;

    ~CLuaScript() override;
    CLuaScript(const CLuaScript&) = delete;
    CLuaScript& operator=(const CLuaScript&) = delete;

    bool RunString(const char* text) override;
    // A file of the game folder; names that leave it are refused.
    bool RunFile(const char* path) override;
    lua_State* GetState() const override { return m_pState; }
    int32_t GetTag() const override { return m_nTag; }
    int32_t GetStatus() const override { return m_nStatus; }
    void ResetStatus() { m_nStatus = 0; }

    // Runs fn(L) with `data` as its only argument (a light userdata), protected and within the
    // limits. False after an error, which is logged the first time for each `what`.
    using ProtectedFn = int (*)(lua_State*);
    bool RunProtected(ProtectedFn fn, void* data, const std::string& what);

    size_t GetMemoryUsed() const { return m_limits.bytes; }
    // The most the state has held at once.
    size_t GetMemoryPeak() const { return m_limits.peak; }
    size_t GetFailureCount() const { return m_nFailures; }

    // Shared by the allocator, the count hook and the bounded library functions.
    struct Limits {
        size_t bytes = 0;
        size_t cap = MEMORY_LIMIT;
        size_t peak = 0;
        // Of the running call:
        int64_t instructionsLeft = INSTRUCTION_LIMIT;
        uint32_t startMs = 0;
        uint32_t checkedMs = 0;  // when the clock was last read
        int64_t unchecked = 0;   // steps of library work since then
        size_t allocated = 0;    // bytes allocated since then
        size_t output = 0;       // bytes handed to the client, counted in `bytes` until the end
        int hookStep = HOOK_STEP;
        bool stopped = false;
        bool slow = false;  // a stretch between two clock reads took SLOW_STRETCH_MS or more
        lua_State* main = nullptr;
        lua_State* running = nullptr;  // the thread that runs now (the main one or a coroutine)
        int printLines = 0;
    };

private:
    friend class CScriptHost;
    CLuaScript(int32_t tag) : m_nTag(tag) {}
    bool Open();
    bool RunChunk(const char* text, size_t size, const char* chunkName);
    void Report(const std::string& what, const char* message);

    lua_State* m_pState = nullptr;
    int32_t m_nTag = 0;
    int32_t m_nStatus = 0;
    Limits m_limits;
    std::set<std::string> m_reported;
    size_t m_nFailures = 0;
};

class IScriptHost {
public:
    virtual ~IScriptHost() = default;
    virtual CLuaScript* CreateScript(int32_t tag) = 0;
    virtual void DeleteScript(CLuaScript* script) = 0;
    virtual bool RunString(CLuaScript* script, const char* text) = 0;
    virtual bool RunFile(CLuaScript* script, const char* path) = 0;
    virtual ScriptCallResult Dispatch(CLuaScript* script, const char* name, ScriptWord* block, int32_t kind) = 0;
    virtual float GetGlobalNumber(CLuaScript* script, const char* name) = 0;
    virtual void SetGlobalNumber(CLuaScript* script, const char* name, float value) = 0;
    virtual std::optional<std::string> GetGlobalString(CLuaScript* script, const char* name) = 0;
    virtual void SetGlobalString(CLuaScript* script, const char* name, const char* text) = 0;
};

class CScriptHost : public IScriptHost {
public:
    // Made on first use, destroyed when the process ends.
    static CScriptHost& Instance();
    ~CScriptHost() override;

    // Null when no state could be made.
    CLuaScript* CreateScript(int32_t tag) override;
    void DeleteScript(CLuaScript* script) override;
    bool RunString(CLuaScript* script, const char* text) override;
    bool RunFile(CLuaScript* script, const char* path) override;
    ScriptCallResult Dispatch(CLuaScript* script, const char* name, ScriptWord* block, int32_t kind) override;
    float GetGlobalNumber(CLuaScript* script, const char* name) override;
    void SetGlobalNumber(CLuaScript* script, const char* name, float value) override;
    std::optional<std::string> GetGlobalString(CLuaScript* script, const char* name) override;
    void SetGlobalString(CLuaScript* script, const char* name, const char* text) override;

    size_t GetScriptCount() const { return m_scripts.size(); }

private:
    CScriptHost() = default;
    std::set<CLuaScript*> m_scripts;  // owned, ordered by address
};

// The shapes of a kind-0 call: one letter per word of the argument block, in block order.
//   i int, u unsigned, b boolean, f pointer to a float (pushed as a number),
//   n the element count of the arrays (not pushed), a pointer to n ints (pushed one by one).
enum class ScriptResultShape : uint8_t {
    None,
    Bool,          // word 6
    Number,        // word 1
    Truncated,     // word 1, truncated towards zero
    GradeAndFlag,  // word 1 truncated; the boolean after it into word 6 and back into block word 1
};

struct ScriptCallShape {
    const char* name;
    const char* words;
    ScriptResultShape result;
};

// The vocabulary of script functions the client knows; null for any other name.
const ScriptCallShape* FindScriptCallShape(const char* name);
