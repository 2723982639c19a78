// Both houses' player menu and replies against a scripted server: the love house's resident
// menu (entries by who the resident is, rows, requests, the questions, the pair motion kept shut
// by an open dialog), the friend and blacklist answers that only count and tell, room
// invitations and the room join, relations and rings, the pet's finds and evolution, the baby,
// titles, the worn-item list and the whole bag, the VIP badges and the item effects, and the own
// house's love-house invitation and entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlPopMenu.h"
#include "DialogLayouts.h"
#include "HallDialogLayouts.h"
#include "HouseFixture.h"
#include "HouseSlotDialog.h"
#include "HouseLayouts.h"
#include "HouseResidentClicks.h"
#include "RoomSessionTest.h"
#include "PlayerInfoLayouts.h"
#include "SocialLayouts.h"
#include "StateMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/MailDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "state/house/StateCohabitHouse.h"
#include "state/house/HouseAvatarRules.h"
#include "state/house/StateMyHouse.h"
#include "state/room/RoomSeatTag.h"
#include "2DControl/CtlLabel.h"
#include "system/CameraMgr.h"
#include "scene/MotionLib.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"

namespace {

using Ctl2D::CCtlBase;
using LH = CStateCohabitHouse;

constexpr uint16_t kHstFence = 65003;

// Fills a dialog slot without a window of its own.
class HstBagSlotHolder : public CDlgBase {
public:
    void OnMessage(CMsg&) override {}
};

std::vector<std::pair<std::string, std::string>> HstLayouts(bool love) {
    std::vector<std::pair<std::string, std::string>> layouts;
    if (love) layouts.push_back(CohabitHouseLayout());
    else
        for (auto& file : MyHouseLayouts()) layouts.push_back(std::move(file));
    for (SocialFile& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    for (PlayerInfoFile& file : PlayerInfoLayouts()) layouts.push_back(std::move(file));
    for (auto& file : GlobalDialogLayouts()) {
        bool known = false;
        for (const auto& have : layouts) known = known || have.first == file.first;
        if (!known) layouts.push_back(std::move(file));
    }
    for (auto& file : HallDialogLayouts())
        if (file.first == "StateCommunityHall\\PopMenu.xml") layouts.emplace_back(file.first, file.second);
    layouts.push_back(HouseSlotDialog::Layout());
    return layouts;
}

void HstLoveFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == LH::STATE_ID) return new LH();
        return new RecordingState();
    });
}

void HstOwnFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == CStateMyHouse::STATE_ID) return new CStateMyHouse();
        return new RecordingState();
    });
}

template <class House>
class HstBase : public RoomSessionTest<House> {
protected:
    using Base = RoomSessionTest<House>;
    HstBase(bool love, void (*factory)(CStateMgr&), const std::vector<FixtureEntry>& dataFiles = {})
        : Base(HstLayouts(love), nullptr, factory, dataFiles) {
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        me.FillDefaultParts();  // a body the player can click
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~HstBase() override { this->ui.States().Release(); }

    CPlayerInfo* Player(const char* name, bool isFriend, bool blacklisted) {
        CPlayerInfo* record = this->AddGuest(name, 0);
        record->isFriend = isFriend ? 1 : 0;
        record->isBlacklisted = blacklisted ? 1 : 0;
        return record;
    }
    bool Fenced() {
        this->peer.Expect(kHstFence);
        SendToServer(CMsg(kHstFence), 0);
        return this->ui.PumpUntil([&] { return this->peer.Done(); });
    }
    // The peer sends `msg`, then waits for the client's `answer` (the peer plays its steps in order).
    void SendAnswered(const CMsg& msg, uint16_t answer) {
        this->peer.Send(msg);
        this->peer.Expect(answer);
        ASSERT_TRUE(this->RunUntil([&] { return this->peer.Done(); })) << msg.GetID();
        this->ui.Frames(4);
    }
    // An invitation to `room` from `inviter`.
    void Invite(const char* inviter, uint8_t room) {
        this->Send(CMsg(2058) << std::string(inviter) << room << uint8_t{7});
    }

    CSceneMgr scene;
    CCameraMgr cameras;
};

// The residents are drawn with the demo bodies, so that the player can click them.
class LoveHouseSocialTest : public HstBase<LH> {
protected:
    LoveHouseSocialTest() : HstBase(true, HstLoveFactory, ResidentAvatarFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
    }
    ~LoveHouseSocialTest() override {
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }

