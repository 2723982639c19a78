#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EditEngine.h"
#include "DlgBase.h"
#include "MsgMapDlg.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "dialog/global/RankRewardDlg.h"
#include "dialog/LoginDlg.h"
#include "system/RuntimeLog.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlStatic;

namespace {

constexpr uint32_t kEscape = 1;

// A window covering (x, y, w, h) whose left presses are counted.
std::string PressWindow(const std::string& name, int x, int y, int w, int h) {
    return WindowElement(name, x, y, w, h);
}

struct PressCounter {
    void On(Ctl2D::CCtlElement*, int32_t, int32_t) { ++count; }
    int count = 0;
};

// Listens only: the presses counted come through the UI manager's routing under test.
void CountPresses(CCtlBase* control, PressCounter& counter) {
    ASSERT_NE(control, nullptr);
    control->Listeners<Ctl2D::CTL_EVT_STATIC_LPRESS>().PushBack(Ctl2D::MakeDelegate(&counter, &PressCounter::On));
}

// A dialog that disables the main screen while it is open, as most of the game's dialogs do.
class HoldingDialog : public CDlgBase {
public:
    explicit HoldingDialog(std::string layout) : m_layout(std::move(layout)) {}
    void Create() override {
        SelectPack("Datas\\UI.bin");
        CVogUIMgr::Instance()->CreateDialogScreen(m_layout.c_str(), true);
    }
    void RequestClose() override { Close(); }

private:
    std::string m_layout;
};

}  // namespace

TEST(UiLayers, ScreensBuildOnTheirLayersAndFailedLayoutsRaiseTheXmlText) {
    UiSession ui({{"Main\\Main.xml", ScreenXml(PressWindow("Main", 0, 0, 800, 600))},
                  {"Dlg\\Dlg.xml", ScreenXml(PressWindow("Box", 100, 100, 200, 200))},
                  {"Bad\\NotXml.xml", "this is not a layout"},
                  {"Bad\\NoX.xml", ScreenXml("<Window y=\"0\" w=\"5\" h=\"5\"/>")}});
    CVogUIMgr& mgr = ui.Mgr();
    mgr.CreateMainScreen("Main\\Main.xml");
    mgr.CreateDialogScreen("Dlg\\Dlg.xml", true);
    ASSERT_NE(mgr.FindControl("Main"), nullptr);
    EXPECT_EQ(mgr.FindControl("Main")->GetParent(), mgr.GetLayerWindow(3));
    EXPECT_EQ(mgr.FindControl("Box")->GetParent(), mgr.GetLayerWindow(6));
    EXPECT_EQ(mgr.GetLayerWindow(6)->m_nDepth, 6000u);
    EXPECT_EQ(mgr.GetTopScreenLayer(), 6);
    EXPECT_TRUE(mgr.GetLayerWindow(3)->IsDisabled());
    EXPECT_EQ(mgr.GetLayerWindow(16), nullptr);
    EXPECT_EQ(mgr.GetSlotWindow(16), nullptr);
    EXPECT_EQ(mgr.GetSlotWindow(15), mgr.GetLayerWindow(1)->GetFirstChild());

    mgr.CreateDialogScreen(nullptr, false);  // empties the layer, builds nothing
    EXPECT_FALSE(mgr.LayerHoldsScreen(6));
    mgr.CloseDialogScreen();
    EXPECT_FALSE(mgr.GetLayerWindow(3)->IsDisabled());

    const std::string xmlText =
        "解析xml文件错误！\n请安装IE6.0或以上版本,  或者安装微软XML Parser(MSXML) 3.0的最新版本。";
    for (const char* bad : {"Bad\\NotXml.xml", "Bad\\NoX.xml", "Bad\\Missing.xml"}) {
        try {
            mgr.CreateMainScreen(bad);
            ADD_FAILURE() << bad << " built";
        } catch (const CVogException& e) {
            EXPECT_EQ(e.what(), xmlText) << bad;
        }
    }
}

