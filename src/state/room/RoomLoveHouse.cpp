// The love-house room: the pots, the bed, the sofa, the baby cot and the task board of the three
// house scenes. A picked pot asks the server for the garden; the plant answers are the love
// house's own (HousePlants.cpp), with the room's sheets and scene lent to them; bed and sofa seat
// the characters.
#include "state/room/RoomLoveHouse.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "2DControl/CtlTextList.h"
#include "MsgHelpers.h"
#include "chat/ChatLine.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/plant/PlantTables.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "scene/Scene.h"
#include "state/house/HousePlants.h"
#include "state/room/StateRoom.h"
#include "state/social/SocialBox.h"
#include "system/BillboardSet.h"
#include "system/PackTable.h"
#include "system/RenderStateBatchMgrD3D.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/UIPicMngr.h"

namespace {

// DispatchHouseMessage handles these ids itself and hands the rest to the plant replies.
constexpr uint16_t kHousePlantWaterNtf = 13073;
constexpr uint16_t kHouseItemNtf = 13089;
constexpr uint16_t kHouseSitAck = 4124;
constexpr uint16_t kHouseSeatNtf = 4126;
constexpr uint16_t kHouseSeat2Ntf = 4127;
constexpr uint16_t kHouseSeat3Ntf = 4128;
constexpr uint16_t kHouseTaskListNtf = 13034;
constexpr uint16_t kHouseFlag2Ntf = 13061;
// The sit place is added to this to get the motion group: place 0 plays group 66 and place 7 group
// 73.
constexpr int kHouseSitGroup = 66;
// The task billboard: its frame lists by task state (255 waiting, 0 under way, 1 done), its size,
// its place per house kind and its frame time.
constexpr float kHouseTaskSize = 13;
// The row is the house kind minus one, and the three values are x, y and z.
constexpr float kHouseTaskPlaces[3][3] = {{-343.22f, 72.0f, -73.0f}, {-331.59f, 72.38f, -33.3f}, {-318.237f, 82.33f, -80.68f}};
constexpr uint32_t kHouseTaskFrameMs = 150;
constexpr uint32_t kHouseTaskQueue = 2;
constexpr uint32_t kHouseWaterLineColour = 0xFFFFFF00;
// The actor flags a seat saves and puts back: costume, wings, then the eight held-pose flags.
constexpr int kHouseSavedFlags[10] = {0, 1, 23, 24, 21, 16, 17, 18, 19, 22};

// Sit points per scene (39, 40, 41) and place; places 0-2 are the bed, 3-7 the sofa.
constexpr float kHouseSit[3][room_house::kSitPlaces][3] = {
    {{-268, 0, 59}, {-273, 0, 30}, {-241, 0, 61}, {-35, 0, 97}, {-10, 0, 97}, {24, 0, 97}, {56, 0, 95}, {104, 0, 60}},
    {{-268, 0, 59}, {-281, 0, 30}, {-239, 0, 67}, {-35, 0, 97}, {-10, 0, 97}, {24, 0, 97}, {56, 0, 95}, {104, 0, 60}},
    {{-268, 0, 59}, {-265, 0, 14}, {-221, 0, 53}, {-35, 0, 97}, {-10, 0, 97}, {24, 0, 97}, {56, 0, 95}, {104, 0, 60}},
};
// Where a character stands after leaving the same place in kHouseSit. The three bed places share
// one point within a scene, while each sofa place has its own.
constexpr float kHouseStand[3][room_house::kSitPlaces][3] = {
    {{-269, 0, 2}, {-269, 0, 2}, {-269, 0, 2}, {-34, 0, 88}, {-4, 0, 88}, {26, 0, 88}, {35, 0, 88}, {68, 0, 53}},
    {{-264, 0, 2}, {-264, 0, 2}, {-264, 0, 2}, {-43, 0, 90}, {-3, 0, 94}, {29, 0, 94}, {70, 0, 91}, {90, 0, 68}},
    {{-245, 0, -13}, {-245, 0, -13}, {-245, 0, -13}, {-34, 0, 90}, {-4, 0, 90}, {26, 0, 90}, {55, 0, 90}, {95, 0, 59}},
};

// Object indexes of the task board, bed, baby cot and sofa per scene (the pots come first).
struct HouseFurniture {
    // Indexes as the scene's object picking returns them, compared one by one in Classify.
    int32_t taskBoard, bed, babyCot, sofa;
};
// One row per scene from 39 on. The task board comes right after the last pot: scene 39 has pots 0
// to 2 and the board at 3, scene 41 has pots 0 to 5 and the board at 6.
constexpr HouseFurniture kHouseFurniture[3] = {{3, 4, 7, 8}, {4, 5, 6, 7}, {6, 8, 10, 9}};

// The id list only refers to its numbers and does not own them. That holds here because the table
// lives as long as the program.
struct HouseHeldRule {
    std::initializer_list<int32_t> ids;
    const char* sofa;
    const char* bed;
};
const HouseHeldRule kHouseHeldRules[] = {
    {{17379, 17380, 17537, 17538, 21743, 21744}, "请先卸下筋斗云，再坐沙发吧", "请先卸下筋斗云，再躺上床吧"},
    {{17697, 17698, 21141, 21142, 27683, 27684}, "请先卸下飞行扫把，再坐沙发吧", "请先卸下飞行扫把，再躺上床吧"},
    {{23268, 23269}, "请先卸下跷跷板，再坐沙发吧", "请先卸下跷跷板，再躺上床吧"},
    {{23314, 23315}, "请先卸下气球，再坐沙发吧", "请先卸下气球，再躺上床吧"},
    {{910100, 910101}, "请先卸下尾巴，再坐沙发吧", "请先卸下尾巴，再坐沙发吧"},
};
// Both ends belong to the range, so a single id is written with first equal to last.
struct HouseIdRange {
    int32_t first, last;
};
// The mounts that keep a rider off the sofa, and those that keep one off the bed.
constexpr HouseIdRange kHouseSofaMounts[] = {
    {25247, 25250}, {25347, 25348}, {26843, 26844}, {27030, 27031}, {27737, 27738}, {27910, 27911}, {28196, 28199},
    {28349, 28358}, {28463, 28466}, {28473, 28478}, {28480, 28480}, {28497, 28497}, {28932, 28949}, {29630, 29633},
    {29973, 29974}, {30253, 30258}, {30576, 30579}, {30815, 30818}, {31135, 31140}, {31349, 31352}, {31653, 31654},
    {31659, 31660}, {31663, 31664},
};
// Much shorter than the sofa list: 28349, for example, is refused on the sofa but not on the bed.
// The last range appears only here.
constexpr HouseIdRange kHouseBedMounts[] = {{25247, 25250}, {25347, 25348}, {26843, 26844},
                                            {27030, 27031}, {29973, 29974}, {32591, 32592}};

// Takes the table by reference so its length is part of the type and no count can fall out of step
// with it.
template <size_t N>
bool HouseInRanges(const HouseIdRange (&ranges)[N], int32_t id) {
    for (const HouseIdRange& r : ranges)
        if (id >= r.first && id <= r.last) return true;
    return false;
}

void HouseWarn(const char* function, const std::string& text) { LOG_WARNING(function, text.c_str()); }

// A null text shows no box.
void HouseBox(const char* text) {
    if (text) social::ShowBox(social::kBoxNotice, text);
}

// Pots are numbered from 1 in messages, so 0 is refused as well as a number above the slot count.
bool HouseValidPot(uint8_t pot, const char* function) {
    if (pot >= 1 && pot <= CRoomMemberData::PLANT_SLOTS) return true;
    HouseWarn(function, "pot " + std::to_string(pot) + " ignored");
    return false;
}

// The pot must have passed HouseValidPot, because 1 is subtracted with no further check. The
// pointer leads into the member data and is not the caller's to free.
HousePlantSlot* HousePot(uint8_t pot) {
    CRoomMemberData* house = CRoomMemberData::Instance();
    return house ? &house->plantSlots[static_cast<size_t>(pot - 1)] : nullptr;
}

// Maps the plant code's sheets to this screen's dialog slots. The return after the switch only
// serves a value that no case names.
CStateRoom::Dialog HouseSheetSlot(house_plants::Sheet sheet) {
    switch (sheet) {
    case house_plants::Sheet::Planting: return CStateRoom::DLG_PLANT;
    case house_plants::Sheet::Care: return CStateRoom::DLG_PLANT_DO;
    case house_plants::Sheet::Result: return CStateRoom::DLG_MY_CHECKOUT;
    case house_plants::Sheet::OtherResult: return CStateRoom::DLG_OTHER_CHECKOUT;
    case house_plants::Sheet::Harvest: return CStateRoom::DLG_GET_PLANT;
    case house_plants::Sheet::Claim: return CStateRoom::DLG_LING_QU;
    case house_plants::Sheet::WormGame: return CStateRoom::DLG_WORM_GAME;
    case house_plants::Sheet::PlantGame: return CStateRoom::DLG_PLANT_GAME;
    }
    return CStateRoom::DLG_PLANT;
}

CPlayerInfo* HouseOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void HousePlaySit(CAvatar* avatar, uint8_t sitPlace, uint8_t gender) {
    if (!avatar || !g_pMotionLib) return;
    int32_t index = 0;
    // The gender is folded to 0 or 1 for the motion lookup. Sit place 3 with gender 0 asks for a
    // random motion of group 69.
    avatar->PlayMotion(g_pMotionLib->GetRandomMotion(kHouseSitGroup + sitPlace, gender != 0 ? 1 : 0, &index), 1, 1, 0,
                       0, -1, -1);
}

// Puts a place's character on sit place `sitPlace` of the house scene (spot and facing; other
// scenes keep it where it stands) and plays the sitting motion.
void HouseSitActor(const CStateRoom& room, uint8_t place, uint8_t sitPlace, uint8_t gender) {
    CAvatarActor* actor = room.GetPlaceActor(place);
    if (!actor) return;
    const CScene* scene = room.GetScene();
    // SitPoint gives null outside the house scenes, and 0 stands in when there is no scene at all.
    // The position is then left alone, but facing and motion still follow.
    if (const float* at = room_house::SitPoint(scene ? scene->GetSceneId() : 0, sitPlace))
        actor->SetPosition(at[0], at[1], at[2]);
    actor->yaw = room_house::SitFacing(sitPlace);
    // Seated until the stand-up: the walk keys stand the own character up first.
    actor->posing = 1;
    HousePlaySit(room.GetPlaceAvatar(place), sitPlace, gender);
}

}  // namespace

