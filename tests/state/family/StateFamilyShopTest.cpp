// The family shop against a scripted server: the opening requests, sections and their pages, the
// buy rules (check-in boards by family level, props taken over by later ones, no membership), the
// ownership answers, the preview, the pay window's payer and balances, purchases and the family mail
// through the security-password guard, and their answers.
#include "state/family/StateFamilyShop.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "DialogControls.h"
#include "FamilyShopLayouts.h"
#include "FamilyScroll.h"
#include "FamilyTyping.h"
#include "BroadcastLayouts.h"
#include "HallDialogLayouts.h"
#include "HallLayouts.h"
#include "PlayerHand.h"
#include "ScriptedPeer.h"
#include "StoreFiles.h"
#include "TempFolder.h"
#include "UiSession.h"
#include "chat/WordFilter.h"
#include "data/PlayerMgr.h"
#include "dialog/global/SecurityPassword.h"
#include "state/family/FamilyCenterControls.h"
#include "store/FamilyShopData.h"
#include "system/InstanceMgr.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"
#include "CallRef.h"

using dialog_controls::Enabled;
using dialog_controls::Press;
using dialog_controls::Shown;
using dialog_controls::Text;

namespace {

// The same id goes into the player's record and the family's own record in Enter, and the peer
// expects it back in request 7587, so all three stay in step through this one constant.
constexpr uint32_t kFsFamily = 7;

std::vector<std::pair<std::string, std::string>> FsLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = FamilyShopLayouts();
    for (auto& file : HallDialogLayouts()) layouts.push_back(std::move(file));
    // The demo's pictures: the page bar takes a press on its arrows where their pictures are.
    for (auto& file : FamilyShopPictureFiles()) layouts.push_back(std::move(file));
    for (auto& file : CallCardFiles()) layouts.push_back(std::move(file));
    for (auto& file : PlainPictureSetFiles("SecurityPassword\\")) layouts.push_back(std::move(file));
    return layouts;
}

// Sections of 4, 6, 0, 9, 2 and 11 items; item i of section s costs 100 x s + i.
std::string FsCatalogue() {
    // The counts cover the paging edges at four slots a page: 4 fills one page exactly, 0 leaves a
    // section empty, and 9 puts a single item on a third page. Section 6 needs at least 11 items
    // so that 609, 610 and 611 sit side by side on its last page.
    const int counts[6] = {4, 6, 0, 9, 2, 11};
    std::vector<std::vector<FamilyShopFileItem>> s(6);
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < counts[k]; ++i)
            s[static_cast<size_t>(k)].push_back({"物品" + std::to_string(k + 1) + "-" + std::to_string(i + 1), 1000 * (i + 1),
                                                 100 * (k + 1) + i, "介绍"});
    return FamilyShopFileBytes(s);
}

// The player and family that Enter sets up. The defaults give a formal head with 5000 coins in a
// level 3 family. At level 3 the first two check-in boards cannot be bought, so tests that should
// not be touched by that rule pass level 1.
struct FsOwn {
    uint8_t duty = kFamilyHead;
    uint8_t formal = 1;
    uint8_t level = 3;
    int32_t coins = 5000;
};

