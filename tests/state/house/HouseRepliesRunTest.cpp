// Both houses' replies with real residents against a scripted server: the whole bag's counters,
// function slots and markers per house and the halo a function item gives the own resident; the
// pet's status reaching the own resident's pet; the resident notices (status values, the own
// pose and emote, the guardian angel) acting on the resident they name.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "AvatarFixture.h"
#include "AvatarWriter.h"
#include "HouseLayouts.h"
#include "HouseMsgWriter.h"
#include "PanelDialogLayouts.h"
#include "RoomSessionTest.h"
#include "house/HouseSlotDialog.h"
#include "ActorFixture.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "system/RuntimeLog.h"
#include "data/PartnerMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/global/RainbowDlg.h"
#include "dialog/global/RiskResultDlg.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "state/house/StateCohabitHouse.h"
#include "state/house/StateMyHouse.h"
#include "state/room/RoomSeatTag.h"
#include "store/MonsterHuntMgr.h"
#include "store/SmallStores.h"
#include "system/CameraMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"

namespace {

using LH = CStateCohabitHouse;
using OH = CStateMyHouse;

std::vector<FixtureEntry> HrtAvatarFiles() {
    std::vector<FixtureEntry> entries;
    for (const auto& files : {AvatarPackFiles(), MotionPackFiles(), PetPackFiles(), CompanionPackFiles()})
        for (const auto& [name, bytes] : files) {
            // The session's pack has the login's shop skeletons already.
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.rfind("avatar\\", 0) == 0 && lower.find("shop000") != std::string::npos) continue;
            entries.push_back({name, bytes});
        }
    return entries;
}

void HrtLoveFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == LH::STATE_ID) return new LH();
        return new RecordingState();
    });
}

void HrtOwnFactory(CStateMgr& states) {
    states.SetStateFactory([](int id) -> IState* {
        if (id == OH::STATE_ID) return new OH();
        return new RecordingState();
    });
}

// One record of the whole bag.
struct HrtItem {
    uint16_t slot;
    uint32_t item;
    int16_t count;
    uint8_t inUse;
};

// A mail list of one mail.
CMsg HrtMails(int32_t mailId, uint8_t read) {
    CMsg msg(6001);
    msg << uint32_t{1} << uint8_t{0} << mailId << std::string("寄信人") << std::string("标题") << std::string("内容")
        << uint32_t{5} << read;
    return msg;
}

std::vector<std::pair<std::string, std::string>> HrtOwnLayouts() {
    std::vector<std::pair<std::string, std::string>> layouts = MyHouseLayouts();
    layouts.push_back(HouseSlotDialog::Layout());
    for (auto& file : PanelDialogLayouts()) {
        bool known = false;
        for (const auto& have : layouts) known = known || have.first == file.first;
        if (!known) layouts.push_back(std::move(file));
    }
    return layouts;
}

CMsg HrtBag(uint32_t certificate, std::initializer_list<HrtItem> items) {
    CMsg msg(7018);
    msg << certificate << uint8_t{0} << static_cast<uint32_t>(items.size());
    for (const HrtItem& i : items)
        msg << i.slot << i.item << i.count << uint8_t{0} << std::string("永久") << uint8_t{0} << std::string()
            << uint16_t{0} << i.inUse;
    return msg;
}

template <class House>
class HrtBase : public RoomSessionTest<House> {
protected:
    HrtBase(std::vector<std::pair<std::string, std::string>> layouts, void (*factory)(CStateMgr&))
        : RoomSessionTest<House>(std::move(layouts), nullptr, factory, HrtAvatarFiles()) {
        library.LoadAll();
        SelectPack("Datas\\Avatar.bin");
        CPlayerInfo me;
        std::strcpy(me.name, "自己");
        me.gender = 1;
        CPlayerMgr::Instance()->AddPlayer(me, true, true);
        if (!CPartnerMgr::Instance()) partners = std::make_unique<CPartnerMgr>();
        if (!CMonsterHuntMgr::Instance()) hunt = std::make_unique<CMonsterHuntMgr>();
        if (!CMailStore::Instance()) mails = std::make_unique<CMailStore>();
    }
    ~HrtBase() override {
        this->ui.States().Release();
        library.ReleaseAll();
    }

