#include <gtest/gtest.h>

#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlElement.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "DemoFolder.h"
#include "DemoGame.h"
#include "DialogLayouts.h"
#include "GameFolder.h"
#include "GatedState.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogGameMgr.h"
#include "dialog/LoginDlg.h"
#include "platform/core/Time.h"
#include "platform/win32/Message.h"
#include "system/InstanceMgr.h"

using namespace Ctl2D;

namespace {

void Press(const char* name) {
    UiSession* session = UiSession::Current();
    ASSERT_NE(session, nullptr) << name;
    session->Click(name);
}

std::string LabelText(const char* name) {
    auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<no label>";
}

// Takes every message waiting in the thread's queue; true when one was the quit message (or the
// session's frames met it while the click went in).
bool QuitPosted() {
    bool quit = UiSession::Current() != nullptr && UiSession::Current()->TakeQuit();
    plat::MSG msg;
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) quit = quit || msg.message == plat::WM_QUIT;
    return quit;
}

TEST(QuitDialog, CancelRemovesItNextFrameAndOkEndsTheProgram) {
    UiSession ui;
    CStateMgr& states = ui.States();
    QuitPosted();
    states.SetQuitDialog(new CQiutDlg());
    ui.Frame();
    EXPECT_TRUE(IsModalScreenOpen());
    EXPECT_TRUE(ui.Mgr().LayerHoldsScreen(15));
    Press("Dialog-Cancel");
    ui.Frame();
    EXPECT_EQ(states.GetQuitDialog(), nullptr);  // deleted by its owner
    EXPECT_FALSE(IsModalScreenOpen());
    EXPECT_FALSE(QuitPosted());

    states.SetQuitDialog(new CQiutDlg());
    ui.Frame();
    states.SetQuitDialog(new CQiutDlg());  // a second request replaces the first
    ui.Frame();
    Press("Dialog-OK");
    // OK ends the program through the main window: its end posts the quit message.
    bool quit = false;
    for (int i = 0; i < 10 && !quit; ++i) {
        ui.Frame();
        quit = QuitPosted();
    }
    EXPECT_TRUE(quit);
    ASSERT_NE(states.GetQuitDialog(), nullptr);
    // After OK no key or click reaches it (the program is ending, and Escape under the modal
    // layer goes to the state): the owner's close request is called to show it finishes at once.
    states.GetQuitDialog()->RequestClose();
    ui.Frame();
    EXPECT_EQ(states.GetQuitDialog(), nullptr);
    EXPECT_FALSE(IsModalScreenOpen());
}

TEST(Layer11Notice, ANewNoticeReplacesTheShownOneAndOkRemovesIt) {
    UiSession ui;
    CVogUIMgr& mgr = ui.Mgr();
    mgr.OpenLayer11Notice("您已加入搭档队伍");
    ui.Frame();
    EXPECT_EQ(LabelText("FangChenMi-Label"), "您已加入搭档队伍");
    mgr.OpenLayer11Notice("第二条");
    ui.Frame();
    EXPECT_EQ(LabelText("FangChenMi-Label"), "第二条");
    int screens = 0;
    for (CCtlBase* c = mgr.GetLayerWindow(11)->GetFirstChild(); c; c = c->GetNextSibling()) ++screens;
    EXPECT_EQ(screens, 1);
    Press("FangChenMi-OK");
    ui.Frame();
    EXPECT_EQ(mgr.GetOwnedDialog(CVogUIMgr::OWNED_PLAYTIME), nullptr);
    EXPECT_FALSE(mgr.LayerHoldsScreen(11));
}

TEST(PlayTimeNotice, ShowsItsCountdownInTheBlankBoxAndClosesAfterAMinute) {
    UiSession ui;
    ASSERT_TRUE(ui.StartState());
    plat::CMsg msg(2101);
    msg << uint32_t{60};
    ui.States().OnNetMessage(msg);
    CNoticeDlg* box = ui.Mgr().GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetKind(), 0);
    ui.Frame(0);
    EXPECT_EQ(LabelText("State-Label"), "您累计在线时间已满1小时 (61s)");
    EXPECT_TRUE(FindControl("NoticeDlg")->IsVisible());
    ui.Frame(59999);
    EXPECT_EQ(LabelText("State-Label"), "您累计在线时间已满1小时 (1s)");
    ui.Frame(2);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_FALSE(ui.Mgr().LayerHoldsScreen(7));
}

// The game manager on the demo folder with a UI manager on the null back ends; the game manager
// advances the timers itself, so the test only moves the clock.
class LinkLostTest : public ::testing::Test {
protected:
    struct ClockSource {
        ClockSource() { plat::SetTimeSource(clock.AsSource()); }
        ~ClockSource() { plat::SetTimeSource({}); }
        plat::ManualClock clock{1000};
    };

    LinkLostTest() {
        std::string error;
        if (!CopyDemoFolder(m_folder.Path(), &error)) ADD_FAILURE() << error;
        m_instances.GetNormalTimer()->Start(0, 0);
        m_game.Initialize();
        m_ui.Initialize();
    }
    ~LinkLostTest() override {
        m_game.Release();
        m_ui.Release();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            m_time.clock.Advance(20);
            m_game.Frame();
        }
    }

    GameFolder m_folder;
    Render2DEnv m_env;
    ClockSource m_time;
    CInstanceMgr m_instances;
    CVogGameMgr m_game;
    CVogUIMgr m_ui;
};

TEST_F(LinkLostTest, TheNoticeOpensOnceWithItsTextAndItsConfirmGoesBackToTheLogin) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Expect(42);
    peer.Disconnect();
    plat::INetHandler& net = *CInstanceMgr::Instance()->GetNetHandler();
    CStateMgr& states = *CStateMgr::Instance();
    m_game.Frame();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));
    // State 3 stands for a screen that needs the link (its class is not built).
    states.SetStateFactory([](int id) -> IState* { return id == 3 ? new GatedState(nullptr) : CStateMgr::CreateState(id); });
    states.RequestState(3);
    m_game.Frame();
    ASSERT_EQ(states.GetCurStateId(), 3);
    EXPECT_EQ(m_ui.GetMessageBox(), nullptr);

    net.Send(plat::CMsg(42), 0);
    ASSERT_TRUE(PumpUntil(net, [&] { return !net.IsConnected(); }));
    m_game.Frame();
    CNoticeDlg* box = m_ui.GetMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetKind(), 1);
    m_game.Frame();
    EXPECT_EQ(m_ui.GetMessageBox(), box);  // once
    EXPECT_EQ(LabelText("State-Label"), CVogGameMgr::LINK_LOST_TEXT);

    Frames(10);  // opened
    const LayoutPoint close = NoticeButtonCentre("Dialog-Close");
    m_ui.SetPressTaken(false);
    m_ui.OnInput(PointerInput(INPUT_LBUTTON_DOWN, close.x, close.y, INPUT_FLAG_LBUTTON));
    m_ui.OnInput(PointerInput(INPUT_LBUTTON_UP, close.x, close.y));
    Frames(10);
    EXPECT_EQ(states.GetCurStateId(), 1);
    EXPECT_FALSE(m_game.IsLinkLostShown());
    EXPECT_EQ(m_ui.GetMessageBox(), nullptr);
    EXPECT_EQ(m_game.GetLinkLostNotices(), 1);
}

}  // namespace
