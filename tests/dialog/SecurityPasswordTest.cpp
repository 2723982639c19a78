// The security password guard against a scripted server: which requests wait for the password,
// the digest that goes out, wrong and right answers, and that a held request is spent only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "2DControl/CtlEdit.h"
#include "2DControl/EditEngine.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "ScriptedPeer.h"
#include "SpendingRequest.h"
#include "DialogHand.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "store/Md5.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// Goes from client to server, as the last thing a test expects to be sent.
constexpr uint16_t kSecMarker = 60001;
// Goes from server to client behind a message under test, to show that the message has been
// handled.
constexpr uint16_t kSecSeen = 60002;

std::string Md5Of(const std::string& text) {
    return Md5HexDigest(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(Md5Test, KnownDigests) {
    struct Case {
        std::string text, digest;
    };
    // The 80 digits fill one 64-byte block and leave 16 bytes for the next. The 55-byte text just
    // fits one block with its padding byte and 8 length bytes: 55 + 1 + 8 = 64.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // 55 and 56 bytes: the length lands in the first and in a second padding block.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    };
    for (const Case& c : cases) EXPECT_EQ(Md5Of(c.text), c.digest) << c.text.size() << " bytes";
}

class SecurityPasswordTest : public ::testing::Test {
protected:
    SecurityPasswordTest() {
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        CUserSettings::Instance()->m_strAccountName = "alice";
        guard = CSecurityPassword::GetInstance();
        // GetInstance hands out a shared guard, so flags or a held request could carry over from
        // another test; it is reset here and again in the destructor.
        guard->Reset();
        EXPECT_TRUE(ui.Connect(peer));
        EXPECT_TRUE(ui.StartState());
    }
    ~SecurityPasswordTest() override { guard->Reset(); }

    // Both flags are needed: the pass-through test shows a request going out at once when either
    // is 0.
    void Arm() {
        guard->m_bPasswordSet = 1;
        guard->m_bCheckEnabled = 1;
    }
    // Null when the slot holds no dialog and also when it holds one of another type, so tests use
    // it to ask whether the password dialog is open.
    CSecurityPasswordDlg* Dialog() {
        return dynamic_cast<CSecurityPasswordDlg*>(ui.Mgr().GetOwnedDialog(CVogUIMgr::OWNED_SECURITY));
    }
    // Types the password into the open dialog and presses Enter.
    void Type(const std::string& password) {
        ui.Frames(2);
        auto* edit = dynamic_cast<CCtlEdit*>(FindControl("SecPassword"));
        // A failed ASSERT leaves only this helper, not the calling test, whose own later checks
        // still run.
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(Retype(ui, "SecPassword", password));
        ASSERT_TRUE(ui.PressKey("Return"));
        // The pointer fetched before Enter is read again here, so the dialog has to survive the
        // key press, with its box already emptied.
        EXPECT_EQ(edit->GetText(), "");
    }
    void Receive(const plat::CMsg& msg) {
        RecordingState* state = ui.State();
        ASSERT_NE(state, nullptr);
        // Counts the marks instead of looking for one, because earlier calls leave theirs in the
        // list: with 2 recorded before, the wait ends at 3.
        const auto seen = [&] { return std::count(state->messages.begin(), state->messages.end(), kSecSeen); };
        const auto before = seen();
        peer.Send(msg);
        peer.Send(plat::CMsg(kSecSeen));
        ASSERT_TRUE(ui.PumpUntil([&] { return seen() > before; })) << peer.WaitDone(10);
    }
    void Answer(uint8_t result) { Receive(plat::CMsg(CSecurityPassword::MSG_CHECK_ACK) << result); }
    // The mark must be the next thing the server sees. A request spent twice would arrive ahead of
    // it and break the expectation.
    void ExpectNothingMore() {
        peer.Expect(kSecMarker);
        SendToServer(plat::CMsg(kSecMarker), 0);
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        EXPECT_TRUE(peer.WaitDone());
    }
    static void Click(const std::string& name) {
        UiSession* session = UiSession::Current();
        ASSERT_NE(session, nullptr) << name;
        session->Click(name);
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }

    // Stays null when an instance already existed. Being declared first, it is destroyed last,
    // after ui, trust and peer.
    std::unique_ptr<CUserSettings> settings;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CSecurityPassword* guard = nullptr;
};

TEST_F(SecurityPasswordTest, PassesStraightThroughWithoutPasswordOrCheck) {
    struct Case {
        uint8_t passwordSet, checkEnabled;
    };
    // The three combinations with at least one flag off; Arm sets up the fourth.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        guard->m_bPasswordSet = c.passwordSet;
        guard->m_bCheckEnabled = c.checkEnabled;
        peer.Expect(5002).U32(77);
        SendSpendingRequest(plat::CMsg(5002) << uint32_t{77}, 1);
        ui.Frames(1);
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_FALSE(guard->HasHeldRequest());
    }
    ExpectNothingMore();
}

TEST_F(SecurityPasswordTest, GuardedRequestsWaitForTheRightPasswordAndGoOutOnce) {
    // The requests that spend or give away, as their senders build them.
    const plat::CMsg guarded[] = {
        plat::CMsg(5002) << uint32_t{1001},
        plat::CMsg(7008) << uint32_t{200},
        plat::CMsg(2045) << uint32_t{100069} << std::string("hi") << uint32_t{1},
        plat::CMsg(7506),  // an empty payload is resent with the id alone
    };
    Arm();
    for (const plat::CMsg& request : guarded) {
        SendSpendingRequest(request, 1);
        ui.Frames(1);
        ASSERT_NE(Dialog(), nullptr) << request.GetID();
        EXPECT_EQ(guard->m_bDialogClosed, 0);
        ASSERT_TRUE(guard->HasHeldRequest());
        EXPECT_EQ(guard->GetHeldRequest().GetID(), request.GetID());

        peer.Expect(CSecurityPassword::MSG_CHECK_REQ).Text("alice").Text(Md5Of("wrong1"));
        Type("wrong1");
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        Answer(1);
        EXPECT_EQ(BoxText(), "密码错误，请重新输入");
        Click("Dialog-Close");  // whatever the answer: a fresh dialog
        ui.Frames(1);
        ASSERT_NE(Dialog(), nullptr);

        peer.Expect(CSecurityPassword::MSG_CHECK_REQ).Text("alice").Text(Md5Of("secret"));
        Type("secret");
        Answer(0);
        // The resent message must equal the held one: the same id and the whole payload, which is
        // an empty range for 7506.
        peer.Expect(request.GetID()).Bytes({request.GetPayload(), request.GetPayload() + request.GetPayloadSize()});
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        EXPECT_EQ(BoxText(), "密码正确,操作成功");
        ui.Frames(2);
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_FALSE(guard->HasHeldRequest());

        // A later "correct" answer, asked for or not, spends nothing again.
        Answer(0);
        ui.Frames(1);
    }
    ExpectNothingMore();
}

TEST_F(SecurityPasswordTest, CancelDropsTheRequestAndUnaskedAnswersChangeNothing) {
    Arm();
    Answer(0);  // no check outstanding: ignored
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    SendSpendingRequest(plat::CMsg(5008) << uint32_t{5}, 1);
    ui.Frames(2);
    ASSERT_NE(Dialog(), nullptr);
    Click("Cancel");
    ui.Frames(2);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(guard->m_bDialogClosed, 1);
    EXPECT_FALSE(guard->HasHeldRequest());
    // The cancelled 5008 would go out here if it were still held; the 7 below adds a code that is
    // neither the 0 nor the 1 used elsewhere.
    Answer(0);
    Answer(7);
    ExpectNothingMore();
}

TEST_F(SecurityPasswordTest, MasksTheBox) {
    Arm();
    SendSpendingRequest(plat::CMsg(5002) << uint32_t{1}, 1);
    ui.Frames(2);
    auto* edit = dynamic_cast<CCtlEdit*>(FindControl("SecPassword"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->GetEngine(), nullptr);
    EXPECT_NE(edit->GetEngine()->GetFlags() & CEditEngine::kPassword, 0u);
}

TEST_F(SecurityPasswordTest, SwitchingOffAtServerSelection) {
    guard->m_bPasswordSet = 1;
    guard->PromptEnable();
    EXPECT_EQ(guard->m_bAskOpen, 1);
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetKind(), 4);
    ui.Frames(1);
    // This button agrees to the question: both ask flags end at 0 and the password dialog opens,
    // since switching off needs the password too.
    Click("Dialog-Close1");
    ui.Frames(2);
    EXPECT_EQ(guard->m_bAskOpen, 0);
    EXPECT_EQ(guard->m_bAskPending, 0);
    ASSERT_NE(Dialog(), nullptr);
    peer.Expect(CSecurityPassword::MSG_CHECK_REQ).Text("alice").Text(Md5Of(""));
    Type("");
    plat::CMsg ack(CSecurityPassword::MSG_CHECK_ACK);
    ack << uint8_t{0};
    // The first reading goes through the normal message path; OnSwitchAck then gets the same
    // message directly, and the flag is checked after both.
    Receive(ack);
    // The server selection reads the same answer again.
    ack.Clear();
    guard->OnSwitchAck(ack);
    EXPECT_EQ(guard->m_bCheckEnabled, 0);
    // With position 0, rfind can match at index 0 alone, so this checks how the text starts and
    // leaves the rest open; a missing box gives npos and fails.
    EXPECT_EQ(BoxText().rfind("安全密码已关闭", 0), 0u);
    // A second reading does nothing more; the channel entry reports the switch.
    ack.Clear();
    // Set back to 1 by hand, so that a repeated switch-off would show as 0.
    guard->m_bCheckEnabled = 1;
    guard->OnSwitchAck(ack);
    EXPECT_EQ(guard->m_bCheckEnabled, 1);
    guard->m_bCheckEnabled = 0;
    peer.Expect(CSecurityPassword::MSG_SWITCH_REQ).U8(0);
    guard->SendSwitch();
    ExpectNothingMore();
}

TEST_F(SecurityPasswordTest, WithoutPasswordTheQuestionIsNeverAsked) {
    guard->PromptEnable();
    EXPECT_EQ(guard->m_bCheckEnabled, 0);
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    guard->ShowCreateForDelete();
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    // Kind 5 tells this notice from the switch-off question, which is kind 4.
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetKind(), 5);
    EXPECT_EQ(BoxText(), "请先创建相关密码才可删除服饰或道具");
}

}  // namespace
