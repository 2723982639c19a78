/*
 * Wraps the server's judge script: Load puts its text into a script slot, and each judging method
 * packs its arguments into a block of words and calls one script function by name in that slot.
 * JudgeCall is the shared way to the script manager for these calls. The answer to "IsAutoPlay" is
 * asked for once at load and kept, and it decides whether the two TestMode methods call the script
 * at all. In the other direction, InputTestMode0 and InputTestMode1 are called by scripts and
 * append key events to the input map.
 */
#include "modes/JudgeScript.h"

#include <lua.hpp>

#include <cmath>
#include <string>

#include "modes/LuaSandbox.h"
#include "modes/QkSeqRecord.h"
#include "modes/ScriptMgr.h"
#include "platform/core/Time.h"
#include "system/InputActionMap.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

constexpr uint32_t kJudgeSpaceScanCode = 57;

// A script's number as a 32-bit integer, truncated towards zero; NaN and values beyond the range
// give 0 and the nearest bound.
int64_t JudgeTruncate(double x) {
    // Tested first because fmax and fmin drop a NaN in favour of the other operand, which would
    // turn it into the lower bound.
    if (std::isnan(x)) return 0;
    // The range spans both signed and unsigned 32-bit values, so callers can cast to either: -1.7
    // gives -1, and 1e12 gives 4294967295.
    return static_cast<int64_t>(std::trunc(std::fmin(std::fmax(x, -2147483648.0), 4294967295.0)));
}

// The events count against the script's memory and output for the call, so that no script
// floods the client with them.
void JudgeAppendKeyDown(lua_State* L, uint32_t scanCode, uint32_t time) {
    // Charged before the event is appended, and also when there is no input map.
    LuaSandboxTakeOutput(L, sizeof(InputEvent));
    if (CInputActionMap* map = CInputActionMap::Instance()) map->AppendEvent(InputEvent{INPUT_KEY_DOWN, scanCode, 0, time});
}

// Without a manager the callers get a default-made result and read it like any other, so they need
// no check of their own.
ScriptCallResult JudgeCall(int32_t slot, const char* name, ScriptWord* block, int32_t kind) {
    CScriptMgr* scripts = CScriptMgr::Instance();
    return scripts ? scripts->CallFunction(slot, name, block, kind) : ScriptCallResult{};
}

}  // namespace

uint32_t JudgeScanCodeOfDirection(int32_t direction) {
    switch (direction) {
    case 1: return 79;
    case 2: return 80;
    case 3: return 81;
    case 4: return 75;
    case 6: return 77;
    case 7: return 71;
    case 8: return 72;
    case 9: return 73;
    case 12: return 31;  // S
    case 14: return 30;  // A
    case 16: return 32;  // D
    case 18: return 17;  // W
    default: return 0;
    }
}

int InputTestMode0(lua_State* L) {
    // lua_tonumber gives 0 for a missing or non-numeric argument. A direction without a key still
    // appends an event, with scan code 0.
    const uint32_t time = static_cast<uint32_t>(JudgeTruncate(lua_tonumber(L, 1)));
    const int32_t direction = static_cast<int32_t>(JudgeTruncate(lua_tonumber(L, 2)));
    JudgeAppendKeyDown(L, JudgeScanCodeOfDirection(direction), time);
    return 0;
}

int InputTestMode1(lua_State* L) {
    JudgeAppendKeyDown(L, kJudgeSpaceScanCode, plat::timeGetTime());
    return 0;
}

CJudgeScript::CJudgeScript() { Load(); }

CJudgeScript::~CJudgeScript() { Release(); }

