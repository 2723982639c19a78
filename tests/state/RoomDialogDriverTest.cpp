// The waiting room's dialog driver with probe dialogs in its slots: the follow-up chains of the
// closing dialogs (choice codes, the wardrobe's split, the mail left unread) and the mailbox asked
// for again every five minutes, also while a mail dialog stays open in a room of type 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CtlTestUtil.h"
#include "DlgBase.h"
#include "DlgResult.h"
#include "StateMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/vip/VipSystemDlg.h"
#include "dialog/ActiveDegree.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "state/room/StateRoom.h"
#include "store/SmallStores.h"

namespace {

class DriverProbeDlg : public CDlgBase {
public:
    ~DriverProbeDlg() override { ++deleted; }
    void Finish() { SetFinished(); }
    static inline int deleted = 0;
};

CDlgBase* DriverProbeMaker() { return new DriverProbeDlg(); }

class RoomDialogDriverTest : public ::testing::Test {
protected:
    RoomDialogDriverTest() {
        for (CStateRoom::Dialog slot : kMade) CStateRoom::SetDialogMaker(slot, DriverProbeMaker);
    }
    ~RoomDialogDriverTest() override {
        for (CStateRoom::Dialog slot : kMade) CStateRoom::SetDialogMaker(slot, nullptr);
    }
    void Open(CStateRoom::Dialog slot) { ASSERT_TRUE(state.OpenRoomDialog(slot)); }
    void Finish(CStateRoom::Dialog slot) {
        auto* dialog = dynamic_cast<DriverProbeDlg*>(state.GetDialog(slot));
        ASSERT_NE(dialog, nullptr) << slot;
        dialog->Finish();
    }
    std::vector<int> Open() {
        std::vector<int> open;
        for (int s = 0; s < CStateRoom::DLG_COUNT; ++s)
            if (state.GetDialog(static_cast<CStateRoom::Dialog>(s))) open.push_back(s);
        return open;
    }

    static constexpr CStateRoom::Dialog kMade[] = {
        CStateRoom::DLG_PLAYER_INFO, CStateRoom::DLG_CERTIFICATE, CStateRoom::DLG_VIP,
        CStateRoom::DLG_HOUSE_CABINET, CStateRoom::DLG_AVT_DEPART, CStateRoom::DLG_MAIL,
        CStateRoom::DLG_WISH, CStateRoom::DLG_WISH_GIFT_LIST, CStateRoom::DLG_ANGEL,
        CStateRoom::DLG_CARNIE, CStateRoom::DLG_ANGEL_GIFT, CStateRoom::DLG_REFINE, CStateRoom::DLG_REFINE_EX,
        CStateRoom::DLG_ITEM, CStateRoom::DLG_PET_INFO, CStateRoom::DLG_EVENT_INQUIRES};
    UiClock clock;
    CDlgResult result;
    CMailStore mails;
    CRoomInfo room;
    CStateRoom state;
};

TEST_F(RoomDialogDriverTest, ClosingDialogsLeadIntoTheirFollowUps) {
    struct Case {
        const char* what;
        CStateRoom::Dialog closing;
        int32_t code;
        std::vector<int> open;
        int32_t codeAfter;
    };
    using D = CStateRoom;
    const Case cases[] = {
        {"player information, code 11", D::DLG_PLAYER_INFO, 11, {D::DLG_CERTIFICATE}, 0},
        {"player information, code 14", D::DLG_PLAYER_INFO, 14, {D::DLG_VIP}, 0},
        {"player information, no code", D::DLG_PLAYER_INFO, 3, {}, 3},
        {"wish, code 5", D::DLG_WISH, 5, {D::DLG_WISH_GIFT_LIST}, 1},
        {"wish, code 2", D::DLG_WISH, 2, {D::DLG_ANGEL}, 1},
        {"wish, code 3", D::DLG_WISH, 3, {D::DLG_ANGEL_GIFT}, 0},
        {"angel, code 1", D::DLG_ANGEL, 1, {D::DLG_WISH}, 0},
        {"gift list, code 2", D::DLG_WISH_GIFT_LIST, 2, {D::DLG_ANGEL}, 1},
        {"carnival, code 1 without the flag", D::DLG_CARNIE, 1, {D::DLG_WISH}, 1},
        {"angel gift", D::DLG_ANGEL_GIFT, 0, {D::DLG_WISH}, 0},
        {"alchemy", D::DLG_REFINE, 0, {D::DLG_REFINE_EX}, 0},
        {"split", D::DLG_AVT_DEPART, 0, {D::DLG_HOUSE_CABINET}, 0},
    };
    result.m_byFirstVisit = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < CStateRoom::DLG_COUNT; ++s) state.DeleteDialog(static_cast<CStateRoom::Dialog>(s));
        Open(c.closing);
        state.StepDialogDriver();  // created
        result.m_nResult = c.code;
        Finish(c.closing);
        state.StepDialogDriver();
        EXPECT_EQ(Open(), c.open);
        EXPECT_EQ(result.m_nResult, c.codeAfter);
    }
}

