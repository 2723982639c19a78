// The family room's decoration panel and vault against a scripted server: who may open the panel,
// the owned looks of each kind from the item list (unknown ids and looks without furniture skipped),
// the slots and their scroll range, the preview, the saved arrangement's fields, and the answers;
// the vault's two lists by pages of five (every row reachable), item names, and the donation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlScrollBar.h"
#include "DialogControls.h"
#include "FamilyRoomLayouts.h"
#include "FamilyShopLayouts.h"
#include "FamilyScroll.h"
#include "FamilyTyping.h"
#include "BroadcastLayouts.h"
#include "HallDialogLayouts.h"
#include "PlayerHand.h"
#include "ScriptedPeer.h"
#include "StoreFiles.h"
#include "TempFolder.h"
#include "UiSession.h"
#include "data/PlayerMgr.h"
#include "dialog/family/FamilyFortuneDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "state/family/FamilyCenterControls.h"
#include "state/family/StateFamilyRoom.h"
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

constexpr uint32_t kFdRoom = 7;

std::vector<std::pair<std::string, std::string>> FdLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = FamilyRoomLayouts();
    for (auto& file : FamilyShopLayouts()) layouts.push_back(std::move(file));
    for (auto& file : HallDialogLayouts()) layouts.push_back(std::move(file));
    // The demo's pictures: the panel's bar takes a press on its arrows where their pictures are.
    for (auto& file : FamilyRoomPictureFiles()) layouts.push_back(std::move(file));
    for (auto& file : CallCardFiles()) layouts.push_back(std::move(file));
    for (auto& file : PlainPictureSetFiles("SecurityPassword\\")) layouts.push_back(std::move(file));
    return layouts;
}

// Four check-in boards, six message boards (one more than the room has looks), two of the others.
std::string FdCatalogue() {
    std::vector<std::vector<FamilyShopFileItem>> s(6);
    for (int i = 1; i <= 4; ++i) s[0].push_back({"签到" + std::to_string(i), 0, 100, ""});
    for (int i = 1; i <= 6; ++i) s[1].push_back({"留言" + std::to_string(i), 0, 100, ""});
    for (int k = 2; k <= 4; ++k)
        for (int i = 1; i <= 2; ++i) s[static_cast<size_t>(k)].push_back({"物品" + std::to_string(k) + std::to_string(i), 0, 100, ""});
    for (int i = 1; i <= 11; ++i) s[5].push_back({"道具" + std::to_string(i), 0, 100, ""});
    return FamilyShopFileBytes(s);
}

plat::CMsg FdItems(const std::vector<std::pair<uint32_t, uint8_t>>& entries, int32_t result = 0) {
    plat::CMsg msg(7588);
    msg << result;
    if (result != 0) return msg;
    msg << static_cast<int32_t>(entries.size());
    for (const auto& [id, inUse] : entries) msg << id << inUse;
    return msg;
}

class FamilyDecorationTest : public ::testing::Test {
protected:
    FamilyDecorationTest() : ui(FdLayouts()) {
        folder.WriteFile("FamilyShop.dat", FdCatalogue());
        EXPECT_TRUE(family.ReadCatalogue(folder / "FamilyShop.dat"));
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateFamilyRoom::STATE_ID) return new CStateFamilyRoom();
            return new RecordingState();
        });
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~FamilyDecorationTest() override { ui.States().Release(); }

    CStateFamilyRoom* Room() { return dynamic_cast<CStateFamilyRoom*>(ui.States().GetState()); }
    bool RunUntil(CallRef<bool()> done, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            ui.Frame();
            if (done()) return true;
            CInstanceMgr::Instance()->GetNetHandler()->WaitForEvents(2);
        }
        return false;
    }
    bool Running(int id) {
        return ui.States().GetCurStateId() == id && ui.States().GetState() &&
               ui.States().GetState()->GetSubState() == IState::SUB_RUNNING;
    }
    void Enter(int32_t familyId, uint8_t duty) {
        ASSERT_TRUE(ui.StartState());
        CPlayerInfo record;
        record.Clear();
        std::strcpy(record.name, "Me");
        std::strcpy(record.familyName, "家族");
        record.familyId = familyId;
        record.familyByteA = duty;
        record.familyByteB = 1;
        players.AddPlayer(record, true, true);
        family.m_dwRoomFamilyId = kFdRoom;
        std::strcpy(family.m_szRoomFamilyName, "舞团");
        std::strcpy(family.m_ownFamily.m_szAffiche, "公告");
        ui.States().RequestState(16);
        ASSERT_TRUE(RunUntil([&] { return Running(16); }));
        peer.Expect(7587).U32(kFdRoom);
        peer.Expect(7585);
        peer.Expect(7593);
        peer.Expect(7545).Text("舞团");
        ui.States().RequestState(CStateFamilyRoom::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Running(CStateFamilyRoom::STATE_ID); }));
        Sent();
        ui.Frames(40);
    }
    void Deliver(const plat::CMsg& msg, CallRef<bool()> done) {
        peer.Send(msg);
        ASSERT_TRUE(RunUntil(done)) << msg.GetID();
    }
    void Sent() {
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    void OpenPanel() {
        Press("RoomDisposal");
        ASSERT_TRUE(RunUntil([&] { return Shown("DisposalWin"); }));
    }
    Ctl2D::CCtlScrollBar* Scroll() { return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("disposalscroll")); }
    size_t Owned(int kind) { return Room()->OwnedLooks(kind).size(); }

    TempFolder folder;
    CUserSettings settings;
    CPlayerMgr players;
    CFamilyShopData family;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    // The screen's pictures give the controls built from them their size (the panel's bar).
    CUIPicMgr pictures;
};