namespace room_house {

// Pots take the object indexes from 0 up to this count, exclusive. The 0 for other scenes means
// they have none.
int PotCount(int32_t scene) {
    switch (scene) {
    case 39: return 3;
    case 40: return 4;
    case 41: return 6;
    default: return 0;
    }
}

// The scene test must come first, since the scene number picks the furniture row. In scene 40,
// object 3 is a pot, 4 the task board, 5 the bed, 6 the cot and 7 the sofa, while 8 is nothing.
Object Classify(int32_t scene, int32_t object) {
    if (!IsHouseScene(scene) || object < 0) return Object::None;
    if (object < PotCount(scene)) return Object::Pot;
    const HouseFurniture& f = kHouseFurniture[scene - kFirstScene];
    if (object == f.taskBoard) return Object::TaskBoard;
    if (object == f.bed) return Object::Bed;
    if (object == f.babyCot) return Object::BabyCot;
    if (object == f.sofa) return Object::Sofa;
    return Object::None;
}

// The result points at three floats in a constant table, or is null for a foreign scene or a place
// past the last one. Callers read the null as "do not move the character".
const float* SitPoint(int32_t scene, uint8_t place) {
    return IsHouseScene(scene) && place < kSitPlaces ? kHouseSit[scene - kFirstScene][place] : nullptr;
}

const float* StandPoint(int32_t scene, uint8_t place) {
    return IsHouseScene(scene) && place < kSitPlaces ? kHouseStand[scene - kFirstScene][place] : nullptr;
}

const char* WateringName(uint8_t kind) {
    // The first fourteen plant names; kinds 17 to 20 share the rows of 13 to 16.
    const int row = plant_tables::MappedKind(kind);
    // Rows count from 1 and NameByKind from 0, so row 1 asks for name 0 and row 14 for name 13. A
    // row outside that gives an empty name.
    return row >= 1 && row <= 14 ? plant_tables::NameByKind(row - 1) : "";
}

// Null means the character may sit or lie down. The items with a text of their own are looked up
// before the general mount ranges, and the mount list depends on the furniture: 32591 is refused
// for the bed and accepted for the sofa.
const char* HeldItemRefusal(int32_t heldItem, bool sofa) {
    for (const HouseHeldRule& rule : kHouseHeldRules)
        for (int32_t id : rule.ids)
            if (id == heldItem) return sofa ? rule.sofa : rule.bed;
    if (sofa && HouseInRanges(kHouseSofaMounts, heldItem)) return "请先卸下坐骑，再坐沙发吧";
    if (!sofa && HouseInRanges(kHouseBedMounts, heldItem)) return "请先卸下坐骑，再躺上床吧";
    return nullptr;
}

// One icon stands for all tasks, so the states are ranked: done first, then waiting, then under
// way. The states 0 and 255 together give 255, and adding a 1 gives 1. An empty list, or one with
// other states only, gives 2, which RefreshTaskIcon takes as no icon.
uint8_t TaskIconState(const std::vector<uint8_t>& states) {
    for (uint8_t wanted : {uint8_t{1}, uint8_t{255}, uint8_t{0}})
        for (uint8_t s : states)
            if (s == wanted) return wanted;
    return 2;
}

}  // namespace room_house

