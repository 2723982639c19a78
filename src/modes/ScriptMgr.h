// The script manager: up to 256 independent Lua script instances addressed by slot number, each
// loaded from text, called by function name with arguments and results of fixed shapes, and
// released. The judge and score rules that the server sends run here.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "system/IdPool.h"

class CLuaScript;

// One word of a call's argument block: a 32-bit value, or a pointer to a float or to an array of
// 32-bit integers (pointers do not fit in 32 bits on this platform, so they have a place of
// their own).
struct ScriptWord {
    uint32_t bits = 0;
    const void* pointer = nullptr;

    static ScriptWord Int(int32_t v) { return {static_cast<uint32_t>(v), nullptr}; }
    static ScriptWord UInt(uint32_t v) { return {v, nullptr}; }
    static ScriptWord Bool(bool v) { return {v ? 1u : 0u, nullptr}; }
    static ScriptWord Float(float v) { return {std::bit_cast<uint32_t>(v), nullptr}; }
    static ScriptWord Pointer(const void* p) { return {0, p}; }

    int32_t AsInt() const { return static_cast<int32_t>(bits); }
};

// Eleven words, all zero except word 1 (the number result, a 32-bit float) and word 6 (the
// integer result; a boolean is 1 or 0).
struct ScriptCallResult {
    static constexpr int NUMBER_WORD = 1;
    static constexpr int INTEGER_WORD = 6;

    std::array<uint32_t, 11> words{};

    float Number() const { return std::bit_cast<float>(words[NUMBER_WORD]); }
    int32_t Integer() const { return static_cast<int32_t>(words[INTEGER_WORD]); }
    void SetNumber(float v) { words[NUMBER_WORD] = std::bit_cast<uint32_t>(v); }
    void SetInteger(int32_t v) { words[INTEGER_WORD] = static_cast<uint32_t>(v); }
};

// Call kinds of CScriptMgr::CallFunction.
enum ScriptCallKind : int32_t {
    SCRIPT_CALL_TABLE = 0,   // a function of the fixed name table, with its argument block
    SCRIPT_CALL_VOID = 1,    // no arguments, no result
    SCRIPT_CALL_BOOL = 2,    // no arguments, one boolean into word 6
    SCRIPT_CALL_NUMBER = 3,  // no arguments, one number into word 1
};

// Half away from zero: the integer part of x + 0.5 (x >= 0) or of x - 0.5; NaN gives 0 and the
// result is held to the 32-bit range.
int32_t RoundScriptNumber(double x);

class CScriptMgr {
public:
    static constexpr int32_t SLOT_COUNT = 256;
    static constexpr int32_t NO_SLOT = -1;
    // GetStatus of an empty slot.
    static constexpr int32_t STATUS_NO_SCRIPT = 3;

    CScriptMgr();
    virtual ~CScriptMgr();
    CScriptMgr(const CScriptMgr&) = delete;
    CScriptMgr& operator=(const CScriptMgr&) = delete;

    static CScriptMgr* Instance();

    // A new instance running `text` (read up to its first zero byte): its slot, or -1 when all
    // slots are live. A text that fails to compile or run still gets its slot (logged).
    virtual int32_t LoadScript(const char* text, int32_t tag);
    // The same with the text of a file inside the game folder.
    virtual int32_t LoadScriptFile(const char* path, int32_t tag);
    // Calls a global function of the slot's script. A missing or failing function, a runaway
    // script or a misuse of the kinds logs and yields the all-zero result.
    virtual ScriptCallResult CallFunction(int32_t slot, const char* name, ScriptWord* block, int32_t kind);
    virtual void ReleaseScript(int32_t slot);
    virtual void ReleaseAll();
    virtual void SetNumber(int32_t slot, const char* name, float value);
    virtual void SetString(int32_t slot, const char* name, const char* text);
    virtual float GetNumber(int32_t slot, const char* name);
    virtual int32_t GetNumberRounded(int32_t slot, const char* name);
    // The global as text (a number is converted); none when it is neither, or for an empty slot.
    virtual std::optional<std::string> GetString(int32_t slot, const char* name);
    virtual int32_t GetStatus(int32_t slot);
    virtual void ResetStatus(int32_t slot);

    bool IsLive(int32_t slot) const { return Script(slot) != nullptr; }
    int32_t GetLiveCount() const;

private:
    CLuaScript* Script(int32_t slot) const;
    // A new script in the lowest free slot; NO_SLOT when none is free or no state could be made.
    int32_t CreateInSlot(int32_t tag);

    std::array<CLuaScript*, SLOT_COUNT> m_slots{};
    CIdPool m_pool;
};
