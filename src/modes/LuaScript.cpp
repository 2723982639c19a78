#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "modes/JudgeScript.h"
#include "modes/LuaSandbox.h"
#include "modes/ScriptHost.h"
#include "platform/core/Path.h"
#include "platform/core/Time.h"
#include "system/RuntimeLog.h"

namespace {

constexpr size_t kLuaLoggedText = 300;
// An allocation this large brings the next budget check forward to the next instruction.
constexpr size_t kLuaEarlyCheckBytes = 256u << 10;
// Library work between two clock reads.
constexpr int64_t kLuaClockSteps = 1000;
constexpr const char* kLuaRemovedGlobals[] = {"dofile", "loadfile", "load", "loadstring",
                                              // userdata with a __gc metamethod would run script
                                              // code where no budget applies (collection)
                                              "newproxy"};

CLuaScript::Limits* LuaLimitsOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<CLuaScript::Limits*>(ud);
}

void LuaCountHook(lua_State* L, lua_Debug*);

void* LuaSandboxAlloc(void* ud, void* block, size_t oldSize, size_t newSize) {
    auto* limits = static_cast<CLuaScript::Limits*>(ud);
    if (newSize == 0) {
        std::free(block);
        limits->bytes -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && newSize - oldSize > limits->cap - limits->bytes) return nullptr;
    void* moved = std::realloc(block, newSize);
    // Lua relies on shrinking never failing; the old block is still good then.
    if (!moved) return newSize <= oldSize ? block : nullptr;
    limits->bytes = limits->bytes - oldSize + newSize;
    if (newSize > oldSize) {
        limits->peak = std::max(limits->peak, limits->bytes);
        // Filling a new block is work as well.
        const size_t growth = newSize - oldSize;
        limits->instructionsLeft -= static_cast<int64_t>(growth / kLuaBytesPerStep);
        limits->allocated += growth;
        if (limits->running && (limits->allocated >= kLuaEarlyCheckBytes || limits->instructionsLeft <= 0)) {
            limits->allocated = 0;
            // The hook may be re-armed from anywhere, like from a signal handler.
            lua_sethook(limits->running, &LuaCountHook, LUA_MASKCOUNT, 1);
        }
    }
    return moved;
}

[[noreturn]] void LuaStop(lua_State* L, CLuaScript::Limits& limits) {
    limits.stopped = true;
    // From here every instruction fails, so a script that catches the error cannot go on.
    lua_sethook(L, &LuaCountHook, LUA_MASKCOUNT, 1);
    if (limits.main && limits.main != L) lua_sethook(limits.main, &LuaCountHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "script stopped: it ran too long");
    std::abort();  // luaL_error does not return
}

void LuaCheckBudget(lua_State* L, CLuaScript::Limits& limits) {
    const uint32_t now = plat::timeGetTime();
    if (now - limits.checkedMs >= CLuaScript::SLOW_STRETCH_MS) {
        // Some instructions cost milliseconds (long strings converted or compared): check each.
        limits.slow = true;
        limits.hookStep = 1;
    }
    limits.checkedMs = now;
    limits.unchecked = 0;
    limits.allocated = 0;
    if (limits.instructionsLeft <= 0 || now - limits.startMs >= CLuaScript::TIME_LIMIT_MS) LuaStop(L, limits);
}

void LuaCountHook(lua_State* L, lua_Debug*) {
    CLuaScript::Limits& limits = *LuaLimitsOf(L);
    if (limits.stopped) LuaStop(L, limits);
    limits.instructionsLeft -= lua_gethookcount(L);
    LuaCheckBudget(L, limits);
    if (lua_gethookcount(L) != limits.hookStep) lua_sethook(L, &LuaCountHook, LUA_MASKCOUNT, limits.hookStep);
}

int LuaPanic(lua_State* L) {
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "?";
    LOG_ERROR("CScriptHost::Panic", std::string("unprotected script error: ") + text);
    return 0;
}

// print goes to the runtime log (information entries), never to a console, and only so much of it.
int LuaPrint(lua_State* L) {
    CLuaScript::Limits& limits = *LuaLimitsOf(L);
    if (limits.printLines > CLuaScript::PRINT_LINES) return 0;
    if (limits.printLines++ == CLuaScript::PRINT_LINES) {
        LOG_INFO("CScriptHost::Print", "(further print output of this script is dropped)");
        return 0;
    }
    // A plain buffer: converting a number may raise an error, which must leave nothing to destroy.
    char line[kLuaLoggedText + 1];
    size_t used = 0;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n && used < kLuaLoggedText; ++i) {
        if (i > 1) line[used++] = '\t';
        const int type = lua_type(L, i);
        size_t length = 0;
        const char* text = type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tolstring(L, i, &length) : nullptr;
        if (!text) {
            text = lua_typename(L, type);
            length = std::strlen(text);
        }
        length = std::min(length, kLuaLoggedText - used);
        std::memcpy(line + used, text, length);
        used += length;
    }
    LOG_INFO("CScriptHost::Print", std::string(line, used));
    return 0;
}

