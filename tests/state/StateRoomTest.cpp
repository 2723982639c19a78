// The waiting room against a scripted server: the entry requests in order with the entry guard,
// Escape and the leave answer back to the hall, the forwarding to the owned dialogs, the game
// starts with their refusals and damaged forms, and the screen's required controls.
#include "state/room/StateRoom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTipWindow.h"
#include "ControlLookup.h"
#include "DlgBase.h"
#include "HallLayouts.h"
#include "RoomFixture.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/ProifoTable.h"
#include "data/RoomInfo.h"
#include "data/RoomPkValues.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "sound/SoundTables.h"
#include "state/NowPlayingLabel.h"
#include "store/AngelBadgeMgr.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

CMsg RoomU32Msg(uint16_t id, uint32_t value) {
    CMsg msg(id);
    msg << value;
    return msg;
}

void RoomRecord(CMsg& msg, uint8_t fill) {
    const std::vector<uint8_t> bytes(RoomStartData::NOTE_RECORD_BYTES, fill);
    msg.WriteData(bytes.data(), bytes.size());
}

class StateRoomTest : public RoomSessionTest<CStateRoom> {
protected:
    explicit StateRoomTest(const Layouts& layouts = {RoomScreenLayout(), RoomPopMenuLayout()})
        : RoomSessionTest(layouts) {
        CServerConfig::Instance()->SetSceneList({5, 6, 7});
        SeatOwnPlayer("舞者甲", 400);
    }
    ~StateRoomTest() override {
        ui.States().Release();
        CServerConfig::Instance()->SetSceneList({});
    }

    CPlayerInfo* AddPlayer(const char* name, uint8_t team, uint8_t gender) { return AddGuest(name, gender, team); }
    // The player alone on seat 0 and its master, in a dance room with the scene flag and key type 6.
    void SeatOwnPlayer(const char* name, int32_t fame) {
        CPlayerInfo record;
        std::strcpy(record.name, name);
        record.famePoints = fame;
        CPlayerMgr::Instance()->AddPlayer(record, true, true);
        CRoomInfo& r = Room();
        r.Reset();
        r.inRoom = 1;
        r.channelGroup = 1;
        r.roomClass = 0;
        r.gameMode = 0;
        r.roomStyle = 0;
        r.qkSubMode = 0;
        r.roomNumber = 3;
        std::strcpy(r.roomName, "舞台");
        r.ownSeat = 0;
        r.masterSeat = 0;
        r.seatStates[0] = 1;
        r.seatPlayers[0] = CPlayerMgr::Instance()->GetOwnPlayer();
        r.sceneFlag = 1;
        r.SetKeyMode(6);
        r.savedKeyMode = 6;  // the room object saves the mode bytes with the mode
        r.optionBitsA = 1;
        r.optionBitsB = 0;
        r.levelBand = r.monsterBand = r.qkBand = 255;
        r.keyboardMode = 1;
        r.materialAward = 255;
    }
    void ExpectEntry(bool master, bool hunt = false) {
        if (master) peer.Expect(CStateRoom::MSG_ROOM_SCENE_REQ).Skip(4).U8(1);
        for (uint16_t id : {CStateRoom::MSG_ROOM_LOADED_REQ, CStateRoom::MSG_VIP_STATE_REQ,
                            CStateRoom::MSG_ROOM_LOADED2_REQ})
            peer.Expect(id);
        peer.Expect(CStateRoom::MSG_MAIL_BOX_REQ).U8(0);
        peer.Expect(CStateRoom::MSG_ENTER_DONE_REQ);
        if (master) peer.Expect(CStateRoom::MSG_ROOM_OPTION_REQ).U32(100981).U32(0);
        if (hunt) peer.Expect(CStateRoom::MSG_MONSTER_HUNT_REQ);
        peer.Expect(CStateRoom::MSG_BABY_GIFT_REQ);
        peer.Expect(CStateRoom::MSG_INTIMACY_REQ);
        peer.Expect(CStateRoom::MSG_CHALLENGE_TASK_REQ);
    }
    // Into the room from the login screen; the entry requests are checked when `expect` is set.
    void Enter(bool expect = true) {
        ASSERT_TRUE(ui.StartState());
        if (expect) ExpectEntry(true);
        ui.States().RequestState(CStateRoom::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING && peer.Done(); }))
            << peer.WaitDone(10);
        ASSERT_TRUE(peer.WaitDone());
        peer.Ignore(CStateRoom::MSG_CHALLENGE_TASK_REQ);
        ui.Mgr().CloseMessageBox();
    }
};

