// The family room against a scripted server: the opening requests, who may use which furniture and
// the notice editor, the players present (pages, parts, the refresh gate, levels), the notice and
// clock answers, and the ways out with and without a dialog open.
#include "state/family/StateFamilyRoom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "DialogControls.h"
#include "FamilyRoomLayouts.h"
#include "FamilyScroll.h"
#include "FamilyTyping.h"
#include "PlayerHand.h"
#include "BroadcastKit.h"
#include "BroadcastLayouts.h"
#include "chat/ChatSysMgr.h"
#include "chat/RollingNotice.h"
#include "ChatLayouts.h"
#include "CohabitDialogLayouts.h"
#include "HallDialogLayouts.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlScrollBar.h"
#include "chat/WordFilter.h"
#include "dialog/family/BadgeExchangeDlg.h"
#include "dialog/family/CheckInDlg.h"
#include "dialog/family/MessageBoardDlg.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "state/family/FamilyCenterControls.h"
#include "store/FamilyShopData.h"
#include "store/SmallStores.h"
#include "platform/timer/Timer.h"
#include "system/InstanceMgr.h"
#include "system/UIPicMngr.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using dialog_controls::Enabled;
using dialog_controls::Press;
using dialog_controls::Shown;
using dialog_controls::Text;

namespace {

// The family whose room every test enters. It is also the default family of FrOwn, so a test that
// says nothing about the player gets a member of the room's family; the visitor case uses 99
// instead.
constexpr uint32_t kFrRoomId = 7;
constexpr const char* kFrRoomName = "舞团";

// Gathers the layout and picture files for the session's constructor. Each loop runs over a
// temporary list that lives until its loop ends, so moving the entries out leaves nothing
// half-used behind.
std::vector<std::pair<std::string, std::string>> FrRoomLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = FamilyRoomLayouts();
    for (auto& file : HallDialogLayouts()) layouts.push_back(std::move(file));
    for (auto& file : PlayerInfoLayouts()) layouts.push_back(std::move(file));
    for (auto& file : CohabitDialogLayouts()) layouts.push_back(std::move(file));
    // The demo's pictures: the badge bar's arrows and handle take a press where their pictures are.
    for (auto& file : FamilyRoomPictureFiles()) layouts.push_back(std::move(file));
    for (auto& file : CallCardFiles()) layouts.push_back(std::move(file));
    // The chat panel's pop-up menu (the emote picker), which the chat manager builds.
    for (auto& file : ChatPopMenuLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

// The own player as a test wants him. Tests fill this by position, as in {kFrRoomId, kFamilyHead,
// 1, 30}, so the order of the fields matters; fields left out keep the defaults, and Enter({})
// gives a formal head of level 30 in the room's family.
struct FrOwn {
    int32_t familyId = kFrRoomId;
    uint8_t duty = kFamilyHead;
    uint8_t formal = 1;
    uint16_t level = 30;
    // Last in the struct so that most tests can leave it out; the badge tests pass it as the fifth
    // value.
    uint8_t grade = 0;
};

// One row of the list of players present, with its fields in the order they go on the wire.
struct FrPlayer {
    uint32_t family;
    uint8_t duty;
    std::string name;
    uint16_t level;
    uint8_t gender;
};

// Builds the 7586 answer: the row count, the `more` byte, then the rows. With `more` at 1 another
// part follows and the room only stores the rows; with 0 this is the last part and the list is
// drawn.
plat::CMsg FrPlayersMsg(const std::vector<FrPlayer>& players, uint8_t more = 0) {
    plat::CMsg msg(7586);
    msg << static_cast<int32_t>(players.size()) << more;
    for (const FrPlayer& p : players) msg << p.family << p.duty << p.name << p.level << p.gender;
    return msg;
}

// Rows that differ in name and level: a count of 11 gives 玩家0 at level 10 up to 玩家10 at level 20,
// all of the room's family and without a duty.
std::vector<FrPlayer> FrSomePlayers(int count) {
    std::vector<FrPlayer> players;
    for (int i = 0; i < count; ++i)
        players.push_back({kFrRoomId, 0, "玩家" + std::to_string(i), static_cast<uint16_t>(10 + i), 1});
    return players;
}

// Shared ground of the room tests: a real room state over a scripted server, with recording states
// in place of the other screens. Enter brings the player in; tests then queue what the server
// expects, press a control and call Sent, or push an answer with Deliver and wait for its effect.
class FamilyRoomTest : public ::testing::Test {
protected:
    FamilyRoomTest() : ui(FrRoomLayouts()) {
        // Only the family room is built for real. Hall, centre and shop are recording states, so
        // leaving the room ends in a state whose id can be checked without that screen's own
        // requests reaching the script.
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateFamilyRoom::STATE_ID) return new CStateFamilyRoom();
            return new RecordingState();
        });
        // A fatal ASSERT returns from its function and cannot be used in a constructor, so a
        // failed connection is only recorded here and shows again in the steps that follow.
        EXPECT_TRUE(ui.Connect(peer));
    }
    // The states go while the stores, the session and the pictures still exist. The members are
    // destroyed only after this body, the pictures first, so a room left for that later stage
    // would outlive them.
    ~FamilyRoomTest() override { ui.States().Release(); }

    // Null as soon as the current state is no longer the room. Tests that use the result directly
    // must do so before the change to the next state has happened.
    CStateFamilyRoom* Room() { return dynamic_cast<CStateFamilyRoom*>(ui.States().GetState()); }
    // Runs a frame, tests the condition, then waits briefly for network events, up to `frames`
    // times. The frame comes first, so at least one runs even when the condition already holds;
    // such a condition therefore proves nothing about a message just sent.
    bool RunUntil(CallRef<bool()> done, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    // The id alone is not enough: the state must also have reached its running stage before a test
    // acts on it.
    bool Running(int id) {
        return ui.States().GetCurStateId() == id && ui.States().GetState() &&
               ui.States().GetState()->GetSubState() == IState::SUB_RUNNING;
    }
    // From the hall into the room of family 7; the opening requests are the script's first steps.
    void Enter(const FrOwn& own) {
        // A failed fatal check in this helper ends the helper only, not the calling test, so later
        // failures in the same test may just follow from one here.
        ASSERT_TRUE(ui.StartState());
        CPlayerInfo record;
        record.Clear();
        std::strcpy(record.name, "Me");
        // Family id 0 stands for a player without a family, and the name is left empty to match.
        std::strcpy(record.familyName, own.familyId ? "家族" : "");
        record.familyId = own.familyId;
        // The duty goes into familyByteA, the formal flag into familyByteB and, below, the grade
        // into familyByteC; the record has no fields named after them.
        record.familyByteA = own.duty;
        record.familyByteB = own.formal;
        record.level = own.level;
        record.familyByteC = own.grade;
        players.AddPlayer(record, true, true);
        // The room's family is set apart from the player's own. That is how the visitor case
        // works: own family 99 in the room of family 7.
        family.m_dwRoomFamilyId = kFrRoomId;
        std::strcpy(family.m_szRoomFamilyName, kFrRoomName);
        // The notice already in the store. The room shows it until a 7594 answer brings another,
        // and the editor tests count on finding this text.
        std::strcpy(family.m_ownFamily.m_szAffiche, "旧公告");
        // A leftover row from an earlier visit. Entering has to drop it, which the first test
        // checks through the empty store.
        family.m_roomPlayers = {{kFrRoomId, 0, "stale", 1, 0, 1}};
        ui.States().RequestState(16);
        // The hall must be running before the room is asked for, so that the change starts from a
        // settled state.
        ASSERT_TRUE(RunUntil([&] { return Running(16); }));
        // The script is laid down before the change is requested, because the room sends these
        // four on its own while it opens. Their order is part of the check.
        peer.Expect(7587).U32(kFrRoomId);
        peer.Expect(7585);
        peer.Expect(7593);
        peer.Expect(7545).Text(kFrRoomName);
        ui.States().RequestState(CStateFamilyRoom::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Running(CStateFamilyRoom::STATE_ID); }));
        Sent();
        // Further frames once the requests are out, so that tests start from a settled screen
        // rather than from the moment of opening.
        ui.Frames(40);
    }
    // A box other than the wait box a request opens: the answer's own box has replaced it.
    bool AnswerBoxShown() {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box != nullptr && box->GetText() != "请稍候……";
    }
    // Sends one server message and runs frames until `done` holds. Choose a condition that is
    // false before the answer arrives, otherwise the helper returns after one frame without the
    // answer having been handled. A failure prints the message id.
    void Deliver(const plat::CMsg& msg, CallRef<bool()> done) {
        peer.Send(msg);
        ASSERT_TRUE(RunUntil(done)) << msg.GetID();
    }
    // The client sends from its frames, so frames have to run until the script has got through its
    // steps; only then is the script's own result asked for.
    void Sent() {
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    // The notice label scrolls: its whole text is the marquee's.
    static bool NoticeShows(const std::string& notice) {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("affichedetail0"));
        return label && label->GetMarqueeText() == notice;
    }
    // Gives -1 when the list control does not exist, so a missing list cannot pass for an empty
    // one.
    int ListRows() {
        auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("memberlist"));
        return list ? list->GetRowCount() : -1;
    }
    // Column 2 holds the name and column 3 the level. A missing list gives an empty text, the same
    // as an empty cell, so compare with a real value where it matters.
    std::string Cell(int row, int column) {
        std::string text;
        if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("memberlist"))) list->GetItemText(row, column, text);
        return text;
    }

    // The order of these members is the order of construction, and the reverse is that of
    // destruction. The stores come before the session that works on them, and `peer` must stand
    // before `trust`, which is built from it.
    CUserSettings settings;
    CPlayerMgr players;
    CFamilyShopData family;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    // The screen's pictures give the controls built from them their size (the badge bar).
    CUIPicMgr pictures;
};