// A fade at a layout's root acts on the layer window, which the next screen is built in: that
// screen starts opaque, not faded out with the last one.
TEST(UiLayers, AScreenFadedOutAtItsRootLeavesTheNextScreenOpaque) {
    const std::string fade = "<Effects><AlphaBlend name=\"RootFade\" start_alpha_rate=\"1\" end_alpha_rate=\"0\" "
                             "elapse=\"20\" period=\"200\" repeat_times=\"1\" startdirectly=\"true\"/></Effects>\n";
    UiSession ui({{"A\\a.xml", ScreenXml(PressWindow("First", 0, 0, 800, 600) + fade)},
                  {"B\\b.xml", ScreenXml(PressWindow("Second", 0, 0, 800, 600))}});
    CVogUIMgr& mgr = ui.Mgr();
    mgr.CreateMainScreen("A\\a.xml");
    ui.Frames(30);
    ASSERT_EQ(mgr.FindControl("First")->m_dwColor >> 24, 0u);  // the root fade has run out
    mgr.CreateMainScreen("B\\b.xml");
    ui.Frames(1);
    EXPECT_EQ(mgr.FindControl("Second")->m_dwColor >> 24, 0xFFu);
}

TEST(UiLayers, NameLookupsFormatNumbersAndUnregister) {
    UiSession ui({{"S\\s.xml", ScreenXml(PressWindow("Slot3", 0, 0, 5, 5) + PressWindow("Slot", 0, 0, 5, 5))}});
    CVogUIMgr& mgr = ui.Mgr();
    mgr.CreateMainScreen("S\\s.xml");
    EXPECT_EQ(mgr.FindControlN("Slot", 3), mgr.FindControl("Slot3"));
    EXPECT_NE(mgr.FindControl("Slot"), mgr.FindControl("Slot3"));
    EXPECT_EQ(mgr.FindControl("slot"), nullptr);  // names are case-sensitive
    mgr.UnregisterControl("Slot");
    EXPECT_EQ(mgr.FindControl("Slot"), nullptr);
    mgr.ClearNameMaps();
    EXPECT_EQ(mgr.FindControl("Slot3"), nullptr);
}

TEST(UiInput, EventsGoFromTheTopLayerDownAndTheMainScreenPassesThemOn) {
    UiSession ui({{"Main\\m.xml", ScreenXml(PressWindow("Main", 0, 0, 800, 600))},
                  {"Dlg\\d.xml", ScreenXml(PressWindow("Box", 100, 100, 200, 200))},
                  {"L2\\l.xml", ScreenXml(PressWindow("Low", 0, 0, 800, 600))},
                  {"Modal\\q.xml", ScreenXml(PressWindow("Quit", 300, 300, 100, 100))}});
    CVogUIMgr& mgr = ui.Mgr();
    mgr.CreateMainScreen("Main\\m.xml");
    PressCounter main, box, quit;
    CountPresses(mgr.FindControl("Main"), main);
    ui.ClickAt(10, 10);
    EXPECT_EQ(main.count, 1);

    mgr.CreateDialogScreen("Dlg\\d.xml", false);
    CountPresses(mgr.FindControl("Box"), box);
    ui.ClickAt(150, 150);  // the dialog takes it: the main screen below never sees it
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(main.count, 1);
    ui.ClickAt(10, 10);  // outside the dialog's box, the dialog layer still covers the screen
    EXPECT_EQ(main.count, 1);

    mgr.CreateModalScreen("Modal\\q.xml");
    CountPresses(mgr.FindControl("Quit"), quit);
    EXPECT_TRUE(IsModalScreenOpen());
    EXPECT_TRUE(static_cast<Ctl2D::ICtlHost&>(mgr).IsModalOpen());  // what the web control asks
    ui.ClickAt(150, 150);
    ui.ClickAt(350, 350);
    EXPECT_EQ(box.count, 1);  // only layer 15 hears anything
    EXPECT_EQ(quit.count, 1);
    mgr.CloseModalScreen();
    EXPECT_FALSE(IsModalScreenOpen());
    mgr.CloseDialogScreen();
    ui.ClickAt(10, 10);
    EXPECT_EQ(main.count, 2);
}