TEST_F(StateRoomTest, TheMasterEntersWithTheRequestsInOrderAndTheItemPackStopsTheRepeat) {
    Enter();
    CStateRoom* state = State();
    EXPECT_TRUE(state->IsLayoutReady());
    EXPECT_EQ(state->GetSidePanelState(), 2);
    EXPECT_TRUE(state->Control("win_ztm_ring")->IsShown());  // key type 6
    EXPECT_TRUE(state->Control("look")->IsShown());
    EXPECT_FALSE(state->Control("play")->IsShown());
    EXPECT_EQ(dynamic_cast<CCtlLabel*>(state->Control("roomid"))->GetText(), "3");
    EXPECT_TRUE(state->IsItemPackPending());
    Send(CMsg(CStateRoom::MSG_ITEM_PACK_NTF), [&] { return !State()->IsItemPackPending(); });
    // The letter banner and the six ring pictures are drawn to their controls' rectangles.
    for (const char* name : {"LetterEft", "ztm_ring_1", "ztm_ring_2", "ztm_ring_3", "ztm_ring_4", "ztm_ring_5",
                             "ztm_ring_6"}) {
        ASSERT_NE(state->Control(name), nullptr) << name;
        EXPECT_EQ(state->Control(name)->m_bStretch, 1) << name;
    }
}

class StateRoomPlatesTest : public StateRoomTest {
protected:
    static Layouts WithPictures() {
        Layouts files = RoomPictureFiles();
        // The name plates carry a background picture, as in the game's art.
        std::pair<std::string, std::string> screen = RoomScreenLayout();
        for (int s = 0; s < 6; ++s) {
            const std::string name = "name=\"AvatarName" + std::to_string(s) + "\"";
            const size_t at = screen.second.find(name);
            if (at != std::string::npos) screen.second.insert(at + name.size(), " background=\"panel.an\"");
        }
        files.push_back(screen);
        files.push_back(RoomPopMenuLayout());
        std::vector<std::string> sets = RoomExtraPictureSets();
        for (const char* set : {"Bubble2\\", "MoveUpHelp\\", "DodozCallDlg\\", "Baby\\"}) sets.push_back(set);
        for (const std::string& set : sets)
            for (auto& file : PlainPictureSetFiles(set)) files.push_back(std::move(file));
        return files;
    }
    StateRoomPlatesTest() : StateRoomTest(WithPictures()) {}
    CUIPicMgr pictures;
};

// In the room of one kind the seats' name plates and admiration plates show the first team plate
// from the start (its seat panel gives them no team).
TEST_F(StateRoomPlatesTest, TheOneKindRoomShowsTheFirstTeamPlateOnEveryNamePlate) {
    Room().roomClass = 3;
    Enter();
    std::vector<PicRecord> team;
    pictures.GetPic("Room\\Team.an", &team);
    ASSERT_GE(team.size(), 2u);
    for (int s = 0; s < 6; ++s)
        for (const char* format : {"AvatarName", "AvatarAngel"}) {
            const std::string name = format + std::to_string(s);
            auto* plate = dynamic_cast<CCtlStatic*>(State()->Control(name));
            ASSERT_NE(plate, nullptr) << name;
            const std::vector<PicRecord> shown = plate->GetFrames();
            ASSERT_EQ(shown.size(), 1u) << name;
            EXPECT_EQ(shown[0].handle, team[0].handle) << name;
            EXPECT_EQ(shown[0].left, team[0].left) << name;
            EXPECT_EQ(shown[0].top, team[0].top) << name;
        }
}

// The badge manager's display flags, which a certification's result leaves set, are cleared as the
// room is entered: no seat shows an angel badge until something in the room turns them on.
TEST_F(StateRoomTest, EnteringClearsTheAngelBadgeDisplayFlags) {
    std::unique_ptr<CAngelBadgeMgr> made = CAngelBadgeMgr::Instance() ? nullptr : std::make_unique<CAngelBadgeMgr>();
    CAngelBadgeMgr& badges = *CAngelBadgeMgr::Instance();
    badges.m_bActive = 1;
    badges.m_bSecondFlag = 1;
    Enter();
    EXPECT_EQ(badges.m_bActive, 0);
    EXPECT_EQ(badges.m_bSecondFlag, 0);
}

