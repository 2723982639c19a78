// The waiting room's teams, modes, scenes and song panel against a scripted server: the mode
// notice's bytes drawn as labels, team buttons and room values, the team and room-set notices
// with their requests, the scene pictures, the song panel per family and random range, the
// arrows' wrap-around and the key-mode rings.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "MusicSelLayouts.h"
#include "RoomInviteLayouts.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "dialog/LoginDlg.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "sound/SoundPlayer.h"
#include "dialog/room/MusicSelDlg.h"
#include "note/NoteMgr.h"
#include "ControlLookup.h"
#include "state/room/FreeModePanel.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

CSongEntry RoomModesSong(uint32_t id, uint32_t kind, const char* title, float bpm, uint16_t level) {
    CSongEntry song = MakeSong(id, kind, title);
    song.SetTempo(bpm);
    for (int d = 0; d < 3; ++d) song.SetLevel(d, static_cast<uint16_t>(level + d));
    return song;
}

// The song lists of the panel, loaded in a game folder of their own (with its own registry) that
// is gone again before the session's connection is made.
std::unique_ptr<CServerConfig> RoomModesSongs() {
    SongDataFolder songs;
    songs.WriteSongList("music/Songlist.dat", {RoomModesSong(11, 1, "晴天", 128.6f, 3)});
    songs.WriteSongList("music/MoveUp/Songlist.dat", {RoomModesSong(41, 2, "上升", 140.0f, 5)});
    songs.WriteSongList("music/Drum/Songlist.dat", {RoomModesSong(31, 2, "鼓点", 100.0f, 2)});
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_DANCE] = {MakeRecord(11)};
    body.songRecords[SONG_MODE_MOVEUP] = {MakeRecord(41)};
    body.songRecords[SONG_MODE_DRUM] = {MakeRecord(31)};
    songs.WriteConfig(body);
    auto config = std::make_unique<CServerConfig>();
    config->Load();
    return config;
}

std::vector<std::pair<std::string, std::string>> RoomModesLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{RoomScreenLayout(), RoomPopMenuLayout()};
    for (auto& layout : MusicSelLayouts()) layouts.push_back(std::move(layout));
    // The mode help, for a mode change that brings it up.
    for (auto& layout : RoomInviteLayouts()) layouts.push_back(std::move(layout));
    return layouts;
}

class RoomModesTest : public RoomSessionTest<CStateRoom> {
protected:
    RoomModesTest() : RoomSessionTest(RoomModesLayouts(), RoomModesSongs()) {
        SeatOwnPlayer();
        // The mode help would come up over the room after a mode change; its dialog is tested
        // elsewhere.
        for (size_t offset = 2; offset < CUserSettings::kConfigFileSize; ++offset)
            CUserSettings::Instance()->SetConfigByte(offset, 0);
    }

    CPlayerInfo& Own() { return *OwnRecord(); }
    void SeatOwnPlayer() {
        CPlayerInfo record;
        std::strcpy(record.name, "舞者乙");
        CPlayerMgr::Instance()->AddPlayer(record, true, true);
        CRoomInfo& r = Room();
        r.Reset();
        r.inRoom = 1;
        r.channelGroup = 1;
        r.roomClass = 0;
        r.gameMode = r.savedGameMode = 0;
        r.roomNumber = 4;
        std::strcpy(r.roomName, "模式");
        r.ownSeat = 0;
        r.masterSeat = 0;
        r.seatStates[0] = 1;
        r.seatPlayers[0] = &Own();
        Own().roomNumber = r.roomNumber;
        r.sceneFlag = 0;
        r.sceneId = 3;
        r.songId = 11;
        r.difficulty = 1;
        r.speedIndex = 3;
        r.hitEffect = 0;
        r.levelBand = r.monsterBand = r.qkBand = 255;
        r.keyboardMode = 1;
        r.materialAward = 255;
        r.optionBitsA = r.optionBitsB = 0;
    }
    // Into the room as its master with the entry requests let through.
    void Enter() { EnterRoom(); }
    // The room-set notice that makes the room a hunting room, as the room name dialog's change brings it.
    void MakeHuntingRoom() {
        CMsg set(CStateRoom::MSG_ROOM_SET_NTF);
        set << std::string("狩猎") << uint8_t{2} << std::string();
        Send(set);
        ASSERT_EQ(CStateRoom::RoomType(Room()), 2);
    }
    // The mode labels shown, in order.
    std::string ModeLabels() {
        std::string shown;
        for (int i = 1; i <= 14; ++i)
            if (Shown(("mode" + std::to_string(i)).c_str())) shown += "mode" + std::to_string(i) + " ";
        for (const char* name : {"mode7_hard", "mode_wendding"})
            if (Shown(name)) shown += std::string(name) + " ";
        return shown;
    }
};

