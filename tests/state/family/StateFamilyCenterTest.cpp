// The family centre against a scripted server: the entry requests in order, the tabs, the way
// back, the ranking pages, the search, the detail cache, visits, founding, and the own family's
// lists, menus, confirmations and answers.
#include "state/family/StateFamilyCenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlDragView.h"
#include "2DControl/CtlScrollBar.h"
#include "BroadcastLayouts.h"
#include "DialogControls.h"
#include "MsgHelpers.h"
#include "PlayerHand.h"
#include "dialog/DialogControls.h"
#include "state/family/FamilyCenterControls.h"
#include "FamilyLayouts.h"
#include "FamilyTyping.h"
#include "HallDialogLayouts.h"
#include "HallLayouts.h"
#include "ItemDialogLayouts.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoLayouts.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/WordFilter.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/DodozCallDlg.h"
#include "dialog/family/FamilyNickNameAmendDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundTables.h"
#include "system/InputMgrDInput.h"
#include "system/UIPicMngr.h"
#include "system/InstanceMgr.h"
#include "system/UserSettings.h"
#include "store/FamilyShopData.h"
#include "store/SmallStores.h"
#include "CallRef.h"

using dialog_controls::Press;
using dialog_controls::Shown;
using dialog_controls::Text;

namespace {

std::vector<std::pair<std::string, std::string>> FamilyTestLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = FamilyCentreLayouts();
    for (auto& file : HallDialogLayouts()) layouts.push_back(std::move(file));
    for (auto& file : PlayerInfoLayouts()) layouts.push_back(std::move(file));
    for (auto& file : ItemDialogLayouts()) layouts.push_back(std::move(file));
    for (auto& file : CallCardFiles()) layouts.push_back(std::move(file));
    // The demo's pictures: the emblem bar's handle takes a press where its picture is.
    for (auto& file : FamilyCentrePictureFiles()) layouts.push_back(std::move(file));
    for (auto& file : PlainPictureSetFiles("SecurityPassword\\")) layouts.push_back(std::move(file));
    return layouts;
}

struct FcOwn {
    const char* name = "";
    int32_t id = 0;
    uint8_t duty = 0;
    uint8_t formal = 0;
};

plat::CMsg RankingMsg(uint16_t id, int count, uint8_t open = 1) {
    plat::CMsg msg(id);
    msg << int32_t{0} << static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i)
        msg << static_cast<uint32_t>(100 + i) << ("家族" + std::to_string(i + 1)) << uint8_t{3}
            << static_cast<uint32_t>(1000 - i) << static_cast<uint8_t>(i) << open << std::string("口号");
    return msg;
}

plat::CMsg DetailMsg(uint32_t id, const std::string& name, uint8_t open) {
    plat::CMsg msg(7546);
    msg << int32_t{0} << id << name << std::string("族长") << uint16_t{7} << uint32_t{50} << uint32_t{60} << uint8_t{2}
        << uint16_t{40} << uint16_t{23} << uint32_t{900} << std::string("简介") << uint8_t{0} << open
        << std::string("口号");
    return msg;
}

struct FcRow {
    const char* name;
    int32_t level;
    uint8_t duty;
};

plat::CMsg RosterMsg(const std::vector<FcRow>& rows) {
    plat::CMsg msg(7550);
    msg << int32_t{0} << static_cast<int32_t>(rows.size());
    for (const FcRow& r : rows)
        msg << std::string(r.name) << static_cast<uint32_t>(r.level) << uint32_t{5} << uint8_t{1} << r.duty
            << std::string(FamilyDutyTitle(r.duty));
    msg << uint8_t{0};
    return msg;
}

plat::CMsg ApplicantsMsg(const std::vector<FcRow>& rows) {
    plat::CMsg msg(7548);
    msg << int32_t{0} << static_cast<int32_t>(rows.size());
    for (const FcRow& r : rows) msg << std::string(r.name) << static_cast<uint32_t>(r.level) << uint8_t{0};
    msg << uint8_t{0};
    return msg;
}

class FamilyCentreTest : public ::testing::Test {
protected:
    FamilyCentreTest() : ui(FamilyTestLayouts()) {
        ui.States().SetStateFactory([](int id) -> IState* {
            if (id == CStateFamilyCenter::STATE_ID) return new CStateFamilyCenter();
            return new RecordingState();
        });
        CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~FamilyCentreTest() override {
        ui.States().Release();
        CWordFilter::LoadWordList(std::string());
    }

    CStateFamilyCenter* Centre() { return dynamic_cast<CStateFamilyCenter*>(ui.States().GetState()); }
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
    void MakeOwn(const FcOwn& family) {
        CPlayerInfo own;
        own.Clear();
        std::strcpy(own.name, "Me");
        std::strcpy(own.familyName, family.name);
        own.familyId = family.id;
        own.familyByteA = family.duty;
        own.familyByteB = family.formal;
        players.AddPlayer(own, true, true);
    }
    // From the hall into the centre: the entry requests are the script's first steps.
    void Enter(const FcOwn& family) {
        ASSERT_TRUE(ui.StartState());
        MakeOwn(family);
        ui.States().RequestState(16);
        ASSERT_TRUE(RunUntil([&] { return Running(16); }));
        peer.Expect(7539);
        peer.Expect(7535);
        peer.Expect(7537);
        if (family.name[0]) {
            peer.Expect(7545).Text(family.name);
            peer.Expect(7549).U32(static_cast<uint32_t>(family.id));
            peer.Expect(7547).U32(static_cast<uint32_t>(family.id));
        }
        ui.States().RequestState(CStateFamilyCenter::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return Running(CStateFamilyCenter::STATE_ID); }));
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
        // The opening effects end before the player's first click.
        ui.Frames(40);
    }
    void Deliver(const plat::CMsg& msg, CallRef<bool()> done) {
        peer.Send(msg);
        ASSERT_TRUE(RunUntil(done)) << msg.GetID();
    }
    // Waits for the script to take what the client sent.
    void Sent() {
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
    int RankRows() {
        auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("RankList"));
        return list ? list->GetRowCount() : -1;
    }
    std::string Cell(const char* list, int row, int column) {
        std::string text;
        if (auto* rows = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list))) rows->GetItemText(row, column, text);
        return text;
    }
    void Type(const char* edit, const std::string& text) { TypeOver(ui, edit, text); }
    void PressRow(const char* list, int row, bool right = false, bool twice = false) {
        if (right) ui.RightClickRow(list, row);
        else if (twice) ui.DoubleClickRow(list, row);
        else ui.ClickRow(list, row);
    }
    // Opens the list's menu on the row and presses the item of that text.
    void Menu(const char* list, int row, const char* item) {
        PressRow(list, row, true);
        const bool formal = std::strcmp(list, "formalmember") == 0;
        for (int i = 0; i < (formal ? 5 : 3); ++i) {
            const std::string control = FcName(formal ? "Formal_Pop" : "Apply_Pop", i);
            if (Shown(control) && Text(control) == item) return Press(control);
        }
        ADD_FAILURE() << item;
    }
    // The request the security password holds, by id and its first text; "" when none is held.
    std::string Held() {
        CSecurityPassword* guard = CSecurityPassword::GetInstance();
        if (!guard->HasHeldRequest()) return "";
        plat::CMsg held = guard->GetHeldRequest();
        held.Clear();
        std::string text;
        if (held.GetPayloadSize() > 0) held >> text;
        return std::to_string(held.GetID()) + " " + text;
    }
    // Enters with a head of a family of 23 members and two applicants, on the own page's admin tab.
    void EnterOwnAdmin(uint8_t duty = kFamilyHead) {
        Enter({"舞团", 7, duty, 1});
        std::vector<FcRow> members = {{"Me", 30, duty}};
        for (int i = 1; i < 23; ++i)
            members.push_back({nullptr, 10 + i, static_cast<uint8_t>(i == 1 ? kFamilyViceHead : i < 4 ? kFamilyManager : 0)});
        std::vector<std::string> names;
        for (size_t i = 1; i < members.size(); ++i) names.push_back("成员" + std::to_string(i));
        for (size_t i = 1; i < members.size(); ++i) members[i].name = names[i - 1].c_str();
        Deliver(RosterMsg(members), [&] { return family.m_ownFamily.m_vecMembers.size() == 23; });
        Deliver(ApplicantsMsg({{"申请甲", 12, 0}, {"申请乙", -1, 0}}),
                [&] { return family.m_ownFamily.m_vecApplicants.size() == 2; });
        Press("Button2");
        ASSERT_TRUE(RunUntil([&] { return Shown("Family2"); }));
        Press("memberadmin");
    }

    CUserSettings settings;
    CPlayerMgr players;
    CFamilyShopData family;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    // The screen's pictures give the controls built from them their size (the emblem bar's handle).
    CUIPicMgr pictures;
};

