// The dance play state against a scripted server: the room's modes remapped at construction, the
// loading picture, the picture folders taken and given back, the dance data read on its own
// thread while server messages wait, a load that fails going back to the room, the message table
// with both dialogs reading every message from its start, and leaving with 3013.
#include "platform/core/Sanitizers.h"
#include "state/play/GameplayShortcuts.h"
#include "state/play/StateGameplay.h"

#include <gtest/gtest.h>
#if LUMEN_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/UIEffect.h"
#include "ChatLayouts.h"
#include "ControlLookup.h"
#include "DemoSong.h"
#include "GameplayLayouts.h"
#include "HallLayouts.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "scene/Scene.h"
#include "store/MonsterHuntMgr.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"
#include "CallRef.h"

namespace {

constexpr int kPlayTestRoomState = 6;
constexpr int32_t kPlayTestSong = 11;
// A point of the play screen no control takes.
constexpr struct {
    int x, y;
} kOffTheChat{400, 300};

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
    // The chat panel's pop-up menu of the play screens.
    for (auto& file : ChatPopMenuLayouts())
        if (file.first == "GamePlay\\ChatSysMgr\\RoomPopMenu.xml") files.push_back(std::move(file));
    for (const std::string& set : GameplayPictureSets())
        for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
    return files;
}

// Whether the folder's picture is loaded.
bool PlayTestSetLoaded(std::string set) {
    for (char& c : set) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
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
    void OnMessage(plat::CMsg& msg) override {
        uint32_t first = 0;
        msg >> first;
        seen.push_back({msg.GetID(), first});
    }
    std::vector<std::pair<uint16_t, uint32_t>> seen;
};

class StateGameplayTest : public ::testing::Test {
protected:
    StateGameplayTest() : ui(PlayTestUiFiles()) {
        settings = std::make_unique<CUserSettings>();
        room = std::make_unique<CRoomInfo>();
        players = std::make_unique<CPlayerMgr>();
        pictures = std::make_unique<CUIPicMgr>();
        WriteSongs("dance11.dps");
        PlayTestWrite("Datas/Dance/dance11.dps", PlayTestRoutine(3));
        // The song start loads the chart with the check record the game start left.
        for (const auto& [name, bytes] : DemoSong().looseFiles)
            if (name == "Music\\demo.gn") PlayTestWrite("Music/song11.ngn", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        const NoteInfo& chartInfo = DemoSong().chartInfo;
        room->startData.noteInfo[0].assign(chartInfo.bytes.begin(), chartInfo.bytes.end());
        room->sceneId = CScene::NO_PACK_SCENE;
        room->gameMode = 0;
        room->songId = kPlayTestSong;
        room->seatStates[0] = 1;
        room->ownSeat = 0;
        settings->SetNotesPadPos(1);
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateGameplay::STATE_ID) return new CStateGameplay();
            return new RecordingState();
        });
        CStateGameplay::SetLoaderWait([this](plat::Event& done, uint32_t) { return released && done.Wait(5000); });
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~StateGameplayTest() override {
        ui.States().Release();
        CStateGameplay::SetLoaderWait(nullptr);
    }

    void WriteSongs(const std::string& routine) {
        PlayTestWrite("music/Songlist.dat", BuildSongList({PlayTestSong(kPlayTestSong, routine)}));
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = {MakeRecord(kPlayTestSong)};
        PlayTestWrite("serverconfig.dat", BuildServerConfigImage(body, ServerConfigKey()));
        config.reset();
        config = std::make_unique<CServerConfig>();
        config->Load();
    }

    CStateGameplay* Play() { return dynamic_cast<CStateGameplay*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 400) {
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
    // Into the play once more with the room as the test set it; the play runs on its loading phase.
    void Replay() {
        if (ui.States().GetCurStateId() != kPlayTestRoomState) {
            ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState));
        }
        ui.States().RequestState(CStateGameplay::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Play() && Play()->GetSubState() == IState::SUB_RUNNING; }));
    }
    std::string BoxText() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box ? box->GetText() : "<no box>";
    }

    std::unique_ptr<CUserSettings> settings;
    std::unique_ptr<CServerConfig> config;
    std::unique_ptr<CRoomInfo> room;
    std::unique_ptr<CPlayerMgr> players;
    std::unique_ptr<CUIPicMgr> pictures;
    std::atomic<bool> released{false};
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
};