CMsg RoomModeNtf(std::initializer_list<uint8_t> bytes) {
    CMsg msg(CStateRoom::MSG_ROOM_MODE_NTF);
    for (uint8_t b : bytes) msg << b;
    return msg;
}

TEST_F(RoomModesTest, TheModeNoticeDrawsItsLabelTeamButtonsAndRoomValues) {
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> bytes;
        const char* labels;
        bool teamsEnabled, teamsShown;
        uint8_t gameKind, roomType, playMode, keyType, option;
        bool huntingRoom = false;  // made a hunting room by the room-set notice first
    };
    const Case cases[] = {
        {"plain", {0, 0, 0, 0}, "mode1 ", true, true, 0, 0, 0, 0, 0},
        {"ShowTime as the dialog sends it", {0, 0, 0, 1}, "mode5 ", false, true, 0, 0, 0, 0, 1},
        {"ShowTime as play mode 4", {0, 4, 0, 0}, "mode5 ", false, true, 0, 0, 0, 0, 1},
        {"family badge battle", {0, 7, 0, 0}, "mode12 ", true, true, 0, 0, 7, 0, 0},
        {"free mode", {0, 11, 0, 0}, "mode14 ", true, true, 0, 0, 11, 0, 0},
        {"reversed keys", {0, 0, 2, 0}, "mode4 ", true, true, 0, 0, 0, 2, 0},
        {"key type 3, normal level", {0, 0, 3, 0}, "mode7_hard ", true, true, 0, 0, 0, 3, 0},
        {"drum play", {0, 0, 4, 0}, "mode9 ", true, true, 0, 0, 0, 4, 0},
        {"six keys", {0, 0, 5, 0}, "mode10 ", true, true, 0, 0, 0, 5, 0},
        {"monster hunting", {2, 0}, "", true, false, 0, 2, 0, 0, 0, true},
        {"arrow sequence, sub-mode 4", {1, 4}, "", true, true, 1, 0, 0, 0, 0},
        {"wedding", {4, 0, 0, 0}, "mode_wendding ", true, true, 4, 0, 0, 0, 0},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.huntingRoom) MakeHuntingRoom();
        Send(RoomModeNtf(c.bytes));
        EXPECT_EQ(ModeLabels(), c.labels);
        for (const char* team : {"teamA", "teamB", "teamC", "teamFreedom"}) {
            EXPECT_EQ(Shown(team), c.teamsShown) << team;
            if (c.teamsShown) {
                EXPECT_EQ(Enabled(team), c.teamsEnabled) << team;
            }
        }
        EXPECT_EQ(CStateRoom::GameKind(Room()), c.gameKind);
        EXPECT_EQ(CStateRoom::RoomType(Room()), c.roomType);
        if (c.gameKind == 0 && c.roomType == 0) {
            EXPECT_EQ(Room().gameMode, c.playMode);
            EXPECT_EQ(Room().GetKeyMode(), c.keyType);
            EXPECT_EQ(Room().showTime, c.option);
        }
    }
}

