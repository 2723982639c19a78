// The love house running against a scripted server, its furniture and residents clicked on the
// screen: the sofa and the bed refused, taken and left by the arrow keys, the other resident
// sitting and standing, the walk of both residents, the house's replies (dissolution, leave,
// moves, babies, plants), the pair motions staged on both residents, the item-pack request's
// pace, the profile's follow-ups; and the furniture and pair-motion tables.
#include "state/house/StateCohabitHouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "DemoCohabitHouse.h"
#include "DemoScenes.h"
#include "DlgResult.h"
#include "PlayerInfoLayouts.h"
#include "dialog/bangle/BangleSystemShowDlg.h"
#include "dialog/global/CertificateDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "dialog/vip/VipSystemDlg.h"
#include "HouseLayouts.h"
#include "BroadcastKit.h"
#include "BroadcastLayouts.h"
#include "ChatLayouts.h"
#include "chat/ChatSysMgr.h"
#include "chat/RollingNotice.h"
#include "HouseMsgWriter.h"
#include "RoomSessionTest.h"
#include "house/HouseSlotDialog.h"
#include "chat/RoomMemberData.h"
#include "dialog/ActiveDegree.h"
#include "dialog/cohabit/CohabitTaskDlg.h"
#include "RoomInviteLayouts.h"
#include "RoomLayouts.h"
#include "CohabitDialogLayouts.h"
#include "dialog/cohabit/PhotoStickerDlg.h"
#include "platform/d3d9/D3D9.h"
#include "DemoActors.h"
#include "SocialLayouts.h"
#include "2DControl/CtlListCtrl.h"
#include "scene/Avatar.h"
#include "state/room/InterMotionDlg.h"
#include "system/AnimPlayer.h"
#include "state/room/RoomPairMotion.h"
#include "store/SmallStores.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"
#include "state/house/CohabitHouseRules.h"
#include "state/house/HouseAvatarRules.h"
#include "scene/MotionLib.h"
#include "system/BillboardSet.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/MaterialOverride.h"
#include "system/ModelNode.h"
#include "system/PackTable.h"
#include "system/HierarchyResource.h"
#include "system/SceneMgr.h"

namespace {

// The demo bodies, motions and companions, for residents with real avatars.
std::vector<FixtureEntry> RunAvatarFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files :
         {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), CompanionPackFiles(), DemoSecondLoveHouseFiles()})
        for (const auto& [name, bytes] : files) {
            // The session's pack has the login's shop skeletons already.
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.rfind("avatar\\", 0) == 0 && lower.find("shop000") != std::string::npos) continue;
            entries.push_back({name, bytes});
        }
    // The demo's poses for the sofa and bed places, among its other motions.
    std::set<std::string> named;
    for (const FixtureEntry& entry : entries) named.insert(entry.name);
    for (auto& [name, bytes] : DemoActorMotionFiles())
        if (named.insert(name).second) entries.push_back({name, bytes});
    return entries;
}

// An overlay the test closes.
class RunClosingDialog : public CDlgBase {};


// The house and the task board's dialog.
std::vector<std::pair<std::string, std::string>> RunLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts{CohabitHouseLayout(), RoomInterMotionLayout(),
                                                             CallCardLayout(), LoudSpeakerDlgLayout(),
                                                             HouseSlotDialog::Layout()};
    for (auto& file : SocialPopMenuLayouts()) layouts.push_back(std::move(file));
    for (auto& file : ChatPopMenuLayouts())
        if (file.first == "My3dHouse\\CohabitHousePopMenu.xml") layouts.push_back(std::move(file));
    for (auto& file : CohabitDialogLayouts())
        if (file.first == CPhotoStickerDlg::kLayout) layouts.push_back(std::move(file));
    for (auto& file : RoomInviteLayouts())
        if (file.first == "CohabitDlg\\CohabitCreateDlg\\CohabitTaskDlg.xml") layouts.push_back(std::move(file));
    // The profile a resident's menu opens.
    for (PlayerInfoFile& file : PlayerInfoLayouts()) layouts.push_back(std::move(file));
    return layouts;
}

void UseRunHouseFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == CStateCohabitHouse::STATE_ID) return new CStateCohabitHouse();
        return new RecordingState();
    });
}

struct RunEntry {
    uint8_t kind = 2;
    HouseMemberFields partner;
    bool countPackRequests = false;
};

class CohabitRunTest : public RoomSessionTest<CStateCohabitHouse> {
protected:
    CohabitRunTest() : RoomSessionTest(RunLayouts(), nullptr, UseRunHouseFactory, RunAvatarFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
    }
    ~CohabitRunTest() override {
        ui.States().Release();
        // The screen's controls go first: the couple photo's figures hold the avatar files.
        ui.Mgr().Release();
        library.ReleaseAll();
    }

    CRoomMemberData& House() { return *CRoomMemberData::Instance(); }