TEST_F(StateGameplayTest, TheRoomsModesAreRemappedAtConstruction) {
    struct Case {
        const char* what;
        uint8_t variant, subKind, roomType, gameMode, keyMode, showTime, viewMode;
        int playMode;
        uint8_t keyType, subMode;
    };
    const Case cases[] = {
        {"zantu kind 0", 2, 0, 0, 5, 3, 1, 0, 0, 6, 0},  {"zantu kind 1", 2, 1, 0, 0, 0, 1, 0, 2, 6, 0},
        {"zantu kind 2", 2, 2, 0, 0, 0, 0, 0, 1, 6, 0},  {"zantu kind 3", 2, 3, 0, 8, 2, 1, 0, 6, 6, 0},
        {"zantu kind 4", 2, 4, 0, 0, 0, 0, 0, 7, 6, 0},  {"zantu kind 5 keeps", 2, 5, 0, 5, 3, 1, 0, 5, 3, 1},
        {"wedding", 4, 0, 0, 0, 4, 1, 0, 12, 4, 0},      {"tilt keys reset", 0, 0, 0, 0, 1, 0, 2, 0, 0, 0},
        {"tilt kept by view 3", 0, 0, 0, 0, 1, 0, 3, 0, 1, 0}, {"key 8 reset", 0, 0, 0, 0, 8, 0, 0, 0, 0, 0},
        {"new-lean room", 0, 0, 4, 0, 0, 0, 0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        room->roomKind = c.variant;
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
            EXPECT_EQ(CStateGameplay::LoadingPictureNumber(c.modes, 0xFFFFFFFFu), c.picture) << c.layout;
        } else {
            EXPECT_EQ(CStateGameplay::LoadingPictureNumber(c.modes, 0), 2) << c.layout;
            EXPECT_EQ(CStateGameplay::LoadingPictureNumber(c.modes, 16u << 17), 18) << c.layout;
            EXPECT_EQ(CStateGameplay::LoadingPictureNumber(c.modes, 17u << 17), 2) << c.layout;
        }
    }
}

TEST_F(StateGameplayTest, TheDanceLoadsWhileMessagesWaitAndTheyArriveInOrderAfterwards) {
    auto* result = new PlayTestDialog();
    auto* partner = new PlayTestDialog();
    players->entryAnnounceFlag = 1;
    Enter();
    EXPECT_EQ(players->entryAnnounceFlag, 0);  // the room it goes back to announces no fame
    Play()->SetResultDialog(result);
    Play()->SetPartnerDialog(partner);
    EXPECT_TRUE(Play()->IsBusy());
    peer.Send(PlayTestMsg(14005, 2));
    peer.Send(PlayTestMsg(2097, 77));
    peer.Send(PlayTestMsg(4113, 5));
    ui.Frames(10);
    EXPECT_EQ(Play()->GetPhase(), 0);
    EXPECT_TRUE(result->seen.empty());
    EXPECT_EQ(BoxText(), "<no box>");

    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    released = true;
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
        if (ui.States().GetCurStateId() != kPlayTestRoomState) {
            ASSERT_TRUE(ui.StartState());
        }
        ui.States().RequestState(CStateGameplay::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateGameplay::STATE_ID; })) << c.what;
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == kPlayTestRoomState; })) << c.what;
        EXPECT_NE(BoxText().find(c.text), std::string::npos) << c.what << ": " << BoxText();
        ui.Mgr().CloseMessageBox();
    }
}

TEST_F(StateGameplayTest, LeavingSendsPlayReadyAndGivesTheFoldersAndPadBack) {
    g_pUIPicMgr->LoadPics("lobbydlg\\", 0);
    Enter();
    EXPECT_EQ(settings->GetNotesPadPos(), 1);
    for (const char* set : {"gameplay\\PlayNormal\\", "gameplay\\ChatSysMgr\\", "statis\\Statistic\\", "PlayingExp\\"})
        EXPECT_TRUE(PlayTestSetLoaded(set)) << set;
    // Coming from the room, the arrow pictures stay where the room left them.
    EXPECT_FALSE(PlayTestSetLoaded("arrow\\"));
    EXPECT_FALSE(PlayTestSetLoaded("lobbydlg\\"));
    released = true;
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 2; }));
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    settings->SetNotesPadPos(0);
    peer.Expect(CStateGameplay::MSG_PLAY_READY_REQ);
    ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(settings->GetNotesPadPos(), 1);
    EXPECT_FALSE(PlayTestSetLoaded("gameplay\\PlayNormal\\"));
    EXPECT_FALSE(PlayTestSetLoaded("PlayingExp\\"));
    EXPECT_TRUE(PlayTestSetLoaded("lobbydlg\\"));
    EXPECT_EQ(room->ownSeat, 255);
    EXPECT_EQ(room->seatStates[0], 0);
}

