// The contest match in its first round, drawn on the GL back end (offscreen SDL window), read back
// and held against a golden picture: the stage, the playfield of the round and the match screen;
// and the stage contest's round with its portraits and the tug-of-war bar, the player ahead.
// Fails, never skips, when no GL context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AvatarWriter.h"
#include "DemoJudgeScript.h"
#include "DemoMatchPlay.h"
#include "DemoSong.h"
#include "GameplayLayouts.h"
#include "GlGolden.h"
#include "GlWindowTest.h"
#include "HallLayouts.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "PicSetWriter.h"
#include "StageLayouts.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/result/MatchStatisStageDlg.h"
#include "modes/ScriptMgr.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/GlWindow.h"
#include "scene/Scene.h"
#include "state/match/StateGameplayMatch.h"
#include "state/match/StateGameplayMatchStage.h"
#include "system/InputActionMap.h"
#include "system/InstanceMgr.h"
#include "system/Resource.h"
#include "system/SceneMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Renders the running first round of two contest states through real GL and compares a coarse
// sample of the picture with a stored one. Each test opens a UI session, writes the song files
// into its game folder, seats the players, and then drives the state by hand: its loading calls,
// the music data and notices passed straight to OnMessage, and frames stepped until the song runs.
// One shared routine draws and samples the frame. The session must exist before files are written,
// and the picture depends on how many frames are stepped before the draw.
constexpr uint32_t kMatchPlayGlWidth = 800, kMatchPlayGlHeight = 600, kMatchPlayGlCell = 10;

// The included file supplies the array's elements, so its length is taken with std::size where the
// samples are compared.
const char* const kMatchPlayGolden[] = {
#include "MatchPlayGolden.inc"
};

const char* const kMatchStageGolden[] = {
#include "MatchStageGolden.inc"
};

// The path is relative to the current directory, which has to be the session's game folder by
// then, so call this only once the UiSession is built. Missing parent folders are created, and
// binary mode keeps the bytes unchanged on Windows.
void MatchPlayGlWrite(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::current_path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MatchPlayGlBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Pack names use backslashes; as loose files they need forward slashes, or a POSIX system would
// take the whole name for one file name.
std::string MatchPlayGlSlashes(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// The stage set: its plain picture, the portraits, the awards and the walk strip.
std::vector<std::pair<std::string, std::string>> MatchStageGlPictureFiles(const std::string& set) {
    std::vector<std::pair<std::string, std::string>> files = PlainPictureSetFiles(set);
    const std::string lower = "gameplay\\playmatchstage\\";
    // The plain picture comes first and the part's pictures are appended behind it, the animations
    // likewise. The three tables are written from these two lists together, so their order
    // matters.
    std::vector<std::string> pictures{set + "plain.png"};
    std::vector<PicSetAnimation> animations{PicSetAnimation{lower + "plain.an", {PicSetFrame{}}}};
    const DemoPicSetPart part = StagePictures(lower, 1);
    pictures.insert(pictures.end(), part.pictures.begin(), part.pictures.end());
    animations.insert(animations.end(), part.animations.begin(), part.animations.end());
    const PicSetTables tables = WritePicSet(pictures, animations);
    for (auto& [name, bytes] : files) {
        // The plain set already carries these three tables. They are replaced in place so that
        // they also cover the stage pictures, while the set's other files stay as they were.
        if (name == set + "pid.dat") bytes = tables.pid;
        if (name == set + "ani.dat") bytes = tables.ani;
        if (name == set + "ann.dat") bytes = tables.ann;
    }
    // The pack holds what the demo folder keeps below "UI\".
    for (const auto& [name, bytes] : part.files) files.push_back({name.substr(3), bytes});
    return files;
}

std::vector<std::pair<std::string, std::string>> MatchPlayGlFiles(bool stage = false) {
    std::vector<std::pair<std::string, std::string>> files = GameplayScreenLayouts();
    // With the flag set, just the one set whose name matches exactly, case included, gets the
    // stage pictures; the others stay plain. Without it the stage set is plain too.
    for (const std::string& set : GameplayPictureSets())
        for (auto& file : stage && set == "gameplay\\PlayMatchStage\\" ? MatchStageGlPictureFiles(set) : PlainPictureSetFiles(set))
            files.push_back(std::move(file));
    return files;
}

// The round's song: list, server records, judge script, routine, chart sound, note pictures.
void MatchPlayGlWriteSong(CServerConfig& config) {
    // The number 11 ties the pieces together: this list entry, the server record below and the id
    // in the music data must agree for the rounds to find the song.
    CSongEntry song = MakeSong(11, 2, "比赛");
    song.SetRoutineFile("dance11.dps");
    song.SetChartFile("song11.nte");
    song.SetLength(0, 30);
    MatchPlayGlWrite("music/Songlist.dat", MatchPlayGlBytes(BuildSongList({song})));
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(11)};
    MatchPlayGlWrite("serverconfig.dat", MatchPlayGlBytes(BuildServerConfigImage(body, ServerConfigKey())));
    // Loaded once the song list and the server configuration are on disk; the judge script does
    // not come from a file but is handed over afterwards in pieces, as messages.
    config.Load();
    for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript(false), 700)) config.ReceiveJudgeScriptPiece(piece);
    std::vector<DanceSegment> segments(3);
    for (DanceSegment& segment : segments) {
        segment.m_nSecondValue = 4;
        segment.m_steps.push_back(DanceStep{});
        segment.m_steps.back().m_strMotion = "step01";
    }
    MatchPlayGlWrite("Datas/Dance/dance11.dps", MatchPlayGlBytes(BuildDanceRoutine(3, 7, segments)));
    // Of the demo song's loose files just this one is taken, renamed to go with song 11.
    for (const auto& [name, bytes] : DemoSong().looseFiles)
        if (name == "Music\\demo.gn") MatchPlayGlWrite("Music/song11.ngn", bytes);
    for (const auto& files : {DemoNoteImageFiles(), DemoEffectSetFiles()})
        for (const auto& [name, bytes] : files) MatchPlayGlWrite("Datas/" + MatchPlayGlSlashes(name), bytes);
}

