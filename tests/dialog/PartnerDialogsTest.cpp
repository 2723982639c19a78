// The partner team dialogs: creating a team (the name rules, the question, the answers), the team
// page as leader and member (texts, level marks, buttons, the invitation window, the answers) and
// the prize page (unlocked rows, scrolling with a kept selection, the exchange and its tooltips).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTipWindow.h"
#include "ControlLookup.h"
#include "DialogControls.h"
#include "PartnerLayouts.h"
#include "DialogHand.h"
#include "ScriptedPeer.h"
#include "UiSession.h"
#include "chat/WordFilter.h"
#include "data/PartnerMgr.h"
#include "data/PartnerPrize.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/SecurityPassword.h"
#include "dialog/partner/PartnerDialogSet.h"
#include "dialog/partner/PartnerDlg.h"
#include "dialog/partner/PartnerGrades.h"
#include "dialog/partner/PartnerInfoDlg.h"
#include "system/NameList.h"

namespace {

// Thirteen prizes in the page's order (绿钻 .. 超金钻, then 天使): the two gem costs of the grade
// table, and the grade to own first where the table names one.
std::string PartnerPrizeText() {
    struct Row {
        int32_t id;
        int a, b;
        int32_t owned;
    };
    const Row rows[] = {{100987, 20, 0, 0},       {100988, 20, 0, 100987}, {100989, 20, 0, 100988},
                        {100990, 40, 0, 0},       {100991, 40, 0, 100990}, {100992, 40, 0, 100991},
                        {100993, 60, 10, 0},      {100994, 60, 10, 100993}, {100995, 60, 10, 100994},
                        {100996, 100, 30, 0},     {100997, 100, 30, 100996}, {100998, 100, 30, 100997},
                        {100986, 200, 200, 0}};
    std::string text;
    for (const Row& r : rows) {
        char line[96];
        if (r.owned)
            std::snprintf(line, sizeof line, "%d,0,3,0,0,%d,1,1,%d,%d,%d,1\n", r.id, r.a, r.b, r.owned - 100984, r.owned);
        else
            std::snprintf(line, sizeof line, "%d,0,2,0,0,%d,1,1,%d\n", r.id, r.a, r.b);
        text += line;
    }
    return text;
}

class PartnerDialogsTest : public ::testing::Test {
protected:
    PartnerDialogsTest() : ui(PartnerLayouts()) {
        CPlayerInfo own;
        std::snprintf(own.name, sizeof own.name, "%s", "星光");
        own.gender = 1;
        own.level = 20;
        players.AddPlayer(own, true, true);
        partners.SetOwnPlayer(&players);
        partners.Initialize();
        // The pack holds no prize file here; the service's own table takes the text.
        const_cast<CPartnerPrizeTable*>(partners.GetPrizeTable())->Parse(PartnerPrizeText());
        names.m_names = {"月影", "晨露"};
        EXPECT_TRUE(ui.Connect(peer));
    }
    ~PartnerDialogsTest() override {
        delete dialog;
        CSecurityPassword::GetInstance()->Reset();
        partners.Release();
        CWordFilter::LoadWordList(std::string());
    }