TEST_F(FamilyRoomTest, EnteringAsksInOrderShowsTheOwnCardAndTheNotice) {
    // Set before entering, so that the zero checked below can only come from the room.
    players.fameAnnounceEnabled = 1;
    Enter({});
    // The fame announcement that follows a login is not due any more.
    EXPECT_EQ(players.fameAnnounceEnabled, 0);
    EXPECT_TRUE(family.m_roomPlayers.empty());
    EXPECT_EQ(Room()->CurrentPanel(), CStateFamilyRoom::PANEL_CARD);
    EXPECT_TRUE(Shown("HouseUserShape"));
    EXPECT_FALSE(Shown("HouseListWin"));
    // No answer has been delivered yet, so this text can only be the one Enter put into the store.
    EXPECT_TRUE(NoticeShows("旧公告"));
    // Only the first look of each piece of furniture shows.
    EXPECT_TRUE(Shown("BnFamCheckIn0"));
    EXPECT_FALSE(Shown("BnFamCheckIn1"));
    EXPECT_TRUE(Shown("clockshow0"));
    EXPECT_FALSE(Shown("BnFamFortune2"));
    EXPECT_TRUE(Shown("afficheamend"));
    Deliver(plat::CMsg(7594) << int32_t{0} << std::string("新的公告"), [&] { return NoticeShows("新的公告"); });
    // The answer must reach the store as well as the label, since the editor takes its starting
    // text from the current notice.
    EXPECT_STREQ(family.m_ownFamily.m_szAffiche, "新的公告");
    Deliver(plat::CMsg(7546) << int32_t{0} << kFrRoomId << std::string(kFrRoomName) << std::string("族长") << uint16_t{3}
                             << uint32_t{50} << uint32_t{1234} << uint8_t{2} << uint16_t{40} << uint16_t{23}
                             << uint32_t{900} << std::string("简介") << uint8_t{0} << uint8_t{1} << std::string("口号"),
            [&] { return Text("ListFamilyname") == kFrRoomName; });
    EXPECT_EQ(Text("ListFamilyShaikh"), "族长");
    // The answer carries several numbers. This label takes the 16-bit 23 and the next one the
    // 32-bit 1234; distinct values make a mix-up of the fields visible.
    EXPECT_EQ(Text("ListFamilyPopulation"), "23");
    EXPECT_EQ(Text("ListFamilyPop"), "1234");
    // Answers that refuse show their box and keep the notice.
    Deliver(plat::CMsg(7594) << int32_t{1}, [&] { return !ui.TakeBoxText().empty(); });
    // A result other than 0 comes without a text, so the notice from the answer before must still
    // stand.
    EXPECT_TRUE(NoticeShows("新的公告"));
}

// Who may open what: members of the room's family only for the check-in board and the vault;
// the notice editor for a formal head or vice head of the room's family.
struct FrAccessCase {
    // One kind of player and what the room grants him. Seeing the editor's button and being
    // allowed to use it are two things, so `editorShown` speaks only of the button.
    const char* what;
    FrOwn own;
    bool editorShown;
    bool boardOpens;
};

class FamilyRoomAccessTest : public FamilyRoomTest, public ::testing::WithParamInterface<FrAccessCase> {};

// Runs through check-in board, vault, message board and notice editor for one player. Each dialog
// is closed before the next is tried, so that no window lies over the following button.
TEST_P(FamilyRoomAccessTest, FurnitureAndNoticeEditorFollowFamilyAndDuty) {
    const FrAccessCase& c = GetParam();
    Enter(c.own);
    EXPECT_EQ(Shown("afficheamend"), c.editorShown);
    if (c.boardOpens) {
        // The request carries the player's own family id, not the room's. In the cases that get
        // this far both are 7.
        peer.Expect(7553).U32(static_cast<uint32_t>(c.own.familyId));
        Press("BnFamCheckIn0");
        Sent();
        // The board opens at once and waits for its list under the wait box; it does not wait for
        // the answer to appear.
        EXPECT_NE(Room()->Dialog(CStateFamilyRoom::SLOT_CHECKIN), nullptr);
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "请稍候……");
        // The list's answer closes the wait box; the player closes the board.
        Deliver(plat::CMsg(7554) << int32_t{255} << std::string("20261217093000") << uint32_t{0} << int32_t{0} << uint8_t{0},
                [&] { return ui.Mgr().GetMessageBox() == nullptr; });
        Press("BnCloseCheckInDlg");
        // Closing takes effect in a later frame, hence the wait for the slot to empty.
        ASSERT_TRUE(RunUntil([&] { return Room()->Dialog(CStateFamilyRoom::SLOT_CHECKIN) == nullptr; }));
    } else {
        Press("BnFamCheckIn0");
        // No request is queued for this branch: the refusal is decided on the client, with a box
        // and no dialog.
        EXPECT_EQ(Room()->Dialog(CStateFamilyRoom::SLOT_CHECKIN), nullptr);
        EXPECT_EQ(ui.TakeBoxText(), "对不起，无法查看其它家族点将台！");
        Press("BnFamFortune0");
        EXPECT_EQ(ui.TakeBoxText(), "对不起，无法查看其它家族金库！");
    }
    // The message board opens for everyone in the room.
    peer.Expect(7579);
    Press("BnFamBBS0");
    Sent();
    EXPECT_NE(Room()->Dialog(CStateFamilyRoom::SLOT_BOARD), nullptr);
    Deliver(plat::CMsg(7580) << int32_t{0} << uint8_t{0}, [&] { return ui.Mgr().GetMessageBox() == nullptr; });
    Press("closeMB");
    ASSERT_TRUE(RunUntil([&] { return Room()->Dialog(CStateFamilyRoom::SLOT_BOARD) == nullptr; }));
    // Where the button is hidden it must not take a press either, and there is nothing more to try
    // for this player.
    if (!c.editorShown) {
        EXPECT_FALSE(ui.CanClick("afficheamend"));
        return;
    }
    Press("afficheamend");
    // The formal flag is missing from this condition because a head who is not formal has already
    // returned above. For the visitor the button shows, but 99 is not 7, so he gets the refusal
    // box and no editor.
    const bool mayEdit = c.own.familyId == static_cast<int32_t>(kFrRoomId) &&
                         (c.own.duty == kFamilyHead || c.own.duty == kFamilyViceHead);
    EXPECT_EQ(Room()->Dialog(CStateFamilyRoom::SLOT_NOTICE) != nullptr, mayEdit);
    // TakeBoxText gives "<no box>" when no box is open, so one comparison covers both outcomes.
    EXPECT_EQ(ui.TakeBoxText(), mayEdit ? "<no box>" : "对不起，您没有相应权限！");
}

// Two cases pull apart rules that look alike. A head who is not yet formal belongs to family 7 but
// is refused like a stranger; a head of family 99 sees the editor's button but may use neither it
// nor the family's furniture.
INSTANTIATE_TEST_SUITE_P(
    Duties, FamilyRoomAccessTest,
    ::testing::Values(FrAccessCase{"head", {kFrRoomId, kFamilyHead, 1, 30}, true, true},
                      FrAccessCase{"vice head", {kFrRoomId, kFamilyViceHead, 1, 30}, true, true},
                      FrAccessCase{"manager", {kFrRoomId, kFamilyManager, 1, 30}, false, true},
                      FrAccessCase{"member", {kFrRoomId, kFamilyMember, 1, 30}, false, true},
                      FrAccessCase{"head not yet formal", {kFrRoomId, kFamilyHead, 0, 30}, false, false},
                      FrAccessCase{"visitor", {99, kFamilyHead, 1, 30}, true, false}));

