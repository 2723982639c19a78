// The love house's frame against a scripted server, through the player's hand: the chat panel is
// stepped every frame (a typed reply command takes the reply prefix); the house scene runs; the
// own pet and the pets' labels follow the pet dialog's list; the seat panels' VIP badge and item
// effect.
#include "state/house/StateCohabitHouse.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "DemoScenes.h"
#include "BroadcastLayouts.h"
#include "ChatLayouts.h"
#include "HouseLayouts.h"
#include "RoomLayouts.h"
#include "SocialLayouts.h"
#include "HouseMsgWriter.h"
#include "PetInfoLayout.h"
#include "RoomSessionTest.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "dialog/info/PetInfoDlg.h"
#include "scene/Scene.h"
#include "state/room/RoomSeatTag.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"

namespace {

std::vector<FixtureEntry> ReadHouseFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), DemoSecondLoveHouseFiles()})
        for (const auto& [name, bytes] : files) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.rfind("avatar\\", 0) == 0 && lower.find("shop000") != std::string::npos) continue;
            entries.push_back({name, bytes});
        }
    // The love houses' pots and their motions.
    for (const auto& [name, bytes] : DemoScenePackFiles()) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("cohabitfirst\\plant") != std::string::npos) entries.push_back({name, bytes});
    }
    return entries;
}

std::vector<std::pair<std::string, std::string>> ReadHouseLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{CohabitHouseLayout(), CallCardLayout(),
                                                             LoudSpeakerDlgLayout(), PetInfoLayout()};
    for (auto& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    for (auto& file : ChatPopMenuLayouts())
        if (file.first == "My3dHouse\\CohabitHousePopMenu.xml") layouts.push_back(std::move(file));
    return layouts;
}

void UseReadHouseFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == CStateCohabitHouse::STATE_ID) return new CStateCohabitHouse();
        return new RecordingState();
    });
}

class LoveHouseRead : public RoomSessionTest<CStateCohabitHouse> {
protected:
    LoveHouseRead()
        : RoomSessionTest(ReadHouseLayouts(), nullptr, UseReadHouseFactory, ReadHouseFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~LoveHouseRead() override {
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }

    // Into the demo house of kind 2 as seat 0, the partner on seat 1.
    void Enter(const std::function<void()>& beforeEntry = {}) {
        ASSERT_TRUE(ui.StartState());
        CRoomMemberData& house = *CRoomMemberData::Instance();
        house.houseKind = 2;
        house.ownSeatIndex = 0;
        house.seats[0] = OwnRecord();
        CMsg arrival(13007);
        arrival << uint8_t{1};
        WriteHouseMember(arrival, HouseMemberFields{});
        house.OnMessage(arrival);
        ASSERT_NE(house.seats[1], nullptr);
        for (uint16_t id : {14007, 17012, 6000, 2000, 7017, 3077, 11010}) peer.Ignore(id);
        if (beforeEntry) beforeEntry();
        ui.States().RequestState(CStateCohabitHouse::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
        ui.Frame();
    }

    // The panel goes back before the manager, as the screen's leaving would give it.
    struct PanelBack {
        CChatSysMgr& chat;
        ~PanelBack() { chat.ReleasePanel(); }
    };
    CAvatarActor& Resident(int seat) {
        CAvatarActor* actor = State()->Actor(seat);
        EXPECT_NE(actor, nullptr) << seat;
        return *actor;
    }

    CChatSysMgr chat;
    PanelBack panelBack{chat};
    LoginResources resources;
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib library;
};

// "/r " typed into the chat line becomes the reply prefix in the next frame (none yet: empty).
TEST_F(LoveHouseRead, TheChatPanelIsSteppedEveryFrame) {
    Enter();
    ASSERT_TRUE(ui.Type("ChatEdit", "/r "));
    ui.Frame();
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(State()->Control("ChatEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetText(), "");
}

// The house scene runs every frame: each pot plays its idle motion, whose time goes on.
TEST_F(LoveHouseRead, TheHouseSceneRunsEveryFrame) {
    Enter();
    CScene* scene = State()->Scene();
    ASSERT_NE(scene, nullptr);
    ui.Frames(2);
    int playing = 0;
    for (int pot = 0; pot < CScene::POTS; ++pot) playing += scene->GetPot(pot).motion != nullptr;
    EXPECT_GT(playing, 0);
}

// The pet dialog's list: the carried pet renamed, its label over the own resident says so; the
// pet put away (no answer to the record request after it) leaves the resident at once.
TEST_F(LoveHouseRead, TheOwnPetFollowsThePetDialogsList) {
    CPetInfo* pet = nullptr;
    Enter([&] {
        pet = new CPetInfo();
        pet->petId = 5;
        pet->petValueA = 1000000;
        pet->petState = 1;
        std::strcpy(pet->petName, "旧名");
        OwnRecord()->pets[0] = pet;
        OwnRecord()->petCount = 1;
        OwnRecord()->currentPet = pet;
    });
    CAvatarActor& mine = Resident(0);
    ASSERT_NE(mine.GetPetAvatar(), nullptr);
    ASSERT_NE(mine.petTag.label, nullptr);
    EXPECT_EQ(mine.petTag.label->GetText(), "旧名");
    ASSERT_TRUE(ui.Click("chongwu"));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateCohabitHouse::PET) != nullptr; }));
    auto list = [](const char* name, uint8_t state) {
        CMsg msg(CPetInfoDlg::MSG_PET_INFO_NTF);
        msg << uint8_t{1} << uint32_t{5} << std::string(name) << uint32_t{1000000} << std::string("2027年1月1日")
            << state << uint8_t{5} << uint32_t{15} << uint16_t{50} << uint16_t{50} << uint16_t{40} << uint8_t{0};
        for (int i = 0; i < 13; ++i) msg << uint32_t{0};
        msg << uint8_t{0} << uint32_t{0} << uint32_t{0};
        return msg;
    };
    Send(list("新名", 1));
    ui.Frame();
    EXPECT_EQ(mine.petTag.label->GetText(), "新名");
    EXPECT_NE(mine.GetPetAvatar(), nullptr);