TEST_F(FamilyCentreTest, EnteringFromTheHallAsksInOrderAndShowsTheRankingPage) {
    Enter({"舞团", 7, kFamilyHead, 1});
    EXPECT_EQ(Centre()->Page(), 1);
    EXPECT_TRUE(Shown("Family1"));
    EXPECT_FALSE(Shown("Family2"));
    EXPECT_TRUE(Shown("seemyfamily"));
    EXPECT_FALSE(Shown("ApplyJoin"));
    EXPECT_TRUE(Shown("dibandfamily"));
    Deliver(RankingMsg(7536, 3), [&] { return RankRows() == 3; });
    EXPECT_EQ(Cell("RankList", 0, 1), "家族1");
    EXPECT_EQ(Cell("RankList", 2, 2), "998");
    Deliver(plat::CMsg(7540) << int32_t{0} << uint32_t{1} << std::string("头号") << std::string("老大") << uint16_t{77},
            [&] { return Text("renqiFamily") == "头号"; });
    EXPECT_EQ(Text("Leader"), "老大");
    EXPECT_EQ(Text("highest"), "77");
}

TEST_F(FamilyCentreTest, TabsRefusedByFamilyStateAndEscapeGoesBackToTheHall) {
    Enter({"", 0, 0, 0});
    EXPECT_TRUE(Shown("ApplyJoin"));
    Press("Button2");
    EXPECT_EQ(ui.TakeBoxText(), "对不起，您还没有家族！");
    EXPECT_EQ(Centre()->Page(), 1);
    Press("Button0");
    ASSERT_TRUE(RunUntil([&] { return Shown("Family0") && !Shown("Family1"); }));
    EXPECT_FALSE(Shown("Family0.1"));
    ui.PressKey("Escape");
    ASSERT_TRUE(RunUntil([&] { return Running(16); }));
    EXPECT_EQ(ui.States().m_nHallAction, 11);
}

// Building the screen makes the playing track's title due again: it shows on every visit, also
// when the same track already showed on the last one.
TEST_F(FamilyCentreTest, TheTrackTitleShowsOnEveryVisit) {
    std::unique_ptr<CSysMusic> ownMusic;
    if (CSysMusic::Instance() == nullptr) ownMusic = std::make_unique<CSysMusic>();
    CSysMusic* music = CSysMusic::Instance();
    music->m_bgmKind = 16;
    // The banner scrolls its title through the label.
    auto title = [] {
        auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"));
        return label ? label->GetMarqueeText() : std::string("<none>");
    };
    Enter({"", 0, 0, 0});
    EXPECT_EQ(title(), BgmTitle(16));
    // Ten seconds on, the title fades: the track counts as shown on this screen.
    ui.Frames(1, 10001);
    EXPECT_FALSE(music->m_bgmChanged);
    ui.PressKey("Escape");
    ASSERT_TRUE(RunUntil([&] { return Running(16); }));
    peer.Expect(7539);
    peer.Expect(7535);
    peer.Expect(7537);
    ui.States().RequestState(CStateFamilyCenter::STATE_ID);
    ASSERT_TRUE(RunUntil([&] { return Running(CStateFamilyCenter::STATE_ID); }));
    Sent();
    ui.Frames(2);
    EXPECT_EQ(title(), BgmTitle(16));
}

// The invitation is answered here like on every social screen, and the love house's entry leaves
// through the closing effects for the hall, which walks on to the love house (the hall asks for
// the guide task: the centre does not).
TEST_F(FamilyCentreTest, TheLoveHouseInvitationIsAnsweredAndItsEntryLeavesThroughTheHall) {
    players.fameAnnounceEnabled = 1;
    Enter({"", 0, 0, 0});
    EXPECT_EQ(players.fameAnnounceEnabled, 0) << "the login's fame announcement is not due after the centre";
    Deliver(plat::CMsg(13002) << std::string("阿杰") << uint8_t{5}, [&] { return ui.Mgr().GetMessageBox() != nullptr; });
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(),
              "阿杰邀请您与他一起同住爱的小屋，您是否愿意呢？如果您愿意的话，你们将会直接进入你们的新家哦");
    peer.Expect(13003).U8(1).Text("阿杰").U8(5);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    Sent();
    // The inviter's go-ahead asks to enter.
    peer.Send(plat::CMsg(13056) << int32_t{0});
    peer.Expect(13005);
    Sent();
    peer.Send(plat::CMsg(13006) << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return Centre() && Centre()->IsLeaving(); }));
    EXPECT_EQ(Centre()->NextState(), CStateFamilyCenter::LOVE_HOUSE_STATE);
    // The next message is the one sent after: the entry answer sent nothing.
    peer.Expect(7539);
    SendToServer(plat::CMsg(7539), 0);
    EXPECT_TRUE(ui.Mgr().IsFading());
    ASSERT_TRUE(RunUntil([&] { return Running(16); }));
    Sent();
    EXPECT_EQ(ui.States().m_nHallAction, 32);
    EXPECT_EQ(ui.States().m_nDeferredStateId, CStateFamilyCenter::LOVE_HOUSE_STATE);
}

