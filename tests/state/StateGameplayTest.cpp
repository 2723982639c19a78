// The dance play state against a scripted server: the room's modes remapped at construction, the
// loading picture, the picture folders taken and given back, the dance data read on its own
// thread while server messages wait, a load that fails going back to the room, the message table
// with both dialogs reading every message from its start, and leaving with 3013.
#include "state/StateGameplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameplayLayouts.h"
#include "HallLayouts.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// State id the play is entered from and falls back to; the fixture's factory builds a
// RecordingState for it.
constexpr int kPlayTestRoomState = 6;
// This number must agree in the song list, the server's dance records and room->songId, or the
// play cannot find the song.
constexpr int32_t kPlayTestSong = 11;

// Paths are relative to the working directory. The stream is a temporary, so the file is closed
// when the statement ends and can be read straight after the call; a second write to the same path
// replaces the first.
void PlayTestWrite(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = std::filesystem::current_path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

CSongEntry PlayTestSong(uint32_t number, const std::string& routine) {
    CSongEntry song = MakeSong(number, 2, "歌");
    song.SetRoutineFile(routine);
    song.SetChartFile("song11.nte");
    return song;
}

// Each segment gets one step, and the segment count is what the loading test later reads back
// through GetSegmentCount.
std::vector<uint8_t> PlayTestRoutine(int segments) {
    std::vector<DanceSegment> list(static_cast<size_t>(segments));
    for (DanceSegment& segment : list) {
        segment.m_nSecondValue = 4;
        segment.m_steps.push_back(DanceStep{});
        segment.m_steps.back().m_strMotion = "step01";
    }
    return BuildDanceRoutine(3, 7, list);
}

// The play's layouts and every picture folder it loads, each with one picture.
std::vector<std::pair<std::string, std::string>> PlayTestUiFiles() {
    std::vector<std::pair<std::string, std::string>> files = GameplayScreenLayouts();
    for (const std::string& set : GameplayPictureSets())
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    return files;
}

// Whether the folder's picture is loaded.
bool PlayTestSetLoaded(std::string set) {
    for (char& c : set) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Zero to begin with, so a lookup that leaves the sizes untouched counts as not loaded.
    int32_t width = 0, height = 0;
    g_pUIPicMgr->GetPicInfo(set + "plain.an", width, height);
    return width > 0;
}

// A message of the server's with one u32 field.
CMsg PlayTestMsg(uint16_t id, uint32_t value) {
    CMsg msg(id);
    msg << value;
    return msg;
}

// A dialog that notes the id and first field of every message it is given.
class PlayTestDialog : public CDlgBase {
public:
    void Create() override {}
    // Reading moves the message's read position. Two dialogs therefore note the same value only if
    // each is handed the message from its start.
    void OnMessage(plat::CMsg& msg) override {
        uint32_t first = 0;
        msg >> first;
        seen.push_back({msg.GetID(), first});
    }
    std::vector<std::pair<uint16_t, uint32_t>> seen;
};

class StateGameplayTest : public ::testing::Test {
protected:
    // Member order decides construction here: ui is declared last, so it is built after the peer
    // and the trust object, whatever the initializer list suggests.
    StateGameplayTest() : ui(PlayTestUiFiles()) {
        settings = std::make_unique<CUserSettings>();
        room = std::make_unique<CRoomInfo>();
        players = std::make_unique<CPlayerMgr>();
        pictures = std::make_unique<CUIPicMgr>();
        WriteSongs("dance11.dps");
        PlayTestWrite("Datas/Dance/dance11.dps", PlayTestRoutine(3));
        room->gameMode = 0;
        room->songId = kPlayTestSong;
        // Seat 0 is taken and is the player's own, so the leaving test can see both values change.
        room->seatStates[0] = 1;
        room->ownSeat = 0;
        settings->SetNotesPadPos(1);
        // Only the play is real; every other id yields a RecordingState, which keeps the room and
        // the rest of the client out of these tests.
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateGameplay::STATE_ID) return new CStateGameplay();
            return new RecordingState();
        });
        // Holds the load at will. While released is false the hook reports "not done" at once,
        // without touching the event; afterwards it blocks on the event, with 5000 in place of the
        // timeout the play passes.
        CStateGameplay::SetLoaderWait([this](plat::Event& done, uint32_t) { return released && done.Wait(5000); });
        EXPECT_TRUE(ui.Connect(peer));
    }
    // States are released first, while the room, settings and pictures they work with still exist.
    // The hook is static and captures this fixture, so it has to be cleared before the fixture is
    // gone.
    ~StateGameplayTest() override {
        ui.States().Release();
        CStateGameplay::SetLoaderWait(nullptr);
    }

    // Rewrites the song list and the server config so that both name the test song, then loads a
    // new CServerConfig from them.
    void WriteSongs(const std::string& routine) {
        PlayTestWrite("music/Songlist.dat", BuildSongList({PlayTestSong(kPlayTestSong, routine)}));
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = {MakeRecord(kPlayTestSong)};
        PlayTestWrite("serverconfig.dat", BuildServerConfigImage(body, ServerConfigKey()));
        // A plain assignment would build the new config before destroying the old one; the reset
        // keeps two from existing at once.
        config.reset();
        config = std::make_unique<CServerConfig>();
        config->Load();
    }

    // Null whenever the current state is not the play, so callers check it until the play is known
    // to be running.
    CStateGameplay* Play() { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); }
    // Tests the condition after each frame, so at least one frame runs even if it already holds.
    // Between frames it waits briefly for network events, and it gives up with false once the
    // frames are spent.
    bool RunUntil(const std::function<bool()>& done, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(5);
        }
        return false;
    }
    // From the room (a stand-in) into the play, running on its loading phase.
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState));
        ui.States().RequestState(CStateGameplay::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetSubState() == IState::SUB_RUNNING; }));
    }
    // The placeholder lets a test tell "no box open" from a box with an empty text.
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPlayerMgr> players;
    std::unique_ptr<CUIPicMgr> pictures;
    // False keeps the play in its loading phase; a test sets it to let the load finish.
    std::atomic<bool> released{false};
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