// The slot windows of layer 1 hold a name tag each while the play runs, the first six with the
// seat's name label and arrow; a seat's tag shows its name in its team's colour; leaving takes
// them out of the slot windows, which the next screen keeps.
TEST_F(StateGameplayTest, TheSlotWindowsHoldTheNameTagsWhileThePlayRuns) {
    Enter();
    CStateGameplay* play = Play();
    for (int i = 0; i < CStateGameplay::SUB_WINDOWS; ++i) {
        Ctl2D::CCtlBase* tag = play->GetNameTag(i);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->GetParent(), ui.Mgr().GetSlotWindow(i));
        EXPECT_FALSE(tag->IsShown());
    }
    for (int i = 0; i < CStateGameplay::SEATS; ++i) {
        ASSERT_NE(play->GetNameLabel(i), nullptr);
        ASSERT_NE(play->GetArrow(i), nullptr);
        EXPECT_EQ(play->GetNameLabel(i)->GetParent(), play->GetNameTag(i));
        EXPECT_EQ(play->GetArrow(i)->GetParent(), play->GetNameTag(i));
        EXPECT_FALSE(play->GetArrow(i)->IsShown());
    }
    play->ShowSeatTag(2, "风", 2, false);
    play->ShowSeatTag(0, "雪舞者", 1, true);
    EXPECT_EQ(play->GetNameLabel(2)->GetText(), "风");
    EXPECT_EQ(play->GetNameLabel(2)->GetColor(), 0xFF4FE400u);
    EXPECT_EQ(play->GetNameLabel(0)->GetColor(), 0xFFFFA500u);
    EXPECT_TRUE(play->GetNameTag(2)->IsShown());
    EXPECT_FALSE(play->GetArrow(2)->IsShown());
    EXPECT_TRUE(play->GetArrow(0)->IsShown());
    EXPECT_EQ(CStateGameplay::TeamNameColour(0), 0xFFFFFECFu);
    EXPECT_EQ(CStateGameplay::TeamNameColour(3), 0xFF53C8FFu);
    peer.Ignore(CStateGameplay::MSG_PLAY_READY_REQ);
    ui.States().RequestState(kPlayTestRoomState);
    ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState));
    for (int i = 0; i < CStateGameplay::SUB_WINDOWS; ++i) {
        ASSERT_NE(ui.Mgr().GetSlotWindow(i), nullptr);
        EXPECT_EQ(ui.Mgr().GetSlotWindow(i)->GetFirstChild(), nullptr) << i;
    }
}

TEST_F(StateGameplayTest, EveryLayoutBuildsWithItsControlsInTheirFirstState) {
    struct Case {
        uint8_t roomType, variant, subKind, gameMode, keyMode, showTime, family;
        const char* layout;
    };
    const Case cases[] = {
        {3, 0, 0, 0, 4, 0, 0, "gameplay\\PlayAngle\\GamePlayAngle.xml"},
        {4, 0, 0, 0, 0, 0, 0, "gameplay\\PlayRavAdiz\\GamePlayRavAdiz.xml"},
        {2, 0, 0, 0, 0, 0, 0, "gameplay\\PlayMonsterHunter\\GamePlayMosterHunter.xml"},
        {0, 0, 0, 0, 3, 0, 0, "gameplay\\PlayMoveUp\\GamePlayMoveUp.xml"},
        {0, 0, 0, 0, 4, 0, 0, "gameplay\\PlayDrum\\GamePlayDrum.xml"},
        {0, 0, 0, 0, 5, 0, 0, "gameplay\\PlaySixKey\\GamePlaySixKey.xml"},
        {0, 2, 2, 0, 0, 0, 0, "gameplay\\PlayVrm\\GamePlayVrm.xml"},
        {0, 0, 0, 5, 0, 0, 0, "gameplay\\PlayItem\\GamePlayItem.xml"},
        {0, 0, 0, 0, 0, 1, 0, "gameplay\\PlayShowTime\\GamePlayShowTime.xml"},
        {0, 0, 0, 8, 0, 0, 0, "gameplay\\PlayBubble\\GamePlayBubble.xml"},
        {0, 0, 0, 6, 0, 0, 0, "gameplay\\PlayPet\\GamePlayPet.xml"},
        {0, 0, 0, 1, 0, 0, 1, "gameplay\\PlayPK\\GamePlayPK.xml"},
        {0, 0, 0, 7, 0, 0, 0, "gameplay\\PlayFamily\\GamePlayFamily.xml"},
        {0, 0, 0, 0, 0, 0, 1, "gameplay\\PlayFamilyBattle\\GamePlayFamilyBattle.xml"},
        {0, 4, 0, 0, 0, 0, 0, "gameplay\\PlayLove\\GamePlayLove.xml"},
        {0, 0, 0, 11, 0, 0, 0, "gameplay\\PlayNormal\\GamePlayNormal.xml"},
    };
    ASSERT_TRUE(ui.StartState());
    for (const Case& c : cases) {
        room->ownSeat = 0;  // leaving the play emptied the seats
        room->playRoomType = c.roomType;
        room->roomKind = c.variant;
        room->variantSubKind = c.subKind;
        room->gameMode = c.gameMode;
        room->SetKeyMode(c.keyMode);
        room->showTime = c.showTime;
        room->familyRoomFlag = c.family;
        Replay();
        ASSERT_STREQ(Play()->GetLayout(), c.layout);
        const GameplayScreen& s = Play()->Screen();
        const bool pk = Play()->Modes().playMode == 1 || Play()->Modes().playMode == 7;
        EXPECT_EQ(s.normalgame->IsShown(), !pk) << c.layout;
        EXPECT_EQ(s.PKgame->IsShown(), pk) << c.layout;
        EXPECT_FALSE(s.win2->IsShown()) << c.layout;
        EXPECT_FALSE(s.s_musicname->IsShown()) << c.layout;
        EXPECT_FALSE(FindControl("AudiLabel")->IsShown()) << c.layout;
        EXPECT_FALSE(s.FriendChatList->IsShown()) << c.layout;
        EXPECT_TRUE(s.FriendChatList->IsDisabled()) << c.layout;
        const bool plainHp = Play()->Modes().playMode != 1 && Play()->Modes().subMode != 1 &&
                             Play()->Modes().keyType != 6 && c.roomType != 2;
        EXPECT_EQ(s.myhp_progress != nullptr, plainHp) << c.layout;
        if (s.myhp_progress) {
            EXPECT_EQ(s.myhp_progress->GetPos(), Play()->Modes().keyType == 3 ? 0 : 1000) << c.layout;
        }
        EXPECT_EQ(s.musicName_degree != nullptr, c.roomType == 3) << c.layout;
        if (c.roomType == 3) {
            EXPECT_EQ(s.musicname->GetColor(), 0xFFEDCDE9u);
        }
        EXPECT_EQ(s.monster_progress1 != nullptr, c.roomType == 2) << c.layout;
        ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState));
    }
}

