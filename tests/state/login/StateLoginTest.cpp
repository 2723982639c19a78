// The login screen against a scripted server: the request's fields, the answers of the login
// reply, the hand-over after 2067, the connect watch on the injected clock, a link lost after
// sending, and the account file.
#include "state/login/StateLogin.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "2DControl/CtlAvtShowSkeletons.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "GameFolder.h"
#include "LobbyMsgWriter.h"
#include "LoginLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/ItemCatalog.h"
#include "data/ItemInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "scene/Scene.h"
#include "store/SmallStores.h"
#include "system/InstanceMgr.h"
#include "system/EntityNode.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using namespace Ctl2D;

namespace {

std::string ReadLoginFile() {
    std::ifstream in(CStateLogin::SAVED_ACCOUNT_FILE, std::ios::binary);
    if (!in) return "<none>";
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A TCP port that takes connections into its backlog but never answers: the handshake hangs.
class SilentPort {
public:
    SilentPort() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        // The braces zero the whole address, so the port is 0 and bind lets the system pick a free
        // one; a fixed port could collide with another process.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Nothing calls accept on this socket. The system still completes the TCP connection for a
        // client in the queue, but no byte ever comes back to it.
        listen(m_fd, 4);
        socklen_t size = sizeof address;
        // The port picked by bind is known only to the system until it is read back here, in
        // network byte order.
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(m_fd); }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Runs the real login state inside a UI session against a scripted peer on the loopback address. A
// test queues what the peer expects and sends, types into the screen, and then steps frames until
// the state shows the awaited result.
class StateLoginTest : public ::testing::Test {
protected:
    StateLoginTest() : ui(LoginLayouts()) {
        // The settings and the room are process-wide. The fixture creates one only when none
        // exists, and then owns it; otherwise it writes into the existing object.
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        CUserSettings::Instance()->m_strLoginServer = "127.0.0.1";
        if (CRoomInfo::Instance() == nullptr) room = std::make_unique<CRoomInfo>();
        // The members are built before this body runs, so the peer already has its port. The
        // timeout tests overwrite this value before they press OK.
        CUserSettings::Instance()->m_nLoginPort = peer.Port();
        // The security password object is shared by all tests in the process, so it is reset
        // before and after each one; otherwise an earlier accepted login could satisfy the check
        // for m_bPasswordSet.
        CSecurityPassword::GetInstance()->Reset();
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == 1) return new CStateLogin();
            return new RecordingState();
        });
    }
    ~StateLoginTest() override {
        // The current state is released here, while the session, the peer and the settings are
        // still alive; the members are destroyed only after this body.
        ui.States().Release();
        CSecurityPassword::GetInstance()->Reset();
    }

    void Start() {
        ui.States().Start();
        // Login() is null until the login state is current, so it is tested before the sub-state
        // is read.
        ASSERT_TRUE(RunUntil([&] { return Login() && Login()->GetSubState() == IState::SUB_RUNNING; }));
        // The screen comes back once no fade runs.
        ui.Frames(2);
    }
    CStateLogin* Login() { return dynamic_cast<CStateLogin*>(ui.States().GetState()); }
    // Frames on the test clock, waiting (bounded, real time) for link events between them.
    bool RunUntil(CallRef<bool()> done, int frames = 400) {
        // A frame runs before the first check, so even a condition that already holds costs one
        // frame. The wait lets real socket traffic arrive without moving the test clock; after the
        // last frame the result is false.
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            if (plat::INetHandler* net = CInstanceMgr::Instance()->GetNetHandler()) net->WaitForEvents(10);
        }
        return false;
    }
    // Into the box, what it holds rubbed out from its end, then the text typed.
    void Type(const std::string& name, const std::string& text) {
        auto* edit = dynamic_cast<CCtlEdit*>(FindControl(name));
        ASSERT_NE(edit, nullptr) << name;
        ASSERT_TRUE(ui.Click(name));
        ASSERT_TRUE(ui.PressKey("End"));
        // Stops as soon as the box is empty. The bound of 64 exceeds the 31 characters the account
        // box shows, and it keeps a box that ignores Backspace from looping forever; the assertion
        // below then reports it.
        for (int i = 0; i < 64 && !edit->GetText().empty(); ++i) ASSERT_TRUE(ui.PressKey("Backspace"));
        ASSERT_EQ(edit->GetText(), "") << name;
        ui.TypeText(text);
    }
    bool Click(const std::string& name) { return ui.Click(name); }
    void SetSaveId(bool on) {
        auto* check = dynamic_cast<CCtl3StateButton*>(FindControl("SaveID"));
        ASSERT_NE(check, nullptr);
        // A click flips the box, so it is clicked only when its state differs from the wanted one.
        if (check->IsChecked() != on) {
            EXPECT_TRUE(ui.Click("SaveID"));
        }
        EXPECT_EQ(check->IsChecked(), on);
    }
    // "<no box>" stands for a missing message box, which keeps comparisons and failure output
    // readable without a null check in each test.
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }
    // The fields must arrive in this order: account, password, the version pair 10 and 225, then a
    // zero byte. The call only adds to the peer's script, so it comes before the reply that the
    // test queues.
    void ExpectLoginRequest(const std::string& account, const std::string& password) {
        peer.Expect(CStateLogin::MSG_LOGIN_REQ).Text(account).Text(password).U16(10).U16(225).U8(0);
    }
    // The defaults match the version pair in the request. A reply of 10 and 226 still logs in,
    // while 11 and 225 is refused, so these tests pin the first number as the one that must match.
    static plat::CMsg Accepted(uint16_t major = 10, uint16_t minor = 225) {
        LoginAckFields ack;
        ack.version1 = major;
        ack.version2 = minor;
        ack.firstEntry = 1;
        ack.avatarCreated = 0;
        ack.nickname = "舞者";
        ack.gender = 0;
        ack.securityPasswordSet = 1;
        return LoginAckMsg(ack);
    }
    static std::string PasswordBox() { return dynamic_cast<CCtlEdit*>(FindControl("Password"))->GetText(); }
    // Returns right after the click. Connecting and sending happen in later frames, so a test can
    // look at the state before the request is out.
    void LogIn(const std::string& account = "alice", const std::string& password = "secret") {
        Type("UserName", account);
        Type("Password", password);
        Click("OK");
    }

    // Members are destroyed in reverse order: the session goes first, while the peer, the settings
    // and the room still exist. The trust object is built from the peer and must stay below it.
    GameFolder folder;
    LoginResources resources;
    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CRoomInfo> room;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