// Compares the room's member id with the player's own cohabitation id. The value -1 is refused
// beforehand, so two ids of -1 do not count as a match.
bool CStateRoom::IsOwnLoveHouse() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CRoomMemberData* house = CRoomMemberData::Instance();
    return room && house && room->memberRoom && room->memberRoomId != -1 && room->memberRoomId == house->cohabit.id;
}

// A message with one of the ids above counts as handled even when its content is dropped. For
// other ids the plant replies decide the result.
bool CStateRoom::DispatchHouseMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case kHousePlantWaterNtf: OnPlantWaterNtf(msg); return true;
    case kHouseItemNtf: OnHouseItemNtf(msg); return true;
    case kHouseSitAck: OnSitAck(msg); return true;
    case kHouseSeatNtf: return true;  // a value nobody reads
    case kHouseSeat2Ntf: OnHouseSeat2Ntf(msg); return true;
    case kHouseSeat3Ntf: OnHouseSeat3Ntf(msg); return true;
    case kHouseTaskListNtf:
        // The player manager read the list; only the own love house shows its icon.
        if (IsOwnLoveHouse()) RefreshTaskIcon();
        return true;
    case kHouseFlag2Ntf:
        // Sets the done state without looking at the task list. AnimateTaskBillboard picks it up
        // at its next frame change if a billboard exists.
        if (IsOwnLoveHouse()) m_byTaskIcon = 1;
        return true;
    default: return Plants().OnMessage(msg);
    }
}