TEST_F(StateGameplayTest, TheModePanelsStartInTheirFirstState) {
    CMonsterHuntMgr hunt;
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "舞者");
    players->AddPlayer(own, true, true);
    CPlayerInfo* self = players->GetOwnPlayer();
    ASSERT_NE(self, nullptr);
    settings->SetNotesPadPos(0);
    ASSERT_TRUE(ui.StartState());
    auto shown = [](const char* name) {
        Ctl2D::CCtlBase* control = FindControl(name);
        EXPECT_NE(control, nullptr) << name;
        return control && control->IsShown();
    };
    auto enter = [&](uint8_t roomType, uint8_t gameMode, uint8_t keyMode, uint8_t showTime) {
        room->ownSeat = 0;
        room->playRoomType = roomType;
        room->gameMode = gameMode;
        room->SetKeyMode(keyMode);
        room->showTime = showTime;
        Replay();
    };
    auto back = [&] { ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState)); };

    enter(0, 0, 0, 0);
    const float plainChatX = Play()->Screen().winchat->m_fX;
    back();

    enter(0, 0, 0, 1);  // show time
    for (const char* name : {"WinMyEnergy", "ShowTimeScore", "space", "EnergyLevel2", "WinMyEnergyLean", "X3", "light"})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("EnergyProgress3"))->GetPos(), 0);
    back();

    // The item battle shows the own battle item, disabled; the upright view keeps the timers.
    self->defendItem = 2;
    enter(0, 5, 0, 0);
    EXPECT_FALSE(shown("ItemBattle"));
    EXPECT_FALSE(shown("ItemStar4"));
    EXPECT_TRUE(shown("shanbi"));
    EXPECT_TRUE(FindControl("shanbi")->IsDisabled());
    EXPECT_FALSE(shown("fantan"));
    EXPECT_FALSE(shown("yaowan0"));
    EXPECT_TRUE(shown("ItemTimer1"));
    EXPECT_FALSE(shown("TimeBack1"));
    EXPECT_FALSE(shown("avttarpet5"));
    back();
    self->defendItem = 1;
    enter(0, 11, 0, 0);  // free mode: the plain layout with the item panel
    for (const char* pill : {"yaowan0", "yaowan1", "yaowan2"}) {
        EXPECT_TRUE(shown(pill)) << pill;
        EXPECT_TRUE(FindControl(pill)->IsDisabled()) << pill;
    }
    back();
    self->defendItem = 0;

    // The monster room's catch balls: how many are left of the hunting kind, or none to throw.
    struct Balls {
        int32_t count, kind;
        bool panel;
        const char* text;
    };
    for (const Balls& b : {Balls{3, 1, true, "x3"}, Balls{-1, 2, true, "∞"}, Balls{-1, 0, false, ""}, Balls{0, 1, false, ""}}) {
        hunt.SetBallCount(b.count);
        hunt.SetSelectedBall(b.kind);
        enter(2, 0, 0, 0);
        EXPECT_EQ(shown("Key_Ctrl"), b.panel) << b.count << "/" << b.kind;
        EXPECT_EQ(shown("win_catchball"), b.panel) << b.count << "/" << b.kind;
        if (b.panel) {
            EXPECT_EQ(dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("catchball_amount"))->GetText(), b.text);
        }
        EXPECT_FALSE(shown("WinMonsterHp"));
        EXPECT_FALSE(shown("MonsterMyhpEft_Progress"));
        EXPECT_EQ(dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("MonsterMyhpEft_Progress"))->GetPos(), 1000);
        back();
    }

    enter(3, 0, 0, 0);  // angel room
    EXPECT_FALSE(shown("MyHpBack_degree"));
    EXPECT_TRUE(shown("myscore_degree"));
    EXPECT_FALSE(shown("DAContent7"));
    EXPECT_FALSE(shown("DApass2"));
    back();

    enter(0, 1, 0, 0);  // duel
    EXPECT_FALSE(shown("PKFlag3"));
    EXPECT_FALSE(shown("PKscore2_team1"));
    back();

    enter(0, 0, 4, 0);  // drum: the chat goes up and left out of the drum's way
    EXPECT_FALSE(shown("DrumSpace"));
    EXPECT_FALSE(shown("WinHpNormal"));
    EXPECT_EQ(Play()->Screen().winchat->m_fX, plainChatX - 485);
    back();

    // The pet dance: the cookie counter for a dancing owner, and the camera looks lower while
    // the small dancers play.
    CCameraMgr cameras;
    enter(0, 6, 0, 0);
    EXPECT_TRUE(shown("PetCooky"));
    EXPECT_EQ(cameras.m_bLowView, 1);
    back();
    EXPECT_EQ(cameras.m_bLowView, 0);
}

