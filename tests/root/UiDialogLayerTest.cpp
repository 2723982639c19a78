// One screen per dialog layer: a screen built or emptied over a live dialog sets that dialog's
// controls aside (it finishes, its pointers stay valid until it is deleted), a dialog being
// deleted closes only a screen of its own, and a dialog deleted without closing its screen takes
// the screen with it. Each dialog here touches its controls in every update and message, so the
// sanitizers catch a control freed under it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "DlgBase.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "system/RuntimeLog.h"

namespace {

std::string HolderLayout(const std::string& name) { return ScreenXml(WindowElement(name, 100, 100, 200, 200)); }

// Builds "Dlg\<name>.xml" on the dialog layer and keeps its window.
class LayerHolderDlg : public CDlgBase {
public:
    explicit LayerHolderDlg(std::string name, bool closesOnDelete = true)
        : m_name(std::move(name)), m_bClosesOnDelete(closesOnDelete) {}
    ~LayerHolderDlg() override {
        if (m_bClosesOnDelete) CVogUIMgr::Instance()->CloseDialogScreen();
    }
    void Create() override { Build(); }
    void Build() {
        CVogUIMgr::Instance()->CreateDialogScreen(("Dlg\\" + m_name + ".xml").c_str(), true);
        m_pBox = CVogUIMgr::Instance()->FindControl(m_name);
    }
    void CloseOwn() {
        CVogUIMgr::Instance()->CloseDialogScreen();
        m_pBox = nullptr;
    }
    void Update() override {
        Touch();
        if (onUpdate) onUpdate();
    }
    void OnMessage(plat::CMsg&) override { Touch(); }
    void Touch() {
        if (m_pBox) m_pBox->Show(m_pBox->IsShown());
    }

    std::function<void()> onUpdate;

private:
    std::string m_name;
    bool m_bClosesOnDelete;
    Ctl2D::CCtlBase* m_pBox = nullptr;
};

class UiDialogLayerTest : public ::testing::Test {
public:
    UiDialogLayerTest()
        : ui({{"Dlg\\A.xml", HolderLayout("A")}, {"Dlg\\B.xml", HolderLayout("B")}, {"Main\\M.xml", HolderLayout("M")}}) {
        ui.Mgr().CreateMainScreen("Main\\M.xml");
    }
    bool Holds(const char* name) {
        Ctl2D::CCtlBase* control = ui.Mgr().FindControl(name);
        return control && control->GetParent() == ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerDialog);
    }
    bool MainEnabled() { return !ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerMain)->IsDisabled(); }

    UiSession ui;
};

TEST_F(UiDialogLayerTest, ADialogBuiltOverAnotherSetsItAsideAndTheOlderOneGoesWithoutClosingTheNewOne) {
    auto older = std::make_unique<LayerHolderDlg>("A");
    older->Process();
    EXPECT_EQ(ui.Mgr().GetLayerOwner(CVogUIMgr::kLayerDialog), older.get());
    auto newer = std::make_unique<LayerHolderDlg>("B");
    newer->Process();
    EXPECT_TRUE(Holds("B"));
    EXPECT_EQ(ui.Mgr().FindControl("A"), nullptr);
    EXPECT_TRUE(older->HasLostScreen());
    EXPECT_TRUE(older->IsClosed());
    EXPECT_EQ(ui.Mgr().SetAsideScreens(), 1u);
    // The older one's owner still drives it and forwards it messages until it deletes it.
    older->Process();
    plat::CMsg msg(1);
    older->OnMessage(msg);
    older->Touch();
    older.reset();
    EXPECT_TRUE(Holds("B"));
    EXPECT_FALSE(MainEnabled());
    EXPECT_EQ(ui.Mgr().SetAsideScreens(), 0u);
    newer->Process();
    EXPECT_FALSE(newer->IsClosed());
    newer.reset();
    EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerDialog));
    EXPECT_TRUE(MainEnabled());
}

