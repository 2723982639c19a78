// What the rest of the client reads of the room object: the router's gate and the partner
// challenge, the contest lobby's background, the mat button table and the help flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "BackgroundMgr.h"
#include "InputRig.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "2DControl/CtlStatic.h"
#include "data/RoomInfo.h"
#include "system/InputActionMap.h"
#include "system/InputMgrDInput.h"
#include "system/UserSettings.h"

using plat::CMsg;

namespace {

// A null state counts as "not seen", so a wait can poll this while no state is current. The match
// covers everything recorded since the list was last cleared.
bool Saw(const RecordingState* state, uint16_t id) {
    return state && std::count(state->messages.begin(), state->messages.end(), id) > 0;
}

TEST(RoomWiring, RouterGatesRoomMessagesAndHandlesThePartnerChallenge) {
    UiSession ui;
    CRoomInfo room;
    std::strcpy(room.channelGroupName, "舞蹈频道");
    std::strcpy(room.channelName, "一线");
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());

    // Out of the room's states the challenge notice changes nothing of the room.
    peer.Send(CMsg(12024) << uint16_t{7} << uint16_t{3});
    // The state recording 12024 proves that the message was delivered, so the unchanged room below
    // is a decision of the router and not a matter of timing.
    ASSERT_TRUE(ui.PumpUntil([&] { return Saw(ui.State(), 12024); }));
    EXPECT_EQ(room.pendingChannelGroup, 0);
    EXPECT_EQ(ui.States().m_bPartnerChallenge, 0);

    // While the gate is closed a room message stops at the room; others pass.
    room.inRoom = 0;
    peer.Send(CMsg(4003) << int32_t{5} << uint8_t{1});
    // Sent after 4003 on the same connection, this one serves as a marker: once 3005 has been
    // recorded, 4003 has already been dealt with, and its absence can be checked at once.
    peer.Send(CMsg(3005) << int32_t{0});
    ASSERT_TRUE(ui.PumpUntil([&] { return Saw(ui.State(), 3005); }));
    EXPECT_FALSE(Saw(ui.State(), 4003));
    room.inRoom = 1;
    peer.Send(CMsg(4003) << int32_t{5} << uint8_t{1});
    ASSERT_TRUE(ui.PumpUntil([&] { return Saw(ui.State(), 4003); }));
    EXPECT_EQ(room.sceneId, 5);

    // In state 6 the same notice takes effect: 7 and 3 become the pending group and id, the
    // channel name is emptied and a change to state 2 is requested.
    ASSERT_TRUE(ui.RunUntilState(6));
    peer.Send(CMsg(12024) << uint16_t{7} << uint16_t{3});
    ASSERT_TRUE(ui.PumpUntil([&] { return Saw(ui.State(), 12024); }));
    EXPECT_EQ(room.pendingChannelGroup, 7);
    EXPECT_EQ(room.pendingChannelId, 3);
    EXPECT_STREQ(room.channelGroupName, "搭档挑战频道");
    EXPECT_STREQ(room.channelName, "");
    EXPECT_EQ(ui.States().m_bPartnerChallenge, 1);
    EXPECT_EQ(ui.States().GetPendingStateId(), 2);

    // A notice cut short changes nothing.
    room.pendingChannelGroup = 0;
    ui.States().m_bPartnerChallenge = 0;
    ui.Frame();
    ASSERT_TRUE(ui.RunUntilState(6));
    // The earlier complete notice may still be in the list; without clearing it, the wait below
    // could end before the short message arrives.
    ui.State()->messages.clear();
    // Only the first of the two uint16 fields is sent. The group must stay 0 although its 7 could
    // be read, so nothing may be stored until both are in.
    peer.Send(CMsg(12024) << uint16_t{7});
    ASSERT_TRUE(ui.PumpUntil([&] { return Saw(ui.State(), 12024); }));
    EXPECT_EQ(room.pendingChannelGroup, 0);
    EXPECT_EQ(ui.States().m_bPartnerChallenge, 0);
}

const std::string kLobby = "BG\\BG_Lobby\\BG_Lobby.xml";
const std::string kMatch = "BG\\BG_MatchLobby\\BG_Match.xml";

// Joins the names of all windows on the back layer, so a background left over from the previous
// round would show up as an extra name, and no background gives an empty string.
std::string BackLayerNames(CVogUIMgr& ui) {
    std::string names;
    for (Ctl2D::CCtlBase* c = ui.GetLayerWindow(CVogUIMgr::kLayerBack)->GetFirstChild(); c; c = c->GetNextSibling())
        names += (names.empty() ? "" : " ") + c->GetName();
    return names;
}