TEST_F(StateGameplayTest, GiftEventsHangTheirPiecesAndWindowsOverEverySeat) {
    ASSERT_TRUE(ui.StartState());
    settings->m_nEventTheme = 0;
    Replay();
    for (int i = 0; i < CStateGameplay::SEATS; ++i) {
        EXPECT_EQ(Play()->GetPanels().gifts.WinWuya[static_cast<size_t>(i)], nullptr);
        EXPECT_EQ(Play()->GetPanels().gifts.packetRise[static_cast<size_t>(i)], nullptr);
    }
    EXPECT_EQ(FindControl("WinWuya0"), nullptr);
    ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState));

    struct Case {
        int32_t theme;
        float giftTop;  // the others' first gift picture in its holder
    };
    for (const Case& c : {Case{1, -140}, Case{2, -185}, Case{3, -185}}) {
        settings->m_nEventTheme = c.theme;
        Replay();
        const GameplayPanels& panels = Play()->GetPanels();
        EXPECT_EQ(panels.giftTheme, c.theme);
        for (int i = 0; i < CStateGameplay::SEATS; ++i) {
            const size_t n = static_cast<size_t>(i);
            Ctl2D::CCtlLabel* first = panels.gifts.otherGiftPictureA[0][n];
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->m_fY, c.giftTop) << c.theme;
            EXPECT_FALSE(first->IsShown());
            ASSERT_NE(panels.gifts.packetSparkles[6][n], nullptr);
            EXPECT_EQ(panels.gifts.packetSparkles[6][n]->m_bStretch, 1);
            // The seat's gift window is built into its holder, its crow and raised gifts hidden.
            ASSERT_NE(panels.gifts.WinWuya[n], nullptr) << i;
            EXPECT_FALSE(panels.gifts.WinWuya[n]->IsShown());
            EXPECT_FALSE(panels.gifts.WinDaHongbaoup[n]->IsShown());
            EXPECT_NE(panels.gifts.WuyaStart[n], nullptr);
            ASSERT_NE(panels.gifts.DahongbaoStart[n], nullptr);
            EXPECT_EQ(panels.gifts.DahongbaoStart[n]->GetName(), "DahongbaoStart" + std::to_string(i) + "1");
        }
        // A crow whose flight ends outside a prize ceremony stays. (The flight's end is the clock's,
        // not a player's: it is told as the effect tells it.)
        panels.gifts.WinWuya[3]->Show(true);
        Play()->OnEffectFinished(panels.gifts.WuyaStart[3]);
        EXPECT_TRUE(panels.gifts.WinWuya[3]->IsShown());
        ASSERT_TRUE(ui.RunUntilState(kPlayTestRoomState));
    }
    EXPECT_EQ(CStateGameplay::GiftWindowLayout(1, 4), "GamePlay\\HongBao\\WinHonbbao4.xml");
    EXPECT_EQ(CStateGameplay::GiftWindowLayout(3, 0), "GamePlay\\HongBao\\WinLover0.xml");
}