// Built at the first use and kept afterwards. The hooks capture this state, so the reply object
// must not be used after the state is gone.
CHousePlantReplies& CStateRoom::Plants() {
    if (!m_plants) {
        CHousePlantReplies::Hooks hooks;
        hooks.replaceSheet = [this](house_plants::Sheet sheet, CDlgBase* dialog) {
            // The slot is emptied before the new sheet goes in, so an answer that arrives with the
            // sheet already open replaces it.
            DeleteDialog(HouseSheetSlot(sheet));
            OpenDialog(HouseSheetSlot(sheet), dialog);
        };
        hooks.deleteSheet = [this](house_plants::Sheet sheet) { DeleteDialog(HouseSheetSlot(sheet)); };
        // Scene and pot are asked for at each call rather than copied, so the replies see a scene
        // or selection that changed after they were built.
        hooks.scene = [this] { return m_pScene; };
        hooks.selectedPot = [this] { return m_nSelectedPot; };
        m_plants = std::make_unique<CHousePlantReplies>(house_plants::Screen::LoveRoom, std::move(hooks));
    }
    return *m_plants;
}

void CStateRoom::OnHouseScenePicked(Ctl2D::CCtlElement*, int32_t x, int32_t y) {
    if (!m_pScene) return;
    // Starts at -1 so that a pick that hits nothing is recognised and ignored by
    // OnHouseObjectPicked.
    int32_t object = -1;
    m_pScene->PickObject(x, y, &object, 1);
    OnHouseObjectPicked(object);
}

