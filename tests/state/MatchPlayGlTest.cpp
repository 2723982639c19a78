// The contest match in its first round, drawn on the GL back end (offscreen SDL window), read back
// and held against a golden picture: the stage, the playfield of the round and the match screen.
// Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DemoJudgeScript.h"
#include "DemoMatchPlay.h"
#include "DemoSong.h"
#include "GameplayLayouts.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "modes/ScriptMgr.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/Scene.h"
#include "state/match/StateGameplayMatch.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kMatchPlayGlWidth = 800, kMatchPlayGlHeight = 600, kMatchPlayGlCell = 10;

const char* const kMatchPlayGolden[] = {
#include "MatchPlayGolden.inc"
};

void MatchPlayGlWrite(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::current_path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MatchPlayGlBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string MatchPlayGlSlashes(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

std::vector<std::pair<std::string, std::string>> MatchPlayGlFiles() {
    std::vector<std::pair<std::string, std::string>> files = GameplayScreenLayouts();
    for (const std::string& set : GameplayPictureSets())
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    return files;
}

class MatchPlayOnGl : public GlWindowTest<kMatchPlayGlWidth, kMatchPlayGlHeight> {};

TEST_F(MatchPlayOnGl, TheFirstRoundMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(MatchPlayGlFiles(), m_window);
        EXPECT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CUserSettings settings;
        CRoomInfo room;
        CPlayerMgr players;
        CScriptMgr scripts;
        CInputActionMap actions;
        CSongEntry song = MakeSong(11, 2, "比赛");
        song.SetRoutineFile("dance11.dps");
        song.SetChartFile("song11.nte");
        song.SetLength(0, 30);
        MatchPlayGlWrite("music/Songlist.dat", MatchPlayGlBytes(BuildSongList({song})));
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = {MakeRecord(11)};
        MatchPlayGlWrite("serverconfig.dat", MatchPlayGlBytes(BuildServerConfigImage(body, ServerConfigKey())));
        CServerConfig config;
        config.Load();
        for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript(false), 700)) config.ReceiveJudgeScriptPiece(piece);
        std::vector<DanceSegment> segments(3);
        for (DanceSegment& segment : segments) {
            segment.m_nSecondValue = 4;
            segment.m_steps.push_back(DanceStep{});
            segment.m_steps.back().m_strMotion = "step01";
        }
        MatchPlayGlWrite("Datas/Dance/dance11.dps", MatchPlayGlBytes(BuildDanceRoutine(3, 7, segments)));
        for (const auto& [name, bytes] : DemoSong().looseFiles)
            if (name == "Music\\demo.gn") MatchPlayGlWrite("Music/song11.ngn", bytes);
        for (const auto& files : {DemoNoteImageFiles(), DemoEffectSetFiles()})
            for (const auto& [name, bytes] : files) MatchPlayGlWrite("Datas/" + MatchPlayGlSlashes(name), bytes);
        CPlayerInfo own;
        own.Clear();
        std::snprintf(own.name, sizeof own.name, "%s", "舞者");
        players.ownPlayer = &own;
        room.gameMode = 0;
        room.sceneId = CScene::NO_PACK_SCENE;
        room.seatPlayers[0] = &own;
        room.seatStates[0] = 1;
        room.ownSeat = 0;

        auto match = std::make_unique<CStateGameplayMatch>();
        match->Prepare();
        match->Load2DInterface();
        match->Initialize();
        match->MainStep();
        for (uint8_t r = 0; r < 5; ++r) {
            plat::CMsg data(CStateGameplayMatch::MSG_MUSIC_DATA_ACK);
            data << uint32_t{0} << uint32_t{0xFFFFFFu + 11} << uint8_t{0};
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
        start << uint32_t{CInstanceMgr::Instance()->GetNormalTimer()->GetTime() + 100};
        start.Clear();
        match->OnMessage(start);
        for (int i = 0; i < 600 && match->GetPhase() != 5; ++i) {
            match->MainStep();
            ui.Frame();
        }
        EXPECT_EQ(match->GetPhase(), 5);
        for (int i = 0; i < 60; ++i) {
            match->MainStep();
            ui.Frame();
        }
        CRenderSysD3D& sys = ui.Env().Sys();
        if (sys.BeginScene()) {
            sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
            match->Render();
            ui.Mgr().Render();
            sys.EndScene();
            EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
            const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kMatchPlayGlWidth, kMatchPlayGlHeight);
            if (pixels.size() == size_t{kMatchPlayGlWidth} * kMatchPlayGlHeight) {
                WriteGoldenPicture(pixels, kMatchPlayGlWidth, kMatchPlayGlHeight);
                drawn = GlGoldenSample(pixels, kMatchPlayGlWidth, kMatchPlayGlHeight, kMatchPlayGlCell);
            }
        }
        match->Leave();
        match.reset();
        room.seatPlayers[0] = nullptr;
        players.ownPlayer = nullptr;
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kMatchPlayGolden, std::size(kMatchPlayGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
