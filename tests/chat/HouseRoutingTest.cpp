// The router hands every message to the love-house data and then still to the current state.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "data/RoomInfo.h"

using plat::CMsg;

TEST(HouseRouting, HouseMessagesReachTheDataAndTheState) {
    UiSession ui;
    CRoomInfo room;
    CRoomMemberData house;
    ScriptedPeer peer;
    TrustedCa trust(peer);
    ASSERT_TRUE(ui.Connect(peer));
    ASSERT_TRUE(ui.StartState());

    peer.Send(CMsg(13070) << uint8_t{3} << int32_t{400102} << int32_t{400201});
    ASSERT_TRUE(ui.PumpUntil([&] {
        const RecordingState* state = ui.State();
        return state && std::count(state->messages.begin(), state->messages.end(), uint16_t{13070}) > 0;
    }));
    EXPECT_EQ(house.style, 3);
    EXPECT_EQ(house.styleValue1, 400102);
    EXPECT_EQ(house.styleValue2, 400201);
}
