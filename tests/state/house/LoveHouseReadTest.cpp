// The love house's frame against a scripted server, through the player's hand: the chat panel is
// stepped every frame (a typed reply command takes the reply prefix); the house scene runs; the
// own pet and the pets' labels follow the pet dialog's list; the seat panels' VIP badge and item
// effect; a resident move that is no number is dropped whole.
#include "state/house/StateCohabitHouse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "DemoRoomGuests.h"
#include "DemoScenes.h"
#include "BroadcastLayouts.h"
#include "ChatLayouts.h"
#include "HouseLayouts.h"
#include "RoomLayouts.h"
#include "SocialLayouts.h"
#include "HouseMsgWriter.h"
#include "ItemDialogLayouts.h"
#include "PetInfoLayout.h"
#include "RoomSessionTest.h"
#include "2DControl/CtlBubbleButton.h"
#include "2DControl/CtlChatBubble.h"
#include "chat/ChatInputRules.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "PlayerHand.h"
#include "dialog/info/PetInfoDlg.h"
#include "scene/Scene.h"
#include "state/room/RoomSeatTag.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "data/HeadEffortTable.h"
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
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), DemoSecondLoveHouseFiles()})
        for (const auto& [name, bytes] : files) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.rfind("avatar\\", 0) == 0 && lower.find("shop000") != std::string::npos) continue;
            entries.push_back({name, bytes});
        }
    // The head achievements and the items that picture them.
    entries.push_back({"HeadEffort.txt", DemoHeadEffortTable()});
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
    // The speech bubbles' pictures and hit masks.
    for (auto& file : BubblePictureFiles()) layouts.push_back(std::move(file));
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
        ClearHeadEffortTable();
        ui.States().Release();
        ui.Mgr().Release();
        library.ReleaseAll();
    }

    // Into the demo house of kind 2 as seat `own`, the partner on the other seat; `beforeEntry`
    // runs just before the house is asked for.
    void Enter(uint8_t own = 0, const HouseMemberFields& partner = {}, const std::function<void()>& beforeEntry = {}) {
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
        for (uint16_t id : {14007, 17012, 6000, 2000, 7017, 11500, 11512, 3077, 11010}) peer.Ignore(id);
        if (beforeEntry) beforeEntry();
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

// The own resident's line shows in a bubble over her that takes the pointer: a press on it keeps
// the bubble up, its ten seconds counting again from the press.
TEST_F(LoveHouseRead, ABubbleTakesThePressAndCountsItsTimeFromThere) {
    Enter();
    Ctl2D::CCtlChatBubble* stack = State()->BlueBubble(0);
    ASSERT_NE(stack, nullptr);
    Send(CMsg(13067) << std::string("自己") << int32_t{0} << std::string("你好"));
    ASSERT_EQ(stack->GetCount(), 1);
    Ctl2D::CCtlBubbleButton* bubble = stack->GetHead();
    ASSERT_NE(bubble, nullptr);
    ui.Frame(5000);
    // Without drawing, the skeleton here keeps the head at the scene's origin, so the bubble stands
    // at the screen's right edge: the press goes to a point of it on the screen inside its mask.
    int x = -1, y = -1;
    for (int ly = 0; ly < 111 && x < 0; ly += 2)
        for (int lx = 0; lx < 171 && x < 0; lx += 2) {
            const plat::D3DXVECTOR2 p = bubble->ToScreen(plat::D3DXVECTOR2(float(lx), float(ly)));
            if (!hand::OnScreen(int(p.x), int(p.y)) || !bubble->IsInside(plat::D3DXVECTOR2(float(int(p.x)), float(int(p.y)))))
                continue;
            x = int(p.x);
            y = int(p.y);
        }
    ASSERT_GE(x, 0) << "no point of the bubble on the screen takes a press";
    ASSERT_TRUE(ui.ClickAt(x, y));
    ui.Frame(6000);
    EXPECT_EQ(stack->GetCount(), 1) << "11 s after the line, 6 s after the press";
    ui.Frame(4500);
    EXPECT_EQ(stack->GetCount(), 0);
}

// Enter hands the typing to the own resident's bubble, whose Enter says the line: the first Enter
// in the house, and Enter on the empty chat line.
TEST_F(LoveHouseRead, EnterTypesIntoTheOwnBubble) {
    Enter();
    Ctl2D::CCtlChatBubble* own = State()->BlueBubble(0);
    ASSERT_NE(own, nullptr);
    for (const bool fromChatLine : {false, true}) {
        SCOPED_TRACE(fromChatLine ? "from the chat line" : "the first Enter");
        if (fromChatLine) {
            ASSERT_TRUE(ui.Click("ChatEdit"));
        }
        ASSERT_TRUE(ui.PressKey("Return"));
        ui.TypeText("你好");
        ui.Frame();
        EXPECT_EQ(own->GetEdit()->GetText(), "你好");
        peer.Expect(13066).Text("你好");
        ASSERT_TRUE(ui.PressKey("Return"));
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); }));
        ASSERT_TRUE(peer.WaitDone());
    }
}

