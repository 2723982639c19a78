// An arrow-sequence play driven by hand (no state manager) into its song: six seated players on
// the demo bodies, two with a pet and one with a pet child beside them, the play's screen, its
// data thread, the set-up, the start notice and the frames until the music runs (the frame
// benchmark's play).
#pragma once

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "DemoDress.h"
#include "DemoEffects.h"
#include "QkPlayData.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "modes/ScriptMgr.h"
#include "platform/net/Msg.h"
#include "scene/3DEftMgr.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "store/ActPrizeCache.h"
#include "system/CameraMgr.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

class QkPlayStage {
public:
    static constexpr int SEATS = 6;

    // The session must exist first: the files go into its folder.
    explicit QkPlayStage(uint8_t subMode = 0) {
        auto loose = [](const std::string& name, const std::string& bytes) {
            std::string path = "Datas/" + name;
            std::replace(path.begin(), path.end(), '\\', '/');
            QkTestWrite(path, bytes);
        };
        for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), CompanionPackFiles()})
            for (const auto& [name, bytes] : files)
                if (name.rfind("UI\\", 0) != 0) loose(name, bytes);
        for (const auto& [name, bytes] : DemoQkMotionFiles()) loose(name, bytes);
        for (const auto& [name, bytes] : DemoEffectFiles()) loose("3DEft\\" + name, bytes);
        cameras.Initialize();
        motions.LoadAll();
        effects.LoadAll();
        config = QkTestTables();
        room.qkSongId = static_cast<int32_t>(DemoArrowSong::NUMBER);
        room.qkSubMode = subMode;
        room.SetGameSeed(20261215);
        room.sceneId = CScene::NO_PACK_SCENE;
        room.ownSeat = 0;
        for (int seat = 0; seat < SEATS; ++seat) {
            CPlayerInfo& p = seated[seat];
            std::snprintf(p.name, sizeof p.name, "舞者%d", seat);
            p.gender = static_cast<uint8_t>(seat % 2);
            p.team = static_cast<uint8_t>(seat % 4);
            room.seatPlayers[seat] = &p;
            room.seatStates[seat] = 1;
        }
        for (int seat : {1, 4}) {
            seated[seat].pets[0] = new CPetInfo();
            seated[seat].pets[0]->petValueA = demo_dress::PET;
            seated[seat].pets[0]->petByteB = 0;
            seated[seat].currentPet = seated[seat].pets[0];
        }
        seated[2].petChild = new CPetChildInfo();
        seated[2].petChild->childId = demo_dress::BABY;
        players.ownPlayer = &seated[0];
    }
    ~QkPlayStage() {
        if (play) play->Leave();
        play.reset();
        for (auto& seat : room.seatPlayers) seat = nullptr;
        players.ownPlayer = nullptr;
        motions.ReleaseAll();
        effects.ClearAll();
        scene.ClearScene();
        ReleaseDomTables();
    }
    QkPlayStage(const QkPlayStage&) = delete;
    QkPlayStage& operator=(const QkPlayStage&) = delete;

    // The screen, the data thread and the set-up, the start notice at once, and frames until the
    // music runs and `frames` more; false when the play did not get into its song.
    bool RunToSong(UiSession& ui, int frames) {
        play = std::make_unique<CStateGamePlay_QK>();
        play->Prepare();
        play->Load2DInterface();
        play->Initialize();
        for (int i = 0; i < 500 && play->WaitLoading() != 0; ++i) {
        }
        for (int i = 0; i < 200 && play->GetPhase() < 2; ++i) Step(ui);
        if (play->GetPhase() != 2) return false;
        plat::CMsg start(CStateGamePlay_QK::MSG_PLAY_START);
        start << QkTestGameNow();
        start.Clear();
        play->OnMessage(start);
        for (int i = 0; i < 400 && play->GetPhase() != 5; ++i) Step(ui);
        if (play->GetPhase() != 5) return false;
        for (int i = 0; i < frames; ++i) Step(ui);
        return true;
    }
    // One frame: the session's clock and UI, the scene's animations, the effects, the play's step.
    void Step(UiSession& ui) {
        ui.Frame();
        scene.Update();
        effects.Update();
        play->MainStep();
    }

    CUserSettings settings;
    CRoomInfo room;
    CPlayerMgr players;
    CUIPicMgr pictures;
    CScriptMgr scripts;
    CActPrizeCache prizes;
    std::unique_ptr<CServerConfig> config;
    CResourceMgr resources;
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib motions;
    C3DEftMgr effects;
    CPlayerInfo seated[SEATS];
    std::unique_ptr<CStateGamePlay_QK> play;
};
