// The love house's frame against a scripted server: the item effect over a resident's panel in
// its turns (decided a step late, a redrawn panel covered again), the background track's title,
// the dialogs the pet's finds wait for, and the profile's hand-over to the mail and the synthesis.
// (The profile's result codes, opened from a clicked resident, are CohabitHouseRunTest's.)
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlAvtShow.h"
#include "DialogControls.h"
#include "DialogLayouts.h"
#include "HallDialogLayouts.h"
#include "HouseFixture.h"
#include "HouseSlotDialog.h"
#include "HouseLayouts.h"
#include "HouseResidentClicks.h"
#include "PlayerDetailWriter.h"
#include "PlayerInfoLayouts.h"
#include "RoomSessionTest.h"
#include "SocialLayouts.h"
#include "StateMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/MailDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "sound/SoundTables.h"
#include "state/NowPlayingLabel.h"
#include "state/house/StateCohabitHouse.h"
#include "state/room/RoomSeatTag.h"
#include "system/CameraMgr.h"
#include "system/LocalClock.h"
#include "scene/MotionLib.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"

namespace {

using LHS = CStateCohabitHouse;

std::vector<std::pair<std::string, std::string>> HseLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{CohabitHouseLayout()};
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

void HseFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == LHS::STATE_ID) return new LHS();
        return new RecordingState();
    });
}

// The residents are drawn with the demo bodies, so that the player can click them.
class CohabitStepTest : public RoomSessionTest<LHS> {
protected:
    CohabitStepTest() : RoomSessionTest(HseLayouts(), nullptr, HseFactory, ResidentAvatarFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        me.FillDefaultParts();  // a body the player can click
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~CohabitStepTest() override {
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }

    // Into house kind 2 as seat 0 with a partner on seat 1; the entry's requests, the repeated
    // pack request and the answers' follow-up requests go through unchecked.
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
        for (uint16_t id : {17012, 6000, 2000, 7017, 14007, 3077}) peer.Ignore(id);
        ui.States().RequestState(LHS::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
    }

    LoginResources resources;  // the residents' skeletons load through it
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib library;
};

// The partner's item effect covers its panel from the first frame with the item's frames. A VIP notice shows the badge
// under it: the next step hides it again. After ten seconds the panel comes back, the badge with
// it, one step after the ten seconds have passed; forty seconds later the effect again, and "off"
// gives the panel back at once.
TEST_F(CohabitStepTest, TheItemEffectTakesTurnsWithThePanelOneStepLate) {
    Enter();
    CRoomSeatTag& partner = *State()->SeatPanel(1);
    ASSERT_TRUE(partner.Name()->IsShown());
    ASSERT_FALSE(partner.Vip()->IsShown());
    Send(CMsg(14006) << uint8_t{1} << uint8_t{1} << uint32_t{101314});
    // The item's six frames play in the pack label.
    EXPECT_EQ(partner.ItemPack()->GetFrames().size(), 6u);
    EXPECT_TRUE(partner.ItemPack()->IsShown());
    EXPECT_FALSE(partner.Name()->IsShown());
    Send(CMsg(17013) << uint8_t{1} << uint32_t{0} << uint32_t{3});
    EXPECT_FALSE(partner.Vip()->IsShown());
    EXPECT_TRUE(partner.ItemPack()->IsShown());
    struct Turn {
        uint32_t ms;
        int phase;
    };
    // Each long frame passes the turn's length, yet only the step after it switches.
    const Turn turns[] = {{10500, 1}, {20, 2}, {40500, 2}, {20, 1}};
    for (const Turn& t : turns) {
        ui.Frame(t.ms);
        SCOPED_TRACE(t.ms);
        EXPECT_EQ(partner.ItemPackPhase(), t.phase);
        EXPECT_EQ(partner.ItemPack()->IsShown(), t.phase == 1);
        EXPECT_EQ(partner.Name()->IsShown(), t.phase == 2);
        EXPECT_EQ(partner.Vip()->IsShown(), t.phase == 2);
    }
    EXPECT_TRUE(State()->SeatPanel(0)->Name()->IsShown());
    Send(CMsg(14006) << uint8_t{1} << uint8_t{0} << uint32_t{101314});
    EXPECT_FALSE(partner.ItemPack()->IsShown());
    EXPECT_TRUE(partner.Name()->IsShown());
    EXPECT_TRUE(partner.Vip()->IsShown());
}

// The track playing on entry has its title shown and faded by the house: ten seconds on it counts
// as shown. The same track made due again shows nothing, another track shows its own.
TEST_F(CohabitStepTest, TheTrackTitleShowsOncePerTrack) {
    std::unique_ptr<CSysMusic> made = CSysMusic::Instance() ? nullptr : std::make_unique<CSysMusic>();
    CSysMusic& music = *CSysMusic::Instance();
    music.m_bgmKind = 2;
    music.m_bgmChanged = music.m_bgmTitlePending = false;
    Enter();
    // The house starts no track of its own meanwhile.
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->m_bgmOff = true;
    auto* title = dynamic_cast<Ctl2D::CCtlLabel*>(State()->Control("MusicName"));
    ASSERT_NE(title, nullptr);
    title->SetShowMode(Ctl2D::CCtlLabel::kModePlain);  // the whole text, not the scrolling window
    EXPECT_EQ(State()->ShownTrack(), -1);
    ui.Frames(60, 200);
    EXPECT_EQ(State()->ShownTrack(), 2);
    struct Step {
        int32_t track;
        bool shown;
    };
    for (const Step& s : {Step{2, false}, Step{4, true}}) {
        SCOPED_TRACE(s.track);
        title->SetText("");
        music.m_bgmKind = s.track;
        CNowPlayingLabel::MakeDue(LocalTimeNow());
        ui.Frames(3);
        EXPECT_EQ(title->GetText(), s.shown ? BgmTitle(s.track) : "");
        EXPECT_EQ(State()->ShownTrack(), s.shown ? 2 : s.track);
        ui.Frames(60, 200);
        EXPECT_EQ(State()->ShownTrack(), s.track);
    }
}

// The pet's finds open their result over the task dialog, which is not one they wait for; they
// wait for the pair-motion dialog and open the frame it is closed.
TEST_F(CohabitStepTest, ThePetsFindsWaitOnlyForTheListedDialogs) {
    Enter();
    const CMsg finds = CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{0} << int32_t{150};
    ASSERT_TRUE(State()->OpenDialog(LHS::TASKS, new HouseSlotDialog()));
    ui.Frames(2);  // up before the finds come
    Send(finds, [&] { return State()->GetDialog(LHS::RISK_RESULT) != nullptr; });
    // Closed with the result's OK (Escape would leave the house).
    ASSERT_TRUE(ui.Click("ok"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(LHS::RISK_RESULT) == nullptr; }));
    ASSERT_TRUE(State()->OpenDialog(LHS::INTER_MOTION, new HouseSlotDialog()));
    Send(finds);
    EXPECT_EQ(State()->GetDialog(LHS::RISK_RESULT), nullptr);
    ASSERT_TRUE(CloseHouseSlotDialog(ui));
    EXPECT_NE(dynamic_cast<CRiskResultDlg*>(State()->GetDialog(LHS::RISK_RESULT)), nullptr);
}