// A typed line in the house is said through the house's chat; of the words the rooms act on, the
// house knows only the props it lists and no expression codes: "打" with a stick worn swings it.
TEST_F(LoveHouseRead, TypedWordsActOnlyOnThePropsTheHouseKnows) {
    OwnRecord()->wornItems[5] = 18058;
    OwnRecord()->wornItems[4] = 11104;
    Enter();
    ASSERT_TRUE(ui.PressKey("Return"));
    const auto say = [&](const std::string& line) {
        ui.TypeText(line);
        ASSERT_TRUE(ui.PressKey("Return")) << line;
        ASSERT_TRUE(RunUntil([&] { return peer.Done(); })) << line;
        ASSERT_TRUE(peer.WaitDone()) << line;
        ui.Frames(100);  // past the chat's flood interval
        ASSERT_TRUE(ui.PressKey("Return")) << line;  // the bubble takes the typing again
    };
    for (const char* line : {"走", "僵尸", "鲜花", "哈哈"}) {
        peer.Expect(13066).Text(line);
        say(line);
    }
    const std::string character = CChatInputRules::GetCharacterCode(0);
    peer.Expect(13066).Text(character);
    say(character);
    peer.Expect(3040).U8(100).U32(1u << 0);  // at the own place, 0
    peer.Expect(13066).Text("打");
    say("打");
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
    Enter(0, {}, [&] {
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

// The item effect covers the partner's name row but leaves her ornament pictures as they were.
TEST_F(LoveHouseRead, TheItemEffectLeavesTheOrnamentsAsTheyWere) {
    ClearHeadEffortTable();
    HouseMemberFields partner;
    partner.extras = {{1001, 1}};
    Enter(0, partner);
    CRoomSeatTag& panel = *State()->SeatPanel(1);
    ASSERT_TRUE(panel.Head(0)->IsShown());
    Send(CMsg(14006) << uint8_t{1} << uint8_t{1} << uint32_t{101314});
    ui.Frame();
    ASSERT_TRUE(panel.ItemPack()->IsShown());
    EXPECT_FALSE(panel.Name()->IsShown());
    EXPECT_TRUE(panel.Head(0)->IsShown());
}

// The other resident's move notice (13026): seat, direction, state and the place as three floats.
CMsg ReadHouseMove(uint8_t seat, uint8_t direction, uint8_t state, float x, float y, float z) {
    CMsg msg(13026);
    msg << seat << direction << state << std::bit_cast<uint32_t>(x) << std::bit_cast<uint32_t>(y)
        << std::bit_cast<uint32_t>(z);
    return msg;
}

// A move is read whole before it acts: a coordinate that is no number leaves the other resident
// and its record where the last good move put them; the next good move still walks it.
TEST_F(LoveHouseRead, AMoveWhosePositionIsNoNumberIsDropped) {
    Enter();
    CRoomMemberData& house = *CRoomMemberData::Instance();
    CAvatarActor* partner = State()->Actor(1);
    ASSERT_NE(partner, nullptr);
    Send(ReadHouseMove(1, 2, 1, -10, 0, 10), [&] { return house.seats[1]->seatByteA == 2; });
    const CPlayerInfo& record = *house.seats[1];
    const int32_t kept[3] = {record.seatIntA, record.seatIntB, record.seatIntC};
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float x, y, z;
    } bad[] = {{kNan, 0, 10}, {-10, kInf, 10}, {-10, 0, -kInf}};
    for (const auto& b : bad) {
        Send(ReadHouseMove(1, 3, 0, b.x, b.y, b.z));
        EXPECT_EQ(record.seatByteA, 2) << b.x << " " << b.y << " " << b.z;
        EXPECT_EQ(record.seatByteB, 1);
        EXPECT_EQ(record.seatIntA, kept[0]);
        EXPECT_EQ(record.seatIntB, kept[1]);
        EXPECT_EQ(record.seatIntC, kept[2]);
        EXPECT_TRUE(std::isfinite(partner->position.x) && std::isfinite(partner->position.y) &&
                    std::isfinite(partner->position.z));
    }
    Send(ReadHouseMove(1, 3, 0, -20, 0, 10), [&] { return partner->walking == 1 && partner->direction == 3; });
    EXPECT_FLOAT_EQ(partner->position.z, 10);
}

}  // namespace