// Fixture for the shop tests. It leaves the catalogue unread: each test calls family.ReadCatalogue
// on the file written by the constructor and then Enter, which returns with the shop running and
// its opening requests answered.
class FamilyShopTest : public ::testing::Test {
protected:
    FamilyShopTest() : ui(FsLayouts()) {
        folder.WriteFile("FamilyShop.dat", FsCatalogue());
        // Only the shop is built for real. Any other id, such as 16 or 23, gets a RecordingState,
        // so the tests can check where the shop goes without needing those screens.
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateFamilyShop::STATE_ID) return new CStateFamilyShop();
            return new RecordingState();
        });
        EXPECT_TRUE(ui.Connect(peer));
        // The security password is a single shared instance. Flags left set by an earlier test
        // would hold back a purchase that this one expects to see sent.
        CSecurityPassword::GetInstance()->Reset();
        CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    }
    // The destructor body runs before the members are destroyed, so the current state is released
    // while the players, the family data and the peer still exist. The shared password and word
    // list are put back for the next test.
    ~FamilyShopTest() override {
        CSecurityPassword::GetInstance()->Reset();
        CWordFilter::LoadWordList(std::string());
        ui.States().Release();
    }

    // Gives null when the current state is not the shop. The tests use the result unchecked, so
    // call it only while the shop is current.
    CStateFamilyShop* Shop() { return dynamic_cast<CStateFamilyShop*>(ui.States().GetState()); }
    // Draws a frame before it looks at the condition, so a condition that already holds still
    // costs one frame. After the given number of frames it returns false and does not fail the
    // test itself, which is why callers wrap it in ASSERT_TRUE.
    bool RunUntil(CallRef<bool()> done, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    // A state can be the current one before it reaches SUB_RUNNING, so the id alone does not show
    // that the screen is ready.
    bool Running(int id) {
        return ui.States().GetCurStateId() == id && ui.States().GetState() &&
               ui.States().GetState()->GetSubState() == IState::SUB_RUNNING;
    }
    // Sets up the data first, then goes through state 16 to the shop and answers its opening
    // requests. The ASSERT macros end only this function when they fail; the calling test carries
    // on.
    void Enter(const FsOwn& own) {
        ASSERT_TRUE(ui.StartState());
        CPlayerInfo record;
        record.Clear();
        std::strcpy(record.name, "Me");
        std::strcpy(record.familyName, "舞团");
        record.familyId = kFsFamily;
        record.familyByteA = own.duty;
        record.familyByteB = own.formal;
        record.mCoins = own.coins;
        players.AddPlayer(record, true, true);
        family.m_ownFamily.m_dwFamilyId = kFsFamily;
        family.m_ownFamily.m_byLevel = own.level;
        // This is the family's money, shown in FamilyMMoney. The pay window subtracts from it when
        // the family pays: 20000 - 201 = 19799.
        family.m_ownFamily.m_dwExtra = 20000;
        ui.States().RequestState(16);
        ASSERT_TRUE(RunUntil([&] { return Running(16); }));
        // The three opening requests are scripted before the state change, because the shop sends
        // them as it opens: 7587 with the family id, 7589 without a body, and 7545 with the family
        // name.
        peer.Expect(7587).U32(kFsFamily);
        peer.Expect(7589);
        peer.Expect(7545).Text("舞团");
        ui.States().RequestState(CStateFamilyShop::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Running(CStateFamilyShop::STATE_ID); }));
        Sent();
        // The screen waits for the two ownership answers.
        EXPECT_FALSE(Enabled("WinFamilyShop"));
        // Both ownership answers start with a result and a count. Zero for each means success with
        // nothing owned, so every test begins with an unmarked catalogue.
        peer.Send(plat::CMsg(7588) << int32_t{0} << int32_t{0});
        peer.Send(plat::CMsg(7590) << int32_t{0} << int32_t{0});
        ASSERT_TRUE(RunUntil([&] { return Enabled("WinFamilyShop"); }));
        ui.Frames(30);
    }
    void Deliver(const plat::CMsg& msg, CallRef<bool()> done) {
        peer.Send(msg);
        ASSERT_TRUE(RunUntil(done)) << msg.GetID();
    }
    // Keeps frames running until the peer has received what it expects, then has the peer confirm
    // it. Script the Expect calls first; without frames the shop would not get to send anything.
    void Sent() {
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    Ctl2D::CCtlScrollBar* Scroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("FamilyShop_scroll")); }
    // Pages count from 0 and this only moves forward. Each pass drags the bar one position and
    // waits for the page to change before the next, so ToPage(2) from the first page makes two
    // separate drags.
    void ToPage(int page) {
        while (Shop()->Page() < page) {
            const int before = Shop()->Page();
            ASSERT_NE(Scroll(), nullptr);
            DragScrollTo(ui, Scroll(), Scroll()->GetPos() + 1);
            ASSERT_TRUE(RunUntil([&] { return Shop()->Page() != before; }));
            ui.Frames(1);
        }
    }
    void Owning(const std::vector<uint32_t>& ids) {
        plat::CMsg msg(7590);
        msg << int32_t{0} << static_cast<int32_t>(ids.size());
        for (uint32_t id : ids) msg << id;
        // Section 6, index 9 is item 610, and 255 is the state of an item that is not owned. A
        // list that is not empty must therefore contain 610, or the wait runs out and the helper
        // fails.
        Deliver(msg, [&] { return Shop()->Catalogue(6)[9].state != 255 || ids.empty(); });
        ui.Frames(3);
    }

    TempFolder folder;
    CUserSettings settings;
    CPlayerMgr players;
    CFamilyShopData family;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    // Members are built in this order and destroyed in reverse, so the session comes after the
    // peer it connects to and is gone before the peer, the family data and the players.
    UiSession ui;
    // The screen's pictures give the controls built from them their size (the page bar).
    CUIPicMgr pictures;
};