    void Enter() {
        ASSERT_TRUE(ui.StartState());
        CRoomMemberData& house = *CRoomMemberData::Instance();
        house.houseKind = 2;
        house.ownSeatIndex = 0;
        house.seats[0] = OwnRecord();
        managers.settings->SetConfigByte(7, 0);
        CMsg arrival(13007);
        arrival << uint8_t{1};
        HouseMemberFields partner;
        partner.gender = 0;  // a body of her own: the player clicks the one or the other
        WriteHouseMember(arrival, partner);
        house.OnMessage(arrival);
        peer.Expect(17012);
        peer.Expect(17012);
        peer.Expect(6000).U8(1);
        peer.Expect(2000);
        peer.Expect(7017);
        peer.Ignore(14007);  // asked again once a second until the pack notice comes
        ui.States().RequestState(LH::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ASSERT_TRUE(peer.WaitDone());
        ui.Mgr().CloseMessageBox();
    }
    // The shown entries in menu order ("x" shown) and the rows of the shown ones.
    std::string Entries() {
        std::string out;
        for (int i = 0; i < LH::POP_BUTTONS; ++i) {
            CCtlBase* button = State()->PopButtonControl(static_cast<LH::PopButton>(i));
            out += button && button->IsShown() ? "x" : "-";
        }
        return out;
    }
    std::vector<int> Rows() {
        std::vector<int> tops;
        for (int i = 0; i < LH::POP_BUTTONS; ++i)
            if (CCtlBase* b = State()->PopButtonControl(static_cast<LH::PopButton>(i)); b && b->IsShown())
                tops.push_back(static_cast<int>(b->m_fY));
        return tops;
    }
    CAvatarActor& Own() { return *State()->Actor(0); }
    CAvatarActor& Partner() { return *State()->Actor(1); }
    // The partner "伴侣" as the own player's friend or not, blacklisted or not.
    CPlayerInfo& PartnerAs(bool isFriend, bool blacklisted) {
        CPlayerInfo* record = CPlayerMgr::Instance()->FindPlayer("伴侣");
        EXPECT_NE(record, nullptr);
        record->isFriend = isFriend ? 1 : 0;
        record->isBlacklisted = blacklisted ? 1 : 0;
        return *record;
    }
    // A press beside the open menu (on the house's header) puts it away.
    void PutMenuAway() { ASSERT_TRUE(ui.ClickAt(600, 20)); }
    // The menu goes with a click on any entry: the player opens it on the resident again first.
    void Press(CAvatarActor& resident, LH::PopButton which) {
        ASSERT_TRUE(ClickResident(ui, resident));
        ASSERT_NE(ui.Mgr().FindControl("Pop_SPMenu"), nullptr) << "no menu for " << resident.name;
        CCtlBase* button = State()->PopButtonControl(which);
        ASSERT_NE(button, nullptr) << which;
        ASSERT_TRUE(ui.Click(button->GetName()));
    }

    LoginResources resources;  // the residents' skeletons load through it
    DemoDressScope dress;
    CMotionLib library;
};

class OwnHouseSocialTest : public HstBase<CStateMyHouse> {
protected:
    OwnHouseSocialTest() : HstBase(false, HstOwnFactory) {}

