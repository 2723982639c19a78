// The dialogs on the way into a room: creating one (the love-house choice, the wedding form, the
// name rules), the room password, the quick-enter choice, and the room information with its
// answer, cells and player menu; and the master's rename dialog inside the room.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/EditEngine.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "DialogHand.h"
#include "HallDialogLayouts.h"
#include "RoomMsgWriter.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/RoomMemberData.h"
#include "chat/WordFilter.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/DailyTaskDlg.h"
#include "dialog/hall/QuickEnterDlg.h"
#include "dialog/hall/RoomCreateDlg.h"
#include "dialog/hall/RoomInFormationDlg.h"
#include "dialog/room/RoomNameEditDlg.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

using namespace Ctl2D;

namespace {

// The dialogs' layouts and a bare screen standing for the hall they open over.
std::vector<std::pair<std::string, std::string>> HallScreenAndDialogs() {
    // The shared dialog layouts are copied into a local list so that one more path and XML text
    // can be added for this fixture.
    auto layouts = HallDialogLayouts();
    // Registered under the same path that the Escape test passes to CreateMainScreen; the two
    // strings have to stay equal. The screen is empty because the tests use it as a background and
    // look up no control on it.
    layouts.emplace_back("StateCommunityHall\\HallBelow.xml",
                         "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Screen>\n</Screen>\n");
    return layouts;
}

// Holds the player, room and settings data, a scripted peer the session is connected to, and one
// dialog at a time. A test scripts what the peer should receive, opens a dialog, drives it with
// clicks and typing, and feeds answers straight into OnMessage instead of sending them from the
// peer.
class HallRoomDialogsTest : public ::testing::Test {
protected:
    // Runs before each test body, so every test starts with its own player and a live connection.
    // The player's name matters: the default room names expected below are built from it.
    HallRoomDialogsTest() : ui(HallScreenAndDialogs()) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.level = 20;
        players.AddPlayer(own, true, true);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow; a failed connection is recorded and the test body still runs.
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The body of a destructor runs before the members are destroyed, so the dialog goes while the
    // session, the peer and the player data still exist. The word list is set through a static
    // call and would otherwise carry over from one test to the next.
    ~HallRoomDialogsTest() override {
        delete dialog;
        CWordFilter::LoadWordList(std::string());
    }

    // Opens the dialog as its owner does: built on the first frame, usable once its opening
    // effects have run.
    template <class Dialog>
    Dialog* Open(Dialog* made) {
        // The fixture takes ownership, but the old pointer is simply overwritten: a test that
        // opens a second dialog must delete the first one before calling this. The returned
        // pointer is the same object with its own type, so it ends with that delete.
        dialog = made;
        dialog->Process();
        // The limit of 50 frames keeps a dialog that never opens from hanging the run. Open does
        // not report that case itself; it shows in the checks and clicks that follow.
        for (int i = 0; i < 50 && !dialog->IsOpened(); ++i) Frame();
        return made;
    }
    // Closing runs the closing effects first.
    bool Closes() {
        // Runs frames until the dialog reports closed, for 50 at most, and returns the state
        // actually reached. The dialog is not deleted here, so its results can still be read
        // afterwards.
        for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) Frame();
        return dialog->IsClosed();
    }
    // The dialog is processed before the session's frame, in the order Open starts with. Between
    // deleting a dialog and opening the next one the pointer is stale, so no frame may be run in
    // that gap.
    void Frame() {
        if (dialog) dialog->Process();
        ui.Frame();
    }
    // A player's click; the test stops where a click cannot land.
    void Click(const std::string& name) { ASSERT_TRUE(ui.Click(name)); }
    // A row of the combo picked by a click.
    void Pick(const std::string& list, int index) { ASSERT_TRUE(ui.Pick(list, index)); }
    // A control that is missing or of another type reads as not ticked. Enabled and Shown below
    // treat a missing control the same way, so a mistyped name gives false, not a crash.
    static bool Ticked(const char* name) {
        auto* box = dynamic_cast<CCtl3StateButton*>(FindControl(name));
        return box && box->IsChecked();
    }
    static bool Enabled(const char* name) { return FindControl(name) && !FindControl(name)->IsDisabled(); }
    static bool Shown(const char* name) { return FindControl(name) && FindControl(name)->IsShown(); }
    // A missing label gives a marker text, which keeps it apart from a label that is there but
    // empty.
    static std::string Text(const char* name) {
        auto* label = dynamic_cast<CCtlLabel*>(FindControl(name));
        return label ? label->GetText() : "<none>";
    }
    // The box emptied and the text typed in at the keyboard.
    void Type(const char* name, const std::string& text) { ASSERT_TRUE(Retype(ui, name, text)); }
    // The message has no payload. The house data is written into the member data first and the
    // message then makes the dialog look at it, so swapping the two steps would show the dialog
    // the previous state.
    void HouseAnswer(int32_t id, uint8_t dissolving) {
        house.cohabit.id = id;
        house.cohabit.byteC = dissolving;
        plat::CMsg msg(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_NTF);
        dialog->OnMessage(msg);
    }