TEST(UiInput, EscapeClosesTheNewestDialogOnlyWhenTheDialogLayerIsOnTop) {
    UiSession ui({{"Main\\m.xml", ScreenXml(PressWindow("Main", 0, 0, 800, 600))},
                  {"Dlg\\a.xml", ScreenXml(PressWindow("WinMainEffect", 100, 100, 200, 200))},
                  {"Note\\n.xml", ScreenXml(PressWindow("Note", 300, 300, 100, 100))}});
    ASSERT_TRUE(ui.StartState());
    CVogUIMgr& mgr = ui.Mgr();
    mgr.CreateMainScreen("Main\\m.xml");

    ui.PressKey("Escape");  // nothing above the main screen: the state goes back
    EXPECT_EQ(ui.State()->backs, 1);
    ui.PressKey("1");  // another key does nothing
    EXPECT_EQ(ui.State()->backs, 1);

    auto deleted = std::make_unique<LayoutDialog>("Dlg\\a.xml");
    deleted.reset();  // a dialog deleted before it ran leaves nothing for the key
    auto older = std::make_unique<LayoutDialog>("Dlg\\a.xml");
    auto newer = std::make_unique<LayoutDialog>("Dlg\\a.xml");
    older->Process();
    newer->Process();  // one dialog a layer: building over the older one finishes it
    EXPECT_TRUE(older->IsClosed());
    EXPECT_FALSE(newer->IsClosed());

    mgr.CreateNoticeScreen("Note\\n.xml", false);  // a notice on top must be answered
    ui.PressKey("Escape");
    EXPECT_FALSE(newer->IsClosed());
    mgr.CloseNoticeScreen();

    mgr.GetLayerWindow(6)->Show(false);  // a hidden dialog layer is not the top
    ui.PressKey("Escape");
    EXPECT_EQ(ui.State()->backs, 2);
    EXPECT_FALSE(newer->IsClosed());
    mgr.GetLayerWindow(6)->Show(true);

    ui.PressKey("Escape");  // the dialog layer on top: the dialog on it closes, the state stays
    EXPECT_TRUE(newer->IsClosed());
    EXPECT_EQ(ui.State()->backs, 2);
    newer.reset();
    older.reset();
    EXPECT_TRUE(mgr.GetDialogs().empty());
}

// The main screen's key catcher hears nothing while a dialog disables that screen: the Escape
// rule still hears the key, and closes the dialog.
TEST(UiInput, EscapeClosesADialogThatDisablesTheMainScreen) {
    UiSession ui({{"Main\\m.xml", ScreenXml(PressWindow("Main", 0, 0, 800, 600))},
                  {"Dlg\\a.xml", ScreenXml(PressWindow("WinMainEffect", 100, 100, 200, 200))}});
    ASSERT_TRUE(ui.StartState());
    ui.Mgr().CreateMainScreen("Main\\m.xml");
    HoldingDialog dialog("Dlg\\a.xml");
    dialog.Process();
    ASSERT_TRUE(ui.Mgr().GetLayerWindow(CVogUIMgr::kLayerMain)->IsDisabled());
    ui.PressKey("1");  // another key does nothing
    EXPECT_FALSE(dialog.IsClosed());
    ASSERT_TRUE(ui.PressKey("Escape"));
    for (int i = 0; i < 50 && !dialog.IsClosed(); ++i) {
        dialog.Process();
        ui.Frame();
    }
    EXPECT_TRUE(dialog.IsClosed());
    EXPECT_EQ(ui.State()->backs, 0);
}