    // The bag's counters and slots as both houses keep them: a table of (records) → (counter or
    // slot) with the value each house keeps; a second bag then counts only its own records.
    void CheckWholeBag(bool ownHouse) {
        CPlayerInfo& own = *this->OwnRecord();
        this->Send(HrtBag(4321, {{4, 100000, 3, 1},
                                 {20, 100896, 2, 0},
                                 {21, 100964, 1, 0},
                                 {21, 101227, 4, 0},
                                 {22, 202102, 2, 0},
                                 {22, 202103, 7, 0},
                                 {23, 101291, 6, 0},
                                 {23, 100970, 1, 0},
                                 {58, 777, 1, 1},
                                 {59, 888, 1, 0},
                                 {48, 100925, 1, 0},
                                 {50, 101025, 1, 0},
                                 {3, 100985, 1, 1}}));
        const struct {
            const char* what;
            std::function<int32_t()> value;
            int32_t love, own;
        } cases[] = {
            {"certificate", [] { return static_cast<int32_t>(CPlayerMgr::Instance()->itemUpdateValue); }, 4321, 4321},
            {"small loudspeakers", [&] { return own.itemCount100000; }, 3, 3},
            {"card 100896", [&] { return own.itemCounts[2]; }, 2, 2},
            {"card 100964 with 101227", [&] { return own.itemCounts[16]; }, 5, 5},
            {"the male card", [&] { return own.useCounts[3]; }, 2, 2},
            {"pair card 101291", [&] { return own.pairCardCounts[0]; }, 0, 6},
            {"lucky bag", [&] { return own.useCounts[2]; }, 1, 1},
            {"slot 4 worn", [&] { return own.useSlots[3].itemId; }, 100000, 100000},
            {"slot 58 worn", [&] { return own.statCountA; }, 777, 777},
            {"slot 59 not worn", [&] { return own.roomStatB; }, CPlayerInfo::EMPTY_ID, CPlayerInfo::EMPTY_ID},
            {"slot 48 not worn", [&] { return own.avatarExtraItem; }, CPlayerInfo::EMPTY_ID, CPlayerInfo::EMPTY_ID},
            {"partner marker 3", [] { return int32_t{CPartnerMgr::Instance()->IsMarkerOwned(3)}; }, 1, 1},
            {"hunt marker 1", [] { return int32_t{CMonsterHuntMgr::Instance()->GetBallHeld()[1]}; }, 0, 1},
            {"100985 in use", [&] { return own.item100985; }, 100985, 100985},
        };
        for (const auto& c : cases) EXPECT_EQ(c.value(), ownHouse ? c.own : c.love) << c.what;

        this->Send(HrtBag(0, {{4, 100000, 1, 0}, {48, 100926, 1, 1}}));
        EXPECT_EQ(own.itemCount100000, 1);
        EXPECT_EQ(own.useSlots[3].itemId, CPlayerInfo::EMPTY_ID);
        for (int32_t count : {own.itemCounts[2], own.itemCounts[16], own.useCounts[3], own.pairCardCounts[0]})
            EXPECT_EQ(count, 0);
        // Slot 58 empties to 0, not to the empty id.
        EXPECT_EQ(own.statCountA, 0);
        EXPECT_EQ(own.avatarExtraItem, 100926);
        EXPECT_FALSE(CPartnerMgr::Instance()->IsMarkerOwned(3));
        EXPECT_TRUE(CPartnerMgr::Instance()->IsMarkerOwned(4));
        EXPECT_EQ(own.item100985, CPlayerInfo::EMPTY_ID);
    }