TEST_F(FamilyRoomTest, PlayersPresentPageByTenAndTwoPartsAreDrawnOnce) {
    Enter({});
    Press("roomlist");
    ASSERT_TRUE(RunUntil([&] { return Shown("HouseListWin"); }));
    EXPECT_FALSE(Shown("HouseUserShape"));
    EXPECT_EQ(Text("totalpage"), "1");
    // With a single page the press must leave the list where it is.
    Press("listpagedown");
    EXPECT_EQ(Room()->ListStart(), 0);
    struct Case {
        int players;
        const char* pages;
        // The rows expected after one press of page down. With a single page that is still the
        // first page, so 10 players give 10; with 11 the second page holds 1.
        int rowsOnLastPage;
    };
    // Ten rows just fill one page, eleven need a second, and no rows at all still count as page 1
    // of 1.
    for (const Case& c : {Case{10, "1", 10}, Case{11, "2", 1}, Case{0, "1", 0}}) {
        // Each answer adds its rows to those already stored. Without this, the second case would
        // hold 10 + 11 = 21 players and three pages.
        family.m_roomPlayers.clear();
        Deliver(FrPlayersMsg(FrSomePlayers(c.players)), [&] { return Text("totalpage") == c.pages && ListRows() == std::min(10, c.players); });
        Press("listpagedown");
        EXPECT_EQ(ListRows(), c.rowsOnLastPage) << c.players;
        EXPECT_EQ(Text("curpage"), c.players > 10 ? "2" : "1");
        Press("listpageup");
        EXPECT_EQ(Text("curpage"), "1");
    }
    // The first part changes nothing on screen; the last part draws both.
    family.m_roomPlayers.clear();
    // Waits for the store and not for the list, because a first part must not change the list.
    Deliver(FrPlayersMsg(FrSomePlayers(7), 1), [&] { return family.m_roomPlayers.size() == 7; });
    // Still the empty list that the last case of the loop left on screen.
    EXPECT_EQ(ListRows(), 0);
    // Seven stored rows and these four make 11: ten on the first page, one on the second. The
    // values 196 and 0xFFFF are there for the level texts checked below.
    Deliver(FrPlayersMsg({{kFrRoomId, 255, "高手", 196, 0}, {99, 2, "路人", 0xFFFF, 1}, {kFrRoomId, 1, "普通", 20, 1}, {kFrRoomId, 0, "新人", 1, 0}}),
            [&] { return ListRows() == 10; });
    EXPECT_EQ(Text("totalpage"), "2");
    // The store sorts the room's family first; the visitor comes last.
    int strong = -1, visitor = -1;
    // The order within the room's family is not fixed by this test, so the row is searched for by
    // name.
    for (int row = 0; row < 10; ++row) {
        if (Cell(row, 2) == "高手") strong = row;
    }
    Press("listpagedown");
    for (int row = 0; row < ListRows(); ++row)
        if (Cell(row, 2) == "路人") visitor = row;
    // The visitor is the eleventh row and so has to be found on the second page.
    ASSERT_GE(visitor, 0);
    EXPECT_EQ(Cell(visitor, 3), "???");
    ASSERT_GE(strong, 0);
    // `strong` is a row number of the first page, so that page must be back on screen before the
    // cell is read.
    Press("listpageup");
    EXPECT_EQ(Cell(strong, 3), "S1");
}

class FamilyRoomLevelTest : public FamilyRoomTest, public ::testing::WithParamInterface<std::pair<uint16_t, const char*>> {};

TEST_P(FamilyRoomLevelTest, OwnCardLevel) {
    Enter({kFrRoomId, kFamilyHead, 1, GetParam().first});
    EXPECT_EQ(Text("ShapeLevel"), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Levels, FamilyRoomLevelTest,
                         ::testing::Values(std::pair<uint16_t, const char*>{0xFFFF, "???"},
                                           std::pair<uint16_t, const char*>{196, "S1"},
                                           std::pair<uint16_t, const char*>{45, "45"}));

// One refresh per 5,000 ms; a refused click does not move the gate.
// A side panel chosen while the shown one still fades in is shown all the same: the card's entry
// fade does not hold the switch back.
TEST_F(FamilyRoomTest, APanelChosenWhileTheCardStillFadesInIsShown) {
    Enter({});
    Press("roomlist");
    ASSERT_TRUE(RunUntil([&] { return Shown("HouseListWin"); }));
    // Going to the list and back makes the card appear afresh, so its fade starts again just
    // before the next press.
    Press("usershape");
    ASSERT_TRUE(RunUntil([&] { return Shown("HouseUserShape"); }));
    Press("roomlist");  // the card's entry fade has only just begun
    ASSERT_TRUE(RunUntil([&] { return Shown("HouseListWin"); }));
    // The panels exclude each other: the card must be gone, not merely covered by the list.
    EXPECT_FALSE(Shown("HouseUserShape"));
}

// Pins the gate to the millisecond by letting each release fall on a chosen clock time. The
// accepted click at +5,000 and the refused one 4,999 after it fix the limit from both sides.
TEST_F(FamilyRoomTest, RefreshGateOpensFiveSecondsAfterTheLastAcceptedClick) {
    Enter({});
    Press("roomlist");
    ASSERT_TRUE(RunUntil([&] { return Shown("HouseListWin"); }));
    plat::ILocalTime* clock = CInstanceMgr::Instance()->GetLocalTime();
    // Moves the clock on by a whole gate's length, so nothing from entering can still keep the
    // first click out.
    ui.Frame(5000);
    // A click whose release comes at the clock time `when`: the button acts in that frame.
    const auto clickAt = [&](uint32_t when) {
        const hand::ControlReach reach = hand::ReachControl("updatelist");
        ASSERT_TRUE(reach.Reachable()) << reach.Describe();
        // The pointer arrives in one frame, presses in the next and lets go in a third; only the
        // last one is given the wanted time.
        hand::MovePointer(reach.x, reach.y);
        ui.Frame();
        hand::PressPointer(false, true, reach.x, reach.y);
        ui.Frame();
        // The times are unsigned. If `when` were already reached, the step computed below would be
        // 0 or wrap round to a huge number, so this check must come first.
        ASSERT_GT(when, clock->GetTime());
        hand::PressPointer(false, false, reach.x, reach.y);
        ui.Frame(when - clock->GetTime());
        ASSERT_EQ(clock->GetTime(), when);
    };
    peer.Expect(7585);
    // Leaves 100 ms for the frames that move and press before the release.
    const uint32_t accepted = clock->GetTime() + 100;
    clickAt(accepted);
    Sent();
    // An accepted refresh also locks the button until the list arrives. The answer has to be
    // delivered before the next click, or that click would test the lock instead of the gate.
    EXPECT_FALSE(Enabled("updatelist"));
    Deliver(FrPlayersMsg(FrSomePlayers(3)), [&] { return Enabled("updatelist"); });
    // 1,000 ms too early. Had this click restarted the gate, it would open only at +9,000 and the
    // click at +5,000 below would be refused.
    clickAt(accepted + 4000);
    EXPECT_EQ(ui.TakeBoxText(), "您的点击速度太快，请休息一下");
    // The refused click left the gate where it was: it opens 5,000 ms after the accepted one.
    peer.Expect(7585);
    clickAt(accepted + 5000);
    Sent();
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
    // An accepted refresh empties the list at once; the rows return with the answer.
    EXPECT_EQ(ListRows(), 0);
    Deliver(FrPlayersMsg(FrSomePlayers(3)), [&] { return Enabled("updatelist"); });
    // Measured from the second accepted click, and one millisecond short of the limit.
    clickAt(accepted + 5000 + 4999);
    EXPECT_EQ(ui.TakeBoxText(), "您的点击速度太快，请休息一下");
}

TEST_F(FamilyRoomTest, NoticeAnswersAndTheClockText) {
    Enter({});
    struct Case {
        int32_t result;
        const char* box;
    };
    for (const Case& c : {Case{-1, "您不是族长，不可以修改"}, Case{-2, "您输入的字符过长"}}) {
        // Waits for a box that is not the wait box, so the text read next is the answer's.
        Deliver(plat::CMsg(7534) << c.result, [&] { return AnswerBoxShown(); });
        EXPECT_EQ(ui.TakeBoxText(), c.box);
    }
    Deliver(plat::CMsg(7534) << int32_t{0}, [&] { return AnswerBoxShown(); });
    EXPECT_EQ(ui.TakeBoxText(), "公告已修改");
    // After a successful change the room asks for the notice again instead of relying on the text
    // it sent.
    peer.Expect(7593);
    Sent();
    peer.Expect(2104);
    Press("clockshow0");
    Sent();
    // Server text is shown as it is, never read as a format; it is cut to 26 bytes.
    Deliver(plat::CMsg(2105) << std::string("%s%n%d 现在是早上九点三十分整了"),
            [&] { return AnswerBoxShown(); });
    // The seven bytes up to and including the space and nine characters of two bytes make 25. A
    // tenth character would reach 27, over the limit of 26, so it is left out whole.
    EXPECT_EQ(ui.TakeBoxText(), "%s%n%d 现在是早上九点三十");
}

// Escape has two outcomes here: with the check-in board open nothing happens, and with no dialog
// open the room is left for the hall.
TEST_F(FamilyRoomTest, EscapeWaitsForTheBoardsAndOtherwiseLeavesForTheHall) {
    Enter({});
    peer.Expect(7553).U32(kFrRoomId);
    Press("BnFamCheckIn0");
    ui.Frames(5);
    Sent();
    // Takes the wait box away, so that Escape meets the open board and not the box above it.
    ui.Mgr().CloseMessageBox();
    ui.PressKey("Escape");
    // Nothing is expected to happen, so there is no condition to wait for; a fixed number of
    // frames gives a wrong exit time to show.
    ui.Frames(30);
    EXPECT_FALSE(Room()->IsLeaving());
    EXPECT_NE(Room()->Dialog(CStateFamilyRoom::SLOT_CHECKIN), nullptr);
    Press("BnLeaveCheckInDlg");
    ASSERT_TRUE(RunUntil([&] { return Room()->Dialog(CStateFamilyRoom::SLOT_CHECKIN) == nullptr; }));
    // The server is told of the exit with the room's family id, as it is for the other ways out.
    peer.Expect(7543).U32(kFrRoomId);
    ui.PressKey("Escape");
    ASSERT_TRUE(RunUntil([&] { return Running(16); }));
    EXPECT_EQ(ui.States().m_nHallAction, 11);
    Sent();
}

// The screen's key catcher hands its keys to the chat: Enter gives the chat line the typing.
TEST_F(FamilyRoomTest, EnterGivesTheChatLineTheTyping) {
    // Created before Enter so that the chat is already there when the room opens.
    CChatSysMgr chat;
    Enter({});
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit"));
    ASSERT_NE(edit, nullptr);
    Ctl2D::SetFocusedEdit(nullptr);  // the typing went elsewhere
    ASSERT_TRUE(ui.PressKey("Return"));
    EXPECT_EQ(Ctl2D::GetFocusedEdit(), edit);
    // The fixture's destructor calls Release once more, so in this test it runs a second time with
    // no room left.
    ui.States().Release();  // the room lets the chat go before the chat manager ends
}

// A call card the server broadcasts while the player is in the room goes with the room.
TEST_F(FamilyRoomTest, LeavingTakesAnOpenCallCardWithIt) {
    // Lives only as long as the test body and is gone before the fixture's destructor runs. The
    // room, and the card with it, has been left by then.
    CRollingNotice notice;
    notice.InitFont();
    Enter({});
    peer.Send(CallCardNtf(2125, "Amy", "Bob", 0, 0, "生日快乐"));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCallCardDialog() != nullptr; }));
    peer.Expect(7543).U32(kFrRoomId);
    Press("FamilyCenter");
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 23; }));
    Sent();
    EXPECT_EQ(ui.States().GetCallCardDialog(), nullptr);
}