    // Into house kind `kind` as seat 0, the partner "伴侣" on seat 1.
    void Enter(const RunEntry& entry = {}) {
        ASSERT_TRUE(ui.StartState());
        House().houseKind = entry.kind;
        House().ownSeatIndex = 0;
        House().seats[0] = OwnRecord();
        CMsg arrival(13007);
        arrival << uint8_t{1};
        WriteHouseMember(arrival, entry.partner);
        House().OnMessage(arrival);
        ASSERT_NE(House().seats[1], nullptr);
        if (entry.countPackRequests)
            peer.Answer(14007, [this](CMsg&) {
                ++packRequests;
                return std::vector<CMsg>{};
            });
        else
            peer.Ignore(14007);
        for (uint16_t id : {17012, 6000, 2000, 7017}) peer.Ignore(id);
        ui.States().RequestState(CStateCohabitHouse::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
    }
    CAvatarActor& Own() { return *State()->Actor(0); }
    CAvatarActor& Partner() { return *State()->Actor(1); }
    // Where a point of the scene shows on the 800 x 600 screen through this frame's camera; false
    // when it is behind the camera.
    static bool ScreenOf(const plat::D3DXVECTOR3& at, int* x, int* y) {
        plat::D3DXVECTOR3 clip;
        plat::D3DXVec3TransformCoord(&clip, &at, &g_pCameraMgr->GetViewProjection());
        *x = static_cast<int>(std::lround((clip.x + 1) * 400));
        *y = static_cast<int>(std::lround((1 - clip.y) * 300));
        return clip.z > 0 && clip.z < 1;
    }
    // A click on the middle of a piece of the demo house's furniture (kind 2), as the player sees it.
    bool ClickFurniture(int32_t object) {
        constexpr int32_t kPots = 4;  // the furniture's objects follow the pots
        const std::vector<DemoPiece> furniture = DemoSecondLoveHouseFurniture();
        const DemoBox& box = furniture.at(static_cast<size_t>(object - kPots)).box;
        int x = 0, y = 0;
        ui.Frame();  // the camera follows the own resident from her first frame
        if (!ScreenOf((box.low + box.high) * 0.5f, &x, &y)) {
            ADD_FAILURE() << "object " << object << " is behind the camera";
            return false;
        }
        return ui.ClickAt(x, y);
    }
    // A click on a resident's chest: the menu of that player.
    bool ClickResident(CAvatarActor& actor) {
        ui.Frame();
        BoneRecord* chest = actor.GetAvatar() ? actor.GetAvatar()->GetSkeleton()->FindBone("Bip01_Spine1") : nullptr;
        int x = 0, y = 0;
        const auto at = [](const BoneRecord& bone) {
            return plat::D3DXVECTOR3(bone.m_matWorld._41, bone.m_matWorld._42, bone.m_matWorld._43);
        };
        if (!chest || !ScreenOf(at(*chest), &x, &y)) {
            ADD_FAILURE() << "the resident " << actor.name << " is not on the screen";
            return false;
        }
        if (!ui.ClickAt(x, y)) return false;
        ui.Frame();  // the house reads the clicked residents in its next step
        return true;
    }
    static void ExpectAt(const CAvatarActor& actor, float x, float y, float z) {
        EXPECT_FLOAT_EQ(actor.position.x, x);
        EXPECT_FLOAT_EQ(actor.position.y, y);
        EXPECT_FLOAT_EQ(actor.position.z, z);
    }

    LoginResources resources;
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib library;
    std::atomic<int> packRequests{0};
};

// A balloon keeps the own resident off the bed with its text and nothing sent; a mount that only
// the sofa refuses lets it ask for the bed.
TEST_F(CohabitRunTest, WornItemsRefuseTheSofaOrTheBed) {
    Enter();
    OwnRecord()->wornItems[8] = 23314;
    ASSERT_TRUE(ClickFurniture(5));  // the bed of house kind 2
    EXPECT_EQ(ui.TakeBoxText(), "请先卸下气球，再躺上床吧");
    ExpectNothingSent();
    OwnRecord()->wornItems[8] = 29973;
    ASSERT_TRUE(ClickFurniture(7));  // the sofa
    EXPECT_EQ(ui.TakeBoxText(), "请先卸下坐骑，再坐沙发吧");
    ExpectNothingSent();
    peer.Expect(13075).U8(0);
    ASSERT_TRUE(ClickFurniture(5));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_TRUE(Own().IsBusy());
}

// Place 2 of scene 40: the own resident lies at its spot facing -90, its pose flags put aside; an
// arrow stands it up at the stand spot with 13077 and gives the flags back.
TEST_F(CohabitRunTest, TheSitAnswerSeatsTheOwnResidentAndAnArrowStandsItUp) {
    Enter();
    house_rules::SetActorPoseFlag(Own().rideFlags, 29, true);
    peer.Expect(13075).U8(1);
    ASSERT_TRUE(ClickFurniture(7));
    ASSERT_TRUE(peer.WaitDone());
    Send(CMsg(13076) << int32_t{0} << uint8_t{2}, [&] { return State()->OwnPlace() == 2; });
    ExpectAt(Own(), -239, 0, 67);
    EXPECT_FLOAT_EQ(Own().yaw, -90);
    EXPECT_FALSE(house_rules::ActorPoseFlag(Own().rideFlags, 29));
    peer.Expect(13077);
    peer.Ignore(13025);  // the walk that follows the stand-up
    ASSERT_TRUE(ui.HoldKey("Left", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    ExpectAt(Own(), -264, 0, 2);
    EXPECT_FALSE(Own().IsBusy());
    EXPECT_TRUE(house_rules::ActorPoseFlag(Own().rideFlags, 29));
}

// A refused place leaves the resident free: the arrow then walks it, and no stand-up goes out.
TEST_F(CohabitRunTest, ARefusedPlaceLeavesTheResidentFree) {
    Enter();
    const struct {
        int32_t result;
        const char* text;
    } refusals[] = {{-1, "不在等待房间"}, {-2, "没有空位置"}, {7, "<no box>"}};
    for (const auto& r : refusals) {
        peer.Expect(13075).U8(1);
        ASSERT_TRUE(ClickFurniture(7));
        ASSERT_TRUE(peer.WaitDone());
        Send(CMsg(13076) << r.result, [&] { return !Own().IsBusy(); });
        EXPECT_EQ(ui.TakeBoxText(), r.text) << r.result;
    }
    peer.Expect(13025).Skip(1).U8(1).AndMore();
    peer.Expect(13025).U8(1).U8(0).AndMore();
    ASSERT_TRUE(ui.HoldKey("Left", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->OwnPlace(), 255);
}

// The other resident sits down keeping its seesaw flag, stands up at the stand spot with all its
// flags back; a name on no seat and a place beyond 7 change nothing.
TEST_F(CohabitRunTest, TheOtherResidentSitsAndStands) {
    Enter();
    house_rules::SetActorPoseFlag(Partner().rideFlags, 29, true);
    house_rules::SetActorPoseFlag(Partner().rideFlags, 9, true);
    Send(CMsg(13079) << std::string("路人") << uint8_t{4});
    EXPECT_FALSE(Partner().IsBusy());
    Send(CMsg(13079) << std::string("伴侣") << uint8_t{8});
    EXPECT_FALSE(Partner().IsBusy());
    Send(CMsg(13079) << std::string("伴侣") << uint8_t{4}, [&] { return Partner().IsBusy(); });
    ExpectAt(Partner(), -10, 0, 97);
    EXPECT_TRUE(house_rules::ActorPoseFlag(Partner().rideFlags, 29));
    EXPECT_FALSE(house_rules::ActorPoseFlag(Partner().rideFlags, 9));
    Send(CMsg(13080) << std::string("伴侣"), [&] { return !Partner().IsBusy(); });
    ExpectAt(Partner(), -3, 0, 94);
    EXPECT_TRUE(house_rules::ActorPoseFlag(Partner().rideFlags, 9));
}

// An arrow stops and starts the walk with 13025 (stopped, then walking off in the direction);
// releasing an arrow pressed before keeps walking; releasing the held one stops it.
TEST_F(CohabitRunTest, ArrowKeysWalkTheOwnResident) {
    Enter();
    peer.Expect(13025).Skip(1).U8(1).AndMore();
    peer.Expect(13025).U8(0).U8(0).AndMore();
    ASSERT_TRUE(ui.HoldKey("Up", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    // Turning while walking: the key stops the walk up, the frame's movement step says so again,
    // then the walk right starts.
    peer.Expect(13025).U8(0).U8(1).AndMore();
    peer.Expect(13025).U8(0).U8(1).AndMore();
    peer.Expect(13025).U8(3).U8(0).AndMore();
    ASSERT_TRUE(ui.HoldKey("Right", true));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(Own().walking, 1u);
    EXPECT_EQ(State()->HeldDirection(), 3);
    ASSERT_TRUE(ui.HoldKey("Up", false));
    ui.Frames(2);
    EXPECT_EQ(Own().walking, 1u);
    EXPECT_EQ(State()->HeldDirection(), 3);
    peer.Expect(13025).U8(3).U8(1).AndMore();
    ASSERT_TRUE(ui.HoldKey("Right", false));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(State()->HeldDirection(), -1);
    EXPECT_EQ(House().walkSeat, 0);
}

// House replies: dissolution texts, the partner's walk and stop, its baby's energy capped, plant
// stages that create, grow or leave the plant.
TEST_F(CohabitRunTest, TheHousesReplies) {
    Enter();
    const struct {
        uint16_t id;
        int32_t result;
        const char* text;
    } boxes[] = {{13009, -2, "对不起，您的资金不足"}, {13009, 5, "未知错误"}, {13009, 0, "申请解散爱的小屋成功"},
                 {13011, -3, "申请人错误"}};
    for (const auto& b : boxes) {
        Send(CMsg(b.id) << b.result);
        EXPECT_EQ(ui.TakeBoxText(), b.text) << b.id << " " << b.result;
    }
    auto move = [](uint8_t seat, uint8_t direction, uint8_t state, float x, float z) {
        CMsg msg(13026);
        msg << seat << direction << state << std::bit_cast<uint32_t>(x) << std::bit_cast<uint32_t>(0.0f)
            << std::bit_cast<uint32_t>(z);
        return msg;
    };
    const plat::D3DXVECTOR3 ownAt = Own().position;
    Send(move(0, 1, 0, 5, 5));
    EXPECT_FLOAT_EQ(Own().position.x, ownAt.x);  // the own seat's echo
    Send(move(1, 9, 0, 5, 5));                    // a direction beyond 3
    EXPECT_NE(Partner().walking, 1u);
    Send(move(1, 3, 0, -20, 10), [&] { return Partner().walking == 1 && Partner().direction == 3; });
    EXPECT_FLOAT_EQ(Partner().position.z, 10);
    Send(move(1, 2, 1, -10, 10), [&] { return House().seats[1]->seatByteB == 1; });
    EXPECT_EQ(House().walkSeat, 1);
    EXPECT_EQ(House().seats[1]->seatByteA, 2);

    ASSERT_NE(House().seats[1]->petChild, nullptr);
    Send(CMsg(13087) << uint8_t{1} << uint8_t{150} << uint8_t{60}, [&] { return Partner().babyExpressionRequest; });
    EXPECT_EQ(Partner().babyStamina, 100);
    EXPECT_EQ(Partner().babyMood, 60);

    auto plant = [](uint8_t pot, uint8_t stage, uint8_t previous) {
        CMsg msg(13062);
        msg << pot << uint8_t{4} << stage << uint32_t{700} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0}
            << previous << uint8_t{0};
        return msg;
    };
    Send(plant(7, 1, 0));  // no seventh pot
    Send(plant(2, 2, 1), [&] { return House().plantSlots[1].plant == 4; });
    EXPECT_EQ(House().plantSlots[1].lastByte, 2);
    EXPECT_EQ(House().plantSlots[1].value, 700u);
    for (const auto& slot : House().plantSlots) {
        if (&slot != &House().plantSlots[1]) {
            EXPECT_EQ(slot.plant, 0);
        }
    }
}

// A pot style notice reaches the house's own record as well as the garden's: a seed planted
// afterwards grows in the new pots, not in the old ones.
TEST_F(CohabitRunTest, APotStyleNoticeStylesThePotsPlantedAfterIt) {
    // The client's loader, noting the meshes the scene asks for.
    struct MeshNames : CSceneLoader {
        std::vector<std::string> meshes;
        CMeshResource* GetMesh(const std::string& name) override {
            meshes.push_back(name);
            return CSceneLoader::GetMesh(name);
        }
        ~MeshNames() override { SetSceneLoader(nullptr); }
    } loader;
    Enter();
    SetSceneLoader(&loader);
    House().style = 0;
    Send(CMsg(13086) << uint32_t{101054}, [&] { return !loader.meshes.empty(); });
    EXPECT_EQ(House().potKind, 2);
    EXPECT_EQ(House().style, 0);  // the district stays
    ASSERT_NE(CGardenStore::Instance(), nullptr);
    EXPECT_EQ(CGardenStore::Instance()->potStyle, 2);
    EXPECT_EQ(loader.meshes.front(), "101114_huapenhuangjia.msh");  // the royal pots, empty
    loader.meshes.clear();
    CMsg planted(13062);
    planted << uint8_t{1} << uint8_t{4} << uint8_t{1} << uint32_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0}
            << uint8_t{0} << uint8_t{0} << uint8_t{0};
    Send(planted, [&] { return !loader.meshes.empty(); });
    EXPECT_EQ(loader.meshes, std::vector<std::string>{"101077_hua01.msh"});  // the royal seedling
}

// The leave answer: a refusal stays; an unlisted destination code goes to the hall (its seats are
// already gone); the switch waits for the fade to reach black.
TEST_F(CohabitRunTest, TheLeaveAnswerGoesToTheHallForAnUnlistedCode) {
    Enter();
    peer.Expect(13022);
    State()->RequestLeave(13);
    ASSERT_TRUE(peer.WaitDone());
    Send(CMsg(13023) << int32_t{-1});
    EXPECT_EQ(State()->NextState(), -1);
    EXPECT_FALSE(State()->Leaving());
    Send(CMsg(13023) << int32_t{0});
    EXPECT_EQ(State()->NextState(), 16);
    EXPECT_TRUE(State()->Leaving());
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }, 800));
}

// A call card the server broadcasts while the player is at home goes with the house: the next
// screen starts without its window or the dialog the state manager drove for it.
TEST_F(CohabitRunTest, LeavingTakesAnOpenCallCardWithIt) {
    CRollingNotice notice;
    notice.InitFont();
    Enter();
    peer.Send(CallCardNtf(2125, "Amy", "Bob", 0, 0, "生日快乐"));
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCallCardDialog() != nullptr; }, 60));
    peer.Expect(13022);
    State()->RequestLeave(13);
    ASSERT_TRUE(peer.WaitDone());
    Send(CMsg(13023) << int32_t{0});
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }, 800));
    EXPECT_EQ(ui.States().GetCallCardDialog(), nullptr);
}

