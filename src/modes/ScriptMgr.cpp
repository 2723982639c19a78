/*
 * Maps slot numbers to Lua script instances and forwards each operation to the script host. A
 * slot's number in the pool and its pointer in the table are taken and given back together, while
 * the host owns the instances themselves. Operations look their slot up through Script, so an
 * empty or out-of-range slot yields a default result or does nothing.
 */
#include "modes/ScriptMgr.h"

#include <cmath>

#include "modes/ScriptHost.h"

namespace {

// Not owned: it points to the manager constructed last, or null once that one is destroyed.
CScriptMgr* g_pScriptMgr = nullptr;

}  // namespace

int32_t RoundScriptNumber(double x) {
    if (std::isnan(x)) return 0;
    // Adding or subtracting the half before truncating sends ties away from zero: 2.5 gives 3 and
    // -2.5 gives -3.
    const double rounded = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    // The limits are tested before the cast because converting an out-of-range double to an
    // integer is undefined.
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

CScriptMgr::CScriptMgr() { g_pScriptMgr = this; }

CScriptMgr::~CScriptMgr() {
    ReleaseAll();
    // An older manager being destroyed must not clear the pointer of a newer one.
    if (g_pScriptMgr == this) g_pScriptMgr = nullptr;
}

CScriptMgr* CScriptMgr::Instance() { return g_pScriptMgr; }

CLuaScript* CScriptMgr::Script(int32_t slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? m_slots[static_cast<size_t>(slot)] : nullptr;
}

int32_t CScriptMgr::GetLiveCount() const {
    int32_t live = 0;
    for (CLuaScript* script : m_slots) live += script != nullptr;
    return live;
}

int32_t CScriptMgr::CreateInSlot(int32_t tag) {
    // The pool hands out the lowest free number; past the slot table there is none.
    if (m_pool.FindFree() >= static_cast<uint32_t>(SLOT_COUNT)) return NO_SLOT;
    const int32_t slot = static_cast<int32_t>(m_pool.Alloc());
    CLuaScript* script = CScriptHost::Instance().CreateScript(tag);
    if (!script) {
        // The number is given back on failure, or the slot would stay taken with no script to
        // release.
        m_pool.BitRef(static_cast<uint32_t>(slot)) = false;
        return NO_SLOT;
    }
    m_slots[static_cast<size_t>(slot)] = script;
    return slot;
}

int32_t CScriptMgr::LoadScript(const char* text, int32_t tag) {
    const int32_t slot = CreateInSlot(tag);
    // The outcome is not passed on: the caller gets a live slot even if the text failed, and must
    // release it.
    if (slot != NO_SLOT) CScriptHost::Instance().RunString(Script(slot), text);
    return slot;
}

int32_t CScriptMgr::LoadScriptFile(const char* path, int32_t tag) {
    const int32_t slot = CreateInSlot(tag);
    if (slot != NO_SLOT) CScriptHost::Instance().RunFile(Script(slot), path);
    return slot;
}

ScriptCallResult CScriptMgr::CallFunction(int32_t slot, const char* name, ScriptWord* block, int32_t kind) {
    CLuaScript* script = Script(slot);
    if (!script) return {};
    return CScriptHost::Instance().Dispatch(script, name, block, kind);
}

void CScriptMgr::ReleaseScript(int32_t slot) {
    CLuaScript* script = Script(slot);
    if (!script) return;
    CScriptHost::Instance().DeleteScript(script);
    // Both steps are needed: a bit left set would lose the slot for good, and a pointer left
    // behind would let Script return a deleted instance. A second release finds null and does
    // nothing.
    m_pool.BitRef(static_cast<uint32_t>(slot)) = false;
    m_slots[static_cast<size_t>(slot)] = nullptr;
}

void CScriptMgr::ReleaseAll() {
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) ReleaseScript(slot);
}

void CScriptMgr::SetNumber(int32_t slot, const char* name, float value) {
    if (CLuaScript* script = Script(slot)) CScriptHost::Instance().SetGlobalNumber(script, name, value);
}

void CScriptMgr::SetString(int32_t slot, const char* name, const char* text) {
    if (CLuaScript* script = Script(slot)) CScriptHost::Instance().SetGlobalString(script, name, text);
}

float CScriptMgr::GetNumber(int32_t slot, const char* name) {
    CLuaScript* script = Script(slot);
    return script ? CScriptHost::Instance().GetGlobalNumber(script, name) : 0.0f;
}

int32_t CScriptMgr::GetNumberRounded(int32_t slot, const char* name) {
    // The value passes through a 32-bit float before rounding, so large integers lose precision:
    // 16777217 comes back as 16777216.
    return Script(slot) ? RoundScriptNumber(GetNumber(slot, name)) : 0;
}

std::optional<std::string> CScriptMgr::GetString(int32_t slot, const char* name) {
    CLuaScript* script = Script(slot);
    if (!script) return std::nullopt;
    return CScriptHost::Instance().GetGlobalString(script, name);
}

int32_t CScriptMgr::GetStatus(int32_t slot) {
    CLuaScript* script = Script(slot);
    return script ? script->GetStatus() : STATUS_NO_SCRIPT;
}

void CScriptMgr::ResetStatus(int32_t slot) {
    if (CLuaScript* script = Script(slot)) script->ResetStatus();
}