    // Members are built from top to bottom and destroyed in reverse. The session comes after the
    // data objects and the peer, so it is gone before them, and trust must follow the peer it is
    // built from.
    CUserSettings settings;
    CRoomInfo room;
    CPlayerMgr players;
    CRoomMemberData house;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CDlgBase* dialog = nullptr;
};

TEST_F(HallRoomDialogsTest, TheHouseBoxesFollowTheLoveHouseAndThePlayersChoiceSurvivesTheModeList) {
    // Scripted before Open because the dialog sends this request by itself while opening, without
    // a click.
    peer.Expect(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_REQ);
    auto* create = Open(new CRoomCreateDlg());
    EXPECT_TRUE(peer.WaitDone());
    // Before the answer neither box can be used: the room is an ordinary one.
    EXPECT_FALSE(Enabled("NorHouse"));
    EXPECT_FALSE(Enabled("CohHouse"));
    EXPECT_EQ(Text("currmode"), "时尚云梭");
    auto* name = dynamic_cast<CCtlEdit*>(FindControl("roomname"));
    ASSERT_NE(name, nullptr);
    // The default name is the own player's name followed by a fixed ending.
    EXPECT_EQ(name->GetText(), "星光的舞蹈室");

    // The love house is offered when there is an id and it is not being dissolved: 0/0 has no
    // house, 9/1 has one that is dissolving, and 9/0 alone qualifies.
    struct Case {
        int32_t id;
        uint8_t dissolving;
        bool houseOffered;
    };
    // The case with a usable house comes last, so the steps after the loop start with CohHouse
    // ticked and both boxes usable.
    for (const Case& c : {Case{0, 0, false}, Case{9, 1, false}, Case{9, 0, true}}) {
        HouseAnswer(c.id, c.dissolving);
        EXPECT_EQ(Enabled("CohHouse"), c.houseOffered) << c.id << "/" << int(c.dissolving);
        EXPECT_EQ(Ticked("CohHouse"), c.houseOffered);
        EXPECT_EQ(Ticked("NorHouse"), !c.houseOffered);
        EXPECT_EQ(create->GetHouse(), c.houseOffered ? 1 : 0);
    }
    // The player prefers the ordinary room; opening the list locks OK, Cancel and both boxes.
    Click("NorHouse");
    Click("NorHouse");  // a ticked box stays ticked
    EXPECT_TRUE(Ticked("NorHouse"));
    EXPECT_EQ(create->GetHouse(), 0);
    Click("mode");
    EXPECT_TRUE(Shown("gamemode"));
    EXPECT_TRUE(Shown("NewSign4Monster"));
    // With the list open neither answer nor house box may react; the pick below has to give all of
    // them back.
    for (const char* locked : {"Dialog-OK", "Dialog-Cancel", "NorHouse", "CohHouse"}) EXPECT_FALSE(Enabled(locked)) << locked;
    Pick("gamemode", 2);
    EXPECT_FALSE(Shown("gamemode"));
    EXPECT_FALSE(Shown("NewSign4Monster"));
    EXPECT_EQ(Text("currmode"), "怪物狩猎");
    EXPECT_TRUE(Enabled("Dialog-OK"));
    // Unlocking the boxes must not run the automatic choice again: a house is still available, yet
    // the player's earlier click on the ordinary room stands.
    EXPECT_TRUE(Ticked("NorHouse"));
    EXPECT_TRUE(Enabled("CohHouse"));
    EXPECT_FALSE(Ticked("CohHouse"));

    // The request carries the name, the password and two bytes. Here 2 is the picked row and 0
    // agrees with GetHouse() after the ordinary room was chosen.
    peer.Expect(CRoomCreateDlg::MSG_CREATE_ROOM_REQ).Text("星光的舞蹈室").Text("123").U8(2).U8(0);
    Type("password", "123");
    Click("Dialog-OK");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Closes());
    // The created mode is kept in two places: in the settings as the last used mode and in the
    // room data.
    EXPECT_EQ(settings.m_byLastStageMode, 2);
    EXPECT_EQ(room.stageMode, 2u);
}

