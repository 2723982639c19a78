// The profile's love-house link as the hall and both lobbies follow it: the closed profile leaves
// the shown player's name and the screen opens that player's love-house information, with nothing
// logged as missing.
#include <gtest/gtest.h>

#include <string>

#include "DialogControls.h"
#include "GameFolder.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoDialogTest.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/global/ItemDialogSet.h"
#include "state/lobby/LobbyCommon.h"
#include "system/RuntimeLog.h"

using namespace dialog_controls;

namespace {

class LoveHouseOpenersTest : public PlayerInfoDialogTest {
protected:
    // The profile of a player with a love house, its love-house link pressed.
    void PressLoveHouseLink() {
        Open("小舞", false);
        PlayerDetailFields fields;
        fields.name = "小舞";
        fields.infoPublic = 0;
        fields.personal = false;
        fields.loveHouse = 5;
        // What the profile asks for next is its own business.
        for (uint16_t id : {uint16_t{7597}, CPlayerInformationDlg::MSG_CONSTELLATION_REQ}) peer.Ignore(id);
        Answer(PlayerDetailMsg(fields));
        peer.Expect(CPlayerInformationDlg::MSG_COHABIT_OPEN_REQ).U32(5);
        Press("CohabitInfo");
        EXPECT_TRUE(peer.WaitDone());
    }
};

TEST_F(LoveHouseOpenersTest, TheLobbyFormsAndTheHallOpenTheShownPlayersHouse) {
    GameFolder folder;
    CRuntimeLog log;
    // The lobby and the contest lobby: their hook puts the dialog in the screen's slot.
    enum { kItem, kInfo, kMail, kHouse, kSlots };
    CDlgBase* slots[kSlots] = {};
    CLobbySocialHost::Hooks hooks = CLobbySocialHost::SlotHooks(slots, kSlots, kInfo, kItem, kMail, -1);
    hooks.openLoveHouseInfo = [&](const std::string& name) {
        delete slots[kHouse];
        slots[kHouse] = new CCohabitHouseInfoDlg(name);
    };
    CLobbySocialHost host(SocialForm::Lobby, hooks);
    PressLoveHouseLink();
    const int before = log.MainWriter()->m_nEventCount;
    for (int i = 0; i < 50 && slot; ++i) {
        lobby::DrivePlayerInfoSlot(slot, &host, "test");
        ui.Frame();
    }
    EXPECT_EQ(log.MainWriter()->m_nEventCount - before, 0);
    EXPECT_EQ(slot, nullptr);
    auto* house = dynamic_cast<CCohabitHouseInfoDlg*>(slots[kHouse]);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->PlayerName(), "小舞");
    peer.Expect(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_REQ).Text("小舞");
    RunUntilOpened(*house, ui);
    EXPECT_TRUE(peer.WaitDone());
    for (CDlgBase*& dialog : slots) {
        delete dialog;
        dialog = nullptr;
    }

    // The hall keeps it with its item dialogs, replacing an open one.
    CItemDialogSet hall;
    hall.OpenLoveHouseInfo("阿甲");
    hall.OpenLoveHouseInfo("小舞");
    house = dynamic_cast<CCohabitHouseInfoDlg*>(hall.Get(CItemDialogSet::LOVE_HOUSE));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->PlayerName(), "小舞");
    // A screen without the dialog still says so.
    CLobbySocialHost bare(SocialForm::Lobby, {});
    PressLoveHouseLink();
    const int bareBefore = log.MainWriter()->m_nEventCount;
    for (int i = 0; i < 50 && slot; ++i) {
        lobby::DrivePlayerInfoSlot(slot, &bare, "test");
        ui.Frame();
    }
    EXPECT_EQ(log.MainWriter()->m_nEventCount - bareBefore, 1);
}

}  // namespace