TEST_F(FamilyCentreTest, TheReturnButtonLeavesForTheHallAndTakesTheCallCardAlong) {
    Enter({"舞团", 7, kFamilyMember, 1});
    // A call card on its own layer, which takes input without stopping it.
    ui.States().SetCallCardDialog(new CDodozCallDlg(0, 0, "甲对乙说:", "加油", 0xffffffff, 0));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCallCardDialog()->IsCreated(); }));
    ASSERT_TRUE(Shown("DodozCallDlg"));
    ui.States().m_nHallAction = 0;
    Press("ReturnToHall");
    EXPECT_TRUE(Centre()->IsLeaving());
    ASSERT_TRUE(RunUntil([&] { return Running(16); }));
    EXPECT_EQ(ui.States().m_nHallAction, 11);
    EXPECT_EQ(ui.States().GetCallCardDialog(), nullptr);
}

TEST_F(FamilyCentreTest, AnApplicantMayNotFoundAndAMemberPageNeedsFormalMembership) {
    Enter({"舞团", 7, 0, 0});
    EXPECT_TRUE(Shown("CancelApplyJoin"));
    Press("Button0");
    EXPECT_EQ(ui.TakeBoxText(), "对不起，您已加入或正在申请加入某家族！");
    Press("Button2");
    EXPECT_EQ(ui.TakeBoxText(), "对不起，您还没有家族！");
    EXPECT_EQ(Centre()->Page(), 1);
}

// The label window's moves (numbers are pages counted from 1).
TEST_F(FamilyCentreTest, RankingPagesMoveTheLabelWindow) {
    Enter({"", 0, 0, 0});
    struct Step {
        const char* press;
        int page;         // expected current page
        int firstLabel;   // number on the first label
        bool greyedPast;  // labels past the last page are grey
    };
    struct Case {
        int families;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // 57 families, last page 8.
        {57, {{"RankNum6", 7, 1, false}, {"Pagedown", 8, 8, true}, {"Pagedown", 8, 8, true}, {"Pageup", 7, 1, false},
              {"PageupToHome", 1, 1, false}, {"PagedownToEnd", 8, 8, true}, {"PageupToHome", 1, 1, false},
              {"RankNum1", 2, 1, false}, {"PagedownToEnd", 2, 1, false}}},
        // 100 families, last page 13.
        {100, {{"RankNum2", 3, 1, false}, {"PageupToHome", 1, 1, false}, {"PagedownToEnd", 8, 8, true},
               {"Pagedown", 9, 8, true}, {"Pagedown", 10, 8, true}, {"PageupToHome", 3, 1, false}}},
        // 20 families, three pages: label 5 has no rows.
        {20, {{"RankNum4", 1, 1, false}, {"Pageup", 1, 1, false}, {"RankNum2", 3, 1, false}, {"Pagedown", 3, 1, false}}},
    };
    for (const Case& c : cases) {
        family.m_popularRank.clear();
        Deliver(RankingMsg(7536, c.families), [&] { return family.m_popularRank.size() == static_cast<size_t>(c.families); });
        Press("renqi");
        for (const Step& step : c.steps) {
            Press(step.press);
            const std::string what = std::to_string(c.families) + " families, " + step.press;
            EXPECT_EQ(Centre()->RankRowStart(), (step.page - 1) * 8) << what;
            EXPECT_EQ(Text("RankNum0"), std::to_string(step.firstLabel)) << what;
            EXPECT_EQ(Centre()->RankLabel(), step.page - step.firstLabel) << what;
            EXPECT_EQ(RankRows(), std::min(8, c.families - (step.page - 1) * 8)) << what;
            auto* last = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("RankNum6"));
            ASSERT_NE(last, nullptr);
            if (step.page - step.firstLabel != 6) {
                EXPECT_EQ(last->GetColor() == 0xFFC4C4C4u, step.greyedPast) << what;
            }
        }
    }
}

TEST_F(FamilyCentreTest, SearchSendsTwelveBytesAndAnEmptyAnswerReturnsToTheRanking) {
    Enter({"", 0, 0, 0});
    Deliver(RankingMsg(7536, 5), [&] { return RankRows() == 5; });
    Type("SearchFamily", "abcdefghijklmno");
    peer.Expect(7527).Text("abcdefghijkl");
    Press("Search");
    Sent();
    Deliver(plat::CMsg(7528) << uint32_t{0} << uint8_t{0}, [&] { return family.m_bySearchMore == 0; });
    EXPECT_EQ(ui.TakeBoxText(), "未找到匹配的家族");
    EXPECT_FALSE(Centre()->SearchMode());
    EXPECT_EQ(RankRows(), 5);
    // A double-byte character is not split at the twelfth byte; Enter in the box searches too.
    Type("SearchFamily", "abcdefghijk舞团");
    peer.Expect(7527).Text("abcdefghijk");
    ASSERT_TRUE(ui.PressKey("Return"));
    Sent();
    Deliver(plat::CMsg(7528) << uint32_t{1} << uint32_t{9} << std::string("寻到") << uint32_t{1} << uint32_t{2}
                             << std::string("") << uint8_t{1} << uint8_t{0},
            [&] { return Centre()->SearchMode(); });
    EXPECT_EQ(RankRows(), 1);
    EXPECT_EQ(Cell("RankList", 0, 1), "寻到");
}

TEST_F(FamilyCentreTest, CachedDetailsSendNoSecondRequestAndClosedFamiliesAreNotVisited) {
    Enter({"舞团", 101, 0, 1});
    Deliver(RankingMsg(7536, 3, 0), [&] { return RankRows() == 3; });
    peer.Expect(7545).Text("家族1");
    PressRow("RankList", 0);
    Sent();
    Deliver(DetailMsg(100, "家族1", 0), [&] { return Text("Info1") == "家族1"; });
    EXPECT_EQ(Text("Info4"), "23/40");
    EXPECT_EQ(Text("Info6"), "未开放");
    SetLabelText("Info1", "");
    // Pressed again after a while (a second press at once would be a double click): the cached
    // details are shown again and nothing is sent.
    ui.Frames(static_cast<int>(CInputMgrDInput::kDoubleClickTime / UiSession::kFrameMs) + 1);
    PressRow("RankList", 0);
    EXPECT_EQ(Text("Info1"), "家族1");
    // A closed family that is not the own one is refused before any request.
    PressRow("RankList", 0, false, true);
    EXPECT_EQ(ui.TakeBoxText(), "对不起，该家族未开放!");
    // The own closed family is visited: each press of the double click asks for its details (the
    // next messages after the cached press), and the double click visits.
    std::strcpy(players.GetOwnPlayer()->familyName, "家族2");
    peer.Expect(7545).Text("家族2");
    peer.Expect(7545).Text("家族2");
    peer.Expect(7541).U32(101);
    PressRow("RankList", 1, false, true);
    Sent();
    EXPECT_EQ(family.m_dwRoomFamilyId, 101u);
    Deliver(plat::CMsg(7542) << int32_t{0}, [&] { return Centre() && Centre()->IsLeaving(); });
    EXPECT_EQ(Centre()->NextState(), CStateFamilyCenter::ROOM_STATE);
}