// The five rounds' music data, all of the test song.
void MatchPlayGlSendRounds(CStateGameplayMatch& match) {
    for (uint8_t r = 0; r < 5; ++r) {
        plat::CMsg data(CStateGameplayMatch::MSG_MUSIC_DATA_ACK);
        // The leading 0 accepts the round. The id is sent with an offset: 0xFFFFFF + 11 is 2^24 +
        // 10, which the match turns back into 11, just as 2^24 + 5 becomes 6.
        data << uint32_t{0} << uint32_t{0xFFFFFFu + 11} << uint8_t{0};
        const NoteInfo& chart = DemoSong().chartInfo;
        // A round carries two note records; both are the same demo chart here.
        data.WriteData(chart.bytes.data(), chart.bytes.size());
        data.WriteData(chart.bytes.data(), chart.bytes.size());
        // Clear follows the last write, and the handler still has to read the fields written
        // above, so don't take it for emptying the message or move it ahead of the writes.
        data.Clear();
        match.OnMessage(data);
    }
}

// Draws one frame of the play and the UI and samples it; empty when nothing could be read.
std::vector<std::string> MatchPlayGlDraw(UiSession& ui, CStateGameplayMatch& match) {
    // The match is drawn first and the UI controls over it. The swap has to come before the read,
    // because the pixels are taken from the front buffer.
    CRenderSysD3D& sys = ui.Env().Sys();
    if (!sys.BeginScene()) return {};
    sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
    match.Render();
    ui.Mgr().Render();
    sys.EndScene();
    EXPECT_EQ(sys.SwapBuffers(), plat::D3D_OK);
    const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), kMatchPlayGlWidth, kMatchPlayGlHeight);
    // A complete read is 800 x 600 = 480000 pixels; a different count yields an empty sample
    // rather than a partial one.
    if (pixels.size() != size_t{kMatchPlayGlWidth} * kMatchPlayGlHeight) return {};
    WriteGoldenPicture(pixels, kMatchPlayGlWidth, kMatchPlayGlHeight);
    return GlGoldenSample(pixels, kMatchPlayGlWidth, kMatchPlayGlHeight, kMatchPlayGlCell);
}

