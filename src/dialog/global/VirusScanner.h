// The trojan scanner behind the virus dialog: the outside help library's object, the worker
// threads that run its scans, and the reports they make, queued for the main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/shell/Shell.h"

// One finding as the help library fills it.
struct VirusScanResult {
    int32_t unused = 0;
    const char* fileName = nullptr;
    // Full scan: 1 a trojan, 0 a suspicious file. Single file: 0 infected, 2 clean.
    int32_t kind = 0;
};

// The help library's progress callbacks handed to its full scan.
class IVirusScanTick {
public:
    virtual ~IVirusScanTick() = default;
    virtual void OnTick(int32_t value) = 0;
};
class IVirusScanFileSink {
public:
    virtual ~IVirusScanFileSink() = default;
    virtual void OnFile(const char* name) = 0;
};

// The help library's object, in the order the library lays its calls out.
class IAutoHelpObject {
public:
    virtual void Release() = 0;
    virtual void Init(int32_t value) = 0;
    virtual void Reserved() = 0;
    // Returns when the scan is over.
    virtual void ScanAll(IVirusScanTick* tick, IVirusScanFileSink* files) = 0;
    virtual void Stop() = 0;
    // Non-zero when the file is clean.
    virtual int32_t ScanFile(const char* path) = 0;
    virtual int32_t GetResultCount() = 0;
    // 0 when the record was filled.
    virtual int32_t GetResult(int32_t index, VirusScanResult* result) = 0;
    // 0 or 1 removed, 2 removal failed.
    virtual int32_t Kill(const char* fileName) = 0;
    virtual void Report() = 0;

protected:
    ~IAutoHelpObject() = default;
};

// What a scan reports, in order; the main thread takes them with CVirusScanner::TakeReports.
struct VirusScanReport {
    enum Kind { kShowFile, kStarted, kFinished, kItemFound, kFileResult };
    Kind kind = kShowFile;
    int32_t mode = 0;      // kStarted, kFinished: 0 full scan, 1 single file
    std::string text;      // the file name
    int32_t resultKind = 0;
};

class CVirusScanner : private IVirusScanTick, private IVirusScanFileSink {
public:
    static constexpr const char* kLibraryName = "AutoHelp.dll";
    static constexpr const char* kObjectFunction = "GetDllAutoHelpObject";

    CVirusScanner() = default;
    // Stops a running scan and waits for its thread before the library goes.
    ~CVirusScanner() override;
    CVirusScanner(const CVirusScanner&) = delete;
    CVirusScanner& operator=(const CVirusScanner&) = delete;

    // Loads the library beside the program and takes its help object (none when either is missing).
    void LoadLibrary();
    // Takes an object that stands where the library's would (not owned beyond Release).
    void SetHelpObject(IAutoHelpObject* help);
    IAutoHelpObject* GetHelpObject() const { return m_pHelp; }

    // Each starts a worker thread; false while one still runs.
    bool StartFullScan();
    bool StartFileScan(const std::string& path);
    bool IsScanning() const;
    // Stops the running scan and waits for its thread.
    void StopAndJoin();

    void TakeReports(std::deque<VirusScanReport>& out);

private:
    void OnTick(int32_t) override {}
    void OnFile(const char* name) override;
    void Post(VirusScanReport report);
    bool StartWorker(void (CVirusScanner::*run)());
    void RunFullScan();
    void RunFileScan();

    plat::HMODULE m_hModule = nullptr;
    IAutoHelpObject* m_pHelp = nullptr;
    std::string m_strPath;
    std::thread m_worker;
    mutable std::mutex m_lock;
    bool m_bRunning = false;
    std::deque<VirusScanReport> m_reports;
};