TEST_F(FamilyCentreTest, ApplyingAndWithdrawingAskFirstAndSwapTheButtons) {
    Enter({"", 0, 0, 0});
    Deliver(RankingMsg(7536, 3), [&] { return RankRows() == 3; });
    peer.Expect(7545).Text("家族1");
    PressRow("RankList", 0);
    Sent();
    Deliver(DetailMsg(100, "家族1", 1), [&] { return Text("Info1") == "家族1"; });
    Press("ApplyJoin");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要加入家族1吗?");
    ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
    EXPECT_TRUE(Shown("ApplyJoin"));
    Press("ApplyJoin");
    peer.Expect(7510).Text("家族1");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    EXPECT_FALSE(Shown("ApplyJoin"));
    EXPECT_TRUE(Shown("CancelApplyJoin"));
    peer.Send(plat::CMsg(7511) << int32_t{0});
    peer.Expect(2000);
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    Sent();
    EXPECT_EQ(ui.TakeBoxText(), "您的申请已经提交给家族族长,请耐心等待回复");
    Press("CancelApplyJoin");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要取消加入家族申请吗？");
    peer.Expect(7531);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    EXPECT_TRUE(Shown("ApplyJoin"));
    EXPECT_FALSE(Shown("CancelApplyJoin"));
    peer.Send(plat::CMsg(7532) << int32_t{2});
    peer.Expect(2000);
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    Sent();
    EXPECT_EQ(ui.TakeBoxText(), "您的申请已被拒绝");
}

TEST_F(FamilyCentreTest, TheHeadSavesTheFamilysInformationAndEntersItsRoom) {
    Enter({"舞团", 7, kFamilyHead, 1});
    Press("Button2");
    ASSERT_TRUE(RunUntil([&] { return Shown("Family2") && Shown("Family2.0"); }));
    Type("editfamilyinfo", "新简介");
    Type("editslogan", "新口号");
    if (!FcPressed("IsOpen")) Press("IsOpen");
    EXPECT_TRUE(FcPressed("IsOpen"));
    peer.Expect(7551).U8(1).Text("新简介").Text("新口号");
    Press("SaveInfo");
    Sent();
    // A saved edit asks for the family's details again.
    peer.Send(plat::CMsg(7552) << int32_t{0});
    peer.Expect(7545).Text("舞团");
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    Sent();
    EXPECT_EQ(ui.TakeBoxText(), "家族信息修改成功！");
    Deliver(DetailMsg(7, "舞团", 0), [&] { return Text("familyinfo0") == "舞团"; });
    EXPECT_EQ(Text("familyinfo2"), "23/40");
    EXPECT_EQ(Text("familyinfo4"), "1");
    EXPECT_EQ(Text("familyinfo7"), "900");
    for (const auto& [edit, text] : {std::pair{"editfamilyinfo", "简介"}, std::pair{"editslogan", "口号"}}) {
        auto* box = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(edit));
        ASSERT_NE(box, nullptr) << edit;
        EXPECT_EQ(box->GetText(), text) << edit;
    }
    // The own family's room is entered even while it is closed to visitors.
    peer.Expect(7541).U32(7);
    Press("enterfrommyfamily");
    Sent();
    EXPECT_EQ(family.m_dwRoomFamilyId, 7u);
}

TEST_F(FamilyCentreTest, FoundingChecksItsFormAndSendsThroughTheGuard) {
    Enter({"", 0, 0, 0});
    Press("Button0");
    ASSERT_TRUE(RunUntil([&] { return Shown("Family0"); }));
    peer.Expect(7500);
    Press("CreatFamily");
    Sent();
    Deliver(plat::CMsg(7501) << int32_t{0}, [&] { return Shown("Family0.1"); });
    struct Case {
        const char* name;
        const char* slogan;
        const char* intro;
        int check;  // emblem check box pressed, -1 none
        const char* refusal;
    };
    const Case refusals[] = {
        {"", "", "", -1, "请选择家族徽章"},
        {"", "口号", "简介", 0, "请输入家族名称"},
        {"舞者", "", "简介", 0, "请输入家族口号"},
        {"舞者", "口号", "", 0, "请输入家族简介"},
        {"坏蛋团", "口号", "简介", 0, "名称包含非法字符，请重新输入"},
        {"ab%c", "口号", "简介", 0, "名称包含非法字符，请重新输入"},
        {"%abc", "口号", "简介", 0, "名称包含非法字符，请重新输入"},
    };
    for (const Case& c : refusals) {
        Type("EditFamilyName", c.name);
        Type("EditAffiche", c.slogan);
        Type("EditIntro", c.intro);
        for (int i = 0; i < 10; ++i)
            if (FcPressed(FcName("emblemcheck", i))) Press(FcName("emblemcheck", i));
        if (c.check >= 0) Press(FcName("emblemcheck", c.check));
        Press("submitcreate");
        EXPECT_EQ(ui.TakeBoxText(), c.refusal) << c.name;
    }
    // The name check sends the filtered name, and refuses "%" anywhere.
    Type("EditFamilyName", "%舞");
    Press("checkname");
    EXPECT_EQ(ui.TakeBoxText(), "名称包含非法字符，请重新输入");
    Type("EditFamilyName", "坏蛋团");
    peer.Expect(7525).Text(CWordFilter().FilterText("坏蛋团"));
    Press("checkname");
    Sent();

    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("familycreat_scoll"));
    ASSERT_NE(scroll, nullptr);
    // The bar's handle dragged half way down its track.
    const hand::ControlReach handle = hand::ReachThis(*scroll->GetHandle());
    ASSERT_TRUE(handle.Reachable()) << handle.Describe();
    const plat::RECT track = scroll->GetTrack();
    const plat::RECT& thumb = scroll->GetHandle()->m_rcDisplay;
    const int travel = track.bottom - track.top - (thumb.bottom - thumb.top);
    hand::MovePointer(handle.x, handle.y);
    ui.Frame();
    hand::PressPointer(false, true, handle.x, handle.y);
    ui.Frame();
    hand::MovePointer(handle.x, handle.y + travel / 2);
    ui.Frame();
    hand::PressPointer(false, false, handle.x, handle.y + travel / 2);
    ui.Frame();
    ASSERT_EQ(scroll->GetPos(), 20);
    Press("emblemcheck3");
    EXPECT_EQ(Centre()->ChosenEmblem(), 23);
    Type("EditFamilyName", "舞者");
    Type("EditAffiche", "口号");
    Type("EditIntro", "简介");
    Press("submitcreate");
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要建立“舞者”家族吗？");
    peer.Expect(7502).Text("舞者").Text("口号").Text("简介").U16(23);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    // Out: the form is not sent again before its answer.
    EXPECT_FALSE(ui.CanClick("submitcreate"));
    // The script sends the answer, then takes what the client sends after it.
    peer.Send(plat::CMsg(7503) << int32_t{0});
    peer.Expect(2000);
    peer.Expect(7549).U32(0);
    ASSERT_TRUE(RunUntil([&] { return Centre()->Page() == 1; }));
    Sent();
    EXPECT_TRUE(Shown("seemyfamily"));
}