TEST_F(FamilyShopTest, SectionsPageByFour) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    players.fameAnnounceEnabled = 1;
    Enter({});
    // The fame announcement that follows a login is not due any more.
    EXPECT_EQ(players.fameAnnounceEnabled, 0);
    EXPECT_EQ(Shop()->Section(), 1);
    EXPECT_TRUE(FcPressed("CBSignIn_InFS"));
    EXPECT_EQ(Text("namenormal_1"), "物品1-1");
    EXPECT_EQ(Text("pricenormal_1"), "M币：100");
    EXPECT_TRUE(Shown("LBSnSignIn_4"));
    EXPECT_EQ(Scroll()->GetMax(), 0);
    EXPECT_EQ(Text("FamilyMMoney"), "20000");
    EXPECT_EQ(Text("MyMMoney"), "5000");
    struct Case {
        const char* tab;
        int max;
        int shownOnFirstPage;
    };
    // The bar's maximum is the index of the last page: 6 items give 1, 9 give 2, and an empty
    // section stays at 0 with all four slots hidden and their buy buttons off.
    for (const Case& c : {Case{"CBMessageBoard_InFS", 1, 4}, Case{"CBAffiche_InFS", 0, 0}, Case{"CBClock_InFS", 2, 4}}) {
        Press(c.tab);
        EXPECT_TRUE(FcPressed(c.tab));
        EXPECT_FALSE(FcPressed("CBSignIn_InFS"));
        EXPECT_EQ(Scroll()->GetMax(), c.max) << c.tab;
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(Shown("normal_" + std::to_string(n)), n <= c.shownOnFirstPage) << c.tab << n;
            EXPECT_EQ(Enabled("buynormal_" + std::to_string(n)), n <= c.shownOnFirstPage) << c.tab << n;
        }
    }
    // Six message boards: page 1 shows items 4 and 5; the other slots are empty and cannot buy.
    Press("CBMessageBoard_InFS");
    // Page 1 starts at index 1 x 4 = 4. Names count from 1, so its first slot shows 物品2-5.
    ToPage(1);
    EXPECT_EQ(Text("namenormal_1"), "物品2-5");
    EXPECT_EQ(Text("namenormal_2"), "物品2-6");
    EXPECT_FALSE(Shown("normal_3"));
    EXPECT_FALSE(Shown("LabelGoodsNormal_3"));
    EXPECT_FALSE(Enabled("buynormal_3"));
    // Nine clocks: pages 1 and 2 reachable.
    Press("CBClock_InFS");
    ToPage(2);
    EXPECT_EQ(Text("namenormal_1"), "物品4-9");
    EXPECT_FALSE(Shown("normal_2"));
}