TEST_F(StateLoginTest, AWholeLoginSendsTheFieldsKeepsTheAccountOnlyAndSwitchesAfterTheFlag) {
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // login screen reads them.
    std::ofstream(CStateLogin::SAVED_ACCOUNT_FILE, std::ios::binary) << "older-account";
    Start();
    // The figure views of every later screen dress the shop skeletons the login loads first.
    for (int32_t i = 0; i < Ctl2D::kShopSkeletons; ++i) EXPECT_NE(Ctl2D::GetShopHierarchy(i), nullptr) << i;
    ASSERT_EQ(dynamic_cast<CCtlEdit*>(FindControl("UserName"))->GetText(), "older-account");
    ExpectLoginRequest("alice", "secret");
    // The second version number differs from the client's 225 on purpose: the login must still go
    // through.
    peer.Send(Accepted(10, 226));
    peer.Expect(CStateLogin::MSG_LOGIN_DONE_REQ);
    // Queued behind the done request, so the peer sends the flag only after the client has
    // confirmed the reply.
    peer.Send(plat::CMsg(CStateLogin::MSG_LOGIN_FLAG_NTF) << uint8_t{1});
    LogIn();
    EXPECT_EQ(BoxText(), "登录中……");
    // State 2 may still be pending or already be current when the frame ends, so both count as the
    // switch. On failure the peer's own account of its script is printed.
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetPendingStateId() == 2 || ui.States().GetCurStateId() == 2; }))
        << peer.WaitDone(10);
    EXPECT_TRUE(peer.WaitDone());
    // An exact comparison: the old name is replaced rather than appended to, and no password is
    // stored beside the new one.
    EXPECT_EQ(ReadLoginFile(), "alice");
    EXPECT_EQ(CUserSettings::Instance()->m_strAccountName, "alice");
    EXPECT_EQ(CUserSettings::Instance()->m_strNickName, "舞者");
    EXPECT_EQ(CUserSettings::Instance()->m_byFirstEntry, 1);
    EXPECT_EQ(CUserSettings::Instance()->m_bAvatarCreated, 0);
    EXPECT_EQ(CUserSettings::Instance()->m_byGender, 0);
    EXPECT_EQ(CSecurityPassword::GetInstance()->m_bPasswordSet, 1);
    EXPECT_EQ(CRoomInfo::Instance()->dayStadium, 1);
    EXPECT_NE(CStateMgr::s_keepAliveTime, 0u);
}

