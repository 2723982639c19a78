/*
 * Carries calls and global-variable access from C++ into Lua states, and owns the script
 * instances. Each operation packs its inputs into a record on the C++ stack and hands its address
 * to a small C function that CLuaScript::RunProtected runs inside the state, so a Lua error
 * unwinds to there and the caller gets zero or nothing. A table call is first matched by name to a
 * shape, and its argument block is checked against that shape's letters before anything is pushed.
 * Results are copied into the record while they are still on the Lua stack.
 */
#include "modes/ScriptHost.h"

#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "system/RuntimeLog.h"

namespace {

// Arrays pushed by one call: the play passes 22 keys; anything far beyond is a misuse.
constexpr int32_t kHostMaxArray = 64;

// The letters fix both the layout of the caller's block and the order of the script's arguments,
// so changing a string changes what callers must fill in. With "niiaa" and n = 22, the script
// receives 2 + 22 + 22 = 46 separate arguments.
constexpr ScriptCallShape kScriptCallTable[] = {
    {"CreateSkillTree", "i", ScriptResultShape::Bool},
    {"updatePanjung", "f", ScriptResultShape::None},
    {"calcScore", "iii", ScriptResultShape::Truncated},
    {"calcScoreFree", "iiii", ScriptResultShape::Truncated},
    {"calcScoreBase", "iiii", ScriptResultShape::Truncated},
    {"calcScoreCrazy", "iiiii", ScriptResultShape::Truncated},
    {"calcScoreRev", "i", ScriptResultShape::Number},
    {"calcScore8Key", "i", ScriptResultShape::Number},
    {"calcplusMoney", "iiiiiiiii", ScriptResultShape::None},
    {"CompareAll", "niiaa", ScriptResultShape::Bool},
    {"CompareHead", "niaa", ScriptResultShape::Bool},
    {"isInvalidIndex", "i", ScriptResultShape::Bool},
    {"getMatchedIndex", "niiiiaa", ScriptResultShape::Truncated},
    {"isFinishSuccess", "ii", ScriptResultShape::Bool},
    {"isFinishSkill", "i", ScriptResultShape::Bool},
    {"SetTestMode0", "uffiiinia", ScriptResultShape::Bool},
    {"SetTestMode1", "fffiuiii", ScriptResultShape::None},
    {"SetTestMode2", "iiii", ScriptResultShape::None},
    {"ChoseJudgeResult", "ibibbbi", ScriptResultShape::GradeAndFlag},
    {"ChoseDrumJudgeResult", "ibb", ScriptResultShape::GradeAndFlag},
    {"ChoseMoveupJudgeResult", "ii", ScriptResultShape::Truncated},
};

// A script's number as the result words hold it: NaN gives 0 and the value is held to the
// 32-bit integer range, so that no later conversion overflows.
double HostSafeNumber(double x) {
    // fmax and fmin ignore a NaN operand, so without this test NaN would come out as the lower
    // limit, not 0.
    if (std::isnan(x)) return 0.0;
    return std::fmin(std::fmax(x, -2147483648.0), 2147483647.0);
}

// The same for a number kept as a 32-bit float: NaN gives 0, the value is held to the float range.
float HostFloat(double x) {
    if (std::isnan(x)) return 0.0f;
    // Converting a double beyond the float range is undefined, so it is clamped first: 1e300
    // becomes FLT_MAX.
    return static_cast<float>(std::fmin(std::fmax(x, -double(FLT_MAX)), double(FLT_MAX)));
}

// Lives on Dispatch's stack for one call. HostCheckBlock fills in arrayCount and pushed; the
// result stays all zero until the script function has returned.
struct HostCall {
    const char* name;
    const ScriptCallShape* shape;  // kind 0 only
    ScriptWord* block;
    int32_t kind;
    int32_t arrayCount;
    int pushed;
    ScriptCallResult result;
};

// lua_call pads missing results with nil and drops extra ones to reach this count, so the fixed
// negative indexes used afterwards are valid whatever the script returns.
int HostResultCount(const HostCall& call) {
    if (call.kind == SCRIPT_CALL_VOID) return 0;
    if (call.kind != SCRIPT_CALL_TABLE) return 1;
    switch (call.shape->result) {
    case ScriptResultShape::None: return 0;
    case ScriptResultShape::GradeAndFlag: return 2;
    default: return 1;
    }
}

// Needs a block that HostCheckBlock has accepted and stack room already reserved, since neither is
// tested here.
void HostPushArguments(lua_State* L, HostCall& call) {
    const char* words = call.shape->words;
    for (size_t w = 0; words[w] != 0; ++w) {
        const ScriptWord& word = call.block[w];
        switch (words[w]) {
        // Signedness matters: the bits 0xFFFFFFFF reach the script as -1 under 'i' but as
        // 4294967295 under 'u'.
        case 'i': lua_pushnumber(L, word.AsInt()); break;
        case 'u': lua_pushnumber(L, word.bits); break;
        case 'b': lua_pushboolean(L, word.bits != 0); break;
        case 'f': lua_pushnumber(L, *static_cast<const float*>(word.pointer)); break;
        case 'a': {
            const auto* values = static_cast<const int32_t*>(word.pointer);
            for (int32_t k = 0; k < call.arrayCount; ++k) lua_pushnumber(L, values[k]);
            break;
        }
        default: break;  // 'n': the count itself is not pushed
        }
    }
}

int HostDispatchProtected(lua_State* L) {
    HostCall& call = *static_cast<HostCall*>(lua_touserdata(L, 1));
    // A C function starts with only 20 guaranteed slots, while two arrays of 64 need 128. The
    // extra two cover the function itself and the case of two results with few arguments.
    if (!lua_checkstack(L, call.pushed + 2)) return luaL_error(L, "no stack room for the arguments");
    // An unknown name pushes nil; calling it then raises an error, which ends this function before
    // any result is written.
    lua_getfield(L, LUA_GLOBALSINDEX, call.name);
    if (call.shape) HostPushArguments(L, call);
    const int results = HostResultCount(call);
    lua_call(L, call.pushed, results);
    ScriptCallResult& out = call.result;
    // Lua truth applies: only nil and false give 0, so a script returning the number 0 yields 1
    // here.
    if (call.kind == SCRIPT_CALL_BOOL) out.SetInteger(lua_toboolean(L, -1) ? 1 : 0);
    if (call.kind == SCRIPT_CALL_NUMBER) out.SetNumber(HostFloat(lua_tonumber(L, -1)));
    // The other kinds have no shape, so they must leave before the switch reads it.
    if (call.kind != SCRIPT_CALL_TABLE) return 0;
    switch (call.shape->result) {
    case ScriptResultShape::None: break;
    case ScriptResultShape::Bool: out.SetInteger(lua_toboolean(L, -1) ? 1 : 0); break;
    case ScriptResultShape::Number: out.SetNumber(HostFloat(lua_tonumber(L, -1))); break;
    case ScriptResultShape::Truncated:
        // Truncation drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2. A result that
        // is not a number reads as 0.
        out.SetNumber(static_cast<float>(std::trunc(HostSafeNumber(lua_tonumber(L, -1)))));
        break;
    case ScriptResultShape::GradeAndFlag: {
        out.SetNumber(static_cast<float>(std::trunc(HostSafeNumber(lua_tonumber(L, -2)))));
        const int32_t flag = lua_toboolean(L, -1) ? 1 : 0;
        out.SetInteger(flag);
        // This overwrites the caller's second input word, so a block reused for another call needs
        // that word set again. Both shapes with this result have at least two words.
        call.block[1] = ScriptWord::Bool(flag != 0);
        break;
    }
    }
    return 0;
}

// Checks a kind-0 block against its shape; counts the pushed arguments.
bool HostCheckBlock(HostCall& call) {
    const char* words = call.shape->words;
    call.arrayCount = 0;
    // The count is found in a pass of its own because the sum below depends on it, wherever 'n'
    // stands. A shape without 'n' keeps 0.
    for (size_t w = 0; words[w] != 0; ++w)
        if (words[w] == 'n') call.arrayCount = call.block[w].AsInt();
    if (call.arrayCount < 0 || call.arrayCount > kHostMaxArray) return false;
    call.pushed = 0;
    for (size_t w = 0; words[w] != 0; ++w) {
        // A null array is refused even when the count is 0. The number of elements behind a
        // pointer cannot be checked, so the caller must provide at least n.
        if ((words[w] == 'a' || words[w] == 'f') && call.block[w].pointer == nullptr) return false;
        if (words[w] == 'a') call.pushed += call.arrayCount;
        else if (words[w] != 'n') call.pushed += 1;
    }
    return true;
}

// Shared by the four accessors below: number serves as input or output, text only as input. Both
// name and text are borrowed and must outlive the protected call.
struct HostGlobal {
    explicit HostGlobal(const char* globalName, double value = 0, const char* newText = nullptr)
        : name(globalName), number(value), text(newText) {}
    const char* name;
    double number;
    const char* text;
    std::optional<std::string> read;
};

int HostGetNumber(lua_State* L) {
    auto& global = *static_cast<HostGlobal*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_GLOBALSINDEX, global.name);
    // An absent or non-numeric global reads as 0, so callers cannot tell it from a real zero.
    global.number = lua_tonumber(L, -1);
    return 0;
}