// The buttons sound by their role; the kind buttons of the preview's layout stay hidden whatever
// tab is chosen, as do the slot parts the screen does not use.
TEST_F(FamilyShopTest, ButtonSoundsFollowTheirRolesAndUnusedPartsStayHidden) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({});
    // The expected sounds fall into four groups: both sounds, hover only, click only, and none for
    // the buy buttons.
    struct Case {
        const char* button;
        bool hover, click;
    };
    const Case cases[] = {
        {"leaveFamilyShopBn", true, true}, {"previewBn", true, true},       {"Go2FamCenter", true, true},
        {"Go2MyFam", true, true},          {"sawPre", true, true},          {"confirmPay", true, true},
        {"cancelPay", true, true},         {"confirmSendFM", true, true},   {"cancelSendFM", true, true},
        {"leaveSendFM", true, true},       {"familyhouse", true, false},    {"familyrank", true, false},
        {"familywedding", true, false},    {"buynormal_1", false, false},   {"buynormal_4", false, false},
        {"CBSignIn_InFS", false, true},    {"CBProp_InFS", false, true},    {"CBChoseElem_2", false, true},
        {"payClose", false, true},         {"payment", false, true},
    };
    for (const Case& c : cases) {
        auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        EXPECT_EQ(button->m_bHoverSoundOn != 0, c.hover) << c.button;
        EXPECT_EQ(button->m_bCommandSoundOn != 0, c.click) << c.button;
    }
    // The last tab goes back to the section the shop opened on, so the parts must stay hidden
    // after a return as well as after a first visit.
    for (const char* tab : {"CBMessageBoard_InFS", "CBProp_InFS", "CBSignIn_InFS"}) {
        Press(tab);
        for (const char* kind : {"CBSignIn", "CBMessageBoard", "CBAffiche", "CBClock", "CBCashBox"})
            EXPECT_FALSE(Shown(kind)) << tab << " " << kind;
        for (int n = 1; n <= 4; ++n)
            for (const char* part : {"LabelEffect_", "LabelSnOwnFor_", "popularity_"})
                EXPECT_FALSE(Shown(part + std::to_string(n))) << tab << " " << part << n;
    }
}

struct FsLevelCase {
    uint8_t level;
    bool firstTwoOff;
};

class FamilyShopLevelTest : public FamilyShopTest, public ::testing::WithParamInterface<FsLevelCase> {};

// At level 3, boards 1 and 2 are below the family's level and are off, while board 3, equal to it,
// can still be bought. At level 1 no board is below, so all four are on.
TEST_P(FamilyShopLevelTest, CheckInBoardsBelowTheFamilyLevelCannotBeBought) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({kFamilyHead, 1, GetParam().level});
    EXPECT_EQ(Enabled("buynormal_1"), !GetParam().firstTwoOff);
    EXPECT_EQ(Enabled("buynormal_2"), !GetParam().firstTwoOff);
    EXPECT_TRUE(Enabled("buynormal_3"));
    EXPECT_TRUE(Enabled("buynormal_4"));
}

INSTANTIATE_TEST_SUITE_P(Levels, FamilyShopLevelTest, ::testing::Values(FsLevelCase{1, false}, FsLevelCase{3, true}));