struct FdAccessCase {
    const char* who;
    int32_t family;
    uint8_t duty;
    bool opens;
};

class FamilyDecorationAccessTest : public FamilyDecorationTest, public ::testing::WithParamInterface<FdAccessCase> {};

TEST_P(FamilyDecorationAccessTest, OnlyTheHeadAndViceHeadOfTheRoomsFamilyOpenThePanel) {
    const FdAccessCase& c = GetParam();
    Enter(c.family, c.duty);
    Press("RoomDisposal");
    if (c.opens) {
        EXPECT_EQ(ui.TakeBoxText(), "<no box>");
        ASSERT_TRUE(RunUntil([&] { return Shown("DisposalWin"); }));
        EXPECT_TRUE(FcPressed("RoomDisposal"));
        EXPECT_TRUE(FcPressed("DisposalType0"));
    } else {
        EXPECT_EQ(ui.TakeBoxText(), "对不起，您没有相应权限！");
        EXPECT_FALSE(FcPressed("RoomDisposal"));
        ui.Frames(30);
        EXPECT_FALSE(Shown("DisposalWin"));
    }
}

INSTANTIATE_TEST_SUITE_P(Duties, FamilyDecorationAccessTest,
                         ::testing::Values(FdAccessCase{"head", kFdRoom, kFamilyHead, true},
                                           FdAccessCase{"vice head", kFdRoom, kFamilyViceHead, true},
                                           FdAccessCase{"manager", kFdRoom, kFamilyManager, false},
                                           FdAccessCase{"member", kFdRoom, kFamilyMember, false},
                                           FdAccessCase{"head of another family", 99, kFamilyHead, false}));

TEST_F(FamilyDecorationTest, TheItemListFillsTheKindsAndShowsTheLooksInUse) {
    Enter(kFdRoom, kFamilyHead);
    // Id 0, look 6 (beyond the room's five message-board looks, though in the catalogue), look 5 of
    // the notice board (beyond its section) and a prop are skipped.
    Deliver(FdItems({{201, 0}, {0, 1}, {202, 1}, {203, 0}, {204, 0}, {206, 1}, {305, 1}, {302, 1}, {601, 1}, {3, 0}}),
            [&] { return Owned(1) == 4; });
    EXPECT_EQ(Owned(0), 1u);
    EXPECT_EQ(Owned(2), 1u);
    EXPECT_EQ(Owned(3), 0u);
    EXPECT_EQ(Owned(4), 0u);
    EXPECT_EQ(Room()->OwnedLooks(1)[1].look, 2);
    EXPECT_STREQ(Room()->OwnedLooks(1)[1].name, "留言2");
    EXPECT_EQ(Room()->ShownLook(1), 2);
    EXPECT_EQ(Room()->ShownLook(2), 2);
    EXPECT_TRUE(Shown("BnFamBBS2"));
    EXPECT_FALSE(Shown("BnFamBBS0"));
    EXPECT_FALSE(Enabled("BnFamBBS0"));
    EXPECT_TRUE(Shown("affiche2") && Shown("affichehead2"));
    EXPECT_FALSE(Shown("affiche0"));
    EXPECT_TRUE(Shown("BnFamCheckIn0"));

    OpenPanel();
    // The check-in boards: one item, two empty slots that cannot be checked, range 0.
    EXPECT_EQ(Text("itemname0"), "签到3");
    EXPECT_TRUE(Enabled("itemcheck0"));
    EXPECT_EQ(Text("itemname1"), "");
    EXPECT_FALSE(Enabled("itemcheck1"));
    EXPECT_FALSE(Enabled("itemcheck2"));
    EXPECT_EQ(Scroll()->GetMax(), 0);
    // A kind without items: three empty slots.
    Press("DisposalType3");
    EXPECT_EQ(Room()->DecorationKind(), 3);
    EXPECT_FALSE(FcPressed("DisposalType0"));
    for (const char* check : {"itemcheck0", "itemcheck1", "itemcheck2"}) EXPECT_FALSE(Enabled(check)) << check;
    EXPECT_EQ(Scroll()->GetMax(), 0);
    // Four message boards: range 1; scrolled to 1 the slots show items 1 to 3.
    Press("DisposalType1");
    EXPECT_EQ(Scroll()->GetMax(), 1);
    EXPECT_EQ(Text("itemname0"), "留言1");
    DragScrollTo(ui, Scroll(), 1);
    ASSERT_TRUE(RunUntil([&] { return Text("itemname0") == "留言2"; }));
    EXPECT_EQ(Text("itemname1"), "留言3");
    EXPECT_EQ(Text("itemname2"), "留言4");

    // A refused list empties the owned looks; -1 says so.
    Deliver(FdItems({}, -1), [&] { return Owned(1) == 0; });
    EXPECT_EQ(ui.TakeBoxText(), "列表初始化错误！");
    Deliver(FdItems({}, 2), [&] { return true; });
    ui.Frames(5);
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");
}

