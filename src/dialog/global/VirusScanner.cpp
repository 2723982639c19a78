/*
 * Runs one scan at a time on a worker thread and passes its findings to the main thread through a
 * queue. StartWorker claims m_bRunning, joins the finished thread and starts the next; the run
 * method posts its reports, and the flag falls after the last one. m_lock guards the flag and the
 * queue, while m_strPath is written only when no scan runs.
 */
#include "dialog/global/VirusScanner.h"

#include <utility>

namespace {

using VirusObjectFactory = IAutoHelpObject* (*)();

}  // namespace

// The order matters: the thread may be inside the help object, and the object's code lives in the
// library, so the thread ends first, then the object is released, then the module is freed.
CVirusScanner::~CVirusScanner() {
    StopAndJoin();
    if (m_pHelp != nullptr) m_pHelp->Release();
    m_pHelp = nullptr;
    if (m_hModule != nullptr) plat::FreeLibrary(m_hModule);
    m_hModule = nullptr;
}

void CVirusScanner::LoadLibrary() {
    char program[260] = {};
    if (plat::GetModuleFileNameA(nullptr, program, sizeof(program)) == 0) return;
    std::string path = program;
    const size_t slash = path.rfind('\\');
    // The cut keeps the backslash: C:\Game\Run.exe becomes C:\Game\AutoHelp.dll. Without a
    // backslash the bare library name is used.
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kLibraryName;
    m_hModule = plat::LoadLibraryA(path.c_str());
    if (m_hModule == nullptr) return;
    auto factory = reinterpret_cast<VirusObjectFactory>(plat::GetProcAddress(m_hModule, kObjectFunction));
    if (factory != nullptr) SetHelpObject(factory());
}

void CVirusScanner::SetHelpObject(IAutoHelpObject* help) {
    m_pHelp = help;
    if (m_pHelp != nullptr) m_pHelp->Init(0);
}

bool CVirusScanner::IsScanning() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bRunning;
}

bool CVirusScanner::StartFullScan() { return StartWorker(&CVirusScanner::RunFullScan); }

bool CVirusScanner::StartFileScan(const std::string& path) {
    // A running worker reads m_strPath without the lock, so the path must not change until it is
    // done.
    if (IsScanning()) return false;
    m_strPath = path;
    return StartWorker(&CVirusScanner::RunFileScan);
}

bool CVirusScanner::StartWorker(void (CVirusScanner::*run)()) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bRunning) return false;
        m_bRunning = true;
    }
    // The previous scan has reported its end; its thread is done.
    if (m_worker.joinable()) m_worker.join();
    m_worker = std::thread([this, run] {
        (this->*run)();
        std::lock_guard<std::mutex> guard(m_lock);
        m_bRunning = false;
    });
    return true;
}

void CVirusScanner::StopAndJoin() {
    if (!m_worker.joinable()) return;
    if (IsScanning() && m_pHelp != nullptr) m_pHelp->Stop();
    m_worker.join();
}

void CVirusScanner::TakeReports(std::deque<VirusScanReport>& out) {
    std::lock_guard<std::mutex> guard(m_lock);
    while (!m_reports.empty()) {
        out.push_back(std::move(m_reports.front()));
        m_reports.pop_front();
    }
}

void CVirusScanner::Post(VirusScanReport report) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_reports.push_back(std::move(report));
}

void CVirusScanner::OnFile(const char* name) {
    VirusScanReport report;
    report.kind = VirusScanReport::kShowFile;
    report.text = name != nullptr ? name : "";
    Post(std::move(report));
}

void CVirusScanner::RunFullScan() {
    // Start and finish are posted even without a help object, so the dialog's buttons are switched
    // off and then on again.
    Post({VirusScanReport::kStarted, 0, {}, 0});
    if (m_pHelp != nullptr) {
        m_pHelp->ScanAll(this, this);
        const int32_t count = m_pHelp->GetResultCount();
        for (int32_t i = 0; i < count; ++i) {
            VirusScanResult result;
            if (m_pHelp->GetResult(i, &result) != 0) continue;
            Post({VirusScanReport::kItemFound, 0, result.fileName != nullptr ? result.fileName : "", result.kind});
        }
    }
    Post({VirusScanReport::kFinished, 0, {}, 0});
}

void CVirusScanner::RunFileScan() {
    if (m_pHelp == nullptr) return;
    Post({VirusScanReport::kStarted, 1, {}, 0});
    const int32_t clean = m_pHelp->ScanFile(m_strPath.c_str());
    // ScanFile's non-zero for a clean file becomes 2 and its zero stays 0, the value CVirusDlg
    // takes as infected.
    Post({VirusScanReport::kFileResult, 1, m_strPath, clean != 0 ? 2 : 0});
    Post({VirusScanReport::kFinished, 1, {}, 0});
}