TEST_F(FamilyShopTest, OwnedItemsAreMarkedAndLaterPropsTakeOverEarlierOnes) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({});
    // Unknown ids are ignored; 610 is owned.
    Owning({610, 9999, 0});
    // All three ids sent are kept in the family data, including the two that match no catalogue
    // item.
    EXPECT_EQ(family.m_shopInfo.size(), 3u);
    Press("CBProp_InFS");
    // Owning 610 blocks 604 and 609 but leaves 603 and 611 open. A prop that is taken over loses
    // only its buy button; the owned mark stays off, as the check on LBOwn_4 shows.
    EXPECT_FALSE(Enabled("buynormal_4")) << "604";
    EXPECT_TRUE(Enabled("buynormal_3"));
    EXPECT_FALSE(Shown("LBOwn_4"));
    ToPage(2);
    EXPECT_FALSE(Enabled("buynormal_1")) << "609";
    EXPECT_TRUE(Shown("LBOwn_2")) << "610";
    EXPECT_FALSE(Enabled("buynormal_2"));
    EXPECT_TRUE(Enabled("buynormal_3"));
    // The furniture list: flag 255 leaves the item unmarked, 0 marks it owned.
    Press("CBSignIn_InFS");
    plat::CMsg set(7588);
    // After the result and the count, each entry is an id followed by a flag byte. Waiting for
    // slot 4's mark proves the message was handled, so the check that slot 3 is unmarked is
    // meaningful.
    set << int32_t{0} << int32_t{2} << uint32_t{3} << uint8_t{255} << uint32_t{4} << uint8_t{0};
    Deliver(set, [&] { return Shown("LBOwn_4"); });
    EXPECT_FALSE(Shown("LBOwn_3"));
}

TEST_F(FamilyShopTest, WithoutAFormalMembershipNothingCanBeBought) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    // Level 1 rules out the check-in level as the reason for the disabled buttons, leaving the
    // missing formal membership. The family's money also reads 0 although 20000 is set.
    Enter({kFamilyHead, 0, 1});
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(Enabled("buynormal_" + std::to_string(n))) << n;
    EXPECT_EQ(Text("FamilyMMoney"), "0");
    Press("Go2MyFam");
    EXPECT_EQ(ui.TakeBoxText(), "对不起，您还没有家族！");
    EXPECT_FALSE(Shop()->IsLeaving());
}

TEST_F(FamilyShopTest, ThePreviewShowsTheChosenFurniture) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({});
    EXPECT_FALSE(Enabled("previewBn"));
    Press("CBMessageBoard_InFS");
    Press("CBChoseElem_3");
    EXPECT_EQ(Text("LBMessageBoard"), "物品2-3");
    EXPECT_TRUE(Enabled("previewBn"));
    // Changing the section keeps the earlier choice: the preview below shows message board 3 and
    // clock 2 together, each picture name ending in the chosen slot's number.
    Press("CBClock_InFS");
    Press("CBChoseElem_2");
    Press("previewBn");
    EXPECT_TRUE(Shown("WinSawPre"));
    EXPECT_FALSE(Enabled("WinFamilyShop"));
    EXPECT_TRUE(Shown("LBFamBBS3"));
    EXPECT_TRUE(Shown("LBClock2"));
    for (const char* off : {"LBFamBBS1", "LBFamCheckIn1", "LBAffiche1", "LBClock1", "LBFamFortune1"}) EXPECT_FALSE(Shown(off)) << off;
    Press("sawPre");
    EXPECT_FALSE(Shown("WinSawPre"));
    EXPECT_FALSE(Shown("LBFamBBS3"));
    EXPECT_TRUE(Enabled("WinFamilyShop"));
}

// Mode 1 pays from the family's money and 0 from the player's own. The choice flag says whether
// the payer can be changed, and left is what remains after the price of 201: 20000 - 201 = 19799
// or 5000 - 201 = 4799.
struct FsPayerCase {
    uint8_t duty;
    const char* payer;
    uint8_t mode;
    bool choice;
    const char* left;
};

class FamilyShopPayerTest : public FamilyShopTest, public ::testing::WithParamInterface<FsPayerCase> {};

