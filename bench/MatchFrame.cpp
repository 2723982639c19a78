// A contest match frame on the null back ends with six dancers on the stage and the round's
// playfield: the match's frame step (notes, segment timer, name tags, bubbles, ranking, leader,
// camera), its render and the UI manager's update and 2D passes. Bar: 4 ms of processor time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "AvatarWriter.h"
#include "DemoDancers.h"
#include "DemoMatchPlay.h"
#include "DemoSong.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "note/NoteMgr.h"
#include "scene/Scene.h"
#include "state/match/StateGameplayMatch.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"

namespace {

void BM_MatchFrameSixDancers(benchmark::State& state) {
    UiSession ui(SongTestUiFiles());
    SongTestWorld world(ui);
    CResourceMgr resources;
    CSceneMgr scenes;
    CCameraMgr cameras;
    // The dancers' routines and step motions too: without them no dancer dances.
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), DemoDancerPackFiles()})
        for (const auto& [name, bytes] : files)
            if (name.rfind("UI\\", 0) != 0) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    CRoomInfo& room = *world.room;
    room.gameMode = 0;
    room.sceneId = CScene::NO_PACK_SCENE;
    room.ownSeat = 0;
    CPlayerInfo seated[6];
    for (int seat = 0; seat < 6; ++seat) {
        seated[seat].Clear();
        std::snprintf(seated[seat].name, sizeof seated[seat].name, "选手%d", seat);
        seated[seat].gender = static_cast<uint8_t>(seat % 2);
        room.seatPlayers[seat] = &seated[seat];
        room.seatStates[seat] = 1;
    }
    world.players->ownPlayer = &seated[0];

    auto match = std::make_unique<CStateGameplayMatch>();
    match->Prepare();
    match->Load2DInterface();
    match->Initialize();
    match->MainStep();
    for (uint8_t r = 0; r < 5; ++r) {
        plat::CMsg data(CStateGameplayMatch::MSG_MUSIC_DATA_ACK);
        data << uint32_t{0} << uint32_t{0xFFFFFFu + kSongTestNumber} << uint8_t{0};
        const NoteInfo& chart = DemoSong().chartInfo;
        data.WriteData(chart.bytes.data(), chart.bytes.size());
        data.WriteData(chart.bytes.data(), chart.bytes.size());
        data.Clear();
        match->OnMessage(data);
    }
    match->MainStep();
    plat::CMsg notice = CDemoMatchPlay::RoundNotice();
    notice.Clear();
    match->OnMessage(notice);
    plat::CMsg start(CStateGameplayMatch::MSG_GAME_OVER_NTF);
    start << uint32_t{SongTestGameNow() + 100};
    start.Clear();
    match->OnMessage(start);
    for (int i = 0; i < 600 && match->GetPhase() != 5; ++i) {
        match->MainStep();
        ui.Frame();
    }
    if (match->GetPhase() != 5 || match->GetDancerCount() != 6 || !match->GetDancer(5)) {
        state.SkipWithError("the match did not reach its round with six dancers");
    } else {
        for (auto _ : state) {
            match->MainStep();
            match->Render();
            ui.Frame();
        }
    }
    match->Leave();
    match.reset();
    for (auto& player : room.seatPlayers) player = nullptr;
    world.players->ownPlayer = nullptr;
}

// Six hundred frames stay inside the round's song.
BENCHMARK(BM_MatchFrameSixDancers)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