    static void Press(const std::string& name) { dialog_controls::Press(name); }
    static bool Shown(const std::string& name) { return dialog_controls::Shown(name); }
    static bool Enabled(const std::string& name) { return dialog_controls::Enabled(name); }
    static std::string Text(const std::string& name) { return dialog_controls::Text(name); }
    template <class Dialog>
    Dialog* Open(Dialog* made) {
        dialog = made;
        dialog_controls::RunUntilOpened(*dialog, ui);
        return made;
    }
    void Frame() {
        if (dialog) dialog->Process();
        ui.Frame();
    }
    bool Closes() {
        for (int i = 0; i < 50 && !dialog->IsClosed(); ++i) Frame();
        return dialog->IsClosed();
    }
    // As the router hands answers on: the service first, then the open dialog.
    void Deliver(plat::CMsg msg) {
        msg.Clear();
        partners.OnMessage(msg);
        msg.Clear();
        dialog->OnMessage(msg);
    }
    static plat::CMsg Result(uint16_t id, int32_t result) {
        plat::CMsg msg(id);
        msg << result;
        return msg;
    }
    // The box's text, closing it.
    std::string Box() {
        return ui.TakeBoxText();
    }
    // The box's text, the box answered with the button and faded.
    std::string AnswerBox(const std::string& button) {
        CNoticeDlg* box = ui.Mgr().GetMessageBox();
        const std::string text = box ? box->GetText() : "<no box>";
        EXPECT_TRUE(ui.AnswerBox(button)) << text;
        for (int i = 0; i < 50 && ui.Mgr().GetMessageBox() != nullptr; ++i) Frame();
        return text;
    }
    void Type(const char* name, const std::string& text) { ASSERT_TRUE(Retype(ui, name, text)); }
    // The team as the service holds it, and the other member's record from a team-info answer.
    void SetTeam(const char* leader, const char* member, uint16_t points, uint16_t gemA = 0, uint16_t gemB = 0) {
        PartnerTeam& team = partners.GetTeam();
        team = PartnerTeam();
        team.teamId = 9;
        std::snprintf(team.teamName, sizeof team.teamName, "%s", "风之队");
        std::snprintf(team.captainName, sizeof team.captainName, "%s", leader);
        std::snprintf(team.memberName, sizeof team.memberName, "%s", member);
        team.teamPoints = points;
        team.exchangeA = gemA;
        team.exchangeB = gemB;
    }
    static plat::CMsg TeamInfo(const std::string& name, uint8_t gender, uint32_t experience, uint8_t leader) {
        plat::CMsg msg(CPartnerInfoDlg::MSG_TEAM_INFO_ACK);
        msg << int32_t{0} << name << gender << experience << leader;
        msg << uint8_t{1} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0};
        msg << int32_t{0};  // no worn items
        return msg;
    }
    // Opens the team dialog and shows the team (an answer without another member: -2).
    CPartnerInfoDlg* OpenTeam() {
        peer.Expect(12000);
        auto* info = Open(new CPartnerInfoDlg());
        EXPECT_TRUE(peer.WaitDone());
        Deliver(Result(CPartnerInfoDlg::MSG_TEAM_INFO_ACK, 0));
        return info;
    }
    static uint32_t TipColour(int row, size_t field) {
        Ctl2D::CCtlBase* button = FindControl("btn_tip" + std::to_string(row));
        auto* tip = button ? dynamic_cast<Ctl2D::CCtlTipWindow*>(button->GetTip()) : nullptr;
        return tip && tip->GetDetail(field) ? tip->GetDetail(field)->GetColor() : 0;
    }
    static std::string TipText(int row, size_t field) {
        Ctl2D::CCtlBase* button = FindControl("btn_tip" + std::to_string(row));
        auto* tip = button ? dynamic_cast<Ctl2D::CCtlTipWindow*>(button->GetTip()) : nullptr;
        return tip && tip->GetDetail(field) ? tip->GetDetail(field)->GetText() : "<none>";
    }

    CRoomInfo room;
    CPlayerMgr players;
    CPartnerMgr partners;
    CNameList names;
    ScriptedPeer peer;
    TrustedCa trust{peer};
    UiSession ui;
    CDlgBase* dialog = nullptr;
};