TEST(UiDialogs, OpeningAndClosingEffectsGateActivationAndChooseTheSound) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(PressWindow("WinMainEffect", 100, 100, 200, 200))}});
    CVogUIMgr& mgr = ui.Mgr();
    LayoutDialog plain("Dlg\\a.xml");
    plain.Process();  // no effects: opened and usable at once
    EXPECT_EQ(plain.GetSound(), CDlgBase::kSoundPlain);
    EXPECT_FALSE(plain.GetWindow()->IsDisabled());
    plain.Close();
    EXPECT_TRUE(plain.IsClosed());

    LayoutDialog spun("Dlg\\a.xml");
    spun.SetEffects(true, true, true, false);
    spun.Process();
    EXPECT_EQ(spun.GetSound(), CDlgBase::kSoundRotation);
    EXPECT_TRUE(spun.GetWindow()->IsDisabled());
    spun.Close();  // still opening: closed at once, no closing effects
    EXPECT_TRUE(spun.IsClosed());

    LayoutDialog faded("Dlg\\a.xml");
    faded.SetEffects(true, true, false);
    faded.SetAltSound(true);
    faded.Process();
    EXPECT_EQ(faded.GetSound(), CDlgBase::kSoundAlternative);
    for (int i = 0; i < 30 && !faded.IsOpened(); ++i) ui.Frame();
    ASSERT_TRUE(faded.IsOpened());
    EXPECT_EQ(faded.activations, 1);
    EXPECT_FALSE(faded.GetWindow()->IsDisabled());
    faded.Close();
    EXPECT_FALSE(faded.IsClosed());
    EXPECT_TRUE(faded.GetWindow()->IsDisabled());
    for (int i = 0; i < 30 && !faded.IsClosed(); ++i) ui.Frame();
    EXPECT_TRUE(faded.IsClosed());
    (void)mgr;
}

TEST(UiDialogs, OpeningOrDeletingADialogHandsTypingBackToTheSharedEditBox) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(PressWindow("WinMainEffect", 100, 100, 200, 200))}});
    Ctl2D::CCtlEdit* shared = ui.Mgr().GetSharedEdit();
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->IsShown());
    EXPECT_TRUE(shared->IsDisabled());

    // A box of the screen has the keyboard ...
    Ctl2D::CCtlEdit box;
    const plat::RECT rect{10, 10, 110, 30};
    ASSERT_TRUE(box.Create(nullptr, &rect, nullptr));
    ASSERT_EQ(Ctl2D::CEditEngine::GetActive(), box.GetEngine());

    // ... until a dialog opens, and again until one goes away.
    auto dialog = std::make_unique<LayoutDialog>("Dlg\\a.xml");
    EXPECT_EQ(Ctl2D::CEditEngine::GetActive(), shared->GetEngine());
    EXPECT_EQ(Ctl2D::GetFocusedEdit(), shared);
    Ctl2D::CEditEngine::SetActive(box.GetEngine());
    Ctl2D::SetFocusedEdit(&box);
    dialog.reset();
    EXPECT_EQ(Ctl2D::CEditEngine::GetActive(), shared->GetEngine());
    EXPECT_EQ(Ctl2D::GetFocusedEdit(), shared);
}

TEST(UiDialogs, DeletingADialogForgetsItsWindowName) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(PressWindow("WinMainEffect", 100, 100, 200, 200))}});
    auto dialog = std::make_unique<LayoutDialog>("Dlg\\a.xml");
    dialog->Process();
    EXPECT_NE(ui.Mgr().FindControl("WinMainEffect"), nullptr);
    dialog.reset();
    EXPECT_EQ(ui.Mgr().FindControl("WinMainEffect"), nullptr);
}

namespace {

// A shop-like dialog: asks for a price list and keeps its Buy window locked until it comes.
class PriceDlg : public CMsgMapDlg {
public:
    void RegisterHandlers() override {
        MapMessage(5001, &PriceDlg::OnPrices);
        MapMessage(5003, &PriceDlg::OnOther);
    }
    void CreateLayout() override {
        CVogUIMgr::Instance()->CreateDialogScreen("Shop\\Shop.xml", false);
        AddLockControl("Buy");
        AddLockControl("Hidden");
    }
    void OnPrices(plat::CMsg& msg) {
        ok = ReadResultOk(msg);
        uint32_t price = 0;
        msg >> price;
        prices.push_back(price);
    }
    void OnOther(plat::CMsg&) { ++others; }

    std::vector<uint32_t> prices;
    bool ok = false;
    int others = 0;
};

}  // namespace