// A button, the state it leads to and the page left in m_nPageAfterRoom for the centre; -1 means
// the way out must not touch the page.
struct FrWayCase {
    const char* button;
    int next;
    int page;
};

class FamilyRoomWayTest : public FamilyRoomTest, public ::testing::WithParamInterface<FrWayCase> {};

TEST_P(FamilyRoomWayTest, WaysOutTellTheServerAndSetTheCentresPage) {
    const FrWayCase& c = GetParam();
    // A value no way out sets, so an untouched page can be told from a written one. The shop case
    // depends on it.
    family.m_nPageAfterRoom = -1;
    Enter({});
    peer.Expect(7543).U32(kFrRoomId);
    Press(c.button);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == c.next; }));
    Sent();
    EXPECT_EQ(family.m_nPageAfterRoom, c.page);
}

// Both centre buttons lead to state 23 and differ only in the page, 1 or 2. The shop is another
// state and leaves the page alone.
INSTANTIATE_TEST_SUITE_P(Buttons, FamilyRoomWayTest,
                         ::testing::Values(FrWayCase{"FamilyCenter", 23, 1}, FrWayCase{"MyFamily", 23, 2},
                                           FrWayCase{"FamilyShop", 25, -1}));

// The love house let the player in: the room is left through the hall, which asks for the guide
// task (the room does not).
TEST_F(FamilyRoomTest, TheLoveHouseEntryLeavesThroughTheHall) {
    Enter({});
    // Result 0 is the permission. The room begins to leave without a press from the player.
    Deliver(plat::CMsg(13006) << int32_t{0}, [&] { return Room()->IsLeaving(); });
    peer.Expect(7543).U32(kFrRoomId);
    // The next message is the one sent after.
    peer.Expect(7545);
    // Sent by the test itself as a marker. The script takes 7543 and then this message, so a guide
    // task request from the room between the two would break the order.
    SendToServer(plat::CMsg(7545), 0);
    Sent();
    // The room names state 26 as its goal, while m_nRouteViaHall at 1 tells that the way there
    // goes through the hall.
    EXPECT_EQ(Room()->NextState(), 26);
    EXPECT_EQ(ui.States().m_nHallAction, 32);
    EXPECT_EQ(ui.States().m_nRouteViaHall, 1);
}

// The button that opens the menu, the entry pressed, and what leaving must produce: the next
// state, the value of m_nHallAction and that of m_nRouteViaHall.
struct FrMenuCase {
    const char* opener;
    const char* item;
    int next;
    int destination;
    int viaHall;
};

class FamilyRoomMenuTest : public FamilyRoomTest, public ::testing::WithParamInterface<FrMenuCase> {};

// The two menus of hall places: each entry leaves for its place of the hall (or the own house
// through the hall).
TEST_P(FamilyRoomMenuTest, HallMenusLeaveForTheirPlaces) {
    const FrMenuCase& c = GetParam();
    Enter({});
    Press(c.opener);
    ASSERT_NE(FindControl(c.item), nullptr);
    peer.Expect(7543).U32(kFrRoomId);
    Press(c.item);
    // The hall is a recording state here, so even the own house, which is reached through it,
    // stops at 16; only m_nRouteViaHall shows that the way goes on.
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == c.next; }));
    Sent();
    EXPECT_EQ(ui.States().m_nHallAction, c.destination);
    EXPECT_EQ(ui.States().m_nRouteViaHall, c.viaHall);
}

INSTANTIATE_TEST_SUITE_P(Places, FamilyRoomMenuTest,
                         ::testing::Values(FrMenuCase{"familyhouse", "Apply_Pop0", 16, 34, 0},
                                           FrMenuCase{"familyhouse", "Apply_Pop1", 16, 31, 0},
                                           // The own house is reached through the hall.
                                           FrMenuCase{"familyhouse", "Apply_Pop2", 16, 32, 1},
                                           FrMenuCase{"familywedding", "Formal_Pop2", 16, 35, 0},
                                           FrMenuCase{"familywedding", "Formal_Pop3", 16, 33, 0}));

// A profile opened from the players present writes mail, and that mail reads the mailbox, a
// letter and the send answer here as in the family centre (the list fills the shared store
// first); the profile's love-house link shows that player's love house.
TEST_F(FamilyRoomTest, AProfilesMailReadsTheMailboxAndItsLoveHouseLinkShowsTheHouse) {
    // Creates the shared store only if none exists, and then owns it for the length of this test.
    // A store that was there before is used and not destroyed.
    std::unique_ptr<CMailStore> store;
    if (CMailStore::Instance() == nullptr) store = std::make_unique<CMailStore>();
    // Letters left in the shared store could satisfy the checks below, so it is emptied first, and
    // again at the end for the tests that follow.
    CMailStore::Instance()->Clear();
    Enter({});
    // The messages this test is not about. They may come at any point, and the ordered
    // expectations below should not depend on them.
    for (uint16_t id : {2169, 5023, 54120, 57009, 17008, 56000, 2100, 2000, 2029, 7597, 2055}) peer.Ignore(id);
    peer.Ignore(CPlayerInformationDlg::MSG_CONSTELLATION_REQ);
    // Echoes the name that was asked for, so the profile fits whichever row is clicked. The love
    // house number 5 comes back in the open request further down.
    peer.Answer(2037, [](plat::CMsg& asked) {
        std::string name;
        asked.Clear();
        asked >> name;
        PlayerDetailFields member;
        member.name = name;
        member.loveHouse = 5;
        return std::vector<plat::CMsg>{PlayerDetailMsg(member)};
    });
    Press("roomlist");
    ASSERT_TRUE(RunUntil([&] { return Shown("HouseListWin"); }));
    Deliver(FrPlayersMsg(FrSomePlayers(2)), [&] { return ListRows() == 2; });
    // Read from the list and not assumed, because the store decides the order of the rows.
    const std::string member = Cell(0, 2);
    ui.ClickRow("memberlist", 0);
    // The button can be pressed only once the profile is up and filled, so it serves as the sign
    // to go on.
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("SendMail"); }));
    peer.Expect(6000);
    Press("SendMail");
    Sent();
    ASSERT_NE(dynamic_cast<CMailDlg*>(Room()->Dialog(CStateFamilyRoom::SLOT_MAIL)), nullptr);
    auto* address = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EditMailAddress"));
    ASSERT_NE(address, nullptr);
    // The letter is addressed to the player whose profile was open, without any typing.
    EXPECT_EQ(address->GetText(), member);
    auto mailCell = [](int row, int column) {
        std::string text;
        if (auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("MailShowList"))) list->GetItemText(row, column, text);
        return text;
    };
    // A list cut short is dropped whole: nothing stored, nothing shown.
    plat::CMsg cut(6001);
    cut << uint32_t{2} << uint8_t{0} << uint32_t{40} << std::string("阿乙") << std::string("在吗") << std::string("十二月")
        << uint32_t{1} << uint8_t{0};
    peer.Send(cut);
    ui.Frames(20);
    // The firmer of the two checks: the cell below would also read as empty if the list control
    // were missing.
    EXPECT_EQ(CMailStore::Instance()->Find(40), nullptr);
    EXPECT_EQ(mailCell(0, 1), "");
    plat::CMsg box(6001);
    box << uint32_t{1} << uint8_t{0} << uint32_t{41} << std::string("阿甲") << std::string("你好") << std::string("十二月")
        << uint32_t{2147483647} << uint8_t{0};
    Deliver(box, [&] { return mailCell(0, 1) == "阿甲"; });
    ASSERT_NE(CMailStore::Instance()->Find(41), nullptr);
    Press("CloseSend");
    // Picking a row asks for its text by the letter's own id, 41, not by its row number.
    peer.Expect(6002).U32(41);
    ui.ClickRow("MailShowList", 0);
    Sent();
    plat::CMsg read(6003);
    // The answer names letter 41 again, so the text can be matched to the letter that was asked
    // for.
    read << uint32_t{41} << int32_t{0} << std::string("周末见") << int32_t{2147483647} << uint16_t{0} << std::string()
         << uint8_t{0} << std::string() << uint16_t{0} << uint8_t{0};
    Deliver(read, [&] { return Text("MailTextLabel") == "周末见"; });
    EXPECT_EQ(Text("MailSenderLabel"), "阿甲");
    Press("Close");
    ASSERT_TRUE(RunUntil([&] { return Room()->Dialog(CStateFamilyRoom::SLOT_MAIL) == nullptr; }));

    // The same member's love house, from the profile's link.
    ui.ClickRow("memberlist", 0);
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("CohabitInfo"); }));
    // The link sends two requests in this order: the love house by its number, then the house's
    // details by the player's name.
    peer.Expect(CPlayerInformationDlg::MSG_COHABIT_OPEN_REQ).U32(5);
    peer.Expect(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_REQ).Text(member);
    Press("CohabitInfo");
    Sent();
    auto* house = dynamic_cast<CCohabitHouseInfoDlg*>(Room()->Dialog(CStateFamilyRoom::SLOT_HOUSE_INFO));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->PlayerName(), member);
    // The house takes the profile's place; the two are not open together.
    EXPECT_EQ(Room()->Dialog(CStateFamilyRoom::SLOT_INFO), nullptr);
    plat::CMsg answer(CCohabitHouseInfoDlg::MSG_HOUSE_INFO_ACK);
    answer << int32_t{0} << int32_t{31} << uint8_t{3} << std::string("甜蜜小屋") << std::string("2026-12-01") << uint8_t{2}
           << std::string("小甜心") << uint8_t{0} << uint32_t{0xffff} << uint32_t{0} << uint32_t{0};
    // The house shown asks for its owner's details next (the script answers them).
    Deliver(answer, [&] { return Text("Time") == "2026-12-01"; });
    EXPECT_EQ(Text("UserName1"), "小甜心");
    // The same object as before the answer: the details fill the open dialog and do not open a new
    // one.
    EXPECT_EQ(Room()->Dialog(CStateFamilyRoom::SLOT_HOUSE_INFO), house);
    CMailStore::Instance()->Clear();
}