TEST_F(StateGameplayTest, TheRoomsModesAreRemappedAtConstruction) {
    // The fields up to viewMode are inputs; playMode, keyType and subMode are the expected
    // results.
    struct Case {
        const char* what;
        uint8_t variant, subKind, roomType, gameMode, keyMode, showTime, viewMode;
        int playMode;
        uint8_t keyType, subMode;
    };
    // Variant 2 with kind 3 turns mode 8, key 2, show time 1 into 6, 6, 0, while kind 5 leaves 5,
    // 3, 1 alone. Key 1 drops to 0 under view 2 but stays under view 3.
    const Case cases[] = {
        {"zantu kind 0", 2, 0, 0, 5, 3, 1, 0, 0, 6, 0},  {"zantu kind 1", 2, 1, 0, 0, 0, 1, 0, 2, 6, 0},
        {"zantu kind 2", 2, 2, 0, 0, 0, 0, 0, 1, 6, 0},  {"zantu kind 3", 2, 3, 0, 8, 2, 1, 0, 6, 6, 0},
        {"zantu kind 4", 2, 4, 0, 0, 0, 0, 0, 7, 6, 0},  {"zantu kind 5 keeps", 2, 5, 0, 5, 3, 1, 0, 5, 3, 1},
        {"wedding", 4, 0, 0, 0, 4, 1, 0, 12, 4, 0},      {"tilt keys reset", 0, 0, 0, 0, 1, 0, 2, 0, 0, 0},
        {"tilt kept by view 3", 0, 0, 0, 0, 1, 0, 3, 0, 1, 0}, {"key 8 reset", 0, 0, 0, 0, 8, 0, 0, 0, 0, 0},
        {"new-lean room", 0, 0, 4, 0, 0, 0, 0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        // Every input is set again for each case, because the call under test writes its results
        // back into the room.
        room->roomVariant = c.variant;
        room->variantSubKind = c.subKind;
        room->playRoomType = c.roomType;
        room->gameMode = c.gameMode;
        room->SetKeyMode(c.keyMode);
        room->showTime = c.showTime;
        settings->SetViewMode(c.viewMode);
        const PlayModes modes = CStateGameplay::TakeModesFromRoom();
        EXPECT_EQ(modes.playMode, c.playMode) << c.what;
        EXPECT_EQ(modes.keyType, c.keyType) << c.what;
        EXPECT_EQ(modes.subMode, c.subMode) << c.what;
        EXPECT_EQ(room->gameMode, c.playMode) << c.what;
        EXPECT_EQ(room->GetKeyMode(), c.keyType) << c.what;
        EXPECT_EQ(room->showTime, c.subMode) << c.what;
    }
}

TEST_F(StateGameplayTest, LoadingPictureAndLayoutFollowTheirPrecedence) {
    struct Case {
        PlayModes modes;
        int picture;  // -1: drawn
        const char* layout;
    };
    auto m = [](int play, uint8_t key, uint8_t sub, uint8_t family, uint8_t partner, uint8_t type) {
        return PlayModes{play, key, sub, family, partner, type};
    };
    // Rows differ in few fields to show which one wins. Mode 8, key 3, sub 1 gives PlayAngle with
    // type 1 but PlayMoveUp with type 0, so the type outranks the key; mode 5, sub 1 gives
    // PlayItem with key 0 but PlayNormal with key 2.
    const Case cases[] = {
        {m(8, 3, 1, 0, 0, 1), 2, "gameplay\\PlayAngle\\GamePlayAngle.xml"},
        {m(0, 0, 0, 0, 0, 3), -1, "gameplay\\PlayAngle\\GamePlayAngle.xml"},
        {m(8, 3, 0, 0, 0, 4), 17, "gameplay\\PlayRavAdiz\\GamePlayRavAdiz.xml"},
        {m(8, 3, 0, 0, 0, 2), 16, "gameplay\\PlayMonsterHunter\\GamePlayMosterHunter.xml"},
        {m(8, 3, 1, 0, 0, 0), 4, "gameplay\\PlayMoveUp\\GamePlayMoveUp.xml"},
        {m(5, 4, 0, 0, 0, 0), -1, "gameplay\\PlayDrum\\GamePlayDrum.xml"},
        {m(5, 5, 0, 0, 0, 0), -1, "gameplay\\PlaySixKey\\GamePlaySixKey.xml"},
        {m(2, 6, 0, 0, 0, 0), -1, "gameplay\\PlayVrm\\GamePlayVrm.xml"},
        {m(5, 2, 1, 0, 0, 0), -1, "gameplay\\PlayNormal\\GamePlayNormal.xml"},
        {m(5, 0, 1, 0, 0, 0), -1, "gameplay\\PlayItem\\GamePlayItem.xml"},
        {m(8, 0, 1, 0, 0, 0), 4, "gameplay\\PlayShowTime\\GamePlayShowTime.xml"},
        {m(8, 0, 0, 1, 0, 0), 4, "gameplay\\PlayBubble\\GamePlayBubble.xml"},
        {m(6, 0, 0, 1, 0, 0), -1, "gameplay\\PlayPet\\GamePlayPet.xml"},
        {m(1, 0, 0, 1, 0, 0), -1, "gameplay\\PlayPK\\GamePlayPK.xml"},
        {m(7, 0, 0, 0, 0, 0), -1, "gameplay\\PlayFamily\\GamePlayFamily.xml"},
        {m(7, 0, 0, 1, 0, 0), -1, "gameplay\\PlayFamilyBattle\\GamePlayFamilyBattle.xml"},
        {m(2, 0, 0, 1, 0, 0), -1, "gameplay\\PlayFamilyBattle\\GamePlayFamilyBattle.xml"},
        {m(12, 0, 0, 0, 0, 0), -1, "gameplay\\PlayLove\\GamePlayLove.xml"},
        {m(11, 0, 0, 0, 0, 0), -1, "gameplay\\PlayNormal\\GamePlayNormal.xml"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CStateGameplay::ChooseLayout(c.modes), c.layout);
        EXPECT_FALSE(GameplayScreenLayout(c.layout).empty()) << c.layout;
        if (c.picture >= 0) {
            // A draw with all bits set must not shift a fixed picture.
            EXPECT_EQ(CStateGameplay::LoadingPictureNumber(c.modes, 0xFFFFFFFFu), c.picture) << c.layout;
        } else {
            // The three draws fit 2 + (draw >> 17) % 17: 0 gives 2, 16 gives 18, and 17 wraps
            // round to 2.
            EXPECT_EQ(CStateGameplay::LoadingPictureNumber(c.modes, 0), 2) << c.layout;
            EXPECT_EQ(CStateGameplay::LoadingPictureNumber(c.modes, 16u << 17), 18) << c.layout;
            EXPECT_EQ(CStateGameplay::LoadingPictureNumber(c.modes, 17u << 17), 2) << c.layout;
        }
    }
}

TEST_F(StateGameplayTest, TheDanceLoadsWhileMessagesWaitAndTheyArriveInOrderAfterwards) {
    auto* result = new PlayTestDialog();
    auto* partner = new PlayTestDialog();
    Enter();
    Play()->SetResultDialog(result);
    Play()->SetPartnerDialog(partner);
    EXPECT_TRUE(Play()->IsBusy());
    peer.Send(PlayTestMsg(14005, 2));
    peer.Send(PlayTestMsg(2097, 77));
    peer.Send(PlayTestMsg(4113, 5));
    // Gives the messages time to arrive; phase 0 and an empty list then show that they are held
    // back, not merely late.
    ui.Frames(10);
    EXPECT_EQ(Play()->GetPhase(), 0);
    EXPECT_TRUE(result->seen.empty());
    EXPECT_EQ(BoxText(), "<no box>");

    // Scripted before the load is released, since the play may send the request in any frame after
    // that.
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    released = true;
    // Waits for the messages as well as the phase, because phase 2 alone does not show that they
    // were delivered.
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 2 && result->seen.size() == 3; }));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_NE(Play()->GetRoutine(), nullptr);
    EXPECT_EQ(Play()->GetRoutine()->GetSegmentCount(), 3u);
    const std::vector<std::pair<uint16_t, uint32_t>> expected = {{14005, 2}, {2097, 77}, {4113, 5}};
    EXPECT_EQ(result->seen, expected);
    EXPECT_EQ(partner->seen, expected);
    EXPECT_EQ(BoxText(), "歌曲等级不低于8 然后P要699以上 且不GAME OVER");
}