    void Enter() {
        ASSERT_TRUE(ui.StartState());
        for (uint16_t id : {17008, 6000, 2000, 7017, 13041}) peer.Ignore(id);
        ui.States().RequestState(CStateMyHouse::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
    }
};

// The own resident: profile, baby, pair motion and certificate in rows 0 to 81; the partner as a
// blacklisted friend: whisper, the two removals, mail, profile; as a stranger the two additions;
// a resident whose record is gone builds no menu and keeps the target.
TEST_F(LoveHouseSocialTest, TheMenuEntriesFollowWhoTheResidentIs) {
    Enter();
    struct Case {
        bool own;
        bool isFriend;
        const char* entries;  // info, baby, chat, +friend, -friend, mail, +black, -black, pair, certificate
        std::vector<int> rows;
    };
    const Case cases[] = {{true, false, "xx------xx", {0, 27, 54, 81}},
                          {false, true, "x-x-xx-xxx", {0, 27, 54, 81, 108, 135, 162}},
                          {false, false, "x-xx-xx-xx", {0, 27, 54, 81, 108, 135, 162}}};
    for (const Case& c : cases) {
        const char* target = c.own ? "自己" : "伴侣";
        SCOPED_TRACE(std::string(target) + (c.isFriend ? " friend" : ""));
        PartnerAs(c.isFriend, c.isFriend);
        ASSERT_TRUE(ClickResident(ui, c.own ? Own() : Partner()));
        EXPECT_EQ(State()->PopTargetName(), target);
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(CPlayerMgr::Instance()->targetName, target);
        PutMenuAway();
    }
    ASSERT_TRUE(ClickResident(ui, Own()));
    PutMenuAway();
    CCtlBase* chat = State()->PopButtonControl(LH::POP_PRIVATE_CHAT);
    CPlayerInfo& partner = PartnerAs(false, false);
    std::strcpy(partner.name, "无名");
    ASSERT_TRUE(ClickResident(ui, Partner()));
    std::strcpy(partner.name, "伴侣");
    EXPECT_EQ(State()->PopTargetName(), "伴侣");
    EXPECT_EQ(State()->PopButtonControl(LH::POP_PRIVATE_CHAT), chat);
    EXPECT_EQ(CPlayerMgr::Instance()->targetName, "自己");
    // The click list is emptied by every frame, with or without an actor behind it.
    State()->UpdatePopMenu();
    EXPECT_TRUE(State()->ClickedSeats().empty());
}

// The entries' requests carry the target's name; the blacklist questions use the friend's
// wording for a friend and send only on OK; the whisper fills the chat line; the profile and the
// mail open for the target; the pair motion stays shut while the item bag is open.
TEST_F(LoveHouseSocialTest, TheEntriesSendAskAndOpenForTheTarget) {
    Enter();
    PartnerAs(false, false);
    peer.Expect(2033).Text("伴侣");
    Press(Partner(), LH::POP_ADD_FRIEND);
    PartnerAs(true, false);
    ASSERT_TRUE(ClickResident(ui, Partner()));
    EXPECT_FALSE(ui.CanClick("PopBtn_AddFriend"));  // a friend is offered the removal only
    peer.Expect(2035).Text("伴侣");
    ASSERT_TRUE(ui.Click(State()->PopButtonControl(LH::POP_DEL_FRIEND)->GetName()));
    ASSERT_TRUE(Fenced());
    Press(Partner(), LH::POP_ADD_BLACKLIST);
    EXPECT_EQ(BoxText(), "确定要将该好友放入黑名单吗？");
    Answer("Dialog-Cancel");
    ASSERT_TRUE(Fenced());
    Press(Partner(), LH::POP_ADD_BLACKLIST);
    peer.Expect(2061).Text("伴侣");
    Answer("Dialog-OK");
    ASSERT_TRUE(Fenced());
    PartnerAs(false, true);
    Press(Partner(), LH::POP_DEL_BLACKLIST);
    EXPECT_EQ(BoxText(), "确定要将该玩家从黑名单中删除吗？");
    peer.Expect(2063).Text("伴侣");
    Answer("Dialog-OK");
    ASSERT_TRUE(Fenced());

    PartnerAs(true, false);
    Press(Partner(), LH::POP_PRIVATE_CHAT);
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(State()->Control("ChatEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), "[伴侣] ");

    Press(Partner(), LH::POP_SEND_MAIL);
    auto* mail = dynamic_cast<CMailDlg*>(State()->GetDialog(LH::OVER_MAIL));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetReceiver(), "伴侣");
    ASSERT_TRUE(RunUntil([&] { return mail->IsOpened(); }));
    ASSERT_TRUE(ui.Click("CloseSend"));  // the letter is put away, then the mail box closed
    ASSERT_TRUE(ui.Click("Close"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(LH::OVER_MAIL) == nullptr; }));
    Press(Partner(), LH::POP_INFO);
    auto* info = dynamic_cast<CPlayerInformationDlg*>(State()->GetDialog(LH::OVER_PLAYER_INFO));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetPlayerName(), "伴侣");
    ASSERT_TRUE(RunUntil([&] { return info->IsOpened(); }));
    ASSERT_TRUE(ui.Click("close"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(LH::OVER_PLAYER_INFO) == nullptr; }));

