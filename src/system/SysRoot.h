// The engine's root: creates every global manager in a fixed order, starts them in two phases,
// runs the message loop with one game frame per tick, and releases and deletes them again.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win32/Message.h"
#include "system/WindowWnd.h"

class CRuntimeLog;
class CTourPlayer;

class CSysRoot : public IWindowHost {
public:
    CSysRoot();
    ~CSysRoot() override;
    CSysRoot(const CSysRoot&) = delete;
    CSysRoot& operator=(const CSysRoot&) = delete;
    static CSysRoot* Instance();

    void Run();
    void OnActivate(int active) override;
    void OnSetCursor() override {}
    virtual void MainLoop();
    virtual void CreateAll(plat::HWND hostWindow);
    virtual void DestroyAll();

    void Startup1();
    void Startup2();
    void Tick();
    void Shutdown();
    void ShowLogo();
    static void TimerProc(plat::HWND window, uint32_t message, uintptr_t timerId, uint32_t time);

    bool IsActive() const override { return m_bActive != 0; }
    bool IsStateBusy() const override;
    void SetQuitWhileBusy() override;
    void OnCloseRequest() override;

    // The headless run: the loop ends by itself after this many frames (0: never).
    void SetFrameLimit(uint32_t frames) { m_nFrameLimit = frames; }
    // Runs without a person to look: the logo and the last frame are saved into "screensave".
    void SetRunScreenshots(bool on) { m_bScreenshots = on; }
    // A scripted tour (a step file, see TourScript.h): read at start, where a bad file ends the run
    // at once, then played after every frame.
    void SetTourFile(std::string path) { m_tourFile = std::move(path); }
    // 1 when the tour was refused or failed, or the frame limit cut it short; else 0.
    int GetExitStatus() const { return m_nExitStatus; }
    uint32_t GetFrameCount() const { return m_nFrames; }
    int GetPhase() const { return m_nPhase; }

    // Follows the root's life step by step: the phase ("create", "shutdown", "destroy") and the
    // class of the manager concerned (or the step's name), as each step runs.
    using StepObserver = std::function<void(const char* phase, const std::string& what)>;
    static void SetStepObserver(StepObserver observer);

private:
    // After a fatal error nothing is shut down, but no thread may outlive the process's end.
    void ReleaseAfterFatalError();
    void StopThreads();
    void SaveRunScreenshot(const char* path);
    bool StartTour();

    int32_t m_bActive = 0;
    uint32_t m_hLogo = 0;
    int32_t m_nPhase = 0;
    CWindowWnd* m_pWindow = nullptr;
    CRuntimeLog* m_pLog = nullptr;
    bool m_bRan = false;  // Run started: a root that never ran has nothing to clear away
    bool m_bDestroyed = false;
    bool m_bScreenshots = false;
    uint32_t m_nFrameLimit = 0;
    uint32_t m_nFrames = 0;
    std::string m_tourFile;
    std::unique_ptr<CTourPlayer> m_pTour;
    int m_nExitStatus = 0;
};