TEST_F(PartnerDialogsTest, ATeamNameIsCheckedByItsCharactersAndCreatedAfterTheQuestion) {
    CWordFilter::LoadWordList(std::string("坏蛋\r\nend\r\n"));
    auto* create = Open(new CPartnerDlg());
    // Refusals send nothing: the first request the peer sees is the legal name's.
    struct Case {
        const char* typed;
        const char* box;
    };
    const Case refused[] = {
        {"", "队伍名称不能为空！"},
        {"#舞团", "您所输入的队伍名称不合法，请重新输入！"},
        {"舞团^", "您所输入的队伍名称不合法，请重新输入！"},
        {"大坏蛋队", "您所输入的队伍名称不合法，请重新输入！"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        Type("group_name", c.typed);
        Press("check_name");
        EXPECT_EQ(Box(), c.box);
    }
    peer.Expect(12004).Text("风之队");
    Type("group_name", "风之队");
    Press("check_name");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(Result(CPartnerDlg::MSG_NAME_CHECK_ACK, -2));
    EXPECT_EQ(Box(), "该队伍名已被使用！");
    Deliver(Result(CPartnerDlg::MSG_NAME_CHECK_ACK, 0));
    EXPECT_EQ(Box(), "您所输入的队伍名称可以使用！");

    Type("group_name", "");
    Press("create_group");
    EXPECT_EQ(Box(), "队伍名称不能为空！");
    Type("group_name", "风之队");
    Press("create_group");
    EXPECT_EQ(AnswerBox("Dialog-Cancel"), "队伍名称：风之队\n\n确定要创建吗？");  // nothing goes
    Press("create_group");
    peer.Expect(12002).Text("风之队");
    EXPECT_EQ(AnswerBox("Dialog-OK"), "队伍名称：风之队\n\n确定要创建吗？");
    EXPECT_TRUE(peer.WaitDone());
    // Out until its answer: a second creation cannot be asked for.
    EXPECT_FALSE(ui.CanClick("create_group"));
    Deliver(Result(CPartnerDlg::MSG_CREATE_ACK, -4));
    EXPECT_EQ(Box(), "余额不足，创建队伍需要1000M币！");
    EXPECT_FALSE(create->IsClosed());
    // With a security password the creation is held; its cancelled box gives the dialog back.
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->m_bPasswordSet = 1;
    Press("create_group");
    EXPECT_EQ(AnswerBox("Dialog-OK"), "队伍名称：风之队\n\n确定要创建吗？");
    ASSERT_TRUE(guard->HasHeldRequest());
    EXPECT_EQ(guard->GetHeldRequest().GetID(), 12002);
    EXPECT_FALSE(ui.CanClick("create_group"));
    ASSERT_TRUE(ui.PumpUntil([&] { return ui.CanClick("Cancel"); }));
    ASSERT_TRUE(ui.Click("Cancel"));
    ASSERT_TRUE(ui.PumpUntil([&] {
        Frame();
        return ui.CanClick("create_group");
    }));
    // A later OK asks again; the password confirmed sends it once.
    Press("create_group");
    EXPECT_EQ(AnswerBox("Dialog-OK"), "队伍名称：风之队\n\n确定要创建吗？");
    peer.Expect(12002).Text("风之队");
    guard->ResendHeld();
    EXPECT_TRUE(peer.WaitDone());
    Deliver(Result(CPartnerDlg::MSG_CREATE_ACK, 0) << int32_t{9} << std::string("风之队") << uint16_t{0} << uint8_t{1}
                                                  << int32_t{500});
    EXPECT_EQ(Box(), "搭档队伍创建成功！");
    EXPECT_TRUE(Closes());
    EXPECT_STREQ(partners.GetTeam().captainName, "星光");
}

TEST_F(PartnerDialogsTest, TheTeamPageShowsTheTeamAndTheActionsOfTheOwnRole) {
    struct Case {
        const char* name;
        const char* leader;
        const char* member;
        uint16_t points;
        bool signedUp;
        uint16_t roomMode;
        int marks;
        const char* pointsText;
        const char* memberText;
        // btn1 .. btn7: '+' enabled, '-' disabled, 'h' hidden
        const char* buttons;
    };
    const Case cases[] = {
        {"leader alone", "星光", "", 0, false, 0, 1, "0", "暂无搭档", "+h-+h+-"},
        {"leader with a member", "星光", "月影", 100, false, 0, 2, "100", "月影", "+h++h-+"},
        {"signed-up leader", "星光", "月影", 999, true, 0, 10, "999", "月影", "-h--h--"},
        {"member", "月影", "星光", 1500, false, 0, 10, "1500", "星光", "-h-h+--"},
        {"signed-up member", "月影", "星光", 0xFFFF, true, 0, 10, "???", "星光", "-h-h---"},
        {"partner room", "星光", "", 0, false, 7, 1, "0", "暂无搭档", "-------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTeam(c.leader, c.member, c.points, 12, 3);
        partners.SetSignedUp(c.signedUp);
        room.channelGroup = c.roomMode;
        OpenTeam();
        EXPECT_EQ(Text("lbl0"), "风之队");
        EXPECT_EQ(Text("lbl1"), c.pointsText);
        EXPECT_EQ(Text("lbl12"), c.leader);
        EXPECT_EQ(Text("lbl13"), c.memberText);
        EXPECT_EQ(Text("lbl16"), "X 12");
        EXPECT_EQ(Text("lbl17"), "X 3");
        int shown = 0;
        for (int i = 2; i <= 11; ++i) shown += Shown("lbl" + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(shown, c.marks);
        std::string buttons;
        for (int i = 1; i <= 7; ++i) {
            const std::string b = "btn" + std::to_string(i);
            buttons += !Shown(b) ? 'h' : Enabled(b) ? '+' : '-';
        }
        EXPECT_EQ(buttons, c.buttons);
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(PartnerDialogsTest, TheMembersStandManFirstWithTheirLevels) {
    // The own player leads; the partner's record comes with the team information.
    SetTeam("星光", "月影", 300);
    peer.Expect(12000);
    Open(new CPartnerInfoDlg());
    EXPECT_TRUE(peer.WaitDone());
    Deliver(TeamInfo("月影", 0, 0, 0));
    EXPECT_EQ(Text("lbl14"), "星光\nLevel: 20");
    EXPECT_TRUE(Shown("lbl15"));
    EXPECT_EQ(Text("lbl15").rfind("月影\nLevel: ", 0), 0u) << Text("lbl15");
    delete dialog;
    // A woman leading a man: he still stands first, under lbl14.
    SetTeam("月影", "星光", 300);
    peer.Expect(12000);
    Open(new CPartnerInfoDlg());
    EXPECT_TRUE(peer.WaitDone());
    Deliver(TeamInfo("月影", 0, 0, 1));
    EXPECT_EQ(Text("lbl14"), "星光\nLevel: 20");
    EXPECT_EQ(Text("lbl12"), "月影");

    struct Case {
        uint16_t level;
        const char* text;
        int y;
        bool orange;
        int emblem;
    };
    const Case levels[] = {{0xFFFF, "舞者\nLevel: ???", 125, false, 0}, {190, "舞者\nLevel: 190", 125, false, 0},
                           {193, "舞者", 118, false, 193},              {200, "舞者\nLevel: S5", 125, true, 0}};
    for (const Case& c : levels) {
        SCOPED_TRACE(c.level);
        const CPartnerInfoDlg::MemberLabel label = CPartnerInfoDlg::MemberLabelOf("舞者", c.level);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.y, c.y);
        EXPECT_EQ(label.orange, c.orange);
        EXPECT_EQ(label.emblemLevel, c.emblem);
    }
}

TEST_F(PartnerDialogsTest, TheLeaderInvitesKicksSignsUpAndDisbandsThroughTheService) {
    SetTeam("星光", "", 100);
    OpenTeam();
    // The invitation window: a friend picked from the list, an empty name refused.
    Press("btn6");
    EXPECT_TRUE(Shown("win_invite"));
    Frame();
    EXPECT_FALSE(Enabled("win_partner_info"));
    Press("friend");
    EXPECT_TRUE(Shown("win_friend_lst"));
    auto* list = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("friend_list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 2);
    ASSERT_TRUE(ui.ClickRow("friend_list", 1));
    EXPECT_FALSE(Shown("win_friend_lst"));
    Type("friend_name", "");
    Press("invite_ok");
    EXPECT_EQ(Box(), "邀请人匿名不能为空！");
    Type("friend_name", "晨露");
    peer.Expect(12010).Text("晨露");
    Press("invite_ok");
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "邀请已经成功发送，请等待确认！");
    EXPECT_FALSE(Shown("win_invite"));
    Frame();
    EXPECT_TRUE(Enabled("win_partner_info"));
    Deliver(Result(CPartnerInfoDlg::MSG_INVITE_ACK, 1));
    EXPECT_EQ(Box(), "晨露 拒绝加入您的搭档队伍！");
    peer.Expect(12000);
    Deliver(Result(CPartnerInfoDlg::MSG_INVITE_ACK, 0) << std::string("晨露"));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "晨露 已同意加入您的搭档队伍！");

    // Kicking halves the points and leaves the leader alone.
    Deliver(TeamInfo("晨露", 0, 0, 0));
    Press("btn7");
    peer.Expect(12014);
    EXPECT_EQ(AnswerBox("Dialog-OK"), "确定要将 晨露 踢出队伍吗？注意：这么做将减少一半队伍等级");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(Result(CPartnerInfoDlg::MSG_KICK_ACK, 0));
    EXPECT_EQ(Text("lbl1"), "50");
    EXPECT_FALSE(Shown("lbl15"));
    EXPECT_FALSE(Enabled("btn7"));
    EXPECT_FALSE(Enabled("btn3"));
    EXPECT_TRUE(Enabled("btn6"));

    // Signing up; a refusal with the waiting time.
    peer.Expect(12018);
    Press("btn1");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(Result(CPartnerInfoDlg::MSG_SIGN_UP_ACK, -4) << int32_t{125});
    EXPECT_EQ(Box(), "对不起，目前不是比赛时间。距离下一场对战开始还有：2小时5分钟");
    Deliver(Result(CPartnerInfoDlg::MSG_SIGN_UP_ACK, 0));
    EXPECT_FALSE(Enabled("btn1"));
    // A refused cancel shows nothing; a cancel shows btn1 again and asks for the team.
    Deliver(Result(CPartnerInfoDlg::MSG_EXIT_ACK, -2));
    EXPECT_EQ(ui.Mgr().GetMessageBox(), nullptr);
    peer.Expect(12000);
    Deliver(Result(CPartnerInfoDlg::MSG_EXIT_ACK, 0));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "您已经成功取消了本次报名！");
    EXPECT_FALSE(partners.IsSignedUp());
    Deliver(Result(CPartnerInfoDlg::MSG_TEAM_INFO_ACK, 0));

    // Disbanding closes the dialog.
    Press("btn4");
    peer.Expect(12008);
    EXPECT_EQ(AnswerBox("Dialog-OK"), "确定要解散队伍吗？");
    EXPECT_TRUE(peer.WaitDone());
    peer.Expect(2000);
    Deliver(Result(CPartnerInfoDlg::MSG_DISBAND_ACK, 0));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "您已经成功解散了搭档队伍！");
    EXPECT_TRUE(Closes());
}

// Handing over (only with a member) asks for the new team and the own record, and takes no input
// until the new team has been shown.
TEST_F(PartnerDialogsTest, HandingOverWaitsForTheNewTeam) {
    SetTeam("星光", "晨露", 100);
    OpenTeam();
    Deliver(TeamInfo("晨露", 0, 0, 0));
    Press("btn3");
    peer.Expect(12006);
    EXPECT_EQ(AnswerBox("Dialog-OK"), "确定要将队长移交吗？");
    EXPECT_TRUE(peer.WaitDone());
    Deliver(Result(CPartnerInfoDlg::MSG_TRANSFER_ACK, -2));
    EXPECT_EQ(Box(), "您还没有搭档！");
    peer.Expect(2000);
    peer.Expect(12000);
    Deliver(Result(CPartnerInfoDlg::MSG_TRANSFER_ACK, 0));
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_EQ(Box(), "您已成功的移交了队长！");
    EXPECT_FALSE(ui.CanClick("btn5"));
    // The new team: the own player is the member now, who may leave.
    SetTeam("晨露", "星光", 100);
    Deliver(TeamInfo("晨露", 0, 0, 1));
    EXPECT_TRUE(ui.CanClick("btn5"));
    EXPECT_FALSE(ui.CanClick("btn4"));
}

// The team dialog takes no input until its team has been shown; closed before that (its screen
// left), it takes the lock along and the next dialog takes clicks.
TEST_F(PartnerDialogsTest, ATeamDialogClosedBeforeItsTeamLeavesTheNextDialogUsable) {
    SetTeam("星光", "", 100);
    peer.Expect(12000);
    Open(new CPartnerInfoDlg());
    EXPECT_TRUE(peer.WaitDone());
    EXPECT_FALSE(ui.CanClick("btn6"));
    delete dialog;
    dialog = nullptr;
    Open(new CPartnerDlg());
    EXPECT_TRUE(ui.CanClick("check_name"));
}

TEST_F(PartnerDialogsTest, TheTeamDialogClosesWhenTheTeamIsGone) {
    struct Case {
        const char* name;
        plat::CMsg msg;
        const char* box;
    };
    std::vector<Case> cases;
    cases.push_back({"dissolved", plat::CMsg(CPartnerInfoDlg::MSG_DISSOLVED_NTF), "您的队长已经解散了队伍！"});
    cases.push_back({"no team", Result(CPartnerInfoDlg::MSG_TEAM_INFO_ACK, -1),
                     "您所在的队伍已经解散或被队长踢除，请与大厅再次单击“搭档”以建立搭档队伍或等待其他玩家的邀请，谢谢！"});
    cases.push_back({"database", Result(CPartnerInfoDlg::MSG_TEAM_INFO_ACK, -3), "数据库错误"});
    cases.push_back({"left", Result(CPartnerInfoDlg::MSG_LEAVE_ACK, 0), "离开队伍成功！"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTeam("月影", "星光", 10);
        peer.Expect(12000);
        Open(new CPartnerInfoDlg());
        EXPECT_TRUE(peer.WaitDone());
        if (c.msg.GetID() == CPartnerInfoDlg::MSG_LEAVE_ACK) peer.Expect(2000);
        Deliver(c.msg);
        EXPECT_TRUE(peer.WaitDone());
        EXPECT_EQ(Box(), c.box);
        EXPECT_TRUE(Closes());
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(PartnerDialogsTest, ThePointsUnlockThePrizesInCatalogueOrder) {
    struct Case {
        uint16_t points;
        int unlocked;  // positions 0 .. unlocked - 1
    };
    const Case cases[] = {{0, 1}, {150, 2}, {200, 3}, {201, 3}, {250, 4}, {699, 12}, {700, 13}, {900, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        SetTeam("星光", "月影", c.points);
        auto* info = OpenTeam();
        // Walk the page down to the end; every row position is seen once.
        int seen = 0;
        for (int position = 2;; ++position) {
            ASSERT_EQ(info->GetPosition(), position);
            for (int row = position == 2 ? 0 : 2; row < 3; ++row) {
                const int k = position - 2 + row;
                EXPECT_EQ(info->IsRowAvailable(row), k < c.unlocked) << k;
                EXPECT_EQ(Shown("lbl" + std::to_string(18 + row)), k >= c.unlocked) << k;
                EXPECT_EQ(Shown("blackbg" + std::to_string(row)), k < c.unlocked) << k;
                ++seen;
            }
            if (!Enabled("btn9")) break;
            Press("btn9");
        }
        EXPECT_EQ(seen, 13);
        EXPECT_EQ(info->GetPosition(), 12);
        delete dialog;
        dialog = nullptr;
    }
}

TEST_F(PartnerDialogsTest, TheSelectionStaysOnItsRowAndTheExchangeNamesThatPrize) {
    SetTeam("星光", "月影", 100, 20, 0);
    auto* info = OpenTeam();
    EXPECT_FALSE(Enabled("btn8"));
    EXPECT_TRUE(Enabled("btn9"));
    EXPECT_FALSE(ui.CanClick("btn10"));  // nothing selected

    Press("btn_tip1");
    EXPECT_EQ(info->GetSelectedRow(), 1);
    EXPECT_TRUE(Shown("lbl41"));
    EXPECT_FALSE(Shown("lbl40"));
    EXPECT_TRUE(Enabled("btn10"));  // 双绿钻 at 100 points
    Press("btn9");
    EXPECT_EQ(info->GetSelectedRow(), 1);
    EXPECT_TRUE(Enabled("btn8"));
    EXPECT_FALSE(Enabled("btn10"));  // the row now holds 超绿钻, locked
    Press("btn8");
    EXPECT_FALSE(Enabled("btn8"));
    EXPECT_TRUE(Enabled("btn10"));
    Press("btn10");
    EXPECT_EQ(AnswerBox("Dialog-Cancel"), "确定要兑换 双绿钻 吗？");
    Press("btn10");
    peer.Expect(12016).U32(100988);
    EXPECT_EQ(AnswerBox("Dialog-OK"), "确定要兑换 双绿钻 吗？");
    EXPECT_TRUE(peer.WaitDone());

    Deliver(Result(CPartnerInfoDlg::MSG_PRIZE_ACK, -1));
    EXPECT_EQ(Box(), "对不起，您不满足兑换要求，兑换失败。");
    Deliver(Result(CPartnerInfoDlg::MSG_PRIZE_ACK, 0) << uint16_t{0} << uint16_t{0});
    EXPECT_EQ(Text("lbl16"), "X 0");
    EXPECT_EQ(Text("lbl17"), "X 0");
    peer.Expect(7017);
    EXPECT_EQ(AnswerBox("Dialog-Close"), "恭喜！您已成功兑换心仪的道具！");
    EXPECT_TRUE(peer.WaitDone());
}

TEST_F(PartnerDialogsTest, TheTooltipsMarkEveryUnmetRequirementRed) {
    constexpr size_t kPoints = 2, kFirstCost = 5, kSecondCost = 7, kGradePicture = 8, kGradeName = 9;
    constexpr uint32_t red = CPartnerInfoDlg::RED, black = CPartnerInfoDlg::BLACK;
    // 60 first gems and no second ones, owning 银钻: 红钻 rows are met, 银钻 lacks the second gem.
    SetTeam("星光", "月影", 450, 60, 0);
    partner_grades::Clear();
    partner_grades::Mark(100993);
    auto* info = OpenTeam();
    while (info->GetPosition() < 8) Press("btn9");
    // Rows: 红钻 (6), 双银钻 ... positions 6, 7, 8 = 银钻, 双银钻, 超银钻.
    struct Row {
        int row;
        const char* name;
        const char* owned;
        uint32_t first, second, grade, points;
        bool gradePicture;
    };
    const Row rows[] = {
        {0, "银钻", "", black, red, black, black, false},
        {1, "双银钻", "银钻", black, red, black, black, true},
        {2, "超银钻", "双银钻", black, red, red, red, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TipText(r.row, 0), r.name);
        EXPECT_EQ(TipText(r.row, kGradeName), r.owned);
        EXPECT_EQ(TipColour(r.row, kFirstCost), r.first);
        EXPECT_EQ(TipColour(r.row, kSecondCost), r.second);
        EXPECT_EQ(TipColour(r.row, kGradeName), r.grade);
        EXPECT_EQ(TipColour(r.row, kPoints), r.points);
        Ctl2D::CCtlBase* button = FindControl("btn_tip" + std::to_string(r.row));
        auto* tip = dynamic_cast<Ctl2D::CCtlTipWindow*>(button->GetTip());
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->GetDetail(kGradePicture)->IsShown(), r.gradePicture);
        // The grade requirement takes no place in the row: two gem costs at most.
        const int base = 21 + 3 * r.row;
        EXPECT_TRUE(Shown("lbl" + std::to_string(base)));
        EXPECT_TRUE(Shown("lbl" + std::to_string(base + 1)));
        EXPECT_FALSE(Shown("lbl" + std::to_string(base + 2)));
        EXPECT_EQ(Text("lbl" + std::to_string(30 + 3 * r.row + 1)), "X 10");
    }
    // With every requirement met all three are black.
    partners.GetTeam().exchangeB = 10;
    Deliver(plat::CMsg(CPartnerInfoDlg::MSG_ITEM_BAG_NTF));
    EXPECT_EQ(TipColour(0, kSecondCost), black);
    EXPECT_EQ(TipColour(1, kGradeName), black);
}

TEST_F(PartnerDialogsTest, ThePartnerButtonOpensTheTeamOrTheCreationDialog) {
    CPartnerDialogSet set;
    set.OpenForTeam();
    EXPECT_NE(dynamic_cast<CPartnerDlg*>(set.Get(CPartnerDialogSet::CREATE)), nullptr);
    SetTeam("星光", "", 0);
    peer.Expect(12000);
    set.OpenForTeam();
    EXPECT_EQ(set.Get(CPartnerDialogSet::CREATE), nullptr);
    ASSERT_NE(dynamic_cast<CPartnerInfoDlg*>(set.Get(CPartnerDialogSet::TEAM)), nullptr);
    for (int i = 0; i < 5; ++i) {
        set.Drive();
        ui.Frame();
    }
    EXPECT_TRUE(peer.WaitDone());
    // Messages reach the open dialog through the set; its close deletes it.
    plat::CMsg gone(CPartnerInfoDlg::MSG_DISSOLVED_NTF);
    set.Offer(gone);
    for (int i = 0; i < 50 && set.AnyOpen(); ++i) {
        set.Drive();
        ui.Frame();
    }
    EXPECT_FALSE(set.AnyOpen());
}

}  // namespace
