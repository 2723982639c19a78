// Inside the sandboxed Lua states of CLuaScript: the call budget that the count hook, the
// allocator and the bounded library functions share, and the library functions that replace the
// standard ones whose work or output a script could otherwise make unbounded.
//
// Functions here may raise a Lua error (a longjmp), so callers keep no object with a destructor
// on the C stack across them.
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

// A step is about the work of one VM instruction; bulk byte work counts this many bytes a step.
inline constexpr size_t kLuaBytesPerStep = 64;

// Charges work done outside the VM to the running call; raises the call's "ran too long" error
// once its steps or its time are spent.
void LuaSandboxCharge(lua_State* L, int64_t steps);
inline void LuaSandboxChargeBytes(lua_State* L, size_t bytes) {
    LuaSandboxCharge(L, static_cast<int64_t>(bytes / kLuaBytesPerStep));
}

// Counts `bytes` that the running call hands to the client (key events) against the state's
// memory cap until the call ends; raises an error past the cap or past what one call may hand out.
void LuaSandboxTakeOutput(lua_State* L, size_t bytes);

// Tells the allocator which thread runs, so that a large allocation can bring the next budget
// check forward; returns the previous one. Set around every resume.
lua_State* LuaSandboxSwapRunning(lua_State* L, lua_State* running);

// The largest string a bounded function builds: the state's memory cap.
size_t LuaSandboxMaxString(lua_State* L);

// An integer argument as the standard library reads one, held to the int range (NaN gives 0)
// instead of an undefined conversion.
int LuaSandboxInt(lua_State* L, int index);
int LuaSandboxOptInt(lua_State* L, int index, int fallback);

// A growing byte buffer kept in a userdata at a fixed stack slot (so its memory counts against the
// cap and is collected after an error). Plain data: it lives on the C stack across errors.
struct LuaSandboxBuffer {
    lua_State* L;
    int slot;
    char* data;
    size_t size;
    size_t capacity;
};
// Pushes the (empty) buffer's slot.
void LuaSandboxBufferInit(LuaSandboxBuffer& b, lua_State* L);
void LuaSandboxBufferAdd(LuaSandboxBuffer& b, const char* bytes, size_t n);
void LuaSandboxBufferAddChar(LuaSandboxBuffer& b, char c);
// Adds the string or number at the stack top and pops it.
void LuaSandboxBufferAddValue(LuaSandboxBuffer& b);
// Pushes the result string (the slot stays).
void LuaSandboxBufferPush(LuaSandboxBuffer& b);

// Installs the bounded functions in the opened base, coroutine, string and table libraries.
void LuaSandboxOpenLibraries(lua_State* L);
// string.find, match, gmatch and gsub with a matcher bounded in depth and steps.
void LuaSandboxOpenPatterns(lua_State* L);