void CJudgeScript::Load() {
    if (m_bLoaded) return;
    ResetPack();
    const CServerConfig* config = CServerConfig::Instance();
    CScriptMgr* scripts = CScriptMgr::Instance();
    if (!config || !config->IsJudgeScriptComplete() || !scripts) {
        LOG_ERROR("CJudgeScript::Load", "no judge script has been received");
        return;
    }
    // The text ends at its first zero byte.
    const std::string text(config->GetJudgeScript());
    // On failure the slot keeps NO_SLOT and m_bLoaded stays 0, so Release does nothing and a later
    // Load tries again.
    m_nSlot = scripts->LoadScript(text.c_str(), 0);
    if (m_nSlot == CScriptMgr::NO_SLOT) {
        LOG_ERROR("CJudgeScript::Load", "no free script slot for the judge script");
        return;
    }
    // Set only once a slot is held, since Release gives the slot back on the strength of this
    // flag.
    m_bLoaded = 1;
    m_nAutoPlay = scripts->CallFunction(m_nSlot, "IsAutoPlay", nullptr, SCRIPT_CALL_BOOL).Integer();
}

void CJudgeScript::Release() {
    // Makes a second release harmless: the destructor runs this again after an owner's own call.
    if (!m_bLoaded) return;
    if (CScriptMgr* scripts = CScriptMgr::Instance()) scripts->ReleaseScript(m_nSlot);
    m_bLoaded = 0;
    m_nSlot = -1;
    m_nAutoPlay = 0;
}

int32_t CJudgeScript::CallBool(const char* name) {
    return JudgeCall(m_nSlot, name, nullptr, SCRIPT_CALL_BOOL).Integer();
}

void CJudgeScript::InitPanjung() { JudgeCall(m_nSlot, "initPanjung", nullptr, SCRIPT_CALL_VOID); }

void CJudgeScript::UpdatePanjung(float value) {
    // Floats go into a block by address, integers by value. The address is that of the parameter,
    // which lives until the call has returned.
    ScriptWord block[] = {ScriptWord::Pointer(&value)};
    JudgeCall(m_nSlot, "updatePanjung", block, SCRIPT_CALL_TABLE);
}

int32_t CJudgeScript::GetCurrPanjung() {
    // Reads a number the script holds under this name, instead of calling one of its functions.
    CScriptMgr* scripts = CScriptMgr::Instance();
    return scripts ? scripts->GetNumberRounded(m_nSlot, "m_currPanjung") : 0;
}

int32_t CJudgeScript::IsPerfect() { return CallBool("perfect"); }
int32_t CJudgeScript::IsGreat() { return CallBool("great"); }
int32_t CJudgeScript::IsCool() { return CallBool("cool"); }
int32_t CJudgeScript::IsBad() { return CallBool("bad"); }
int32_t CJudgeScript::IsMiss() { return CallBool("miss"); }
// Asks the same script function as IsMiss and inverts it, so a 0 from "miss" for whatever reason
// gives 1 here.
int32_t CJudgeScript::IsNotMiss() { return CallBool("miss") ? 0 : 1; }

int32_t CJudgeScript::SetMiss() {
    return RoundScriptNumber(JudgeCall(m_nSlot, "setmiss", nullptr, SCRIPT_CALL_NUMBER).Number());
}

int32_t CJudgeScript::IsInvalidIndex(int32_t index) {
    ScriptWord block[] = {ScriptWord::Int(index)};
    return JudgeCall(m_nSlot, "isInvalidIndex", block, SCRIPT_CALL_TABLE).Integer();
}

int32_t CJudgeScript::CompareAllKeys(const QkSeqRecord& a, const QkSeqRecord& b) {
    // The block is passed without its length or word types, so the order and kind of the words are
    // an agreement with the receiving side. Here: the fixed 22, both counts, then both key arrays.
    ScriptWord block[] = {ScriptWord::Int(SEQUENCE_KEYS), ScriptWord::Int(a.count), ScriptWord::Int(b.count),
                          ScriptWord::Pointer(a.keys), ScriptWord::Pointer(b.keys)};
    return JudgeCall(m_nSlot, "CompareAll", block, SCRIPT_CALL_TABLE).Integer();
}