// The profile asks for the carried pet's status; the room has no use of its own for the answer, so
// the profile stores it (a short one changes nothing).
TEST_F(FamilyRoomTest, AnOpenProfileKeepsTheCarriedPetsStatus) {
    Enter({});
    CPlayerInfo* own = players.GetOwnPlayer();
    ASSERT_NE(own, nullptr);
    // The new pet hangs in the own player's record, and currentPet points to the same object, so
    // the checks below read what the profile wrote.
    own->pets[0] = new CPetInfo();
    own->pets[0]->petShorts[0] = 50;
    own->currentPet = own->pets[0];
    // Here 2037 is ignored and not answered, so the profile opens without details; 11018 joins the
    // list because the player now carries a pet.
    for (uint16_t id : {2169, 5023, 54120, 57009, 17008, 56000, 2100, 2000, 2029, 7597, 2037, 2055, 11018}) peer.Ignore(id);
    peer.Ignore(CPlayerInformationDlg::MSG_CONSTELLATION_REQ);
    Press("roomlist");
    ASSERT_TRUE(RunUntil([&] { return Shown("HouseListWin"); }));
    Deliver(FrPlayersMsg(FrSomePlayers(1)), [&] { return ListRows() == 1; });
    ui.ClickRow("memberlist", 0);
    ASSERT_NE(dynamic_cast<CPlayerInformationDlg*>(Room()->Dialog(CStateFamilyRoom::SLOT_INFO)), nullptr);
    CRuntimeLog log;
    // Only the difference is checked, since entries may already have been counted.
    const int before = log.MainWriter()->m_nEventCount;
    // Ends after the first 16-bit value; the whole message below has three. The 77 it does carry
    // must not be stored, which is why the old value 50 is expected.
    peer.Send(plat::CMsg(11019) << uint8_t{4} << uint32_t{900} << uint16_t{77});
    ui.Frames(20);
    EXPECT_EQ(own->currentPet->petShorts[0], 50);
    // A short message is dropped with exactly one log entry, not in silence.
    EXPECT_EQ(log.MainWriter()->m_nEventCount - before, 1);
    Deliver(plat::CMsg(11019) << uint8_t{4} << uint32_t{900} << uint16_t{77} << uint16_t{66} << uint16_t{5},
            [&] { return own->currentPet->petShorts[0] == 77; });
    EXPECT_EQ(own->currentPet->petLevel, 4);
    EXPECT_EQ(own->currentPet->petValueB, 900);
    EXPECT_EQ(own->currentPet->petShorts[1], 66);
}

TEST_F(FamilyRoomTest, WithoutAFamilyTheOwnPageIsRefused) {
    // Family id 0 with no duty. The room itself is still that of family 7, so the player is inside
    // but has no family page to go to.
    Enter({0, 0, 0, 30});
    Press("MyFamily");
    EXPECT_EQ(ui.TakeBoxText(), "对不起，您还没有家族！");
    EXPECT_FALSE(Room()->IsLeaving());
}


// --- the check-in board ----------------------------------------------------------------------------

struct FrSigner {
    // One member's row in the check-in list. The level has 32 bits here, so the unknown level is
    // 0xFFFFFFFF and not the 0xFFFF of the players' list; the time is a string of 14 digits.
    std::string name;
    uint32_t level;
    std::string time;
};

// Only the first part carries the head with the server's time, which decides what counts as today.
// Later parts start straight at the row count.
plat::CMsg FrCheckInList(bool first, const std::vector<FrSigner>& rows, uint8_t more = 0) {
    plat::CMsg msg(7554);
    if (first) msg << int32_t{255} << std::string("20261217093000") << uint32_t{0};
    msg << static_cast<int32_t>(rows.size()) << more;
    for (const FrSigner& r : rows) msg << r.name << r.level << r.time;
    return msg;
}

// The first `checkedIn` members signed on 17 December, the day in the list's head, and the rest
// two days earlier. FrSigners(3, 4) gives three of today and one who has not signed.
std::vector<FrSigner> FrSigners(int checkedIn, int total) {
    std::vector<FrSigner> rows;
    for (int i = 0; i < total; ++i)
        rows.push_back({"成员" + std::to_string(i), 20, i < checkedIn ? "20261217080000" : "20261215080000"});
    return rows;
}

class FamilyRoomCheckInTest : public FamilyRoomTest {
protected:
    CCheckInDlg* Board() { return dynamic_cast<CCheckInDlg*>(Room()->Dialog(CStateFamilyRoom::SLOT_CHECKIN)); }
    void Open() {
        Enter({});
        peer.Expect(7553).U32(kFrRoomId);
        Press("BnFamCheckIn0");
        Sent();
        ASSERT_NE(Board(), nullptr);
    }
    // A whole list under the wait box that its answer closes, as after the board's own request.
    void List(const std::vector<FrSigner>& rows) {
        // An earlier answer may already have closed the wait box. Without a new one the condition
        // in the next line would hold at once, before the list was read.
        ui.Mgr().MessageBox(0, 1, 0, true);
        Deliver(FrCheckInList(true, rows), [&] { return ui.Mgr().GetMessageBox() == nullptr; });
        // A first part replaces the members it finds, so the count equals this list alone even
        // after several calls.
        ASSERT_EQ(Board()->Members().size(), rows.size());
    }
    // Gives -1 for a missing bar, because 0 is a proper range: nothing to scroll.
    int ScrollMax() {
        auto* bar = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("scoll_inCheckInDlg"));
        return bar ? bar->GetMax() : -1;
    }
};

TEST(FamilyCheckInStamp, DateAndTimeStamps) {
    struct Case {
        const char* time;
        bool withTime;
        int64_t stamp;
    };
    // The stamp counts years from 2000 and gives every month 31 days: 12 * 26 + 12 = 324 months,
    // times 31 plus 17 is 10061 days, times 86400 is 869270400. It serves for ordering and
    // comparing days and is no real calendar count.
    const int64_t dec17 = ((12 * 26 + 12) * 31 + 17) * int64_t{86400};
    const Case cases[] = {
        {"20261217093000", false, dec17},
        {"20261217093000", true, dec17 + 9 * 3600 + 30 * 60},
        {"20261216235959", true, dec17 - 1},
        {"20261217000000", true, dec17},
        {"00000000000000", true, 0},
        {"2026121", true, 0},
        {"2026x217093000", true, 0},
        // Past the 32-bit range the original wrapped in: still ordered.
        {"21001231235959", true, ((12 * 100 + 12) * 31 + 31) * int64_t{86400} + 86399},
    };
    // With the time left out a stamp falls on the start of its day, which makes two stamps of one
    // day equal. A string that is too short, holds a letter or is all zeros gives 0, which lies
    // before any real date.
    for (const Case& c : cases) EXPECT_EQ(FamilyCheckInStamp(c.time, c.withTime), c.stamp) << c.time;
}

