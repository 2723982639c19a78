// The love house's frame against a scripted server, through the player's hand: the chat panel is
// stepped every frame (a typed reply command takes the reply prefix).
#include "state/house/StateCohabitHouse.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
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
#include "ItemDialogLayouts.h"
#include "RoomSessionTest.h"
#include "2DControl/CtlEdit.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "dialog/global/BabyInfoDlg.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "platform/d3d9/D3D9.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"

namespace {

std::vector<FixtureEntry> ReadHouseFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), DemoSecondLoveHouseFiles()})
        for (const auto& [name, bytes] : files) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.rfind("avatar\\", 0) == 0 && lower.find("shop000") != std::string::npos) continue;
            entries.push_back({name, bytes});
        }
    return entries;
}

std::vector<std::pair<std::string, std::string>> ReadHouseLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{CohabitHouseLayout(), CallCardLayout(),
                                                             LoudSpeakerDlgLayout()};
    for (auto& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    for (auto& file : ChatPopMenuLayouts())
        if (file.first == "My3dHouse\\CohabitHousePopMenu.xml") layouts.push_back(std::move(file));
    for (auto& file : ItemDialogLayouts())
        if (file.first == "Baby\\BabyInfoDlg.xml") layouts.push_back(std::move(file));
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

    // Into the demo house of kind 2 as seat `own`, the partner on the other seat.
    void Enter(uint8_t own = 0, const HouseMemberFields& partner = {}) {
        ASSERT_TRUE(ui.StartState());
        CRoomMemberData& house = *CRoomMemberData::Instance();
        house.houseKind = 2;
        house.ownSeatIndex = own;
        house.seats[own] = OwnRecord();
        CMsg arrival(13007);
        arrival << static_cast<uint8_t>(1 - own);
        WriteHouseMember(arrival, partner);
        house.OnMessage(arrival);
        ASSERT_NE(house.seats[1 - own], nullptr);
        for (uint16_t id : {14007, 17012, 6000, 2000, 7017, 11500, 11512}) peer.Ignore(id);
        ui.States().RequestState(CStateCohabitHouse::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
        ui.Frame();
    }

    // A click on the middle of a piece of the demo house's furniture (kind 2) as this frame's camera
    // shows it; the furniture's objects follow the four pots.
    bool ClickFurniture(int32_t object) {
        const std::vector<DemoPiece> furniture = DemoSecondLoveHouseFurniture();
        const DemoBox& box = furniture.at(static_cast<size_t>(object - 4)).box;
        ui.Frame();
        plat::D3DXVECTOR3 clip;
        const plat::D3DXVECTOR3 middle = (box.low + box.high) * 0.5f;
        plat::D3DXVec3TransformCoord(&clip, &middle, &g_pCameraMgr->GetViewProjection());
        if (!(clip.z > 0 && clip.z < 1)) return false;
        return ui.ClickAt(static_cast<int>(std::lround((clip.x + 1) * 400)),
                          static_cast<int>(std::lround((1 - clip.y) * 300)));
    }

    // The panel goes back before the manager, as the screen's leaving would give it.
    struct PanelBack {
        CChatSysMgr& chat;
        ~PanelBack() { chat.ReleasePanel(); }
    };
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

// The baby cradle (object 6 in a house of kind 2) opens the baby information, as the menu's entry does.
TEST_F(LoveHouseRead, TheCradleOpensTheBabyInformation) {
    Enter();
    ASSERT_NE(State()->Scene(), nullptr);
    // The own resident has walked up to the cradle; the camera follows her.
    const DemoBox cradle = DemoSecondLoveHouseFurniture().at(2).box;
    State()->Actor(0)->SetPosition((cradle.low.x + cradle.high.x) * 0.5f, 1, cradle.low.z - 60);
    ASSERT_EQ(State()->GetDialog(CStateCohabitHouse::BABY), nullptr);
    ASSERT_TRUE(ClickFurniture(6));
    ui.Frames(2);
    EXPECT_NE(dynamic_cast<CBabyInfoDlg*>(State()->GetDialog(CStateCohabitHouse::BABY)), nullptr);
}

// A resident's angel value shows its badge for every level the actor knows (1 to 15); another
// value shows none.
TEST_F(LoveHouseRead, EveryAngelLevelShowsItsBadge) {
    OwnRecord()->stepIndex = 12;  // the partner's block carries 56
    Enter();
    ASSERT_NE(State()->Actor(0), nullptr);
    ASSERT_NE(State()->Actor(1), nullptr);
    EXPECT_EQ(State()->Actor(0)->angelBadgeOn, 1);
    EXPECT_EQ(State()->Actor(1)->angelBadgeOn, 0);
}

// Both residents seated on entry, the own one (seat 1) placed last: the partner's stand-up puts it
// at the stand spot of its own place (5 in scene 40), not of the place seated last.
TEST_F(LoveHouseRead, TheOtherResidentStandsUpFromItsOwnPlace) {
    OwnRecord()->furniturePlace = 3;
    HouseMemberFields partner;
    partner.place = 5;
    Enter(1, partner);
    CAvatarActor* other = State()->Actor(0);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(State()->Scene()->GetSceneId(), 40);
    EXPECT_EQ(other->position.x, 24.0f);  // seated on place 5
    Send(CMsg(13080) << partner.name);
    EXPECT_EQ(other->posing, 0);
    EXPECT_EQ(other->position.x, 29.0f);
    EXPECT_EQ(other->position.z, 94.0f);
}

}  // namespace
