// Loads the picture folders of the screens after the login on a worker thread while the player is
// still on the login screen. A state whose group is being loaded waits until the worker is done
// or has given up (state/UIPreloadGate.h); a state change makes the worker give up at its next
// picture.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "state/UIPreloadGate.h"
#include "system/UIPicMngr.h"

class CUIPreloader final : public IUIPreloadGate, public IUIPicLoadCancel {
public:
    static constexpr int kGroups = 28;
    // Loads one folder for a group; false when the group was cancelled meanwhile. The picture
    // manager's LoadPics unless a test gives another.
    using FolderLoader = std::function<bool(const std::string& folder, int group)>;

    CUIPreloader();
    ~CUIPreloader() override;
    CUIPreloader(const CUIPreloader&) = delete;
    CUIPreloader& operator=(const CUIPreloader&) = delete;
    static CUIPreloader* Instance();
    // Every picture set it loads ahead of the server selection, in its order.
    static std::vector<std::string> PreloadedSets();

    void Start();
    // Asks the worker to end and waits for it; every field returns to its start value.
    void Stop();
    // An error of the worker (a folder missing from the UI pack) is reported here, on the main
    // thread, once. It only ends the preloading: the screen loads its pictures itself and meets
    // the missing folder there.
    void ReportWorkerError();
    void SetFolderLoader(FolderLoader loader) { m_loader = std::move(loader); }
    bool IsRunning() const { return m_worker.joinable(); }

    // IUIPreloadGate
    void SetCurrentState(int32_t id) override;
    void SetPreviousState(int32_t id) override { m_nPrevStateId = id; }
    int32_t GetCurrentState() const override { return m_nCurStateId; }
    void RequestAbort() override { m_bAbort = true; }
    int32_t GetStatus(int32_t id) const override;
    void SetStatus(int32_t id, int32_t status) override;
    bool IsFinished() const override { return m_bFinished; }
    void OnStateLoaded() override;

    // IUIPicLoadCancel
    bool TakeCancel(int group) override;

    bool IsAbortRequested() const { return m_bAbort; }

private:
    void Run();
    bool LoadGroup(int group);
    void ResetFields();
    void Wake();

    std::atomic<bool> m_bFinished{false};
    std::atomic<int32_t> m_nCurStateId{1};
    std::atomic<int32_t> m_nPrevStateId{0};
    std::atomic<bool> m_bAbort{false};
    std::atomic<int32_t> m_status[kGroups] = {};
    std::atomic<bool> m_bStop{false};
    std::thread m_worker;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::mutex m_errorLock;
    std::string m_error;
    FolderLoader m_loader;
};