// Code 23 (the family centre) goes there by way of the hall.
TEST_F(CohabitRunTest, TheLeaveAnswerGoesToTheFamilyCentre) {
    Enter();
    peer.Expect(13022);
    State()->RequestLeave(23);
    ASSERT_TRUE(peer.WaitDone());
    Send(CMsg(13023) << int32_t{0});
    EXPECT_EQ(State()->NextState(), 23);
    // The centre is reached by way of the hall, which goes on to it.
    EXPECT_EQ(ui.States().m_nRouteViaHall, 1);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 16; }, 800));
    EXPECT_EQ(ui.States().m_nDeferredStateId, 23);
}

// The partner invites while the own resident wears a seesaw: refused with its text and 2130
// answer 0; unworn, the question names the motion and Yes answers 1.
TEST_F(CohabitRunTest, AnInvitationIsRefusedOrAsked) {
    Enter();
    house_rules::SetActorPoseFlag(Own().rideFlags, 29, true);
    Send(CMsg(2131) << std::string("伴侣") << uint8_t{1} << uint32_t{101181} << uint8_t{3});
    peer.Expect(2130).U8(0).U8(1).U32(101181).U8(3).U8(0);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.TakeBoxText(), "请卸下跷跷板之后，再做交互动作！");
    house_rules::SetActorPoseFlag(Own().rideFlags, 29, false);
    Send(CMsg(2131) << std::string("伴侣") << uint8_t{1} << uint32_t{101196} << uint8_t{1});
    EXPECT_EQ(BoxText(), "伴侣邀请您播放双人舞动作卡交互动作,您是否愿意？");
    peer.Expect(2130).U8(1).U8(1).U32(101196).U8(1).U8(0);
    ASSERT_TRUE(ui.AnswerBox("Dialog-Yes"));
    ASSERT_TRUE(peer.WaitDone());
}