TEST_F(FamilyRoomCheckInTest, TodaysStampSplitsTheMembers) {
    Open();
    // The rows sit on the edge of the day: 23:59:59 on the 16th is not today, 00:00:00 on the 17th
    // is. The all-zero time is a member who has not signed at all.
    List({{"昨夜", 20, "20261216235959"}, {"零点", 196, "20261217000000"}, {"从未", 0xFFFFFFFFu, "00000000000000"}});
    ASSERT_EQ(Board()->CheckedIn().size(), 1u);
    EXPECT_STREQ(Board()->CheckedIn()[0].member.m_szName, "零点");
    ASSERT_EQ(Board()->NotCheckedIn().size(), 2u);
    // The date comes from the server's time in the list's head, so the test does not depend on the
    // day it runs.
    EXPECT_EQ(Text("LabelCurDate"), "2026-12-17");
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("FamMemberList"));
    ASSERT_NE(list, nullptr);
    std::string cell;
    list->GetItemText(0, 1, cell);
    EXPECT_EQ(cell, "S1");
    list->GetItemText(0, 3, cell);
    EXPECT_EQ(cell, "2026-12-17  00:00");
    Press("CBToSignIn");
    EXPECT_EQ(Board()->Tab(), 0);
    // The list control is reused for the other tab, so the pointer taken above stays good and
    // shows the two who have not signed.
    EXPECT_EQ(list->GetRowCount(), 2);
    list->GetItemText(1, 1, cell);
    EXPECT_EQ(cell, "???");
    // The own player has not checked in: the button stays.
    EXPECT_TRUE(Shown("BnSignIn"));
}

TEST_F(FamilyRoomCheckInTest, ShareOfMembersAndScrollRanges) {
    Open();
    struct Case {
        int checkedIn, total;
        const char* scale;
        const char* percent;
        bool all;
        int scrollMax;
    };
    // The percentage drops its fraction: 5 of 23 is 21.7 and reads 21. With no members there is
    // nothing to divide by and the text stays empty. The scroll ranges fit steps of five signed
    // rows: 5 give 0, 10 give 1, 11 give 2 and 23 give 4.
    const Case cases[] = {
        {5, 23, "05/23", "21", false, 0},
        {23, 23, "23/23", "100", true, 4},
        {10, 12, "10/12", "83", false, 1},
        {11, 11, "11/11", "100", true, 2},
        {0, 0, "00/00", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        List(FrSigners(c.checkedIn, c.total));
        EXPECT_EQ(Text("LabelScale"), c.scale);
        EXPECT_EQ(Text("NumLabelScale"), c.percent);
        // When everyone has signed, a picture takes the place of the number. The label still holds
        // "100" but is hidden, which is why text and visibility are checked apart.
        EXPECT_EQ(Shown("allSigned"), c.all);
        EXPECT_EQ(Shown("NumLabelScale"), !c.all && c.total > 0);
        EXPECT_EQ(ScrollMax(), c.scrollMax);
    }
}

TEST_F(FamilyRoomCheckInTest, AListInTwoPartsIsShownOnceComplete) {
    Open();
    // The `more` byte is set, so the rows are kept but not yet sorted into signed and unsigned,
    // and the wait box stays up.
    Deliver(FrCheckInList(true, FrSigners(3, 4), 1), [&] { return Board()->Members().size() == 4; });
    EXPECT_TRUE(Board()->CheckedIn().empty());
    EXPECT_NE(ui.Mgr().GetMessageBox(), nullptr);
    // The second part has no head and adds one row. Three of the first four and this one make 4
    // signed out of 5.
    Deliver(FrCheckInList(false, {{"Me", 30, "20261217090000"}}), [&] { return Board()->Members().size() == 5; });
    EXPECT_EQ(Board()->CheckedIn().size(), 4u);
    EXPECT_EQ(Text("LabelScale"), "04/05");
    // The own row is among today's: no second check-in.
    EXPECT_FALSE(Shown("BnSignIn"));
    EXPECT_TRUE(Shown("LabelMarkingOfSeal"));
}

TEST_F(FamilyRoomCheckInTest, CheckingInSealsAndTwiceIsRefused) {
    Open();
    List(FrSigners(2, 5));
    peer.Expect(7555);
    Press("BnSignIn");
    Sent();
    // The request has its own wait box, so this waits for the box of the answer. A refusal leaves
    // the button in place and starts no seal.
    Deliver(plat::CMsg(7556) << int32_t{-3}, [&] { return AnswerBoxShown(); });
    EXPECT_EQ(ui.TakeBoxText(), "你已经签过到！");
    EXPECT_TRUE(Shown("BnSignIn"));
    EXPECT_FALSE(Board()->SealPending());
    plat::ILocalTime* clock = CInstanceMgr::Instance()->GetLocalTime();
    Deliver(plat::CMsg(7556) << int32_t{0} << std::string("20261217100000"), [&] { return Board()->SealPending(); });
    // Deliver returns right after the frame that handled the answer, so the clock still shows the
    // time from which the seal's delay runs.
    const uint32_t answered = clock->GetTime();
    // A successful check-in asks for the own family's data and for the list again, in this order.
    peer.Expect(7545).Text("家族");
    peer.Expect(7553).U32(kFrRoomId);
    Sent();
    EXPECT_FALSE(Shown("BnSignIn"));
    // The answer came at 10:00, but the stamp for today keeps the date alone.
    EXPECT_EQ(Board()->TodayStamp(), FamilyCheckInStamp("20261217000000", false));
    // Fills up whatever the frames since the answer have used, so the clock stands at exactly
    // 1,200 ms. The seal is still pending there and falls one millisecond later.
    ui.Frame(answered + 1200 - clock->GetTime());
    EXPECT_TRUE(Board()->SealPending());
    EXPECT_FALSE(Shown("LabelEffect_CI"));
    ui.Frame(1);
    EXPECT_FALSE(Board()->SealPending());
    EXPECT_TRUE(Shown("LabelEffect_CI"));
}

// --- the message board ------------------------------------------------------------------------------

struct FrPost {
    // What the tests vary in a post; FrPostList fills in the rest.
    uint32_t id;
    uint8_t pinned;
    std::string title;
};

// Author names follow from the ids, and every post has the same time of 12 digits, without
// seconds. As the times do not differ, the order checked in the tests comes from the pin and the
// id.
plat::CMsg FrPostList(const std::vector<FrPost>& posts, uint8_t more = 0) {
    plat::CMsg msg(7580);
    msg << static_cast<int32_t>(posts.size()) << more;
    for (const FrPost& p : posts)
        msg << p.id << uint32_t{0} << ("作者" + std::to_string(p.id)) << p.title << p.pinned << std::string("202612171030");
    return msg;
}

// Unpinned posts with ids from 1 upwards, enough to fill pages.
std::vector<FrPost> FrManyPosts(int count) {
    std::vector<FrPost> posts;
    for (int i = 1; i <= count; ++i) posts.push_back({static_cast<uint32_t>(i), 0, "帖子" + std::to_string(i)});
    return posts;
}

class FamilyRoomBoardTest : public FamilyRoomTest {
protected:
    CMessageBoardDlg* Board() { return dynamic_cast<CMessageBoardDlg*>(Room()->Dialog(CStateFamilyRoom::SLOT_BOARD)); }
    void Open(uint8_t duty = kFamilyHead) {
        Enter({kFrRoomId, duty, 1, 30});
        peer.Expect(7579);
        Press("BnFamBBS0");
        Sent();
        ASSERT_NE(Board(), nullptr);
    }
    // A whole list under the wait box that its answer closes, as after the board's own request.
    void Posts(const std::vector<FrPost>& posts) {
        // After Open the wait box of the board's own request is still up and is used; later calls
        // need a new one, or the wait in the next line would end before the list was read.
        if (!ui.Mgr().GetMessageBox()) ui.Mgr().MessageBox(0, 1, 0, true);
        Deliver(FrPostList(posts), [&] { return ui.Mgr().GetMessageBox() == nullptr; });
        // Shown() holds all the posts that pass the search, not just those on the current page, so
        // 50 posts count 50 here.
        ASSERT_EQ(Board()->Shown().size(), posts.size());
    }
    Ctl2D::CCtlListCtrl* List() { return dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("FamMesList")); }
    std::string Cell(int row, int column) {
        std::string text;
        if (List()) List()->GetItemText(row, column, text);
        return text;
    }
    void Pick(int row) { ui.ClickRow("FamMesList", row); }
};

