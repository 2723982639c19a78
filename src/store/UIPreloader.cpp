/*
 * Runs one worker thread that loads the picture folders of group 2, steered from outside through
 * atomic fields. OnStateLoaded marks the group LOADING, Run finds the mark while polling,
 * LoadGroup walks the folder lists, and the outcome goes back as LOADED or GIVEN_UP. TakeCancel is
 * the way a load in progress learns that it should give up. m_worker itself has no lock, so Start
 * and Stop belong on one controlling thread.
 */
#include "store/UIPreloader.h"

#include <chrono>
#include <exception>
#include <utility>

#include "system/RuntimeLog.h"

namespace {

CUIPreloader* g_pUIPreloader = nullptr;

constexpr int kLobbySelGroup = 2;
constexpr int kHallState = 16;
constexpr auto kPreloadPoll = std::chrono::milliseconds(10);

const char* const kLobbySelFirst[] = {"TeachingDlg\\", "NewPlayerDlg\\", "LobbyselHelp\\"};
const char* const kLobbySelRest[] = {"MerryDlg\\",     "IntimateFriend\\", "GamingDlg\\", "StateCommunityHall\\",
                                     "ActDlg\\",       "ActiveDegree\\",   "EventInquires\\", "lobbysel\\",
                                     "MiniGame\\",     "Partner\\",        "AngelBadge\\",    "CohabitDlg\\"};

// Ids 1 to 27 pass through; anything else, such as 0 or 28, becomes 1, so the current state is
// always a valid index into m_status.
int32_t PreloadIndex(int32_t id) { return id >= 1 && id < CUIPreloader::kGroups ? id : 1; }

}  // namespace

std::vector<std::string> CUIPreloader::PreloadedSets() {
    std::vector<std::string> sets(std::begin(kLobbySelFirst), std::end(kLobbySelFirst));
    sets.insert(sets.end(), std::begin(kLobbySelRest), std::end(kLobbySelRest));
    return sets;
}

CUIPreloader::CUIPreloader() {
    g_pUIPreloader = this;
    SetUIPreloadGate(this);
    if (g_pUIPicMgr) g_pUIPicMgr->SetLoadCancel(this);
}

CUIPreloader::~CUIPreloader() {
    // The worker is joined first, because until then it uses this object and the picture manager.
    Stop();
    if (g_pUIPicMgr) g_pUIPicMgr->SetLoadCancel(nullptr);
    if (GetUIPreloadGate() == this) SetUIPreloadGate(nullptr);
    if (g_pUIPreloader == this) g_pUIPreloader = nullptr;
}

CUIPreloader* CUIPreloader::Instance() { return g_pUIPreloader; }

void CUIPreloader::ResetFields() {
    for (auto& status : m_status) status = IDLE;
    m_nCurStateId = 1;
    m_bFinished = false;
    m_bAbort = false;
}

void CUIPreloader::Start() {
    // Joins an earlier worker, because assigning to a std::thread that is still joinable
    // terminates the program. m_bStop is cleared only afterwards, or Run would leave at once.
    Stop();
    ResetFields();
    m_bStop = false;
    m_worker = std::thread(&CUIPreloader::Run, this);
}

void CUIPreloader::Wake() {
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_wake.notify_all();
}

void CUIPreloader::Stop() {
    if (m_worker.joinable()) {
        {
            // Setting m_bStop under m_wakeLock keeps the notify from falling between the worker's
            // test of it and its sleep.
            std::lock_guard<std::mutex> lock(m_wakeLock);
            m_bStop = true;
            // A folder being loaded gives up at its next picture.
            m_bAbort = true;
            m_wake.notify_all();
        }
        m_worker.join();
    }
    ResetFields();
}

void CUIPreloader::ReportWorkerError() {
    std::string error;
    {
        // The swap empties m_error, so an error is logged once, and the log call runs outside the
        // lock.
        std::lock_guard<std::mutex> lock(m_errorLock);
        error.swap(m_error);
    }
    if (!error.empty()) LOG_ERROR("CUIPreloader::Run", "preloading given up: " + error);
}

void CUIPreloader::SetCurrentState(int32_t id) { m_nCurStateId = PreloadIndex(id); }

int32_t CUIPreloader::GetStatus(int32_t id) const {
    return id >= 0 && id < kGroups ? m_status[id].load() : static_cast<int32_t>(IDLE);
}

void CUIPreloader::SetStatus(int32_t id, int32_t status) {
    if (id >= 0 && id < kGroups) m_status[id] = status;
}

void CUIPreloader::OnStateLoaded() {
    // An abort still pending from the state change would otherwise cancel the group marked just
    // below.
    m_bAbort = false;
    if (m_nCurStateId == 1) {
        m_status[kLobbySelGroup] = LOADING;
        Wake();
    }
}

bool CUIPreloader::TakeCancel(int group) {
    if (group < 0 || group >= kGroups) return false;
    // A stop cancels whatever group is asked about, an abort only one that is LOADING. The abort
    // is used up here, so one request ends one load.
    if (m_bStop || (m_status[group] == LOADING && m_bAbort)) {
        m_bAbort = false;
        return true;
    }
    return false;
}

void CUIPreloader::Run() {
    while (!m_bFinished && !m_bStop) {
        for (int group = 0; group < kGroups && !m_bStop; ++group) {
            if (m_status[group] != LOADING) continue;
            bool loaded = false;
            // An exception leaving a thread function ends the program, so it is kept as text for
            // ReportWorkerError and `loaded` stays false.
            try {
                loaded = LoadGroup(group);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(m_errorLock);
                m_error = e.what();
            }
            if (loaded) {
                m_status[group] = LOADED;
                m_bFinished = true;
                return;
            }
            // Taking the group out of LOADING keeps the loop from retrying a failed load at every
            // poll; it is tried again only once something marks it LOADING.
            for (auto& status : m_status) status = GIVEN_UP;
            break;
        }
        std::unique_lock<std::mutex> lock(m_wakeLock);
        m_wake.wait_for(lock, kPreloadPoll, [this] { return m_bStop.load(); });
    }
}

bool CUIPreloader::LoadGroup(int group) {
    if (group != kLobbySelGroup) return false;
    auto load = [&](const char* folder) {
        if (m_bStop) return false;
        if (m_loader) return m_loader(folder, group);
        return g_pUIPicMgr != nullptr && g_pUIPicMgr->LoadPics(folder, group);
    };
    for (const char* folder : kLobbySelFirst)
        if (!load(folder)) return false;
    // Read between the two lists, so a change of state during the first three folders counts: in
    // state 16 they are enough and the group is reported as loaded.
    if (m_nCurStateId == kHallState) return true;
    for (const char* folder : kLobbySelRest)
        if (!load(folder)) return false;
    return true;
}
