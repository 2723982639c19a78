/*
 * Keeps groups of countdown timers and tells each group's listeners when one runs out. A timer is
 * stored as a duration counted from its group's base time, so moving the base means shortening
 * every duration in the group. Update has to be called regularly: it finds the due timers, fires
 * the listeners with the timer's key and then erases the timer. Listeners may change groups while
 * they run, so Update works on copied ids and keys and looks each group up again.
 */
#include "data/CountdownMgr.h"

#include <cstdio>

#include "platform/core/Time.h"

namespace {

CCountdownMgr* g_pCountdownMgr = nullptr;

// Milliseconds left of a timer; 0 once it has run out.
uint32_t MsLeft(const CountdownGroup& group, uint32_t duration, uint32_t now) {
    // Unsigned subtraction stays right when the millisecond clock wraps: base 0xFFFFFF00 and now
    // 0x100 give 512.
    const uint32_t elapsed = now - group.baseTime;
    return duration > elapsed ? duration - elapsed : 0;
}

}  // namespace

// The empty key, which stands for the main timer, sorts before every text; two empty keys compare
// as equal.
bool CountdownKeyLess(const CountdownKey& a, const CountdownKey& b) {
    if (!b) return false;
    if (!a) return true;
    return *a < *b;  // char_traits<char> compares as unsigned bytes
}

CCountdownMgr::CCountdownMgr() { g_pCountdownMgr = this; }

CCountdownMgr::~CCountdownMgr() {
    // A newer manager may have taken the pointer over, and it must stay registered.
    if (g_pCountdownMgr == this) g_pCountdownMgr = nullptr;
}

CCountdownMgr* CCountdownMgr::Instance() { return g_pCountdownMgr; }

CountdownGroup* CCountdownMgr::Find(int32_t groupId) const {
    auto it = m_groups.find(groupId);
    return it == m_groups.end() ? nullptr : it->second.get();
}

// Moves the base to now without changing any deadline: 10000 ms with 3000 elapsed becomes 7000.
void CCountdownMgr::Rebase(CountdownGroup& group, uint32_t now) {
    // A deadline already passed stays due (0) instead of wrapping round to the far future.
    for (auto& [key, duration] : group.timers) duration = MsLeft(group, duration, now);
    group.baseTime = now;
}

void CCountdownMgr::CreateGroup(int32_t groupId) { CreateGroupWithOrder(groupId, &CountdownKeyLess); }

void CCountdownMgr::CreateGroupWithOrder(int32_t groupId, CountdownKeyOrder order) {
    const uint32_t now = plat::timeGetTime();
    if (CountdownGroup* group = Find(groupId)) {
        // An existing group keeps its timers, listeners and key order; the order passed in is not
        // used.
        Rebase(*group, now);
        return;
    }
    auto group = std::make_unique<CountdownGroup>(order ? order : &CountdownKeyLess);
    group->baseTime = now;
    m_groups.emplace(groupId, std::move(group));
}

// Takes ownership of the listener: without the group it is deleted at once, so the caller must not
// use it afterwards.
void CCountdownMgr::AddListener(int32_t groupId, Ctl2D::IDelegate<const char*>* listener) {
    if (CountdownGroup* group = Find(groupId))
        group->listeners.PushBack(listener);
    else
        delete listener;
}

void CCountdownMgr::SetTimer(int32_t groupId, const CountdownKey& key, uint32_t seconds) {
    // The time counts from the group's base, not from this call: 10 seconds set 4 seconds after
    // the base leave 6. ResetAndSet moves the base first and so gives the full time.
    if (CountdownGroup* group = Find(groupId)) group->timers[key] = seconds * 1000;
}

void CCountdownMgr::ResetGroup(int32_t groupId) {
    if (CountdownGroup* group = Find(groupId)) Rebase(*group, plat::timeGetTime());
}

void CCountdownMgr::ResetAndSet(int32_t groupId, uint32_t seconds) {
    CountdownGroup* group = Find(groupId);
    if (!group) return;
    Rebase(*group, plat::timeGetTime());
    group->timers[std::nullopt] = seconds * 1000;
}

