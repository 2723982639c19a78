// The room's invitation dialog and the hall's cohabitation chooser and invitation: the hall's
// players read from the channel list in parts, the three or four lists, what "Invite" and the
// confirmation send, the refusals, and Escape.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTable.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "GameFolder.h"
#include "RoomInviteLayouts.h"
#include "RoomInviteMsgWriter.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/invite/CohabitDlgs.h"
#include "dialog/invite/InviteDlg.h"
#include "dialog/room/MoveUpHelpDlg.h"
#include "store/FamilyShopData.h"
#include "system/NameList.h"
#include "system/UserSettings.h"

using namespace Ctl2D;
using dialog_controls::Enabled;
using dialog_controls::Press;
using dialog_controls::Shown;

namespace {

// The tests share one pattern: peer.Expect names the request a dialog will send, an action sends
// it, WaitDone confirms it, and Receive hands the answer straight to the dialog. The fixture owns
// a single dialog through `dialog`; the player, friend, family and settings stores are filled by
// the tests and never passed to a dialog's constructor.
class InviteDialogsTest : public ::testing::Test {
protected:
    // A constructor cannot use the ASSERT macros, which return, so a failed connection is recorded
    // by EXPECT and the body runs on.
    InviteDialogsTest() : ui(RoomInviteLayouts()) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.level = 20;
        players.AddPlayer(own, true, true);
        EXPECT_TRUE(ui.Connect(peer));
        ui.OpenMainScreen();
    }
    // This body runs before the members are destroyed, so the dialog goes while the session and
    // the stores still exist. A test that deletes the dialog itself must null the pointer, or it
    // would be freed twice.
    ~InviteDialogsTest() override { delete dialog; }

    // Takes ownership and hands the pointer back with its concrete type. The previous dialog is
    // not freed here, so a loop deletes it before opening the next. A request sent while opening
    // needs its peer.Expect before this call.
    template <class Dialog>
    Dialog* Open(Dialog* made) {
        dialog = made;
        dialog_controls::RunUntilOpened(*dialog, ui);
        return made;
    }
    bool Closes() { return dialog_controls::RunUntilClosed(*dialog, ui); }
    void Frame() {
        if (dialog) dialog->Process();
        ui.Frame();
    }
    // Works on a copy, so the caller's message stays as built. Clear leaves the payload in place,
    // as the entries still reach the dialog afterwards. The peer and the frame loop are bypassed,
    // so the effect can be checked as soon as this returns.
    void Receive(plat::CMsg msg) {
        msg.Clear();
        dialog->OnMessage(msg);
    }
    // Null when no such control exists or it is of another type; Column turns that into no rows
    // and CellColour into its marker value.
    static CCtlReportList* List(const char* name) { return dynamic_cast<CCtlReportList*>(FindControl(name)); }
    // Column `column` of every row.
    static std::vector<std::string> Column(const char* list, int32_t column) {
        std::vector<std::string> cells;
        CCtlReportList* rows = List(list);
        for (int32_t row = 0; rows && row < rows->GetRowCount(); ++row) {
            std::string text;
            rows->GetItemText(row, column, text);
            cells.push_back(text);
        }
        return cells;
    }
    // 0xDEADBEEF marks a list, row or cell that is not there. A negative column becomes a huge
    // size_t and ends up there too.
    static uint32_t CellColour(const char* list, int32_t row, int32_t column) {
        CCtlReportList* rows = List(list);
        ListRow* line = rows ? rows->GetRow(row) : nullptr;
        return line && static_cast<size_t>(column) < line->cells.size() ? line->cells[static_cast<size_t>(column)].color
                                                                         : 0xDEADBEEF;
    }
    // Room 255 is the hall; any other number used here, 0 included, puts the player in a room. The
    // invite dialog sorts by the key, largest first, while the cohabitation invitation ignores it.
    static UserListEntry Entry(const char* name, uint16_t level, uint8_t room, int32_t key, uint8_t gender = 1) {
        UserListEntry e;
        e.name = name;
        e.level = level;
        e.roomNumber = room;
        e.sortKey = key;
        e.gender = gender;
        return e;
    }
    // Adds to the player manager, not to the channel list. The family and couple lists draw on
    // this record: their players show up although no list part names them.
    void InChannel(const char* name, uint8_t room) {
        CPlayerInfo record;
        std::snprintf(record.name, sizeof record.name, "%s", name);
        record.roomNumber = room;
        record.inChannel = 1;
        players.AddPlayer(record, false, true);
    }