// Start notices: kind 18 puts both on the stage spot facing 0 and back where they stood when it
// ends; kind 3 puts the partner 36 beside the lead; kind 17 plays nothing and leaves the keys free.
TEST_F(CohabitRunTest, StartNoticesStageThePairMotion) {
    Enter();
    const plat::D3DXVECTOR3 ownAt = Own().position, partnerAt = Partner().position;
    Send(CMsg(2132) << std::string("自己") << std::string("伴侣") << uint32_t{101291} << uint8_t{1},
         [&] { return State()->PairKind() == 18; });
    ExpectAt(Own(), -270, 10, 45);
    ExpectAt(Partner(), -270, 10, 45);
    EXPECT_FLOAT_EQ(Own().yaw, 0);
    EXPECT_TRUE(Own().IsInPairAction());
    EXPECT_FLOAT_EQ(State()->PairReturnPos(0)[0], ownAt.x);
    EXPECT_FLOAT_EQ(State()->PairReturnPos(1)[2], partnerAt.z);

    Send(CMsg(2132) << std::string("伴侣") << std::string("自己") << uint32_t{101182} << uint8_t{1},
         [&] { return State()->PairKind() == 3; });
    EXPECT_FLOAT_EQ(Own().position.x, Partner().position.x + 36);
    EXPECT_FLOAT_EQ(Own().position.z, Partner().position.z);

    Send(CMsg(2132) << std::string("自己") << std::string("伴侣") << uint32_t{101255} << uint8_t{1},
         [&] { return State()->PairKind() == 17; });
    EXPECT_FLOAT_EQ(Partner().position.x, Own().position.x + 2);
    EXPECT_FALSE(State()->PairMotionPlaying());
    EXPECT_FALSE(Own().IsInPairAction());
    EXPECT_FALSE(Own().IsBusy());
}

// While the pack notice is awaited, 14007 goes out at most once a second; the notice ends it.
TEST_F(CohabitRunTest, ThePackRequestRepeatsOnceASecondUntilItsNotice) {
    RunEntry entry;
    entry.countPackRequests = true;
    Enter(entry);
    ASSERT_TRUE(RunUntil([&] { return packRequests.load() >= 1; }));
    const int first = packRequests.load();
    for (int i = 0; i < 20; ++i) ui.Frame(10);
    EXPECT_EQ(packRequests.load(), first);  // 200 ms on: none more
    ui.Frame(1000);
    ASSERT_TRUE(RunUntil([&] { return packRequests.load() == first + 1; }));
    Send(CMsg(14006));
    const int last = packRequests.load();
    for (int i = 0; i < 5; ++i) ui.Frame(1000);
    ExpectNothingSent();
    EXPECT_EQ(packRequests.load(), last);
}

// The activity panel with the family centre and the events requests: the family centre's leave
// request goes out, the events request waits for a later panel and the panel is finished.
TEST_F(CohabitRunTest, TheActivityPanelServesOneRequestAFrame) {
    Enter();
    for (uint16_t id : {62135, 2139, 59002, 59004}) peer.Ignore(id);  // the panel's own requests
    ui.States().OpenCloseDialog();
    auto* panel = dynamic_cast<CActiveDegreeDlg*>(ui.States().GetOverlayDialog());
    ASSERT_NE(panel, nullptr);
    panel->RequestFlag(CActiveDegreeDlg::REQ_COMMUNITY) = 1;
    panel->RequestFlag(CActiveDegreeDlg::REQ_ACTIVITY) = 1;
    peer.Expect(13022);
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.States().m_nHallAction, 23);
    EXPECT_EQ(State()->GetDialog(CStateCohabitHouse::EVENTS), nullptr);
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetOverlayDialog() == nullptr; }));
    EXPECT_EQ(State()->GetDialog(CStateCohabitHouse::EVENTS), nullptr);
}

// Closing the mail overlay while a stored mail is unread hides and disables "mail"; once every
// mail is read the next close shows it again.
TEST_F(CohabitRunTest, TheMailOverlaysCloseHidesTheMailButtonForUnreadMail) {
    std::unique_ptr<CMailStore> store;
    if (CMailStore::Instance() == nullptr) store = std::make_unique<CMailStore>();
    CMailStore::Instance()->Clear();
    Enter();
    CMailHeader read, unread;
    read.mailId = 1;
    read.read = 1;
    unread.mailId = 2;
    CMailStore::Instance()->Put(read);
    CMailStore::Instance()->Put(unread);
    for (const bool anyUnread : {true, false}) {
        SCOPED_TRACE(anyUnread);
        auto* overlay = new RunClosingDialog();
        ASSERT_TRUE(State()->OpenDialog(CStateCohabitHouse::OVER_MAIL, overlay));
        overlay->SetFinished();
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateCohabitHouse::OVER_MAIL) == nullptr; }));
        EXPECT_EQ(State()->UnreadMail(), anyUnread);
        EXPECT_EQ(Shown("mail"), !anyUnread);
        EXPECT_EQ(Enabled("mail"), !anyUnread);
        CMailStore::Instance()->Find(2)->read = 1;
    }
    CMailStore::Instance()->Clear();
}