TEST_F(HallRoomDialogsTest, NamesAreReplacedWhenEmptyOrBannedAndCutOnACharacter) {
    // The words are separated by line breaks. One of them stands in the middle of a typed name
    // below, which shows that a match anywhere replaces the whole name and does not just mask the
    // word.
    CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    struct Case {
        std::string typed, sent;
    };
    // 23 single bytes then a double-byte character: the cut keeps 23 bytes, not half a character.
    const std::string longName = std::string(23, 'a') + "舞舞";
    const Case cases[] = {{"", "云梭星谣的舞蹈室"}, {"大坏蛋的家", "云梭星谣的舞蹈室"}, {longName, std::string(23, 'a')},
                          {"我的舞台", "我的舞台"}};
    for (const Case& c : cases) {
        // Two requests are scripted in the order they leave: the house request during opening,
        // then the create request on OK.
        peer.Expect(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_REQ);
        peer.Expect(CRoomCreateDlg::MSG_CREATE_ROOM_REQ).Text(c.sent).Text("").U8(0).U8(0);
        // Open would lose the previous dialog, so it is deleted here. In the first pass the
        // pointer is null and the delete does nothing.
        delete dialog;
        Open(new CRoomCreateDlg());
        Type("roomname", c.typed);
        Click("Dialog-OK");
        EXPECT_TRUE(peer.WaitDone()) << c.typed;
    }
}

TEST_F(HallRoomDialogsTest, AWeddingRoomSendsItsTwoWordsAndLocksTheChoices) {
    players.ownPlayer->hallFlag = 1;
    // A saved mode different from the wedding's is set on purpose: at the end the settings must
    // still hold 3 while the room holds 4, so a wedding does not replace the player's usual mode.
    settings.m_byLastStageMode = 3;
    peer.Expect(CRoomCreateDlg::MSG_LOVE_HOUSE_INFO_REQ);
    Open(new CRoomCreateDlg());
    EXPECT_EQ(Text("currmode"), "婚礼模式");
    EXPECT_FALSE(Enabled("mode"));
    auto* name = dynamic_cast<CCtlEdit*>(FindControl("roomname"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), "星光的婚礼礼堂");
    // Even a couple with a love house gets the ordinary room.
    HouseAnswer(9, 0);
    EXPECT_TRUE(Ticked("NorHouse"));
    EXPECT_FALSE(Enabled("NorHouse"));
    EXPECT_FALSE(Enabled("CohHouse"));
    // For a wedding the two values after the password are 32-bit words, not the single bytes of an
    // ordinary room. The first, 4, is also the stage mode the room data ends up with.
    peer.Expect(CRoomCreateDlg::MSG_CREATE_ROOM_REQ).Text("星光的婚礼礼堂").Text("").U32(4).U32(1);
    Click("Dialog-OK");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(settings.m_byLastStageMode, 3);
    EXPECT_EQ(room.stageMode, 4u);
}

// A daily task shows its record and the reward of the task kind; accepted (a refusal keeps the
// dialog), then, once done, handed in for the notice whose OK closes it.
TEST_F(HallRoomDialogsTest, ADailyTaskIsAcceptedThenHandedInForItsReward) {
    // Builds a server answer from a result and a reward kind and hands it to the dialog as if it
    // had arrived.
    auto answer = [&](uint16_t id, int32_t result, uint8_t kind) {
        plat::CMsg msg(id);
        msg << result << kind;
        // Clear() does not drop what was written: the dialog still reads the fields after it. The
        // other answers built in these tests are prepared for reading in the same way.
        msg.Clear();
        dialog->OnMessage(msg);
    };
    // Takes the text of the open message box and closes the box, so that the next check cannot be
    // satisfied by an old one. The text is copied before the box goes, and a missing box gives a
    // marker text.
    auto box = [&] {
        CNoticeDlg* notice = ui.Mgr().GetMessageBox();
        const std::string text = notice ? notice->GetText() : "<no box>";
        ui.Mgr().CloseMessageBox();
        return text;
    };
    // The record is in slot 2 while the dialog is given just the number 203, so the dialog has to
    // get from the task number to the slot.
    players.taskSlots[2] = TaskSlot{203, "太鼓模式下，多人组队战，获胜者，即可完成任务", 0, 0};
    players.rankTaskState = 1;  // the tasks give hearts
    Open(new CDailyTaskDlg(203));
    EXPECT_EQ(Text("TaskContent"), "太鼓模式下，多人组队战，获胜者，即可完成任务");
    EXPECT_EQ(Text("TaskWinItemNum"), "丘比之心 X 1");
    EXPECT_TRUE(Shown("TaskCupidstar"));
    EXPECT_FALSE(Shown("TaskZemstar"));
    // The reward pictures are drawn at four fifths of their size.
    for (const char* reward : {"TaskZemstar", "NoticeZemstar", "TaskCupidstar", "NoticeCupidstar"}) {
        const auto* picture = dynamic_cast<Ctl2D::CCtlBase*>(FindControl(reward));
        ASSERT_NE(picture, nullptr) << reward;
        EXPECT_FLOAT_EQ(picture->m_fScaleX, 0.8f) << reward;
        EXPECT_FLOAT_EQ(picture->m_fScaleY, 0.8f) << reward;
    }
    EXPECT_FALSE(Shown("SubmitTask"));
    peer.Expect(12104).U32(203);
    Click("AcceptTask");
    EXPECT_TRUE(peer.WaitDone());
    // Result 1 is the refusal: the dialog stays open. Result 0 below makes it send 12102 and
    // close.
    answer(12105, 1, 0);
    EXPECT_EQ(box(), "任务已接受");
    EXPECT_FALSE(dialog->IsClosed());
    // Scripted before the answer is delivered, because the dialog sends this request in response
    // to it.
    peer.Expect(12102);
    answer(12105, 0, 0);
    EXPECT_EQ(box(), "任务已接受");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Closes());
    delete dialog;

    // The test writes the progress into the player data itself. The accepted mark decides which of
    // the two buttons is shown, and doneState decides whether the submit button can be used.
    players.taskSlots[2].accepted = 1;
    Open(new CDailyTaskDlg(203));
    EXPECT_FALSE(Shown("AcceptTask"));
    EXPECT_TRUE(Shown("SubmitTask"));  // shown, greyed while the task is not done
    EXPECT_FALSE(Enabled("SubmitTask"));
    players.taskSlots[2].doneState = 1;
    // One frame is enough for the open dialog to pick up the changed record; it does not have to
    // be opened again.
    Frame();
    EXPECT_TRUE(Shown("SubmitTask"));
    EXPECT_TRUE(Enabled("SubmitTask"));
    peer.Expect(12106).U32(203);
    Click("SubmitTask");
    EXPECT_TRUE(peer.WaitDone());
    answer(12107, 1, 0);
    EXPECT_EQ(box(), "任务未完成");
    // A successful hand-in causes two requests, in this order; the refusal just before it needs no
    // scripted request.
    peer.Expect(12102);
    peer.Expect(2000);
    answer(12107, 0, 1);
    EXPECT_TRUE(peer.WaitDone());
    // The reward notice takes the place of the task panel inside the same dialog, which therefore
    // stays open until NoticeOK is clicked.
    EXPECT_FALSE(Shown("WinDailyTask"));
    EXPECT_TRUE(Shown("WinNotice"));
    EXPECT_EQ(Text("NoticeInfo"), "任务完成,获得物品【丘比之心】,请到兑换界面查看.");
    Click("NoticeOK");
    EXPECT_TRUE(Closes());
}