// The mode byte 2 names the hunting room to the room object, which makes one of every room; the
// room screen keeps a hunting room hunting and makes any other room the key mode, with its kind of
// play from the sub-mode byte and the room's scene as it was.
TEST_F(RoomModesTest, AModeNoticeOfKindTwoMakesTheKeyModeUnlessTheRoomHunts) {
    Enter();
    struct Case {
        uint8_t subMode, playMode;
    };
    for (const Case& c : {Case{0, 0}, Case{2, 1}, Case{3, 6}, Case{0, 0}}) {
        SCOPED_TRACE(int(c.subMode));
        Send(RoomModeNtf({2, c.subMode}));
        EXPECT_EQ(CStateRoom::GameKind(Room()), 2);
        EXPECT_EQ(CStateRoom::RoomType(Room()), 0);
        EXPECT_EQ(Room().sceneId, 3);
        EXPECT_EQ(Room().variantSubKind, c.subMode);
        EXPECT_EQ(Room().gameMode, c.playMode);
        EXPECT_EQ(Room().GetKeyMode(), 6);
        EXPECT_EQ(Room().showTime, 0);
        EXPECT_TRUE(Shown("NormalPanel"));
        EXPECT_EQ(Shown("RoomVRMMode0"), c.subMode == 0);
    }
    // A dance notice ends the key mode.
    Send(RoomModeNtf({0, 0, 0, 0}));
    EXPECT_EQ(CStateRoom::GameKind(Room()), 0);
    EXPECT_EQ(ModeLabels(), "mode1 ");

    MakeHuntingRoom();
    Send(RoomModeNtf({2, 0}));
    EXPECT_EQ(CStateRoom::GameKind(Room()), 0);
    EXPECT_EQ(CStateRoom::RoomType(Room()), 2);
    EXPECT_EQ(Room().sceneId, 38);
    EXPECT_TRUE(Shown("HunterPanel"));
}

// Free mode: a guest's own difficulty selector comes with the mode and goes with it.
TEST_F(RoomModesTest, FreeModeGivesAGuestTheDifficultySelector) {
    CFreeModeState::ResetFirstActivation();
    CFreeModePanel::ResetFlags();
    Enter();
    Room().masterSeat = 1;
    // The panel finds its controls in the room's layout itself.
    auto shown = [](const char* name) { return FindControl(name) && FindControl(name)->IsShown(); };
    auto text = [](const char* name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : std::string("<none>");
    };
    Send(RoomModeNtf({0, 11, 0, 0}));
    EXPECT_TRUE(State()->GetFreeModePanel().IsActive());
    EXPECT_TRUE(shown("FMGameLevel"));
    EXPECT_EQ(text("FMLvlChoose"), CFreeModePanel::DifficultyName(1));
    EXPECT_EQ(Text("songid"), "4");  // the room song's level at the own difficulty
    ASSERT_TRUE(ui.Click("FMLvlSelR"));
    EXPECT_EQ(Room().difficulty, 2);
    EXPECT_EQ(Text("songid"), "5");
    EXPECT_EQ(text("FMLvlChoose"), CFreeModePanel::DifficultyName(2));
    // With a random song the level waits for the draw; the name still follows the arrows.
    Room().levelBand = 2;
    ASSERT_TRUE(ui.Click("FMLvlSelR"));
    EXPECT_EQ(Text("songid"), "5");
    EXPECT_EQ(text("FMLvlChoose"), CFreeModePanel::DifficultyName(0));
    Room().levelBand = 255;
    Send(RoomModeNtf({0, 0, 0, 0}));
    EXPECT_FALSE(State()->GetFreeModePanel().IsActive());
    EXPECT_FALSE(shown("FMGameLevel"));
}

