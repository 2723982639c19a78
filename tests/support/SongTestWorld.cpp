/*
 * Builds everything a dance play needs to run under test, and steps and draws that play. The
 * world's constructor writes the song lists, server configuration, charts, routines and pictures
 * below the current folder, then loads the configuration, fills the room and installs the state
 * factory that makes the real play. The run helper then steps the session frame by frame until a
 * condition holds, and the two frame helpers draw one picture and return it as sampled cells. The
 * session has to exist before the world, and its play has to be released before the world goes.
 */
#include "SongTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoupleLayouts.h"
#include "DemoActors.h"
#include "DemoJudgeScript.h"
#include "DemoNoteLane.h"
#include "DemoSong.h"
#include "GameplayLayouts.h"
#include "GlGolden.h"
#include "HallLayouts.h"
#include "ResultLayouts.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "DanceRoutine.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx/D3DX.h"
#include "scene/Scene.h"
#include "state/play/StateGameplay.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/RenderSysD3D.h"
#include "system/SceneMgr.h"
#include "CallRef.h"

using plat::CMsg;

void SongTestWrite(const std::string& relative, const std::string& bytes) {
    // The name is resolved against the current folder at the time of the call, so the session's
    // folder must already be current. A file of the same name is replaced.
    const std::filesystem::path path = std::filesystem::current_path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SongTestWriteRoutine(int segments) {
    std::vector<DanceSegment> list(static_cast<size_t>(segments));
    // Each segment gets exactly one step, and all of them use the same motion, so a longer routine
    // differs only in its number of segments.
    for (DanceSegment& segment : list) {
        segment.m_nSecondValue = 4;
        segment.m_steps.push_back(DanceStep{});
        segment.m_steps.back().m_strMotion = "step01";
    }
    const std::string routine = SongTestBytes(BuildDanceRoutine(3, 7, list));
    SongTestWrite("Datas/Dance/dance11.dps", routine);
    SongTestWrite("Datas/Dance/zantudance/dance11.dps", routine);  // the Zantu keys' pack
    // The dancers' own routines of each difficulty, which the special dance plays.
    for (const auto& [level, count] : {std::pair{'E', 6}, std::pair{'N', 8}, std::pair{'H', 8}})
        for (int n = 1; n <= count; ++n)
            SongTestWrite(std::string("Datas/Dance/breaking_") + level + "_" + std::to_string(n) + ".dps", routine);
}

std::string SongTestBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string SongTestSlashes(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

std::vector<std::pair<std::string, std::string>> SongTestUiFiles() {
    std::vector<std::pair<std::string, std::string>> files = GameplayScreenLayouts();
    // The expression set is left out here because its pictures and tables are added below from the
    // demo bubbles; taking both would list the same names twice.
    for (const std::string& set : GameplayPictureSets())
        if (set != "PlayingExp\\")
            for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    // The expression bubbles with their frames, so that they show on the dancers.
    const DemoPicSetPart bubbles = DemoPlayBubblePictures(0);
    const PicSetTables tables = WritePicSet(bubbles.pictures, bubbles.animations);
    // The first folder of the name is cut off: "A\B\c" becomes "B\c". A name without a backslash
    // stays whole, since npos + 1 wraps to 0.
    for (const auto& [name, bytes] : bubbles.files) files.push_back({name.substr(name.find('\\') + 1), bytes});
    files.push_back({"PlayingExp\\pid.dat", tables.pid});
    files.push_back({"PlayingExp\\ani.dat", tables.ani});
    files.push_back({"PlayingExp\\ann.dat", tables.ann});
    for (auto& file : ResultLayouts()) files.push_back(std::move(file));
    files.push_back(PartnerGameLayout());  // the cup game after a partner room's result
    return files;
}

CMsg SongTestMsg(uint16_t id, uint32_t value) {
    CMsg msg(id);
    msg << value;
    return msg;
}

uint32_t SongTestGameNow() { return CInstanceMgr::Instance()->GetNormalTimer()->GetTime(); }
uint32_t SongTestLocalNow() { return CInstanceMgr::Instance()->GetLocalTime()->GetTime(); }

bool SongTestRunUntil(UiSession& ui, CallRef<bool()> done, int frames, uint32_t ms) {
    // The condition is tested after each frame, so at least one frame runs even if it already
    // holds, and with zero frames it is never asked. The network wait follows frames 8, 16, 24 and
    // so on, which makes 75 waits in 600 frames; without them a fast loop could use up its frames
    // before the scripted server's answer arrives.
    for (int i = 0; i < frames; ++i) {
        ui.Frame(ms);
        if (done()) return true;
        if (i % 8 == 7) CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
    }
    return false;
}

// Failures here come back as an empty list without failing the test, so the caller has to check
// for it.
std::vector<std::string> SongTestGlFrame(UiSession& ui, uint32_t width, uint32_t height, uint32_t cell) {
    CRenderSysD3D& sys = ui.Env().Sys();
    if (!sys.BeginScene()) return {};
    sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    plat::D3DXMATRIX camera;
    // A fixed view of 45 degrees at 4:3 stands in for the camera manager, which this helper does
    // not need.
    plat::D3DXMatrixPerspectiveFovLH(&camera, 3.14159265f / 4, 4.0f / 3.0f, 5.0f, 75000.0f);
    sys.SetProjectionTransform(&camera);
    ui.States().RenderState();
    // Only the depth is cleared, so the layout is drawn over the state's picture and is not hidden
    // by depths the state wrote.
    sys.Clear(plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ui.Mgr().Render();
    sys.EndScene();
    if (sys.SwapBuffers() != plat::D3D_OK) return {};
    const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), width, height);
    // The product is taken in size_t so that it is not cut to 32 bits. A short read stops here,
    // before the picture is written or sampled.
    if (pixels.size() != size_t{width} * height) return {};
    WriteGoldenPicture(pixels, width, height);
    return GlGoldenSample(pixels, width, height, cell);
}

std::vector<std::string> SongTestGlStageFrame(UiSession& ui, uint32_t width, uint32_t height, uint32_t cell,
                                              std::vector<uint32_t>* keep) {
    CRenderSysD3D& sys = ui.Env().Sys();
    if (!sys.BeginScene()) {
        ADD_FAILURE() << "no scene";
        return {};
    }
    sys.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
    // Applied before the stage and again before the state's pass, because a UI layer is drawn
    // ahead of each and neither should depend on the transforms that layer leaves set.
    auto applyCamera = [&] {
        sys.SetViewTransform(&g_pCameraMgr->GetView());
        sys.SetProjectionTransform(&g_pCameraMgr->GetProjection());
    };
    ui.Mgr().RenderBackLayer();
    applyCamera();
    g_pSceneMgr->Render();
    ui.Mgr().RenderSlotLayer();
    applyCamera();
    ui.States().RenderState();
    sys.Clear(plat::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ui.Mgr().Render();
    sys.EndScene();
    if (sys.SwapBuffers() != plat::D3D_OK) {
        ADD_FAILURE() << "no swap";
        return {};
    }
    const std::vector<uint32_t> pixels = ReadFrontBufferRgb(sys.GetDevice(), width, height);
    if (pixels.size() != size_t{width} * height) {
        ADD_FAILURE() << "read back " << pixels.size();
        return {};
    }
    WriteGoldenPicture(pixels, width, height);
    // Filled only once the whole frame has been read back; after a failure the caller's vector
    // keeps its old contents.
    if (keep) *keep = pixels;
    return GlGoldenSample(pixels, width, height, cell);
}

// The order matters: lists and configuration are written before Load() reads them, and the judge
// script is delivered to the configuration that Load() has filled.
SongTestWorld::SongTestWorld(UiSession& ui) {
    settings = std::make_unique<CUserSettings>();
    room = std::make_unique<CRoomInfo>();
    players = std::make_unique<CPlayerMgr>();
    pictures = std::make_unique<CUIPicMgr>();
    // The demo chart under the song's chart name, its check record as the game start left it,
    // the note pictures and effect sets; a routine of three segments of four units.
    CSongEntry song = MakeSong(kSongTestNumber, 2, "演示");
    song.SetRoutineFile("dance11.dps");
    song.SetChartFile("song11.nte");
    song.SetLength(0, 30);
    song.SetLevel(0, 3);
    SongTestWrite("music/Songlist.dat", SongTestBytes(BuildSongList({song})));
    // The drum, the move-up and six keys, the lean rooms and the Zantu keys find the same song in
    // their own lists.
    for (const char* list : {"music/Drum/Songlist.dat", "music/MoveUp/Songlist.dat", "music/Sixkey/Songlist.dat",
                             "music/RavAdiz/Songlist.dat", "music/Zantu/Songlist.dat"})
        SongTestWrite(list, SongTestBytes(BuildSongList({song})));
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    // Each of the six modes gets a record for the same song number, matching the song lists
    // written above, so a test can switch the mode without building other data.
    for (SongMode mode : {SONG_MODE_DANCE, SONG_MODE_MOVEUP, SONG_MODE_DRUM, SONG_MODE_SIXKEY, SONG_MODE_RAVADIZ,
                          SONG_MODE_ZANTU})
        body.songRecords[mode] = {MakeRecord(kSongTestNumber)};
    SongTestWrite("serverconfig.dat", SongTestBytes(BuildServerConfigImage(body, ServerConfigKey())));
    config = std::make_unique<CServerConfig>();
    config->Load();
    for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript(false), 700)) config->ReceiveJudgeScriptPiece(piece);
    SongTestWriteRoutine(3);
    // Of the demo song's files only the chart and the music container are used. The chart's bytes
    // are copied unchanged under each mode's folder and file ending.
    for (const auto& [name, bytes] : DemoSong().looseFiles) {
        if (name == "Music\\demo.gn")
            // The plain keys' chart, the drum's, the move-up and six keys' and the lean room's under
            // their keys' ending, and the Zantu keys' (its music container beside it).
            for (const char* chart : {"Music/song11.ngn", "Music/Drum/song11.nnewGn", "Music/MoveUp/song11.nnewGn",
                                      "Music/sixkey/song11.nnewGn", "Music/RavAdiz/song11.nnewGn",
                                      "Music/Zantu/song11.ngn"})
                SongTestWrite(chart, bytes);
        if (name == "Music\\demo.gm") SongTestWrite("Music/Zantu/song11..gm", bytes);
    }
    for (const auto& files : {DemoNoteImageFiles(), DemoEffectSetFiles()})
        for (const auto& [name, bytes] : files) SongTestWrite("Datas/" + SongTestSlashes(name), bytes);
    // The check record comes from the same demo song as the chart files, so a changed demo chart
    // keeps both in step.
    const NoteInfo& info = DemoSong().chartInfo;
    room->startData.noteInfo[0].assign(info.bytes.begin(), info.bytes.end());
    room->gameMode = 0;
    room->songId = kSongTestNumber;
    room->ravAdizSongId = kSongTestNumber;
    room->sceneId = CScene::NO_PACK_SCENE;  // the stage's pictures are not what is tested
    room->seatStates[0] = 1;
    room->ownSeat = 0;
    room->firstLeaveFlag = 1;
    // This replaces the factory the session installed. Only the play's id gives a real state; any
    // other id gives a recording state, so leaving the play does not start another real screen.
    ui.States().SetStateFactory([](int id) -> IState* {
        if (id == CStateGameplay::STATE_ID) return new CStateGameplay();
        return new RecordingState();
    });
    // The loader's wait ignores the time it is passed and allows up to 5000 ms, so that a slow
    // machine still finishes loading.
    CStateGameplay::SetLoaderWait([](plat::Event& done, uint32_t) { return done.Wait(5000); });
}

// The wait hook is static and would otherwise carry over into the next test.
SongTestWorld::~SongTestWorld() { CStateGameplay::SetLoaderWait(nullptr); }

SongTestHunt::SongTestHunt(CRoomInfo& room, int32_t hp) : m_room(room) {
    m_room.playRoomType = 2;
    // The factory is set before Create, so that the monster can look up KIND through
    // GetDefinition, which answers null for other kinds.
    m_room.monster.Init(this);
    m_room.monster.Create(KIND, hp);
}

SongTestHunt::~SongTestHunt() {
    m_room.playRoomType = 0;
    // The monster must not keep a pointer to this factory once it is gone. The room is held by
    // reference and has to outlive the hunt.
    m_room.monster.Init(nullptr);
}
