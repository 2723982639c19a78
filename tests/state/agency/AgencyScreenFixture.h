// The agency screen against a scripted server: the client's managers, the UI session with the demo
// layouts, and steps that enter the own agency or run frames until something holds.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/UIEffect.h"
#include "AgencyLayouts.h"
#include "ControlLookup.h"
#include "ScriptedPeer.h"
#include "state/agency/StateDodozStar.h"
#include "UiSession.h"
#include "dialog/LoginDlg.h"
#include "data/CountdownMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/agency/HelpDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "scene/Scene.h"
#include "store/AgencyStore.h"
#include "store/DodozStarMgr.h"
#include "CallRef.h"

// Each test file includes it once; its own fixture derives from StateDodozStarTest.
namespace {

// CompanyInfo.txt for levels 1 to 51: shelf capacity 30, 8 stars, 1000 experience a level.
std::string AgencyCompanyInfo() {
    std::string text;
    for (int level = 1; level <= 51; ++level) text += std::to_string(level) + " 30 10 5 8 1000\n";
    return text;
}

// CustomerInfo.txt: customer n needs 20 + n, 40 + 2n and 80 + 4n; row 13 reads 30 60 90.
std::string AgencyCustomerInfo() {
    std::string text;
    for (int n = 0; n < 60; ++n)
        text += n == 13 ? "30 60 90\n" : std::to_string(20 + n) + " " + std::to_string(40 + 2 * n) + " " + std::to_string(80 + 4 * n) + "\n";
    return text;
}

bool AgencyVisible(const std::string& name) {
    const Ctl2D::CCtlBase* control = FindControl(name);
    return control && control->IsVisible();
}

std::string AgencyLabel(const std::string& name) {
    const auto* label = dynamic_cast<const Ctl2D::CCtlLabel*>(FindControl(name));
    return label ? label->GetText() : "<none>";
}

// The account's security password on for a test's span: paid requests wait in the guard.
struct AgencyPasswordOn {
    AgencyPasswordOn() {
        CSecurityPassword::GetInstance()->Reset();
        CSecurityPassword::GetInstance()->m_bPasswordSet = 1;
    }
    ~AgencyPasswordOn() { CSecurityPassword::GetInstance()->Reset(); }
    AgencyPasswordOn(const AgencyPasswordOn&) = delete;
    AgencyPasswordOn& operator=(const AgencyPasswordOn&) = delete;
    static bool Holds(uint16_t id) {
        const CSecurityPassword* guard = CSecurityPassword::GetInstance();
        return guard->HasHeldRequest() && guard->GetHeldRequest().GetID() == id;
    }
};

class StateDodozStarTest : public ::testing::Test {
protected:
    StateDodozStarTest() : StateDodozStarTest(std::vector<FixtureEntry>{}) {}
    // More text tables beside CompanyInfo.txt.
    explicit StateDodozStarTest(std::vector<FixtureEntry> tables) : ui(AgencyLayouts(), nullptr, WithCompanyInfo(std::move(tables))) {
        std::strcpy(own.name, "小美");
        own.mCoins = 77;
        players.ownPlayer = &own;
        players.SetAgencyData(&stars);
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateDodozStar::STATE_ID) return new CStateDodozStar();
            return new RecordingState();
        });
        EXPECT_TRUE(ui.Connect(peer));
        EXPECT_TRUE(ui.StartState());  // the state manager hears the link from here on
    }
    ~StateDodozStarTest() override {
        ui.States().Release();
        players.SetAgencyData(nullptr);
        players.ownPlayer = nullptr;
    }

    CStateDodozStar* Agency() { return dynamic_cast<CStateDodozStar*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 300) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
        }
        return false;
    }
    // Requests the agency and runs until it runs; its entry requests come next.
    bool Enter() {
        ui.States().RequestState(CStateDodozStar::STATE_ID);
        return RunUntil([&] { return Agency() && Agency()->GetSubState() == IState::SUB_RUNNING; });
    }
    bool PeerDone() { return ui.PumpUntil([&] { return peer.Done(); }) && peer.WaitDone(); }
    // The password box the guard opened for a held request, given up with its Cancel button or
    // Escape; frames run until `given back` can be clicked again.
    bool GiveUpPassword(bool escape, const std::string& givenBack) {
        if (!RunUntil([&] { return ui.CanClick("SecPassword"); })) return false;
        if (!(escape ? ui.PressKey("Escape") : ui.Click("Cancel"))) return false;
        return RunUntil([&] { return ui.CanClick(givenBack); });
    }
    // The password typed into the box the guard opened and sent for checking.
    bool TypePassword() {
        if (!RunUntil([&] { return ui.CanClick("SecPassword"); }) || !ui.Click("SecPassword")) return false;
        ui.TypeText("1234");
        peer.Expect(CSecurityPassword::MSG_CHECK_REQ).AndMore();
        return ui.PressKey("Return") && PeerDone();
    }
    // The server finds it correct: the guard sends what it held, once (`expectHeld` expects it),
    // and its notice is closed.
    bool PasswordCorrect(const std::function<void()>& expectHeld) {
        peer.Send(CMsg(CSecurityPassword::MSG_CHECK_ACK) << uint8_t{0});
        expectHeld();
        return PeerDone() && RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }) && ui.AnswerBox("Dialog-Close");
    }
    // The same while frames run (a leave waits for the fade).
    bool FramesUntilPeerDone() { return RunUntil([&] { return peer.Done(); }) && peer.WaitDone(); }
    void Click(const std::string& name) {
        ui.Click(name);
        ui.Frame();
    }
    static CMsg Info(uint32_t level, uint32_t experience) {
        return CMsg(63002) << uint32_t{0} << uint32_t{500} << level << experience << uint32_t{20} << uint32_t{85};
    }
    // The own agency's entry: 63001 and 63058 out, the information in, the two follow-ups out.
    void EnterOwn(uint32_t level, uint32_t experience) {
        ASSERT_TRUE(Enter());
        peer.Expect(63001);
        peer.Expect(63058);
        peer.Send(Info(level, experience));
        peer.Expect(63060);
        peer.Expect(63054);
        ASSERT_TRUE(PeerDone());
    }

    static std::vector<FixtureEntry> WithCompanyInfo(std::vector<FixtureEntry> tables) {
        tables.insert(tables.begin(), FixtureEntry{"CustomerInfo.txt", AgencyCustomerInfo()});
        tables.insert(tables.begin(), FixtureEntry{"CompanyInfo.txt", AgencyCompanyInfo()});
        return tables;
    }

    CPlayerInfo own;
    CPlayerMgr players;
    CDodozStarMgr stars;
    CAgencyStore store;
    CCountdownMgr countdowns;
    UiSession ui;
    ScriptedPeer peer;
    TrustedCa trust{peer};
};

}  // namespace