TEST(UiDialogs, AnAwaitedReplyFromThePeerUnlocksTheDialog) {
    UiSession ui({{"Shop\\Shop.xml",
                   ScreenXml(PressWindow("WinMainEffect", 0, 0, 400, 300) + PressWindow("Buy", 10, 10, 50, 20) +
                             WindowElement("Hidden", 70, 10, 50, 20))}});
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());

    PriceDlg dialog;
    dialog.Process();
    CCtlBase* buy = ui.Mgr().FindControl("Buy");
    CCtlBase* hidden = ui.Mgr().FindControl("Hidden");
    hidden->Show(false);

    peer.Expect(5000).U32(7);
    peer.Expect(5000).U32(8);
    peer.Send(plat::CMsg(5003));                          // mapped, not awaited
    peer.Send(plat::CMsg(5001) << int32_t{0} << uint32_t{120});
    peer.Send(plat::CMsg(5001) << int32_t{0} << uint32_t{130});
    dialog.SendRequest(plat::CMsg(5000) << uint32_t{7}, 0);
    dialog.SendRequest(plat::CMsg(5000) << uint32_t{8}, 0);
    EXPECT_TRUE(buy->IsDisabled());
    EXPECT_FALSE(hidden->IsDisabled());  // hidden windows are left alone
    ASSERT_EQ(dialog.GetAwaitedIds(), (std::vector<uint16_t>{5001, 5001}));

    // The owner hands the messages on as they arrive.
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.State()->messages.size() >= 3; }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.State()->messages, (std::vector<uint16_t>{5003, 5001, 5001}));

    plat::CMsg other(5003);
    dialog.OnMessage(other);
    EXPECT_EQ(dialog.others, 1);
    EXPECT_TRUE(buy->IsDisabled());
    plat::CMsg first = plat::CMsg(5001) << int32_t{0} << uint32_t{120};
    first.Clear();
    dialog.OnMessage(first);
    EXPECT_TRUE(buy->IsDisabled());  // one of two awaited replies
    plat::CMsg second = plat::CMsg(5001) << int32_t{0} << uint32_t{130};
    second.Clear();
    dialog.OnMessage(second);
    EXPECT_FALSE(buy->IsDisabled());
    EXPECT_FALSE(hidden->IsDisabled());
    EXPECT_EQ(dialog.prices, (std::vector<uint32_t>{120, 130}));
    EXPECT_TRUE(dialog.ok);
    EXPECT_TRUE(dialog.GetAwaitedIds().empty());
}

TEST(UiDialogs, AwaitedIdsAreRemovedWithTheMovedEntrySkipped) {
    UiSession ui({{"Shop\\Shop.xml", ScreenXml(PressWindow("Buy", 10, 10, 50, 20))}});
    PriceDlg dialog;
    dialog.Process();
    // No link: the requests still count as awaited.
    dialog.SendRequest(plat::CMsg(5000), 0);
    dialog.SendRequest(plat::CMsg(5002), 0);
    dialog.SendRequest(plat::CMsg(5000), 0);
    plat::CMsg reply = plat::CMsg(5001) << int32_t{1} << uint32_t{0};
    reply.Clear();
    dialog.OnMessage(reply);
    EXPECT_EQ(dialog.GetAwaitedIds(), (std::vector<uint16_t>{5003}));
    EXPECT_FALSE(dialog.ok);  // result code 1
    plat::CMsg shortReply(5001);
    dialog.OnMessage(shortReply);
    EXPECT_FALSE(dialog.ok);  // no result code at all is no success
}