int32_t CJudgeScript::CompareHeadKeys(const QkSeqRecord& a, const QkSeqRecord& b) {
    // Unlike CompareAllKeys, this passes only the count of b; swapping the arguments changes the
    // question.
    ScriptWord block[] = {ScriptWord::Int(SEQUENCE_KEYS), ScriptWord::Int(b.count), ScriptWord::Pointer(a.keys),
                          ScriptWord::Pointer(b.keys)};
    return JudgeCall(m_nSlot, "CompareHead", block, SCRIPT_CALL_TABLE).Integer();
}

int32_t CJudgeScript::ChoseJudge(int32_t offset, uint8_t& flag, int32_t lane, bool f1, bool f2, bool f3, int32_t mode) {
    ScriptWord block[] = {ScriptWord::Int(offset), ScriptWord::Bool(flag != 0), ScriptWord::Int(lane), ScriptWord::Bool(f1),
                          ScriptWord::Bool(f2),    ScriptWord::Bool(f3),        ScriptWord::Int(mode)};
    const ScriptCallResult result = JudgeCall(m_nSlot, "ChoseJudgeResult", block, SCRIPT_CALL_TABLE);
    // The script's answer comes back in word 1, the place the flag went in. It is reduced to 1 or
    // 0, so a flag of 5 returns as 1 even if the script left it alone.
    flag = block[1].bits != 0 ? 1 : 0;
    return RoundScriptNumber(result.Number());
}

int32_t CJudgeScript::ChoseDrumJudge(int32_t offset, uint8_t& flag, bool f) {
    ScriptWord block[] = {ScriptWord::Int(offset), ScriptWord::Bool(flag != 0), ScriptWord::Bool(f)};
    const ScriptCallResult result = JudgeCall(m_nSlot, "ChoseDrumJudgeResult", block, SCRIPT_CALL_TABLE);
    // The flag is word 1 in this shorter block too; moving it means changing both places.
    flag = block[1].bits != 0 ? 1 : 0;
    return RoundScriptNumber(result.Number());
}

int32_t CJudgeScript::ChoseMoveupJudge(int32_t offset, int32_t f) {
    ScriptWord block[] = {ScriptWord::Int(offset), ScriptWord::Int(f)};
    return RoundScriptNumber(JudgeCall(m_nSlot, "ChoseMoveupJudgeResult", block, SCRIPT_CALL_TABLE).Number());
}

int32_t CJudgeScript::TestMode0(uint32_t time, float x, float y, int32_t flag, const QkSeqRecord& a, const QkSeqRecord& b) {
    // Uses the answer stored by Load, so outside test mode no script call is spent.
    if (!m_nAutoPlay) return 0;
    // Of b only the count goes over; id, count and keys are those of a.
    ScriptWord block[] = {ScriptWord::UInt(time),    ScriptWord::Pointer(&x),         ScriptWord::Pointer(&y),
                          ScriptWord::Int(flag),     ScriptWord::Int(a.id),           ScriptWord::Int(b.count),
                          ScriptWord::Int(SEQUENCE_KEYS), ScriptWord::Int(a.count), ScriptWord::Pointer(a.keys)};
    return JudgeCall(m_nSlot, "SetTestMode0", block, SCRIPT_CALL_TABLE).Integer();
}

int32_t CJudgeScript::TestMode1(float x, float y, float z, int32_t a, uint32_t b, int32_t c, int32_t d, int32_t e) {
    if (!m_nAutoPlay) return 0;
    ScriptWord block[] = {ScriptWord::Pointer(&x), ScriptWord::Pointer(&y), ScriptWord::Pointer(&z), ScriptWord::Int(a),
                          ScriptWord::UInt(b),     ScriptWord::Int(c),      ScriptWord::Int(d),      ScriptWord::Int(e)};
    // The script's result is dropped: 1 says that the call was made, not what it answered.
    JudgeCall(m_nSlot, "SetTestMode1", block, SCRIPT_CALL_TABLE);
    return 1;
}
