// The contest match's test fixture: a song, its chart and routine on disk, the judge script, the
// own player seated, a scripted server and the match state built by the state factory.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include "2DControl/CtlBase.h"
#include "AudioFixtures.h"
#include "AudioSynth.h"
#include "AvatarWriter.h"
#include "ControlLookup.h"
#include "DemoJudgeScript.h"
#include "DemoMatchPlay.h"
#include "DemoResult.h"
#include "DemoSong.h"
#include "GameplayLayouts.h"
#include "HallLayouts.h"
#include "ResultLayouts.h"
#include "ScriptedPeer.h"
#include "StageLayouts.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "SongTestWorld.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/result/StatisticDlg.h"
#include "modes/ScriptMgr.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Dancer.h"
#include "scene/Scene.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayScore.h"
#include "state/match/MatchTables.h"
#include "state/match/StateGameplayMatch.h"
#include "state/match/StateGameplayMatchStage.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"
#include "CallRef.h"

namespace match_fixture {

inline constexpr int32_t kMatchTestSong = 11;

inline std::vector<std::pair<std::string, std::string>> MatchTestUiFiles() {
    std::vector<std::pair<std::string, std::string>> files = SongTestUiFiles();
    for (auto& file : StageStatisticsLayouts()) files.push_back(std::move(file));
    return files;
}

inline uint32_t MatchTestGameNow() { return SongTestGameNow(); }

// The music data of a round: the test song, a wire id of the song-id offset.
inline CMsg MatchTestMusicData(uint8_t difficulty) {
    CMsg msg(CStateGameplayMatch::MSG_MUSIC_DATA_ACK);
    msg << uint32_t{0} << uint32_t{0xFFFFFFu + kMatchTestSong} << difficulty;
    const NoteInfo& chart = DemoSong().chartInfo;
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    return msg;
}

// A sound player on the null audio device and the test song's music, a wave of `seconds` under
// the song's music name: the match reads the time left from the music it opened.
struct MatchTestSound {
    explicit MatchTestSound(int seconds) {
        UseNullAudio();
        if (!CSysMusic::Instance()) {
            music = std::make_unique<CSysMusic>();
            music->Init();
        }
        sound = std::make_unique<CSoundPlayer>();
        sound->InitDirectSound(0, nullptr);
        sound->CreateChannels();
        SongTestWrite("music/song11.ogg", SongTestBytes(MakeWav(std::vector<int16_t>(static_cast<size_t>(seconds) * 8000, 100), 1, 8000)));
    }
    std::unique_ptr<CSysMusic> music;
    std::unique_ptr<CSoundPlayer> sound;
};

class MatchPlayTest : public ::testing::Test {
protected:
    MatchPlayTest() : MatchPlayTest(MatchTestUiFiles()) {}
    explicit MatchPlayTest(const std::vector<std::pair<std::string, std::string>>& uiFiles) : ui(uiFiles) {
        world = std::make_unique<SongTestWorld>(ui);
        settings = world->settings.get();
        config = world->config.get();
        room = world->room.get();
        players = world->players.get();
        pictures = world->pictures.get();
        own.Clear();
        std::snprintf(own.name, sizeof own.name, "%s", "我");
        players->ownPlayer = &own;
        room->gameMode = 0;
        room->sceneId = CScene::NO_PACK_SCENE;
        room->channelGroup = 5;  // the contest channel: the result leaves the channel
        room->seatPlayers[0] = &own;
        room->seatStates[0] = 1;
        room->ownSeat = 0;
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateGameplayMatch::STATE_ID) return new CStateGameplayMatch();
            if (id == CStateGameplayMatch_Stage::STATE_ID) return new CStateGameplayMatch_Stage();
            return new RecordingState();
        });
        EXPECT_TRUE(ui.Connect(peer));
        for (uint16_t id : {uint16_t{4014}, uint16_t{4035}, uint16_t{4044}, CStatisticDlg::MSG_ACTIVITY_REQ,
                            CStatisticDlg::MSG_STATISTICS_REQ, uint16_t{3013}})
            peer.Ignore(id);
    }
    ~MatchPlayTest() override {
        ui.States().Release();
        room->seatPlayers[0] = nullptr;
        players->ownPlayer = nullptr;
    }

    // The demo avatar and motion packs as loose files of the game folder: the dancers of the
    // players are made.
    static void WriteAvatarFiles() {
        for (const auto& files : {AvatarPackFiles(), MotionPackFiles()})
            for (const auto& [name, bytes] : files) {
                if (name.rfind("UI\\", 0) == 0) continue;
                SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
            }
    }
    CStateGameplayMatch* Match() { return dynamic_cast<CStateGameplayMatch*>(ui.States().GetState()); }
    // Into the match, its five rounds loaded and the round notice taken.
    // `itemBlock` follows each round's two note records (the item table of play mode 5).
    void LoadMatch(const std::vector<uint8_t>& itemBlock = {}) {
        ASSERT_TRUE(ui.StartState());
        for (uint8_t r = 0; r < 5; ++r) {
            peer.Expect(CStateGameplayMatch::MSG_MUSIC_DATA_REQ).U8(r);
            CMsg data = MatchTestMusicData(r % 3);
            if (!itemBlock.empty()) data.WriteData(itemBlock.data(), itemBlock.size());
            peer.Send(data);
        }
        peer.Expect(CStateGameplayMatch::MSG_MATCH_LOADED_REQ);
        peer.Send(CDemoMatchPlay::RoundNotice());
        peer.Expect(CStateGameplayMatch::MSG_READY_TO_PLAY_REQ);
        ui.States().RequestState(CStateGameplayMatch::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Match() && Match()->GetPhase() == 2 && peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    // Q pressed with Ctrl held, at the keyboard.
    void CtrlQ() {
        ASSERT_TRUE(ui.HoldKey("Left Ctrl", true));
        EXPECT_TRUE(ui.PressKey("Q"));
        ASSERT_TRUE(ui.HoldKey("Left Ctrl", false));
    }
    bool RunUntil(CallRef<bool()> done, int frames = 600, uint32_t ms = UiSession::kFrameMs) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame(ms);
            if (done()) return true;
            if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }

    CPlayerInfo own;
    std::unique_ptr<SongTestWorld> world;  // outlives the session, as the room and records did
    CUserSettings* settings = nullptr;
    CServerConfig* config = nullptr;
    CRoomInfo* room = nullptr;
    CPlayerMgr* players = nullptr;
    CUIPicMgr* pictures = nullptr;
    CScriptMgr scripts;
    CInputActionMap actions;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

}  // namespace match_fixture