TEST_F(StateGameplayTest, TheTiltedShowTimeBannerTurnsOnFromEffectToEffect) {
    settings->SetViewMode(1);
    ASSERT_TRUE(ui.StartState());
    room->showTime = 1;
    Replay();
    CVogUIMgr& mgr = ui.Mgr();
    const char* chain[] = {"TransShowTimeLean1", "TransShowTimeLean2", "CirShowTimeLean1", "CirShowTimeLean2", "CirShowTimeLean3"};
    for (const char* name : chain) {
        ASSERT_NE(mgr.FindAnimation(name), nullptr) << name;
        mgr.FindAnimation(name)->Stop();
    }
    // An effect's end is the clock's, not the player's: the turns sit in the tilted meter, hidden
    // (and so not updated) until the play's energy intro, so each end is told as the effect would.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        CUIEffect* done = mgr.FindAnimation(chain[i]);
        done->FinishListeners().Fire(done);
        EXPECT_TRUE(mgr.FindAnimation(chain[i + 1])->IsRunning()) << chain[i];
    }
}

TEST_F(StateGameplayTest, ThePetViewFramesEachKindOfPet) {
    struct Case {
        int32_t petId;
        uint8_t variant;
        float y, scale;
    };
    const Case cases[] = {
        {1000122, 0, 0, 2.5f},   {1000123, 2, 0, 1.5f},   {1000122, 3, 0, 1.0f},  {1000125, 0, 0, 1.5f},
        {1000137, 0, -140, 2.0f}, {1000139, 0, -120, 2.0f}, {1000140, 0, -160, 2.0f}, {1000144, 0, 0, 2.5f},
        {1000150, 0, -20, 4.0f}, {1000159, 0, -30, 2.4f},  {1000166, 0, -26, 3.6f}, {1000167, 0, -20, 2.4f},
        {1000168, 0, 0, 2.5f},
    };
    for (const Case& c : cases) {
        Ctl2D::CCtlAvtShow view;
        CPetInfo pet;
        pet.petValueA = c.petId;  // the kind and the evolution stage choose the framing
        pet.petByteB = c.variant;
        CStateGameplay::TunePetView(&view, &pet);
        EXPECT_EQ(view.GetModelOffset()[1], c.y) << c.petId;
        EXPECT_EQ(view.GetRootScale(), c.scale) << c.petId << "/" << int(c.variant);
    }
}

TEST_F(StateGameplayTest, TheScreenMovesForTheViewAndThePad) {
    ASSERT_TRUE(ui.StartState());
    struct Place {
        float chatModeY, chatListX, chatListY, musicX, petX, ringX, ringY;
    };
    auto placeFor = [&](uint8_t view, uint8_t pad) {
        settings->SetViewMode(view);
        settings->SetNotesPadPos(pad);
        Replay();
        const GameplayScreen& s = Play()->Screen();
        Place p{s.chatmode->m_fY, s.ChatList->m_fX, s.ChatList->m_fY, s.MusicAttr->m_fX,
                s.PetShow->m_fX, s.ZTM_RING->m_fX, s.ZTM_RING->m_fY};
        EXPECT_TRUE(ui.RunUntilState(kPlayTestRoomState));
        return p;
    };
    const Place left = placeFor(0, 0);
    const Place centred = placeFor(0, 1);
    const Place tilted = placeFor(1, 0);
    const Place downCentred = placeFor(2, 1);
    const Place downLeft = placeFor(2, 0);
    // Upward notes leave the chat where the layout has it; the pad decides the pet view.
    EXPECT_EQ(centred.chatModeY, left.chatModeY);
    EXPECT_EQ(left.petX, 285);
    EXPECT_EQ(left.ringX, 285);
    EXPECT_EQ(left.ringY, 450);
    EXPECT_EQ(centred.petX, 0);
    EXPECT_EQ(centred.ringX, 536);
    EXPECT_EQ(centred.ringY, 556);
    // The tilted view and the downward view with the pad centred move the chat up and the song
    // panel right.
    for (const Place& moved : {tilted, downCentred}) {
        EXPECT_EQ(moved.chatModeY, left.chatModeY - 560);
        EXPECT_EQ(moved.chatListY, left.chatListY - 320);
        EXPECT_EQ(moved.chatListX, left.chatListX + 5);
        EXPECT_EQ(moved.musicX, left.musicX + 420);
    }
    EXPECT_EQ(tilted.petX, 0);
    EXPECT_EQ(tilted.ringX, 606);
    EXPECT_EQ(tilted.ringY, 570);
    EXPECT_EQ(downLeft.chatModeY, left.chatModeY);
    EXPECT_EQ(downLeft.musicX, left.musicX);
}