TEST(UiMessageBox, ReplacesTheOldBoxTakesTextsLiterallyAndCloses) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(PressWindow("WinMainEffect", 100, 100, 200, 200))}});
    CVogUIMgr& mgr = ui.Mgr();
    mgr.SetMessageBoxString("nothing to show it");  // no box: no effect
    CNoticeDlg* first = mgr.MessageBox(1, 0, 0, false);
    ASSERT_NE(first, nullptr);
    CNoticeDlg* second = mgr.MessageBoxEx(2, 0, 0, 9, false);
    EXPECT_EQ(mgr.GetMessageBox(), second);  // the first was deleted
    EXPECT_EQ(second->GetKind(), 2);
    EXPECT_TRUE(mgr.GetDialogs().empty());  // Escape never reaches the box

    mgr.SetMessageBoxString("100%s %n");
    EXPECT_EQ(second->GetText(), "100%s %n");
    mgr.SetMessageBoxText("%s!", "与服务器连接中断");
    EXPECT_EQ(second->GetText(), "与服务器连接中断!");

    EXPECT_TRUE(mgr.LayerHoldsScreen(7));  // built at once on the notice layer
    EXPECT_TRUE(mgr.GetLayerWindow(3)->IsDisabled());
    second->Close();
    ui.Frames(10);  // the closing effects end: layer emptied and the box deleted
    EXPECT_EQ(mgr.GetMessageBox(), nullptr);
    EXPECT_FALSE(mgr.LayerHoldsScreen(7));
    EXPECT_FALSE(mgr.GetLayerWindow(3)->IsDisabled());

    mgr.MessageBox(1, 0, 0, true);
    mgr.CloseMessageBox();
    EXPECT_EQ(mgr.GetMessageBox(), nullptr);
}

TEST(UiFade, FadesFollowTheClockAndStayBlackUntilFadedIn) {
    UiSession ui;
    CVogUIMgr& mgr = ui.Mgr();
    mgr.ReverseFade();  // idle: nothing changes
    EXPECT_FALSE(mgr.IsFading());

    mgr.FadeOut(100);
    ui.Frame(40);  // draws alpha 0, then takes 40 ms worth
    EXPECT_EQ(mgr.GetFadeAlpha(), 40 * 255 / 100);
    ui.Frame(40);
    EXPECT_EQ(mgr.GetFadeAlpha(), 80 * 255 / 100);
    EXPECT_FALSE(mgr.IsFadedOut());
    ui.Frame(40);
    EXPECT_TRUE(mgr.IsFadedOut());
    EXPECT_TRUE(mgr.IsFading());  // stays black
    ui.Frames(3);
    EXPECT_TRUE(mgr.IsFading());

    mgr.ReverseFade();
    EXPECT_FALSE(mgr.IsFadedOut());
    EXPECT_EQ(mgr.GetFadeAlpha(), 255);
    ui.Frame(25);
    EXPECT_EQ(mgr.GetFadeAlpha(), 75 * 255 / 100);
    ui.Frame(100);
    EXPECT_FALSE(mgr.IsFading());

    mgr.FadeIn(0);  // a zero-length fade ends on its first frame
    ui.Frame(0);
    EXPECT_FALSE(mgr.IsFading());
    mgr.FadeOut(50);
    mgr.StopFade();
    EXPECT_FALSE(mgr.IsFading());
    EXPECT_TRUE(mgr.IsFadedOut());
}

TEST(UiLayers, AStateChangeClearsDialogsPopMenuAndTheLoudspeakerLayer) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(PressWindow("Box", 100, 100, 200, 200))},
                  {"Menu\\m.xml", ScreenXml(PressWindow("Entry", 0, 0, 50, 20))}});
    CVogUIMgr& mgr = ui.Mgr();
    ASSERT_TRUE(ui.StartState());
    mgr.CreateDialogScreen("Dlg\\a.xml", false);
    mgr.CreatePopMenu("Menu\\m.xml");
    mgr.CreateLayer4Screen("Dlg\\a.xml");
    mgr.HidePopMenuLayer();
    ui.States().RequestState(1);
    EXPECT_FALSE(mgr.LayerHoldsScreen(6));
    EXPECT_FALSE(mgr.LayerHoldsScreen(8));
    EXPECT_FALSE(mgr.LayerHoldsScreen(4));
    EXPECT_TRUE(mgr.GetLayerWindow(8)->IsShown());
}

namespace {

int g_ownedMade = 0;
CDlgBase* MakeCallDialog() {
    ++g_ownedMade;
    return new LayoutDialog("Dlg\\a.xml");
}

}  // namespace