TEST_F(StateGameplayTest, ALoadThatFailsShowsItsTextAndGoesBackToTheRoom) {
    struct Case {
        const char* what;
        int32_t song;
        std::string routine;
        const char* text;
    };
    // The first case has a good routine but asks for a song outside the list; the last has a
    // well-formed name for a file that was never written.
    const Case cases[] = {
        {"unknown song", 99, "dance11.dps", "song 99 is in no song list"},
        {"path out of the pack", kPlayTestSong, "..\\x.dps", "bad dance routine name"},
        {"short name", kPlayTestSong, "a.d", "bad dance routine name"},
        {"no routine file", kPlayTestSong, "missing.dps", "cannot be read"},
    };
    released = true;
    for (const Case& c : cases) {
        WriteSongs(c.routine);
        room->songId = c.song;
        // Only the first case has to start the session; later ones already stand in the room that
        // the previous failure returned to.
        if (ui.States().GetCurStateId() != kPlayTestRoomState) {
            ASSERT_TRUE(ui.StartState());
        }
        ui.States().RequestState(CStateGameplay::STATE_ID);
        // The play must be seen first: the room is still current right after the request, so
        // waiting for it alone would succeed at once.
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateGameplay::STATE_ID; })) << c.what;
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kPlayTestRoomState; })) << c.what;
        EXPECT_NE(BoxText().find(c.text), std::string::npos) << c.what << ": " << BoxText();
        // Two cases expect the same text, so a box left open could satisfy the next one.
        ui.Mgr().CloseMessageBox();
    }
}