// A new background track's title comes in once; the same track started again within the room
// shows nothing, another track shows its own.
TEST_F(StateRoomTest, ATracksTitleShowsOncePerTrack) {
    std::unique_ptr<CSysMusic> made = CSysMusic::Instance() ? nullptr : std::make_unique<CSysMusic>();
    Enter();
    // The room starts no track of its own meanwhile.
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->m_bgmOff = true;
    CSysMusic* music = CSysMusic::Instance();
    auto* title = dynamic_cast<CCtlLabel*>(State()->Control("MusicName"));
    ASSERT_NE(title, nullptr);
    title->SetShowMode(CCtlLabel::kModePlain);  // the whole text, not the scrolling window
    struct Step {
        int32_t track;
        bool shown;
    };
    const Step steps[] = {{2, true}, {2, false}, {4, true}};
    for (const Step& s : steps) {
        title->SetText("");
        music->m_bgmKind = s.track;
        CNowPlayingLabel::MakeDue(CStateRoom::LocalNow());
        ui.Frames(3);
        EXPECT_EQ(title->GetText(), s.shown ? BgmTitle(s.track) : "") << s.track;
        ui.Frames(60, 200);  // past the ten seconds: the title fades and the track counts as shown
    }
}

TEST_F(StateRoomTest, ALostSeatBuildsNoScreenAndLeavesForTheHall) {
    struct Case {
        const char* what;
        uint8_t seat;
        int32_t state;
        bool player;
    };
    const Case cases[] = {{"removed", 0, 3, true}, {"empty and open", 0, 0, false}, {"no place", 16, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room().ownSeat = c.seat;
        if (c.seat < CRoomInfo::SEAT_COUNT) {
            Room().seatStates[c.seat] = c.state;
            Room().seatPlayers[c.seat] = c.player ? CPlayerMgr::Instance()->GetOwnPlayer() : nullptr;
        }
        ASSERT_TRUE(ui.StartState());
        ui.States().RequestState(CStateRoom::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        EXPECT_TRUE(State()->IsRemoved());
        EXPECT_FALSE(State()->IsLayoutReady());
        EXPECT_EQ(State()->GetNextStateId(), CStateRoom::HALL_STATE);
        ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateRoom::HALL_STATE; }));
        SeatOwnPlayer("舞者甲", 400);
    }
    EXPECT_TRUE(peer.WaitDone());  // nothing was sent
}