TEST_F(RoomModesTest, EachFamilyShowsItsOwnWindowAndPictures) {
    Enter();
    Send(RoomModeNtf({1, 4}));
    EXPECT_TRUE(Shown("WinRoomModeQK"));
    EXPECT_FALSE(Shown("WinRoomModeZem"));
    EXPECT_TRUE(Shown("RoomQKMode4"));
    EXPECT_TRUE(Shown("RoomQKMode3"));  // the 8K synchronised mode is shown with its 4K label
    EXPECT_FALSE(Enabled("songpre"));
    EXPECT_TRUE(Shown("hiteft1"));
    EXPECT_EQ(Room().qkSubMode, 4);

    // The mode byte 2 makes the key mode of a room that does not hunt.
    Send(RoomModeNtf({2, 0}));
    EXPECT_TRUE(Shown("WinRoomModeVRM"));
    EXPECT_TRUE(Shown("RoomVRMMode0"));
    EXPECT_FALSE(Shown("WinRoomModeQK"));
    EXPECT_FALSE(Shown("WinRoomModeZem"));
    EXPECT_FALSE(Shown("HunterPanel"));

    MakeHuntingRoom();
    Send(RoomModeNtf({2, 0}));
    EXPECT_TRUE(Shown("HunterPanel"));
    EXPECT_FALSE(Shown("NormalPanel"));
    EXPECT_EQ(State()->GetSelectedScene(), 38);
    EXPECT_TRUE(Shown("scene_Hunter") || Room().sceneId == 38);
    EXPECT_EQ(Text("LbDegreeMode"), "怪物狩猎");

    Send(RoomModeNtf({0, 0, 4, 0}));
    EXPECT_TRUE(Shown("NormalPanel"));
    EXPECT_FALSE(Shown("HunterPanel"));
    EXPECT_TRUE(Shown("drumsound1"));  // drum sound 0
    for (int i = 1; i <= 12; ++i) EXPECT_FALSE(Shown(("hiteft" + std::to_string(i)).c_str()));
    // The former hunting room takes a random scene.
    EXPECT_EQ(Room().sceneId, 30);
    EXPECT_EQ(Room().sceneFlag, 1);
}

TEST_F(RoomModesTest, KeyTypeThreeFollowsTheLevelAndFixesTheHitEffect) {
    Enter();
    struct Case {
        uint8_t level;
        bool wedding;
        const char* label;
    };
    for (const Case& c : {Case{1, false, "mode7_hard "}, Case{0, false, "mode8 "}, Case{0, true, "mode_wendding "}}) {
        Room().difficulty = c.level;
        Room().roomKind = c.wedding ? 4 : 0;
        Room().hitEffect = 5;
        Room().SetKeyMode(3);
        Room().savedKeyMode = 3;
        State()->RefreshModePanel(0, 3, 0);
        EXPECT_EQ(ModeLabels(), c.label);
        EXPECT_EQ(Room().hitEffect, 1);
        EXPECT_FALSE(Enabled("songnext"));
        EXPECT_TRUE(Shown("hiteft4"));
    }
}

TEST_F(RoomModesTest, TeamNoticesAndClicksMoveTheButtons) {
    Enter();
    CMsg own(CStateRoom::MSG_TEAM_NTF);
    own << uint8_t{0} << uint8_t{2};
    Send(own);
    EXPECT_TRUE(Checked("teamB"));
    for (const char* other : {"teamA", "teamC", "teamFreedom"}) EXPECT_FALSE(Checked(other)) << other;
    // A team without a button leaves them all cleared, and nothing breaks.
    CMsg odd(CStateRoom::MSG_TEAM_NTF);
    odd << uint8_t{0} << uint8_t{7};
    Send(odd);
    for (const char* team : {"teamA", "teamB", "teamC", "teamFreedom"}) EXPECT_FALSE(Checked(team)) << team;

    peer.Expect(CStateRoom::MSG_TEAM_REQ).U32(3);
    Click("teamC");
    EXPECT_TRUE(Checked("teamC"));
    EXPECT_TRUE(peer.WaitDone());
}

// The team notice recolours the seat tag over the player at once (name and level), not only at
// the next rebuild; a team without a colour leaves the tag as it is.
TEST_F(RoomModesTest, ATeamNoticeColoursTheSeatTagOverThePlayer) {
    Enter();
    const CRoomSeatTag* tag = State()->GetSeatTag(0);
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(tag->IsShown());
    struct Case {
        uint8_t team;
        uint32_t colour;
    };
    for (const Case& c : {Case{2, 0xff4fe400u}, Case{7, 0xff4fe400u}, Case{3, 0xff53c8ffu}, Case{0, 0xfffffecfu}}) {
        CMsg notice(CStateRoom::MSG_TEAM_NTF);
        notice << uint8_t{0} << c.team;
        Send(notice);
        EXPECT_EQ(tag->Name()->GetColor(), c.colour) << int{c.team};
        EXPECT_EQ(tag->Level()->GetColor(), c.colour) << int{c.team};
    }
}