void CStateRoom::OnHouseObjectPicked(int32_t object) {
    if (!m_pScene || object == -1) return;
    // Runs for every picked object and returns at once for those that are no pot. A pot is
    // therefore done here and falls to the default case below.
    SelectPlantPot(object);
    switch (room_house::Classify(m_pScene->GetSceneId(), object)) {
    case room_house::Object::Bed: OnBedPicked(); return;
    case room_house::Object::Sofa: OnSofaPicked(); return;
    case room_house::Object::BabyCot:
        if (IsOwnLoveHouse())
            OpenRoomDialog(DLG_BABY_INFO);
        else
            HouseBox("请到您自己的同居屋查看宝宝信息");
        return;
    case room_house::Object::TaskBoard:
        // An open task dialog is kept rather than opened again. In somebody else's house the click
        // does nothing, without a message box.
        if (!m_dialogs[DLG_COHABIT_TASK] && IsOwnLoveHouse()) OpenRoomDialog(DLG_COHABIT_TASK);
        return;
    default: return;
    }
}

void CStateRoom::SelectPlantPot(int32_t object) {
    if (!m_pScene || room_house::Classify(m_pScene->GetSceneId(), object) != room_house::Object::Pot) return;
    // Object indexes count from 0 and pots from 1, so object 2 selects pot 3. It is stored before
    // the request goes out because the plant replies read it through their hook.
    m_nSelectedPot = object + 1;
    const CGardenStore* garden = CGardenStore::Instance();
    CMsg req(MSG_GARDEN_REQ);
    // Only the low byte of the house flag is sent: 0x0102 would go out as 2. Without a garden
    // store 0 is sent.
    CMsgWriteU8(req, static_cast<uint8_t>(garden ? garden->houseFlag & 0xFF : 0));
    SendToServer(req, 0);
}

void CStateRoom::OnPlantWaterNtf(CMsg& msg) {
    std::string name;
    uint8_t pot = 0;
    msg >> name >> pot;
    if (msg.IsBad()) return HouseWarn("CStateRoom::OnPlantWaterNtf", "damaged watering notice dropped");
    if (!HouseValidPot(pot, "CStateRoom::OnPlantWaterNtf")) return;
    // The slot is read only for the plant's name in the chat line. The stored growth is not
    // changed here.
    const HousePlantSlot* slot = HousePot(pot);
    const std::string line = name + "给植物“" + room_house::WateringName(slot ? slot->plant : 0) + "”浇水，增加了1点成长度";
    AddChatLine(dynamic_cast<Ctl2D::CCtlTextList*>(Control("AllChatList")), line, kHouseWaterLineColour, nullptr, false);
}

void CStateRoom::OnHouseItemNtf(CMsg& msg) {
    CRoomMemberData* house = CRoomMemberData::Instance();
    // Without member data the message is left unread and no warning is written.
    if (house && !house->ReadPotStages(msg))
        HouseWarn("CStateRoom::OnHouseItemNtf", "plant stages with a false count dropped");
}