TEST_P(FamilyShopPayerTest, TheDutyDecidesWhoMayPay) {
    const FsPayerCase& c = GetParam();
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({c.duty, 1, 1});
    Press("CBMessageBoard_InFS");
    Press("buynormal_2");
    EXPECT_TRUE(Shown("WinPay"));
    EXPECT_FALSE(Enabled("WinFamilyShop"));
    EXPECT_EQ(Text("curpayment"), c.payer);
    EXPECT_EQ(Shop()->PayMode(), c.mode);
    EXPECT_EQ(Enabled("payment"), c.choice);
    EXPECT_EQ(Text("ItemName"), "物品2-2");
    EXPECT_EQ(Text("CurPrice"), "价格：201");
    EXPECT_EQ(Text("M_count"), c.left);
    EXPECT_EQ(Text("LBMessageBoard"), "物品2-2");
}

INSTANTIATE_TEST_SUITE_P(Duties, FamilyShopPayerTest,
                         ::testing::Values(FsPayerCase{kFamilyHead, "家族金库", 1, true, "19799"},
                                           FsPayerCase{kFamilyViceHead, "家族金库", 1, true, "19799"},
                                           FsPayerCase{kFamilyManager, "自己支付", 0, false, "4799"},
                                           FsPayerCase{kFamilyMember, "自己支付", 0, false, "4799"}));

TEST_F(FamilyShopTest, TheHeadPaysHimselfAndTheBalanceDrops) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({kFamilyHead, 1, 1});
    Press("CBMessageBoard_InFS");
    Press("buynormal_2");
    EXPECT_EQ(Text("M_count"), "19799");
    Press("payment");
    EXPECT_TRUE(Shown("payment_list"));
    // Row 0 is paying oneself. Choosing it changes the payer and closes the list, and the
    // remainder is worked out again from the player's 5000 coins.
    ASSERT_TRUE(ui.ClickRow("payment_list", 0));
    EXPECT_EQ(Text("curpayment"), "自己支付");
    EXPECT_EQ(Text("M_count"), "4799");
    EXPECT_TRUE(Shown("LB_Payment_Mine"));
    EXPECT_FALSE(Shown("LB_Payment_Fams"));
    EXPECT_FALSE(Shown("payment_list"));
    // The purchase waits for the security password when the account has one.
    CSecurityPassword* security = CSecurityPassword::GetInstance();
    security->m_bPasswordSet = 1;
    security->m_bCheckEnabled = 1;
    Press("confirmPay");
    EXPECT_FALSE(Shown("WinPay"));
    ASSERT_TRUE(security->HasHeldRequest());
    plat::CMsg held = security->GetHeldRequest();
    EXPECT_EQ(held.GetID(), 7595);
    uint32_t id = 0;
    uint8_t mode = 9;
    // Clear does not empty the body here: the id and the mode are read from the message right
    // after it. Mode starts at 9 so that the expected 0 must come from the message.
    held.Clear();
    held >> id >> mode;
    EXPECT_EQ(id, 202u);
    EXPECT_EQ(mode, 0u);
    EXPECT_FALSE(ui.CanClick("buynormal_2"));
    // The password box dropped: the shop comes back.
    security->Reset();
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("buynormal_2"); }));
    // Without one it goes at once; the answer lowers the player's coins and asks anew.
    peer.Expect(7595).U32(202).U8(0);
    Press("buynormal_2");
    // The pay window opens with the family as payer again, so the earlier choice of paying oneself
    // has to be repeated for each purchase.
    EXPECT_EQ(Shop()->PayMode(), 1);
    Press("payment");
    ASSERT_TRUE(ui.ClickRow("payment_list", 0));
    Press("confirmPay");
    Sent();
    // Bought once: the shop waits for the answer.
    EXPECT_FALSE(ui.CanClick("buynormal_2"));
    peer.Send(plat::CMsg(7596) << int32_t{0} << uint32_t{202});
    // These can be scripted after the answer is sent because the shop handles it only when frames
    // run, and the next frames run inside Sent.
    peer.Expect(7587).U32(kFsFamily);
    peer.Expect(7589);
    peer.Expect(7545).Text("舞团");
    Sent();
    ASSERT_TRUE(RunUntil([&] { return Text("MyMMoney") == "4799"; }));
    // A purchase that went through opens no box: the ownership answers give the screen back.
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    peer.Send(plat::CMsg(7588) << int32_t{0} << int32_t{0});
    peer.Send(plat::CMsg(7590) << int32_t{0} << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("buynormal_2"); }));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(players.GetOwnPlayer()->mCoins, 4799);
    // The same answer again buys nothing more.
    Deliver(plat::CMsg(7596) << int32_t{0} << uint32_t{202}, [&] { return ui.CanClick("buynormal_2"); });
    EXPECT_EQ(Shop()->MyMoney(), 4799);
    // A refusal's text; coins unchanged.
    peer.Expect(7595).U32(202).U8(0);
    Press("buynormal_2");
    Press("payment");
    ASSERT_TRUE(ui.ClickRow("payment_list", 0));
    Press("confirmPay");
    Sent();
    // A result other than 0 is sent without an item id. The shop shows the text for that result
    // and leaves the balance alone.
    Deliver(plat::CMsg(7596) << int32_t{3}, [&] { return ui.TakeBoxText() == "金钱不足或者购买家族签到时所需人气值不够"; });
    EXPECT_EQ(Shop()->MyMoney(), 4799);
}

