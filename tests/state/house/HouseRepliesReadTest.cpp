// The love house's resident notices against a scripted server: a move whose position is no
// number is dropped whole, the resident and its record keep where they were.
#include "state/house/StateCohabitHouse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "BroadcastLayouts.h"
#include "ChatLayouts.h"
#include "DemoScenes.h"
#include "HouseLayouts.h"
#include "HouseMsgWriter.h"
#include "RoomLayouts.h"
#include "RoomSessionTest.h"
#include "SocialLayouts.h"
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

// Puts a love house with two residents into its running state, sends it scripted move notices and
// checks what they leave in the partner's seat record and scene actor. The free functions supply
// the fixture's pack files, dialog layouts and state factory. Enter has to run first, because it
// fills both seats before it requests the house. After that, Move builds each notice and Send
// delivers it.
std::vector<FixtureEntry> HrrHouseFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), DemoSecondLoveHouseFiles()})
        for (const auto& [name, bytes] : files) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The session's pack already holds the login's shop skeletons, so these avatar files
            // are left out; the lower-case copy makes the match ignore case.
            if (lower.rfind("avatar\\", 0) == 0 && lower.find("shop000") != std::string::npos) continue;
            entries.push_back({name, bytes});
        }
    return entries;
}

std::vector<std::pair<std::string, std::string>> HrrHouseLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{CohabitHouseLayout(), CallCardLayout(),
                                                             LoudSpeakerDlgLayout()};
    for (auto& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    for (auto& file : ChatPopMenuLayouts())
        if (file.first == "My3dHouse\\CohabitHousePopMenu.xml") layouts.push_back(std::move(file));
    return layouts;
}

void HrrUseHouseFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == CStateCohabitHouse::STATE_ID) return new CStateCohabitHouse();
        return new RecordingState();
    });
}

class HouseRepliesRead : public RoomSessionTest<CStateCohabitHouse> {
protected:
    HouseRepliesRead() : RoomSessionTest(HrrHouseLayouts(), nullptr, HrrUseHouseFactory, HrrHouseFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~HouseRepliesRead() override {
        // The house goes first, while the scene, cameras and motions it uses still exist; members
        // are destroyed only after this body.
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }

    CRoomMemberData& House() { return *CRoomMemberData::Instance(); }

    // Into the demo house of kind 2 as seat 0, the partner on seat 1.
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        House().houseKind = 2;
        House().ownSeatIndex = 0;
        House().seats[0] = OwnRecord();
        CMsg arrival(13007);
        arrival << uint8_t{1};
        WriteHouseMember(arrival, HouseMemberFields{});
        // The partner is stored before the house is requested, so seat 1 is already taken when the
        // house starts.
        House().OnMessage(arrival);
        ASSERT_NE(House().seats[1], nullptr);
        for (uint16_t id : {14007, 17012, 6000, 2000, 7017}) peer.Ignore(id);
        ui.States().RequestState(CStateCohabitHouse::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
        ui.Frame();
    }

    static CMsg Move(uint8_t seat, uint8_t direction, uint8_t state, float x, float y, float z) {
        CMsg msg(13026);
        // The floats travel as raw bits, so -10 is sent as 0xC1200000 and NaN or infinity arrive
        // unchanged; a numeric conversion to an integer could not carry them.
        msg << seat << direction << state << std::bit_cast<uint32_t>(x) << std::bit_cast<uint32_t>(y)
            << std::bit_cast<uint32_t>(z);
        return msg;
    }

    struct PanelBack {
        CChatSysMgr& chat;
        ~PanelBack() { chat.ReleasePanel(); }
    };
    CChatSysMgr chat;
    // Declared after chat and therefore destroyed before it, so the panel is released while the
    // chat manager still exists.
    PanelBack panelBack{chat};
    LoginResources resources;
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib library;
};

// A move is read whole before it acts: a coordinate that is no number leaves the other resident
// and its record where the last good move put them; the next good move still walks it.
TEST_F(HouseRepliesRead, AMoveWhosePositionIsNoNumberIsDropped) {
    Enter();
    CAvatarActor* partner = State()->Actor(1);
    ASSERT_NE(partner, nullptr);
    Send(Move(1, 2, 1, -10, 0, 10), [&] { return House().seats[1]->seatByteA == 2; });
    const CPlayerInfo& record = *House().seats[1];
    // Taken from the record after the good move, so the test need not assume how it stores -10, 0,
    // 10.
    const int32_t kept[3] = {record.seatIntA, record.seatIntB, record.seatIntC};
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float x, y, z;
    } bad[] = {{kNan, 0, 10}, {-10, kInf, 10}, {-10, 0, -kInf}};
    for (const auto& b : bad) {
        // Direction 3 and state 0 differ from the stored 2 and 1, so a notice applied only in part
        // shows too.
        Send(Move(1, 3, 0, b.x, b.y, b.z));
        EXPECT_EQ(record.seatByteA, 2) << b.x << " " << b.y << " " << b.z;
        EXPECT_EQ(record.seatByteB, 1);
        EXPECT_EQ(record.seatIntA, kept[0]);
        EXPECT_EQ(record.seatIntB, kept[1]);
        EXPECT_EQ(record.seatIntC, kept[2]);
        EXPECT_TRUE(std::isfinite(partner->position.x) && std::isfinite(partner->position.y) &&
                    std::isfinite(partner->position.z));
    }
    // Direction 3 was never accepted before, so the old walk cannot end this wait. Only x changes,
    // from -10 to -20, so z must read 10 even midway.
    Send(Move(1, 3, 0, -20, 0, 10), [&] { return partner->walking == 1 && partner->direction == 3; });
    EXPECT_FLOAT_EQ(partner->position.z, 10);
}

}  // namespace