int HostSetNumber(lua_State* L) {
    auto& global = *static_cast<HostGlobal*>(lua_touserdata(L, 1));
    lua_pushnumber(L, global.number);
    lua_setfield(L, LUA_GLOBALSINDEX, global.name);
    return 0;
}

int HostGetString(lua_State* L) {
    auto& global = *static_cast<HostGlobal*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_GLOBALSINDEX, global.name);
    size_t length = 0;
    // The text is copied because Lua may collect its string once it leaves the stack. Using the
    // length keeps embedded zero bytes.
    if (const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr) global.read.emplace(text, length);
    return 0;
}

int HostSetString(lua_State* L) {
    auto& global = *static_cast<HostGlobal*>(lua_touserdata(L, 1));
    // Lua makes its own copy, so the caller may free the text afterwards. The allocation can raise
    // an error, which is why even a plain set runs protected.
    lua_pushstring(L, global.text);
    lua_setfield(L, LUA_GLOBALSINDEX, global.name);
    return 0;
}

}  // namespace

const ScriptCallShape* FindScriptCallShape(const char* name) {
    if (!name) return nullptr;
    for (const ScriptCallShape& shape : kScriptCallTable)
        if (std::strcmp(shape.name, name) == 0) return &shape;
    return nullptr;
}

CScriptHost& CScriptHost::Instance() {
    static CScriptHost host;
    return host;
}