    // Members are destroyed in reverse order: the session goes first, then the trust object built
    // on the peer, then the peer, and the stores after them. Keep the peer above the two that use
    // it.
    GameFolder folder;
    CUserSettings settings;
    CRoomInfo room;
    CPlayerMgr players;
    CNameList names;
    CFamilyShopData family;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CDlgBase* dialog = nullptr;
};

TEST_F(InviteDialogsTest, ThePlayerListFillsTheListsOnlyAfterItsLastPartAndKeepsOnlyTheHall) {
    // One friend is known before opening, so the friend list can be filled from the first complete
    // player list without a friend message.
    names.m_names = {"小舞"};
    peer.Expect(CHallPlayerList::MSG_USER_LIST_REQ);
    auto* invite = Open(new CInviteDlg());
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_FALSE(Enabled("Close"));
    EXPECT_FALSE(Enabled("Close1"));

    // The trailing 1 says more parts follow, 0 marks the last one. The player in room 12 has the
    // largest key, 99, and would head the list if room players were kept.
    Receive(UserListPartMsg({Entry("阿光", 20, 255, 5), Entry("房里人", 30, 12, 99), Entry("小舞", 196, 255, 9)}, 1));
    EXPECT_TRUE(Column("AllUserList", 0).empty()) << "filled before the last part";
    EXPECT_FALSE(Enabled("Close"));
    // Room 0 is a room, not the hall, so its player is dropped as well. The keys left are 9, 7 and
    // 5, which gives the order checked below.
    Receive(UserListPartMsg({Entry("老王", 0xFFFF, 255, 7, 0), Entry("也在房里", 40, 0, 50)}, 0));

    // Both parts, the hall only, the largest order key first.
    EXPECT_EQ(Column("AllUserList", 0), (std::vector<std::string>{"小舞", "老王", "阿光"}));
    // Column 5 repeats the name and is the cell that carries the level's colour.
    EXPECT_EQ(Column("AllUserList", 5), (std::vector<std::string>{"小舞", "老王", "阿光"}));
    EXPECT_EQ(Column("FriendList", 0), std::vector<std::string>{"小舞"});
    EXPECT_TRUE(Column("FamilyList", 0).empty()) << "no family";
    EXPECT_TRUE(Enabled("Close"));
    EXPECT_TRUE(Enabled("Close1"));
    // Level 196 is orange; an unknown level is neither orange nor a number.
    EXPECT_EQ(CellColour("AllUserList", 0, 5), 0xFFFF7600u);
    EXPECT_NE(CellColour("AllUserList", 1, 5), 0xFFFF7600u);
    EXPECT_EQ(Column("AllUserList", 4)[1], "???");
    EXPECT_EQ(Column("AllUserList", 4)[2], "20");
    // The two room players are left out of the stored list itself, not merely hidden from the
    // rows.
    EXPECT_EQ(invite->Players().Players().size(), 3u);

    // A later friend list marks more friends and refills every list.
    Receive(FriendListMsg({FriendEntry{"阿光", 1, 0, 3}, FriendEntry{"老王", 1, 0, 4}}));
    // The message adds to the known friends: 小舞 is not in it and stays marked. The rows follow the
    // order keys, not the order in the message.
    EXPECT_EQ(Column("FriendList", 0), (std::vector<std::string>{"小舞", "老王", "阿光"}));
}

TEST_F(InviteDialogsTest, DamagedPartsAreDroppedWhole) {
    peer.Expect(CHallPlayerList::MSG_USER_LIST_REQ);
    auto* invite = Open(new CInviteDlg());
    ASSERT_TRUE(peer.WaitDone());
    // The count promises 40 entries, but a single name follows.
    plat::CMsg overlong(2011);
    overlong << int32_t{40} << uint8_t{0} << std::string("阿光");
    Receive(overlong);
    // Two entries whose second one is cut short: the first one is not kept either.
    const plat::CMsg whole = UserListPartMsg({Entry("阿光", 20, 255, 5), Entry("小舞", 20, 255, 5)}, 0);
    // Dropping the last three bytes leaves the first entry whole and the second incomplete, so a
    // reader that stored entries as it went would keep one.
    plat::CMsg truncated(2011);
    truncated.WriteData(whole.GetPayload(), whole.GetPayloadSize() - 3);
    Receive(truncated);
    EXPECT_TRUE(invite->Players().Players().empty());
    // Both messages carry the 0 of a last part; had either been accepted, the button would be
    // enabled.
    EXPECT_FALSE(Enabled("Close")) << "a damaged list is not the last part";
}

