// The trojan scanner the login screen offers: a full scan or a scan of one file by the outside
// help library, the findings in two lists, and the library's removal and report. The scans run on
// worker threads; what they report is applied here on the main thread, once a frame.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "DlgBase.h"
#include "dialog/global/VirusScanner.h"

namespace Ctl2D {
class CCtlElement;
}

class CVirusDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "virus\\virusDlg.xml";

    CVirusDlg();
    ~CVirusDlg() override;

    void Create() override;
    // Applies the scan's reports.
    void Update() override;
    void RequestClose() override { SetFinished(); }

    CVirusScanner& Scanner() { return m_scanner; }
    int32_t GetTrojans() const { return m_nTrojans; }
    int32_t GetSuspicious() const { return m_nSuspicious; }
    const std::string& GetInfected() const { return m_strInfected; }

    // The full scan's closing line for the counts.
    static std::string SummaryText(int32_t trojans, int32_t suspicious);

private:
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnKill(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReport(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScan(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScanSingle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    void Apply(const VirusScanReport& report);
    void EnableButtons(bool enable);

    int32_t m_nTrojans = 0;
    int32_t m_nSuspicious = 0;
    std::string m_strInfected;
    CVirusScanner m_scanner;
    std::deque<VirusScanReport> m_pending;
};