TEST_F(HallRoomDialogsTest, ThePasswordIsKeptOnlyAfterOk) {
    auto* cancelled = Open(new CPasswordDlg(7));
    Type("password", "secret");
    Click("btn_cancel");
    EXPECT_TRUE(Closes());
    // The closed dialog still exists and can be asked. The typed text was there, but leaving by
    // cancel gives an empty password.
    EXPECT_EQ(cancelled->TakePassword(), "");
    // From here on the cancelled pointer is no longer valid, since it names the object deleted
    // here.
    delete dialog;
    auto* confirmed = Open(new CPasswordDlg(7));
    Type("password", "secret");
    Click("btn_OK");
    EXPECT_TRUE(Closes());
    EXPECT_EQ(confirmed->GetRoom(), 7);
    EXPECT_EQ(confirmed->TakePassword(), "secret");
    EXPECT_EQ(confirmed->TakePassword(), "");  // read once
}

// Runs picks in the family and mode lists and checks the four values left at OK. A later pick does
// not reset everything an earlier one set, so the order of the steps is part of each case.
TEST_F(HallRoomDialogsTest, TheQuickEnterChoiceKeepsWhatTheFamiliesLeave) {
    struct Step {
        enum { Family, Mode } list;
        uint32_t index;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        uint8_t kind, play, note, family;
    };
    // For example, in the second case the family code is still 1, the value 天舞 gives on its own,
    // although 时尚云梭 was picked after it. In the third case play mode 1 from the PK row remains
    // after 炫彩 is picked.
    const Case cases[] = {
        {"OK at once", {}, 0, 255, 0, 0},
        {"天舞 then 时尚云梭", {{Step::Family, 2}, {Step::Family, 1}}, 0, 254, 0, 1},
        {"时尚云梭, PK, 炫彩", {{Step::Family, 1}, {Step::Mode, 2}, {Step::Family, 4}}, 5, 1, 0, 4},
        {"反键 then 怪物狩猎", {{Step::Family, 1}, {Step::Mode, 4}, {Step::Family, 3}}, 4, 250, 2, 2},
        {"任意模式", {{Step::Family, 1}, {Step::Mode, 9}, {Step::Family, 0}}, 5, 255, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete dialog;
        auto* quick = Open(new CQuickEnterDlg());
        for (const Step& s : c.steps) {
            // Each list has its own drop-down button: dragdown_2 opens the families and dragdown_1
            // the modes. A list must be opened before a row in it can be picked.
            Click(s.list == Step::Family ? "dragdown_2" : "dragdown_1");
            Pick(s.list == Step::Family ? "gamemode_list" : "notesmode_list", s.index);
        }
        Click("btn_OK");
        EXPECT_TRUE(quick->IsConfirmed());
        EXPECT_EQ(quick->GetChoiceKind(), c.kind);
        EXPECT_EQ(quick->GetPlayMode(), c.play);
        EXPECT_EQ(quick->GetNoteMode(), c.note);
        EXPECT_EQ(quick->GetFamilyCode(), c.family);
    }
    // The search reads the families as its categories 1 to 3 and the family code as its value.
    const QuickEnterChoice sky = [&] {
        delete dialog;
        auto* quick = Open(new CQuickEnterDlg());
        Click("dragdown_2");
        Pick("gamemode_list", 2);
        Click("btn_OK");
        // The lambda returns the choice by value, so the checks below work on a copy and do not
        // depend on the dialog.
        return quick->GetChoice();
    }();
    EXPECT_EQ(sky.category, 1);
    EXPECT_EQ(sky.mode, 251);
    EXPECT_EQ(sky.value, 1);
}

// The two lists lock different buttons: the open family list disables OK, the open mode list
// disables Cancel.
TEST_F(HallRoomDialogsTest, OpenListsLockOkOrCancelAndCancelConfirmsNothing) {
    auto* quick = Open(new CQuickEnterDlg());
    Click("dragdown_2");
    EXPECT_TRUE(Shown("gamemode_list"));
    EXPECT_FALSE(Enabled("btn_OK"));
    Pick("gamemode_list", 1);
    EXPECT_TRUE(Enabled("btn_OK"));
    EXPECT_EQ(Text("GameModeName"), "时尚云梭");
    Click("dragdown_1");
    EXPECT_FALSE(Enabled("btn_cancel"));
    Pick("notesmode_list", 13);
    EXPECT_EQ(Text("NotesModeName"), "自由模式");
    // Row numbers and play modes are numbered separately: row 13 stands for play mode 11.
    EXPECT_EQ(quick->GetPlayMode(), 11);
    // Cancel does not wipe the picks, it just leaves them unconfirmed. Code that reads the choice
    // has to check IsConfirmed() first.
    Click("btn_cancel");
    EXPECT_TRUE(Closes());
    EXPECT_FALSE(quick->IsConfirmed());
}

TEST_F(HallRoomDialogsTest, EscapeLeavesTheQuickEnterLikeCancel) {
    // The layout names no close control: Escape at the hall still closes, and confirms nothing.
    ui.Mgr().CreateMainScreen("StateCommunityHall\\HallBelow.xml");
    auto* quick = Open(new CQuickEnterDlg());
    // A pick is made first, so that the missing confirmation at the end comes from Escape and not
    // from an untouched dialog.
    Click("dragdown_2");
    Pick("gamemode_list", 2);
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_TRUE(Closes());
    EXPECT_FALSE(quick->IsConfirmed());
}

// A valid answer for a full room with six named players. Tests change single fields of the
// returned copy to get their own case.
RoomInfoRecord InfoRoom() {
    RoomInfoRecord r;
    // Zero marks a successful answer; a default record is used further down as the refusal.
    r.result = 0;
    r.roomName = "欢乐舞台";
    r.state = 1;
    r.players = 6;
    r.places = 6;
    r.spectators = 1;
    r.spectatorPlaces = 10;
    r.songFlag = 0;
    // The levels sit on both sides of each change in how a level is shown: 65535 is unknown, 190
    // is the last plain number, 191 and 195 bound the picture range, and 196 and 200 are in the S
    // range.
    const uint16_t levels[] = {65535, 190, 191, 195, 196, 200};
    for (int i = 0; i < 6; ++i) {
        r.list[i].name = "舞者" + std::to_string(i);
        r.list[i].gender = static_cast<uint8_t>(i % 2);
        r.list[i].level = levels[i];
    }
    r.playerCount = 6;
    return r;
}

TEST_F(HallRoomDialogsTest, TheRoomInformationShowsTheAnswer) {
    peer.Expect(CRoomInFormationDlg::MSG_ROOM_INFO_REQ).U8(4);
    auto* info = Open(new CRoomInFormationDlg(4));
    EXPECT_TRUE(peer.WaitDone());
    RoomInfoRecord r = InfoRoom();
    plat::CMsg answer = RoomInfoAckMsg(r);
    answer.Clear();
    info->OnMessage(answer);
    EXPECT_EQ(Text("roomname"), "欢乐舞台");
    EXPECT_EQ(Text("gamestate"), "(满员)");
    EXPECT_EQ(Text("playersnum"), "6/6");
    EXPECT_EQ(Text("audinum"), "1/10");
    EXPECT_EQ(Text("gamemode"), "普通模式");
    EXPECT_EQ(Text("musicname"), "随机");
    auto* list = dynamic_cast<CCtlReportList*>(FindControl("RoomPlayerList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 6);
    // Expected texts for the six levels: from 196 on the text is S and the level minus 195, so 196
    // gives S1 and 200 gives S5. The empty texts belong to levels shown as pictures.
    const char* levels[] = {"???", "190", "", "", "S1", "S5"};
    for (int row = 0; row < 6; ++row) {
        std::string text;
        list->GetItemText(row, 3, text);
        EXPECT_EQ(text, levels[row]) << row;
        // The orange name goes with the S levels, which are rows 4 and 5. Row 0 has the largest
        // number, 65535, but as an unknown level it must not be coloured.
        EXPECT_EQ(list->GetRow(row)->cells[4].color == CRoomInFormationDlg::ORANGE_NAME, row >= 4) << row;
    }
    EXPECT_EQ(list->GetRow(2)->cells[3].pictureName, "levelEmblem\\level_pic191.an");
    EXPECT_EQ(list->GetRow(3)->cells[3].pictureName, "levelEmblem\\level_pic195.an");
    EXPECT_EQ(list->GetRow(1)->cells[1].pictureName, "StateCommunityHall\\RoomInfoMale.an");

    // Five players wait; a playing room; a damaged answer and a refusal change nothing.
    r.players = 5;
    // Both counts are lowered: players feeds the state and the 6/6 style label, while playerCount
    // is the number of list entries in the record.
    r.playerCount = 5;
    // With this flag set the second name is shown in place of the room name.
    r.altNameFlag = 1;
    r.altName = "别名";
    answer = RoomInfoAckMsg(r);
    answer.Clear();
    info->OnMessage(answer);
    EXPECT_EQ(Text("gamestate"), "(等待)");
    EXPECT_EQ(Text("roomname"), "别名");
    EXPECT_EQ(list->GetRowCount(), 5);
    plat::CMsg cut(CRoomInFormationDlg::MSG_ROOM_INFO_ACK);
    // The damaged answer comes from the six-player room with its last byte left off. Had any part
    // of it been applied to the list, the row count would no longer be 5.
    answer = RoomInfoAckMsg(InfoRoom());
    cut.WriteData(answer.GetPayload(), answer.GetPayloadSize() - 1);
    cut.Clear();
    info->OnMessage(cut);
    plat::CMsg refused = RoomInfoAckMsg(RoomInfoRecord{});
    refused.Clear();
    info->OnMessage(refused);
    EXPECT_EQ(list->GetRowCount(), 5);
}

TEST(RoomInfoNames, ModeNamesByPlayAndNoteMode) {
    struct Case {
        uint8_t play, note;
        const char* name;  // null: the label stays
    };
    // The fallback depends on the play mode: 0 with the unlisted note mode 9 still gets the
    // ordinary name, while 4 with note mode 2 gets none. Play modes 13 and 255 have no name
    // either, and the function then returns false.
    const Case cases[] = {{0, 1, "倾斜模式"}, {0, 3, "灿舞模式"}, {0, 9, "普通模式"},   {2, 1, "倾斜情侣模式"},
                          {2, 0, "搭档模式"}, {1, 0, "男女PK模式"}, {4, 0, "ShowTime"}, {4, 1, "倾斜ShowTime"},
                          {4, 2, nullptr},     {9, 0, "普通模式"},   {11, 0, "自由模式"},  {10, 0, "灿舞模式(普通)"},
                          {12, 0, "婚礼模式"}, {13, 0, nullptr},     {255, 0, nullptr}};
    for (const Case& c : cases) {
        std::string name = "<kept>";
        const bool set = RoomInfoModeName(c.play, c.note, name);
        EXPECT_EQ(set, c.name != nullptr) << int(c.play) << "/" << int(c.note);
        if (c.name) {
            EXPECT_EQ(name, c.name) << int(c.play) << "/" << int(c.note);
        }
    }
}

TEST(RoomInfoNames, MoreThanSixPlayersKeepSixAndLongNamesAreCut) {
    RoomInfoRecord r = InfoRoom();
    r.roomName = std::string(23, 'x') + "舞";  // 25 bytes: the last character does not fit
    plat::CMsg msg = RoomInfoAckMsg(r);
    // Two more players than the record holds follow in the answer.
    plat::CMsg more(CRoomInFormationDlg::MSG_ROOM_INFO_ACK);
    std::vector<uint8_t> bytes(msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize());
    // The position is counted by hand and includes the length of the name: 4 + 2 + 25 + 3 = 34, so
    // the count changed below is byte 36. A change in the layout ahead of it has to be followed
    // here.
    const size_t playersAt = 4 + 2 + r.roomName.size() + 3;
    bytes[playersAt + 2] = 8;
    more.WriteData(bytes.data(), bytes.size());
    more << uint8_t{1} << std::string("七") << uint16_t{1} << uint8_t{1} << std::string("八") << uint16_t{1};
    more.Clear();
    RoomInfoRecord read;
    ASSERT_TRUE(ReadRoomInfoAck(more, read));
    // The reported number of players stays 8, while playerCount is limited to the 6 entries
    // stored. Loops over the list must use playerCount.
    EXPECT_EQ(read.players, 8);
    EXPECT_EQ(read.playerCount, 6);
    EXPECT_EQ(read.roomName, std::string(23, 'x'));
    // The last stored entry is still the sixth player, so the surplus ones did not overwrite it.
    EXPECT_EQ(read.list[5].name, "舞者5");
}

TEST_F(HallRoomDialogsTest, ThePlayerMenuActsOnTheClickedRow) {
    peer.Expect(CRoomInFormationDlg::MSG_ROOM_INFO_REQ).U8(2);
    auto* info = Open(new CRoomInFormationDlg(2));
    plat::CMsg answer = RoomInfoAckMsg(InfoRoom());
    answer.Clear();
    info->OnMessage(answer);
    EXPECT_TRUE(peer.WaitDone());
    // Each entry folds the menu away: the row is clicked again for the next one.
    auto menuEntry = [&](const char* entry) {
        // An ASSERT inside a lambda leaves the lambda and not the test, so after a failed row
        // click the steps following the call still run.
        ASSERT_TRUE(ui.ClickRow("RoomPlayerList", 3));
        EXPECT_TRUE(Shown("Pop_Menu"));
        Click(entry);
        EXPECT_FALSE(Shown("Pop_Menu")) << entry;
    };
    ASSERT_TRUE(ui.ClickRow("RoomPlayerList", 3));
    // InfoRoom names the players after their row, so row 3 must give 舞者3.
    EXPECT_EQ(info->GetSelectedName(), "舞者3");
    EXPECT_TRUE(Shown("Pop_Menu"));
    EXPECT_EQ(Text("Pop_Button0"), "添加好友");

    peer.Expect(CRoomInFormationDlg::MSG_FRIEND_ADD_REQ).Text("舞者3");
    Click("Pop_Button0");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Shown("Pop_Menu"));

    std::string text;
    menuEntry("Pop_Button2");
    ASSERT_TRUE(info->GetWhisperPrefix(text));
    EXPECT_EQ(text, "[舞者3] ");
    // The prefix is handed over once; the second call reports that there is nothing left. The
    // profile request below works the same way.
    EXPECT_FALSE(info->GetWhisperPrefix(text));
    menuEntry("Pop_Button1");
    ASSERT_TRUE(info->TakeProfileRequest(text));
    EXPECT_EQ(text, "舞者3");
    EXPECT_FALSE(info->TakeProfileRequest(text));

    // The blacklist asks first; OK sends it.
    peer.Expect(CRoomInFormationDlg::MSG_BLACK_ADD_REQ).Text("舞者3");
    menuEntry("Pop_Button4");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要将该玩家加入黑名单吗？");
    // The request scripted before the menu click must not leave until this answer is given.
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_TRUE(peer.WaitDone());

    // There is no mail target until the mail entry is used. Unlike the entries above, that entry
    // also closes the dialog, and the target can still be read afterwards.
    EXPECT_FALSE(info->GetMailTarget(text));
    menuEntry("Pop_Button3");
    EXPECT_TRUE(Closes());
    ASSERT_TRUE(info->GetMailTarget(text));
    EXPECT_EQ(text, "舞者3");
    // Closing for a mail must not look like a wish to enter the room.
    EXPECT_FALSE(info->GetEnterFlag());
}

TEST_F(HallRoomDialogsTest, EnterSetsTheJoinRequestAndAnEmptySelectionWarns) {
    auto* info = Open(new CRoomInFormationDlg(5));
    // A player listed without a name: the menu opens on the row, adding a friend warns.
    RoomInfoRecord r = InfoRoom();
    // The row itself exists, so the menu can open; what is missing is the name a friend request
    // would need.
    r.list[0].name = "";
    plat::CMsg answer = RoomInfoAckMsg(r);
    answer.Clear();
    info->OnMessage(answer);
    ASSERT_TRUE(ui.ClickRow("RoomPlayerList", 0));
    EXPECT_EQ(info->GetSelectedName(), "");
    Click("Pop_Button0");
    EXPECT_EQ(ui.TakeBoxText(), "请选择邀请对象");
    Click("enter");
    EXPECT_TRUE(Closes());
    EXPECT_TRUE(info->GetEnterFlag());
    EXPECT_EQ(info->GetRoomNumber(), 5);
}

TEST_F(HallRoomDialogsTest, TheRenameSendsTheNameByTheRulesAndAMaskedPasswordAndWaits) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    struct Case {
        std::string typed, sent;
    };
    // An empty name falls back to one made from the own player's name, but a banned name gets the
    // fixed one. 25 single bytes are cut to 24.
    const Case cases[] = {{"", "星光的舞蹈室"},
                          {"大坏蛋的家", "云梭星谣的舞蹈室"},
                          {std::string(25, 'b'), std::string(24, 'b')},
                          {"我的舞台", "我的舞台"}};
    for (const Case& c : cases) {
        peer.Expect(CRoomNameEditDlg::MSG_ROOM_SET_REQ).Text(c.sent).Text("pw1").U8(0);
        delete dialog;
        Open(new CRoomNameEditDlg());
        auto* password = dynamic_cast<CCtlEdit*>(FindControl("password"));
        ASSERT_NE(password, nullptr);
        EXPECT_EQ(password->GetText(), "");  // the current password is never shown
        // The edit must also carry the password style, so that what is typed is masked.
        EXPECT_NE(password->GetStyle() & CEditEngine::kPassword, 0u);
        Type("roomname", c.typed);
        Type("password", "pw1");
        Click("Dialog-OK");
        EXPECT_TRUE(peer.WaitDone()) << c.typed;
        EXPECT_TRUE(Closes());
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "更改舞台模式中，请稍候。");
        // The waiting box stays open after the dialog has closed. It is removed here so that the
        // next pass checks its own box.
        ui.Mgr().CloseMessageBox();
    }
}