class MatchPlayOnGl : public GlWindowTest<kMatchPlayGlWidth, kMatchPlayGlHeight> {};

TEST_F(MatchPlayOnGl, TheFirstRoundMatchesTheGolden) {
    // Declared outside the block so that the comparison runs after the session, the state and the
    // managers are gone.
    std::vector<std::string> drawn;
    {
        UiSession ui(MatchPlayGlFiles(), m_window);
        // A null device would draw nothing worth comparing, so the test first makes sure that the
        // session really runs on GL.
        EXPECT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CUserSettings settings;
        CRoomInfo room;
        CPlayerMgr players;
        CScriptMgr scripts;
        CInputActionMap actions;
        CServerConfig config;
        MatchPlayGlWriteSong(config);
        CPlayerInfo own;
        own.Clear();
        std::snprintf(own.name, sizeof own.name, "%s", "舞者");
        players.ownPlayer = &own;
        room.gameMode = 0;
        room.sceneId = CScene::NO_PACK_SCENE;
        room.seatPlayers[0] = &own;
        room.seatStates[0] = 1;
        room.ownSeat = 0;

        // No state manager or scripted server takes part here, so the test makes the calls itself,
        // in this order, before the first step.
        auto match = std::make_unique<CStateGameplayMatch>();
        match->Prepare();
        match->Load2DInterface();
        match->Initialize();
        match->MainStep();
        MatchPlayGlSendRounds(*match);
        match->MainStep();
        plat::CMsg notice = CDemoMatchPlay::RoundNotice();
        notice.Clear();
        match->OnMessage(notice);
        plat::CMsg start(CStateGameplayMatch::MSG_GAME_OVER_NTF);
        // The round starts 100 ms ahead on the game timer. Despite the constant's name, this
        // message carries the start time of round 1, and the countdown begins on the first
        // millisecond past it.
        start << uint32_t{CInstanceMgr::Instance()->GetNormalTimer()->GetTime() + 100};
        start.Clear();
        match->OnMessage(start);
        // Phase 5 is the running song. The limit of 600 frames keeps a match that never gets there
        // from hanging the test; the check below then reports it.
        for (int i = 0; i < 600 && match->GetPhase() != 5; ++i) {
            match->MainStep();
            ui.Frame();
        }
        EXPECT_EQ(match->GetPhase(), 5);
        // Sixty more frames bring the round to the moment the golden picture shows; another count
        // would move the picture on.
        for (int i = 0; i < 60; ++i) {
            match->MainStep();
            ui.Frame();
        }
        drawn = MatchPlayGlDraw(ui, *match);
        match->Leave();
        match.reset();
        // The player record is declared after the room and the player manager and so is destroyed
        // before them. Their pointers to it are cleared first, once the state that used them is
        // gone.
        room.seatPlayers[0] = nullptr;
        players.ownPlayer = nullptr;
    }
    EXPECT_EQ(GlGoldenMismatches(drawn, kMatchPlayGolden, std::size(kMatchPlayGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

// The stage contest's first round: the opponent on seat 0 and the player on seat 1 dance on the
// stage; after six perfect notes the player is ahead of the opponent's share of the target, so
// the player's half of the bar shows and its centre mark has moved right of the middle.
TEST_F(MatchPlayOnGl, TheStageRoundShowsTheTugOfWarBarAndMatchesTheGolden) {
    std::vector<std::string> drawn;
    {
        UiSession ui(MatchPlayGlFiles(true), m_window);
        // Into the session's game folder: both contestants get figures.
        for (const auto& files : {AvatarPackFiles(), MotionPackFiles()})
            for (const auto& [name, bytes] : files)
                if (name.rfind("UI\\", 0) != 0) MatchPlayGlWrite("Datas/" + MatchPlayGlSlashes(name), bytes);
        EXPECT_FALSE(ui.Env().Device().IsNullBackend());
        CUIPicMgr pictures;
        CUserSettings settings;
        CRoomInfo room;
        CPlayerMgr players;
        CScriptMgr scripts;
        CInputActionMap actions;
        // These two managers are needed just in this test, where the contestants have figures made
        // from the avatar and motion packs.
        CResourceMgr resources;
        CSceneMgr sceneMgr;
        CServerConfig config;
        MatchPlayGlWriteSong(config);
        CPlayerInfo own, opponent;
        own.Clear();
        opponent.Clear();
        std::snprintf(own.name, sizeof own.name, "%s", "舞者");
        std::snprintf(opponent.name, sizeof opponent.name, "%s", "舞台精灵");
        players.ownPlayer = &own;
        room.gameMode = 0;
        room.sceneId = CScene::NO_PACK_SCENE;
        room.seatPlayers[0] = &opponent;
        room.seatPlayers[1] = &own;
        room.seatStates[0] = room.seatStates[1] = 1;
        // Must name the seat that holds the own player, here 1, since the opponent sits on 0.
        room.ownSeat = 1;
        room.channelGroup = CMatchStatisStageDlg::STAGE_ROOM_MODE;
        room.startData.stageRounds[0] = {200, 300, 400, 500, 600};

        auto stage = std::make_unique<CStateGameplayMatch_Stage>();
        stage->Prepare();
        stage->Load2DInterface();
        stage->Initialize();
        stage->MainStep();
        MatchPlayGlSendRounds(*stage);
        stage->MainStep();
        // The stage contest opens its round with a notice of its own, sent without a body, where
        // the plain match takes the round notice.
        plat::CMsg notice(CStateGameplayMatch_Stage::MSG_MATCH_STAGE_NTF);
        notice.Clear();
        stage->OnMessage(notice);
        plat::CMsg start(CStateGameplayMatch::MSG_GAME_OVER_NTF);
        start << uint32_t{CInstanceMgr::Instance()->GetNormalTimer()->GetTime() + 100};
        start.Clear();
        stage->OnMessage(start);
        for (int i = 0; i < 600 && stage->GetPhase() != 5; ++i) {
            stage->MainStep();
            ui.Frame();
        }
        EXPECT_EQ(stage->GetPhase(), 5);
        // Unlike the phase check above, a missing dancer ends the test at once, before the
        // judgements are made.
        ASSERT_NE(stage->GetOwnDancer(), nullptr);
        // Equal scores at the round's start: the mark in the middle.
        const int32_t middle = stage->GetBar().markerX;
        // Judgements are fed in directly, without key presses; 4 is the perfect grade. The
        // marker's middle position was read beforehand, as these six calls move it.
        for (int i = 0; i < 6; ++i) stage->OnJudgement(4);
        EXPECT_GT(stage->GetMeScore(), stage->GetOpponentScore());
        const MatchStageBar bar = stage->GetBar();
        EXPECT_TRUE(bar.showMe);
        EXPECT_FALSE(bar.showOpponent);
        EXPECT_GT(bar.markerX, middle);
        // Thirty further frames let the displays take up the new scores before the picture is
        // drawn.
        for (int i = 0; i < 30; ++i) {
            stage->MainStep();
            ui.Frame();
        }
        drawn = MatchPlayGlDraw(ui, *stage);
        stage->Leave();
        stage.reset();
        // Both seats point to local records, so both are emptied before the block ends.
        room.seatPlayers[0] = room.seatPlayers[1] = nullptr;
        players.ownPlayer = nullptr;
    }
    // No sampled difference is tolerated; on failure the drawn samples are printed in full.
    EXPECT_EQ(GlGoldenMismatches(drawn, kMatchStageGolden, std::size(kMatchStageGolden)), 0)
        << "drawn:\n" << GlGoldenDump(drawn);
}

}  // namespace