    // A hunting crown in function slot 72 gives the own resident halo 25; a bag without it takes
    // the halo away again.
    void CheckFunctionHalo(CAvatarActor& actor) {
        this->Send(HrtBag(0, {{72, 101258, 1, 1}}));
        EXPECT_EQ(this->OwnRecord()->roomIntA, 101258);
        EXPECT_TRUE(actor.haloOn);
        EXPECT_EQ(actor.haloKind, 25);
        this->Send(HrtBag(0, {{72, 101258, 1, 0}}));
        EXPECT_EQ(this->OwnRecord()->roomIntA, CPlayerInfo::EMPTY_ID);
        EXPECT_FALSE(actor.haloOn);
    }

    LoginResources resources;
    CSceneMgr scene;
    CCameraMgr cameras;
    DemoDressScope dress;
    CMotionLib library;
    std::unique_ptr<CPartnerMgr> partners;
    std::unique_ptr<CMonsterHuntMgr> hunt;
    std::unique_ptr<CMailStore> mails;
};

class LoveHouseRepliesTest : public HrtBase<LH> {
protected:
    LoveHouseRepliesTest() : HrtBase({CohabitHouseLayout()}, HrtLoveFactory) {}

    CRoomMemberData& House() { return *CRoomMemberData::Instance(); }
    // Into house kind 2 as seat 0, the partner "伴侣" (with a pet) on seat 1.
    void Enter() {
        ASSERT_TRUE(ui.StartState());
        House().houseKind = 2;
        House().ownSeatIndex = 0;
        House().seats[0] = OwnRecord();
        CMsg arrival(13007);
        arrival << uint8_t{1};
        WriteHouseMember(arrival, HouseMemberFields{});
        House().OnMessage(arrival);
        ASSERT_NE(House().seats[1], nullptr);
        for (uint16_t id : {17012, 6000, 2000, 7017, 14007}) peer.Ignore(id);
        ui.States().RequestState(LH::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
        ASSERT_NE(State()->Actor(0), nullptr);
        ASSERT_NE(State()->Actor(1), nullptr);
    }
    CAvatarActor& Resident(int seat) { return *State()->Actor(seat); }
};

class OwnHouseRepliesTest : public HrtBase<OH> {
protected:
    OwnHouseRepliesTest() : HrtBase(HrtOwnLayouts(), HrtOwnFactory) {}