// The angel entry shows the angel gifts once after start-up, then the well; the list sides the
// well leaves behind do not count as a first visit.
TEST_F(RoomDialogDriverTest, TheCarnivalsAngelEntryOpensTheGiftsOnlyOnTheFirstVisit) {
    for (CStateRoom::Dialog expected : {CStateRoom::DLG_ANGEL_GIFT, CStateRoom::DLG_WISH}) {
        Open(CStateRoom::DLG_CARNIE);
        state.StepDialogDriver();
        result.m_nResult = 1;
        result.m_byChoice1 = 1;
        Finish(CStateRoom::DLG_CARNIE);
        state.StepDialogDriver();
        EXPECT_EQ(Open(), std::vector<int>{expected});
        EXPECT_EQ(result.m_byFirstVisit, 0);
        state.DeleteDialog(expected);
    }
}

// The profile's certificate link asks for the certificate of the profile's player, not of
// whoever the pop menu picked last.
TEST_F(RoomDialogDriverTest, TheProfilesCertificateLinkNamesTheProfilesPlayer) {
    CPlayerMgr players;
    players.certificateName = "earlier pick";
    players.certificateKind = 0;
    players.targetName = "小舞";
    players.targetGender = 1;
    Open(CStateRoom::DLG_PLAYER_INFO);
    state.StepDialogDriver();
    result.m_nResult = 11;
    Finish(CStateRoom::DLG_PLAYER_INFO);
    state.StepDialogDriver();
    EXPECT_EQ(Open(), std::vector<int>{CStateRoom::DLG_CERTIFICATE});
    EXPECT_EQ(players.certificateName, "小舞");
    EXPECT_EQ(players.certificateKind, 1);
}

// The profile's bangle link opens the bangle display for a player the player manager knows; for
// anyone else the code is spent and nothing opens.
TEST_F(RoomDialogDriverTest, TheProfilesBangleLinkOpensTheDisplayOnlyForAKnownPlayer) {
    CPlayerMgr players;
    CPlayerInfo record;
    std::snprintf(record.name, sizeof record.name, "%s", "小舞");
    players.AddPlayer(record, false, true);
    for (const char* target : {"小舞", "路人"}) {
        SCOPED_TRACE(target);
        players.targetName = target;
        Open(CStateRoom::DLG_PLAYER_INFO);
        state.StepDialogDriver();
        result.m_nResult = 12;
        Finish(CStateRoom::DLG_PLAYER_INFO);
        state.StepDialogDriver();
        const bool known = std::string(target) == "小舞";
        EXPECT_EQ(Open(), known ? std::vector<int>{CStateRoom::DLG_BANGLE_SHOW} : std::vector<int>{});
        EXPECT_EQ(dynamic_cast<CBangleSystemShowDlg*>(state.GetDialog(CStateRoom::DLG_BANGLE_SHOW)) != nullptr, known);
        EXPECT_EQ(result.m_nResult, 0);
        state.DeleteDialog(CStateRoom::DLG_BANGLE_SHOW);
    }
}

// Only the real wardrobe asks for a split (RoomWardrobeButtonTest follows that half through the
// room); here a closed split brings the wardrobe back, and a wardrobe that asked for none stays shut.
TEST_F(RoomDialogDriverTest, TheWardrobeSplitsAndComesBack) {
    Open(CStateRoom::DLG_AVT_DEPART);
    state.StepDialogDriver();
    Finish(CStateRoom::DLG_AVT_DEPART);
    state.StepDialogDriver();
    EXPECT_EQ(Open(), std::vector<int>{CStateRoom::DLG_HOUSE_CABINET});
    Finish(CStateRoom::DLG_HOUSE_CABINET);
    state.StepDialogDriver();
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(state.m_bCabinetSplit, 0);
}

TEST_F(RoomDialogDriverTest, MailLeftUnreadFlashesAndTheMailboxIsAskedAgain) {
    CMailHeader mail;
    mail.mailId = 1;
    mail.read = 0;
    mails.Put(mail);
    Open(CStateRoom::DLG_MAIL);
    state.StepDialogDriver();
    Finish(CStateRoom::DLG_MAIL);
    state.StepDialogDriver();
    EXPECT_TRUE(state.IsMailUnread());
    EXPECT_EQ(state.GetDialog(CStateRoom::DLG_MAIL), nullptr);
    // Five minutes on, the mailbox is asked for again and the stored mails forgotten.
    clock.Step(300001);
    state.StepDialogDriver();
    EXPECT_EQ(mails.GetCount(), 0);
    mails.Put(mail);
    clock.Step(1000);
    state.StepDialogDriver();
    EXPECT_EQ(mails.GetCount(), 1);

    // In a room of type 3 an open mail dialog still closes.
    room.roomClass = 3;
    Open(CStateRoom::DLG_MAIL);
    state.StepDialogDriver();
    mail.read = 1;
    mails.Clear();
    mails.Put(mail);
    Finish(CStateRoom::DLG_MAIL);
    state.StepDialogDriver();
    EXPECT_EQ(state.GetDialog(CStateRoom::DLG_MAIL), nullptr);
    EXPECT_FALSE(state.IsMailUnread());
}