// The task board steps through its three frames every 150 ms and no faster.
TEST_F(CohabitRunTest, TheTaskBoardChangesFrameEvery150Ms) {
    CPlayerMgr::Instance()->guideTasks[501].state = 0;
    Enter();
    ASSERT_NE(State()->TaskBoard(), nullptr);
    EXPECT_EQ(State()->TaskState(), CStateCohabitHouse::TASK_ACTIVE);
    ui.Frame(200);
    const int first = State()->TaskFrame();
    ui.Frame(50);
    EXPECT_EQ(State()->TaskFrame(), first);
    ui.Frame(150);
    EXPECT_EQ(State()->TaskFrame(), (first + 1) % 3);
    CPlayerMgr::Instance()->guideTasks.clear();
}

// A replay whose name leaves "record\\" is not opened and plays in state 18 after the fade.
TEST_F(CohabitRunTest, AnUnsafeReplayNameGoesToState18Unopened) {
    Enter();
    managers.settings->SetReplayFileName("..\\secret.rec");
    State()->StartReplay();
    EXPECT_EQ(State()->NextState(), 18);
    EXPECT_TRUE(State()->Leaving());
    ASSERT_TRUE(RunUntil([&] { return ui.States().GetCurStateId() == 18; }, 800));
}

// The partner's outfit notice shows the halo of its function slot on the partner's character,
// stopping the halo it had.
TEST_F(CohabitRunTest, TheOutfitNoticeShowsTheFunctionSlotsHalo) {
    Enter();
    auto outfit = [](int32_t functionSlot) {
        CMsg msg(13057);
        msg << uint8_t{1} << uint8_t{0} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0} << functionSlot
            << uint32_t{0};
        return msg;
    };
    Send(outfit(101258), [&] { return Partner().haloKind == 25; });
    EXPECT_TRUE(Partner().haloOn);
    Send(outfit(101245), [&] { return Partner().haloKind == 18; });
}

// In house kind 2 object 10 is the photo booth, which invites the partner; object 4 is the task
// board: it opens the task dialog, which holds the screen, so the board cannot open a second one.
TEST_F(CohabitRunTest, SceneObjectsOpenTheTaskBoardAndThePhotoBooth) {
    Enter();
    peer.Ignore(13031);
    peer.Ignore(13033);
    peer.Expect(CStateCohabitHouse::MSG_PHOTO_INVITE_REQ);
    ASSERT_TRUE(ClickFurniture(10));
    ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
    ASSERT_TRUE(peer.WaitDone());
    ASSERT_TRUE(ui.CanClick("shortcut"));
    ASSERT_TRUE(ClickFurniture(4));
    ASSERT_NE(dynamic_cast<CCohabitTaskDlg*>(State()->GetDialog(CStateCohabitHouse::TASKS)), nullptr);
    EXPECT_FALSE(ui.CanClick("shortcut"));
}