TEST_F(FamilyRoomBoardTest, PagesAndWindowsOfSevenPages) {
    Open();
    Posts(FrManyPosts(6));
    EXPECT_FALSE(Enabled("PGRankNum1"));
    EXPECT_FALSE(Enabled("BnNextInMesBdDlg"));
    EXPECT_EQ(List()->GetRowCount(), 6);
    Posts(FrManyPosts(7));
    EXPECT_TRUE(Enabled("PGRankNum1"));
    for (int i = 2; i < 7; ++i) EXPECT_FALSE(Enabled("PGRankNum" + std::to_string(i))) << i;
    Press("PGRankNum1");
    EXPECT_EQ(Board()->Page(), 2);
    EXPECT_EQ(List()->GetRowCount(), 1);
    // Six posts to a page make nine pages: eight full ones and a last one with two. The number
    // buttons show seven pages at a time, so the next window begins at 8.
    Posts(FrManyPosts(50));
    // A new list goes back to the first page; the board was on page 2 before.
    EXPECT_EQ(Board()->Page(), 1);
    EXPECT_TRUE(Enabled("BnNextInMesBdDlg"));
    EXPECT_FALSE(Enabled("BnPrimeInMesBdDlg"));
    Press("BnNextInMesBdDlg");
    EXPECT_EQ(Text("PGRankNum0"), "8");
    EXPECT_EQ(Board()->Page(), 8);
    EXPECT_TRUE(Enabled("PGRankNum1"));
    // The second window has places for pages 8 to 14, but only 8 and 9 exist.
    for (int i = 2; i < 7; ++i) EXPECT_FALSE(Enabled("PGRankNum" + std::to_string(i))) << i;
    Press("PGRankNum1");
    EXPECT_EQ(List()->GetRowCount(), 2);
    // The first column is the post's place in the whole list, 8 * 6 + 1 = 49. With the highest id
    // on top, the post itself is number 2.
    EXPECT_EQ(Cell(0, 0), "49");
    Press("BnPrimeInMesBdDlg");
    EXPECT_EQ(Text("PGRankNum0"), "1");
    EXPECT_EQ(Board()->Page(), 1);
}

TEST_F(FamilyRoomBoardTest, PinnedFirstAndTitlesCutOnCharacters) {
    Open();
    // Titles of 19, 30 and 21 bytes, against a cut at 20. The third puts a two-byte character
    // across the limit.
    const std::string nineteen(19, 'a'), thirty(30, 'b'), mixed = std::string(19, 'c') + "舞";
    Posts({{3, 1, nineteen}, {9, 1, thirty}, {5, 0, mixed}, {12, 0, "hello"}});
    std::vector<uint32_t> order;
    for (const auto& post : Board()->Shown()) order.push_back(post.id);
    // Pinned posts stand before the others, and within each group the higher id comes first.
    EXPECT_EQ(order, (std::vector<uint32_t>{9, 3, 12, 5}));
    EXPECT_EQ(Cell(0, 2), std::string(20, 'b'));
    EXPECT_EQ(Cell(1, 2), nineteen);
    // A cut at 20 would halve the last character, so the list keeps it whole and shows 21 bytes.
    // Reply titles go the other way and drop such a character.
    EXPECT_EQ(Cell(3, 2), mixed);
    EXPECT_EQ(Cell(0, 3), "2026-12-17  10:30");
    // The pin marks belong to the rows on screen, so they follow the two pinned posts at the top.
    EXPECT_TRUE(Shown("LBSnPutter_0"));
    EXPECT_TRUE(Shown("LBSnPutter_1"));
    EXPECT_FALSE(Shown("LBSnPutter_2"));
}

TEST(MessageBoardTitles, RepliesAndSearches) {
    EXPECT_EQ(MessageBoardReplyTitle("hello"), "RE:hello");
    EXPECT_EQ(MessageBoardReplyTitle("RE:hello"), "RE:hello");
    // Long titles are cut to 37 bytes without splitting a character.
    EXPECT_EQ(MessageBoardReplyTitle(std::string(36, 'x') + "舞舞"), "RE:" + std::string(36, 'x'));
    // The limit of 37 bytes holds for the old title without the prefix, so the whole comes to 40.
    // In the case above, the 37th byte would be half a character, so only 36 bytes stay.
    EXPECT_EQ(MessageBoardReplyTitle(std::string(40, 'y')), "RE:" + std::string(37, 'y'));
    struct Case {
        const char* title;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"xABCy", "abc", true},
        {"ab c", "abc", false},
        {"舞蹈abc", "ABC", true},
        // "\xB0\xA1" is one character: a search for its trail byte finds nothing.
        {"\xB0\xA1", "\xA1", false},
        {"title", "", false},
    };
    // Case does not matter, but the text must appear in one piece, and an empty search matches
    // nothing.
    for (const Case& c : cases) EXPECT_EQ(MessageBoardTitleMatches(c.title, c.text), c.found) << c.title;
}

TEST_F(FamilyRoomBoardTest, ReadReplyAndSearch) {
    Open();
    Posts({{3, 0, "xABCy"}, {4, 0, "hello"}, {5, 0, "RE:hello"}});
    // Rows: 5, 4, 3.
    Pick(1);
    peer.Expect(7581).U32(4);
    // The request names the post by id: row 1 is post 4, since the highest id comes first.
    ui.DoubleClickRow("FamMesList", 1);
    Sent();
    EXPECT_TRUE(Shown("WinReply"));
    // The board behind is locked while a post is being read, so the pick cannot change under the
    // open window.
    EXPECT_FALSE(Enabled("WinMessageBoard"));
    Deliver(plat::CMsg(7582) << int32_t{0} << std::string("正文"), [&] { return ui.Mgr().GetMessageBox() == nullptr; });
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Edit_FMBdReply_Content"))->GetText(), "正文");
    Press("BnReply_inReplyDlg");
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Edit_FMBdIssue_Title"))->GetText(), "RE:hello");
    Press("BnCancel_inIssueDlg");
    // The reply window went with the cancel: the player reads the first post to reply to it.
    EXPECT_FALSE(Shown("WinReply"));
    peer.Expect(7581).U32(5);
    ui.DoubleClickRow("FamMesList", 0);
    Sent();
    Deliver(plat::CMsg(7582) << int32_t{0} << std::string("回复"), [&] { return ui.Mgr().GetMessageBox() == nullptr; });
    Press("BnReply_inReplyDlg");
    // This post's title already begins with the prefix, and it is not put on twice.
    EXPECT_EQ(dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("Edit_FMBdIssue_Title"))->GetText(), "RE:hello");
    // An empty text is refused before anything goes out.
    Press("BnIsuue_inIssueDlg");
    EXPECT_EQ(ui.TakeBoxText(), "留言内容不能为空");
    Press("BnCancel_inIssueDlg");
    Press("SearchMotif");
    Press("BnSearch_inSearch");
    EXPECT_EQ(ui.TakeBoxText(), "请先输入标题");
    TypeOver(ui, "Edit_FMBdSearch_Title", "abc");
    Press("BnSearch_inSearch");
    // Only "xABCy" contains the text, whatever the case. The search narrows the posts on the
    // client without a request, and its window closes by itself.
    ASSERT_EQ(Board()->Shown().size(), 1u);
    EXPECT_EQ(Board()->Shown()[0].id, 3u);
    EXPECT_FALSE(Shown("WinSearch"));
}

TEST_F(FamilyRoomBoardTest, AMemberWithoutDutyCannotPinOrDelete) {
    Open(kFamilyMember);
    Posts({{3, 0, "a"}, {4, 1, "b"}});
    // Row 0 is the pinned post 4. Having a post picked matters: the buttons are off for want of a
    // duty and not for want of a pick.
    Pick(0);
    EXPECT_FALSE(Enabled("DelFamMes"));
    EXPECT_FALSE(Enabled("CancelPutter"));
    EXPECT_FALSE(Enabled("putter"));
}

TEST_F(FamilyRoomBoardTest, AManagerPinsUnpinsAndDeletes) {
    Open(kFamilyManager);
    Posts({{3, 0, "a"}, {4, 1, "b"}});
    Pick(0);
    EXPECT_TRUE(Shown("CancelPutter"));
    EXPECT_FALSE(Shown("putter"));
    // One message serves both ways: the post's id, then 0 to take the pin off or 1 to set it.
    peer.Expect(7575).U32(4).U32(0);
    Press("CancelPutter");
    Sent();
    // Success brings no box to wait for. The sign of it is the new request for the list, so the
    // message is sent without a condition.
    peer.Send(plat::CMsg(7576) << int32_t{0});
    peer.Expect(7579);  // a pin answered asks for the board again
    Sent();
    Posts({{3, 0, "a"}, {4, 0, "b"}});
    // With no pins left the order is 4, 3, so post 3 is now in row 1.
    Pick(1);
    EXPECT_TRUE(Enabled("putter"));
    peer.Expect(7575).U32(3).U32(1);
    Press("putter");
    Sent();
    Deliver(plat::CMsg(7576) << int32_t{1}, [&] { return AnswerBoxShown(); });
    EXPECT_EQ(ui.TakeBoxText(), "对不起，您没有这项权限");
    peer.Expect(7577).U32(3);
    Pick(1);
    Press("DelFamMes");
    Sent();
    Deliver(plat::CMsg(7578) << int32_t{3}, [&] { return AnswerBoxShown(); });
    EXPECT_EQ(ui.TakeBoxText(), "不是本家族成员或职能不符");
}