TEST_F(RoomDialogDriverTest, ASlotWithoutItsDialogStaysEmpty) {
    // The bangle display has no dialog in this program yet.
    CStateRoom::SetDialogMaker(CStateRoom::DLG_BANGLE_SHOW, nullptr);
    Open(CStateRoom::DLG_PLAYER_INFO);
    state.StepDialogDriver();
    result.m_nResult = 12;
    Finish(CStateRoom::DLG_PLAYER_INFO);
    state.StepDialogDriver();
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(result.m_nResult, 0);
    // A second opening of an open slot keeps the open dialog.
    Open(CStateRoom::DLG_VIP);
    CDlgBase* first = state.GetDialog(CStateRoom::DLG_VIP);
    EXPECT_FALSE(state.OpenRoomDialog(CStateRoom::DLG_VIP));
    EXPECT_EQ(state.GetDialog(CStateRoom::DLG_VIP), first);
}

TEST_F(RoomDialogDriverTest, TheActivityPanelsRequestsOpenOneDialogAFrame) {
    CStateMgr states;
    state.StepDialogDriver();  // no panel: nothing
    EXPECT_TRUE(Open().empty());
    auto* panel = new CActiveDegreeDlg();
    states.SetOverlayDialog(panel);
    using A = CActiveDegreeDlg;
    using D = CStateRoom;
    for (A::Request r : {A::REQ_ACTIVITY, A::REQ_LOCKER, A::REQ_ALCHEMY, A::REQ_PARTNER, A::REQ_ITEM_BAG})
        panel->RequestFlag(r) = 1;
    // One a frame: item bag, pet, synthesis, wardrobe, events; the panel is finished by the first.
    const std::vector<int> opened[] = {{D::DLG_ITEM},
                                       {D::DLG_PET_INFO, D::DLG_ITEM},
                                       {D::DLG_REFINE_EX, D::DLG_PET_INFO, D::DLG_ITEM},
                                       {D::DLG_REFINE_EX, D::DLG_PET_INFO, D::DLG_ITEM, D::DLG_HOUSE_CABINET},
                                       {D::DLG_REFINE_EX, D::DLG_PET_INFO, D::DLG_ITEM, D::DLG_HOUSE_CABINET,
                                        D::DLG_EVENT_INQUIRES}};
    for (const std::vector<int>& expected : opened) {
        state.StepDialogDriver();
        std::vector<int> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Open(), sorted);
    }
    EXPECT_TRUE(panel->IsClosed());
    for (A::Request r : {A::REQ_ACTIVITY, A::REQ_LOCKER, A::REQ_ALCHEMY, A::REQ_PARTNER, A::REQ_ITEM_BAG})
        EXPECT_EQ(panel->RequestFlag(r), 0) << r;
    // The events and synthesis requests replace their open dialog; the item bag keeps its own.
    const int deleted = DriverProbeDlg::deleted;
    panel->RequestFlag(A::REQ_ITEM_BAG) = 1;
    state.StepDialogDriver();
    EXPECT_EQ(DriverProbeDlg::deleted, deleted);
    panel->RequestFlag(A::REQ_ACTIVITY) = 1;
    state.StepDialogDriver();
    EXPECT_EQ(DriverProbeDlg::deleted, deleted + 1);
    EXPECT_NE(state.GetDialog(D::DLG_EVENT_INQUIRES), nullptr);
}

// The profile's VIP link opens the room's own VIP dialog, and only for a player the player
// manager knows; the code is spent either way.
TEST_F(RoomDialogDriverTest, TheProfilesVipLinkOpensTheVipDialogForAKnownPlayerOnly) {
    CStateRoom::SetDialogMaker(CStateRoom::DLG_VIP, nullptr);
    CPlayerMgr players;
    players.targetName = "小舞";
    for (bool known : {false, true}) {
        SCOPED_TRACE(known ? "known" : "unknown");
        if (known) {
            CPlayerInfo dancer;
            std::snprintf(dancer.name, sizeof dancer.name, "%s", "小舞");
            players.AddPlayer(dancer, false, true);
        }
        Open(CStateRoom::DLG_PLAYER_INFO);
        state.StepDialogDriver();
        result.m_nResult = 14;
        Finish(CStateRoom::DLG_PLAYER_INFO);
        state.StepDialogDriver();
        EXPECT_EQ(dynamic_cast<CVipSystemDlg*>(state.GetDialog(CStateRoom::DLG_VIP)) != nullptr, known);
        EXPECT_EQ(result.m_nResult, 0);
    }
    state.DeleteDialog(CStateRoom::DLG_VIP);
}

}  // namespace