    void Enter() {
        ASSERT_TRUE(ui.StartState());
        for (uint16_t id : {17008, 6000, 2000, 7017, 13041}) peer.Ignore(id);
        ui.States().RequestState(OH::STATE_ID);
        ASSERT_TRUE(RunUntil([&] { return State() && State()->GetSubState() == IState::SUB_RUNNING; }));
        ui.Mgr().CloseMessageBox();
        ASSERT_NE(State()->Actor(), nullptr);
    }
};

TEST_F(LoveHouseRepliesTest, TheWholeBagKeepsTheLoveHousesCountersAndSlots) {
    Enter();
    CheckWholeBag(false);
}

TEST_F(OwnHouseRepliesTest, TheWholeBagKeepsTheOwnHousesCountersSlotsAndHuntMarkers) {
    Enter();
    CheckWholeBag(true);
}

TEST_F(LoveHouseRepliesTest, AFunctionItemInTheBagGivesTheOwnResidentItsHalo) {
    Enter();
    CheckFunctionHalo(Resident(0));
    EXPECT_FALSE(Resident(1).haloOn && Resident(1).haloKind == 25);
}

TEST_F(OwnHouseRepliesTest, AFunctionItemInTheBagGivesTheOwnActorItsHalo) {
    Enter();
    CheckFunctionHalo(*State()->Actor());
}

// The own character wears the badge of every angel level the actor knows (11 to 15 too), and a
// refresh after the value went takes the badge off.
TEST_F(OwnHouseRepliesTest, EveryAngelLevelShowsItsBadgeAndARefreshTakesAGoneOneOff) {
    OwnRecord()->stepIndex = 12;
    Enter();
    EXPECT_EQ(State()->Actor()->angelBadgeOn, 1);
    OwnRecord()->stepIndex = 0;
    Send(HrtBag(0, {{72, 101258, 1, 1}}));
    EXPECT_EQ(State()->Actor()->angelBadgeOn, 0);
}

// The pet's status goes into the current pet's record and to the own resident, whichever seat
// that is: values outside the calm range start its pet's expression bubble in the running house,
// calm ones show nothing; without an own seat the residents keep theirs.
TEST_F(LoveHouseRepliesTest, ThePetStatusReachesTheOwnResidentsPet) {
    Enter();
    House().ownSeatIndex = 1;  // the resident with a pet
    CAvatarActor& mine = Resident(1);
    ASSERT_NE(mine.GetPetAvatar(), nullptr);
    CPetInfo pet;
    pet.petValueA = 1000120;  // the pet's kind
    pet.petState = 1;         // the current pet
    OwnRecord()->currentPet = &pet;
    Send(CMsg(11019) << uint8_t{7} << uint32_t{70} << uint16_t{60} << uint16_t{50} << uint16_t{40});
    EXPECT_EQ(pet.petLevel, 7);
    EXPECT_EQ(pet.petValueB, 70);
    EXPECT_EQ(pet.petValueA, 1000120);
    EXPECT_EQ(pet.petState, 1);
    EXPECT_EQ(pet.petShorts[0], 60);
    EXPECT_EQ(pet.petShorts[1], 50);
    EXPECT_EQ(mine.petMood, 50);
    EXPECT_EQ(mine.petFullness, 60);
    // Calm values leave the bubble unshown.
    EXPECT_EQ(mine.petExpressionRequest, 1);
    EXPECT_EQ(mine.petExpressionStage, 1);

    Send(CMsg(11019) << uint8_t{7} << uint32_t{70} << uint16_t{95} << uint16_t{10} << uint16_t{40});
    EXPECT_EQ(mine.petMood, 10);
    EXPECT_EQ(mine.petFullness, 95);
    EXPECT_TRUE(RunUntil([&] { return mine.petExpressionStage != 1 || mine.petExpressionRequest == 0; }));
    EXPECT_EQ(Resident(0).petExpressionRequest, 0);

    House().ownSeatIndex = CRoomMemberData::NO_SEAT;
    Send(CMsg(11019) << uint8_t{7} << uint32_t{70} << uint16_t{5} << uint16_t{5} << uint16_t{40});
    EXPECT_EQ(mine.petMood, 10);
    EXPECT_EQ(pet.petShorts[1], 5);
    // A short notice changes nothing.
    House().ownSeatIndex = 1;
    Send(CMsg(11019) << uint8_t{7} << uint32_t{70} << uint16_t{20});
    EXPECT_EQ(mine.petMood, 10);
    OwnRecord()->currentPet = nullptr;
}

// The status values of a resident named by the notice: a non-zero first value hides its level;
// the own pose and emote play on the own resident once accepted; the guardian notice gives the
// named seat's resident its zodiac sign or its angel, attached to the scene only while an angel.
TEST_F(LoveHouseRepliesTest, ResidentNoticesActOnTheResidentTheyName) {
    Enter();
    CPlayerInfo& partner = *House().seats[1];
    CRoomSeatTag& partnerPanel = *State()->SeatPanel(1);
    Send(CMsg(2141) << std::string("伴侣") << uint32_t{1} << uint32_t{2} << uint32_t{3});
    EXPECT_EQ(partner.levelMask, 1);
    EXPECT_EQ(partner.seatValueB, 2);
    EXPECT_EQ(partner.seatValueC, 3);
    EXPECT_EQ(partnerPanel.Level()->GetText(), "LV: ???");
    Send(CMsg(2141) << std::string("伴侣") << uint32_t{0} << uint32_t{0} << uint32_t{0});
    EXPECT_EQ(partnerPanel.Level()->GetText(), "LV: 21");
    OwnRecord()->level = 196;
    Send(CMsg(2141) << std::string("自己") << uint32_t{0} << uint32_t{5} << uint32_t{6});
    EXPECT_EQ(OwnRecord()->seatValueB, 5);
    EXPECT_EQ(State()->SeatPanel(0)->Level()->GetText(), "LV: S1");

    const struct {
        uint16_t id;
        int32_t result;
        bool plays;
    } actions[] = {{3035, 1, false}, {3035, 0, true}, {3041, 3, false}, {3041, 0, true}};
    for (const auto& a : actions) {
        SCOPED_TRACE(a.id * 10 + a.result);
        Resident(0).StopPose();
        Resident(0).posing = 0;
        Resident(0).lastWordActionTime = 0;
        Send(CMsg(a.id) << a.result << static_cast<uint8_t>(a.id == 3041 ? 100 : 4));
        EXPECT_EQ(Resident(0).lastWordActionTime != 0, a.plays);
        EXPECT_EQ(Resident(1).posing, 0);
    }

    const uint8_t ownGuardian = OwnRecord()->guardianKind;
    Send(CMsg(56017) << uint8_t{1} << uint8_t{12});
    EXPECT_EQ(partner.guardianKind, 12);
    CAvatar* angel = Resident(1).GetAngelAvatar();
    ASSERT_NE(angel, nullptr);
    EXPECT_NE(angel->m_pParent, nullptr);
    // The angel again: a new angel replaces the old one in the scene.
    Send(CMsg(56017) << uint8_t{1} << uint8_t{12});
    ASSERT_NE(Resident(1).GetAngelAvatar(), nullptr);
    EXPECT_NE(Resident(1).GetAngelAvatar()->m_pParent, nullptr);
    Send(CMsg(56017) << uint8_t{1} << uint8_t{4});
    EXPECT_EQ(partner.guardianKind, 4);
    EXPECT_EQ(Resident(1).GetAngelAvatar(), nullptr);
    EXPECT_EQ(OwnRecord()->guardianKind, ownGuardian);
}

// The love house's mail list fills the shared store; an unread mail sets the new-mail flag, which
// a list of read mails does not clear; the button keeps its look until the mail dialog closes.
TEST_F(LoveHouseRepliesTest, AnUnreadMailSetsTheNewMailFlag) {
    Enter();
    ASSERT_NE(CMailStore::Instance(), nullptr);
    Send(HrtMails(70, 1));
    EXPECT_NE(CMailStore::Instance()->Find(70), nullptr);
    EXPECT_FALSE(State()->UnreadMail());
    const bool shown = Shown("mail");
    Send(HrtMails(71, 0));
    EXPECT_NE(CMailStore::Instance()->Find(71), nullptr);
    EXPECT_TRUE(State()->UnreadMail());
    EXPECT_EQ(Shown("mail"), shown);
    Send(HrtMails(72, 1));
    EXPECT_TRUE(State()->UnreadMail());
}

// The own house keeps the mail list in the shared store, and opens the rainbow task's dialog
// anew on each opening; a database refusal tells, another refusal opens nothing.
TEST_F(OwnHouseRepliesTest, TheMailListAndTheRainbowTask) {
    Enter();
    ASSERT_NE(CMailStore::Instance(), nullptr);
    Send(HrtMails(72, 0));
    const CMailHeader* mail = CMailStore::Instance()->Find(72);
    ASSERT_NE(mail, nullptr);
    EXPECT_STREQ(mail->sender, "寄信人");

    Send(CMsg(63301) << int32_t{-1});
    EXPECT_EQ(BoxText(), "数据库错误");
    EXPECT_EQ(State()->GetDialog(OH::RAINBOW), nullptr);
    ui.Mgr().CloseMessageBox();
    Send(CMsg(63301) << int32_t{-2});
    EXPECT_EQ(BoxText(), "<no box>");
    EXPECT_EQ(State()->GetDialog(OH::RAINBOW), nullptr);

    Send(CMsg(63301) << int32_t{0} << uint8_t{3} << uint8_t{1} << uint8_t{2} << uint8_t{0} << int32_t{20} << int32_t{4}
                     << int32_t{30});
    EXPECT_NE(dynamic_cast<CRainbowDlg*>(State()->GetDialog(OH::RAINBOW)), nullptr);
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowColour, 3);
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowTimeLimit, 30);
    Send(CMsg(63301) << int32_t{0} << uint8_t{4} << uint8_t{1} << uint8_t{2} << uint8_t{0} << int32_t{20} << int32_t{4}
                     << int32_t{30});
    EXPECT_NE(dynamic_cast<CRainbowDlg*>(State()->GetDialog(OH::RAINBOW)), nullptr);
    EXPECT_EQ(CPlayerMgr::Instance()->rainbowColour, 4);
}