// The balance the server gave and the catalogue's price are both outside input: what is left after
// paying stays a balance, never wraps round.
TEST_F(FamilyShopTest, PayingFromTheLowestBalanceKeepsItInRange) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    // The balance is 100 above the lowest int32_t value and the price is 201, so a plain
    // subtraction would pass the limit by 101. The result has to stop at INT32_MIN in the state,
    // the player record and the label.
    Enter({kFamilyHead, 1, 1, INT32_MIN + 100});
    Press("CBMessageBoard_InFS");
    peer.Expect(7595).U32(202).U8(0);
    Press("buynormal_2");
    Press("payment");
    ASSERT_TRUE(ui.ClickRow("payment_list", 0));
    Press("confirmPay");
    Sent();
    peer.Send(plat::CMsg(7596) << int32_t{0} << uint32_t{202});
    peer.Expect(7587).U32(kFsFamily);
    peer.Expect(7589);
    peer.Expect(7545).Text("舞团");
    Sent();
    ASSERT_TRUE(RunUntil([&] { return Shop()->MyMoney() != INT32_MIN + 100; }));
    EXPECT_EQ(Shop()->MyMoney(), INT32_MIN);
    EXPECT_EQ(players.GetOwnPlayer()->mCoins, INT32_MIN);
    EXPECT_EQ(Text("MyMMoney"), std::to_string(INT32_MIN));
}