// Every visit of the login screen starts its effect and leaves nothing of the last player's
// item catalogue: a second login after a first one finds a catalogue without the old rows.
TEST_F(StateLoginTest, EachLoginScreenStartsItsEffectWithANewCatalogue) {
    const bool ownCatalogue = CItemCatalog::Instance() == nullptr;
    // The pointer is not kept because the object registers itself as the instance; the last line
    // of the test deletes it through Instance() if it was created here.
    if (ownCatalogue) new CItemCatalog();
    // Plants a row with an id the test can recognise. Both helpers fetch Instance() afresh, so
    // they hold whether the login empties the catalogue or replaces it.
    auto mark = [] {
        auto* row = new CItemInfo();
        row->itemId = 4242424;
        CItemCatalog::Instance()->items.push_back(row);
    };
    auto marked = [] {
        for (const CItemInfo* row : CItemCatalog::Instance()->items)
            if (row->itemId == 4242424) return true;
        return false;
    };
    mark();
    Start();
    EXPECT_FALSE(marked());
    EXPECT_EQ(Login()->GetEffect().GetEffectId(), 488);
    // The first visit removed the earlier mark, so a new one is planted for the second. It must
    // survive in state 17, which shows that entering the login clears the catalogue, not leaving
    // it.
    mark();
    // Away without a link (the web pages) and back.
    ui.States().RequestState(17);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 17; }));
    EXPECT_TRUE(marked());
    ui.States().RequestState(1);
    ASSERT_TRUE(RunUntil([&] { return Login() && Login()->GetSubState() == IState::SUB_RUNNING; }));
    EXPECT_FALSE(marked());
    EXPECT_EQ(Login()->GetEffect().GetEffectId(), 488);
    if (ownCatalogue) delete CItemCatalog::Instance();
}

TEST_F(StateLoginTest, TheSentPasswordIsWipedAndAClearedSaveBoxDeletesTheFile) {
    std::ofstream(CStateLogin::SAVED_ACCOUNT_FILE, std::ios::binary) << "bob";
    Start();
    SetSaveId(false);
    ExpectLoginRequest("carol", "pw");
    LogIn("carol", "pw");
    // The click only starts the attempt, so the password is still held for the request to come.
    EXPECT_TRUE(Login()->HoldsPassword());
    EXPECT_EQ(PasswordBox(), "pw");
    ASSERT_TRUE(RunUntil([&] { return Login()->IsSent(); }));
    // Once the request is out neither the state nor the box keeps the password.
    EXPECT_FALSE(Login()->HoldsPassword());
    EXPECT_EQ(PasswordBox(), "");
    EXPECT_EQ(Login()->GetConnectStamp(), CStateLogin::NOT_TIMING);
    // The reply is queued only now, so the checks above see the time between sending and answer,
    // not the result of an accepted login.
    peer.Send(Accepted());
    peer.Expect(CStateLogin::MSG_LOGIN_DONE_REQ);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    // The peer can be done before the client has handled everything, so the deletion gets up to 20
    // more frames. The result is ignored because the next line checks the file and prints its
    // contents.
    RunUntil([&] { return ReadLoginFile() == "<none>"; }, 20);
    EXPECT_EQ(ReadLoginFile(), "<none>");
}

