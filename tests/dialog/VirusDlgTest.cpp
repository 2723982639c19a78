/*
 * Drives the virus scan dialog with player clicks and frames, with a fake in place of the help
 * library. A press of Scan starts a worker that calls ScanAll; the file names it reports reach the
 * label between frames, and once it ends the dialog reads the findings into its two lists and sums
 * them up. Because of that, the tests have to keep running frames after a scan has started. The
 * fake is a local object in each test that uses it, so the dialog must be closed before that test
 * returns. The last test reaches the scanner's button through the login screen.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "LoginLayouts.h"
#include "UiSession.h"
#include "data/RoomInfo.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/global/VirusDlg.h"
#include "state/login/StateLogin.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// A missing label gives a text of its own, so it cannot be confused with an empty one.
std::string VdText(const std::string& name) {
    auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<no label>";
}

// The result of the click is not checked, so a press the session refuses does not fail the test by
// itself.
void VdPress(const std::string& name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->Click(name);
}

// A control that does not exist also counts as not disabled, so a false result does not prove that
// the button is there.
bool VdDisabled(const std::string& name) { return FindControl(name) && FindControl(name)->IsDisabled(); }

// Reads column 1, the file name, of each row. A missing list gives the same empty result as a list
// without rows.
std::vector<std::string> VdRows(const char* list) {
    std::vector<std::string> rows;
    auto* control = dynamic_cast<CCtlListCtrl*>(FindControl(list));
    if (control == nullptr) return rows;
    for (int32_t i = 0; i < control->GetRowCount(); ++i) {
        std::string file;
        control->GetItemText(i, 1, file);
        rows.push_back(file);
    }
    return rows;
}

// Stands where the help library's object would: findings and kill answers set by the test; a
// scan can be held inside ScanAll until Stop.
class FakeHelp : public IAutoHelpObject {
public:
    // The kind decides where a finding goes: 1 counts as a trojan, 0 as a suspicious file, and the
    // 5 used below as neither.
    struct Finding {
        std::string file;
        int32_t kind;
    };

    // Counts instead of deleting, because the object lives on the test's stack.
    void Release() override { ++releases; }
    void Init(int32_t value) override { inits.push_back(value); }
    void Reserved() override {}
    // Runs on the worker's thread. The file names are reported before m_inside is set, so once
    // WaitInside returns they have been handed over. Without hold the wait ends at once; with it
    // the worker stays here until Stop.
    void ScanAll(IVirusScanTick* tick, IVirusScanFileSink* files) override {
        tick->OnTick(1);
        for (const std::string& file : shown) files->OnFile(file.c_str());
        std::unique_lock<std::mutex> lock(m_lock);
        m_inside = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !hold || m_stopped; });
    }
    // The flag is set under the lock and is not cleared again, so a Stop that comes before the
    // wait is not lost. For the same reason one fake can hold only one scan.
    void Stop() override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopped = true;
        ++stops;
        m_changed.notify_all();
    }
    int32_t ScanFile(const char* path) override {
        scanned.push_back(path);
        return clean ? 1 : 0;
    }
    int32_t GetResultCount() override { return static_cast<int32_t>(findings.size()); }
    // The name points into the stored finding, so the findings must not change while the caller
    // uses it. The index is not checked and has to be below GetResultCount().
    int32_t GetResult(int32_t index, VirusScanResult* result) override {
        const Finding& f = findings[static_cast<size_t>(index)];
        result->fileName = f.file.c_str();
        result->kind = f.kind;
        return 0;
    }
    // A file with no prepared answer gets 0.
    int32_t Kill(const char* fileName) override {
        killed.push_back(fileName);
        auto it = killAnswers.find(fileName);
        return it == killAnswers.end() ? 0 : it->second;
    }
    void Report() override { ++reports; }

    // Blocks until the worker is inside ScanAll, and returns at once if it already is. It has no
    // time limit, so a scan must have been started.
    void WaitInside() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_inside; });
    }

    // The worker reads this list and the hold flag, so both are set before Scan is pressed.
    std::vector<std::string> shown;
    std::vector<Finding> findings;
    std::map<std::string, int32_t> killAnswers;
    bool hold = false;
    bool clean = true;
    int releases = 0, stops = 0, reports = 0;
    std::vector<int32_t> inits;
    std::vector<std::string> scanned, killed;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_inside = false;
    bool m_stopped = false;
};

class VirusDlgTest : public ::testing::Test {
protected:
    // The session takes the dialog over as its overlay, so the fixture does not delete it. Setting
    // another overlay or none ends it and leaves dlg dangling.
    VirusDlgTest() {
        dlg = new CVirusDlg();
        ui.States().SetOverlayDialog(dlg);
        ui.Frame();
    }
    // Frames until the scan's end is shown (the worker's reports arrive between frames).
    bool FinishScan() {
        // Two things must have happened: the worker is done, and the dialog has noticed it and
        // given the Scan button back. The bound turns a stuck scan into a failed test, and
        // yielding gives the worker time to run.
        for (int i = 0; i < 100000; ++i) {
            ui.Frame();
            if (!dlg->Scanner().IsScanning() && !VdDisabled("Scan")) {
                ui.Frame();
                return true;
            }
            std::this_thread::yield();
        }
        return false;
    }

    UiSession ui;
    CVirusDlg* dlg;
};

TEST_F(VirusDlgTest, WithoutTheLibraryAScanFindsNothingAndTheOtherButtonsDoNothing) {
    ASSERT_EQ(dlg->Scanner().GetHelpObject(), nullptr);
    VdPress("Scan");
    ASSERT_TRUE(FinishScan());
    EXPECT_EQ(VdText("ScanningFilename"), "扫描完成 未发现任何威胁!");
    for (const char* name : {"Close", "Kill", "Report", "Scan", "ScanSingle", "Stop"}) EXPECT_FALSE(VdDisabled(name));
    // The file chooser is cancelled: nothing starts, nothing is shown.
    VdPress("ScanSingle");
    ui.Frames(3);
    EXPECT_FALSE(dlg->Scanner().IsScanning());
    EXPECT_EQ(VdText("ScanningFilename"), "扫描完成 未发现任何威胁!");
    for (const char* name : {"Kill", "Report", "Stop"}) VdPress(name);
    ui.Frame();
    EXPECT_EQ(ui.States().GetOverlayDialog(), dlg);
    VdPress("Close");
    ui.Frame();
    EXPECT_EQ(ui.States().GetOverlayDialog(), nullptr);
    EXPECT_EQ(FindControl("ScanSingle"), nullptr);
}

TEST_F(VirusDlgTest, AFullScanListsItsFindingsAndSumsThemUp) {
    FakeHelp help;
    // The name contains "%s" and must reach the label unchanged, so it must not be used as a
    // format string.
    help.shown = {"C:\\games\\100%s.exe"};
    help.hold = true;
    // Three findings of kind 1 and one of kind 5, which is neither counted nor listed: the sums
    // are 3 and 0.
    help.findings = {{"a.exe", 1}, {"b.dll", 1}, {"c.sys", 1}, {"odd.bin", 5}};
    dlg->Scanner().SetHelpObject(&help);
    EXPECT_EQ(help.inits, std::vector<int32_t>{0});
    VdPress("Scan");
    help.WaitInside();
    ui.Frame();
    // While the scan runs only Stop is usable, and the file being scanned shows as it is named.
    for (const char* name : {"Close", "Kill", "Report", "Scan", "ScanSingle"}) EXPECT_TRUE(VdDisabled(name)) << name;
    EXPECT_FALSE(VdDisabled("Stop"));
    EXPECT_EQ(VdText("ScanningFilename"), "C:\\games\\100%s.exe");
    VdPress("Stop");
    ASSERT_TRUE(FinishScan());
    EXPECT_EQ(help.stops, 1);
    EXPECT_EQ(dlg->GetTrojans(), 3);
    EXPECT_EQ(dlg->GetSuspicious(), 0);
    EXPECT_EQ(VdRows("TrojanList"), (std::vector<std::string>{"a.exe", "b.dll", "c.sys"}));
    EXPECT_TRUE(VdRows("InfactedList").empty());
    EXPECT_EQ(VdText("ScanningFilename"), "扫描完成  发现3个木马, 发现0个可疑文件.");
    // Kill with no suspicious file listed and none kept asks the library nothing.
    VdPress("Kill");
    EXPECT_TRUE(help.killed.empty());
    VdPress("Report");
    EXPECT_EQ(help.reports, 1);
    // The fake is destroyed before the fixture's session, so the dialog has to be closed here,
    // while the object it releases still exists.
    ui.States().SetOverlayDialog(nullptr);
    EXPECT_EQ(help.releases, 1);
}

TEST_F(VirusDlgTest, KillRemovesTheListedSuspiciousFilesTheLibraryAnswersFor) {
    FakeHelp help;
    help.findings = {{"x.exe", 0}, {"y.exe", 0}, {"z.exe", 0}};
    // Three asks are made in all. x.exe is asked and its row goes, y.exe moves to the front and
    // stays there, so the third ask falls on y.exe again and z.exe is not reached.
    help.killAnswers = {{"x.exe", 2}, {"y.exe", 9}};
    dlg->Scanner().SetHelpObject(&help);
    VdPress("Scan");
    ASSERT_TRUE(FinishScan());
    EXPECT_EQ(dlg->GetSuspicious(), 3);
    EXPECT_EQ(VdText("ScanningFilename"), "扫描完成  发现0个木马, 发现3个可疑文件.");
    VdPress("Kill");
    // x's row goes even though its removal failed; y's unknown answer keeps it first, asked again.
    EXPECT_EQ(help.killed, (std::vector<std::string>{"x.exe", "y.exe", "y.exe"}));
    EXPECT_EQ(VdRows("InfactedList"), (std::vector<std::string>{"y.exe", "z.exe"}));
    ui.States().SetOverlayDialog(nullptr);
}

TEST_F(VirusDlgTest, ClosingDuringAScanStopsItAndWaitsForTheWorker) {
    FakeHelp help;
    help.hold = true;
    dlg->Scanner().SetHelpObject(&help);
    VdPress("Scan");
    help.WaitInside();
    // The worker is still held inside ScanAll, and only Stop lets it go. If closing waited without
    // stopping first, this line would hang.
    ui.States().SetOverlayDialog(nullptr);
    EXPECT_EQ(help.stops, 1);
    EXPECT_EQ(help.releases, 1);
}

TEST(VirusDlgSummary, NamesBothCountsOnlyWhenSomethingWasFound) {
    EXPECT_EQ(CVirusDlg::SummaryText(0, 0), "扫描完成 未发现任何威胁!");
    EXPECT_EQ(CVirusDlg::SummaryText(0, 2), "扫描完成  发现0个木马, 发现2个可疑文件.");
}

TEST(VirusDlgLogin, TheLoginScreensVirusButtonIsHiddenFromThePlayer) {
    // The login screen needs these two objects. They are made only if none exists yet, and before
    // the session so that they outlive it.
    std::unique_ptr<CUserSettings> settings;
    if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
    std::unique_ptr<CRoomInfo> room;
    if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
    CSecurityPassword::GetInstance()->Reset();
    LoginResources resources;
    UiSession ui(LoginLayouts());
    // Set before Start(), which asks it for the first state. Id 1 gives the real login screen; any
    // other id gives a stand-by state.
    ui.States().SetStateFactory([](int id) -> IState* {
        if (id == 1) return new CStateLogin();
        return new RecordingState();
    });
    ui.States().Start();
    for (int i = 0; i < 400 && FindControl("virus") == nullptr; ++i) ui.Frame();
    ui.Frames(5);
    ASSERT_NE(FindControl("virus"), nullptr);
    // The button is bound but hidden: the player cannot open the scanner from the login screen.
    EXPECT_FALSE(FindControl("virus")->IsShown());
    EXPECT_FALSE(ui.CanClick("virus"));
    ui.Frames(2);
    EXPECT_EQ(FindControl("ScanSingle"), nullptr);
    // Ends the login state while the settings, the room and the resources are still there.
    ui.States().Release();
    CSecurityPassword::GetInstance()->Reset();
}

}  // namespace
