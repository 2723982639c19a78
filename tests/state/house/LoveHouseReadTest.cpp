// The love house's frame against a scripted server, through the player's hand: the chat panel is
// stepped every frame (a typed reply command takes the reply prefix).
#include "state/house/StateCohabitHouse.h"

#include <gtest/gtest.h>

#include <cctype>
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
#include "RoomSessionTest.h"
#include "2DControl/CtlEdit.h"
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
    void Enter() {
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
        for (uint16_t id : {14007, 17012, 6000, 2000, 7017}) peer.Ignore(id);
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

}  // namespace
