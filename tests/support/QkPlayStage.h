// An arrow-sequence play driven by hand (no state manager) into its song: six seated players on
// the demo bodies, two with a pet and one with a pet child beside them, the play's screen, its
// data thread, the set-up, the start notice and the frames until the music runs; the demo camera
// paths and judge board pictures, so the play's camera lists and board load (the frame
// benchmark's and the on-screen golden's play).
#pragma once

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "DemoCameras.h"
#include "DemoDress.h"
#include "DemoEffects.h"
#include "DemoQkBoard.h"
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
        for (const auto& files :
             {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), CompanionPackFiles(), DemoCameraPackFiles()})
            for (const auto& [name, bytes] : files)
                if (name.rfind("UI\\", 0) != 0) loose(name, bytes);
        for (const auto& [name, bytes] : DemoQkMotionFiles()) loose(name, bytes);
        for (const auto& [name, bytes] : DemoQkBoardFiles()) loose(name, bytes);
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
            // The demo's default bodies, so the dancers have parts to draw.
            const int32_t first = p.gender ? demo_dress::MAN_DEFAULT_FIRST : demo_dress::WOMAN_DEFAULT_FIRST;
            std::fill(std::begin(p.wornItems), std::end(p.wornItems), CPlayerInfo::EMPTY_ID);
            std::fill(std::begin(p.baseParts), std::end(p.baseParts), CPlayerInfo::EMPTY_ID);
            for (int slot = 0; slot < AVATAR_DEMO_PARTS; ++slot) p.wornItems[slot] = p.baseParts[slot] = first + slot;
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
    // One frame in the game's update order: the camera, the session's clock and UI, the scene's
    // animations, the effects, the play's step.
    void Step(UiSession& ui, uint32_t ms = UiSession::kFrameMs) {
        cameras.Update();
        ui.Frame(ms);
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