// Back from a play the seats are empty and the own place unknown (255) until the server's room
// refresh: the room is built and waits for it instead of leaving for the hall.
TEST_F(StateRoomTest, AfterAPlayTheUnknownPlaceWaitsForTheRoomRefresh) {
    Room().ResetPlaySeats();
    ASSERT_TRUE(ui.StartState());
    ui.States().RequestState(CStateRoom::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
    EXPECT_FALSE(State()->IsRemoved());
    EXPECT_TRUE(State()->IsLayoutReady());
    EXPECT_NE(State()->GetNextStateId(), CStateRoom::HALL_STATE);
}

TEST_F(StateRoomTest, AMonsterHuntingMasterDrawsNoSceneAndTakesTheHuntingStage) {
    Room().roomClass = 2;
    // Not a key type 6 room: the ring options go only with it.
    Room().SetKeyMode(0);
    ExpectEntry(false, true);
    Enter(false);
    EXPECT_EQ(Room().sceneId, 38);
    EXPECT_FALSE(State()->Control("teamA")->IsShown());
}

// The room's screen with a tip window on each of the hunter panel's open cards.
std::vector<std::pair<std::string, std::string>> RoomWithCardTips() {
    std::pair<std::string, std::string> screen = RoomScreenLayout();
    for (int i = 0; i < 3; ++i) {
        const std::string name = "name=\"lbl_huntcard_open" + std::to_string(i) + "\"";
        const size_t at = screen.second.find(name);
        if (at != std::string::npos) screen.second.insert(at + name.size(), " tip_xml=\"CardTip.xml\"");
    }
    return {screen, RoomPopMenuLayout(), {"Tips\\CardTip.xml", "<Tip x=\"0\" y=\"0\" w=\"120\" h=\"18\"/>"}};
}

class StateRoomCardTipsTest : public StateRoomTest {
protected:
    StateRoomCardTipsTest() : StateRoomTest(RoomWithCardTips()) {}
};

// The hunter panel's open cards carry their items' texts as tooltips.
TEST_F(StateRoomCardTipsTest, TheHuntingCardsTellTheirItems) {
    struct CardTexts : CProifoTable {
        bool GetString(uint32_t id, std::string& text) const override {
            if (id < 101028 || id > 101030) return false;
            text = "card " + std::to_string(id);
            return true;
        }
    } texts;
    Enter();
    for (int i = 0; i < 3; ++i) {
        auto* tip = dynamic_cast<CCtlTipWindow*>(State()->Control("lbl_huntcard_open" + std::to_string(i))->GetTip());
        ASSERT_NE(tip, nullptr) << i;
        EXPECT_EQ(tip->GetTextLabel()->GetText(), "card " + std::to_string(101028 + i));
    }
}

// The room loads behind its small picture. The free items a player chose for a play go with that
// play: back in the room none is chosen (the play fires them one by one and leaves the others).
TEST_F(StateRoomTest, TheRoomLoadsBehindAPictureWithNoFreeItemLeftFromAPlay) {
    Room().freeItemSlots[0] = 3;
    Room().freeItemSlots[1] = 7;
    Enter();
    EXPECT_EQ(State()->GetLoadingPictures().size(), 1u);
    for (uint8_t slot : Room().freeItemSlots) EXPECT_EQ(slot, CRoomInfo::NO_FREE_ITEM);
}

TEST(StateRoomFame, TheEntryLineFollowsTheFameBands) {
    struct Case {
        int32_t fame;
        const char* text;  // null: no line
        uint32_t colour;
    };
    const Case cases[] = {
        {311, nullptr, 0},
        {312, "玩家甲(知名度312)闪亮登场", 0xFFFFA500},
        {5280, "大明星甲(知名度5280)华丽现身，鲜花掌声欢迎", 0xFFFFFFFF},
        {46107, "天空一声巨响！甲(知名度46107)闪亮登场", 0xFFFFFFFF},
        {460943, "脚踩七彩祥云！天皇巨星甲(知名度460943)高调登场", 0xFFFFFFFF},
        {460944, "紫气环绕，大红大紫的甲(知名度460944)高调登场", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        CStateRoom::FameLine line;
        const bool said = CStateRoom::FameAnnouncement(c.fame, "甲", line);
        EXPECT_EQ(said, c.text != nullptr) << c.fame;
        if (!said) continue;
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.colour, c.colour) << c.fame;
    }
}

TEST_F(StateRoomTest, EscapeClosesTheFirstDialogOrLeavesAndTheAnswerTakesThePlayerToTheHall) {
    Enter();
    auto mail = Probe(CStateRoom::DLG_MAIL);
    auto option = Probe(CStateRoom::DLG_OPTION);
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_EQ(mail->closes, 1);
    EXPECT_EQ(option->closes, 0);
    // A second opening keeps the open dialog.
    auto again = std::make_shared<RoomProbeLog>();
    EXPECT_FALSE(State()->OpenDialog(CStateRoom::DLG_MAIL, new RoomProbeDialog(again)));
    State()->DeleteDialog(CStateRoom::DLG_MAIL);
    State()->DeleteDialog(CStateRoom::DLG_OPTION);
    // The cabinet is not in the back order: Escape leaves.
    Probe(CStateRoom::DLG_HOUSE_CABINET);
    peer.Expect(CStateRoom::MSG_LEAVE_ROOM_REQ);
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "退回大厅……");
    peer.Send(RoomU32Msg(CStateRoom::MSG_LEAVE_ROOM_ACK, 0));
    ASSERT_TRUE(RunUntil([&] { return State() && State()->GetNextStateId() == CStateRoom::HALL_STATE; }));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateRoom::HALL_STATE; }));
}

TEST_F(StateRoomTest, AReadyGuestCannotLeave) {
    Enter();
    CPlayerInfo* own = CPlayerMgr::Instance()->GetOwnPlayer();
    own->readyFlag = 1;
    Room().ownSeat = 1;  // a guest now
    ASSERT_TRUE(ui.PressKey("Escape"));
    own->readyFlag = 0;
    Room().ownSeat = 0;
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(BoxText(), "<no box>");
}