// The resident's profile from the menu: its mail button opens the mail overlay addressed to the
// resident; the own profile's synthesis button the synthesis dialog; either way the profile is gone.
TEST_F(CohabitStepTest, TheProfileHandsOverToTheMailAndTheSynthesis) {
    Enter();
    // The profile's own requests go through unchecked; the resident's details come back, and with
    // them the profile offers to write to him.
    for (uint16_t id : {2169, 5023, 54120, 57009, 17008, 7597, 56000, 6000, 11018, 4522, 4520}) peer.Ignore(id);
    peer.Answer(2037, [](plat::CMsg& asked) {
        std::string name;
        asked.Clear();
        asked >> name;
        PlayerDetailFields member;
        member.name = name;
        return std::vector<plat::CMsg>{PlayerDetailMsg(member)};
    });
    struct Case {
        const char* button;
        LHS::Slot slot;
        const char* target;  // synthesis is offered on the own profile only
    };
    for (const Case& c : {Case{"SendMail", LHS::OVER_MAIL, "伴侣"}, Case{"hechengshu", LHS::OVER_REFINE_EX, "自己"}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ClickResident(ui, *State()->Actor(std::string(c.target) == "自己" ? 0 : 1)));
        ASSERT_TRUE(ui.Click("PopBtn_Info"));
        auto* profile = dynamic_cast<CPlayerInformationDlg*>(State()->GetDialog(LHS::OVER_PLAYER_INFO));
        ASSERT_NE(profile, nullptr);
        std::string why;
        ASSERT_TRUE(RunUntil([&] { return profile->IsOpened() && ui.CanClick(c.button, &why); }, 200)) << why;
        if (std::string(c.target) != "自己") {
            EXPECT_FALSE(ui.CanClick("hechengshu"));
        }
        ASSERT_TRUE(ui.Click(c.button));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(LHS::OVER_PLAYER_INFO) == nullptr; }, 60));
        CDlgBase* opened = State()->GetDialog(c.slot);
        ASSERT_NE(opened, nullptr);
        if (auto* mail = dynamic_cast<CMailDlg*>(opened)) {
            EXPECT_EQ(mail->GetReceiver(), "伴侣");
            // The player puts the letter away and closes the mail box before the next profile.
            ASSERT_TRUE(RunUntil([&] { return mail->IsOpened(); }));
            ASSERT_TRUE(ui.Click("CloseSend"));
            ASSERT_TRUE(ui.Click("Close"));
            ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(LHS::OVER_MAIL) == nullptr; }));
        } else {
            EXPECT_NE(dynamic_cast<CRefineExDlg*>(opened), nullptr);
        }
    }
}

}  // namespace