void CCountdownMgr::Subtract(int32_t groupId, uint32_t seconds, const CountdownKey& key) {
    CountdownGroup* group = Find(groupId);
    if (!group) return;
    auto it = group->timers.find(key);
    if (it == group->timers.end()) return;
    // Worked out in 64 bits so that a large cut cannot wrap; a cut past the duration makes the
    // timer due at the next Update.
    const uint64_t cut = uint64_t(seconds) * 1000;
    it->second = it->second > cut ? uint32_t(it->second - cut) : 0;
}

void CCountdownMgr::RemoveTimer(int32_t groupId, const CountdownKey& key) {
    if (CountdownGroup* group = Find(groupId)) group->timers.erase(key);
}

void CCountdownMgr::RemoveMainTimer(int32_t groupId) { RemoveTimer(groupId, std::nullopt); }

void CCountdownMgr::RemoveGroup(int32_t groupId, bool keepIfRunning) {
    auto it = m_groups.find(groupId);
    if (it == m_groups.end()) return;
    // A timer that has run out but not yet fired still counts as running here.
    if (keepIfRunning && !it->second->timers.empty()) return;
    // A listener may close its screen's countdown while the group fires; the group must
    // outlive that walk over its listeners.
    if (it->second.get() == m_pFiring) m_retired.push_back(std::move(it->second));
    m_groups.erase(it);
}

bool CCountdownMgr::HasGroup(int32_t groupId) const { return Find(groupId) != nullptr; }

uint32_t CCountdownMgr::ElapsedSeconds(int32_t groupId) const {
    const CountdownGroup* group = Find(groupId);
    return group ? (plat::timeGetTime() - group->baseTime) / 1000 : 0;
}

uint32_t CCountdownMgr::RemainingSeconds(int32_t groupId) const { return RemainingSecondsOf(groupId, std::nullopt); }

uint32_t CCountdownMgr::RemainingSecondsOf(int32_t groupId, const CountdownKey& key) const {
    const CountdownGroup* group = Find(groupId);
    if (!group) return 0;
    auto it = group->timers.find(key);
    if (it == group->timers.end()) return 0;
    // Rounded down, so 1500 ms left reads as 1, and 0 can also mean less than a second.
    return MsLeft(*group, it->second, plat::timeGetTime()) / 1000;
}

void CCountdownMgr::Update() {
    const uint32_t now = plat::timeGetTime();
    std::vector<int32_t> ids;
    ids.reserve(m_groups.size());
    for (const auto& [id, group] : m_groups) ids.push_back(id);
    for (int32_t id : ids) {
        CountdownGroup* group = Find(id);
        if (!group) continue;
        std::vector<CountdownKey> due;
        for (const auto& [key, duration] : group->timers)
            if (now - group->baseTime >= duration) due.push_back(key);
        for (const CountdownKey& key : due) {
            // Listeners may have removed the group or the timer meanwhile.
            group = Find(id);
            if (!group) break;
            if (group->timers.find(key) == group->timers.end()) continue;
            m_pFiring = group;
            // The main timer reaches the listeners as a null key.
            group->listeners.Fire(key ? key->c_str() : nullptr);
            m_pFiring = nullptr;
            if (CountdownGroup* still = Find(id)) still->timers.erase(key);
        }
    }
    // Groups removed during their own firing are freed only here, when no walk over listeners is
    // left.
    m_retired.clear();
}

std::string FormatHMS(uint32_t seconds) {
    // Caps the display at 999:59:59. Below that, 3725 gives 01:02:05 and 360000 gives 100:00:00.
    if (seconds >= 1000u * 3600u) seconds = 1000u * 3600u - 1;
    const uint32_t h = seconds / 3600, m = (seconds - h * 3600) / 60, s = seconds - h * 3600 - m * 60;
    char text[16];
    std::snprintf(text, sizeof(text), h < 100 ? "%02u:%02u:%02u" : "%u:%02u:%02u", h, m, s);
    return text;
}
