// A paid request on a small dialog: sent once per confirmation, its window locked until the
// answer or the password box's cancel, and the answer handed the page the player confirmed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PaidRequest.h"
#include "ScriptedPeer.h"
#include "DialogControls.h"
#include "UiSession.h"
#include "dialog/DialogControls.h"
#include "dialog/global/SecurityPassword.h"

namespace {

constexpr uint16_t kPayReq = 900;
constexpr uint16_t kPayAck = 901;

// Pays for the page shown: "Pay" sends the page, "Next" turns it.
std::string PayButton(const std::string& name, int x) {
    return "<Button name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"10\" w=\"60\" h=\"20\" bgnormal=\"button.an\"/>";
}

class PayPageDlg final : public LayoutDialog {
public:
    PayPageDlg() : LayoutDialog("Dlg\\Pay.xml") {}
    void Create() override {
        LayoutDialog::Create();
        BindClick("Pay", this, &PayPageDlg::OnPay);
        BindClick("Next", this, &PayPageDlg::OnNext);
    }
    void Update() override { paid.Update(); }
    void OnMessage(plat::CMsg& msg) override {
        if (msg.GetID() == kPayAck) answered.push_back(paid.TakeAnswer());
    }

    CPaidRequest<uint32_t> paid{CPaidRequestBase::LockControls({"Pay", "Next"})};
    uint32_t page = 0;
    std::vector<std::optional<uint32_t>> answered;

private:
    void OnPay(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (IsPress(code)) paid.Send(page, plat::CMsg(kPayReq) << page, 0);
    }
    void OnNext(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (IsPress(code)) ++page;
    }
};

class PaidRequestTest : public ::testing::Test {
protected:
    PaidRequestTest() {
        CSecurityPassword::GetInstance()->Reset();
        EXPECT_TRUE(ui.Connect(peer));
        EXPECT_TRUE(ui.StartState());
        ui.Mgr().CreateMainScreen("Main\\m.xml");  // whose key catcher hears Escape
        dialog_controls::RunUntilOpened(dialog, ui);
    }
    ~PaidRequestTest() override { CSecurityPassword::GetInstance()->Reset(); }

    void Answer() {
        plat::CMsg ack = plat::CMsg(kPayAck) << uint32_t{0};
        ack.Clear();
        dialog.OnMessage(ack);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            dialog.Process();
            ui.Frame();
        }
    }

    UiSession ui{{{"Main\\m.xml", ScreenXml(WindowElement("Main", 0, 0, 800, 600))},
                  {"Dlg\\Pay.xml",
                   ScreenXml(WindowElement("WinMainEffect", 100, 100, 300, 200,
                                           PayButton("Pay", 10) + PayButton("Next", 80)))}}};
    ScriptedPeer peer;
    TrustedCa trust{peer};
    PayPageDlg dialog;
};

TEST_F(PaidRequestTest, OneSendPerConfirmationAndTheAnswerGetsTheConfirmedPage) {
    peer.Expect(kPayReq).U32(0);
    ASSERT_TRUE(ui.Click("Pay"));
    EXPECT_TRUE(peer.WaitDone());
    // A second press and a page turn cannot be made while the request is out.
    EXPECT_FALSE(ui.CanClick("Pay"));
    EXPECT_FALSE(ui.CanClick("Next"));
    EXPECT_FALSE(dialog.paid.Send(7, plat::CMsg(kPayReq) << uint32_t{7}, 0));
    dialog.page = 3;  // what is shown when the answer comes
    Answer();
    Answer();  // a repeated answer answers nothing
    ASSERT_EQ(dialog.answered.size(), 2u);
    EXPECT_EQ(dialog.answered[0], std::optional<uint32_t>(0));
    EXPECT_EQ(dialog.answered[1], std::nullopt);
    EXPECT_TRUE(ui.CanClick("Pay"));
    EXPECT_TRUE(ui.CanClick("Next"));

    peer.Expect(kPayReq).U32(3);
    ASSERT_TRUE(ui.Click("Pay"));
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PaidRequestTest, AControlDisabledBeforeTheLockStaysDisabledAfterIt) {
    FindControl("Next")->Enable(false);  // the last page
    peer.Expect(kPayReq).U32(0);
    ASSERT_TRUE(ui.Click("Pay"));
    EXPECT_TRUE(peer.WaitDone());
    Answer();
    EXPECT_TRUE(ui.CanClick("Pay"));
    EXPECT_FALSE(ui.CanClick("Next"));
}

TEST_F(PaidRequestTest, TheGuardHoldsItAndACancelledOrEscapedPasswordBoxGivesTheDialogBack) {
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        ASSERT_TRUE(ui.Click("Pay"));
        ASSERT_TRUE(guard->HasHeldRequest());
        EXPECT_EQ(guard->GetHeldRequest().GetID(), kPayReq);
        EXPECT_TRUE(dialog.paid.Pending() != nullptr);
        ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
        EXPECT_TRUE(escape ? ui.PressKey("Escape") : ui.Click("Cancel"));
        ASSERT_TRUE(ui.PumpUntil([&] {
            dialog.Process();
            return ui.CanClick("Pay");
        }));
        EXPECT_FALSE(guard->HasHeldRequest());
        EXPECT_EQ(dialog.paid.Pending(), nullptr);
        Answer();  // nothing went out: no answer belongs to it
        EXPECT_EQ(dialog.answered.back(), std::nullopt);
    }
    // A later press asks for the password again; once it is confirmed the request leaves once.
    ASSERT_TRUE(ui.Click("Pay"));
    ASSERT_TRUE(guard->HasHeldRequest());
    peer.Expect(kPayReq).U32(0);
    guard->ResendHeld();
    EXPECT_TRUE(peer.WaitDone());
    Frames(1);
    EXPECT_FALSE(ui.CanClick("Pay"));
    Answer();
    EXPECT_EQ(dialog.answered.back(), std::optional<uint32_t>(0));
}

TEST(PaidRequest, AConfirmationGivenUpBeforeItsDelayedSendSendsNothing) {
    bool locked = false;
    CPaidRequest<int> paid([&](bool lock) { locked = lock; });
    EXPECT_EQ(paid.Pending(), nullptr);
    ASSERT_TRUE(paid.Confirm(4));
    EXPECT_TRUE(locked);
    EXPECT_FALSE(paid.Confirm(5));  // the first confirmation holds
    EXPECT_EQ(*paid.Pending(), 4);
    paid.GiveUp();
    EXPECT_FALSE(locked);
    EXPECT_FALSE(paid.Send(plat::CMsg(kPayReq), 0));  // nothing confirmed any more
    EXPECT_EQ(paid.TakeAnswer(), std::nullopt);
}

}  // namespace