TEST_F(FamilyShopTest, TheFirstPropIsTheFamilyMail) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({kFamilyHead, 1, 1});
    Press("CBProp_InFS");
    Press("buynormal_1");
    Press("confirmPay");
    // Nothing sent yet: the mail window opens.
    EXPECT_TRUE(Shown("WinFamMessage"));
    EXPECT_FALSE(Shown("WinPay"));
    auto* address = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EditFMailAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->GetText(), "家族全体成员");
    EXPECT_FALSE(Enabled("EditFMailAddress"));
    auto type = [&](const char* name, const char* text) { TypeOver(ui, name, text); };
    type("EditFMailTitle", "你是坏蛋");
    type("EditFMailText", "周五聚会");
    Press("confirmSendFM");
    // The title and the text are treated differently: a banned word in the title is refused with a
    // box, while in the text it is replaced by one star per character, so 坏蛋别来 goes out as **别来.
    EXPECT_EQ(ui.TakeBoxText(), "邮件主题包含非法字符，请重新输入");
    type("EditFMailTitle", "聚会");
    type("EditFMailText", "坏蛋别来");
    // Behind the security password the mail waits, its banned word already masked.
    CSecurityPassword* security = CSecurityPassword::GetInstance();
    security->m_bPasswordSet = 1;
    security->m_bCheckEnabled = 1;
    Press("confirmSendFM");
    ASSERT_TRUE(security->HasHeldRequest());
    plat::CMsg held = security->GetHeldRequest();
    std::string title, text;
    uint8_t mode = 9;
    uint32_t item = 0;
    held.Clear();
    held >> title >> text >> mode >> item;
    EXPECT_EQ(held.GetID(), 7520);
    EXPECT_EQ(title, "聚会");
    EXPECT_EQ(text, "**别来");
    EXPECT_EQ(mode, 1u);
    EXPECT_EQ(item, 601u);
    EXPECT_FALSE(held.IsBad());
    // Held, there is nothing to wait for yet: no wait box stays behind when the password box goes.
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    security->Reset();
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("confirmSendFM"); }));
    peer.Expect(7520).Text("聚会").Text("**别来").U8(1).U32(601);
    Press("confirmSendFM");
    Sent();
    // The new family balance comes from the answer. Item 601 costs 600, so a local subtraction
    // would give 19400; showing 19900 proves that the server's figure is used.
    Deliver(plat::CMsg(7521) << int32_t{0} << uint32_t{0} << uint32_t{19900}, [&] { return Text("FamilyMMoney") == "19900"; });
    EXPECT_EQ(family.m_ownFamily.m_dwExtra, 19900u);
    EXPECT_FALSE(Shown("WinFamMessage"));
    EXPECT_EQ(ui.TakeBoxText(), "邮件已发送");
}

TEST_F(FamilyShopTest, AConfirmationDuringAFadeIsRefusedAloud) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({kFamilyHead, 1, 1});
    Press("CBMessageBoard_InFS");
    Press("buynormal_1");
    // Starts a fade while the pay window is open. The confirmation must then close the window,
    // explain itself in a box and give the shop back, with no purchase left waiting.
    ui.Mgr().FadeOut(500);
    Press("confirmPay");
    EXPECT_EQ(ui.TakeBoxText(), "请稍候再购买");
    EXPECT_FALSE(Shown("WinPay"));
    EXPECT_TRUE(Enabled("WinFamilyShop"));
}

// The ways out: each one waits for the closing fades, then switches.
TEST_F(FamilyShopTest, EscapeLeavesForTheHallAndTheCentreOpensOnItsFirstPage) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({});
    // Slot 3 is used because the default level 3 turns off the first two check-in boards. The pay
    // window is left open to show that Escape closes it and leaves the shop in one step.
    Press("buynormal_3");
    ASSERT_TRUE(ui.PressKey("Escape"));
    EXPECT_TRUE(Shop()->IsLeaving());
    EXPECT_FALSE(Shown("WinPay"));
    EXPECT_EQ(Shop()->NextState(), 16);
    EXPECT_EQ(ui.States().m_nHallAction, 11);
    ASSERT_TRUE(RunUntil([&] { return Running(16); }));
}

TEST_F(FamilyShopTest, TheFamilyCentreButtonKeepsThePageToOpen) {
    family.ReadCatalogue(folder / "FamilyShop.dat");
    Enter({});
    // Set to a value other than the expected one, so that the 1 checked below can only have been
    // written by the button.
    family.m_nPageAfterShop = 2;
    Press("Go2FamCenter");
    EXPECT_EQ(family.m_nPageAfterShop, 1);
    EXPECT_EQ(Shop()->NextState(), 23);
    // The screen is held while it fades: a second way out cannot be clicked.
    std::string why;
    EXPECT_FALSE(ui.CanClick("Go2MyFam", &why));
    EXPECT_NE(why.find("disabled"), std::string::npos) << why;
    EXPECT_EQ(family.m_nPageAfterShop, 1);
    ASSERT_TRUE(RunUntil([&] { return Running(23); }));
}

}  // namespace