// The founding uses up a founding card: with a security password set the guard holds it, the form
// is not sent again meanwhile, an answer before it went out changes nothing, and the password
// box's cancel gives the button back.
TEST_F(FamilyCentreTest, FoundingWaitsForTheSecurityPasswordOnce) {
    Enter({"", 0, 0, 0});
    Press("Button0");
    ASSERT_TRUE(RunUntil([&] { return Shown("Family0"); }));
    peer.Expect(7500);
    Press("CreatFamily");
    Sent();
    Deliver(plat::CMsg(7501) << int32_t{0}, [&] { return Shown("Family0.1"); });
    Type("EditFamilyName", "舞者");
    Type("EditAffiche", "口号");
    Type("EditIntro", "简介");
    Press("emblemcheck2");
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Press("submitcreate");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_EQ(Held(), "7502 舞者");
    EXPECT_FALSE(ui.CanClick("submitcreate"));
    peer.Send(plat::CMsg(7503) << int32_t{0});
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] { return ++frames > 30; }));
    EXPECT_EQ(Centre()->Page(), 0) << "no founding went out yet";
    EXPECT_EQ(Held(), "7502 舞者");
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("submitcreate"); }));
    EXPECT_EQ(Held(), "");
    guard->Reset();
    // Nothing went out: the next message is the one sent after.
    peer.Expect(7539);
    SendToServer(plat::CMsg(7539), 0);
    Sent();
}

TEST_F(FamilyCentreTest, MenusFollowBothDuties) {
    struct Case {
        uint8_t own, target;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {0, 255, {"玩家信息"}},
        {1, 0, {"玩家信息"}},
        {2, 0, {"玩家信息", "任命管理员"}},
        {2, 1, {"玩家信息", "罢免管理员"}},
        {2, 2, {"玩家信息"}},
        {2, 255, {"玩家信息"}},
        {255, 0, {"玩家信息", "任命管理员", "开除成员"}},
        {255, 1, {"玩家信息", "修改头衔", "任命副族长", "罢免管理员", "开除成员"}},
        {255, 2, {"玩家信息", "修改头衔", "转让族长", "罢免副族长", "开除成员"}},
        {255, 255, {"玩家信息", "修改头衔"}},
        {7, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items;
        for (const char* item : FamilyMemberMenu(c.own, c.target)) items.emplace_back(item);
        EXPECT_EQ(items, c.items) << int(c.own) << " on " << int(c.target);
    }
    EXPECT_EQ(FamilyApplicantMenu(0).size(), 1u);
    EXPECT_EQ(FamilyApplicantMenu(1).size(), 3u);
}

TEST_F(FamilyCentreTest, TwentyThreeMembersPageByTenAndTheMenuShowsTheHeadsItems) {
    EnterOwnAdmin();
    EXPECT_TRUE(Shown("Family2.1"));
    EXPECT_EQ(Text("memberlisttotal"), "3");
    EXPECT_EQ(Text("applylisttotal"), "1");
    EXPECT_EQ(Cell("formalmember", 0, 2), "Me");  // the head first
    EXPECT_EQ(Cell("applymember", 1, 2), "???");
    for (int i = 0; i < 3; ++i) Press("memberpagedown");
    EXPECT_EQ(Centre()->MemberRowStart(), 0);
    Press("memberpageup");
    EXPECT_EQ(Centre()->MemberRowStart(), 20);
    EXPECT_EQ(Text("memberlistcur"), "3");
    Press("applypagedown");
    EXPECT_EQ(Centre()->ApplicantRowStart(), 0);
    Press("memberpagedown");  // back to the first page
    // The head on a vice head (row 1): the five items.
    PressRow("formalmember", 1, true);
    EXPECT_TRUE(Shown("Formal_Pop_Menu"));
    EXPECT_EQ(Text("Formal_Pop2"), "转让族长");
    EXPECT_TRUE(Shown("Formal_Pop4"));
    PressRow("applymember", 0, true);
    EXPECT_TRUE(Shown("Apply_Pop_Menu"));
    EXPECT_FALSE(Shown("Formal_Pop_Menu"));
    EXPECT_EQ(Text("Apply_Pop1"), "批准加入");
}

// A member's profile writes mail from the centre, and that mail dialog reads the mailbox here as
// anywhere: the list fills the shared store before it reaches the dialog, and a mail opens.
TEST_F(FamilyCentreTest, TheProfilesMailReadsTheMailboxInTheCentre) {
    std::unique_ptr<CMailStore> store;
    if (CMailStore::Instance() == nullptr) store = std::make_unique<CMailStore>();
    CMailStore::Instance()->Clear();
    EnterOwnAdmin();
    for (uint16_t id : {2169, 5023, 54120, 57009, 17008, 56000, 2100, 2000, 2029, 7597}) peer.Ignore(id);
    // The member's details come back and the profile offers to write to him.
    peer.Answer(2037, [](plat::CMsg& asked) {
        std::string name;
        asked.Clear();
        asked >> name;
        PlayerDetailFields member;
        member.name = name;
        return std::vector<plat::CMsg>{PlayerDetailMsg(member)};
    });
    Menu("formalmember", 1, "玩家信息");
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("SendMail"); }));
    peer.Expect(6000);
    Press("SendMail");
    Sent();
    auto* address = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("EditMailAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->GetText(), "成员1");
    plat::CMsg box(6001);
    box << uint32_t{1} << uint8_t{0} << uint32_t{41} << std::string("阿甲") << std::string("你好")
        << std::string("十二月") << uint32_t{2147483647} << uint8_t{0};
    Deliver(box, [&] { return Cell("MailShowList", 0, 1) == "阿甲"; });
    ASSERT_NE(CMailStore::Instance()->Find(41), nullptr);
    // The letter being written holds the list until the player puts it away.
    EXPECT_FALSE(ui.CanClick("MailShowList"));
    Press("CloseSend");
    peer.Expect(6002).U32(41);
    PressRow("MailShowList", 0);
    Sent();
    plat::CMsg read(6003);
    read << uint32_t{41} << int32_t{0} << std::string("周末见") << int32_t{2147483647} << uint16_t{0}
         << std::string() << uint8_t{0} << std::string() << uint16_t{0} << uint8_t{0};
    Deliver(read, [&] { return Text("MailTextLabel") == "周末见"; });
    EXPECT_EQ(Text("MailSenderLabel"), "阿甲");
    CMailStore::Instance()->Clear();
}