TEST_F(StateLoginTest, RefusalsShowTheirTextsAndCloseTheLink) {
    struct Case {
        int32_t result;
        const char* text;
    };
    const Case cases[] = {
        {-2, "帐号密码错误 请重新输入!"}, {-3, "令牌错误或者令牌验证失败"}, {-4, "此帐号已被封!"},
        {-5, "版本错误 请下载最新客户端!"}, {-11, "令牌服务器错误"}, {-12, "矩阵卡服务器错误"},
        {-13, "获取矩阵卡密码对应编号失败"}, {-14, "矩阵卡密码错误或者验证失败"}, {-1, "无法登录!"},
        {-6, "无法登录!"}, {1, "无法登录!"},
    };
    // The whole mapping is checked without a link; codes with no text of their own, here -1, -6
    // and 1, share the general one. Below, only -2 is played through the server.
    for (const Case& c : cases) EXPECT_STREQ(CStateLogin::RefusalText(c.result), c.text) << c.result;

    Start();
    ExpectLoginRequest("alice", "wrong");
    peer.Send(plat::CMsg(CStateLogin::MSG_LOGIN_ACK) << int32_t{-2});
    peer.ExpectClosed();
    LogIn("alice", "wrong");
    ASSERT_TRUE(RunUntil([&] { return BoxText() == "帐号密码错误 请重新输入!"; })) << BoxText();
    // A refusal takes back the sent mark, unlike the version mismatch, where it stays set and the
    // link stays open.
    EXPECT_FALSE(Login()->IsSent());
    EXPECT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_NE(ui.States().GetPendingStateId(), 2);
}

TEST_F(StateLoginTest, TheTokenAndTheMatrixCardAreAskedAndAnsweredWithTheirBytes) {
    Start();
    ExpectLoginRequest("alice", "secret");
    peer.Send(plat::CMsg(CStateLogin::MSG_TOKEN_NTF));
    LogIn();
    ASSERT_TRUE(RunUntil([&] { return FindControl("EditLingPai") != nullptr; }));
    // The waiting box of the password step goes when the dialog opens.
    EXPECT_EQ(BoxText(), "<no box>");
    // The script is extended while the link is open: the peer has sent its token request and now
    // waits for the answer that the dialog is about to give.
    peer.Expect(CLingPaiDlg::MSG_TOKEN_REQ).Text("123456");
    // The six characters are three cells of two, shown as A1, B2 and C3 in the labels.
    peer.Send(plat::CMsg(CStateLogin::MSG_MATRIX_NTF) << std::string("A1B2C3"));
    Type("EditLingPai", "123456");
    Click("LingPai-OK");
    EXPECT_EQ(BoxText(), "登录中……");
    ASSERT_TRUE(RunUntil([&] { return FindControl("EditJuZhenKa2") != nullptr; }));
    const char* const cells[] = {"A1", "B2", "C3"};
    for (int i = 0; i < 3; ++i) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl("LabelJuZhenKa" + std::to_string(i)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), cells[i]);
    }
    // The cells go back as they came, the answers joined; an empty box is sent as it is.
    peer.Expect(CJuZhenKaDlg::MSG_MATRIX_REQ).Text("A1B2C3").Text("1234");
    peer.Send(Accepted());
    peer.Expect(CStateLogin::MSG_LOGIN_DONE_REQ);
    // The middle box stays empty, so the joined answer is "12" + "" + "34" = "1234".
    Type("EditJuZhenKa0", "12");
    Type("EditJuZhenKa2", "34");
    Click("JuZhenKa-OK");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); })) << peer.WaitDone(10);
    EXPECT_TRUE(peer.WaitDone());
    ASSERT_TRUE(RunUntil([&] { return Login()->GetMatrixDialog() == nullptr && Login()->GetTokenDialog() == nullptr; }));
}