// Only asks the server. The character is moved when OnSitAck brings the place it was given.
void CStateRoom::RequestHouseSeat(bool sofa) {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* own = HouseOwn();
    if (!room || !own) return;
    // The held item is checked first, so a refused player sees the reason and no request is sent.
    if (const char* refusal = room_house::HeldItemRefusal(own->wornItems[8], sofa)) return HouseBox(refusal);
    const uint8_t place = room->ownSeat;
    if (place >= SEATS) return;
    // The character must be idle: not walking or about to walk, not in a pair action, not posing,
    // and with no earlier sit request pending.
    const CAvatarActor* actor = GetPlaceActor(place);
    if (!actor || actor->walking || actor->IsInPairAction() || actor->walkRequested || actor->posing ||
        m_sitRequested[place])
        return;
    // Set before sending, so further clicks send nothing more. OnHouseSeat3Ntf clears it when the
    // character stands up.
    m_sitRequested[place] = 1;
    CMsg req(MSG_SIT_REQ);
    CMsgWriteU32(req, sofa ? 1u : 0u);
    SendToServer(req, 0);
}

// Hides what would get in the way of sitting and then seats the character. The own character
// clears all ten flags, others only costume and wings, yet all ten are saved either way so that
// they can be restored alike.
void CStateRoom::SeatOnFurniture(uint8_t place, uint8_t sitPlace, bool clearAll) {
    const CRoomInfo* room = CRoomInfo::Instance();
    CAvatarActor* actor = GetPlaceActor(place);
    if (!room || !actor || !room->seatPlayers[place]) return;
    for (int k = 0; k < 10; ++k) {
        uint8_t& flag = actor->rideFlags[kHouseSavedFlags[k]];
        // The value must be copied before it is cleared, or the stand-up would put back zeros. The
        // first index is the position in kHouseSavedFlags and not the flag number: position 2
        // holds flag 23.
        m_pairStateCopies[static_cast<size_t>(k)][place] = flag;
        // Relies on costume and wings being the first two entries of kHouseSavedFlags.
        if (clearAll || k < 2) flag = 0;
    }
    HouseSitActor(*this, place, sitPlace, room->seatPlayers[place]->gender);
}

// Seats the characters whose player records already name a furniture place. It goes straight to
// HouseSitActor, so ride flags are neither saved nor cleared on this path.
void CStateRoom::PlaceFurnitureSitters() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // The hold flag is tested before each place, so nothing is seated while it is set.
    for (uint8_t place = 0; place < PLACES && !m_bFurnitureHold; ++place) {
        const CPlayerInfo* record = room->seatPlayers[place];
        if (!record || record->furniturePlace >= room_house::kSitPlaces) continue;
        uint8_t sitter = NO_PLACE;
        // The actor is found by name and not by the record's index, and the first match is taken.
        // A record with no actor yet is skipped.
        for (uint8_t p = 0; p < PLACES && sitter == NO_PLACE; ++p) {
            const CAvatarActor* actor = GetPlaceActor(p);
            if (actor && std::strncmp(actor->name, record->name, sizeof(record->name)) == 0) sitter = p;
        }
        if (sitter == NO_PLACE) continue;
        m_byLastFurniture = record->furniturePlace;
        HouseSitActor(*this, sitter, record->furniturePlace, record->gender);
        const CPlayerInfo* own = room->ownSeat < PLACES ? room->seatPlayers[room->ownSeat] : nullptr;
        // A seated own character is marked as posing too, whichever sitter was just placed.
        if (own && own->furniturePlace != NO_PLACE)
            if (CAvatarActor* ownActor = GetPlaceActor(room->ownSeat)) ownActor->posing = 1;
    }
}

