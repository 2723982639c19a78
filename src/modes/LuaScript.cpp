#include <lua.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "modes/JudgeScript.h"
#include "modes/ScriptHost.h"
#include "platform/core/Path.h"
#include "system/RuntimeLog.h"

namespace {

// The budget is checked every this many instructions.
constexpr int kLuaHookStep = 1000;
constexpr size_t kLuaLoggedText = 300;
constexpr const char* kLuaRemovedGlobals[] = {"dofile", "loadfile", "load", "loadstring",
                                              // userdata with a __gc metamethod would run script
                                              // code where no budget applies (collection)
                                              "newproxy"};

CLuaScript::Limits* LuaLimitsOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<CLuaScript::Limits*>(ud);
}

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
    return moved;
}

void LuaCountHook(lua_State* L, lua_Debug*) {
    CLuaScript::Limits* limits = LuaLimitsOf(L);
    limits->instructionsLeft -= lua_gethookcount(L);
    if (limits->instructionsLeft > 0) return;
    // From here every instruction fails, so a script that catches the error cannot go on.
    lua_sethook(L, &LuaCountHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "script stopped: it ran too long");
}

int LuaPanic(lua_State* L) {
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "?";
    LOG_ERROR("CScriptHost::Panic", std::string("unprotected script error: ") + text);
    return 0;
}

// print goes to the runtime log (information entries), never to a console.
int LuaPrint(lua_State* L) {
    std::string line;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n && line.size() < kLuaLoggedText; ++i) {
        if (i > 1) line += '\t';
        const int type = lua_type(L, i);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) line += lua_tostring(L, i);
        else line += lua_typename(L, type);
    }
    LOG_INFO("CScriptHost::Print", line.substr(0, kLuaLoggedText));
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

CLuaScript::~CLuaScript() {
    if (!m_pState) return;
    // Closing runs no script code (no finalisers can exist), but give it a budget all the same.
    m_limits.instructionsLeft = INSTRUCTION_LIMIT;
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
    m_limits.instructionsLeft = INSTRUCTION_LIMIT;
    lua_sethook(L, &LuaCountHook, LUA_MASKCOUNT, kLuaHookStep);
    m_nStatus = RUNNING;
    const int status = lua_cpcall(L, fn, data);
    m_nStatus = 0;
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