TEST_F(InviteDialogsTest, InviteSendsTheCutNameOfTheCurrentTabAndShowsTheRefusals) {
    peer.Expect(CHallPlayerList::MSG_USER_LIST_REQ);
    Open(new CInviteDlg());
    ASSERT_TRUE(peer.WaitDone());
    // 18 bytes: the cut keeps 16 and never splits the ninth character.
    Receive(UserListPartMsg({Entry("阿光", 20, 255, 5), Entry("一二三四五六七八九", 25, 255, 4)}, 0));

    auto* tab = dynamic_cast<CCtlTab*>(FindControl("ListTab"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetSelectedTab(), 0);  // it opens on the whole list
    Press("Invite");  // no selection: nothing
    // Key 4 sorts below key 5, so the long name is in row 1.
    ASSERT_TRUE(ui.ClickRow("AllUserList", 1));
    peer.Expect(CInviteDlg::MSG_INVITE_REQ).Text("一二三四五六七八");
    Press("Invite");
    ASSERT_TRUE(peer.WaitDone());
    int kind = -1;
    // The box quotes the name as sent, cut to eight characters, not the nine shown in the list.
    EXPECT_EQ(ui.TakeBoxText(&kind), "已向玩家一二三四五六七八发送邀请");
    EXPECT_EQ(kind, 1);

    struct Refusal {
        int32_t result;
        std::string text;
    };
    // The first two codes have texts of their own; 3 stands for a code without one, which brings
    // up no box. TakeBoxText also removes the box, so a case cannot read the text of the one
    // before.
    for (const Refusal& r : {Refusal{-1, "该玩家未满10级，请继续邀请其他玩家吧"},
                             Refusal{-2, "该玩家G币少于200，请继续邀请其他玩家吧"}, Refusal{3, "<no box>"}}) {
        Receive(InviteAckMsg(r.result));
        EXPECT_EQ(ui.TakeBoxText(), r.text) << r.result;
    }
    // Escape closes it.
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_TRUE(Closes());
}

TEST_F(InviteDialogsTest, FamilyMembersInTheHallAreListed) {
    CPlayerInfo* own = players.GetOwnPlayer();
    // The own record needs a family name as well; without a family the list stays empty, as the
    // first test checks.
    std::snprintf(own->familyName, sizeof own->familyName, "%s", "舞团");
    for (const char* name : {"家人甲", "家人乙", "家人丙"}) {
        CFamilyMemberInfo row;
        row.SetName(name);
        family.m_ownFamily.m_vecMembers.push_back(row);
    }
    // Three members, three situations: one in the hall, one in room 7, and 家人丙, who is not in the
    // channel at all. The first alone may be listed.
    InChannel("家人甲", 255);
    InChannel("家人乙", 7);  // in a room
    peer.Expect(CHallPlayerList::MSG_USER_LIST_REQ);
    Open(new CInviteDlg());
    ASSERT_TRUE(peer.WaitDone());
    // The part names no family member, but a last part must arrive before the lists are filled.
    Receive(UserListPartMsg({Entry("阿光", 20, 255, 5)}, 0));
    EXPECT_EQ(Column("FamilyList", 0), std::vector<std::string>{"家人甲"});
    EXPECT_EQ(Column("FamilyList", 5), std::vector<std::string>{"家人甲"});
}

TEST_F(InviteDialogsTest, TheChooserReportsItsChoiceAndEscapeIsItsClose) {
    struct Case {
        const char* press;  // null: Escape
        bool invite, search;
    };
    // Closing and Escape must be indistinguishable to the caller: both leave the two choices
    // false.
    for (const Case& c : {Case{"invition", true, false}, Case{"collection", false, true}, Case{"close", false, false},
                          Case{nullptr, false, false}}) {
        SCOPED_TRACE(c.press ? c.press : "Escape");
        auto* chooser = Open(new CCreateCohabitionDlg());
        if (c.press)
            Press(c.press);
        else
            ASSERT_TRUE(ui.PressKey("Escape"));
        EXPECT_TRUE(Closes());
        // The choices are read after the dialog has closed and before it is deleted, the order a
        // caller has to keep.
        EXPECT_EQ(chooser->InviteChosen(), c.invite);
        EXPECT_EQ(chooser->SearchChosen(), c.search);
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(InviteDialogsTest, TheCohabitationInvitationStartsOnThePartnerInTheHall) {
    std::snprintf(players.GetOwnPlayer()->partnerName, sizeof players.GetOwnPlayer()->partnerName, "%s", "伴侣");
    struct Case {
        const char* what;
        uint8_t partnerRoom;  // 0: absent
        int32_t tab;
        std::vector<std::string> couple;
    };
    const Case cases[] = {{"partner in the hall", 255, 3, {"伴侣"}},
                          {"partner in a room", 5, 0, {}},
                          {"partner absent", 0, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 0 here adds no record at all; it does not stand for room number 0.
        if (c.partnerRoom) InChannel("伴侣", c.partnerRoom);
        peer.Expect(CHallPlayerList::MSG_USER_LIST_REQ);
        auto* invite = Open(new CCohabitInvitDlg());
        ASSERT_TRUE(peer.WaitDone());
        // Neither list shows until the players have arrived, because the starting tab depends on
        // whether the partner is in the hall.
        EXPECT_FALSE(Shown("AllUserList"));
        EXPECT_FALSE(Shown("CoupleList"));
        // The own entry is never listed; rows keep their order of arrival.
        Receive(UserListPartMsg({Entry("阿光", 20, 255, 1), Entry("星光", 20, 255, 9), Entry("小舞", 200, 255, 5)}, 0));
        EXPECT_EQ(invite->GetTab(), c.tab);
        EXPECT_EQ(Column("AllUserList", 0), (std::vector<std::string>{"阿光", "小舞"}));
        EXPECT_EQ(Column("AllUserList", 2), (std::vector<std::string>{"20", "S5"}));
        // The partner comes from the player manager, since the list part does not name her. With
        // her in the hall the dialog opens on tab 3, otherwise on tab 0.
        EXPECT_EQ(Column("CoupleList", 0), c.couple);
        EXPECT_TRUE(Shown(c.tab == 3 ? "CoupleList" : "AllUserList"));
        EXPECT_EQ(invite->GetHouseType(), 1);
        delete dialog;
        dialog = nullptr;
        // The record outlives the dialog, so it is removed here; the last case relies on the
        // partner being absent.
        players.RemovePlayer("伴侣");
    }
}

TEST_F(InviteDialogsTest, TheCohabitationInvitationConfirmsAndSendsTheChoice) {
    peer.Expect(CHallPlayerList::MSG_USER_LIST_REQ);
    auto* invite = Open(new CCohabitInvitDlg());
    ASSERT_TRUE(peer.WaitDone());
    Receive(UserListPartMsg({Entry("阿光", 20, 255, 1), Entry("小舞", 30, 255, 2)}, 0));
    Receive(FriendListMsg({FriendEntry{"阿光", 1, 0, 3}, FriendEntry{"小舞", 1, 0, 4}}));
    EXPECT_EQ(Column("FriendUserList", 0), (std::vector<std::string>{"阿光", "小舞"})) << "every friend marked";

    ASSERT_TRUE(ui.ClickRow("AllUserList", 1));
    EXPECT_EQ(invite->GetTarget(), "小舞");
    // A tab switch clears the choice; OK then asks for one.
    Press("friend");
    EXPECT_EQ(invite->GetTab(), 1);
    EXPECT_TRUE(Shown("FriendUserList"));
    EXPECT_FALSE(Shown("AllUserList"));
    EXPECT_EQ(invite->GetTarget(), "");
    // Without a target, OK asks for one instead of opening the confirmation.
    Press("bnt_OK");
    EXPECT_EQ(ui.TakeBoxText(), "请选择邀请对象");

    // A double click chooses the row just as a single click does.
    ASSERT_TRUE(ui.DoubleClickRow("FriendUserList", 0));
    EXPECT_EQ(invite->GetTarget(), "阿光");
    Press("housetype3");
    EXPECT_EQ(invite->GetHouseType(), 3);
    // Cancel leaves it open and sends nothing; OK sends and closes.
    Press("bnt_OK");
    EXPECT_EQ(ui.Mgr().GetMessageBox() ? ui.Mgr().GetMessageBox()->GetText() : "", "您确定邀请阿光成为您的同屋伙伴吗？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    EXPECT_FALSE(invite->IsClosed());
    Press("bnt_OK");
    // Set after the press, since OK merely opens the confirmation; the request leaves when the box
    // is answered. It carries the name and the house type as one byte.
    peer.Expect(CCohabitInvitDlg::MSG_COHABIT_CREATE_REQ).Text("阿光").U8(3);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Closes());
}

TEST_F(InviteDialogsTest, EscapeIsTheCohabitationInvitationsCancel) {
    peer.Expect(CHallPlayerList::MSG_USER_LIST_REQ);
    Open(new CCohabitInvitDlg());
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_TRUE(Closes());
}

// The help shows the window of the room's mode and its box keeps the mode's flag in config.dat.
TEST_F(InviteDialogsTest, TheHelpShowsTheModesWindowAndKeepsItsFlag) {
    struct Case {
        const char* what;
        uint8_t kind, keyMode, gameMode, roomClass;
        const char* window;  // null: none shown
        int flag;            // config.dat offset, -1 none
    };
    // The room class outranks the key mode: class 4 with key mode 4 shows WinRavAdiz, while the
    // same key mode with class 0 shows WinDrum. Offset 2 is shared by move up, festival and plain,
    // and plain keeps its flag although no window shows.
    const Case cases[] = {{"arrow sequence", 1, 0, 5, 0, "WinQK", 4},   {"monster hunt kind", 2, 0, 5, 0, nullptr, -1},
                          {"monster family", 0, 0, 5, 2, "WinMonster", 8}, {"lean family", 0, 4, 5, 4, "WinRavAdiz", 9},
                          {"drum", 0, 4, 5, 0, "WinDrum", 3},           {"bubble", 0, 0, 8, 0, "WinBubble", 6},
                          {"move up", 0, 3, 5, 0, "WinMoveUp", 2},      {"festival", 0, 0, 5, 1, "WinPic1", 2},
                          {"plain", 0, 0, 5, 0, nullptr, 2}};
    static const char* const kWindows[] = {"WinMoveUp", "WinDrum", "WinQK",      "WinPic1",
                                           "WinBubble", "WinMonster", "WinRavAdiz"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room.roomKind = c.kind;
        room.SetKeyMode(c.keyMode);
        room.gameMode = c.gameMode;
        room.roomClass = c.roomClass;
        // A 1 means the help is on, so the box starts unticked. Bytes 0 and 1 are neither set nor
        // compared.
        for (size_t offset = 2; offset < CUserSettings::kConfigFileSize; ++offset) settings.SetConfigByte(offset, 1);
        Open(new CMoveUpHelpDlg());
        for (const char* window : kWindows)
            EXPECT_EQ(Shown(window), c.window && std::string(c.window) == window) << window;
        auto* box = dynamic_cast<CCtl3StateButton*>(FindControl("CheckMoveUpHelp"));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->IsChecked());
        // Ticking stops the help for this mode only; the file is written in every case.
        std::remove("config.dat");
        ASSERT_TRUE(ui.Click("CheckMoveUpHelp"));  // the box ticks itself first
        EXPECT_TRUE(box->IsChecked());
        std::ifstream file("config.dat", std::ios::binary);
        // The extra parentheses keep the line from being parsed as a function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), CUserSettings::kConfigFileSize);
        // For the monster family, offset 8 alone turns 0; with a flag of -1 no offset matches and
        // all stay 1.
        for (size_t offset = 2; offset < CUserSettings::kConfigFileSize; ++offset)
            EXPECT_EQ(bytes[offset], static_cast<int>(offset) == c.flag ? 0 : 1) << offset;
        Press("ButtonOK");
        EXPECT_TRUE(Closes());
        delete dialog;
        dialog = nullptr;
    }
    // A drum room whose help was switched off does not bring it up again by itself.
    room.roomKind = 0;
    room.roomClass = 0;
    room.SetKeyMode(4);
    // Offset 3 is the drum flag. Opened by hand, the dialog still works and shows its box ticked,
    // so the player can switch the help on again.
    settings.SetConfigByte(3, 0);
    EXPECT_FALSE(settings.IsRoomHelpOn(room));
    Open(new CMoveUpHelpDlg());
    auto* box = dynamic_cast<CCtl3StateButton*>(FindControl("CheckMoveUpHelp"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());
}

}  // namespace