    // The house takes no click on a resident while a dialog's window is up, so the menu's own
    // check of the item bag is reached with a windowless stand-in in the bag's slot.
    ASSERT_TRUE(State()->OpenDialog(LH::ITEM_BAG, new HstBagSlotHolder()));
    Press(Partner(), LH::POP_INTER_MOTION);
    EXPECT_EQ(State()->GetDialog(LH::INTER_MOTION), nullptr);
}

// The friend and blacklist answers count and tell; a house has no lists to ask for again.
TEST_F(LoveHouseSocialTest, FriendAndBlacklistAnswersCountAndTell) {
    Enter();
    CPlayerMgr& players = *CPlayerMgr::Instance();
    players.friendCount = 3;
    struct Case {
        CMsg msg;
        const char* text;
        int32_t friends;
    };
    const Case cases[] = {
        {CMsg(2034) << std::string("甲") << int32_t{0}, "已将甲添加到好友列表", 4},
        {CMsg(2034) << std::string("甲") << int32_t{1}, "添加好友失败或该用户已在好友列表中", 4},
        {CMsg(2036) << std::string("甲") << int32_t{0}, "已将甲从好友列表删除", 3},
        {CMsg(2036) << std::string("甲") << int32_t{2}, "删除好友失败", 3},
        {CMsg(2062) << int32_t{0} << std::string("乙"), "已将乙添加到黑名单", 3},
        // The marriage partner's refusal carries no name.
        {CMsg(2062) << int32_t{-1}, "对不起，无法将结婚伴侣加入黑名单！", 3},
        {CMsg(2062) << int32_t{5} << std::string("乙"), "添加黑名单失败或该用户已在黑名单中", 3},
        {CMsg(2064) << std::string("乙") << int32_t{0}, "已将乙从黑名单中删除", 3},
        {CMsg(2064) << std::string("乙") << int32_t{1}, "删除黑名单失败", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.Mgr().CloseMessageBox();
        Send(c.msg);
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_EQ(players.friendCount, c.friends);
    }
    EXPECT_TRUE(Fenced());
}

// No box for a blacklisted inviter, room 255 or while a mini-game runs; Cancel sends nothing and
// a later OK joins the newer room.
TEST_F(LoveHouseSocialTest, RoomInvitationsAskAndJoinTheNewestRoom) {
    Enter();
    Player("坏人", false, true);
    Player("朋友", true, false);
    Invite("坏人", 4);
    EXPECT_EQ(BoxText(), "<no box>");
    Invite("朋友", 255);
    EXPECT_EQ(BoxText(), "<no box>");
    CStateMgr::Instance()->m_bMiniGame = 1;
    Invite("朋友", 4);
    EXPECT_EQ(BoxText(), "<no box>");
    CStateMgr::Instance()->m_bMiniGame = 0;
    Invite("朋友", 4);
    EXPECT_EQ(BoxText(), "玩家朋友邀请你进入舞台4游戏，是否同意？");
    Answer("Dialog-Cancel");
    ASSERT_TRUE(Fenced());
    Invite("朋友", 9);
    peer.Expect(3002).U8(9).Text("").U8(1);
    Answer("Dialog-OK");
    EXPECT_TRUE(Fenced());
}

// The room join: refusals by code (none for -5 or an unknown code), success sets the switch to
// the room behind a waiting box.
TEST_F(LoveHouseSocialTest, TheRoomJoinAnswerTellsOrSwitchesToTheRoom) {
    Enter();
    const struct {
        int32_t code;
        const char* text;
    } refusals[] = {{-1, "该舞台不存在"}, {-2, "该舞台已满"}, {-3, "密码输入错误"}, {-4, "该舞台正在游戏中"},
                    {-5, "<no box>"}, {-6, "至少需要10级才可进入该房间，请继续加油吧"}, {-9, "<no box>"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.code);
        ui.Mgr().CloseMessageBox();
        Send(CMsg(3003) << int32_t{1} << r.code);
        EXPECT_EQ(BoxText(), r.text);
        EXPECT_EQ(State()->NextState(), -1);
    }
    ui.Mgr().CloseMessageBox();
    Send(CMsg(3003) << int32_t{0});
    EXPECT_EQ(State()->NextState(), 6);
    EXPECT_NE(ui.Mgr().GetMessageBox(), nullptr);
}

// The own title changes on the own seat's panel, whichever seat that is; a refusal changes
// nothing. Notices for a name that is no resident, for seat 2, or short ones change nothing.
TEST_F(LoveHouseSocialTest, TitleAndResidentNoticesTouchOnlyTheResidentsTheyName) {
    Enter();
    CPlayerInfo& own = *OwnRecord();
    own.wornTitle = 0;
    Send(CMsg(4093) << uint8_t{1} << uint8_t{105});
    EXPECT_EQ(own.wornTitle, 0);
    Send(CMsg(4093) << uint8_t{0} << uint8_t{105});
    EXPECT_EQ(own.wornTitle, 105);
    EXPECT_EQ(State()->SeatPanel(0)->Title()->GetText(), "区级舞员");
    Send(CMsg(4093) << uint8_t{0} << uint8_t{0});
    EXPECT_EQ(State()->SeatPanel(0)->Title()->GetText(), "");

    CPlayerInfo& partner = *CRoomMemberData::Instance()->seats[1];
    partner.levelMask = 0;
    Send(CMsg(2141) << std::string("路人") << uint32_t{1} << uint32_t{2} << uint32_t{3});
    EXPECT_EQ(partner.levelMask, 0);
    const uint8_t guardian = partner.guardianKind;
    Send(CMsg(56017) << uint8_t{2} << uint8_t{12});
    Send(CMsg(56017) << uint8_t{1});
    EXPECT_EQ(partner.guardianKind, guardian);
    // An own seat outside the house plays nothing and reads nothing.
    CRoomMemberData::Instance()->ownSeatIndex = 255;
    Send(CMsg(3035) << int32_t{0} << uint8_t{4});
    Send(CMsg(4093) << uint8_t{0} << uint8_t{105});
    EXPECT_EQ(own.wornTitle, 0);
    CRoomMemberData::Instance()->ownSeatIndex = 0;
}

// The baby's state: a tired baby says so; the record keeps the energy as it came, past 100.
TEST_F(LoveHouseSocialTest, TheBabysStateKeepsTheEnergyAsItCame) {
    Enter();
    CPlayerInfo& own = *OwnRecord();
    own.petChild = nullptr;
    Send(CMsg(11507) << uint16_t{40} << uint8_t{150} << uint8_t{7} << uint8_t{1});
    EXPECT_EQ(BoxText(), "<no box>");
    CPetChildInfo baby;
    own.petChild = &baby;
    Send(CMsg(11507) << uint16_t{40} << uint8_t{150} << uint8_t{7} << uint8_t{1});
    EXPECT_EQ(BoxText(), "您的宝宝已经很疲劳了，赶快回复他(她)的体力吧！");
    EXPECT_EQ(baby.childShortA, 40);
    EXPECT_EQ(baby.childByteB, 150);
    EXPECT_EQ(baby.childByteC, 7);
    // A short notice changes nothing.
    Send(CMsg(11507) << uint16_t{41} << uint8_t{1});
    EXPECT_EQ(baby.childShortA, 40);
    own.petChild = nullptr;
}

// The VIP badge of a seat: kind 1 empties and disables it, levels 5 to 9 show an item and colour
// the name; each asks for the VIP information again, but a level past 9 and a seat past 1 do not;
// a kind the badge does not know changes nothing yet still asks.
TEST_F(LoveHouseSocialTest, TheVipStateDrawsTheSeatsBadgeAndAsksAgain) {
    Enter();
    CRoomSeatTag& partner = *State()->SeatPanel(1);
    ASSERT_NE(partner.Vip(), nullptr);
    SendAnswered(CMsg(17013) << uint8_t{1} << uint32_t{0} << uint32_t{7}, 3077);
    EXPECT_EQ(partner.Name()->GetColor(), 0xFFFFE400u);
    EXPECT_FALSE(partner.Vip()->IsDisabled());
    SendAnswered(CMsg(17013) << uint8_t{1} << uint32_t{1}, 3077);
    EXPECT_TRUE(partner.Vip()->IsDisabled());
    SendAnswered(CMsg(17013) << uint8_t{1} << uint32_t{2}, 3077);
    EXPECT_TRUE(partner.Vip()->IsDisabled());
    Send(CMsg(17013) << uint8_t{1} << uint32_t{0} << uint32_t{12});
    Send(CMsg(17013) << uint8_t{2} << uint32_t{0} << uint32_t{3});
    Send(CMsg(17013) << uint8_t{1} << uint32_t{0});
    EXPECT_TRUE(Fenced());
}

// An evolution is stored in the matching pet record only; an unknown pet id or a refusal
// changes nothing. The record and pet bag notices then keep the house running without an actor.
TEST_F(LoveHouseSocialTest, AnEvolutionIsStoredInTheMatchingPet) {
    Enter();
    CPlayerInfo& own = *OwnRecord();
    CPetInfo first, second;
    first.petId = 31;
    second.petId = 32;
    own.pets[0] = &first;
    own.pets[1] = &second;
    own.currentPet = &second;
    Send(CMsg(11025) << int32_t{0} << uint32_t{32} << uint8_t{3});
    Send(CMsg(11025) << int32_t{0} << uint32_t{99} << uint8_t{4});
    Send(CMsg(11025) << int32_t{1} << uint32_t{31} << uint8_t{5});
    Send(CMsg(11015));
    EXPECT_EQ(second.petByteB, 3);
    EXPECT_EQ(second.petByteA, 0);  // the byte that marks an expired pet stays
    EXPECT_EQ(first.petByteB, CPetInfo().petByteB);
    own.pets[0] = own.pets[1] = nullptr;
    own.currentPet = nullptr;
}

// An item effect takes a seat's panel and gives it back when it stops; stopping one that never
// started leaves the panel's controls as they are; a seat past 1 is dropped.
TEST_F(LoveHouseSocialTest, TheItemEffectTakesTheSeatsPanelUntilItStops) {
    Enter();
    CRoomSeatTag& partner = *State()->SeatPanel(1);
    CRoomSeatTag& mine = *State()->SeatPanel(0);
    const bool nameShown = partner.Name()->IsShown();
    Send(CMsg(14006) << uint8_t{1} << uint8_t{1} << uint32_t{100960});
    EXPECT_TRUE(partner.IsItemPackActive());
    EXPECT_EQ(partner.ItemPackPhase(), 1);
    EXPECT_EQ(OwnRecord()->itemPackItem, 100960);
    EXPECT_EQ(OwnRecord()->itemPackOn, 1);
    Send(CMsg(14006) << uint8_t{1} << uint8_t{0} << uint32_t{100960});
    EXPECT_FALSE(partner.IsItemPackActive());
    EXPECT_EQ(partner.Name()->IsShown(), nameShown);
    EXPECT_EQ(OwnRecord()->itemPackOn, 0);
    const bool mineShown = mine.Name()->IsShown();
    Send(CMsg(14006) << uint8_t{0} << uint8_t{0} << uint32_t{0});
    EXPECT_FALSE(mine.IsItemPackActive());
    EXPECT_EQ(mine.Name()->IsShown(), mineShown);
    Send(CMsg(14006) << uint8_t{2} << uint8_t{1} << uint32_t{100960});
    Send(CMsg(14006) << uint8_t{1} << uint8_t{1});
    EXPECT_FALSE(partner.IsItemPackActive());
    EXPECT_GE(State()->PackNoticeCount(), 5);
}

// The own house takes room invitations and joins, but not the friend answers.
TEST_F(OwnHouseSocialTest, InvitationsAndTheRoomJoinButNoFriendAnswers) {
    Enter();
    Player("朋友", true, false);
    Send(CMsg(2034) << std::string("甲") << int32_t{0});
    EXPECT_EQ(BoxText(), "<no box>");
    Invite("朋友", 3);
    EXPECT_EQ(BoxText(), "玩家朋友邀请你进入舞台3游戏，是否同意？");
    peer.Expect(3002).U8(3).Text("").U8(1);
    Answer("Dialog-OK");
    ASSERT_TRUE(Fenced());
    ui.Mgr().CloseMessageBox();
    Send(CMsg(3003) << int32_t{1} << int32_t{-2});
    EXPECT_EQ(BoxText(), "该舞台已满");
    Send(CMsg(3003) << int32_t{0});
    EXPECT_EQ(State()->NextState(), 6);
    EXPECT_TRUE(State()->IsLeaving());
}

// The own title shows on the head panel; a refusal keeps it.
TEST_F(OwnHouseSocialTest, TheOwnTitleShowsOnTheHeadPanel) {
    Enter();
    ASSERT_NE(State()->HeadPanel(), nullptr);
    Send(CMsg(4093) << uint8_t{0} << uint8_t{105});
    EXPECT_EQ(OwnRecord()->wornTitle, 105);
    EXPECT_EQ(State()->HeadPanel()->Title()->GetText(), "区级舞员");
    Send(CMsg(4093) << uint8_t{3} << uint8_t{0});
    EXPECT_EQ(OwnRecord()->wornTitle, 105);
}

// One record of the worn-item list.
void HstBagRecord(CMsg& msg, uint16_t slot, uint32_t item, uint8_t inUse) {
    msg << slot << item << int16_t{1} << uint8_t{0} << std::string("永久") << uint8_t{0} << std::string("") << uint16_t{0}
        << inUse;
}

// The worn-item list: a first batch empties the outfit and its pose flags, a later one adds; a
// mount worn over the held item puts the body part back and clears the held flag; only dress
// records in use count; the more flag asks for the next batch after the last item; a count past
// the message's end changes nothing.
TEST_F(OwnHouseSocialTest, TheWornItemListRebuildsTheOutfitBatchByBatch) {
    Enter();
    CPlayerMgr::Instance()->SetPartTypeLookup([](int32_t id) { return id == 16569 ? 4 : id == 17379 ? 8 : 5; });
    CPlayerInfo& own = *OwnRecord();
    own.baseParts[4] = 9104;
    own.wornItems[5] = 777;
    CMsg first(7001);
    first << uint32_t{3} << uint8_t{1};
    HstBagRecord(first, 65535, 16569, 1);
    HstBagRecord(first, 65535, 22222, 0);  // not worn
    HstBagRecord(first, 12, 33333, 1);     // a function item
    first << uint8_t{0};
    Send(first);
    EXPECT_EQ(own.wornItems[4], 16569);
    EXPECT_NE(own.wornItems[5], 777);
    EXPECT_TRUE(house_rules::PoseFlag(own, 7));

    CMsg later(7001);
    later << uint32_t{1} << uint8_t{0};
    HstBagRecord(later, 65535, 17379, 1);
    later << uint8_t{1};
    peer.Send(later);
    peer.Expect(7000).U32(17379);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ui.Frames(4);
    EXPECT_EQ(own.wornItems[4], 9104);
    EXPECT_EQ(own.wornItems[8], 17379);
    EXPECT_FALSE(house_rules::PoseFlag(own, 7));
    EXPECT_TRUE(house_rules::PoseFlag(own, 9));

    CMsg damaged(7001);
    damaged << uint32_t{40} << uint8_t{1};
    HstBagRecord(damaged, 65535, 16569, 1);
    damaged << uint8_t{0};
    Send(damaged);
    EXPECT_EQ(own.wornItems[8], 17379);
    EXPECT_TRUE(house_rules::PoseFlag(own, 9));
    EXPECT_TRUE(Fenced());
}

// The whole bag: counters are summed over the last list only; worn function items take their
// slots; a count past the message's end changes nothing.
TEST_F(OwnHouseSocialTest, TheWholeBagCountsOverTheLastListOnly) {
    Enter();
    CPlayerInfo& own = *OwnRecord();
    CMsg bag(7018);
    bag << uint32_t{0} << uint8_t{0} << uint32_t{3};
    HstBagRecord(bag, 4, 100000, 1);
    HstBagRecord(bag, 4, 100000, 0);
    HstBagRecord(bag, 1, 100140, 1);
    Send(bag);
    EXPECT_EQ(own.itemCount100000, 2);
    EXPECT_EQ(own.itemCounts2[0], 1);
    CMsg again(7018);
    again << uint32_t{0} << uint8_t{0} << uint32_t{1};
    HstBagRecord(again, 4, 100000, 1);
    Send(again);
    EXPECT_EQ(own.itemCount100000, 1);
    EXPECT_EQ(own.itemCounts2[0], 0);
    CMsg damaged(7018);
    damaged << uint32_t{0} << uint8_t{0} << uint32_t{90};
    HstBagRecord(damaged, 4, 100000, 1);
    Send(damaged);
    EXPECT_EQ(own.itemCount100000, 1);
}

// The own VIP level on the head panel: levels 5 to 9 colour the name, kind 1 disables the badge.
TEST_F(OwnHouseSocialTest, TheVipLevelDrawsTheHeadPanelsBadge) {
    Enter();
    CRoomSeatTag& head = *State()->HeadPanel();
    Send(CMsg(17009) << uint32_t{0} << uint32_t{6});
    EXPECT_EQ(head.Name()->GetColor(), 0xFFFFE400u);
    EXPECT_FALSE(head.Vip()->IsDisabled());
    Send(CMsg(17009) << uint32_t{1});
    EXPECT_TRUE(head.Vip()->IsDisabled());
    EXPECT_TRUE(Fenced());
}

// The own item effect plays on the head panel whatever seat the notice names.
TEST_F(OwnHouseSocialTest, TheItemEffectPlaysOnTheHeadPanel) {
    Enter();
    CRoomSeatTag& head = *State()->HeadPanel();
    Send(CMsg(14006) << uint8_t{1} << uint8_t{1} << uint32_t{100960});
    EXPECT_TRUE(head.IsItemPackActive());
    Send(CMsg(14006) << uint8_t{0} << uint8_t{0} << uint32_t{100960});
    EXPECT_FALSE(head.IsItemPackActive());
}

// A love-house invitation: Yes accepts with the inviter and its byte, No refuses; the answer to
// the own invitation asks Yes or No and only Yes asks to enter (No sends no guide request); the
// entry sets the switch to the love house and asks for the guide task; its refusals tell.
TEST_F(OwnHouseSocialTest, LoveHouseInvitationsAndTheEntry) {
    Enter();
    Send(CMsg(13002) << std::string("邀请者") << uint8_t{5});
    EXPECT_EQ(BoxText(), "邀请者邀请您与他一起同住爱的小屋，您是否愿意呢？如果您愿意的话，你们将会直接进入你们的新家哦");
    peer.Expect(13003).U8(1).Text("邀请者").U8(5);
    Answer("Dialog-Yes");
    ASSERT_TRUE(Fenced());
    Send(CMsg(13002) << std::string("邀请者") << uint8_t{6});
    peer.Expect(13003).U8(0).Text("邀请者").U8(6);
    Answer("Dialog-No");
    ASSERT_TRUE(Fenced());

    Send(CMsg(13001) << int32_t{0} << std::string("伴侣"));
    EXPECT_EQ(BoxText(), "伴侣已经同意与您同住，现在就去你们的新家看看吧。");
    Answer("Dialog-No");
    ASSERT_TRUE(Fenced());
    Send(CMsg(13001) << int32_t{0} << std::string("伴侣"));
    peer.Expect(13005);
    Answer("Dialog-Yes");
    ASSERT_TRUE(Fenced());
    Send(CMsg(13001) << int32_t{1} << std::string("伴侣"));
    EXPECT_EQ(BoxText(), "十分遗憾，伴侣拒绝与您同住。");

    ui.Mgr().CloseMessageBox();
    Send(CMsg(13006) << int32_t{-1});
    EXPECT_EQ(BoxText(), "没有爱的小屋");
    EXPECT_EQ(State()->NextState(), -1);
    SendAnswered(CMsg(13006) << int32_t{0}, 13020);
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->NextState(), 26);
    EXPECT_TRUE(State()->IsLeaving());
}

// Relations in both houses alike: an application during a mini-game asks nothing; results by
// kind, result 0 silent but still asking for the own record; ring names by kind; only a close
// friend's new ring is kept in the own record.
TEST_F(LoveHouseSocialTest, RelationRepliesTellByKindAndKeepOnlyTheCloseFriendRing) {
    Enter();
    CStateMgr::Instance()->m_bMiniGame = 1;
    Send(CMsg(6501) << uint8_t{0} << int32_t{1} << std::string("求者") << uint8_t{3} << std::string("誓言"));
    EXPECT_EQ(BoxText(), "<no box>");
    CStateMgr::Instance()->m_bMiniGame = 0;
    Send(CMsg(6501) << uint8_t{1} << int32_t{1} << std::string("求者") << uint8_t{3} << std::string("誓言"));
    EXPECT_EQ(BoxText(), "玩家求者向你申请密友:\n誓言\n你愿意吗？");
    peer.Expect(6504).U8(1).Text("求者").U8(3).U8(1).Text("誓言");
    Answer("Dialog-Yes");
    ASSERT_TRUE(Fenced());

    struct Result {
        uint8_t kind;
        int32_t result;
        const char* text;
    };
    const Result results[] = {{0, -15, "情侣双方需同时在线且处于同一频道中"}, {1, -15, "对方不在线"},
                              {1, -9, "未知错误。"}, {0, -9, "未知错误。"}, {0, 0, "<no box>"}, {2, -3, "<no box>"}};
    for (const Result& r : results) {
        SCOPED_TRACE(r.text);
        ui.Mgr().CloseMessageBox();
        SendAnswered(CMsg(6505) << uint8_t{0} << r.kind << r.result, 2000);
        ASSERT_TRUE(Fenced());
        EXPECT_EQ(BoxText(), r.text);
    }

    const struct {
        uint8_t kind;
        uint8_t ring;
        const char* text;
    } rings[] = {{1, 6, "您的另一半希望把戒指换为星光之恋"}, {0, 6, "您的另一半希望把戒指换为永恒 海洋之心"},
                 {0, 9, "您的另一半希望把戒指换为星光之恋"}, {0, 11, "您的另一半希望把戒指换为"}};
    for (const auto& r : rings) {
        SCOPED_TRACE(r.text);
        Send(CMsg(6507) << int32_t{1} << r.kind << r.ring);
        EXPECT_EQ(BoxText(), r.text);
    }
    peer.Expect(6510).U8(0).U8(11).U8(0);
    Answer("Dialog-No");
    ASSERT_TRUE(Fenced());

    CPlayerInfo& own = *OwnRecord();
    own.profileByteB = 2;
    SendAnswered(CMsg(6511) << uint8_t{0} << uint8_t{1} << int32_t{1} << uint8_t{5}, 2000);
    ASSERT_TRUE(Fenced());
    EXPECT_EQ(BoxText(), "情侣戒指已成功更换成挚爱一生 钻戒。");
    EXPECT_EQ(own.profileByteB, 2);
    SendAnswered(CMsg(6511) << uint8_t{1} << uint8_t{1} << int32_t{1} << uint8_t{7}, 2000);
    ASSERT_TRUE(Fenced());
    EXPECT_EQ(BoxText(), "密友戒指已成功更换成永恒 海洋之心。");
    EXPECT_EQ(own.profileByteB, 7);
}

// The pet's finds: nothing found says so; 150 coins alone become one find, item 1090901, and
// count; more than five ids keep five and still read the coins; with a dialog open the result
// waits for it to close.
TEST_F(LoveHouseSocialTest, ThePetsFindsOpenTheResultOnceTheHouseIsQuiet) {
    Enter();
    CPlayerInfo& own = *OwnRecord();
    own.gCoins = 10;
    SendAnswered(CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{0} << int32_t{0}, 2000);
    ASSERT_TRUE(Fenced());
    EXPECT_EQ(BoxText(), "很遗憾,您的伙伴一无所获,下次努力吧!  ");
    EXPECT_EQ(State()->GetDialog(LH::RISK_RESULT), nullptr);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Close"));

    SendAnswered(CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{0} << int32_t{150}, 2000);
    ASSERT_TRUE(Fenced());
    auto* found = dynamic_cast<CRiskResultDlg*>(State()->GetDialog(LH::RISK_RESULT));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCount(), 1);
    EXPECT_EQ(own.gCoins, 160);
    // Closed with its OK (Escape would leave the house: the house's pop-up menu screen takes it
    // from the dialog).
    ASSERT_TRUE(ui.Click("ok"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(LH::RISK_RESULT) == nullptr; }));

    ASSERT_TRUE(State()->OpenDialog(LH::PET, new HouseSlotDialog()));
    CMsg seven(11013);
    seven << int32_t{0} << int32_t{1} << int32_t{7};
    for (uint32_t i = 0; i < 7; ++i) seven << uint32_t{500 + i};
    seven << int32_t{0};
    SendAnswered(seven, 2000);
    ASSERT_TRUE(Fenced());
    EXPECT_EQ(State()->GetDialog(LH::RISK_RESULT), nullptr);
    ASSERT_TRUE(CloseHouseSlotDialog(ui));
    Send(CMsg(65004));
    found = dynamic_cast<CRiskResultDlg*>(State()->GetDialog(LH::RISK_RESULT));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCount(), 5);
}

}  // namespace