// Every confirmation's request, and how its answer changes the lists.
TEST_F(FamilyCentreTest, ConfirmationsSendTheirBytesAndAnswersChangeTheLists) {
    EnterOwnAdmin();
    const CFamilyInfo& own = family.m_ownFamily;
    auto member = [&](const char* name) { return FindFamilyRow(own.m_vecMembers, name); };
    auto menu = [&](const char* list, int row, const char* item) { Menu(list, row, item); };
    // Rows after the sort: Me (head), 成员1 (vice head), 成员3, 成员2 (managers), members by level.
    ASSERT_EQ(Cell("formalmember", 1, 2), "成员1");
    ASSERT_EQ(Cell("formalmember", 2, 2), "成员3");
    ASSERT_EQ(Cell("formalmember", 4, 2), "成员22");

    menu("formalmember", 4, "任命管理员");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要将成员22任命为管理员吗？");
    peer.Expect(7563).U8(1).Text("成员22");
    ui.AnswerBox("Dialog-OK");
    Sent();
    Deliver(plat::CMsg(7564) << int32_t{0}, [&] { return member("成员22")->m_byDuty == kFamilyManager; });
    EXPECT_STREQ(member("成员22")->m_szTitle, "管理员");
    ui.TakeBoxText();

    // 成员22 is a manager now and sorts before 成员3.
    ASSERT_EQ(Cell("formalmember", 3, 2), "成员3");
    menu("formalmember", 3, "任命副族长");
    peer.Expect(7565).U8(1).Text("成员3");
    ui.AnswerBox("Dialog-OK");
    Sent();
    Deliver(plat::CMsg(7566) << int32_t{0}, [&] { return member("成员3")->m_byDuty == kFamilyViceHead; });
    ui.TakeBoxText();

    // The expel answer names the member that goes: with two expels out, the answer to the first
    // may arrive after the second was asked.
    const int expelRow = 5;
    const std::string expelled = Cell("formalmember", expelRow, 2);
    const std::string asked = Cell("formalmember", expelRow + 1, 2);
    ASSERT_NE(expelled, asked);
    menu("formalmember", expelRow, "开除成员");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要开除" + expelled + "吗?");
    peer.Expect(7512).Text(expelled);
    ui.AnswerBox("Dialog-OK");
    Sent();
    menu("formalmember", expelRow + 1, "开除成员");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要开除" + asked + "吗?");
    peer.Expect(7512).Text(asked);
    ui.AnswerBox("Dialog-OK");
    Sent();
    Deliver(plat::CMsg(7513) << int32_t{0} << expelled, [&] { return member(expelled.c_str()) == nullptr; });
    EXPECT_EQ(ui.TakeBoxText(), "开除" + expelled + "成功");
    EXPECT_NE(member(asked.c_str()), nullptr);
    EXPECT_EQ(own.m_vecMembers.size(), 22u);
    // An answer naming no member removes nobody.
    Deliver(plat::CMsg(7513) << int32_t{0} << std::string("别人"), [&] {
        auto* box = ui.Mgr().GetMessageBox();
        return box && box->GetText() == "开除别人成功";
    });
    EXPECT_EQ(ui.TakeBoxText(), "开除别人成功");
    EXPECT_EQ(own.m_vecMembers.size(), 22u);
    Deliver(plat::CMsg(7513) << int32_t{0} << asked, [&] { return member(asked.c_str()) == nullptr; });
    EXPECT_EQ(ui.TakeBoxText(), "开除" + asked + "成功");
    EXPECT_EQ(own.m_vecMembers.size(), 21u);

    menu("applymember", 0, "批准加入");
    peer.Expect(7514).U16(1).U8(1).Text("申请甲");
    ui.AnswerBox("Dialog-OK");
    Sent();
    Deliver(plat::CMsg(7515) << int32_t{1} << uint8_t{1}, [&] { return member("申请甲") != nullptr; });
    EXPECT_EQ(ui.TakeBoxText(), "通过了1个人的加入申请");
    EXPECT_EQ(member("申请甲")->m_byDuty, kFamilyMember);
    EXPECT_EQ(member("申请甲")->m_nValue, 0);
    EXPECT_EQ(member("申请甲")->m_nLevel, 12);
    EXPECT_EQ(FindFamilyRow(own.m_vecApplicants, "申请甲"), nullptr);

    // The title dialog sends 7567 and closes; the answer's title goes to the member.
    const std::string vice = Cell("formalmember", 1, 2);
    menu("formalmember", 1, "修改头衔");
    auto* title = dynamic_cast<CFamilyNickNameAmendDlg*>(Centre()->Dialog(CStateFamilyCenter::SLOT_TITLE));
    ASSERT_NE(title, nullptr);
    dialog_controls::RunUntilOpened(*title, ui);
    Type("amend", "大护法");
    peer.Expect(7567).Text(vice).Text("大护法");
    Press("save");
    Sent();
    ASSERT_TRUE(RunUntil([&] { return Centre()->Dialog(CStateFamilyCenter::SLOT_TITLE) == nullptr; }));
    Deliver(plat::CMsg(7568) << int32_t{0} << std::string("大护法"),
            [&] { return std::string(member(vice.c_str())->m_szTitle) == "大护法"; });
    ui.TakeBoxText();

    // The transfer goes through the guard; after it the old head is a member and leaves by exit.
    menu("formalmember", 1, "转让族长");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要将家族长转让给" + vice + "吗？");
    peer.Expect(7569).Text(vice);
    ui.AnswerBox("Dialog-OK");
    Sent();
    peer.Send(plat::CMsg(7570) << int32_t{0});
    peer.Expect(2000);
    ASSERT_TRUE(RunUntil([&] { return member(vice.c_str())->m_byDuty == kFamilyHead; }));
    Sent();
    EXPECT_EQ(member("Me")->m_byDuty, kFamilyMember);
    EXPECT_STREQ(member("Me")->m_szTitle, "");
    EXPECT_STREQ(member(vice.c_str())->m_szTitle, "家族长");
    EXPECT_FALSE(Shown("dibandfamily"));
    EXPECT_TRUE(Shown("exitfamily"));
}

