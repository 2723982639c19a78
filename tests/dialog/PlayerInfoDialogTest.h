// The profile dialog's test fixture: the own player "星光", the demo layouts, a scripted server,
// and the dialog opened as its owners open it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DlgResult.h"
#include "PlayerInfoLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/info/PlayerInformationDlg.h"

class PlayerInfoDialogTest : public ::testing::Test {
protected:
    PlayerInfoDialogTest() : PlayerInfoDialogTest(PlayerInfoLayouts()) {}
    // The profile's layouts and those of other screens a test opens beside it.
    explicit PlayerInfoDialogTest(std::vector<PlayerInfoFile> layouts) : ui(std::move(layouts)) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        own.gCoins = 500;
        own.mCoins = 2000;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~PlayerInfoDialogTest() override { delete slot; }

    // Opens the dialog for `name` as an owner does; the requests it sends on the way are expected.
    CPlayerInformationDlg* Open(const std::string& name, bool own) {
        peer.Expect(CPlayerInformationDlg::MSG_PHOTO_REQ).Text(name);
        peer.Expect(CPlayerInformationDlg::MSG_BAG_REQ);
        peer.Expect(CPlayerInformationDlg::MSG_ACHIEVE_LIST_REQ).Text(name);
        peer.Expect(CPlayerInformationDlg::MSG_ANGEL_INFO_REQ).Text(own ? "" : name);
        peer.Expect(CPlayerInformationDlg::MSG_VIP_LEVEL_REQ).Text(name);
        peer.Expect(CPlayerInformationDlg::MSG_DETAIL_REQ).Text(name);
        OpenPlayerInfo(slot, name, 1);
        slot->Process();
        for (int i = 0; i < 50 && !slot->IsOpened(); ++i) Frame();
        EXPECT_TRUE(peer.WaitDone());
        return dialog();
    }
    void Frame() {
        if (slot) slot->Process();
        ui.Frame();
    }
    void Answer(plat::CMsg msg) {
        msg.Clear();
        dialog()->OnMessage(msg);
    }
    CPlayerInformationDlg* dialog() { return dynamic_cast<CPlayerInformationDlg*>(slot); }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<none>";
    }

    CPlayerMgr players;
    CDlgResult result;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CDlgBase* slot = nullptr;
};