int LuaOpenSandbox(lua_State* L) {
    static const luaL_Reg kLibraries[] = {
        {"", luaopen_base}, {LUA_TABLIBNAME, luaopen_table}, {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& library : kLibraries) {
        lua_pushcfunction(L, library.func);
        lua_pushstring(L, library.name);
        lua_call(L, 1, 0);
    }
    for (const char* name : kLuaRemovedGlobals) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    LuaSandboxOpenLibraries(L);
    LuaSandboxOpenPatterns(L);
    lua_pushcfunction(L, &LuaPrint);
    lua_setfield(L, LUA_GLOBALSINDEX, "print");
    // The client's two functions (the judge script's test mode feeds keys through them).
    lua_pushcfunction(L, &InputTestMode0);
    lua_setfield(L, LUA_GLOBALSINDEX, "InputTestMode0");
    lua_pushcfunction(L, &InputTestMode1);
    lua_setfield(L, LUA_GLOBALSINDEX, "InputTestMode1");
    return 0;
}

struct LuaChunk {
    const char* text;
    size_t size;
    const char* name;
};

int LuaRunChunk(lua_State* L) {
    const auto* chunk = static_cast<const LuaChunk*>(lua_touserdata(L, 1));
    // Compiled chunks can break out of any sandbox: only source text is run.
    if (chunk->size > 0 && chunk->text[0] == LUA_SIGNATURE[0]) return luaL_error(L, "a precompiled chunk is refused");
    if (luaL_loadbuffer(L, chunk->text, chunk->size, chunk->name) != 0) return lua_error(L);
    lua_call(L, 0, 0);
    return 0;
}

}  // namespace

void LuaSandboxCharge(lua_State* L, int64_t steps) {
    CLuaScript::Limits& limits = *LuaLimitsOf(L);
    limits.instructionsLeft -= steps;
    limits.unchecked += steps;
    if (limits.stopped || limits.instructionsLeft <= 0) LuaStop(L, limits);
    if (limits.unchecked >= kLuaClockSteps) LuaCheckBudget(L, limits);
}

void LuaSandboxTakeOutput(lua_State* L, size_t bytes) {
    CLuaScript::Limits& limits = *LuaLimitsOf(L);
    if (bytes > CLuaScript::OUTPUT_LIMIT - limits.output) luaL_error(L, "too much output for the client in one call");
    if (bytes > limits.cap - limits.bytes) luaL_error(L, "not enough memory");
    limits.output += bytes;
    limits.bytes += bytes;
    limits.peak = std::max(limits.peak, limits.bytes);
}

lua_State* LuaSandboxSwapRunning(lua_State* L, lua_State* running) {
    CLuaScript::Limits& limits = *LuaLimitsOf(L);
    lua_State* before = limits.running;
    limits.running = running;
    return before;
}

size_t LuaSandboxMaxString(lua_State* L) { return LuaLimitsOf(L)->cap; }

CLuaScript::~CLuaScript() {
    if (!m_pState) return;
    // Closing runs no script code (no finalisers can exist), and needs no early checks.
    m_limits.running = nullptr;
    lua_close(m_pState);
}

bool CLuaScript::Open() {
    m_pState = lua_newstate(&LuaSandboxAlloc, &m_limits);
    if (!m_pState) return false;
    lua_atpanic(m_pState, &LuaPanic);
    return RunProtected(&LuaOpenSandbox, nullptr, "(libraries)");
}

bool CLuaScript::RunProtected(ProtectedFn fn, void* data, const std::string& what) {
    if (!m_pState || m_nStatus == RUNNING) return false;
    lua_State* L = m_pState;
    const int top = lua_gettop(L);
    Limits& limits = m_limits;
    limits.instructionsLeft = INSTRUCTION_LIMIT;
    limits.startMs = limits.checkedMs = plat::timeGetTime();
    limits.unchecked = 0;
    limits.allocated = 0;
    limits.stopped = false;
    // A script whose last call was slow starts checked at every instruction.
    limits.hookStep = limits.slow ? 1 : HOOK_STEP;
    limits.slow = false;
    limits.main = limits.running = L;
    lua_sethook(L, &LuaCountHook, LUA_MASKCOUNT, limits.hookStep);
    m_nStatus = RUNNING;
    const int status = lua_cpcall(L, fn, data);
    m_nStatus = 0;
    limits.running = nullptr;
    // What the call handed to the client is the client's now.
    limits.bytes -= limits.output;
    limits.output = 0;
    if (status != 0) {
        // Only a string is read: converting anything else could allocate outside protection.
        Report(what, lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)");
    }
    lua_settop(L, top);
    return status == 0;
}

void CLuaScript::Report(const std::string& what, const char* message) {
    ++m_nFailures;
    if (m_reported.count(what) || m_reported.size() >= MAX_REPORTED) return;
    m_reported.insert(what);
    const std::string text(message, strnlen(message, kLuaLoggedText));
    LOG_ERROR("CScriptHost::PrintScriptError", "script error in " + what + ": " + text);
}

bool CLuaScript::RunChunk(const char* text, size_t size, const char* chunkName) {
    LuaChunk chunk{text, size, chunkName};
    return RunProtected(&LuaRunChunk, &chunk, "(load)");
}

bool CLuaScript::RunString(const char* text) {
    if (!text) text = "";
    return RunChunk(text, std::strlen(text), "=script");
}

bool CLuaScript::RunFile(const char* path) {
    if (!path || !plat::IsInsideFolder(plat::GetCurrentDirectory(), path)) {
        LOG_ERROR("CLuaScript::RunFile", std::string("script file refused: ") + (path ? path : "(none)"));
        return false;
    }
    std::ifstream in(plat::ResolveGamePath(path), std::ios::binary);
    std::string text;
    if (in) {
        text.resize(MAX_FILE_BYTES + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in.eof() || text.size() > MAX_FILE_BYTES) {
        LOG_ERROR("CLuaScript::RunFile", std::string("script file cannot be read: ") + path);
        return false;
    }
    const std::string chunkName = std::string("@") + path;
    return RunChunk(text.c_str(), std::strlen(text.c_str()), chunkName.c_str());
}