    Send(list("新名", 0));
    ui.Frame();
    EXPECT_EQ(OwnRecord()->currentPet, nullptr);
    EXPECT_EQ(mine.GetPetAvatar(), nullptr);
    EXPECT_FALSE(mine.petTag.label->IsShown());
}

// The partner's panel: the VIP badge of 17013 follows the name row, 110 after the level label
// (4 per name byte after the name); the item effect of 14006 covers the panel from (-107, -101).
TEST_F(LoveHouseRead, TheSeatPanelsBadgeFollowsTheNameRowAndTheEffectCoversThePanel) {
    Enter();
    CRoomSeatTag& panel = *State()->SeatPanel(1);
    Send(CMsg(17013) << uint8_t{1} << uint32_t{0} << uint32_t{3});
    ASSERT_TRUE(panel.Vip()->IsShown());
    const int32_t nameBytes = static_cast<int32_t>(std::strlen(CRoomMemberData::Instance()->seats[1]->name));
    EXPECT_EQ(CRoomSeatTag::X(panel.Vip()) - CRoomSeatTag::X(panel.Name()), 4 * nameBytes + 110);
    EXPECT_EQ(CRoomSeatTag::Y(panel.Vip()), CRoomSeatTag::Y(panel.Name()));

    Send(CMsg(14006) << uint8_t{1} << uint8_t{1} << uint32_t{101314});
    Ctl2D::CCtlLabel* effect = panel.ItemPack();
    ASSERT_TRUE(effect->IsShown());
    EXPECT_EQ(CRoomSeatTag::X(effect), -107);
    EXPECT_EQ(CRoomSeatTag::Y(effect), -101);
    EXPECT_EQ(effect->m_rcDisplay.right - effect->m_rcDisplay.left, 214);
    EXPECT_EQ(effect->m_rcDisplay.bottom - effect->m_rcDisplay.top, 111);
    ui.Frame();
    EXPECT_FALSE(panel.Vip()->IsShown()) << "covered by the effect";
}

}  // namespace