// The booth borrows the chat panel and hands it back when it closes: the house's own chat box,
// loudspeaker and banner button then answer once each, as before the booth.
TEST_F(CohabitRunTest, AfterThePhotoBoothTheChatPanelAnswersOnce) {
    CChatSysMgr chat;
    // The panel goes back before the manager, as the screen's leaving would give it.
    struct PanelBack {
        CChatSysMgr& chat;
        ~PanelBack() { chat.ReleasePanel(); }
    } panelBack{chat};
    Enter();
    std::atomic<int> lines{0}, horns{0};
    peer.Answer(13066, [&](CMsg&) {
        ++lines;
        return std::vector<CMsg>{};
    });
    peer.Answer(2153, [&](CMsg&) {
        ++horns;
        return std::vector<CMsg>{};
    });
    for (int visit = 0; visit < 2; ++visit) {
        Send(CMsg(13106) << std::string("伴侣") << uint8_t{1},
             [&] { return State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH) != nullptr; });
        for (uint16_t id : {13107, 13109, 13110, 13111, 13113}) peer.Ignore(id);
        peer.Expect(CPhotoStickerDlg::MSG_LEAVE_REQ);
        ui.Frame();
        ui.Mgr().CloseMessageBox();  // the booth's wait for the item catalogue, which this house lacks
        std::string why;
        ASSERT_TRUE(RunUntil([&] { return ui.CanClick("btn_exit", &why); })) << why;
        ASSERT_TRUE(ui.Click("btn_exit"));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH) == nullptr; }));
        ASSERT_TRUE(peer.WaitDone());
    }
    ui.Frames(2);

    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(State()->Control("ChatEdit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(ui.Type("ChatEdit", "你好"));
    ASSERT_TRUE(ui.PressKey("Return"));
    ASSERT_TRUE(RunUntil([&] { return lines.load() > 0; }));
    ui.Frames(3);
    EXPECT_EQ(lines.load(), 1);
    EXPECT_EQ(edit->GetText(), "");
    // One Enter handler on the box: a second one would find it emptied and move the typing away.
    EXPECT_EQ(edit->OnEnterListeners().Size(), 1u);

    ASSERT_TRUE(ui.Click("LoudSpeaker"));
    ASSERT_TRUE(RunUntil([&] { return horns.load() > 0; }));
    ui.Frames(3);
    EXPECT_EQ(horns.load(), 1);
}

// The pet poll goes out once a minute while the own record has a pet, the baby poll once a minute
// of its own clock while it has a baby; each stops without its pet or baby.
TEST_F(CohabitRunTest, ThePetAndBabyPollsGoOutOnceAMinuteWhileThereIsAPetOrABaby) {
    std::atomic<int> pet{0}, baby{0};
    peer.Answer(11018, [&](CMsg&) {
        ++pet;
        return std::vector<CMsg>{};
    });
    peer.Answer(11506, [&](CMsg&) {
        ++baby;
        return std::vector<CMsg>{};
    });
    Enter();
    // Neither a pet nor a baby: a minute and more asks for nothing.
    ui.Frame(61000);
    ui.Frames(3);
    ExpectNothingSent();
    EXPECT_EQ(pet.load(), 0);
    EXPECT_EQ(baby.load(), 0);

    CPlayerInfo& own = *OwnRecord();
    own.pets[0] = new CPetInfo();
    own.currentPet = own.pets[0];
    own.petChild = new CPetChildInfo();
    ui.Frame(61000);
    ASSERT_TRUE(RunUntil([&] { return pet.load() == 1 && baby.load() == 1; }));
    ui.Frame(30000);
    ui.Frames(3);
    ExpectNothingSent();
    EXPECT_EQ(pet.load(), 1);
    EXPECT_EQ(baby.load(), 1);
    ui.Frame(31000);
    ASSERT_TRUE(RunUntil([&] { return pet.load() == 2 && baby.load() == 2; }));

    // The pet put away: only the baby is still asked for.
    own.currentPet = nullptr;
    ui.Frame(61000);
    ASSERT_TRUE(RunUntil([&] { return baby.load() == 3; }));
    ExpectNothingSent();
    EXPECT_EQ(pet.load(), 2);
    delete own.petChild;
    own.petChild = nullptr;
    ui.Frame(61000);
    ui.Frames(3);
    ExpectNothingSent();
    EXPECT_EQ(baby.load(), 3);
}

// The own invitation waits for its answer: a crossing invitation meanwhile is declined without a
// box; the partner's leaving ends the wait, so after she comes back her invitation is asked; an
// answer ends a later wait too.
TEST_F(CohabitRunTest, TheOwnInvitationsWaitEndsWithTheAnswerOrThePartnersLeaving) {
    RunEntry entry;
    entry.partner.gender = 0;
    Enter(entry);
    OwnRecord()->useSlots2[2].itemId = 101181;
    auto invite = [&] {
        ASSERT_TRUE(ClickResident(Partner()));
        ASSERT_TRUE(ui.Click("PopBtn_InterMotion"));
        auto* dialog = dynamic_cast<CInterMotionDlg*>(State()->GetDialog(CStateCohabitHouse::INTER_MOTION));
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(RunUntil([&] { return ui.Mgr().FindControl("dongzuoitem") != nullptr; }));
        ASSERT_TRUE(ui.ClickRow("dongzuoitem", 1));
        peer.Expect(room_pair::MSG_INVITE_REQ).U8(1).Text("伴侣").U32(101181).U8(2);
        ASSERT_TRUE(ui.Click("bt_yaoqing"));
        ASSERT_TRUE(peer.WaitDone());
        EXPECT_TRUE(State()->InvitePending());
        EXPECT_EQ(State()->InvitePartner(), 1);
    };
    invite();
    Send(CMsg(2131) << std::string("伴侣") << uint8_t{1} << uint32_t{101196} << uint8_t{1});
    peer.Expect(2130).U8(0).U8(1).U32(101196).U8(1).U8(0);
    ASSERT_TRUE(peer.WaitDone());
    EXPECT_EQ(ui.TakeBoxText(), "<no box>");

    Send(CMsg(13024) << uint8_t{1}, [&] { return State()->Actor(1) == nullptr; });
    EXPECT_FALSE(State()->InvitePending());
    EXPECT_EQ(State()->InvitePartner(), -1);
    CMsg back(13007);
    back << uint8_t{1};
    WriteHouseMember(back, entry.partner);
    Send(back, [&] { return State()->Actor(1) != nullptr; });
    Send(CMsg(2131) << std::string("伴侣") << uint8_t{1} << uint32_t{101196} << uint8_t{1});
    EXPECT_EQ(BoxText(), "伴侣邀请您播放双人舞动作卡交互动作,您是否愿意？");
    peer.Expect(2130).U8(0).U8(1).U32(101196).U8(1).U8(0);
    ASSERT_TRUE(ui.AnswerBox("Dialog-No"));
    ASSERT_TRUE(peer.WaitDone());
    // The residents take clicks again once the box has gone.
    ASSERT_TRUE(RunUntil([&] { return !ui.Mgr().IsDialogScreenOpen(); }));

    invite();
    Send(CMsg(2129) << int32_t{0} << std::string("伴侣") << uint8_t{0} << uint32_t{101181} << uint8_t{2} << uint8_t{1},
         [&] { return !State()->InvitePending(); });
    EXPECT_EQ(State()->InvitePartner(), -1);
    EXPECT_EQ(ui.TakeBoxText(), "玩家伴侣已经拒绝您的请求");
}

// A partner whose entry names a sofa or bed place sits there from the first frame, busy and in the
// place's seated pose, and stands at the place's stand spot when the server says so; a place
// past 7 in the entry leaves her on her feet.
TEST_F(CohabitRunTest, APartnerSeatedOnEntrySitsOnHerPlace) {
    RunEntry entry;
    entry.partner.place = 4;
    Enter(entry);
    ui.Frames(5);
    ExpectAt(Partner(), -10, 0, 97);
    EXPECT_TRUE(Partner().IsBusy());
    EXPECT_EQ(State()->OtherPlace(), 4);
    EXPECT_EQ(House().seats[1]->furniturePlace, 4);
    CAnimPlayer* anim = Partner().GetAvatar() ? Partner().GetAvatar()->GetAnimPlayer() : nullptr;
    ASSERT_NE(anim, nullptr);
    bool seatedPose = false;
    for (uint32_t i = 0; i < library.GetGroupSize(love_house::kSitGroup + 4, 1); ++i)
        seatedPose = seatedPose || library.GetMotion(love_house::kSitGroup + 4, i, 1) == anim->m_pMotion;
    EXPECT_TRUE(seatedPose);
    EXPECT_FALSE(Own().IsBusy());
    Send(CMsg(13080) << std::string("伴侣"), [&] { return !Partner().IsBusy(); });
    ExpectAt(Partner(), -3, 0, 94);
    EXPECT_EQ(House().seats[1]->furniturePlace, love_house::kNoPlace);
}

TEST_F(CohabitRunTest, APlacePastTheSeventhInTheEntryLeavesThePartnerStanding) {
    RunEntry entry;
    entry.partner.place = 8;
    Enter(entry);
    ui.Frames(5);
    EXPECT_FALSE(Partner().IsBusy());
    EXPECT_EQ(House().seats[1]->furniturePlace, love_house::kNoPlace);
    EXPECT_EQ(State()->OtherPlace(), love_house::kNoPlace);
}

// The device lost while the photo booth is open: the couple photo gives its surface back, so the
// device can be reset, and takes it again afterwards with the kept picture.
TEST_F(CohabitRunTest, ALostDeviceWhileTheBoothIsOpenLetsTheDeviceBeReset) {
    House().photoPresent = 1;
    Enter();
    const room_photo::State& photo = State()->Photo();
    ASSERT_NE(photo.picture.handle, 0u);
    ASSERT_TRUE(RunUntil([&] { return photo.done != 0; }));
    ASSERT_FALSE(photo.pixels.empty());
    Send(CMsg(13106) << std::string("伴侣") << uint8_t{1},
         [&] { return State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH) != nullptr; });
    for (uint16_t id : {13107, 13109, 13110, 13111, 13113}) peer.Ignore(id);
    plat::CD3DDevice& device = ui.Env().Device();
    device.SimulateDeviceLost();
    ui.Frames(2);
    EXPECT_EQ(photo.surface, nullptr);
    device.AllowReset();
    ui.Env().Sys().RestoreLostDevice();
    ASSERT_EQ(device.TestCooperativeLevel(), plat::D3D_OK);
    ui.Frames(2);
    ASSERT_NE(photo.surface, nullptr);
    EXPECT_NE(State()->GetDialog(CStateCohabitHouse::PHOTO_BOOTH), nullptr);
}