TEST_F(RoomModesTest, TheModeRefusalShowsItsTextOrNothing) {
    Enter();
    struct Case {
        int32_t result;
        const char* text;
    };
    for (const Case& c : {Case{-1, "房间内有玩家等级未满10级，修改房间模式失败"},
                          Case{-2, "有玩家在游戏中，暂时不能切换游戏模式"}, Case{-3, "<no box>"}}) {
        ui.Mgr().MessageBox(0, 1, 0, false);  // the waiting box of the room name dialog
        CMsg ack(CStateRoom::MSG_ROOM_MODE_ACK);
        ack << c.result;
        Send(ack);
        EXPECT_EQ(BoxText(), c.text) << c.result;
        ui.Mgr().CloseMessageBox();
    }
}

TEST_F(RoomModesTest, TheDazzleRoomSetNoticeAsksForItsSongAndTheMasterResetsTheMode) {
    Enter();
    Room().ravAdizSongId = 77;
    CMsg set(CStateRoom::MSG_ROOM_SET_NTF);
    set << std::string("炫彩房") << uint8_t{3} << std::string("口令");
    Send(set);
    peer.Expect(CStateRoom::MSG_ROOM_SONG_REQ).U8(3).U32(77 + CRoomInfo::SONG_ID_OFFSET).U8(0).U32(255);
    peer.Expect(CStateRoom::MSG_TEAM_REQ).U32(0);
    peer.Expect(CStateRoom::MSG_ROOM_MODE_REQ).U8(3).U8(0).U8(0).U8(0);
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Text("roomname"), "炫彩房");
    EXPECT_EQ(State()->GetSelectedScene(), 37);
    EXPECT_TRUE(Shown("scene_Space"));
    EXPECT_EQ(Text("LbDegreeMode"), "炫彩模式");

    // A guest's client asks for the song only.
    Room().masterSeat = 1;
    Send(set);
    peer.Expect(CStateRoom::MSG_ROOM_SONG_REQ).AndMore();
    // The next request is the team click that follows: no team or mode request came between.
    Click("teamA");
    peer.Expect(CStateRoom::MSG_TEAM_REQ).U32(1);
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(RoomModesTest, ScenesShowOnePictureTheRandomSignOrTheWeddingStage) {
    Enter();
    auto scenesShown = [&] {
        std::string shown;
        for (int i = 0; i <= 36; ++i)
            if (Shown(("scene" + std::to_string(i)).c_str())) shown += "scene" + std::to_string(i) + " ";
        for (const char* name : {"sc_zantu", "sc_heibai", "randomscene", "scenewendding", "scene_Space", "scene_Hunter"})
            if (Shown(name)) shown += std::string(name) + " ";
        return shown;
    };
    struct Case {
        int32_t scene;
        uint8_t random;
        bool wedding;
        const char* shown;
    };
    const Case cases[] = {
        {256, 0, false, "sc_zantu "},      {257, 0, false, "sc_heibai "},       {5, 1, false, "randomscene "},
        {5, 0, false, "scene5 "},          {5, 0, true, "scenewendding "},      {36, 1, true, "scenewendding "},
        {37, 0, false, "scene_Space "},    {99, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Room().roomKind = c.wedding ? 4 : 0;
        State()->SetScene(c.scene, c.random);
        EXPECT_EQ(scenesShown(), c.shown);
        State()->Control("scene_Space")->Show(false);
        State()->Control("scenewendding")->Show(false);
    }
    // The notice's scene with its top byte 2 loses it.
    Room().roomKind = 0;
    CMsg scene(CStateRoom::MSG_SCENE_NTF);
    scene << uint32_t{0x02000009} << uint8_t{0};
    Send(scene);
    EXPECT_EQ(scenesShown(), "scene9 ");
}

TEST_F(RoomModesTest, TheSongPanelShowsTheSongOrTheRandomRange) {
    Enter();
    EXPECT_EQ(Text("songname"), "晴天");
    EXPECT_EQ(Text("songid"), "4");  // level of difficulty 1
    EXPECT_EQ(Text("songbpm"), "128");
    EXPECT_EQ(Text("songspeed"), "2.5");
    struct Case {
        const char* what;
        uint8_t keyType, playMode, band;
        const char* name;
        const char* id;
        const char* speed;
    };
    const Case cases[] = {
        {"move-up", 3, 0, 255, "上升", "5", "固定"},
        {"range 0, normal mode", 0, 0, 0, "随机难度 1-5", "", "2.5"},
        {"a song the list lacks keeps the labels", 0, 0, 255, "随机难度 1-5", "", "2.5"},
        {"range 0, PK", 0, 1, 0, "随机难度 Easy", "", "2.5"},
        {"range 6", 0, 0, 6, "随机难度 13级以上", "", "2.5"},
        {"drum", 4, 0, 255, "鼓点", "2", "2.5"},
        {"unknown range keeps the song", 0, 0, 9, "晴天", "4", "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room().SetKeyMode(c.keyType);
        Room().savedKeyMode = c.keyType;
        Room().gameMode = Room().savedGameMode = c.playMode;
        Room().levelBand = c.band;
        Room().songId = std::string(c.what).rfind("a song", 0) == 0 ? 99 : c.keyType == 4 ? 31 : (c.keyType == 3 ? 41 : 11);
        State()->ShowRoomSong();
        EXPECT_EQ(Text("songname"), c.name);
        EXPECT_EQ(Text("songid"), c.id);
        EXPECT_EQ(Text("songspeed"), c.speed);
        EXPECT_EQ(Shown("songlevel"), c.band == 255);
    }
    // An arrow-sequence band names its BPM range and leaves the speed as it was.
    Room().roomKind = 1;
    Room().qkBand = 5;
    State()->ShowRoomSong();
    EXPECT_EQ(Text("songname"), "随机BPM全部");
    EXPECT_EQ(Text("songbpm"), "");
    EXPECT_EQ(Text("songspeed"), "2.5");
}

// The room as the server sends it on a refresh, the own player alone on seat 0 and the master:
// the game kind on the wire and the two random bands.
CMsg RoomModesRefresh(uint8_t wireKind, uint8_t levelBand, uint8_t keyModeBand) {
    RoomBlockFields b;
    b.roomNumber = 4;
    b.ownSeat = b.masterSeat = 0;
    b.roomName = "模式";
    b.roomStyle = 0;
    b.songId = 11;
    b.sceneId = 3;
    b.packedVariant = 0;
    b.roomKind = wireKind;
    b.gameMode = 0;
    b.keyMode = 0;
    b.difficulty = 1;
    b.levelBand = levelBand;
    b.qkBand = 255;
    b.monsterBand = keyModeBand;
    b.sceneFlag = 0;
    std::vector<SeatListEntryFields> seats{{0, 1, "舞者乙"}};
    for (uint8_t p = 1; p < CRoomInfo::SEAT_COUNT; ++p) seats.push_back({p, 0});
    CMsg msg(CStateRoom::MSG_ROOM_INFO_NTF);
    msg << b.roomNumber;
    WriteRoomBlock(msg, b, 2, 22);
    msg << uint8_t{0};
    WriteSeatList(msg, seats, true);
    msg << uint8_t{255} << uint8_t{0};
    return msg;
}

// On a refresh the master draws a song only on the random band of the room's own kind: a key-mode
// band left in a dance room, or a band in a wedding room, leaves the chosen song alone.
TEST_F(RoomModesTest, ARefreshDrawsASongOnlyOnTheBandOfTheRoomsKind) {
    Enter();
    struct Case {
        const char* what;
        uint8_t wireKind, levelBand, keyModeBand;
        bool draws;
    };
    const Case cases[] = {
        {"dance, key-mode band left", 0, 255, 3, false},
        {"dance, its own band", 0, 3, 255, true},
        {"wedding", 4, 3, 255, false},
        {"dance, no band", 0, 255, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Send(RoomModesRefresh(c.wireKind, c.levelBand, c.keyModeBand));
        if (c.draws) peer.Expect(CStateRoom::MSG_ROOM_SONG_REQ).U8(0).U32(11 + 16777215).Skip(1).U32(c.levelBand);
        ExpectNothingSent();
    }
}

TEST_F(RoomModesTest, TheArrowsWrapAround) {
    Enter();
    Room().speedIndex = 8;
    Click("songnext");
    EXPECT_EQ(Text("songspeed"), "1.0");
    Click("songpre");
    EXPECT_EQ(Text("songspeed"), "8.0");
    Room().speedIndex = 42;  // from outside the table
    Click("songnext");
    EXPECT_EQ(Room().speedIndex, 1);

    struct Case {
        const char* what;
        uint8_t keyType, playMode;
        int32_t from;
        const char* button;
        int32_t to;
    };
    const Case cases[] = {
        {"six keys up over 11", 5, 0, 10, "eftnext", 12}, {"six keys from 12 up", 5, 0, 12, "eftnext", 0},
        {"six keys down from 0", 5, 0, 0, "eftpre", 12},  {"six keys down over 11", 5, 0, 12, "eftpre", 10},
        {"dance down from 0", 0, 0, 0, "eftpre", 11},     {"battle down from 0", 0, 5, 0, "eftpre", 10},
        {"move-up stays", 3, 0, 4, "eftnext", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room().SetKeyMode(c.keyType);
        Room().gameMode = c.playMode;
        Room().hitEffect = c.from;
        Click(c.button);
        EXPECT_EQ(Room().hitEffect, c.to);
    }
    Room().SetKeyMode(4);
    Room().drumSound = 0;
    Click("eftpre");
    EXPECT_EQ(Room().drumSound, 4);
    EXPECT_TRUE(Shown("drumsound5"));
}

TEST_F(RoomModesTest, TheMasterStepsTheRingsOverTheOwnedOnes) {
    Own().ringEntries[3] = 0x100;
    Enter();
    // Only the ring at index 3 is owned: both arrows reach it in one click and return to none.
    // (The arrows' step on its own, which each click takes before it sends the choice; the
    // master's click itself below.)
    EXPECT_EQ(State()->StepRingChoice(1), 0x100u);
    EXPECT_EQ(State()->StepRingChoice(1), 0u);
    EXPECT_EQ(State()->StepRingChoice(0), 0x100u);
    EXPECT_EQ(State()->StepRingChoice(0), 0u);
    // Ring 2 owns nothing: the cursor stays on none.
    EXPECT_EQ(State()->StepRingChoice(3), 0u);

    peer.Expect(3050).U32(100979).U32(0);
    ASSERT_TRUE(RunUntil([&] { return Shown("ztm_ring1_right"); }));  // the frame step shows the master's arrows
    Click("ztm_ring1_right");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Room().optionBitsA, 0x100);
    State()->ShowRingChoice();
    EXPECT_EQ(Text("ztm_ring_name1"), "混乱戒指");
    EXPECT_TRUE(Shown("ztm_ring_3"));
    EXPECT_FALSE(Shown("ztm_ring_1"));
    // A settings notice may carry a second-ring item in the first slot: it has no name there, but
    // its picture shows.
    CMsg option(3052);
    option << int32_t{100984} << int32_t{0} << int32_t{0};
    Send(option);
    EXPECT_EQ(Room().optionBitsA, 0x10000);
    EXPECT_TRUE(Shown("ztm_ring_4"));
    EXPECT_EQ(Text("ztm_ring_name1"), "");
    EXPECT_FALSE(Shown("ztm_ring_3"));

    // The answer is the master's; a guest ignores it.
    CMsg ack(CStateRoom::MSG_ROOM_OPTION_ACK);
    ack << int32_t{0} << uint32_t{9};
    Send(ack);
    EXPECT_EQ(Own().roomOptionValue, 9);
    Room().masterSeat = 1;
    CMsg guest(CStateRoom::MSG_ROOM_OPTION_ACK);
    guest << int32_t{0} << uint32_t{5};
    Send(guest);
    EXPECT_EQ(Own().roomOptionValue, 9);
}

TEST_F(RoomModesTest, AHuntingRoomTurnsTheTiltedViewDown) {
    Enter();
    MakeHuntingRoom();
    CUserSettings::Instance()->SetViewMode(1);
    Send(RoomModeNtf({2, 0}));
    EXPECT_EQ(CUserSettings::Instance()->GetViewMode(), 2);
    EXPECT_EQ(Text("CurChose"), "向下");
    // The list shows two rows, up and down (its third row hidden, nothing to pick there).
    const struct {
        int row;
        uint8_t view;
        const char* shown;
    } picks[] = {{0, 0, "向上"}, {1, 2, "向下"}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.row);
        Click("chose");
        ASSERT_TRUE(RunUntil([&] { return Shown("chose_list"); }));
        EXPECT_FALSE(ui.CanClick("chose_list/chose_list_2"));
        ASSERT_TRUE(ui.Pick("chose_list", pick.row));
        ui.Frames(3);
        EXPECT_EQ(CUserSettings::Instance()->GetViewMode(), pick.view);
        EXPECT_EQ(Text("CurChose"), pick.shown);
        EXPECT_FALSE(Shown("chose_list"));
    }
}

// In the key mode the list chooses the notes' shape: the choice stays shown frame after frame and
// the play's notes take it.
TEST_F(RoomModesTest, TheKeyModeKeepsTheNoteShapeTheListChose) {
    Room().roomKind = 2;
    Enter();
    ASSERT_EQ(CStateRoom::GameKind(Room()), 2);
    for (int row : {1, 0}) {
        SCOPED_TRACE(row);
        Click("chose");
        ASSERT_TRUE(RunUntil([&] { return Shown("chose_list"); }));
        ASSERT_TRUE(ui.Pick("chose_list", row));
        ui.Frames(3);
        EXPECT_EQ(Text("CurChose"), row == 1 ? "方型" : "圆型");
        EXPECT_EQ(NoteSkinChoice::FromRoom().zantuShape, row);
    }
}

TEST_F(RoomModesTest, TheMastersSongButtonOpensTheSongDialogAndTheMatRefusesTheDazzleSongs) {
    CSoundPlayer sound;  // the music the dialog pauses
    sound.PauseBgm(false);
    Enter();
    auto dialog = [&] { return dynamic_cast<CMusicSelDlg*>(State()->GetDialog(CStateRoom::DLG_MUSIC_SEL)); };
    // A guest's press opens nothing.
    Room().ownSeat = 1;
    Click("songselect");
    ui.Frame();
    EXPECT_EQ(dialog(), nullptr);
    Room().ownSeat = 0;
    peer.Expect(CMusicSelDlg::MSG_FAVOURITE_LIST_REQ);
    Click("songselect");
    ASSERT_TRUE(RunUntil([&] { return dialog() && dialog()->IsOpened(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(dialog()->GetCurrentSong(), 11);
    EXPECT_EQ(dialog()->GetDifficulty(), 1);
    EXPECT_TRUE(sound.IsBgmPaused());
    ASSERT_TRUE(ui.PressKey("Escape"));
    ASSERT_TRUE(RunUntil([&] { return dialog() == nullptr; }));
    EXPECT_FALSE(sound.IsBgmPaused());
    // The dazzle room's songs are not for the dance mat; the music the press would have paused
    // for the dialog plays on.
    Room().roomClass = 4;
    Room().keyboardMode = 0;
    Click("songselect");
    ui.Frame();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(BoxText(), "跳舞毯无法选择炫彩歌曲");
    EXPECT_FALSE(sound.IsBgmPaused());
}

TEST_F(RoomModesTest, DuringTheDropEventTheModeRefreshShowsTheDropPanelOnlyForDropRooms) {
    CUserSettings::Instance()->m_nEventTheme = 3;
    Enter();
    EXPECT_TRUE(Shown("AngleFlowerPanel"));
    EXPECT_TRUE(Enabled("AngleFlowerPanel"));
    Room().dropFlag = 1;
    Send(RoomModeNtf({0, 0, 3, 0}));  // key type 3 takes no drop item: the choice is reset
    EXPECT_FALSE(Shown("AngleFlowerPanel"));
    EXPECT_EQ(Room().dropFlag, 0);
    Send(RoomModeNtf({0, 0, 0, 0}));
    EXPECT_TRUE(Shown("AngleFlowerPanel"));
    CUserSettings::Instance()->m_nEventTheme = 0;
}

}  // namespace