// Whoever empties the layer of a live dialog other than the dialog itself leaves its controls
// intact (finished when a new screen replaced it); the dialog's own code closes or rebuilds its
// screen as it always did.
TEST_F(UiDialogLayerTest, WhoeverEmptiesALiveDialogsLayerLeavesItsControlsAlive) {
    struct Case {
        const char* what;
        std::function<void(UiDialogLayerTest&, LayerHolderDlg&)> empty;
        bool lost;
        bool finished;
        bool screenAfter;
    };
    const Case cases[] = {
        {"the state closes the dialog layer", [](UiDialogLayerTest& t, LayerHolderDlg&) { t.ui.Mgr().CloseDialogScreen(); },
         true, false, false},
        {"a state change empties the dialog layer",
         [](UiDialogLayerTest& t, LayerHolderDlg&) { t.ui.Mgr().CreateDialogScreen(nullptr, false); }, true, false,
         false},
        {"another dialog closes it from its update",
         [](UiDialogLayerTest&, LayerHolderDlg&) {
             LayerHolderDlg other("B", false);
             other.onUpdate = [] { CVogUIMgr::Instance()->CloseDialogScreen(); };
             other.Process();  // created: it builds over the first one
             other.Process();
         },
         true, true, false},
        {"the dialog closes its own screen",
         [](UiDialogLayerTest&, LayerHolderDlg& d) {
             d.onUpdate = [&d] { d.CloseOwn(); };
             d.Process();
             d.onUpdate = nullptr;
         },
         false, false, false},
        {"the dialog rebuilds its own screen",
         [](UiDialogLayerTest&, LayerHolderDlg& d) {
             d.onUpdate = [&d] { d.Build(); };
             d.Process();
             d.onUpdate = nullptr;
         },
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = std::make_unique<LayerHolderDlg>("A", false);
        dialog->Process();
        c.empty(*this, *dialog);
        EXPECT_EQ(dialog->HasLostScreen(), c.lost);
        EXPECT_EQ(dialog->IsClosed(), c.finished);
        EXPECT_EQ(ui.Mgr().SetAsideScreens(), c.lost ? 1u : 0u);
        EXPECT_EQ(ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerDialog), c.screenAfter);
        dialog->Touch();
        dialog->Process();
        dialog.reset();
        EXPECT_EQ(ui.Mgr().SetAsideScreens(), 0u);
        EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerDialog));
    }
}

// Its controls call back into it: a screen left behind by a deleted dialog goes with it, and the
// main screen takes input again.
TEST_F(UiDialogLayerTest, ADialogDeletedWithoutClosingItsScreenTakesTheScreenWithIt) {
    auto dialog = std::make_unique<LayerHolderDlg>("A", false);
    dialog->Process();
    EXPECT_FALSE(MainEnabled());
    dialog.reset();
    EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(CVogUIMgr::kLayerDialog));
    EXPECT_EQ(ui.Mgr().FindControl("A"), nullptr);
    EXPECT_TRUE(MainEnabled());
}

// A screen's Leave takes what it made with it. The state manager logs, on each switch, a dialog
// the deleted state left alive or a dialog layer it left locked (the tours fail on such a line).
class LeavingTraceState : public RecordingState {
public:
    LeavingTraceState(std::unique_ptr<CDlgBase>& kept, bool keepDialog, bool lockLayer)
        : m_kept(kept), m_bKeep(keepDialog), m_bLock(lockLayer) {}
    void Initialize() override {
        m_pDialog = new LayerHolderDlg("A");
        m_pDialog->Create();
    }
    void Leave() override {
        if (m_bLock) CVogUIMgr::Instance()->EnableDialogScreen(false);
        if (m_bKeep) {
            m_kept.reset(m_pDialog);
        } else {
            delete m_pDialog;
        }
        m_pDialog = nullptr;
    }

private:
    std::unique_ptr<CDlgBase>& m_kept;
    bool m_bKeep;
    bool m_bLock;
    LayerHolderDlg* m_pDialog = nullptr;
};

TEST_F(UiDialogLayerTest, ASwitchLogsTheDialogOrTheLockALeftStateLeftBehind) {
    CRuntimeLog log;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    struct Case {
        bool keepDialog, lockLayer;
        int errors;
    };
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 2}}) {
        std::unique_ptr<CDlgBase> kept;
        ui.States().SetStateFactory([&](int id) -> IState* {
            if (id == 2) return new LeavingTraceState(kept, c.keepDialog, c.lockLayer);
            return new RecordingState();
        });
        ASSERT_TRUE(ui.RunUntilState(2));
        ASSERT_NE(ui.Mgr().FindControl("A"), nullptr);
        const int before = log.MainWriter()->m_nEventCount;
        ASSERT_TRUE(ui.RunUntilState(3));
        EXPECT_EQ(log.MainWriter()->m_nEventCount - before, c.errors) << c.keepDialog << c.lockLayer;
        kept.reset();
        ui.Mgr().EnableDialogScreen(true);
        ASSERT_TRUE(ui.RunUntilState(4));
    }
}

}  // namespace