TEST_F(StateLoginTest, CancellingTheTokenSendsNothing) {
    Start();
    ExpectLoginRequest("alice", "secret");
    peer.Send(plat::CMsg(CStateLogin::MSG_TOKEN_NTF));
    LogIn();
    ASSERT_TRUE(RunUntil([&] { return FindControl("EditLingPai") != nullptr; }));
    Click("LingPai-Cancel");
    ASSERT_TRUE(RunUntil([&] { return Login()->GetTokenDialog() == nullptr; }));
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_TRUE(peer.WaitDone());
    // The next message the server sees is this marker, not a token.
    peer.Expect(60031);
    // Messages on one link arrive in order. A token sent by the cancelled dialog would reach the
    // peer ahead of this marker and fail the expectation.
    CInstanceMgr::Instance()->GetNetHandler()->Send(plat::CMsg(60031), 0);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StateLoginTest, AnOtherVersionIsRefusedAndTheLinkStays) {
    Start();
    ExpectLoginRequest("alice", "secret");
    // 11 against the client's 10: the result is a success, but the version check turns the login
    // down.
    peer.Send(Accepted(11, 225));
    LogIn();
    ASSERT_TRUE(RunUntil([&] { return BoxText() == "服务器与客户端版本不匹配!"; })) << BoxText();
    EXPECT_TRUE(Login()->IsSent());
    EXPECT_TRUE(CInstanceMgr::Instance()->GetNetHandler()->IsConnected());
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StateLoginTest, ALinkDroppedAfterSendingIsReported) {
    Start();
    ExpectLoginRequest("alice", "secret");
    // The peer reads the request and hangs up without a reply, so the loss falls after sending and
    // not during the connect.
    peer.Disconnect();
    LogIn();
    ASSERT_TRUE(RunUntil([&] { return BoxText() == "无法登录服务器"; })) << BoxText();
    EXPECT_FALSE(Login()->IsSent());
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(StateLoginTest, EmptyFieldsOpenNoLink) {
    Start();
    // Only the account is typed, so LogIn, which fills both boxes, is not used here.
    Type("UserName", "alice");
    Click("OK");
    EXPECT_EQ(BoxText(), "帐号密码为空,请重新输入");
    EXPECT_FALSE(Login()->HoldsPassword());
    EXPECT_FALSE(CInstanceMgr::Instance()->GetNetHandler()->IsConnecting());
    EXPECT_EQ(peer.Accepted(), 0);
}

TEST_F(StateLoginTest, AConnectThatHangsTimesOutAfterThirtySecondsOfTheClock) {
    SilentPort silent;
    CUserSettings::Instance()->m_nLoginPort = silent.Port();
    Start();
    LogIn();
    // A nonzero stamp means the connect watch has started. At most five frames are spent on it, so
    // the clock has barely moved before the large steps begin.
    ASSERT_TRUE(RunUntil([&] { return Login()->GetConnectStamp() != 0; }, 5));
    // 29 steps of 1000 ms stay below the 30-second limit even with the few frames before them; the
    // two steps after the check bring the total to 31 seconds and pass it.
    ui.Frames(29, 1000);
    EXPECT_EQ(BoxText(), "登录中……");
    ui.Frames(2, 1000);
    EXPECT_EQ(BoxText(), "连接超时……");
    EXPECT_EQ(Login()->GetConnectStamp(), 0u);
    EXPECT_FALSE(Login()->HoldsPassword());
    // The player may press OK again without typing the password anew.
    EXPECT_EQ(PasswordBox(), "secret");
}

// While the first attempt connects, its box holds the screen: no second OK or Enter reaches it and
// the attempt goes on. Once it has timed out, OK starts again with the password still in its box,
// and the new attempt logs in.
TEST_F(StateLoginTest, WhileConnectingNoSecondOkReachesTheScreenAndAfterTheTimeoutOkStartsAgain) {
    SilentPort silent;
    CUserSettings::Instance()->m_nLoginPort = silent.Port();
    Start();
    LogIn();
    ASSERT_TRUE(RunUntil([&] { return Login()->GetConnectStamp() != 0; }, 5));
    ASSERT_EQ(BoxText(), "登录中……");
    // Kept to show that Return does not restart the watch: a second attempt would set a newer
    // stamp and push the timeout back.
    const uint32_t stamp = Login()->GetConnectStamp();
    EXPECT_FALSE(ui.CanClick("OK"));
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_EQ(BoxText(), "登录中……");
    EXPECT_EQ(Login()->GetConnectStamp(), stamp);
    ui.Frames(31, 1000);
    ASSERT_EQ(BoxText(), "连接超时……");
    // The timeout box also covers the screen, so it must be closed and gone before OK can be
    // clicked again.
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    // The port is changed between the attempts, so the second one succeeds only if it reads the
    // setting again.
    CUserSettings::Instance()->m_nLoginPort = peer.Port();
    ExpectLoginRequest("alice", "secret");
    peer.Send(Accepted());
    peer.Expect(CStateLogin::MSG_LOGIN_DONE_REQ);
    ASSERT_TRUE(Click("OK"));
    EXPECT_EQ(BoxText(), "登录中……");
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); })) << peer.WaitDone(10);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(PasswordBox(), "");
}

