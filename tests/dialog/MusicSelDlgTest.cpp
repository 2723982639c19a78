// The room's song selection dialog on its generated layout: pages of twelve from the end, the
// random entries, the favourites' pop-ups and round trips, the search, the wheel, the delayed
// preview, the play-mode, scene and spectator pickers, and OK's requests in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/EftCircumgyrate.h"
#include "ControlLookup.h"
#include "MusicSelLayouts.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "DialogHand.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/room/MusicSelDlg.h"
#include "dialog/room/MusicSelQKDlg.h"
#include "dialog/room/MusicSelVRMDlg.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"

using namespace Ctl2D;

namespace {

constexpr uint32_t kSelOffset = 0xFFFFFF;

class MusicSelDlgTest : public ::testing::Test {
protected:
    // The dialog's pictures give the picker lists their entries' height, as in the running client.
    static std::vector<std::pair<std::string, std::string>> LayoutsAndPictures() {
        std::vector<std::pair<std::string, std::string>> files = MusicSelLayouts();
        for (auto& file : MusicSelPictureFiles({})) files.push_back(std::move(file));
        return files;
    }
    MusicSelDlgTest() : ui(LayoutsAndPictures()) {
        EXPECT_TRUE(pictures.LoadPics("RoomDlg\\", 0));
        CPlayerInfo own;
        players.AddPlayer(own, true, true);
        room.ownSeat = 0;
        room.masterSeat = 0;
        room.keyboardMode = 1;
        room.gameMode = 0;
        room.levelBand = 255;
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~MusicSelDlgTest() override { delete dialog; }

    // Keyboard songs numbered 100 up ("Song100", ...), every difficulty allowed.
    void Load(int count, std::vector<uint32_t> scenes = {3, 5, 9}) {
        std::vector<CSongEntry> songs;
        std::vector<ServerSongRecord> records;
        for (int i = 0; i < count; ++i) {
            const uint32_t id = 100 + static_cast<uint32_t>(i);
            CSongEntry song = MakeSong(id, 1, "Song" + std::to_string(id));
            song.SetChartFile("Song" + std::to_string(id) + ".sgn");
            for (int d = 0; d < 3; ++d) {
                song.SetLevel(d, static_cast<uint16_t>(2 + d * 4));
                song.SetLength(d, 95);
            }
            songs.push_back(song);
            records.push_back(MakeRecord(id, {static_cast<uint8_t>(i % 2), 0, 0, 0}));
        }
        folder.WriteSongList("music/Songlist.dat", songs);
        // The dazzle rooms' and the drum mode's own lists hold the same songs.
        folder.WriteSongList("music/RavAdiz/Songlist.dat", songs);
        folder.WriteSongList("music/Drum/Songlist.dat", songs);
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = records;
        body.songRecords[SONG_MODE_RAVADIZ] = records;
        body.songRecords[SONG_MODE_DRUM] = records;
        body.randomDifficulty.fill(1);
        LoadBody(body);
        config.SetSceneList(std::move(scenes));
    }

    template <class Dialog = CMusicSelDlg>
    Dialog* Open() {
        peer.Expect(CMusicSelDlg::MSG_FAVOURITE_LIST_REQ);
        auto* opened = new Dialog();
        dialog = opened;
        dialog->Process();
        for (int i = 0; i < 50 && !dialog->IsOpened(); ++i) Frame();
        EXPECT_TRUE(peer.WaitDone());
        return opened;
    }
    void Close() {
        delete dialog;
        dialog = nullptr;
    }
    // Arrow-sequence songs (numbers from 500, names "Arrow500", ...) at the given tempos, each
    // running to bar 40; flag 1 on the first.
    void LoadArrow(const std::vector<float>& tempos) {
        std::vector<CArrowSongEntry> songs;
        std::vector<ServerSongRecord> records;
        for (size_t i = 0; i < tempos.size(); ++i) {
            const uint32_t number = 500 + static_cast<uint32_t>(i);
            CArrowSongEntry song = MakeArrowSong(number, tempos[i]);
            song.SetName("Arrow" + std::to_string(number));
            song.SetFileName("arrow" + std::to_string(number));
            song.SetProducer("maker");
            song.SetLastBar(40);
            songs.push_back(song);
            records.push_back(MakeRecord(number, {static_cast<uint8_t>(i == 0), 0, 0, 0}));
        }
        config.SetArrowSongTable([songs] { return songs; });
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_ARROW] = records;
        body.randomDifficulty.fill(1);
        LoadBody(body);
    }
    void LoadBody(const ServerConfigBody& body) {
        folder.WriteConfig(body);
        // The session's video stand-in works in a folder of its own.
        const std::filesystem::path session = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        config.Load();
        std::filesystem::current_path(session);
    }
    void Frame(uint32_t ms = UiSession::kFrameMs) {
        if (dialog) dialog->Process();
        ui.Frame(ms);
    }
    // A player's clicks: on a control, the right button on an entry, and an entry of a picker list
    // after the button beside it has unfolded the list.
    void Press(const std::string& name) { EXPECT_TRUE(ui.Click(name)); }
    void RightPress(const std::string& name) { EXPECT_TRUE(ui.RightClick(name)); }
    void Pick(const std::string& opener, const std::string& list, int item) {
        ASSERT_TRUE(ui.Click(opener));
        ASSERT_TRUE(Shown(list)) << list;
        EXPECT_TRUE(ui.Pick(list, item));
    }
    // Positive: away from the player (up the list).
    void Wheel(int notches) { ui.Wheel("winmusicwhell", notches); }
    // Clicks into the search box (which takes the placeholder away), types and presses Return.
    void Search(const std::string& text) {
        ASSERT_TRUE(ui.Click("SearchBox"));
        ui.TypeText(text);
        ASSERT_TRUE(ui.PressKey("Return"));
    }
    static std::string Text(const std::string& name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    static bool Enabled(const std::string& name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    static bool Shown(const std::string& name) { return FindControl(name) && FindControl(name)->IsShown(); }
    static bool Checked(const std::string& name) {
        auto* box = dynamic_cast<CCtl3StateButton*>(FindControl(name));
        return box && box->IsChecked();
    }
    void Answer(uint16_t id, const std::vector<uint32_t>& fields) {
        plat::CMsg msg(id);
        for (uint32_t f : fields) msg << f;
        msg.Clear();
        dialog->OnMessage(msg);
    }

    SongDataFolder folder;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CUIPicMgr pictures;
    CMusicSelDlg* dialog = nullptr;
};

TEST_F(MusicSelDlgTest, PagesOfTwelveRunFromTheEndAndWrapBothWays) {
    Load(13);
    room.songId = 112;  // the last song: the first entry of page 1
    Open();
    EXPECT_EQ(Text("music_curpage"), "1/2");
    EXPECT_EQ(Text("musicSel_1"), " Song112");
    EXPECT_EQ(Text("musicSel_12"), " Song101");
    EXPECT_EQ(Text("musiclev_1"), "02");
    EXPECT_EQ(Text("musictime_1"), "01′35″");
    EXPECT_TRUE(Checked("musicSel_1"));
    EXPECT_EQ(dialog->GetCurrentSong(), 112);
    // The flag icons: odd songs carry the new flag.
    EXPECT_FALSE(Shown("new1"));
    EXPECT_TRUE(Shown("new2"));
    Press("btright");
    EXPECT_EQ(Text("music_curpage"), "2/2");
    EXPECT_EQ(Text("musicSel_1"), " Song100");
    EXPECT_EQ(Text("musicSel_2"), "");
    EXPECT_FALSE(Enabled("musicSel_2"));
    Press("btright");
    EXPECT_EQ(Text("music_curpage"), "1/2");
    Press("btleft");
    EXPECT_EQ(Text("music_curpage"), "2/2");
    // The difficulty redraws the same page with its levels.
    Press("hard");
    EXPECT_EQ(dialog->GetDifficulty(), 2);
    EXPECT_EQ(room.difficulty, 2);
    EXPECT_EQ(Text("musiclev_1"), "10");
}

TEST_F(MusicSelDlgTest, TwelveSongsMakeOnePageAndAMissingRoomSongSelectsNothing) {
    Load(12);
    room.songId = 105;
    Open();
    EXPECT_EQ(Text("music_curpage"), "1/1");
    EXPECT_TRUE(Checked("musicSel_7"));
    EXPECT_EQ(dialog->GetCurrentSong(), 105);
    for (const char* arrow : {"btright", "btleft"}) {
        Press(arrow);
        EXPECT_EQ(Text("music_curpage"), "1/1");
        EXPECT_EQ(Text("musicSel_1"), " Song111");
    }
}

TEST_F(MusicSelDlgTest, AMissingRoomSongSelectsNothing) {
    // A song the list lacks sits just past the last one: page 2, its entry past the end.
    Load(13);
    room.songId = 999;
    Open();
    EXPECT_EQ(Text("music_curpage"), "2/2");
    EXPECT_EQ(dialog->GetSelectedEntry(), 1);
    EXPECT_EQ(dialog->GetCurrentSong(), 999);
    EXPECT_EQ(Text("music_producer"), "");
}

TEST_F(MusicSelDlgTest, TheRandomTabShowsItsEntriesAndThePopUpsFollowTheCategory) {
    Load(13);
    Open();
    Press("musictype_1");
    EXPECT_EQ(dialog->GetCategory(), 1);
    EXPECT_EQ(Text("music_curpage"), "1/1");
    EXPECT_EQ(Text("music_producer"), "随机");
    // Every easy level is 2: only the ranges that hold a 2 are offered.
    EXPECT_EQ(Text("musicSel_1"), "随机难度 1-5");
    EXPECT_EQ(Text("musicSel_2"), "随机难度 1-9");
    EXPECT_EQ(Text("musicSel_3"), "");
    EXPECT_FALSE(Enabled("musicSel_3"));
    EXPECT_EQ(Text("musicSel_4"), "随机难度 全部");
    EXPECT_EQ(Text("musicSel_7"), "");
    RightPress("musicSel_2");
    EXPECT_FALSE(Shown("Pop_Add"));
    EXPECT_FALSE(Shown("Pop_Del"));
    Press("musicSel_4");
    EXPECT_EQ(dialog->GetRandomRange(), 3);

    Press("musictype_0");
    RightPress("musicSel_2");
    EXPECT_TRUE(Shown("Pop_Add"));
    EXPECT_FALSE(Shown("Pop_Del"));
    EXPECT_EQ(dialog->GetCurrentSong(), 111);
    // The favourites' add and answer ask for the list again.
    peer.Expect(CMusicSelDlg::MSG_FAVOURITE_ADD_REQ).U32(111 + kSelOffset);
    Press("Pop_AddButton");
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(CMusicSelDlg::MSG_FAVOURITE_LIST_REQ);
    Answer(CMusicSelDlg::MSG_FAVOURITE_ADD_ACK, {0});
    ASSERT_TRUE(peer.WaitDone());
    Answer(CMusicSelDlg::MSG_FAVOURITE_ADD_ACK, {uint32_t(-3)});  // a refusal asks for nothing
    Answer(CMusicSelDlg::MSG_FAVOURITE_LIST_ACK, {2, 111 + kSelOffset, 104 + kSelOffset});

    Press("musictype_2");
    EXPECT_EQ(Text("music_curpage"), "1/1");
    EXPECT_EQ(Text("musicSel_1"), " Song104");
    EXPECT_EQ(Text("musicSel_2"), " Song111");
    RightPress("musicSel_2");
    EXPECT_TRUE(Shown("Pop_Del"));
    peer.Expect(CMusicSelDlg::MSG_FAVOURITE_DEL_REQ).U32(111 + kSelOffset);
    Press("Pop_DelButton");
    ASSERT_TRUE(peer.WaitDone());
    peer.Expect(CMusicSelDlg::MSG_FAVOURITE_LIST_REQ);
    Answer(CMusicSelDlg::MSG_FAVOURITE_DEL_ACK, {0});
    ASSERT_TRUE(peer.WaitDone());
    Answer(CMusicSelDlg::MSG_FAVOURITE_LIST_ACK, {1, 104 + kSelOffset});
    EXPECT_EQ(Text("musicSel_2"), "");
}

TEST_F(MusicSelDlgTest, SearchTheWheelAndThePreview) {
    Load(13);
    room.songId = 112;
    Open();
    EXPECT_EQ(dialog->GetPreviewPath(), "music\\exper\\Song112.ogg");

    // The wheel: nothing above the first entry; down one notch selects the next.
    Wheel(1);
    EXPECT_TRUE(Checked("musicSel_1"));
    Wheel(-1);
    EXPECT_TRUE(Checked("musicSel_2"));
    EXPECT_EQ(dialog->GetCurrentSong(), 111);
    // The preview of the shown song waits a second.
    EXPECT_EQ(dialog->GetPreviewPath(), "music\\exper\\Song111.ogg");
    Frame(990);
    Frame();
    EXPECT_TRUE(dialog->IsPreviewPending());
    auto* disk = dynamic_cast<CEftCircumgyrate*>(ui.Mgr().FindAnimation("Cirwin"));
    ASSERT_NE(disk, nullptr);
    EXPECT_FALSE(disk->IsRunning());
    Frame();
    EXPECT_FALSE(dialog->IsPreviewPending());
    // The disk turns once over five seconds with the preview.
    EXPECT_TRUE(disk->IsRunning());
    EXPECT_EQ(disk->GetPeriod(), CMusicSelDlg::DISK_TURN_MS);
    // Another click on the shown song leaves its preview playing and the disk turning.
    Press("musicSel_2");
    EXPECT_FALSE(dialog->IsPreviewPending());
    EXPECT_TRUE(disk->IsRunning());
    Frame(1000);
    EXPECT_TRUE(disk->IsRunning());
    Wheel(-11);
    EXPECT_TRUE(Checked("musicSel_2"));

    // A click into the search box takes its placeholder away; Return searches for what was typed.
    auto* box = dynamic_cast<CCtlEdit*>(FindControl("SearchBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), CMusicSelDlg::kPlaceholder);
    ASSERT_TRUE(ui.Click("SearchBox"));
    EXPECT_EQ(box->GetText(), "");
    ui.TypeText("song9999");
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_EQ(dialog->GetCategory(), 8);
    EXPECT_EQ(Text("music_curpage"), "1/0");
    EXPECT_FALSE(Enabled("ok"));
    EXPECT_TRUE(dialog->IsListEmpty());
    ASSERT_TRUE(Retype(ui, "SearchBox", "song10"));
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_EQ(Text("music_curpage"), "1/1");
    EXPECT_EQ(Text("musicSel_1"), " Song109");
    EXPECT_TRUE(Enabled("ok"));
    EXPECT_TRUE(Checked("musictype_0"));
}

TEST_F(MusicSelDlgTest, OkSendsTheSettingsAndTheSongInOrder) {
    Load(13);
    room.songId = 110;
    room.seatStates[7] = 2;  // one spectator place closed
    Open();
    EXPECT_EQ(Text("lookernum"), "9");
    Pick("btnFormation", "FormationList", 2);
    EXPECT_EQ(Text("lblFormation"), "环绕");
    Press("hard");
    peer.Expect(CMusicSelDlg::MSG_FORMATION_SET_REQ).U32(4);
    peer.Expect(CMusicSelDlg::MSG_ROOM_SCENE_REQ).U32(room.sceneId).U8(0);
    peer.Expect(CMusicSelDlg::MSG_ROOM_MODE_REQ).U8(0).U8(0).U8(0).U8(0);
    peer.Expect(CMusicSelDlg::MSG_ROOM_SONG_REQ).U8(0).U32(110 + kSelOffset).U8(2).U32(255);
    peer.Expect(CMusicSelDlg::MSG_SPECTATOR_LIMIT_REQ).U32(9);
    Press("ok");
    ASSERT_TRUE(peer.WaitDone());
    for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) Frame();
    EXPECT_TRUE(dialog->IsClosed());

    // The hunting and dazzle rooms keep their own scene: no scene request.
    struct Case {
        uint8_t roomClass, wire;
        int32_t scene;
    };
    for (const Case& c : {Case{2, 2, 38}, Case{4, 3, 37}}) {
        delete dialog;
        dialog = nullptr;
        room.roomClass = c.roomClass;
        room.ravAdizSongId = 110;
        Open();
        peer.Expect(CMusicSelDlg::MSG_FORMATION_SET_REQ).U32(0);
        peer.Expect(CMusicSelDlg::MSG_ROOM_MODE_REQ).U8(c.wire).U8(0).U8(0).U8(0);
        peer.Expect(CMusicSelDlg::MSG_ROOM_SONG_REQ).U8(c.wire).AndMore();
        peer.Expect(CMusicSelDlg::MSG_SPECTATOR_LIMIT_REQ).U32(9);
        Press("ok");
        ASSERT_TRUE(peer.WaitDone()) << int(c.roomClass);
        EXPECT_EQ(room.sceneId, c.scene);
        EXPECT_EQ(Text("lblFormation"), "固定队形");
    }

    // The "天舞模式" room, and an arrow-sequence room the confirmation turns into one, name their
    // kind in both requests.
    const auto expectKindOneRoom = [&] {
        peer.Expect(CMusicSelDlg::MSG_FORMATION_SET_REQ).U32(0);
        peer.Expect(CMusicSelDlg::MSG_ROOM_SCENE_REQ).AndMore();
        peer.Expect(CMusicSelDlg::MSG_ROOM_MODE_REQ).U8(1).AndMore();
        peer.Expect(CMusicSelDlg::MSG_ROOM_SONG_REQ).U8(1).AndMore();
        peer.Expect(CMusicSelDlg::MSG_SPECTATOR_LIMIT_REQ).U32(9);
    };
    for (uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
        delete dialog;
        dialog = nullptr;
        room.roomClass = kind == 0 ? 1 : 0;
        room.roomKind = kind;
        Open();
        expectKindOneRoom();
        Press("ok");
        ASSERT_TRUE(peer.WaitDone()) << int(kind);
        EXPECT_EQ(room.roomKind, 0);
        EXPECT_EQ(room.roomClass, 1);
    }
    // A drawn song names the room's kind as the chosen one does.
    delete dialog;
    dialog = nullptr;
    Open();
    Press("musictype_1");
    Press("musicSel_4");
    expectKindOneRoom();
    Press("ok");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(room.levelBand, 3);
}

TEST_F(MusicSelDlgTest, RandomOnlyModesLeaveOneTabPickersLockTheEntriesAndTheDanceMatRefuses) {
    Load(13);
    Open();
    for (uint32_t item : {2u, 11u}) {  // "男女PK模式" and "家族徽章战"
        Pick("btnTeamMode", "TeamModeList", item);
        EXPECT_EQ(dialog->GetCategory(), 1) << item;
        for (int t = 0; t < 7; ++t) EXPECT_EQ(Enabled("musictype_" + std::to_string(t)), t == 1) << t;
        EXPECT_EQ(Text("musicSel_1"), "随机难度 Easy");
    }
    // An open picker locks the entries until the last list closes.
    Pick("btnTeamMode", "TeamModeList", 1);
    EXPECT_EQ(dialog->GetCategory(), 0);
    EXPECT_TRUE(Enabled("musictype_3"));
    Press("btnTeamMode");
    Press("btnLooker");
    EXPECT_FALSE(Enabled("musicSel_1"));
    Press("btnTeamMode");
    EXPECT_FALSE(Enabled("musicSel_1"));
    EXPECT_TRUE(ui.Pick("LookerList", 0));  // the list the looker button unfolded
    EXPECT_TRUE(Enabled("musicSel_1"));
    EXPECT_EQ(Text("lookernum"), "0");
    EXPECT_EQ(dialog->GetSpectatorLimit(), 0);

    // On the dance mat the drum mode is refused and the dialog stays.
    room.keyboardMode = 0;
    Pick("btnTeamMode", "TeamModeList", 9);  // "激鼓模式普通版": key type 4
    EXPECT_EQ(dialog->GetKeyType(), 4);
    Press("ok");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "该模式不支持跳舞毯");
    Frame();
    EXPECT_FALSE(dialog->IsClosed());
}

TEST_F(MusicSelDlgTest, TheSceneCursorSkipsTheSpecialScenesThePlayerLacks) {
    Load(2, {3, 5, 9});
    const int n = 3;
    struct Case {
        std::vector<int32_t> items;
        std::vector<int> forward;  // cursors after each scenenext from n - 1
    };
    const Case cases[] = {{{}, {n + 2, 0}},
                          {{CMusicSelDlg::STAGE_SCENE_ITEM}, {n, n + 2, 0}},
                          {{CMusicSelDlg::STAGE_SCENE_ITEM, CMusicSelDlg::MONO_SCENE_ITEM}, {n, n + 1, n + 2, 0}}};
    for (const Case& c : cases) {
        CPartnerMgr partner;
        for (int32_t item : c.items) partner.MarkOwnedSpecial(item);
        room.sceneId = 9;
        room.sceneFlag = 0;
        delete dialog;
        dialog = nullptr;
        Open();
        ASSERT_EQ(dialog->GetSceneCursor(), n - 1);
        EXPECT_EQ(Text("scenename"), "黑白舞会");
        for (int cursor : c.forward) {
            Press("scenenext");
            EXPECT_EQ(dialog->GetSceneCursor(), cursor) << c.items.size();
            EXPECT_EQ(dialog->IsRandomScene(), cursor == n + 2);
        }
        // And back: 0 goes to the random scene, then down past the scenes not held.
        Press("scenepre");
        EXPECT_EQ(dialog->GetSceneCursor(), n + 2);
        Press("scenepre");
        EXPECT_EQ(dialog->GetSceneCursor(), c.items.size() == 2 ? n + 1 : c.items.size() == 1 ? n : n - 1);
        EXPECT_FALSE(dialog->IsRandomScene());
    }
}

TEST_F(MusicSelDlgTest, TheSpectatorLimitIsPickedAndThePlayModeTableRoundTrips) {
    for (uint8_t index = 0; index <= 11; ++index) {
        const CMusicSelDlg::PlayModeRow row = CMusicSelDlg::PlayModeOf(index);
        EXPECT_EQ(CMusicSelDlg::PlayModeIndexOf(row.playMode, row.keyType, row.option, 200), index) << row.name;
    }
    EXPECT_EQ(CMusicSelDlg::PlayModeIndexOf(11, 0, 0, 200), CMusicSelDlg::FREE_MODE_INDEX);
    EXPECT_EQ(CMusicSelDlg::PlayModeIndexOf(0, 1, 0, 200), 200);
    Load(3);
    Open();
    // The arrows stay hidden: the limit is picked from the list.
    EXPECT_FALSE(ui.CanClick("lookernumnext"));
    EXPECT_FALSE(ui.CanClick("lookernumpre"));
    EXPECT_EQ(dialog->GetSpectatorLimit(), 10);
    ASSERT_TRUE(ui.Click("btnLooker"));
    EXPECT_TRUE(Shown("LookerList"));
    EXPECT_TRUE(ui.Pick("LookerList", 3));
    EXPECT_EQ(dialog->GetSpectatorLimit(), 3);
    EXPECT_EQ(Text("lookernum"), "3");
    EXPECT_FALSE(Shown("LookerList"));
}

// The arrow-sequence room's dialog: tempo groups, sub-modes and its own requests.

TEST_F(MusicSelDlgTest, TheArrowDialogOpensOnTheRoomSongsGroupAndSendsItsSubMode) {
    // Groups: 100 and 105 below 110; 120 and 130 up to 140; 150 above.
    LoadArrow({100.0f, 120.0f, 150.0f, 105.0f, 130.0f});
    room.roomKind = 1;
    room.qkSongId = 501;  // 120 BPM: the middle group, listed first of two from the end
    room.qkSubMode = 4;
    auto* qk = Open<CMusicSelQKDlg>();
    EXPECT_EQ(qk->GetGroup(), 1);
    EXPECT_TRUE(Checked("QKnormal"));
    EXPECT_FALSE(Checked("QKeasy"));
    EXPECT_EQ(qk->GetSubMode(), 3);  // the room's 4 is "同步模式8K"
    EXPECT_EQ(qk->GetModeLabelIndex(), 3);
    EXPECT_TRUE(Shown("WinMusicSelQK"));
    EXPECT_FALSE(Shown("WinMusicSelZem"));
    EXPECT_FALSE(Enabled("musictype_2"));
    EXPECT_FALSE(Shown("musictype_6"));
    // Entry k shows element count - 1 - k: 130 BPM first, then the room's song, selected.
    EXPECT_EQ(Text("musicSel_1"), " Arrow504");
    EXPECT_EQ(Text("musicSel_2"), " Arrow501");
    EXPECT_EQ(Text("musiclev_2"), "120");
    EXPECT_EQ(Text("musictime_2"), "01′20″");  // 40 bars of four beats at 120 BPM
    EXPECT_TRUE(Checked("musicSel_2"));
    EXPECT_EQ(qk->GetCurrentSong(), 501);
    EXPECT_EQ(Text("music_producer"), "maker");
    EXPECT_EQ(Text("music_note"), "01 分20 秒");
    EXPECT_EQ(qk->GetPreviewPath(), "QKMusic\\Expr\\arrow501.ogg");
    EXPECT_EQ(Text("music_curpage"), "1/1");

    // The checked group button and the checked tab change nothing.
    Press("QKnormal");
    Press("musictype_0");
    EXPECT_TRUE(Checked("QKnormal"));
    EXPECT_TRUE(Checked("musicSel_2"));
    EXPECT_EQ(qk->GetCurrentSong(), 501);
    Press("QKhard");
    EXPECT_EQ(Text("musicSel_1"), " Arrow502");
    EXPECT_FALSE(Enabled("musicSel_2"));

    // Items above 3 skip the held-back 4; the back arrow steps over it too.
    Pick("btnTeamMode", "TeamModeList", 4);
    EXPECT_EQ(qk->GetSubMode(), 5);
    EXPECT_FALSE(ui.CanClick("teammodepre"));  // hidden: the list is the one way to the sub-mode
    Pick("btnTeamMode", "TeamModeList", 3);
    EXPECT_EQ(qk->GetSubMode(), 3);
    peer.Expect(CMusicSelDlg::MSG_ROOM_SCENE_REQ).U32(room.sceneId).U8(0);
    peer.Expect(CMusicSelDlg::MSG_ROOM_MODE_REQ).U8(1).U8(4).U8(0).U8(0);
    peer.Expect(CMusicSelDlg::MSG_SPECTATOR_LIMIT_REQ).U32(10);
    peer.Expect(CMusicSelDlg::MSG_ROOM_SONG_REQ).U8(1).U32(502).U8(0).U32(255);
    Press("ok");
    ASSERT_TRUE(peer.WaitDone());

    // A room sub-mode of 10 or more is not taken over.
    Close();
    room.qkSubMode = 12;
    EXPECT_EQ(Open<CMusicSelQKDlg>()->GetSubMode(), 0);
}

TEST_F(MusicSelDlgTest, TheArrowSearchRandomBucketsAndDanceMat) {
    LoadArrow({100.0f, 120.0f, 150.0f});
    room.roomKind = 1;
    room.qkSongId = 999;  // not in the lists
    auto* qk = Open<CMusicSelQKDlg>();
    auto* box = dynamic_cast<CCtlEdit*>(FindControl("SearchBox"));
    ASSERT_NE(box, nullptr);
    Search("arrow50");
    EXPECT_EQ(qk->GetCategory(), 8);
    EXPECT_EQ(qk->GetSearchResults().size(), 3u);
    for (const char* group : {"QKeasy", "QKnormal", "QKhard"}) EXPECT_FALSE(Checked(group)) << group;
    EXPECT_EQ(Text("music_curpage"), "1/1");
    // The search's confirmation sends one song request.
    Press("musicSel_3");
    EXPECT_EQ(qk->GetCurrentSong(), 500);
    peer.Expect(CMusicSelDlg::MSG_ROOM_SCENE_REQ).AndMore();
    peer.Expect(CMusicSelDlg::MSG_ROOM_MODE_REQ).AndMore();
    peer.Expect(CMusicSelDlg::MSG_SPECTATOR_LIMIT_REQ).AndMore();
    peer.Expect(CMusicSelDlg::MSG_ROOM_SONG_REQ).U8(1).U32(500).U8(0).U32(255);
    Press("ok");
    ASSERT_TRUE(peer.WaitDone());
    Close();

    // A group button leaves the search for the group's list.
    qk = Open<CMusicSelQKDlg>();
    Search("nothing");
    EXPECT_EQ(Text("music_curpage"), "0/0");
    EXPECT_FALSE(Enabled("ok"));
    Press("QKeasy");
    EXPECT_EQ(qk->GetCategory(), 0);
    EXPECT_EQ(Text("musicSel_1"), " Arrow500");

    // Buckets: only those with songs are offered; the room's bucket is selected.
    Close();
    room.qkBand = 2;
    qk = Open<CMusicSelQKDlg>();
    EXPECT_EQ(qk->GetCategory(), 1);
    EXPECT_EQ(Text("musicSel_1"), "");                   // below 100: none
    EXPECT_EQ(Text("musicSel_2"), "随机BPM100-120");     // 100 and 120
    EXPECT_EQ(Text("musicSel_3"), "");                   // above 120 to 140: none
    EXPECT_EQ(Text("musicSel_4"), "随机BPM140-160");
    EXPECT_EQ(Text("musicSel_6"), "随机BPM全部");
    EXPECT_TRUE(Checked("musicSel_3"));
    EXPECT_EQ(Text("music_producer"), "随机");
    EXPECT_EQ(Text("music_curpage"), "1/1");
    Press("musicSel_4");
    peer.Expect(CMusicSelDlg::MSG_ROOM_SCENE_REQ).AndMore();
    peer.Expect(CMusicSelDlg::MSG_ROOM_MODE_REQ).AndMore();
    peer.Expect(CMusicSelDlg::MSG_SPECTATOR_LIMIT_REQ).AndMore();
    peer.Expect(CMusicSelDlg::MSG_ROOM_SONG_REQ).U8(1).U32(502).U8(0).U32(3);
    Press("ok");
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(room.qkBand, 3);

    // The dance mat cannot play the sequence: the dialog stays.
    Close();
    room.keyboardMode = 0;
    Open<CMusicSelQKDlg>();
    Press("ok");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "该模式不支持跳舞毯");
    Frame();
    EXPECT_FALSE(dialog->IsClosed());
}

TEST_F(MusicSelDlgTest, TheKeyModeDialogKeepsToItsListTabsAndRequests) {
    std::vector<CSongEntry> songs;
    std::vector<ServerSongRecord> records;
    for (uint32_t id : {61u, 62u}) {
        CSongEntry song = MakeSong(id, 1, "Key" + std::to_string(id));
        song.SetChartFile("Key" + std::to_string(id) + ".sgn");
        song.SetIconFile("key" + std::to_string(id) + ".png");
        for (int d = 0; d < 3; ++d) {
            song.SetLevel(d, static_cast<uint16_t>(3 + d * 10));  // 3, 13, 23
            song.SetNoteCount(d, 100 * (static_cast<uint32_t>(d) + 1));
        }
        songs.push_back(song);
        records.push_back(MakeRecord(id));
    }
    folder.WriteSongList("music/Zantu/Songlist.dat", songs);
    ServerConfigBody body = MakeServerConfigBody();
    body.idLists[0] = {1};
    body.songRecords[SONG_MODE_ZANTU] = records;
    body.randomDifficulty.fill(1);
    LoadBody(body);

    room.roomKind = 2;
    room.monsterSongId = 61;
    room.variantSubKind = 2;
    room.difficulty = 1;
    auto* vrm = Open<CMusicSelVRMDlg>();
    EXPECT_EQ(vrm->GetSubMode(), 2);
    EXPECT_TRUE(Shown("WinMusicSelVRM"));
    EXPECT_TRUE(Checked("VRMnormal"));
    EXPECT_FALSE(Enabled("normal"));
    for (int t = 0; t < 7; ++t) EXPECT_EQ(Enabled("musictype_" + std::to_string(t)), t <= 1) << t;
    EXPECT_EQ(Text("musicSel_2"), " Key61");
    EXPECT_EQ(vrm->GetCurrentSong(), 61);
    EXPECT_EQ(Text("music_note"), "200");
    EXPECT_EQ(vrm->GetPreviewPath(), "music\\exper\\zantu\\Key61.ogg");

    // Favourites: only the key-mode list is filled.
    Answer(CMusicSelDlg::MSG_FAVOURITE_LIST_ACK, {1, 62 + kSelOffset});
    EXPECT_EQ(vrm->GetLists()->Favourites(CMusicSelList::FAMILY_ZANTU).size(), 1u);
    EXPECT_TRUE(vrm->GetLists()->Favourites(CMusicSelList::FAMILY_PLAIN).empty());

    // The random entries stop before "13级以上".
    Press("musictype_1");
    EXPECT_EQ(Text("musicSel_6"), "随机难度 9级以上");
    EXPECT_EQ(Text("musicSel_7"), "");

    Press("musictype_0");
    Press("musicSel_1");
    Press("VRMhard");
    EXPECT_EQ(room.difficulty, 2);
    Press("musicSel_1");
    peer.Expect(CMusicSelDlg::MSG_FORMATION_SET_REQ).AndMore();
    peer.Expect(CMusicSelDlg::MSG_ROOM_SCENE_REQ).AndMore();
    peer.Expect(CMusicSelDlg::MSG_ROOM_MODE_REQ).U8(2).U8(2).AndMore();
    peer.Expect(CMusicSelDlg::MSG_ROOM_SONG_REQ).U8(2).U32(62 + kSelOffset).U8(2).U32(255);
    peer.Expect(CMusicSelDlg::MSG_SPECTATOR_LIMIT_REQ).AndMore();
    Press("ok");
    ASSERT_TRUE(peer.WaitDone());
}

}  // namespace
