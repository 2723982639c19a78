// A room state built on real actors: the actor world, the player manager and the room object, the
// records seated on its places, and a scripted peer the room's messages go to once a test links
// to it. A test fixture derives from it and builds its room its own way:
//
//   class RoomThingTest : public RoomActorTest<CStateRoom> {
//   protected:
//       RoomThingTest() { LinkToPeer(); }
//       void Build() { state = std::make_unique<CStateRoom>(); state->RebuildPlaces(); }
//   };
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ActorFixture.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "MsgHelpers.h"
#include "system/InstanceMgr.h"

template <class RoomState>
class RoomActorTest : public ::testing::Test {
protected:
    RoomActorTest() : RoomActorTest(std::vector<FixtureEntry>{}) {}
    // `extra` files join the world's packs.
    explicit RoomActorTest(const std::vector<FixtureEntry>& extra) : world(false, 800, 600, extra) {
        room.roomStyle = 0;
    }
    // The room goes before the peer, the records and the world it may still use while it leaves.
    ~RoomActorTest() override { state.reset(); }

    // Connects the client's link to the peer, with the own player on place 0 as the master.
    void LinkToPeer() {
        plat::INetHandler& net = *CInstanceMgr::Instance()->GetNetHandler();
        EXPECT_TRUE(net.Connect("127.0.0.1", peer.Port()));
        EXPECT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));
        room.ownSeat = 0;
        room.masterSeat = 0;
    }
    // Until every message the peer expects has come.
    bool Sent() { return PumpUntil(*CInstanceMgr::Instance()->GetNetHandler(), [&] { return peer.Done(); }); }
    // Every message sent before the fence has been expected: nothing else went out.
    bool Fenced(uint16_t fence = 65001) {
        peer.Expect(fence);
        SendToServer(CMsg(fence), 0);
        return Sent();
    }

    CPlayerInfo& Seat(uint8_t place, const char* name, bool male = true) {
        records[place] = std::make_unique<CPlayerInfo>(ActorRecord(name, male));
        room.seatPlayers[place] = records[place].get();
        room.seatStates[place] = 1;
        return *records[place];
    }

    ActorWorld world;
    CPlayerMgr players;
    CRoomInfo room;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    std::unique_ptr<CPlayerInfo> records[16];
    std::unique_ptr<RoomState> state;
};