// Two appointments or two approvals out at once: the answers name no one and come in the order
// asked, so each changes the row its own question named.
TEST_F(FamilyCentreTest, ChangesOutAtOnceEachTakeTheirOwnAnswer) {
    EnterOwnAdmin();
    const CFamilyInfo& own = family.m_ownFamily;
    auto member = [&](const std::string& name) { return FindFamilyRow(own.m_vecMembers, name); };
    auto count = [&](const std::string& name) {
        int n = 0;
        for (const CFamilyMemberInfo& row : own.m_vecMembers) n += name == row.m_szName ? 1 : 0;
        return n;
    };
    // Rows 4 and 5 are plain members (成员22, 成员21).
    const std::string first = Cell("formalmember", 4, 2), second = Cell("formalmember", 5, 2);
    ASSERT_EQ(member(first)->m_byDuty, kFamilyMember);
    ASSERT_EQ(member(second)->m_byDuty, kFamilyMember);
    for (const std::string& name : {first, second}) {
        Menu("formalmember", name == first ? 4 : 5, "任命管理员");
        peer.Expect(7563).U8(1).Text(name);
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        Sent();
    }
    Deliver(plat::CMsg(7564) << int32_t{0}, [&] { return member(first)->m_byDuty == kFamilyManager; });
    ui.TakeBoxText();
    EXPECT_EQ(member(second)->m_byDuty, kFamilyMember) << "the first answer is the first question's";
    Deliver(plat::CMsg(7564) << int32_t{0}, [&] { return member(second)->m_byDuty == kFamilyManager; });
    ui.TakeBoxText();

    for (int row : {0, 1}) {
        Menu("applymember", row, "批准加入");
        peer.Expect(7514).U16(1).U8(1).Text(row == 0 ? "申请甲" : "申请乙");
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        Sent();
    }
    Deliver(plat::CMsg(7515) << int32_t{1} << uint8_t{1}, [&] { return member("申请甲") != nullptr; });
    ui.TakeBoxText();
    EXPECT_EQ(member("申请乙"), nullptr);
    Deliver(plat::CMsg(7515) << int32_t{1} << uint8_t{1}, [&] { return member("申请乙") != nullptr; });
    ui.TakeBoxText();
    EXPECT_EQ(count("申请甲"), 1);
    EXPECT_EQ(count("申请乙"), 1);
    EXPECT_TRUE(own.m_vecApplicants.empty());
    // An answer nothing was asked for changes nothing.
    const size_t members = own.m_vecMembers.size();
    Deliver(plat::CMsg(7515) << int32_t{2} << uint8_t{1}, [&] {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box && box->GetText() == "通过了2个人的加入申请";
    });
    ui.TakeBoxText();
    EXPECT_EQ(own.m_vecMembers.size(), members);
}

// An answer that re-sorts the list while a menu is open: the menu's items still act on the member
// it was opened for, not on whoever is drawn on that row by then.
TEST_F(FamilyCentreTest, AMenuActsOnThePlayerItWasOpenedFor) {
    EnterOwnAdmin();
    // Rows: Me, 成员1 (vice head), 成员3, 成员2 (managers), 成员22 (level 32), 成员21 (31), ...
    ASSERT_EQ(Cell("formalmember", 4, 2), "成员22");
    Menu("formalmember", 5, "任命管理员");
    peer.Expect(7563).U8(1).Text("成员21");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    PressRow("formalmember", 4, true);
    ASSERT_TRUE(Shown("Formal_Pop_Menu"));
    // 成员21 becomes a manager and moves up: row 4 now shows 成员2.
    Deliver(plat::CMsg(7564) << int32_t{0}, [&] { return Cell("formalmember", 4, 2) != "成员22"; });
    ui.TakeBoxText();
    bool pressed = false;
    for (int i = 0; i < 5 && !pressed; ++i) {
        const std::string control = FcName("Formal_Pop", i);
        if (Shown(control) && Text(control) == "开除成员") {
            Press(control);
            pressed = true;
        }
    }
    ASSERT_TRUE(pressed);
    ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr);
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要开除成员22吗?");
    peer.Expect(7512).Text("成员22");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
}

// The confirmations not taken above: each sends its request only on OK, with its bytes.
TEST_F(FamilyCentreTest, DismissalsRefusalsAndCancelledConfirmations) {
    EnterOwnAdmin();
    const CFamilyInfo& own = family.m_ownFamily;
    // Rows after the sort: Me (head), 成员1 (vice head), 成员3, 成员2 (managers); applicants 申请甲, 申请乙.
    struct Case {
        const char* list;
        int row;
        const char* item;
        const char* question;
        std::function<void()> expect;
        uint16_t answer;
        const char* name;  // the member the answer changes
        uint8_t dutyAfter;
        const char* titleAfter;
    };
    const Case cases[] = {
        {"formalmember", 2, "罢免管理员", "确定要将成员3降职为普通成员吗？", [&] { peer.Expect(7563).U8(0).Text("成员3"); },
         7564, "成员3", kFamilyMember, ""},
        {"formalmember", 1, "罢免副族长", "确定要将成员1降职为管理员吗？", [&] { peer.Expect(7565).U8(0).Text("成员1"); },
         7566, "成员1", kFamilyManager, "管理员"},
        {"applymember", 1, "拒绝加入", "确定要拒绝该玩家的家族申请吗?", [&] { peer.Expect(7514).U16(1).U8(0).Text("申请乙"); },
         7515, "", 0, ""},
    };
    for (const Case& c : cases) {
        // Cancel first: nothing goes out.
        Menu(c.list, c.row, c.item);
        ASSERT_NE(ui.Mgr().GetMessageBox(), nullptr) << c.item;
        EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), c.question);
        ASSERT_TRUE(ui.AnswerBox("Dialog-Cancel"));
        Menu(c.list, c.row, c.item);
        c.expect();
        ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
        Sent();
        if (c.answer == 7515) continue;
        Deliver(plat::CMsg(c.answer) << int32_t{0},
                [&] { return FindFamilyRow(own.m_vecMembers, c.name)->m_byDuty == c.dutyAfter; });
        EXPECT_STREQ(FindFamilyRow(own.m_vecMembers, c.name)->m_szTitle, c.titleAfter);
        EXPECT_EQ(ui.TakeBoxText(), "操作成功！");
    }
    // The refused applicant leaves the applicants without joining.
    Deliver(plat::CMsg(7515) << int32_t{1} << uint8_t{0}, [&] { return own.m_vecApplicants.size() == 1; });
    EXPECT_EQ(ui.TakeBoxText(), "拒绝了1个人的加入申请");
    EXPECT_EQ(FindFamilyRow(own.m_vecMembers, "申请乙"), nullptr);
    EXPECT_EQ(Text("applylisttotal"), "1");
    // The next message is the one sent after: the cancelled boxes sent nothing.
    peer.Expect(7539);
    SendToServer(plat::CMsg(7539), 0);
    Sent();
}

// The head's dissolving and handing over wait for the security password; a member's leaving does not.
TEST_F(FamilyCentreTest, TheHeadsRequestsWaitForTheSecurityPassword) {
    EnterOwnAdmin();
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Menu("formalmember", 1, "转让族长");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_EQ(Held(), "7569 成员1");
    guard->GiveUp();
    Press("familyinfo");
    ASSERT_TRUE(Shown("dibandfamily"));
    Press("dibandfamily");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要解散该家族？");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_EQ(Held(), "7506 ");
    guard->GiveUp();
    guard->Reset();
}