// --- the notice editor -------------------------------------------------------------------------------

class FamilyRoomNoticeTest : public FamilyRoomTest {
protected:
    // The word list is loaded by a static call and does not belong to the fixture, so it would
    // outlast the test. The destructor therefore loads another in its place.
    FamilyRoomNoticeTest() { CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n")); }
    ~FamilyRoomNoticeTest() override { CWordFilter::LoadWordList(std::string()); }
    // Null while the editor is closed, which is what Open waits on.
    Ctl2D::CCtlEdit* Edit() { return dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("amendaffiche")); }
    void Open() {
        Press("afficheamend");
        ASSERT_TRUE(RunUntil([&] { return Edit() != nullptr; }));
    }
};

TEST_F(FamilyRoomNoticeTest, TheNoticeGoesOutMaskedAndCutOnACharacter) {
    Enter({});
    // `typed` has two special values: an empty string leaves the edit as it is, and "-" empties
    // it. `sent` is what the server must then receive.
    struct Case {
        std::string typed;
        std::string sent;
    };
    // The expected text comes from the filter itself, so the test does not depend on how words are
    // masked. The check after it makes sure the filter changed the text at all.
    const std::string masked = CWordFilter().FilterText("坏蛋退散");
    ASSERT_NE(masked, "坏蛋退散");
    const Case cases[] = {
        {"", "旧公告"},  // unchanged: the current notice goes again
        {"坏蛋退散", masked},
        {std::string(99, 'n') + "舞", std::string(99, 'n')},
        {"-", ""},  // emptied
    };
    for (const Case& c : cases) {
        Open();
        // No 7534 answer is delivered in between, so the store keeps the old notice and the editor
        // starts from it every time, whatever was sent before.
        EXPECT_EQ(Edit()->GetText(), "旧公告");
        if (!c.typed.empty()) TypeOver(ui, "amendaffiche", c.typed == "-" ? "" : c.typed);
        // In the third case 99 letters and a two-byte character make 101 bytes. The character goes
        // out as a whole or not at all, so 99 bytes are sent.
        peer.Expect(7533).Text(c.sent);
        Press("save");
        Sent();
        ASSERT_TRUE(RunUntil([&] { return Room()->Dialog(CStateFamilyRoom::SLOT_NOTICE) == nullptr; }));
    }
    // Cancel sends nothing: the next message is the clock's.
    Open();
    Press("cancel");
    peer.Expect(2104);
    Press("clockshow0");
    Sent();
}

// Escape closes the editor as its cancel does: nothing is sent and the room stays.
TEST_F(FamilyRoomNoticeTest, EscapeClosesTheEditorWithoutSending) {
    Enter({});
    Open();
    ui.PressKey("Escape");
    ASSERT_TRUE(RunUntil([&] { return Room()->Dialog(CStateFamilyRoom::SLOT_NOTICE) == nullptr; }));
    EXPECT_FALSE(Room()->IsLeaving());
    // The clock's request acts as a marker: had the editor sent anything, the script would meet
    // that first.
    peer.Expect(2104);
    Press("clockshow0");
    Sent();
}

// --- the badge exchange --------------------------------------------------------------------------------

class FamilyRoomBadgeTest : public FamilyRoomTest {
protected:
    CBadgeExchangeDlg* Badges() { return dynamic_cast<CBadgeExchangeDlg*>(Room()->Dialog(CStateFamilyRoom::SLOT_BADGE)); }
    // Enters with the given grade and opens the exchange, which asks for the badges by the
    // player's own name. The opening button must stay pressed while the dialog is open.
    void Open(uint8_t grade) {
        Enter({kFrRoomId, kFamilyHead, 1, 30, grade});
        peer.Expect(7597).Text("Me");
        Press("BadgeExchange");
        Sent();
        ASSERT_NE(Badges(), nullptr);
        EXPECT_TRUE(FcPressed("BadgeExchange"));
    }
    // `position` is the number of the first badge in the grid. The drag takes effect in later
    // frames, hence the wait before the slots are read.
    void Scroll(int position) {
        DragScrollTo(ui, dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("familycreat_scoll")), position);
        ASSERT_TRUE(RunUntil([&] { return Badges()->FirstShown() == position; }));
    }
};

struct FrGradeCase {
    uint8_t grade;
    int passed;   // slots showing "able"
    int current;  // the slot showing "equiped" and "enable", -1 none
};

class FamilyRoomGradeTest : public FamilyRoomBadgeTest, public ::testing::WithParamInterface<FrGradeCase> {};

// Grade g marks slot g - 1 as the current one and the slots before it as passed. Grade 2 gives
// slot 0 "able" and slot 1 "equiped"; grades 0 and 6 leave all five "unable".
TEST_P(FamilyRoomGradeTest, SpecialGradesAndTheButtonWhileOpen) {
    const FrGradeCase& c = GetParam();
    Open(c.grade);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Shown("able" + n), i < c.passed) << i;
        EXPECT_EQ(Shown("equiped" + n), i == c.current) << i;
        EXPECT_EQ(Shown("enable" + n), i == c.current) << i;
        EXPECT_EQ(Shown("unable" + n), i != c.current && i >= c.passed) << i;
    }
    Press("close");
    ASSERT_TRUE(RunUntil([&] { return Badges() == nullptr; }));
    // The room lets the opening button up again once the dialog has gone.
    EXPECT_FALSE(FcPressed("BadgeExchange"));
}

// Above 5 no grade is reached.
INSTANTIATE_TEST_SUITE_P(Grades, FamilyRoomGradeTest,
                         ::testing::Values(FrGradeCase{5, 4, 4}, FrGradeCase{0, 0, -1}, FrGradeCase{2, 1, 1},
                                           FrGradeCase{6, 0, -1}));

// The answer lists three badges, but number 60 lies outside the grid, which ends at 49, so two are
// kept.
TEST_F(FamilyRoomBadgeTest, GridCountsExchangeAndBadNumbers) {
    Open(5);
    Deliver(plat::CMsg(7598) << int32_t{0} << uint32_t{3} << uint8_t{35} << uint16_t{4} << uint8_t{49} << uint16_t{2}
                             << uint8_t{60} << uint16_t{9},
            [&] { return Badges()->Badges().size() == 2; });
    // The count label waits for the family page.
    EXPECT_EQ(Text("emblemown"), "0");
    Press("FamilyBadge");
    EXPECT_TRUE(Shown("FamilyExchangeWin"));
    EXPECT_FALSE(Shown("SpecialExchangeWin"));
    // Counts the kinds of badges owned, not the pieces: badges 35 and 49 make 2, though there are
    // 4 + 2 pieces.
    EXPECT_EQ(Text("emblemown"), "2");
    // The furthest position: fifteen slots from 35 on end at 49. Slot 0 is then badge 35 and slot
    // 14 badge 49.
    Scroll(35);
    EXPECT_EQ(Text("num0"), "4");
    EXPECT_FALSE(Shown("BadgeShadow0"));
    EXPECT_EQ(Text("num1"), "0");
    EXPECT_TRUE(Shown("BadgeShadow1"));
    EXPECT_EQ(Text("num14"), "2");
    Press("emblemcheck4");
    EXPECT_TRUE(FcPressed("emblemcheck4"));
    EXPECT_FALSE(FcPressed("emblemcheck0"));
    // The request carries the badge's number and not the slot's: first shown 35 plus slot 4 is 39.
    peer.Expect(7601).U32(39);
    Press("FamilyExchange");
    Sent();
    Deliver(plat::CMsg(7602) << int32_t{3}, [&] { return AnswerBoxShown(); });
    EXPECT_EQ(ui.TakeBoxText(), "个数不足");
    Deliver(plat::CMsg(7602) << int32_t{0} << uint8_t{39}, [&] { return AnswerBoxShown(); });
    // After an exchange the client does not work out the new counts but asks for the list again.
    peer.Expect(7597).Text("Me");
    Sent();
    // The reward box holds the screen until the player closes it.
    EXPECT_FALSE(ui.CanClick("FamilyBadge"));
    // Numbers on the wire start at 0 and those in the text at 1, so badge 39 is called the 40th.
    EXPECT_EQ(Text("ExchangeResult"), "成功获得第40种徽章");
    ASSERT_TRUE(ui.AnswerBox("closebadgeexchange"));
    // An empty list shadows every badge.
    Deliver(plat::CMsg(7598) << int32_t{0} << uint32_t{0}, [&] { return Badges()->Badges().empty(); });
    Press("FamilyBadge");
    EXPECT_EQ(Text("emblemown"), "0");
    // Choosing the family page starts the grid from the top again; it had been scrolled to 35.
    EXPECT_EQ(Badges()->FirstShown(), 0);
    for (int slot = 0; slot < 15; ++slot) EXPECT_TRUE(Shown("BadgeShadow" + std::to_string(slot))) << slot;
}

}  // namespace