TEST_F(FamilyDecorationTest, APreviewedLookIsSavedInTheArrangementsFieldOrder) {
    Enter(kFdRoom, kFamilyViceHead);
    Deliver(FdItems({{2, 1}, {201, 0}, {202, 0}, {203, 0}, {301, 1}, {402, 1}, {501, 0}}), [&] { return Owned(1) == 3; });
    OpenPanel();
    Press("DisposalType1");
    Press("itemcheck2");
    EXPECT_TRUE(FcPressed("itemcheck2"));
    EXPECT_FALSE(FcPressed("itemcheck0"));
    // Only this screen changes: the look is shown, nothing is sent.
    EXPECT_TRUE(Shown("BnFamBBS3"));
    EXPECT_FALSE(Shown("BnFamBBS0"));
    EXPECT_EQ(Room()->ShownLook(1), 0);
    // Notice, vault, clock, message board, check-in board.
    peer.Expect(7591).U32(301).U32(500).U32(402).U32(203).U32(2);
    Press("SaveDisposal");
    Sent();
    ASSERT_TRUE(RunUntil([&] { return Shown("HouseUserShape"); }));
    // The save closed the panel: its button is gone with it.
    EXPECT_FALSE(ui.CanClick("SaveDisposal"));
    // The refusal shows and the room asks for what the server stored.
    peer.Send(plat::CMsg(7592) << int32_t{1});
    peer.Expect(7587).U32(kFdRoom);
    Sent();
    EXPECT_EQ(ui.TakeBoxText(), "对不起，您没有权限！");
    // That answer puts the stored look back in place of the preview.
    Deliver(FdItems({{2, 1}, {201, 0}, {202, 0}, {203, 0}, {301, 1}, {402, 1}, {501, 0}}), [&] { return !Shown("BnFamBBS3"); });
    EXPECT_TRUE(Shown("BnFamBBS0"));
    peer.Send(plat::CMsg(7592) << int32_t{0});
    peer.Expect(7587).U32(kFdRoom);
    Sent();
    EXPECT_EQ(ui.TakeBoxText(), "会所布置成功");
}

TEST_F(FamilyDecorationTest, EveryKindBackOnItsDefaultLookCanBeSaved) {
    Enter(kFdRoom, kFamilyHead);
    Deliver(FdItems({{1, 0}, {201, 0}}), [&] { return Owned(1) == 1; });
    OpenPanel();
    peer.Expect(7591).U32(300).U32(500).U32(400).U32(200).U32(0);
    Press("SaveDisposal");
    Sent();
}

TEST_F(FamilyDecorationTest, ADamagedItemListIsDroppedWhole) {
    Enter(kFdRoom, kFamilyHead);
    Deliver(FdItems({{201, 1}, {202, 0}}), [&] { return Owned(1) == 2; });
    // The count promises three entries; two follow.
    plat::CMsg cut(7588);
    cut << int32_t{0} << int32_t{3} << uint32_t{203} << uint8_t{1} << uint32_t{1} << uint8_t{1};
    peer.Send(cut);
    ui.Frames(20);
    EXPECT_EQ(Owned(1), 2u);
    EXPECT_EQ(Owned(0), 0u);
    EXPECT_TRUE(Shown("BnFamBBS1"));
    plat::CMsg huge(7588);
    huge << int32_t{0} << int32_t{-5};
    peer.Send(huge);
    ui.Frames(20);
    EXPECT_EQ(Owned(1), 2u);
}

// --- the vault -----------------------------------------------------------------------------------

plat::CMsg FdDonations(int rows) {
    plat::CMsg msg(7558);
    msg << int32_t{0} << uint32_t{0} << static_cast<int32_t>(rows);
    for (int i = 1; i <= rows; ++i) msg << ("成员" + std::to_string(i)) << int32_t{i * 10} << std::string("20261201083000");
    return msg;
}

class FamilyVaultTest : public FamilyDecorationTest {
protected:
    CFamilyFortuneDlg* Open() {
        Enter(kFdRoom, kFamilyMember);
        peer.Expect(7557).U32(kFdRoom);
        peer.Expect(7559).U32(kFdRoom);
        Press("BnFamFortune0");
        ui.Frames(2);
        Sent();
        return dynamic_cast<CFamilyFortuneDlg*>(Room()->Dialog(CStateFamilyRoom::SLOT_FORTUNE));
    }
    std::string Cell(const char* list, int row, int column) {
        std::string text;
        if (auto* rows = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list))) rows->GetItemText(row, column, text);
        return text;
    }
    int Rows(const char* list) {
        auto* rows = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list));
        return rows ? rows->GetRowCount() : -1;
    }
    void PageButtonsOn(int count) {
        for (int i = 0; i < CFamilyFortuneDlg::kPageButtons; ++i)
            EXPECT_EQ(Enabled("CBNum" + std::to_string(i)), i < count) << i;
    }
};

TEST_F(FamilyVaultTest, DonationsPageByFiveAndEveryRowCanBeReached) {
    CFamilyFortuneDlg* vault = Open();
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(ui.TakeBoxText(), "请稍候……");
    // The seven plain buttons sound on hover and keep their click sound; the tabs keep both as built.
    for (const char* name : {"BnLeaveFamFortune", "BnCloseFamFortune", "BnDonation", "BnConfirm_inFortune",
                             "BnCancel_inFortune", "BnPrimeInFortuneDlg", "BnNextInFortuneDlg", "CBDonation", "CBConsume"}) {
        auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->m_bHoverSoundOn, name[0] == 'B' ? 1 : 0) << name;
        EXPECT_EQ(button->m_bCommandSoundOn, 1) << name;
    }
    // An empty list: every page button off, none highlighted.
    Deliver(FdDonations(0), [&] { return !Enabled("CBNum0"); });
    PageButtonsOn(0);
    EXPECT_FALSE(FcPressed("CBNum0"));
    Deliver(FdDonations(7), [&] { return Rows("FamDonationList") == 5; });
    PageButtonsOn(2);
    EXPECT_TRUE(FcPressed("CBNum0"));
    EXPECT_EQ(Cell("FamDonationList", 0, 0), "成员1");
    EXPECT_EQ(Cell("FamDonationList", 0, 1), "10 M币");
    EXPECT_EQ(Cell("FamDonationList", 0, 2), "2026-12-01");
    Press("CBNum1");
    EXPECT_EQ(vault->Page(), 2);
    EXPECT_EQ(Rows("FamDonationList"), 2);
    EXPECT_EQ(Cell("FamDonationList", 1, 0), "成员7");
    EXPECT_TRUE(FcPressed("CBNum1"));
    EXPECT_FALSE(FcPressed("CBNum0"));
    // 31 rows: the seventh page lies beyond the six buttons and is reached all the same.
    Deliver(FdDonations(31), [&] { return vault->Donations().size() == 31; });
    EXPECT_FALSE(Shown("BnPrimeInFortuneDlg"));
    ASSERT_TRUE(Shown("BnNextInFortuneDlg"));
    Press("BnNextInFortuneDlg");
    EXPECT_EQ(vault->Page(), 7);
    EXPECT_EQ(Text("CBNum0"), "7");
    PageButtonsOn(1);
    EXPECT_EQ(Rows("FamDonationList"), 1);
    EXPECT_EQ(Cell("FamDonationList", 0, 0), "成员31");
    Press("BnPrimeInFortuneDlg");
    EXPECT_EQ(vault->Page(), 1);
    EXPECT_EQ(Text("CBNum5"), "6");
    // A list answer of -1 says so; a damaged one changes nothing.
    Deliver(plat::CMsg(7558) << int32_t{-1}, [&] { return ui.TakeBoxText() == "数据库错误"; });
    plat::CMsg cut(7558);
    cut << int32_t{0} << uint32_t{0} << int32_t{3} << std::string("甲") << int32_t{1};
    peer.Send(cut);
    ui.Frames(10);
    EXPECT_EQ(vault->Donations().size(), 31u);
}

