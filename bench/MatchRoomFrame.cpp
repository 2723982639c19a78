// A full contest room on the null back ends: sixteen occupied slots with their head overlays and
// the six seat portraits' places, the room's frame step with the UI manager's update and 2D passes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "MatchRoomLayouts.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/matchroom/StateMatchRoom.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

void BM_FullMatchRoomFrame(benchmark::State& state) {
    UiSession ui({MatchRoomScreenLayout(), RoomPopMenuLayout()});
    CUserSettings settings;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    room.roomNumber = 1;
    SeatOwnPlayerAlone(room, players, "舞者");
    for (int slot = 1; slot < CStateMatchRoom::PLACES; ++slot) {
        CPlayerInfo record;
        std::snprintf(record.name, sizeof record.name, "选手%d", slot);
        record.level = static_cast<uint16_t>(10 * slot);
        record.team = static_cast<uint8_t>(slot % 4);
        record.roomNumber = room.roomNumber;
        players.AddPlayer(record, false, true);
        room.seatPlayers[slot] = players.FindPlayer(record.name);
        room.seatStates[slot] = 1;
    }
    auto screen = std::make_unique<CStateMatchRoom>();
    screen->Prepare();
    screen->Initialize();
    for (int i = 0; i < 60; ++i) {
        screen->MainStep();
        ui.Frame();
    }
    for (auto _ : state) {
        screen->MainStep();
        ui.Frame();
    }
    screen->Leave();
    screen.reset();
}

BENCHMARK(BM_FullMatchRoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace
