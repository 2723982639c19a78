// The mall's dialogs against a scripted server: the account "alice" with the own player "星光"
// (level 15, 1,000 coins of each kind), two friends' names, the password guard and the gift mode
// reset, and one dialog open at a time, driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/shop/ShopDlg.h"
#include "system/NameList.h"
#include "system/UserSettings.h"

// The mall the dialogs ask for their prices' context.
class ShopTestMall : public IShopOwner {
public:
    ShopDlgContext context;
    int upgradeCleared = 0;
    ShopDlgContext ShopContext() const override { return context; }
    void ClearUpgradeDiscount() override {
        ++upgradeCleared;
        context.upgradeDiscount = 0;
    }
};

// A server answer made of 32-bit values, rewound for reading.
inline plat::CMsg ShopReply(uint16_t id, const std::vector<int32_t>& values) {
    plat::CMsg msg(id);
    for (int32_t v : values) msg << v;
    msg.Clear();
    return msg;
}

// `probe` is a message id no dialog sends: sent last, it shows that nothing else went before it.
template <class Dialog>
class ShopDialogTest : public ::testing::Test {
protected:
    ShopDialogTest(const std::vector<std::pair<std::string, std::string>>& layouts, uint16_t probe)
        : ui(layouts), m_probe(probe) {
        if (CUserSettings::Instance() == nullptr) settings = std::make_unique<CUserSettings>();
        CUserSettings::Instance()->m_strAccountName = "alice";
        CUserSettings::Instance()->m_nEventTheme = 0;
        CSecurityPassword::GetInstance()->Reset();
        ShopGiftMode() = 0;
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        own.level = 15;
        own.gCoins = 1000;
        own.mCoins = 1000;
        players.AddPlayer(own, true, true);
        names.m_names = {"阿甲", "阿乙"};
        EXPECT_TRUE(ui.Connect(peer));
        EXPECT_TRUE(ui.StartState());
    }
    ~ShopDialogTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
        ShopGiftMode() = 0;
    }

    CPlayerInfo& Own() { return *players.GetOwnPlayer(); }
    template <class Opened>
    Opened* Open(Opened* opened) {
        delete dialog;
        ui.Mgr().CloseMessageBox();
        dialog = opened;
        dialog_controls::RunUntilOpened(*dialog, ui);
        return opened;
    }
    void Frame() {
        if (dialog) dialog->Process();
        ui.Frame();
    }
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    static void Press(const std::string& name) { dialog_controls::Press(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    // A folded column is unfolded first by its button, named as the column less "_list" ("price"
    // opens "price_list", "price1" opens "price_list1").
    static void Pick(const std::string& combo, uint32_t index) {
        UiSession* ui = UiSession::Current();
        ASSERT_NE(ui, nullptr);
        if (!dialog_controls::Shown(combo)) {
            std::string opener = combo;
            const size_t list = opener.find("_list");
            ASSERT_NE(list, std::string::npos) << combo;
            opener.erase(list, 5);
            ASSERT_TRUE(ui->Click(opener)) << combo;
        }
        ui->Pick(combo, static_cast<int>(index));
    }
    // The player clicks into the box, selects all it holds and types over it.
    void Type(const std::string& name, const std::string& text) {
        ASSERT_TRUE(ui.Click(name)) << name;
        ui.PressKey("End");
        ui.HoldKey("Left Shift", true);
        ui.PressKey("Home");
        ui.HoldKey("Left Shift", false);
        ui.PressKey("Delete");
        ui.TypeText(text);
    }
    std::string Box(int* kind = nullptr) { return ui.TakeBoxText(kind); }
    // Clicks the box's button and waits while the box closes (it holds the dialog meanwhile).
    void Answer(const char* button) {
        Frame();
        ASSERT_TRUE(ui.AnswerBox(button)) << button;
        Frame();
        for (int i = 0; i < 120 && ui.Mgr().GetMessageBox() && ui.Mgr().GetMessageBox()->IsClosing(); ++i) Frame();
    }
    bool Closed() { return dialog_controls::RunUntilClosed(*dialog, ui); }
    void WaitSent() {
        ASSERT_TRUE(ui.PumpUntil([&] { return peer.Done(); }));
        EXPECT_TRUE(peer.WaitDone());
    }
    // Everything sent before has been matched: the probe is next.
    void NothingMoreSent() {
        peer.Expect(m_probe);
        SendToServer(plat::CMsg(m_probe), 1);
        WaitSent();
    }

    std::unique_ptr<CUserSettings> settings;
    CPlayerMgr players;
    CNameList names;
    ShopTestMall mall;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    Dialog* dialog = nullptr;

private:
    uint16_t m_probe;
};