TEST_F(StateRoomTest, MessagesReachTheOpenDialogsFromTheirFirstField) {
    Enter();
    auto award = Probe(CStateRoom::DLG_EXCHANGE_AWARD);
    // Gate closed: only the award dialog, and the dialogs that get everything.
    auto boss = Probe(CStateRoom::DLG_THE_BOSS);
    Send(RoomU32Msg(CStateRoom::MSG_ROOM_LOADED_ACK, 7), [&] { return !award->messages.empty(); });
    EXPECT_EQ(award->messages.back().second, 7u);
    EXPECT_EQ(boss->messages.back().second, 7u);
    EXPECT_EQ(Room().startData.giftPackCount, 7);
    // Gate open with the mail dialog: the award dialog gets nothing.
    auto mail = Probe(CStateRoom::DLG_MAIL);
    auto pet = Probe(CStateRoom::DLG_PET_INFO);
    Send(RoomU32Msg(11011, 42), [&] { return !mail->messages.empty(); });
    EXPECT_EQ(award->messages.size(), 1u);
    EXPECT_EQ(pet->messages.size(), 1u);  // once, though it is first and gated
    EXPECT_EQ(pet->messages.back().second, 42u);
    EXPECT_EQ(mail->messages.back().second, 42u);
    EXPECT_EQ(boss->messages.back().second, 42u);
    // 19005 deletes an open refine-ex dialog.
    Probe(CStateRoom::DLG_REFINE_EX);
    Send(CMsg(19005), [&] { return State()->GetDialog(CStateRoom::DLG_REFINE_EX) == nullptr; });
}

TEST_F(StateRoomTest, TheFirstGameStartFillsTheRoomAndPlaysAfterTheFade) {
    Enter();
    Room().SetKeyMode(0);
    Room().channelGroup = CStateRoom::NO_DROP_ROOM_KIND;
    Room().teamPlayFlag = 7;  // no team mode: a stale value the start must replace
    CMsg start(CStateRoom::MSG_GAME_START_NTF);
    start << int32_t{0} << uint8_t{1};
    RoomRecord(start, 0xA1);
    RoomRecord(start, 0xB2);
    for (uint8_t b = 1; b <= 6; ++b) start << b;
    start << uint32_t{0xDEADBEEF};
    Send(start, [&] { return State()->GetNextStateId() == CStateRoom::DANCE_PLAY_STATE; });
    EXPECT_TRUE(State()->IsLeaving());
    EXPECT_EQ(Room().GetGameSeed(), 0xDEADBEEFu);
    EXPECT_EQ(Room().startData.seatValues[5], 6);
    ASSERT_EQ(Room().startData.noteInfo[0].size(), RoomStartData::NOTE_RECORD_BYTES);
    EXPECT_EQ(Room().startData.noteInfo[0][0], 0xB2);  // a keyboard player takes the second record
    EXPECT_EQ(Room().startData.specialNotesA, 1);
    EXPECT_EQ(Room().teamPlayFlag, Room().startData.teamMode);  // the result's win test follows it
    EXPECT_EQ(Room().startData.roster[0].name, "舞者甲");
    EXPECT_EQ(BoxText(), "游戏开始……");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == CStateRoom::DANCE_PLAY_STATE; }));
}

// In a room without drops the start may end after its note records: the dance starts all the same
// and the seed is left as it was.
TEST_F(StateRoomTest, AStartWithoutTheSeatValuesStillPlaysInARoomWithoutDrops) {
    Enter();
    Room().SetKeyMode(0);
    Room().channelGroup = CStateRoom::NO_DROP_ROOM_KIND;
    Room().SetGameSeed(7);
    CMsg start(CStateRoom::MSG_GAME_START_NTF);
    start << int32_t{0} << uint8_t{1};
    RoomRecord(start, 0xA1);
    RoomRecord(start, 0xB2);
    Send(start, [&] { return State()->GetNextStateId() == CStateRoom::DANCE_PLAY_STATE; });
    ASSERT_EQ(State()->GetNextStateId(), CStateRoom::DANCE_PLAY_STATE);
    EXPECT_EQ(Room().GetGameSeed(), 7u);
    ASSERT_EQ(Room().startData.noteInfo[0].size(), RoomStartData::NOTE_RECORD_BYTES);
    EXPECT_EQ(Room().startData.noteInfo[0][0], 0xB2);
    EXPECT_EQ(BoxText(), "游戏开始……");
}

// The play takes the room's type from the start: the angel rooms' sounds and totals and the
// hunt's finish follow it.
TEST_F(StateRoomTest, AGameStartHandsTheRoomTypeToThePlay) {
    Enter();
    Room().SetKeyMode(0);
    Room().roomClass = 1;
    Room().playRoomType = 0;
    CMsg start(CStateRoom::MSG_GAME_START_NTF);
    start << int32_t{0} << uint8_t{0};
    RoomRecord(start, 0xA1);
    RoomRecord(start, 0xB2);
    Send(start, [&] { return State()->GetNextStateId() == CStateRoom::DANCE_PLAY_STATE; });
    EXPECT_EQ(Room().playRoomType, 1);
}