// The login is where one account hands over to the next: the state manager forgets the way back to
// the contest lobby and the partner challenge, the recruitment posts and the own post go, the task
// lists are asked for again and the scene graph is emptied; the hall's scene, which the state
// manager keeps, is taken out of the graph first, not deleted under it.
TEST_F(StateLoginTest, EachLoginStartsCleanOfTheLastAccount) {
    // Each missing singleton is created and owned by this test. These locals are destroyed at the
    // end of the body, before the fixture's destructor runs.
    std::unique_ptr<CSceneMgr> sceneOwn;
    if (g_pSceneMgr == nullptr) sceneOwn = std::make_unique<CSceneMgr>();
    std::unique_ptr<CPlayerMgr> playersOwn;
    if (CPlayerMgr::Instance() == nullptr) playersOwn = std::make_unique<CPlayerMgr>();
    std::unique_ptr<CRecruitPostList> postsOwn;
    if (CRecruitPostList::Instance() == nullptr) postsOwn = std::make_unique<CRecruitPostList>();
    // From here to the start, each value is set to the opposite of what a clean login leaves, so a
    // reset that did not happen shows up below.
    ui.States().m_bReturnToContestLobby = 1;
    ui.States().m_bPartnerChallenge = 1;
    CPlayerMgr::Instance()->dailyTasksPending = 0;
    CPlayerMgr::Instance()->guideTasksPending = 0;
    CRecruitPost post;
    post.postId = 7;
    CRecruitPostList::Instance()->Add(post);
    CRecruitPostList::Instance()->m_bFlag = 1;
    CRecruitPostList::Instance()->m_ownPost.postId = 7;
    auto* stray = new CSceneNode();
    g_pSceneMgr->GetRoot()->AttachChild(stray);
    ui.States().SetHallScene(new CScene(49));
    // The root is remembered so that the test can prove the same node survived, detached from the
    // graph, and was not rebuilt.
    CSceneNode* hallRoot = ui.States().GetHallScene()->GetRootNode();
    g_pSceneMgr->GetRoot()->AttachChild(hallRoot);

    Start();
    EXPECT_EQ(ui.States().m_bReturnToContestLobby, 0);
    EXPECT_EQ(ui.States().m_bPartnerChallenge, 0);
    EXPECT_EQ(CPlayerMgr::Instance()->dailyTasksPending, 1);
    EXPECT_EQ(CPlayerMgr::Instance()->guideTasksPending, 1);
    EXPECT_EQ(CRecruitPostList::Instance()->GetCount(), 0);
    EXPECT_EQ(CRecruitPostList::Instance()->m_bFlag, 0);
    EXPECT_EQ(CRecruitPostList::Instance()->m_ownPost.postId, -1);
    EXPECT_EQ(g_pSceneMgr->GetRoot()->m_pFirstChild, nullptr);
    // The null check turns a lost hall scene into a failed comparison instead of a crash.
    EXPECT_EQ(ui.States().GetHallScene() ? ui.States().GetHallScene()->GetRootNode() : nullptr, hallRoot);
    EXPECT_EQ(hallRoot->m_pParent, nullptr);
    // The state and the hall scene are released here because a scene manager owned by this test is
    // gone by the time the fixture would release them.
    ui.States().Release();
    ui.States().DeleteHallScene();
}

TEST_F(StateLoginTest, TheAccountFileIsShownUpToTheFieldSize) {
    const std::string account31(31, 'a');
    struct Case {
        std::string file, shown;
    };
    // A file of 31 characters is shown whole; 34 characters, the same 31 plus "bcd", are cut back
    // to 31; a single character shows that short names are not padded.
    for (const Case& c : {Case{account31, account31}, Case{account31 + "bcd", account31}, Case{"x", "x"}}) {
        std::ofstream(CStateLogin::SAVED_ACCOUNT_FILE, std::ios::binary) << c.file;
        CStateLogin login;
        // The state is used without the state manager, so the test must create the screen itself,
        // before Initialize fills in its controls.
        ui.Mgr().CreateMainScreenForState(1);
        login.Initialize();
        auto* check = dynamic_cast<CCtl3StateButton*>(FindControl("SaveID"));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(dynamic_cast<CCtlEdit*>(FindControl("UserName"))->GetText(), c.shown);
        // The save box comes up checked in each case, since an account file exists.
        EXPECT_TRUE(check->IsChecked());
        // Closed before the next round, so the look-ups by name find the controls of the new
        // screen and not those of the old one.
        ui.Mgr().CloseMainScreen();
    }
    std::remove(CStateLogin::SAVED_ACCOUNT_FILE);
}

}  // namespace