// Dissolving and handing the head over go once until their answer: a cancelled password box gives
// the button back, a refusal too; the head goes to the member confirmed, whatever was asked since;
// an answer nothing was asked for changes nothing.
TEST_F(FamilyCentreTest, TheHeadsRequestsGoOnceAndTheirAnswersKeepToWhatWasConfirmed) {
    EnterOwnAdmin();
    const CFamilyInfo& own = family.m_ownFamily;
    auto member = [&](const char* name) { return FindFamilyRow(own.m_vecMembers, name); };
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Press("familyinfo");
    ASSERT_TRUE(Shown("dibandfamily"));
    Press("dibandfamily");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    EXPECT_EQ(Held(), "7506 ");
    EXPECT_FALSE(ui.CanClick("dibandfamily"));
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("dibandfamily"); }));
    EXPECT_EQ(Held(), "");
    guard->Reset();
    guard->m_bPasswordSet = 0;

    Press("dibandfamily");
    peer.Expect(7506);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    EXPECT_FALSE(ui.CanClick("dibandfamily"));
    // The question's box may still be fading out: waited for by the answer's text.
    const std::string refusal = "家族中还有其他成员，无法解散！";
    Deliver(plat::CMsg(7507) << int32_t{-4}, [&] {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        return box && box->GetText() == refusal;
    });
    ui.TakeBoxText();
    ASSERT_TRUE(RunUntil([&] { return ui.CanClick("dibandfamily"); }));
    // A damaged answer gives the button back too.
    Press("dibandfamily");
    peer.Expect(7506);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    EXPECT_FALSE(ui.CanClick("dibandfamily"));
    Deliver(plat::CMsg(7507), [&] { return ui.CanClick("dibandfamily"); });

    // Rows after the sort: Me (head), 成员1 (vice head), ...; 成员22 a member on row 4.
    Press("memberadmin");
    ASSERT_EQ(Cell("formalmember", 1, 2), "成员1");
    ASSERT_EQ(Cell("formalmember", 4, 2), "成员22");
    Menu("formalmember", 1, "转让族长");
    peer.Expect(7569).Text("成员1");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() == nullptr; }));
    Menu("formalmember", 1, "转让族长");
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);  // out already: not asked again
    // An appointment asked and answered meanwhile names another member.
    Menu("formalmember", 4, "任命管理员");
    peer.Expect(7563).U8(1).Text("成员22");
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    Deliver(plat::CMsg(7564) << int32_t{0}, [&] { return member("成员22")->m_byDuty == kFamilyManager; });
    ui.TakeBoxText();
    peer.Send(plat::CMsg(7570) << int32_t{0});
    peer.Expect(2000);
    ASSERT_TRUE(RunUntil([&] { return member("成员1")->m_byDuty == kFamilyHead; }));
    Sent();
    EXPECT_EQ(member("成员22")->m_byDuty, kFamilyManager);
    EXPECT_EQ(member("Me")->m_byDuty, kFamilyMember);
    ui.TakeBoxText();
    // The same answer again: nothing asked, nothing changes and nothing is sent.
    peer.Send(plat::CMsg(7570) << int32_t{0});
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] { return ++frames > 30; }));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    peer.Expect(7539);
    SendToServer(plat::CMsg(7539), 0);
    Sent();
}

TEST_F(FamilyCentreTest, AMemberLeavesWithoutThePasswordAndTheRankingPageFollows) {
    Enter({"舞团", 7, kFamilyMember, 1});
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    guard->m_bCheckEnabled = 1;
    Press("Button2");
    ASSERT_TRUE(RunUntil([&] { return Shown("Family2"); }));
    // A tab pressed while the page still fades in: the page's exit still ends and switches.
    Press("Button1");
    ASSERT_TRUE(RunUntil([&] { return Shown("Family1") && !Shown("Family2"); }));
    Press("Button2");
    ASSERT_TRUE(RunUntil([&] { return Shown("Family2"); }));
    // Not the head: no dissolving.
    EXPECT_FALSE(Shown("dibandfamily"));
    EXPECT_FALSE(ui.CanClick("dibandfamily"));
    Press("exitfamily");
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "确定要退出家族吗？");
    peer.Expect(7506);
    ASSERT_TRUE(ui.AnswerBox("Dialog-OK"));
    Sent();
    EXPECT_EQ(Held(), "");
    guard->Reset();
    peer.Send(plat::CMsg(7507) << int32_t{0});
    peer.Expect(2000);
    ASSERT_TRUE(RunUntil([&] { return ui.Mgr().GetMessageBox() != nullptr; }));
    Sent();
    EXPECT_EQ(ui.Mgr().GetMessageBox()->GetText(), "退出家族成功");
    EXPECT_EQ(Centre()->Page(), 1);
    // The own page's exit effect plays once the box is closed; the ranking page follows.
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Family1") && !Shown("Family2"); }));
    EXPECT_TRUE(Shown("ApplyJoin"));
    EXPECT_FALSE(Shown("seemyfamily"));
}

TEST_F(FamilyCentreTest, TheTitleDialogsCancelSendsNothing) {
    EnterOwnAdmin();
    PressRow("formalmember", 1, true);
    Press("Formal_Pop1");
    auto* title = dynamic_cast<CFamilyNickNameAmendDlg*>(Centre()->Dialog(CStateFamilyCenter::SLOT_TITLE));
    ASSERT_NE(title, nullptr);
    dialog_controls::RunUntilOpened(*title, ui);
    Press("cancel");
    ASSERT_TRUE(RunUntil([&] { return Centre()->Dialog(CStateFamilyCenter::SLOT_TITLE) == nullptr; }));
    // The next message is the one sent after: nothing came between.
    peer.Expect(7539);
    SendToServer(plat::CMsg(7539), 0);
    Sent();
}

TEST_F(FamilyCentreTest, DamagedAnswersAreDroppedWhole) {
    EnterOwnAdmin();
    const size_t before = family.m_ownFamily.m_vecMembers.size();
    Deliver(plat::CMsg(7513) << int32_t{0}, [&] { return true; });  // no name
    Deliver(plat::CMsg(7515) << int32_t{1}, [&] { return true; });  // no flag
    Deliver(plat::CMsg(7546) << int32_t{0} << uint32_t{7}, [&] { return true; });
    // Answers arrive in order: once this one is drawn, the damaged ones were handled.
    Deliver(plat::CMsg(7540) << int32_t{0} << uint32_t{1} << std::string("头号") << std::string("老大") << uint16_t{7},
            [&] { return Text("renqiFamily") == "头号"; });
    EXPECT_EQ(family.m_ownFamily.m_vecMembers.size(), before);
    EXPECT_EQ(Centre()->Detail(), nullptr);
}

}  // namespace