TEST_F(StateGameplayTest, RingsWatchersAndTheChatClick) {
    ASSERT_TRUE(ui.StartState());
    room->ringValues[0] = 0x10000;
    room->ringValues[1] = 0;
    CPlayerInfo watcherA, watcherB, own, other;
    std::snprintf(watcherA.name, sizeof watcherA.name, "%s", "看客甲");
    std::snprintf(watcherB.name, sizeof watcherB.name, "%s", "看客乙");
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    room->seatPlayers[7] = &watcherA;
    room->seatPlayers[9] = &watcherB;
    players->ownPlayer = &own;
    Replay();
    const GameplayScreen& s = Play()->Screen();
    EXPECT_TRUE(s.ZTM_RING->IsShown());
    EXPECT_EQ(s.ring1, s.ztm_ring[3]);
    EXPECT_FALSE(s.ring1->IsShown());
    EXPECT_EQ(s.ring2, nullptr);
    EXPECT_EQ(s.looker[0]->GetText(), "看客甲");
    EXPECT_EQ(s.looker[1]->GetText(), "看客乙");
    EXPECT_EQ(s.looker[2]->GetText(), "");
    EXPECT_TRUE(s.lookerTitle->IsShown());
    room->seatPlayers[7] = room->seatPlayers[9] = nullptr;
    Play()->RefreshLookers();
    EXPECT_EQ(s.looker[0]->GetText(), "");
    EXPECT_FALSE(s.lookerTitle->IsShown());

    // A click on the own line leaves the edit box; another player's line starts a whisper.
    char ownName[] = "我";
    char otherName[] = "舞友";
    const int32_t ownRow = s.ChatList->AddItem("我: 你好");
    s.ChatList->SetItemData(ownRow, ownName);
    const int32_t otherRow = s.ChatList->AddItem("舞友: 嗨");
    s.ChatList->SetItemData(otherRow, otherName);
    ASSERT_TRUE(ui.ClickRow("ChatList", ownRow));
    EXPECT_EQ(s.ChatEdit->GetText(), "");
    ASSERT_TRUE(ui.ClickRow("ChatList", otherRow));
    EXPECT_EQ(s.ChatEdit->GetText(), "[舞友] ");
    s.ChatList->SetItemData(ownRow, nullptr);
    s.ChatList->SetItemData(otherRow, nullptr);
    players->ownPlayer = nullptr;
}

// The chat lists hide 10 s after the last line (so at once on a fresh dance); a line arriving later
// shows them ready for the pointer: a click on its row starts a whisper to the sender.
TEST_F(StateGameplayTest, ALineArrivingAfterTheListsHidTakesTheClick) {
    CChatSysMgr chat;
    // The panel goes back before the manager, as the screen's leaving would give it.
    struct PanelBack {
        CChatSysMgr& chat;
        ~PanelBack() { chat.ReleasePanel(); }
    } panelBack{chat};
    CPlayerInfo own;
    std::snprintf(own.name, sizeof own.name, "%s", "我");
    players->ownPlayer = &own;
    Enter();
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    released = true;
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 2; }));
    ASSERT_TRUE(peer.WaitDone());
    ui.Frame(10001);
    ui.Frame();
    const GameplayScreen& s = Play()->Screen();
    ASSERT_FALSE(s.ChatList->IsVisible());
    peer.Send(CMsg(3012) << std::string("Amy") << int32_t{3} << std::string("hi"));
    ASSERT_TRUE(RunUntil([&] { return s.ChatList->GetRowCount() > 0; }));
    EXPECT_TRUE(s.ChatList->IsVisible());
    ASSERT_TRUE(ui.ClickRow("ChatList", s.ChatList->GetRowCount() - 1));
    EXPECT_EQ(s.ChatEdit->GetText(), "[Amy] ");
    ui.Frame(10001);
    ui.Frame();
    EXPECT_FALSE(s.ChatList->IsVisible());
    players->ownPlayer = nullptr;
}