TEST(RoomWiring, ContestLobbyBackgroundFollowsTheRoomMode) {
    UiSession ui({{kLobby, ScreenXml(WindowElement("LobbyBg", 0, 0, 800, 600))},
                  {kMatch, ScreenXml(WindowElement("MatchBg", 0, 0, 800, 600))}});
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    CRoomInfo room;
    CBackgroundMgr backgrounds;
    backgrounds.Initialize();
    for (auto [mode, names] : {std::pair<uint16_t, const char*>{5, "MatchBg"}, {7, "MatchBg"}, {6, "LobbyBg"},
                               {4, ""}, {8, ""}}) {
        SCOPED_TRACE(mode);
        // The group has to be set before id 4 is requested, because it decides the background: 5
        // and 7 give the match screen, 6 the lobby, 4 and 8 none.
        room.channelGroup = mode;
        backgrounds.Request(6);  // away and back: a request for the current id does nothing
        backgrounds.Apply();
        backgrounds.Request(4);
        backgrounds.Apply();
        EXPECT_EQ(BackLayerNames(ui.Mgr()), names);
    }
    backgrounds.Release();
}

TEST(RoomWiring, MatButtonsFollowTheRoomsKeyMode) {
    InputRig rig;
    CRoomInfo room;
    ASSERT_TRUE(rig.Input().HasDanceMat());
    struct Case {
        uint8_t keyMode;
        uint32_t code;  // the low byte of button 0's key code
    };
    // One rig serves all four modes, so the table has to be chosen anew after each SetKeyMode.
    // Modes 0 and 2 share code 0x02 for button 0, modes 5 and 6 share 0x05.
    for (const Case c : {Case{0, 0x02}, Case{5, 0x05}, Case{2, 0x02}, Case{6, 0x05}}) {
        SCOPED_TRACE(int(c.keyMode));
        room.SetKeyMode(c.keyMode);
        rig.MatButton(0, true);
        auto events = rig.Frame();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, static_cast<uint32_t>(INPUT_KEY_DOWN));
        EXPECT_EQ(events[0].param1, c.code);
        // The release gets a frame of its own, so its event is used up and the next round again
        // sees exactly one.
        rig.MatButton(0, false);
        rig.Frame();
    }
}

TEST(RoomWiring, HelpFlagsByTheRoomsMode) {
    struct Case {
        uint8_t roomKind, keyMode, gameMode, roomClass;
        int room;    // the flag the room screen opens the help by
        int dialog;  // the flag the help dialog's box shows
    };
    // Several fields compete, and the two lookups rank them differently. With key mode 4, game
    // mode 8 and class 2, the room screen goes by the key mode (3) and the dialog by the class
    // (8). Room kinds 1 and 2 override the rest in both.
    const Case cases[] = {
        {1, 4, 8, 2, 4, 4},   {2, 4, 0, 2, -1, -1}, {0, 4, 8, 2, 3, 8},  {0, 0, 8, 4, 6, 9},
        {0, 3, 0, 0, 2, 2},   {0, 0, 0, 1, 2, 2},   {0, 0, 0, 2, 8, 8},  {0, 0, 0, 4, 9, 9},
        {0, 0, 11, 0, -1, 2}, {0, 4, 0, 0, 3, 3},   {0, 0, 8, 0, 6, 6},
    };
    CRoomInfo room;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.roomKind) << " " << int(c.keyMode) << " " << int(c.gameMode) << " "
                                        << int(c.roomClass));
        room.roomKind = c.roomKind;
        room.SetKeyMode(c.keyMode);
        room.gameMode = c.gameMode;
        room.roomClass = c.roomClass;
        EXPECT_EQ(CUserSettings::RoomHelpFlagOffset(room), c.room);
        EXPECT_EQ(CUserSettings::HelpDialogFlagOffset(room, false), c.dialog);
        // With true as the second argument the answer is 5 for each row, whatever the room holds.
        EXPECT_EQ(CUserSettings::HelpDialogFlagOffset(room, true), 5);
    }

    InputRig rig;  // settings with a fresh config.dat
    room.roomKind = 0;
    room.SetKeyMode(4);
    EXPECT_TRUE(rig.Settings().IsRoomHelpOn(room));
    // Room kind 0 with key mode 4 selects offset 3, so clearing config byte 3 switches off exactly
    // the flag just read.
    rig.Settings().SetConfigByte(3, 0);
    EXPECT_FALSE(rig.Settings().IsRoomHelpOn(room));
    // Kind 2 has the offset -1, meaning no flag at all, and that has to read as "off".
    room.roomKind = 2;
    EXPECT_FALSE(rig.Settings().IsRoomHelpOn(room));
}

}  // namespace