TEST_F(StateRoomTest, RefusalsAndDamagedStartsLeaveTheRoomWaiting) {
    Enter();
    Room().SetKeyMode(0);
    struct Case {
        const char* what;
        CMsg msg;
        const char* box;
    };
    auto start = [](uint16_t id, int32_t result) {
        CMsg msg(id);
        msg << result;
        return msg;
    };
    CMsg grid = start(CStateRoom::MSG_GAME_START_NTF, 0);
    grid << uint8_t{0};
    RoomRecord(grid, 1);
    RoomRecord(grid, 2);
    grid << uint8_t{4} << uint8_t{4} << uint8_t{1} << uint8_t{2} << uint8_t{3};
    CMsg many = start(CStateRoom::MSG_GAME_START2_NTF, 0);
    many << uint8_t{0} << int32_t{6};
    CMsg sources = start(CStateRoom::MSG_GAME_START2_NTF, 0);
    sources << uint8_t{0} << int32_t{0};
    for (int i = 0; i < 5; ++i) sources << int32_t{16777216};
    for (uint8_t b : {0, 1, 2, 9, 255, 255}) sources << b;
    sources << uint8_t{1};
    Case cases[] = {
        {"refusal 2", start(CStateRoom::MSG_GAME_START_NTF, 2), "无法开局,请检查组队情况!"},
        {"refusal 5", start(CStateRoom::MSG_GAME_START_NTF, 5), ""},
        {"grid larger than its bytes", std::move(grid), ""},
        {"six songs", std::move(many), ""},
        {"source place 9", std::move(sources), ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room().gameMode = std::string(c.what).find("grid") != std::string::npos ? 5 : 0;
        ui.Mgr().CloseMessageBox();
        Send(c.msg, [&] { return ui.Mgr().GetMessageBox() != nullptr; });
        EXPECT_EQ(BoxText(), c.box);
        EXPECT_EQ(State()->GetNextStateId(), -1);
        EXPECT_FALSE(State()->IsLeaving());
    }
}

TEST_F(StateRoomTest, TheSeriesStartReordersTheSeats) {
    Enter();
    Room().SetKeyMode(0);
    const char* names[] = {"甲", "乙", "丙", "丁", "戊", "己"};
    CPlayerInfo* seated[6];
    for (int s = 0; s < 6; ++s) {
        seated[s] = AddPlayer(names[s], static_cast<uint8_t>(1 + s % 3), static_cast<uint8_t>(s % 2));
        Room().seatPlayers[s] = seated[s];
        Room().seatStates[s] = 1;
    }
    Room().ownSeat = 4;
    Room().masterSeat = 0;
    CMsg start(CStateRoom::MSG_GAME_START2_NTF);
    start << int32_t{0} << uint8_t{0} << int32_t{2};
    RoomRecord(start, 1);
    RoomRecord(start, 2);
    for (int i = 0; i < 5; ++i) start << int32_t{16777216 + i};
    for (uint8_t b : {3, 4, 5, 0, 1, 2}) start << b;
    start << uint8_t{2};
    Send(start, [&] { return State()->GetNextStateId() == CStateRoom::DANCE_PLAY_STATE; });
    EXPECT_EQ(Room().seatPlayers[0], seated[3]);
    EXPECT_EQ(Room().seatPlayers[5], seated[2]);
    EXPECT_EQ(Room().ownSeat, 1);
    EXPECT_EQ(Room().masterSeat, 3);
    EXPECT_EQ(Room().startData.randomSongs[4], 5);
    EXPECT_EQ(Room().startData.level, 2);
    EXPECT_EQ(Room().startData.noteInfo[1][0], 2);
    EXPECT_TRUE(Room().startData.noteInfo[2].empty());
    EXPECT_EQ(Room().startData.roster[0].name, "丁");
    EXPECT_EQ(Room().startData.genderBattle, 0);  // every team holds both genders
}

// The duel's series start leaves the room's duel values: a male-against-female duel punishes its
// losers and the master's client, wherever the start moved it, draws the punishment.
TEST_F(StateRoomTest, TheDuelStartChoosesThePunishmentAndTheSeatThatDrawsIt) {
    Enter();
    Room().SetKeyMode(0);
    struct Case {
        const char* what;
        uint8_t mode;
        bool teamsByGender;
        uint8_t punish;
    };
    const Case cases[] = {
        {"duel of the genders", 1, true, 1},
        {"mixed teams", 1, false, 0},
        {"family battle", 7, true, 0},
    };
    const char* names[] = {"子", "丑", "寅", "卯"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room().gameMode = c.mode;
        for (int s = 0; s < 4; ++s) {
            const uint8_t team = static_cast<uint8_t>(s < 2 ? 1 : 2);
            const uint8_t gender = static_cast<uint8_t>(c.teamsByGender ? (team == 1 ? 1 : 0) : s % 2);
            CPlayerInfo* player = AddPlayer(names[s], team, gender);
            player->team = team;  // a name met before keeps its first record
            player->gender = gender;
            Room().seatPlayers[s] = player;
            Room().seatStates[s] = 1;
        }
        Room().ownSeat = 0;
        Room().masterSeat = 1;
        RoomPk() = RoomPkValues{};
        CMsg start(CStateRoom::MSG_GAME_START2_NTF);
        start << int32_t{0} << uint8_t{0} << int32_t{2};
        RoomRecord(start, 1);
        RoomRecord(start, 2);
        for (int i = 0; i < 5; ++i) start << int32_t{16777215 + 11};
        for (uint8_t b : {2, 3, 0, 1, 255, 255}) start << b;
        start << uint8_t{1};
        Send(start, [&] { return RoomPk().drawSeat != 255; });
        EXPECT_EQ(Room().masterSeat, 3);
        EXPECT_EQ(RoomPk().drawSeat, 3);
        EXPECT_EQ(RoomPk().punishFlag, c.punish);
        EXPECT_EQ(RoomPk().returnFlag, 0);
        EXPECT_EQ(Room().startData.randomSongs[1], 11);
    }
    RoomPk() = RoomPkValues{};
}

TEST_F(StateRoomTest, TheArrowSequenceStartKeepsTheSeedForItsPlay) {
    Enter();
    Room().qkSubMode = 10;
    Send(RoomU32Msg(CStateRoom::MSG_GAME_START5_NTF, 0), [&] { return ui.Mgr().GetMessageBox() != nullptr; });
    EXPECT_EQ(State()->GetNextStateId(), -1);
    Room().qkSubMode = 0;
    CMsg start(CStateRoom::MSG_GAME_START5_NTF);
    start << int32_t{0} << uint32_t{777};
    Send(start, [&] { return State()->GetNextStateId() == CStateRoom::SEQUENCE_PLAY_STATE; });
    EXPECT_EQ(Room().GetGameSeed(), 777u);
    EXPECT_EQ(Room().startData.sequenceStarted, 1);
}

// The key mode's partner kind carries the pet's score and flag after its records: kept for the
// play, and a start cut before them is refused whole.
TEST_F(StateRoomTest, TheKeyModePartnerStartKeepsThePetScore) {
    Enter();
    Room().SetKeyMode(6);
    Room().variantSubKind = 3;
    Room().startData.petScore = 0;
    Room().startData.petFlag = 0;
    CMsg cut(CStateRoom::MSG_GAME_START6_NTF);
    cut << int32_t{0} << uint8_t{1};
    RoomRecord(cut, 0xA1);
    RoomRecord(cut, 0xB2);
    Send(cut, [&] { return ui.Mgr().GetMessageBox() != nullptr; });
    EXPECT_EQ(State()->GetNextStateId(), -1);
    ui.Mgr().CloseMessageBox();

    CMsg start(CStateRoom::MSG_GAME_START6_NTF);
    start << int32_t{0} << uint8_t{1};
    RoomRecord(start, 0xA1);
    RoomRecord(start, 0xB2);
    start << int32_t{321} << uint8_t{4};
    Send(start, [&] { return State()->GetNextStateId() == CStateRoom::DANCE_PLAY_STATE; });
    EXPECT_EQ(Room().startData.petScore, 321);
    EXPECT_EQ(Room().startData.petFlag, 4);
    EXPECT_EQ(Room().startData.noteInfo[0][0], 0xA1);
    EXPECT_EQ(Room().startData.noteInfoAlt[0][0], 0xB2);
    EXPECT_EQ(Room().startData.specialNotesA, 1);
}

TEST_F(StateRoomTest, TheCountdownRestartsOnASecondNotice) {
    Enter();
    Send(CMsg(CStateRoom::MSG_START_COUNTDOWN_NTF), [&] { return State()->IsCountdownActive(); });
    const uint32_t first = State()->GetCountdownEnd();
    ui.Frames(10);
    Send(CMsg(CStateRoom::MSG_START_COUNTDOWN_NTF), [&] { return State()->GetCountdownEnd() != first; });
    EXPECT_GT(State()->GetCountdownEnd(), first);
}

TEST(StateRoomTeams, TheTeamModeFollowsTheTeamCounts) {
    CRoomInfo room;
    CPlayerInfo players[6];
    struct Case {
        uint8_t teams[6];
        int32_t dance, arrows;
    };
    const Case cases[] = {
        {{1, 1, 2, 2, 3, 3}, 3, 3}, {{1, 1, 2, 2, 0, 0}, 1, 1}, {{1, 1, 1, 2, 2, 2}, 2, 2},
        {{1, 1, 2, 2, 2, 3}, 0, 0}, {{1, 2, 0, 0, 0, 0}, 1, 0}, {{0, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        for (int s = 0; s < 6; ++s) {
            players[s].team = c.teams[s];
            room.seatPlayers[s] = &players[s];
        }
        EXPECT_EQ(CStateRoom::TeamModeOf(room, true), c.dance);
        EXPECT_EQ(CStateRoom::TeamModeOf(room, false), c.arrows);
    }
}

// Every control the room does not mark optional is required: the room stops with its name.
TEST(StateRoomLayout, OptionalControlsMayBeMissingButARequiredOneIsFatal) {
    for (const char* omitted : {"", "ready"}) {
        RoomLayoutOptions options;
        options.optional = false;
        options.omit = omitted;
        ScriptedPeer peer;
        TrustedCa trust{peer};
        UiSession ui({RoomScreenLayout(options), RoomPopMenuLayout()});
        for (uint16_t id : {3063, 17012, 4039, 6000, 2048, 56004, 58003, 14007}) peer.Ignore(id);
        ASSERT_TRUE(ui.Connect(peer));
        CUserSettings settings;
        CRoomInfo room;
        CPlayerMgr players;
        SeatOwnPlayerAlone(room, players, "甲");
        ui.States().SetStateFactory([](int id) -> IState* {
            return id == CStateRoom::STATE_ID ? static_cast<IState*>(new CStateRoom()) : new RecordingState();
        });
        std::string error;
        try {
            ASSERT_TRUE(ui.StartState());
            ui.States().RequestState(CStateRoom::STATE_ID);
            ui.Frames(30);
        } catch (const CVogException& e) {
            error = e.what();
        }
        if (std::string(omitted).empty()) {
            EXPECT_EQ(error, "");
            auto* state = dynamic_cast<CStateRoom*>(ui.States().GetState());
            ASSERT_NE(state, nullptr);
            EXPECT_TRUE(state->IsLayoutReady());
            EXPECT_EQ(state->Control("AvatarCtl1"), nullptr);
        } else {
            EXPECT_NE(error.find("Can't find control: Name=ready"), std::string::npos) << error;
        }
        ui.States().Release();
    }
}

TEST_F(StateRoomTest, APetHaulWaitsWhileTheItemBagIsOpenAndShowsOnceItCloses) {
    Enter();
    peer.Ignore(2000);  // the record asked for again after every pet news
    Probe(CStateRoom::DLG_ITEM);
    // Two finds and 150 G: the money joins the finds as the big purse.
    CMsg haul(11013);
    haul << int32_t{0} << int32_t{1} << int32_t{2} << uint32_t{101127} << uint32_t{1090004} << int32_t{150};
    Send(haul);
    EXPECT_EQ(State()->GetDialog(CStateRoom::DLG_RISK_RESULT), nullptr);
    State()->DeleteDialog(CStateRoom::DLG_ITEM);
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_RISK_RESULT) != nullptr; }));
    auto* result = dynamic_cast<CRiskResultDlg*>(State()->GetDialog(CStateRoom::DLG_RISK_RESULT));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetCount(), 3);
    ASSERT_TRUE(RunUntil([&] { return result->IsCreated(); }));
    auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("ItemName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), "浮云碎片");
    // "next" walks to the purse; "ok" closes and the room lets the dialog go.
    ASSERT_TRUE(ui.Click("next"));
    ASSERT_TRUE(ui.Click("next"));
    EXPECT_EQ(name->GetText(), "大钱夹!");
    ASSERT_TRUE(ui.Click("ok"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateRoom::DLG_RISK_RESULT) == nullptr; }));
    // With nothing open a news shows at once.
    CMsg single(11013);
    single << int32_t{0} << int32_t{1} << int32_t{1} << uint32_t{1090000} << int32_t{0};
    Send(single, [&] { return State()->GetDialog(CStateRoom::DLG_RISK_RESULT) != nullptr; });
}

}  // namespace