// The result comes first and the sit place follows only when it is 0. Of the other results -1 and
// -2 show a box, and the rest end silently.
void CStateRoom::OnSitAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HouseWarn("CStateRoom::OnSitAck", "damaged sit answer dropped");
    if (result == -1) return HouseBox("不在等待房间");
    if (result == -2) return HouseBox("没有空位置");
    if (result != 0) return;
    uint8_t sitPlace = 0;
    msg >> sitPlace;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad()) return HouseWarn("CStateRoom::OnSitAck", "damaged sit answer dropped");
    // Checked before anything is stored, because the place later serves as an index into the sit
    // points and as an offset to the motion group.
    if (sitPlace >= room_house::kSitPlaces)
        return HouseWarn("CStateRoom::OnSitAck", "sit place " + std::to_string(sitPlace) + " ignored");
    if (!room || !HouseOwn() || room->ownSeat >= PLACES) return;
    m_byOwnSitPlace = sitPlace;
    m_byLastFurniture = sitPlace;
    // Keeps the shared record in step with the screen, since PlaceFurnitureSitters seats
    // characters from this field.
    if (CPlayerInfo* record = room->seatPlayers[room->ownSeat]) record->furniturePlace = sitPlace;
    SeatOnFurniture(room->ownSeat, sitPlace, true);
}

// Another character sat down. The notice names the player and not the seat, so the seats are
// searched for an actor with that name.
void CStateRoom::OnHouseSeat2Ntf(CMsg& msg) {
    std::string name;
    uint8_t sitPlace = 0;
    msg >> name >> sitPlace;
    if (msg.IsBad()) return HouseWarn("CStateRoom::OnHouseSeat2Ntf", "damaged sit notice dropped");
    if (sitPlace >= room_house::kSitPlaces)
        return HouseWarn("CStateRoom::OnHouseSeat2Ntf", "sit place " + std::to_string(sitPlace) + " ignored");
    // Remembered before the search, because OnHouseSeat3Ntf takes the stand-up point from it.
    m_byOtherSitPlace = sitPlace;
    CRoomInfo* room = CRoomInfo::Instance();
    for (uint8_t seat = 0; seat < SEATS; ++seat) {
        CAvatarActor* actor = GetPlaceActor(seat);
        if (!actor || name != actor->name) continue;
        if (CPlayerInfo* record = room ? room->seatPlayers[seat] : nullptr) record->furniturePlace = sitPlace;
        actor->posing = 1;
        // False clears only costume and wings and leaves the held-pose flags as they are.
        SeatOnFurniture(seat, sitPlace, false);
        return;
    }
}

// Undoes the sitting for the named character: the sit request and the pose end, the saved flags
// return, and the record no longer names a furniture place.
void CStateRoom::OnHouseSeat3Ntf(CMsg& msg) {
    std::string name;
    msg >> name;
    if (msg.IsBad()) return HouseWarn("CStateRoom::OnHouseSeat3Ntf", "damaged stand-up notice dropped");
    SelectPack("Datas\\Avatar.bin");
    const CRoomInfo* room = CRoomInfo::Instance();
    for (uint8_t seat = 0; seat < SEATS; ++seat) {
        CAvatarActor* actor = GetPlaceActor(seat);
        if (!actor || name != actor->name) continue;
        m_sitRequested[seat] = 0;
        RestoreSavedFlags(seat);
        actor->posing = 0;
        if (CPlayerInfo* sitter = room ? room->seatPlayers[seat] : nullptr) sitter->furniturePlace = NO_PLACE;
        // Outside the house scenes there is no stand point, and the character gets up where it is.
        if (const float* at = room_house::StandPoint(m_pScene ? m_pScene->GetSceneId() : 0, m_byOtherSitPlace))
            actor->SetPosition(at[0], at[1], at[2]);
        const CPlayerInfo* record = room ? room->seatPlayers[seat] : nullptr;
        // The pet is shown again only if the record has one.
        if (record && record->currentPet) ShowPlacePet(seat, true);
        return;
    }
}

void CStateRoom::RefreshTaskIcon() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players) return;
    std::vector<uint8_t> states;
    for (const auto& [id, task] : players->guideTasks) states.push_back(task.state);
    m_byTaskIcon = room_house::TaskIconState(states);
    // State 2 means no task worth an icon. In the other states the billboard stays as it is, and
    // this method does not create one.
    if (m_byTaskIcon == 2) RemoveTaskBillboard();
}