TEST_F(StateGameplayTest, LeavingSendsPlayReadyAndGivesTheFoldersAndPadBack) {
    // Loaded before the play so the test can follow this folder being dropped on entry and brought
    // back on leaving.
    g_pUIPicMgr->LoadPics("lobbydlg\\", 0);
    Enter();
    EXPECT_EQ(settings->GetNotesPadPos(), 1);
    for (const char* set : {"gameplay\\PlayNormal\\", "gameplay\\ChatSysMgr\\", "statis\\Statistic\\", "PlayingExp\\"})
        EXPECT_TRUE(PlayTestSetLoaded(set)) << set;
    // Coming from the room, the arrow pictures stay where the room left them.
    EXPECT_FALSE(PlayTestSetLoaded("arrow\\"));
    EXPECT_FALSE(PlayTestSetLoaded("lobbydlg\\"));
    released = true;
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 2; }));
    // Changed during the play, so that finding 1 afterwards proves the value was restored and not
    // just left alone.
    settings->SetNotesPadPos(0);
    // No state change is requested from here on; the play returns to the room by itself.
    peer.Expect(CStateGameplay::MSG_PLAY_READY_REQ);
    ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(settings->GetNotesPadPos(), 1);
    EXPECT_FALSE(PlayTestSetLoaded("gameplay\\PlayNormal\\"));
    EXPECT_FALSE(PlayTestSetLoaded("PlayingExp\\"));
    EXPECT_TRUE(PlayTestSetLoaded("lobbydlg\\"));
    // 255 stands for no seat here, and the seat the player held, 0, is emptied too.
    EXPECT_EQ(room->ownSeat, 255);
    EXPECT_EQ(room->seatStates[0], 0);
}

}  // namespace