// A pet action plays on the own resident for the pets that have action words (1000120 on); a
// lower pet kind and a refusal play nothing.
TEST_F(LoveHouseRepliesTest, APetActionPlaysOnlyForPetsWithActionWords) {
    Enter();
    CPetInfo pet;
    pet.petState = 1;
    OwnRecord()->currentPet = &pet;
    const struct {
        int32_t kind;
        int32_t result;
        uint8_t index;  // 4: "求爱" for the later kinds; 5: "抱" for both
        bool plays;
    } cases[] = {{1000100, 0, 5, false}, {1000121, 3, 4, false}, {1000121, 0, 4, true}, {1000120, 0, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + c.result);
        pet.petValueA = c.kind;
        Resident(0).StopPose();
        // Handed to the house as the router does, and looked at before a frame ends the pose of
        // a pet without motions.
        CMsg action(11029);
        action << c.result << c.index;
        State()->OnMessage(action);
        EXPECT_EQ(Resident(0).posing != 0, c.plays);
    }
    OwnRecord()->currentPet = nullptr;
}

// The flowerpot notice (13086) names the house's pots where the plant sheets, the information
// dialog and the scene read them; the district the entry answer gave stays.
TEST_F(LoveHouseRepliesTest, TheFlowerpotNoticeSetsTheHousesPotsAndKeepsItsDistrict) {
    House().style = 2;
    Enter();
    ASSERT_NE(CGardenStore::Instance(), nullptr);
    EXPECT_EQ(House().potKind, 255);
    for (auto [item, kind] : {std::pair{101054u, 2}, std::pair{0u, 0}, std::pair{101053u, 1}}) {
        Send(CMsg(13086) << item);
        EXPECT_EQ(House().potKind, kind) << item;
        EXPECT_EQ(CGardenStore::Instance()->potStyle, kind) << item;
        EXPECT_EQ(House().style, 2) << item;
    }
    // An item that is no pot changes nothing.
    Send(CMsg(13086) << uint32_t{77});
    EXPECT_EQ(House().potKind, 1);
}