// Loads the three frame lists into the caller's arrays and returns a new board attached to the
// scene root. The caller keeps the pointer and must detach and delete it, as RemoveTaskBillboard
// does.
CBillboardSet* room_house::CreateTaskBoard(uint8_t houseKind, const char* folder,
                                           std::array<std::vector<PicRecord>, 3>& frames) {
    // The order is waiting, under way, done, and AnimateTaskBillboard picks its list by these
    // positions.
    static constexpr const char* kBoardPictures[3] = {"task.an", "tasking.an", "tasked.an"};
    for (size_t i = 0; i < frames.size(); ++i)
        if (g_pUIPicMgr) g_pUIPicMgr->GetPic(std::string(folder) + kBoardPictures[i], &frames[i]);
    CBillboardSet* board = CreateBillboardSet();
    board->CreateBillboard(plat::D3DXVECTOR3(0, 0, 0), plat::D3DXVECTOR2(kHouseTaskSize, kHouseTaskSize));
    board->m_eBlendSrc = RBF_SRCALPHA;
    board->m_eBlendDst = RBF_INVSRCALPHA;
    board->m_nQueueIndex = kHouseTaskQueue;
    // Gives the board a picture at once, so it is not without one until the first frame change.
    if (!frames[0].empty()) board->SetFrame(frames[0][0]);
    // A house kind outside 1 to 3 has no place in the table, and the board stays at the origin
    // where it was created.
    if (houseKind >= 1 && houseKind <= 3) {
        const float* at = kHouseTaskPlaces[houseKind - 1];
        board->SetPositionXYZ(at[0], at[1], at[2]);
    }
    if (g_pSceneMgr && board->m_pParent != g_pSceneMgr->GetRoot()) g_pSceneMgr->GetRoot()->AttachChild(board);
    return board;
}

void CStateRoom::CreateTaskBillboard() {
    // An existing board is kept, so repeated calls do not create a second one.
    if (m_pTaskBoard || !IsOwnLoveHouse() || !g_pSceneMgr) return;
    const CRoomMemberData* house = CRoomMemberData::Instance();
    m_pTaskBoard = room_house::CreateTaskBoard(house ? house->houseKind : 0, "Room\\", m_taskFrames);
    m_nTaskStamp = LocalNow();
    m_nTaskFrame = 0;
}

void CStateRoom::AnimateTaskBillboard() {
    if (!m_pTaskBoard || !IsOwnLoveHouse()) return;
    const uint32_t now = LocalNow();
    // The unsigned difference stays right when the clock wraps: a stamp of 4294967290 and a time
    // of 144 give 150, and the frame changes.
    if (now - m_nTaskStamp < kHouseTaskFrameMs) return;
    m_nTaskStamp = now;
    m_nTaskFrame = (m_nTaskFrame + 1) % 3;
    // Turns the task state into a list position: 255 gives 0, 0 gives 1 and 1 gives 2. Another
    // state gives -1 and the last picture stays.
    const int list = m_byTaskIcon == 255 ? 0 : m_byTaskIcon == 0 ? 1 : m_byTaskIcon == 1 ? 2 : -1;
    if (list < 0) return;
    const std::vector<PicRecord>& frames = m_taskFrames[static_cast<size_t>(list)];
    // The counter runs over three steps whatever the list holds. With two pictures in a list, the
    // second stays up during the third step.
    if (static_cast<size_t>(m_nTaskFrame) < frames.size()) m_pTaskBoard->SetFrame(frames[static_cast<size_t>(m_nTaskFrame)]);
}

// The board is taken off its parent before it is deleted, or the scene would keep a pointer to
// freed memory. The null afterwards makes a second call harmless and lets CreateTaskBillboard
// build a new one.
void CStateRoom::RemoveTaskBillboard() {
    if (!m_pTaskBoard) return;
    if (m_pTaskBoard->m_pParent) m_pTaskBoard->m_pParent->RemoveChild(m_pTaskBoard);
    delete m_pTaskBoard;
    m_pTaskBoard = nullptr;
}