CScriptHost::~CScriptHost() {
    for (CLuaScript* script : m_scripts) delete script;
    m_scripts.clear();
}

// The instance joins the set only once its state is open, so a failed one is deleted here and
// never listed. The host keeps ownership of the returned pointer.
CLuaScript* CScriptHost::CreateScript(int32_t tag) {
    auto* script = new CLuaScript(tag);
    if (!script->Open()) {
        LOG_ERROR("CScriptHost::CreateScript", "no script state could be made");
        delete script;
        return nullptr;
    }
    m_scripts.insert(script);
    return script;
}

void CScriptHost::DeleteScript(CLuaScript* script) {
    // The lookup compares addresses without dereferencing, so null or a pointer not in the set
    // does nothing.
    if (m_scripts.erase(script)) delete script;
}

bool CScriptHost::RunString(CLuaScript* script, const char* text) { return script && script->RunString(text); }

bool CScriptHost::RunFile(CLuaScript* script, const char* path) { return script && script->RunFile(path); }

ScriptCallResult CScriptHost::Dispatch(CLuaScript* script, const char* name, ScriptWord* block, int32_t kind) {
    HostCall call{name, nullptr, block, kind, 0, 0, {}};
    if (!script || !name) return call.result;
    // Kinds 1 to 3 take no arguments, so a block passed with them is treated as a mistaken kind
    // and refused.
    bool misuse = kind < SCRIPT_CALL_TABLE || kind > SCRIPT_CALL_NUMBER || (kind != SCRIPT_CALL_TABLE && block != nullptr);
    if (!misuse && kind == SCRIPT_CALL_TABLE) {
        call.shape = FindScriptCallShape(name);
        // The order matters: HostCheckBlock reads both the shape and the block.
        misuse = !call.shape || !block || !HostCheckBlock(call);
    }
    if (misuse) {
        LOG_ERROR("CScriptHost::Dispatch",
                  std::string("script call refused: ") + name + " with call kind " + std::to_string(kind));
        return {};
    }
    if (!script->RunProtected(&HostDispatchProtected, &call, name)) return {};
    return call.result;
}

float CScriptHost::GetGlobalNumber(CLuaScript* script, const char* name) {
    HostGlobal global(name);
    if (!script || !name || !script->RunProtected(&HostGetNumber, &global, name)) return 0.0f;
    return HostFloat(global.number);
}

void CScriptHost::SetGlobalNumber(CLuaScript* script, const char* name, float value) {
    HostGlobal global(name, value);
    if (script && name) script->RunProtected(&HostSetNumber, &global, name);
}

std::optional<std::string> CScriptHost::GetGlobalString(CLuaScript* script, const char* name) {
    HostGlobal global(name);
    if (!script || !name || !script->RunProtected(&HostGetString, &global, name)) return std::nullopt;
    return global.read;
}

void CScriptHost::SetGlobalString(CLuaScript* script, const char* name, const char* text) {
    // lua_pushstring turns null into nil, which would remove the global; the fallback keeps a
    // string there.
    HostGlobal global(name, 0, text ? text : "");
    if (script && name) script->RunProtected(&HostSetString, &global, name);
}
