// Named countdowns on the millisecond clock, kept in groups that screens create under a small id.
// Once per frame every timer that has run out is fired to its group's listeners and forgotten.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "2DControl/Delegate.h"

// A timer key: no text is the group's main timer. The group keeps its own copy of a key text, so
// the caller's text stays the caller's.
using CountdownKey = std::optional<std::string>;
// Strict "less than" over keys, as a group orders them.
using CountdownKeyOrder = bool (*)(const CountdownKey& a, const CountdownKey& b);

// Listeners get the fired timer's key text, or null for the main timer.
using CountdownListeners = Ctl2D::CListenerVector<const char*>;

// Main timer first, then texts byte by byte.
bool CountdownKeyLess(const CountdownKey& a, const CountdownKey& b);

struct CountdownGroup {
    explicit CountdownGroup(CountdownKeyOrder order) : timers(KeyCompare{order}) {}

    struct KeyCompare {
        CountdownKeyOrder order;
        bool operator()(const CountdownKey& a, const CountdownKey& b) const { return order(a, b); }
    };

    uint32_t baseTime = 0;
    CountdownListeners listeners;
    // Key -> duration in ms from baseTime.
    std::map<CountdownKey, uint32_t, KeyCompare> timers;
};

class CCountdownMgr {
public:
    CCountdownMgr();
    ~CCountdownMgr();
    CCountdownMgr(const CCountdownMgr&) = delete;
    CCountdownMgr& operator=(const CCountdownMgr&) = delete;

    static CCountdownMgr* Instance();

    // Creates the group, or rebases it when it exists.
    void CreateGroup(int32_t groupId);
    // The same, with `order` for the keys of a new group.
    void CreateGroupWithOrder(int32_t groupId, CountdownKeyOrder order);
    // Takes ownership of the delegate (deleted at once when there is no such group).
    void AddListener(int32_t groupId, Ctl2D::IDelegate<const char*>* listener);

    void SetTimer(int32_t groupId, const CountdownKey& key, uint32_t seconds);
    void ResetGroup(int32_t groupId);
    void ResetAndSet(int32_t groupId, uint32_t seconds);
    void Subtract(int32_t groupId, uint32_t seconds, const CountdownKey& key);
    void RemoveTimer(int32_t groupId, const CountdownKey& key);
    void RemoveMainTimer(int32_t groupId);
    // With `keepIfRunning`, a group that still has a timer stays.
    void RemoveGroup(int32_t groupId, bool keepIfRunning);
    bool HasGroup(int32_t groupId) const;

    uint32_t ElapsedSeconds(int32_t groupId) const;
    uint32_t RemainingSeconds(int32_t groupId) const;
    uint32_t RemainingSecondsOf(int32_t groupId, const CountdownKey& key) const;

    void Update();

private:
    CountdownGroup* Find(int32_t groupId) const;
    static void Rebase(CountdownGroup& group, uint32_t now);

    std::map<int32_t, std::unique_ptr<CountdownGroup>> m_groups;
    // Groups removed by a listener while they fire; deleted once the update is over.
    std::vector<std::unique_ptr<CountdownGroup>> m_retired;
    const CountdownGroup* m_pFiring = nullptr;
};

// "hh:mm:ss" (hours as wide as they need from 100 on); at most 9 characters, so from 1,000
// hours on it shows 999:59:59.
std::string FormatHMS(uint32_t seconds);