TEST(UiDialogs, OwnedDialogsAreReplacedDrivenAndDeletedWhenClosedButNotWhileLoading) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(PressWindow("WinMainEffect", 100, 100, 200, 200))},
                  {"Pt\\p.xml", ScreenXml(PressWindow("Clock", 0, 0, 20, 20))},
                  {"Top\\t.xml", ScreenXml(PressWindow("Top", 0, 0, 800, 600))}});
    CVogUIMgr& mgr = ui.Mgr();
    // The ranking reward is the manager's own dialog; the test then puts its own in that slot.
    EXPECT_NE(dynamic_cast<CRankRewardDlg*>(mgr.OpenOwnedDialog(CVogUIMgr::OWNED_RANKREWARD)), nullptr);
    CVogUIMgr::SetDialogFactory(CVogUIMgr::OWNED_RANKREWARD, &MakeCallDialog);
    mgr.OpenOwnedDialog(CVogUIMgr::OWNED_RANKREWARD);
    auto* dialog = static_cast<LayoutDialog*>(mgr.OpenOwnedDialog(CVogUIMgr::OWNED_RANKREWARD));
    EXPECT_EQ(g_ownedMade, 2);
    ASSERT_TRUE(ui.StartState());
    mgr.CreateLayer5Screen("Pt\\p.xml");
    mgr.CreateLayer13Screen("Top\\t.xml");
    PressCounter top;
    CountPresses(mgr.FindControl("Top"), top);

    ui.State()->loading = true;  // a state loading: dialogs wait, layer 13 still hears
    ui.Frame();
    EXPECT_FALSE(dialog->IsCreated());
    ui.ClickAt(10, 10);
    EXPECT_EQ(top.count, 1);
    ui.State()->loading = false;

    ui.Frame();
    EXPECT_TRUE(dialog->IsCreated());
    dialog->Close();
    ui.Frame();
    EXPECT_EQ(mgr.GetOwnedDialog(CVogUIMgr::OWNED_RANKREWARD), nullptr);
    EXPECT_FALSE(mgr.LayerHoldsScreen(5));
    CVogUIMgr::SetDialogFactory(CVogUIMgr::OWNED_RANKREWARD, [] { return static_cast<CDlgBase*>(new CRankRewardDlg()); });
}

TEST(UiLayers, BackdropsDarkenTheDialogAndNoticeLayersOnce) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(PressWindow("Box", 100, 100, 200, 200))},
                  {"Note\\n.xml", ScreenXml(PressWindow("Note", 300, 300, 100, 100))}});
    CVogUIMgr& mgr = ui.Mgr();
    auto children = [&](int layer) {
        int n = 0;
        for (CCtlBase* c = mgr.GetLayerWindow(layer)->GetFirstChild(); c; c = c->GetNextSibling()) ++n;
        return n;
    };
    mgr.CreateNoticeScreen("Note\\n.xml", false);
    EXPECT_EQ(children(7), 2);  // the notice and its backdrop
    EXPECT_NE(mgr.FindControl("Note"), nullptr);
    mgr.CloseNoticeScreen();
    mgr.CreateDialogScreen("Dlg\\a.xml", false);
    EXPECT_EQ(children(6), 2);
    mgr.CreateNoticeScreen("Note\\n.xml", false);
    EXPECT_EQ(children(7), 1);  // the dialog's backdrop already darkens the screen
    mgr.CreateDialogScreen(nullptr, false);
    EXPECT_EQ(children(6), 0);  // the backdrop went with the layer
}

// The call-card dialog stays over every screen: the state manager drives it each frame and
// deletes it once it has closed; one still open goes with the state manager.
TEST(UiDialogs, TheCallCardDialogIsDrivenEveryFrameAndDeletedOnceClosed) {
    UiSession ui({{"Dlg\\a.xml", ScreenXml(PressWindow("WinMainEffect", 100, 100, 200, 200))}});
    auto* card = new LayoutDialog("Dlg\\a.xml");
    ui.States().SetCallCardDialog(card);
    ui.Frame();
    EXPECT_TRUE(card->IsCreated());
    card->Close();
    ui.Frame();
    EXPECT_EQ(ui.States().GetCallCardDialog(), nullptr);
    ui.States().SetCallCardDialog(new LayoutDialog("Dlg\\a.xml"));
    ui.Frame();
}