// The pots' stages (13089) reach the love house as the waiting room: each named pot takes its
// stage; a count past the six pots or past the message's end changes nothing and is logged once.
TEST_F(LoveHouseRepliesTest, PotStagesAreStoredWholeOrNotAtAll) {
    Enter();
    Send(CMsg(13089) << uint8_t{2} << uint8_t{1} << uint8_t{3} << uint8_t{6} << uint8_t{2});
    EXPECT_EQ(House().plantSlots[0].lastByte, 3);
    EXPECT_EQ(House().plantSlots[5].lastByte, 2);
    CRuntimeLog log;
    const int before = log.MainWriter()->m_nEventCount;
    Send(CMsg(13089) << uint8_t{7} << uint8_t{1} << uint8_t{4});
    Send(CMsg(13089) << uint8_t{2} << uint8_t{1} << uint8_t{4} << uint8_t{2});
    EXPECT_EQ(House().plantSlots[0].lastByte, 3);
    EXPECT_EQ(log.MainWriter()->m_nEventCount - before, 2);
}

// The partner's pet emote (13068) plays the word of the pet's kind (its item id): a pet whose
// server id happens to be a kind with words but whose kind has none plays nothing.
TEST_F(LoveHouseRepliesTest, ThePartnersPetEmoteFollowsThePetsKind) {
    Enter();
    CPlayerInfo& partner = *House().seats[1];
    auto* pet = new CPetInfo();
    pet->petState = 1;
    delete partner.pets[0];
    partner.pets[0] = pet;
    partner.currentPet = pet;
    const struct {
        int32_t serverId, kind;
        uint8_t index;  // 5: "抱" for both kinds with words; 4: "求爱" for the later kinds
        bool plays;
    } cases[] = {{77, 1000120, 5, true}, {1000120, 1000001, 5, false}, {5, 1000122, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        pet->petId = c.serverId;
        pet->petValueA = c.kind;
        Resident(1).StopPose();
        Resident(1).petBusy = 0;
        // Handed over as the router does and looked at before a frame ends the pose of a pet
        // without motions.
        CMsg emote(13068);
        emote << std::string(partner.name) << uint32_t{0} << c.index;
        State()->OnMessage(emote);
        EXPECT_EQ(Resident(1).posing != 0, c.plays);
    }
}

// The own house's record and pet-bag notices rebuild the own pet; without a current pet the pet
// leaves the actor and the scene (a baby would stay: MyHouseTest).
TEST_F(OwnHouseRepliesTest, WithoutACurrentPetThePetGoes) {
    Enter();
    CAvatarActor& actor = *State()->Actor();
    CPetInfo pet;
    pet.petValueA = 1000001;
    pet.petState = 1;
    OwnRecord()->currentPet = &pet;
    Send(CMsg(11015));
    ASSERT_NE(actor.GetPetAvatar(), nullptr);
    EXPECT_NE(actor.GetPetAvatar()->m_pParent, nullptr);
    EXPECT_EQ(actor.GetBabyAvatar(), nullptr);
    OwnRecord()->currentPet = nullptr;
    Send(CMsg(11015));
    EXPECT_EQ(actor.GetPetAvatar(), nullptr);
    EXPECT_EQ(actor.GetBabyAvatar(), nullptr);
}

// The pet record's refreshes (2001 and the pet bag 11015) build the carried pet again and keep the
// baby that follows the player.
TEST_F(OwnHouseRepliesTest, APetRefreshKeepsTheBaby) {
    GiveActorBaby(*OwnRecord());
    Enter();
    CAvatarActor& actor = *State()->Actor();
    ASSERT_NE(actor.GetBabyAvatar(), nullptr);
    CPetInfo pet;
    pet.petValueA = 1000001;
    pet.petState = 1;
    OwnRecord()->currentPet = &pet;
    for (uint16_t id : {uint16_t{2001}, uint16_t{11015}}) {
        Send(CMsg(id));
        EXPECT_NE(actor.GetBabyAvatar(), nullptr) << id;
        EXPECT_NE(actor.GetPetAvatar(), nullptr) << id;
    }
    OwnRecord()->currentPet = nullptr;
    Send(CMsg(11015));
    EXPECT_NE(actor.GetBabyAvatar(), nullptr);
}

// The pet's finds in the own house wait while one of the dialogs the house names is open (the pet
// dialog), and show as soon as it closes; a dialog outside those (the garden) keeps nothing waiting.
TEST_F(OwnHouseRepliesTest, ThePetsFindsWaitForTheOwnHousesDialogs) {
    Enter();
    peer.Ignore(2000);
    ASSERT_TRUE(State()->OpenDialog(OH::PET, new HouseSlotDialog()));
    Send(CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{1} << uint32_t{500} << int32_t{150});
    EXPECT_EQ(State()->GetDialog(OH::RISK_RESULT), nullptr);
    ASSERT_TRUE(CloseHouseSlotDialog(ui));
    ASSERT_TRUE(RunUntil([&] { return State()->GetDialog(OH::RISK_RESULT) != nullptr; }));
    auto* found = dynamic_cast<CRiskResultDlg*>(State()->GetDialog(OH::RISK_RESULT));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCount(), 2);
}

TEST_F(OwnHouseRepliesTest, ThePetsFindsShowOverTheGarden) {
    Enter();
    peer.Ignore(2000);
    ASSERT_TRUE(State()->OpenDialog(OH::GARDEN, new HouseSlotDialog()));
    Send(CMsg(11013) << int32_t{0} << int32_t{1} << int32_t{1} << uint32_t{501} << int32_t{0});
    EXPECT_NE(State()->GetDialog(OH::RISK_RESULT), nullptr);
}

}  // namespace