TEST_F(HallRoomDialogsTest, LeavingAStageWithItsOwnSceneDrawsOneSceneAndTheListLocksTheAnswers) {
    std::unique_ptr<CServerConfig> config;
    // The scene list is reached through a single shared instance, so one is created when none
    // exists and is kept until the end of this test.
    if (!CServerConfig::Instance()) config = std::make_unique<CServerConfig>();
    CServerConfig::Instance()->SetSceneList({5, 6, 7});
    std::strcpy(room.roomName, "狩猎场");
    room.roomClass = 2;
    // The room starts as a hunting stage on the hunting scene, so changing to another mode
    // requires a new scene.
    room.sceneId = CRoomNameEditDlg::HUNT_SCENE;
    Open(new CRoomNameEditDlg());
    EXPECT_EQ(Text("currmode"), "怪物狩猎");
    auto* name = dynamic_cast<CCtlEdit*>(FindControl("roomname"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), "狩猎场");
    // The open list disables OK and Cancel; a pick enables them again.
    Click("mode");
    EXPECT_FALSE(Enabled("Dialog-OK"));
    EXPECT_TRUE(Shown("NewSign4Monster"));
    Pick("gamemode", 0);
    EXPECT_TRUE(Enabled("Dialog-OK"));
    EXPECT_FALSE(Shown("NewSign4Monster"));
    EXPECT_EQ(Text("currmode"), "时尚云梭");
    plat::CMsg scene;
    peer.Expect(CRoomNameEditDlg::MSG_ROOM_SET_REQ).Text("狩猎场").Text("").U8(0);
    // The scene is drawn from the list and cannot be known in advance: its four bytes are skipped
    // in the comparison and captured in scene, to be checked for the range 5 to 7 below.
    peer.Expect(CRoomNameEditDlg::MSG_ROOM_SCENE_REQ).Skip(4).U32(1).Into(&scene);
    Click("Dialog-OK");
    ASSERT_TRUE(peer.WaitDone());
    uint32_t picked = 0;
    scene >> picked;
    EXPECT_TRUE(picked >= 5 && picked <= 7) << picked;
    EXPECT_EQ(settings.m_byLastStageMode, 0);
    EXPECT_EQ(ui.TakeBoxText(), "更改舞台模式中，请稍候。");
    // Hunting again keeps the scene: no scene request; an empty scene list has none to draw.
    for (uint8_t mode : {uint8_t{2}, uint8_t{0}}) {
        // The list is emptied before the second pass confirms mode 0. That pass leaves hunting
        // just as the first half did, but sends no scene request because there is nothing to draw
        // from.
        if (mode == 0) CServerConfig::Instance()->SetSceneList({});
        delete dialog;
        Open(new CRoomNameEditDlg());
        Click("mode");
        Pick("gamemode", mode);
        peer.Expect(CRoomNameEditDlg::MSG_ROOM_SET_REQ).Text("狩猎场").Text("").U8(mode);
        Click("Dialog-OK");
        ASSERT_TRUE(peer.WaitDone());
        ui.Mgr().CloseMessageBox();
    }
    EXPECT_EQ(room.gameMode, 0);  // hunting takes play mode 0
    // Nothing followed: the next request is the next dialog's.
    delete dialog;
    Open(new CRoomNameEditDlg());
    // No mode is picked this time, and the request carries 2: the dialog starts from the room's
    // own mode, which the earlier requests asked to change but did not change. A leftover scene
    // request would arrive here first and fail the match.
    peer.Expect(CRoomNameEditDlg::MSG_ROOM_SET_REQ).Text("狩猎场").Text("").U8(2);
    Click("Dialog-OK");
    ASSERT_TRUE(peer.WaitDone());
}

}  // namespace
