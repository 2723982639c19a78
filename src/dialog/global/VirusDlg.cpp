/*
 * Turns button presses into scanner calls, and scanner reports into labels and list rows. Create
 * loads the library and then binds the buttons; Update drains the scanner's queue on each call and
 * hands the reports to Apply in the order they came. Apply keeps the counts and switches the
 * buttons off at kStarted and on again at kFinished. An infected single file leaves its path in
 * m_strInfected, which OnKill handles before it turns to the list.
 */
#include "dialog/global/VirusDlg.h"

#include <cstdio>
#include <string>
#include <utility>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "platform/shell/Shell.h"
#include "system/PackTable.h"

using Ctl2D::CCtlElement;

namespace {

const char* const kVirusScanButtons[] = {"Close", "Kill", "Report", "Scan", "ScanSingle"};
const char* const kVirusDone = "扫描完成 ";

Ctl2D::CCtlListCtrl* VirusList(const char* name) { return dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(name)); }

// The file name goes into column 1 as well, because OnKill reads it back from there for the
// suspicious files. A negative row from AddItem means there is nothing to fill.
void VirusAddRow(const char* list, const std::string& file) {
    Ctl2D::CCtlListCtrl* rows = VirusList(list);
    if (rows == nullptr) return;
    const int32_t row = rows->AddItem(file.c_str());
    if (row >= 0) rows->SetItemTextEx(row, 1, file.c_str(), nullptr, 0xFFFFFFFFu);
}

}  // namespace

CVirusDlg::CVirusDlg() = default;

CVirusDlg::~CVirusDlg() {
    // No report may reach a dialog that is going, and the library stays until its thread is done.
    m_scanner.StopAndJoin();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Two zero counts give the all-clear line; otherwise both counts are named, even a zero one. With
// 2 and 0 the text says 2 trojans and 0 suspicious files.
std::string CVirusDlg::SummaryText(int32_t trojans, int32_t suspicious) {
    if (trojans == 0 && suspicious == 0) return std::string(kVirusDone) + "未发现任何威胁!";
    return std::string(kVirusDone) + " 发现" + std::to_string(trojans) + "个木马," + " 发现" +
           std::to_string(suspicious) + "个可疑文件.";
}

void CVirusDlg::Create() {
    m_scanner.LoadLibrary();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    BindClick("Close", this, &CVirusDlg::OnClose);
    BindClick("Kill", this, &CVirusDlg::OnKill);
    BindClick("Report", this, &CVirusDlg::OnReport);
    BindClick("Scan", this, &CVirusDlg::OnScan);
    BindClick("Stop", this, &CVirusDlg::OnStop);
    BindClick("ScanSingle", this, &CVirusDlg::OnScanSingle);
    ResetPack();
}

void CVirusDlg::Update() {
    // The reports are moved out under the scanner's lock and applied after it is released, so the
    // worker can go on posting while the controls change.
    m_scanner.TakeReports(m_pending);
    while (!m_pending.empty()) {
        const VirusScanReport report = std::move(m_pending.front());
        m_pending.pop_front();
        Apply(report);
    }
}

void CVirusDlg::EnableButtons(bool enable) {
    for (const char* name : kVirusScanButtons) EnableControl(name, enable);
}

void CVirusDlg::Apply(const VirusScanReport& report) {
    switch (report.kind) {
        case VirusScanReport::kShowFile: SetLabelText("ScanningFilename", report.text); break;
        case VirusScanReport::kStarted:
            m_nTrojans = 0;
            m_nSuspicious = 0;
            EnableButtons(false);
            SetLabelText("ScanningFilename", "开始扫描........");
            break;
        case VirusScanReport::kItemFound:
            if (report.resultKind == 1) {
                VirusAddRow("TrojanList", report.text);
                ++m_nTrojans;
            } else if (report.resultKind == 0) {
                VirusAddRow("InfactedList", report.text);
                ++m_nSuspicious;
            }
            break;
        case VirusScanReport::kFileResult:
            // Here 0 means infected: RunFileScan sends 0 for an infected file and 2 for a clean
            // one.
            if (report.resultKind != 0) {
                SetLabelText("ScanningFilename", std::string(kVirusDone) + "未检测到威胁!");
            } else {
                m_strInfected = report.text;
                SetLabelText("ScanningFilename", std::string(kVirusDone) + "文件已受感染,请使用杀毒功能清除感染文件!!");
            }
            break;
        case VirusScanReport::kFinished:
            // Only a full scan (mode 0) gets the summary; after a single file the label keeps the
            // text kFileResult has just set.
            if (report.mode == 0) SetLabelText("ScanningFilename", SummaryText(m_nTrojans, m_nSuspicious));
            EnableButtons(true);
            break;
    }
}

void CVirusDlg::OnClose(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) SetFinished();
}

void CVirusDlg::OnScan(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) m_scanner.StartFullScan();
}

void CVirusDlg::OnScanSingle(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code) || m_scanner.IsScanning()) return;
    plat::OpenFileName chooser;
    // The filter is a pair of strings, each ended by its own null, so the nulls are added as
    // characters; inside one literal the text would be cut at the first.
    chooser.filter = std::string("All Files (*.*)") + '\0' + "*.*" + '\0';
    chooser.filterIndex = 1;
    chooser.defaultExt = "*.*";
    chooser.flags = plat::OFN_PATHMUSTEXIST | plat::OFN_FILEMUSTEXIST;
    if (!plat::GetOpenFileNameA(chooser)) {
        // A cancelled chooser gives error 0 and passes silently; only a real failure shows its
        // code.
        if (const uint32_t error = plat::CommDlgExtendedError()) {
            char text[64];
            std::snprintf(text, sizeof(text), "GetOpenFileName failed with %x", error);
            plat::MessageBoxA(text, "DuvIzi");
        }
        return;
    }
    m_scanner.StartFileScan(chooser.file);
}

void CVirusDlg::OnStop(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code) && m_scanner.GetHelpObject() != nullptr) m_scanner.GetHelpObject()->Stop();
}

void CVirusDlg::OnReport(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code) && m_scanner.GetHelpObject() != nullptr) m_scanner.GetHelpObject()->Report();
}

// Removal is the library's own: the dialog only names the files it listed.
void CVirusDlg::OnKill(uint32_t code, CCtlElement*, uint32_t) {
    IAutoHelpObject* help = m_scanner.GetHelpObject();
    if (!IsPress(code) || help == nullptr) return;
    if (!m_strInfected.empty()) {
        const int32_t result = help->Kill(m_strInfected.c_str());
        if (result == 0 || result == 1) plat::MessageBoxA("感染文件已经删除!", "");
        else if (result == 2) plat::MessageBoxA("感染文件已经删除失败!", "");
        m_strInfected.clear();
        return;
    }
    Ctl2D::CCtlListCtrl* list = VirusList("InfactedList");
    if (list == nullptr) return;
    const int32_t rows = list->GetRowCount();
    // Row 0 is read each time because deleting it moves the next file up. The row count taken
    // before the loop limits the number of tries, so a row that stays cannot keep it going
    // forever.
    for (int32_t i = 0; i < rows && list->GetRowCount() > 0; ++i) {
        std::string file;
        list->GetItemText(0, 1, file);
        const int32_t result = help->Kill(file.c_str());
        if (result >= 0 && result <= 2) list->DeleteItem(0);
    }
}