TEST_F(FamilyVaultTest, ConsumptionRowsNameTheirItems) {
    CFamilyFortuneDlg* vault = Open();
    ASSERT_NE(vault, nullptr);
    Deliver(FdDonations(7), [&] { return Rows("FamDonationList") == 5; });
    Press("CBNum1");
    plat::CMsg spent(7560);
    spent << int32_t{0} << uint32_t{0} << int32_t{3};
    for (const auto& [id, amount] : {std::pair<uint32_t, int32_t>{601, 100}, {1, 0}, {5, 100}})
        spent << std::string("族长") << id << amount << std::string("20261130");
    Deliver(spent, [&] { return vault->Consumptions().size() == 3; });
    Press("CBConsume");
    EXPECT_EQ(vault->Page(), 1);
    EXPECT_TRUE(Shown("FamConsumeList"));
    EXPECT_FALSE(Shown("FamDonationList"));
    EXPECT_TRUE(FcPressed("CBConsume"));
    EXPECT_EQ(Cell("FamConsumeList", 0, 1), "购买道具1");
    EXPECT_EQ(Cell("FamConsumeList", 0, 2), "100 M币");
    EXPECT_EQ(Cell("FamConsumeList", 1, 1), "购买签到1");
    EXPECT_EQ(Cell("FamConsumeList", 1, 2), "0 M币");
    EXPECT_EQ(Cell("FamConsumeList", 2, 1), "购买");
    EXPECT_EQ(Cell("FamConsumeList", 2, 3), "2026-11-30");
}

TEST_F(FamilyVaultTest, ADonationNeedsAnAmountAndGoesThroughTheGuard) {
    CFamilyFortuneDlg* vault = Open();
    ASSERT_NE(vault, nullptr);
    ui.Mgr().CloseMessageBox();
    Press("BnDonation");
    EXPECT_TRUE(Shown("WinComeDown"));
    EXPECT_FALSE(Enabled("WinFamFortune"));
    // The box holds the dialog: its own buttons are out of reach until the donation is done with.
    EXPECT_FALSE(ui.CanClick("BnDonation"));
    for (const char* typed : {"", "0"}) {
        TypeOver(ui, "Edit_HowMuch2ComeDown", typed);
        Press("BnConfirm_inFortune");
        EXPECT_EQ(ui.TakeBoxText(), "最少捐款1M币") << typed;
        EXPECT_TRUE(Shown("WinComeDown"));
    }
    CSecurityPassword* security = CSecurityPassword::GetInstance();
    security->Reset();
    security->m_bPasswordSet = 1;
    security->m_bCheckEnabled = 1;
    TypeOver(ui, "Edit_HowMuch2ComeDown", "100");
    Press("BnConfirm_inFortune");
    ASSERT_TRUE(security->HasHeldRequest());
    plat::CMsg held = security->GetHeldRequest();
    uint32_t family = 0, coins = 0;
    held.Clear();
    held >> family >> coins;
    EXPECT_EQ(held.GetID(), 7561);
    EXPECT_EQ(family, kFdRoom);
    EXPECT_EQ(coins, 100u);
    // Held, there is nothing to wait for yet: no wait box, and OK is off.
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_FALSE(Enabled("BnConfirm_inFortune"));
    // The password box dropped: OK comes back and the donation can be confirmed again.
    security->Reset();
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("BnConfirm_inFortune"); }));
    peer.Expect(7561).U32(kFdRoom).U32(100);
    Press("BnConfirm_inFortune");
    Sent();
    EXPECT_FALSE(Enabled("BnConfirm_inFortune"));
    Deliver(plat::CMsg(7562) << int32_t{-2}, [&] { return ui.TakeBoxText() == "对不起，你拥有的M币不够"; });
    EXPECT_TRUE(Shown("WinComeDown"));
    // Success: the new balance, the family's details and the donations asked anew.
    peer.Expect(7561).U32(kFdRoom).U32(100);
    Press("BnConfirm_inFortune");
    Sent();
    peer.Send(plat::CMsg(7562) << int32_t{0} << uint32_t{400});
    peer.Expect(7545).Text("家族");
    peer.Expect(7557).U32(kFdRoom);
    Sent();
    EXPECT_FALSE(Shown("WinComeDown"));
    EXPECT_EQ(players.GetOwnPlayer()->mCoins, 400);
    EXPECT_EQ(Text("LabelMyMoney_inFortuneDlg"), "400");
}

}  // namespace