// --- the tables ---

TEST(CohabitHouseRules, SeatRefusals) {
    const struct {
        int32_t worn;
        const char* sofa;
        const char* bed;
    } cases[] = {
        {23314, "请先卸下气球，再坐沙发吧", "请先卸下气球，再躺上床吧"},
        {29973, "请先卸下坐骑，再坐沙发吧", nullptr},
        {32592, "请先卸下坐骑，再坐沙发吧", nullptr},
        {27693, "请先卸下坐骑，再坐沙发吧", "请先卸下坐骑，再躺上床吧"},
        {21743, "请先卸下筋斗云，再坐沙发吧", "请先卸下筋斗云，再躺上床吧"},
        {910100, "请先卸下尾巴，再坐沙发吧", "请先卸下尾巴，再躺上床吧"},
        {23269, "请先卸下跷跷板，再坐沙发吧", "请先卸下跷跷板，再躺上床吧"},
        {33242, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const char* sofa = love_house::SeatRefusal(c.worn, true);
        const char* bed = love_house::SeatRefusal(c.worn, false);
        EXPECT_STREQ(sofa ? sofa : "", c.sofa ? c.sofa : "") << c.worn;
        EXPECT_STREQ(bed ? bed : "", c.bed ? c.bed : "") << c.worn;
    }
    int sofaMounts = 0, bedMounts = 0;
    for (int32_t id = 25000; id < 34000; ++id) {
        const char* mount = "请先卸下坐骑，再坐沙发吧";
        const char* s = love_house::SeatRefusal(id, true);
        const char* b = love_house::SeatRefusal(id, false);
        sofaMounts += s && std::strcmp(s, mount) == 0;
        bedMounts += b && std::strcmp(b, "请先卸下坐骑，再躺上床吧") == 0;
    }
    EXPECT_EQ(sofaMounts, 157);
    EXPECT_EQ(bedMounts, 153);
}

TEST(CohabitHouseRules, FurnitureStandSpotsAndIdleGroups) {
    using F = love_house::Furniture;
    EXPECT_EQ(love_house::FurnitureOf(2, 10), F::PhotoBooth);
    EXPECT_EQ(love_house::FurnitureOf(1, 4), F::Bed);
    EXPECT_EQ(love_house::FurnitureOf(3, 12), F::Wardrobe);
    EXPECT_EQ(love_house::FurnitureOf(3, 10), F::Cradle);
    EXPECT_EQ(love_house::FurnitureOf(4, 4), F::None);
    EXPECT_EQ(love_house::TaskBoardObject(39), 3);
    const float* spot = love_house::StandSpot(41, 1);
    ASSERT_NE(spot, nullptr);
    EXPECT_FLOAT_EQ(spot[0], -255);
    EXPECT_EQ(love_house::StandSpot(40, 8), nullptr);
    // Flags 18 and 19: the pet's arrival idles by the actor's order, the frame's idle by the record's.
    uint8_t flags[actor_motion::kRideFlags] = {};
    house_rules::SetActorPoseFlag(flags, 18, true);
    house_rules::SetActorPoseFlag(flags, 19, true);
    EXPECT_EQ(house_rules::IdleGroup(flags, house_rules::House::Love, 0), 132);
    EXPECT_EQ(house_rules::IdleGroup(flags, house_rules::House::Own, 0), 134);
}

TEST(CohabitHouseRules, ReplayStatesByTagAndPlayKind) {
    const struct {
        const char* tag;
        uint8_t kind;
        int state;
    } cases[] = {{"REPLAY000005", 1, 19}, {"REPLAY000010", 1, 19}, {"REPLAY000011", 1, 18}, {"REPLAY000013", 1, 18},
                 {"REPLAY000007", 0, 18}, {"REPLAY000004", 1, 18}, {"", 1, 18}};
    for (const auto& c : cases) EXPECT_EQ(love_house::ReplayStateOfTag(c.tag, c.kind), c.state) << c.tag;
}

TEST(CohabitHouseRules, PairKindsNamesMotionsAndPetWords) {
    const struct {
        uint32_t card;
        uint8_t sub;
        int kind;
        const char* name;
    } kinds[] = {{101181, 1, 0, "贴面舞步"}, {101181, 3, 2, "激情拥抱"}, {101196, 1, 13, "双人舞动作卡"},
                 {101292, 1, 19, "你最漂亮"}};
    for (const auto& k : kinds) {
        int kind = -1;
        ASSERT_TRUE(love_house::PairKindOf(k.card, k.sub, kind)) << k.card;
        EXPECT_EQ(kind, k.kind);
        EXPECT_STREQ(love_house::PairKindName(kind), k.name);
    }
    int kept = 7;
    EXPECT_FALSE(love_house::PairKindOf(555, 1, kept));
    EXPECT_EQ(kept, 7);
    EXPECT_STREQ(love_house::PairKindName(20), "");
    love_house::PairMotion m;
    ASSERT_TRUE(love_house::PairMotionFor(3, 1, 1, 0, m));
    EXPECT_EQ(m.index, 2u);
    ASSERT_TRUE(love_house::PairMotionFor(3, 2, 1, 0, m));
    EXPECT_EQ(m.index, 3u);
    ASSERT_TRUE(love_house::PairMotionFor(3, 2, 1, 1, m));
    EXPECT_EQ(m.index, 1u);
    ASSERT_TRUE(love_house::PairMotionFor(7, 2, 1, 0, m));
    EXPECT_EQ(m.index, 0u);
    ASSERT_TRUE(love_house::PairMotionFor(18, 1, 1, 0, m));
    EXPECT_EQ(m.group, 128);
    EXPECT_TRUE(m.restart);
    EXPECT_FALSE(love_house::PairMotionFor(17, 1, 1, 0, m));
    EXPECT_FALSE(love_house::PairMotionFor(20, 1, 1, 0, m));
    EXPECT_STREQ(love_house::PetEmoteWord(1000120, 4), "示好");
    EXPECT_STREQ(love_house::PetEmoteWord(1000122, 4), "求爱");
    EXPECT_EQ(love_house::PetEmoteWord(1000119, 4), nullptr);
    EXPECT_EQ(love_house::PetEmoteWord(1000120, 12), nullptr);
}

// The demo server's partner, as her arrival (13007) describes her, stands in her own body and
// skin: every limb keeps a positive scale and every texture put on her parts loaded. The member
// block's filler bytes once gave her a body height kind of 12 (legs scaled inside out, hanging
// above the shoes) and a skin tone of 13, whose textures do not exist (drawn white).
TEST_F(CohabitRunTest, TheDemoPartnerStandsInHerOwnBodyAndSkin) {
    Enter();
    const CDemoCohabitHouse demo;
    Send(demo.PartnerArrival(), [&] {
        return State()->Actor(1) && std::string(House().seats[1]->name) == CDemoCohabitHouse::PARTNER;
    });
    CAvatar* partner = Partner().GetAvatar();
    ASSERT_NE(partner, nullptr);
    for (const char* bone : {"Bip01_Pelvis", "Bip01_Spine", "Bip01_Spine1", "Bip01_Neck", "Bip01_Head",
                             "Bip01_L_Thigh", "Bip01_R_Thigh", "Bip01_L_Calf", "Bip01_R_Calf", "Bip01_L_UpperArm",
                             "Bip01_L_Forearm", "Bip01_R_Hand"}) {
        BoneRecord* record = partner->FindAvatarBone(bone);
        ASSERT_NE(record, nullptr) << bone;
        EXPECT_GT(record->m_vDisplayScale.y, 0.5f) << bone;
        EXPECT_GT(record->m_vDisplayScale.z, 0.5f) << bone;
    }
    for (int slot = 0; slot < CAvatar::PART_SLOTS; ++slot) {
        CModelNode* part = partner->GetPart(slot);
        if (!part) continue;
        for (uint32_t i = 0; i < part->GetOverrideCount(); ++i) {
            const MaterialOverride* o = part->GetOverride(i);
            if (o->GetKind() != MOK_TEXTURE) continue;
            EXPECT_NE(static_cast<const TextureSwapOverride*>(o)->m_hTexture, 0u) << "slot " << slot;
        }
    }
    for (uint32_t handle : partner->m_skinTextures) EXPECT_NE(handle, 0u);
}

// In the demo's first love house (kind 1) the task sign floats just over the task board object by
// the left wall, and the camera that follows the own resident shows it once she walks over there.
// The demo's object once stood at the back of the room, 200 units away from the sign.
TEST_F(CohabitRunTest, TheTaskSignFloatsOverTheDemoHousesBoardAndIsSeenFromBesideIt) {
    CPlayerMgr::Instance()->guideTasks[501].state = 1;
    RunEntry entry;
    entry.kind = 1;
    Enter(entry);
    ASSERT_NE(State()->TaskBoard(), nullptr);
    const plat::D3DXVECTOR3 sign = State()->TaskBoard()->m_vLocalPosition;
    const DemoBox board = DemoLoveHouseTaskBoard();
    EXPECT_GT(sign.x, board.low.x);
    EXPECT_LT(sign.x, board.high.x);
    EXPECT_GT(sign.z, board.low.z);
    EXPECT_LT(sign.z, board.high.z);
    // The 13-unit sign clears the top by less than its own height.
    EXPECT_GT(sign.y - 6.5f, board.high.y);
    EXPECT_LT(sign.y - 6.5f, board.high.y + 13);

    auto inView = [&] {
        plat::D3DXVECTOR3 at;
        plat::D3DXVec3TransformCoord(&at, &sign, &g_pCameraMgr->GetViewProjection());
        return std::fabs(at.x) < 0.9f && std::fabs(at.y) < 0.9f && at.z > 0 && at.z < 1;
    };
    Own().SetPosition(-280, 1, -33);
    ui.Frames(3);
    ASSERT_NE(g_pCameraMgr->GetCurrentCamera(), nullptr);
    EXPECT_TRUE(inView());
}

// A closed profile's result code opens the certificate (11), the bangle display (12) or the VIP
// dialog (14) for the clicked resident, and is spent. (A menu needs a resident, and a resident's
// arrival lists her with the player manager: a target it does not know cannot be clicked.)
TEST_F(CohabitRunTest, TheProfilesResultCodeOpensItsDialogForTheClickedResident) {
    CDlgResult result;
    Enter();
    using LH = CStateCohabitHouse;
    struct Case {
        int32_t code;
        LH::Slot slot;
        // Its close button (Escape would leave the house); the certificate binds its buttons
        // once its record has come.
        const char* close;
    };
    for (const Case& c : {Case{11, LH::CERTIFICATE, "CateQuitBtn"}, Case{12, LH::BANGLE_SHOW, "ShowBtnClose"},
                          Case{14, LH::VIP, "VipButtonClose"}}) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(ClickResident(Partner()));
        EXPECT_EQ(State()->PopTargetName(), "伴侣");
        ASSERT_TRUE(State()->OpenDialog(LH::OVER_PLAYER_INFO, new HouseSlotDialog()));
        result.m_nResult = c.code;
        ASSERT_TRUE(CloseHouseSlotDialog(ui));
        EXPECT_EQ(State()->GetDialog(LH::OVER_PLAYER_INFO), nullptr);
        EXPECT_EQ(result.m_nResult, 0);
        CDlgBase* opened = State()->GetDialog(c.slot);
        ASSERT_NE(opened, nullptr);
        const bool rightKind = c.code == 11   ? dynamic_cast<CCertificateDlg*>(opened) != nullptr
                               : c.code == 12 ? dynamic_cast<CBangleSystemShowDlg*>(opened) != nullptr
                                              : dynamic_cast<CVipSystemDlg*>(opened) != nullptr;
        EXPECT_TRUE(rightKind);
        if (c.code == 11) {
            CMsg record(CCertificateDlg::MSG_CERTIFICATE_ACK);
            record << uint32_t{0} << uint32_t{8848} << uint32_t{0} << uint8_t{1} << std::string("甜蜜一对")
                   << std::string("永远在一起");
            for (uint8_t gender : {1, 0})
                record << std::string(gender ? "自己" : "伴侣") << gender << uint8_t{2} << uint8_t{1} << uint32_t{0}
                       << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0};
            Send(record);
        }
        // The residents take clicks again once it is closed.
        ASSERT_TRUE(ui.Click(c.close));
        ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(c.slot) == nullptr && !ui.Mgr().IsDialogScreenOpen(); }));
    }
}

}  // namespace