// A keyboard player's first Enter arms the chat line and the next one gives it the typing; Enter
// on an empty line disarms it, and the same key arms it again. On the dance mat Enter is the
// play's own key.
TEST_F(StateGameplayTest, EnterArmsThenFocusesTheChatLineForKeyboardPlayers) {
    room->keyboardMode = 1;
    Enter();
    CStateGameplay* play = Play();
    ASSERT_NE(play, nullptr);
    Ctl2D::CCtlEdit* edit = play->Screen().ChatEdit;
    ASSERT_NE(edit, nullptr);
    // A press off the chat line gives the typing back to the keys: what is typed goes elsewhere.
    ASSERT_TRUE(ui.ClickAt(kOffTheChat.x, kOffTheChat.y));
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_EQ(play->Keys().chatArmed, 1);
    ui.TypeText("x");
    EXPECT_EQ(edit->GetText(), "");
    // The second Enter gives the chat line the typing.
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_TRUE(edit->IsEditFocused());
    ui.TypeText("hi");
    EXPECT_EQ(edit->GetText(), "hi");
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(ui.PressKey("Backspace"));
    ASSERT_EQ(edit->GetText(), "");
    // Enter on the empty line: the line disarms, and the same key arms again for the next.
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_EQ(play->Keys().chatArmed, 1);
    ASSERT_TRUE(ui.ClickAt(kOffTheChat.x, kOffTheChat.y));
    ui.TypeText("x");
    EXPECT_EQ(edit->GetText(), "");
    ASSERT_TRUE(ui.PressKey("Return"));
    ui.TypeText("y");
    EXPECT_EQ(edit->GetText(), "y");
    ASSERT_TRUE(ui.PressKey("Backspace"));
    ASSERT_TRUE(ui.ClickAt(kOffTheChat.x, kOffTheChat.y));

    room->keyboardMode = 0;
    ASSERT_TRUE(ui.PressKey("Return"));  // the dance mat's Enter is the play's own
    EXPECT_EQ(play->Keys().chatArmed, 1);
}

TEST_F(StateGameplayTest, EveryIdOfTheTableIsReadThenGoesToBothDialogsFromItsStart) {
    static constexpr uint16_t kIds[] = {2030, 2032, 2097, 2111, 2116, 3006, 3007, 4015, 4107, 4018, 4020,
                                        4022, 4024, 4026, 4028, 4030, 4032, 4034, 4036, 4045, 4047, 4049,
                                        4051, 4053, 4055, 4071, 4072, 4075, 4109, 4111, 4113, 12301, 12302,
                                        12303, 12305, 12306, 14005, 22002, 22006, 57018, 58002};
    static_assert(std::size(kIds) == 41);
    auto* result = new PlayTestDialog();
    auto* partner = new PlayTestDialog();
    Enter();
    released = true;
    ASSERT_TRUE(RunUntil([&] { return Play()->GetPhase() == 2; }));
    peer.Expect(CStateGameplay::MSG_DANCE_READY_REQ);
    ASSERT_TRUE(peer.WaitDone());
    Play()->SetResultDialog(result);
    Play()->SetPartnerDialog(partner);
    std::vector<std::pair<uint16_t, uint32_t>> sent;
    for (uint16_t id : kIds) {
        // 3006 and 3007 are the room object's too; it reads them first, the play after it.
        const uint32_t value = id == 14005 ? 9u : 1000u + id;
        CMsg msg = PlayTestMsg(id, value);
        msg << uint32_t{7};
        peer.Send(msg);
        sent.push_back({id, value});
    }
    ASSERT_TRUE(RunUntil([&] { return partner->seen.size() >= sent.size(); }));
    EXPECT_EQ(result->seen, sent);
    EXPECT_EQ(partner->seen, sent);
    EXPECT_EQ(Play()->GetPhase(), 3);  // the start notice among them begins the intro
    EXPECT_EQ(BoxText(), "<no box>");  // task 9 has no text
}

// A play whose making fails part way (a couple room whose photo-frame pictures are missing) gives
// back what it had made, so the leak checker finds nothing, and leaves the player's keys and notes
// pad as they were, whatever the room had moved the pad to.
TEST(StateGameplayConstruction, AFailedConstructionGivesBackWhatItMadeAndTheNotesPad) {
    std::vector<std::pair<std::string, std::string>> files;
    for (auto& file : PlayTestUiFiles())
        if (file.first.rfind("PhotoFrameDlg\\", 0) != 0) files.push_back(std::move(file));
    UiSession ui(files);
    CUserSettings settings;
    CRoomInfo room;
    CUIPicMgr pictures;
    struct Case {
        const char* what;
        uint8_t roomType, showTime, keyMode;
    };
    const Case cases[] = {
        {"couple room", 0, 0, 0},
        {"couple show time (pad to 0)", 0, 1, 0},
        {"couple lean room (pad to 1)", 4, 0, 0},
        {"couple drum keys", 0, 0, 4},
    };
    for (const Case& c : cases) {
        room.gameMode = 2;
        room.playRoomType = c.roomType;
        room.showTime = c.showTime;
        room.SetKeyMode(c.keyMode);
        settings.SetNotesPadPos(2);
        EXPECT_THROW(delete new CStateGameplay(), std::exception) << c.what;
        EXPECT_EQ(settings.GetNotesPadPos(), 2) << c.what;
#if LUMEN_ADDRESS_SANITIZER
        // Nothing made before the throw is left unreachable.
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << c.what;
#endif
    }
}

}  // namespace
