/*
 * Applies the server's worn-item and bag lists to the own player's record and dresses the avatar
 * in the current house from it. A worn-item list is decoded whole, written to the record and
 * followed by a request for the next batch where one is due; RefreshOwnAvatar then redraws
 * clothes, pose, halo and idle motion. The record is the shared state between the two steps, so
 * the list must be applied before the refresh. The rest draws the VIP badge and the item effect on
 * a resident's panel.
 */
#include "state/house/HouseItemBag.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "ItemDisplay.h"
#include "MsgHelpers.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "state/house/HouseBagNotice.h"
#include "state/house/HouseSocial.h"
#include "state/house/StateCohabitHouse.h"
#include "state/house/StateMyHouse.h"
#include "2DControl/CtlLabel.h"
#include "state/room/RoomAvatarRules.h"
#include "state/room/RoomSeatTag.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "platform/core/Time.h"

namespace {

constexpr uint16_t kHibDressSlot = 65535;
// The fixed fields add up to 13 bytes; the other four are two for each text, the size of an empty
// one. This is the least a record can take, so it bounds the count.
constexpr size_t kHibRecordBytes = 17;  // u16, u32, u16, u8, text, u8, text, u16, u8
constexpr int kHibMountFlag = 9, kHibHeldFlag = 7, kHibHeldSlot = 4;

struct HibRecord {
    uint16_t slot = 0;
    uint32_t itemId = 0;
    uint8_t inUse = 0;
};

}  // namespace

namespace house_bag {

// Works in two passes: the message is decoded into a local list, and the record changes only after
// the trailing byte has been read without error. `ack` is filled at that point too, so callers may
// use it only after true.
bool ApplyItemBagAck(plat::CMsg& msg, house_rules::House house, BagAck& ack) {
    uint32_t count = 0;
    uint8_t first = 0;
    msg >> count >> first;
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own) return false;
    // The bound comes before the vector is sized, so a false count cannot ask for a huge
    // allocation. With 100 bytes left, 100 / 17 gives 5, and a count of 6 is dropped.
    if (msg.IsBad() || count > msg.GetRemaining() / kHibRecordBytes) {
        LOG_WARNING("house_bag::ApplyItemBagAck", "damaged worn-item list dropped: bad count");
        return false;
    }
    std::vector<HibRecord> records(count);
    for (HibRecord& r : records) {
        int16_t pieces = 0;
        uint8_t byte = 0;
        uint16_t word = 0;
        std::string text;
        msg >> r.slot >> r.itemId >> pieces >> byte >> text >> byte >> text >> word >> r.inUse;
    }
    uint8_t more = 0;
    msg >> more;
    if (msg.IsBad()) {
        LOG_WARNING("house_bag::ApplyItemBagAck", "damaged worn-item list dropped: short");
        return false;
    }
    ack.more = more == 1;
    ack.lastItem = records.empty() ? 0 : records.back().itemId;

    // Later batches skip this, so they add to what earlier ones stored. Pose flags count from 1,
    // and kPoseFlags itself is included.
    if (first == 1) {
        std::fill(std::begin(own->wornItems), std::end(own->wornItems), CPlayerInfo::EMPTY_ID);
        for (int flag = 1; flag <= house_rules::kPoseFlags; ++flag) house_rules::SetPoseFlag(*own, flag, false);
    }
    for (const HibRecord& r : records) {
        if (r.slot != kHibDressSlot || r.inUse != 1) continue;
        const int32_t id = static_cast<int32_t>(r.itemId);
        for (int flag = 1; flag <= house_rules::kPoseFlags; ++flag)
            if (house_rules::InPoseSet(flag, id, house)) house_rules::SetPoseFlag(*own, flag, true);
        // A mount puts down the held item: the body part comes back.
        if (house_rules::InPoseSet(kHibMountFlag, id, house) &&
            (own->wornItems[kHibHeldSlot] == 16569 || own->wornItems[kHibHeldSlot] == 16570)) {
            // This acts on what earlier records or batches put in the slot, so the order of the
            // list matters. The held-item flag is cleared along with the item.
            own->wornItems[kHibHeldSlot] = own->baseParts[kHibHeldSlot];
            house_rules::SetPoseFlag(*own, kHibHeldFlag, false);
        }
        // An item whose type has no worn slot has still set its pose flags above. Where two
        // records share a slot, the later one stays.
        const int slot = house_rules::WornSlotOfDressType(players->GetPartType(id));
        if (slot != house_rules::kNoSlot) own->wornItems[slot] = id;
    }
    own->FillDefaultParts();
    return true;
}

}  // namespace house_bag

// --- the two houses' handlers -----------------------------------------------------------------

namespace {

CPlayerInfo* HibOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// The request carries the last item id of this batch, or 0 when the batch had no records.
void HibAskNextBatch(const house_bag::BagAck& ack) {
    if (!ack.more) return;
    plat::CMsg next(house_bag::kItemListReq);
    next << ack.lastItem;
    SendToServer(next, 1);
}

// The avatar dressed again from the record, as the bag left it.
void HibRedress(CAvatar& avatar, const CPlayerInfo& record) {
    // The old parts come off before the record's are put on. The avatar pack is selected for the
    // dressing alone and reset afterwards.
    room_avatar::StripAvatar(avatar);
    SelectPack("Datas\\Avatar.bin");
    DressAvatarFromPlayer(record, &avatar, true, true, false);
    ResetPack();
}

}  // namespace

void CStateCohabitHouse::OnItemBagAck(CMsg& msg) {
    house_bag::BagAck ack;
    if (!house_bag::ApplyItemBagAck(msg, house_rules::House::Love, ack)) return;
    HibAskNextBatch(ack);
    RefreshOwnAvatar();
}

// Redraws the own resident of the love house from the record and takes no message, so both bag
// handlers can call it. The avatar is dressed even where the seat has no actor.
void CStateCohabitHouse::RefreshOwnAvatar() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const int seat = house ? house->ownSeatIndex : CRoomMemberData::NO_SEAT;
    const CPlayerInfo* own = HibOwn();
    if (seat < 0 || seat >= SEATS || !m_pAvatar[seat] || !own) return;
    HibRedress(*m_pAvatar[seat], *own);
    CAvatarActor* actor = m_pActor[seat];
    if (!actor) return;
    // Must come before IdleGroup, which reads the actor's copy of the flags and not the record.
    house_rules::CopyPoseFlagsToActor(*own, actor->rideFlags, house_rules::kPoseFlags);
    // The halos are stopped first because the new choice may be none, and nothing else here would
    // take the old one away.
    actor->StopHaloEffects();
    const int halo = house_rules::ChooseHalo(*own, house_rules::HaloRule::LoveRefresh);
    if (halo != house_rules::kNoHalo) actor->ShowHaloEffect(halo, 0);
    const int group = house_rules::IdleGroup(actor->rideFlags, house_rules::House::Love, 21);
    // The lying and sitting groups hold their pose.
    const bool held = group == 48 || group == 105 || group == 107;
    PlayResidentIdle(seat, group, held ? 1 : 0, held ? 0 : 1);
}

void CStateMyHouse::OnItemBagAck(CMsg& msg) {
    house_bag::BagAck ack;
    if (!house_bag::ApplyItemBagAck(msg, house_rules::House::Own, ack)) return;
    HibAskNextBatch(ack);
    RefreshOwnAvatar();
}

// The own house has one avatar and one actor, so no seat is looked up. A missing motion library
// costs only the idle motion.
void CStateMyHouse::RefreshOwnAvatar() {
    const CPlayerInfo* own = HibOwn();
    if (!m_pAvatar || !own) return;
    HibRedress(*m_pAvatar, *own);
    if (!m_pActor) return;
    house_rules::CopyPoseFlagsToActor(*own, m_pActor->rideFlags, house_rules::kPoseFlags);
    m_pActor->StopHaloEffects();
    const int halo = house_rules::ChooseHalo(*own, house_rules::HaloRule::OwnRefresh);
    if (halo != house_rules::kNoHalo) m_pActor->ShowHaloEffect(halo, 0);
    // The angel value sits in the step byte; the actor shows the levels it knows and stops the
    // badge for any other value.
    m_pActor->ShowAngelEffect(own->stepIndex);
    if (!g_pMotionLib) return;
    const int group = house_rules::IdleGroup(m_pActor->rideFlags, house_rules::House::Own, 21);
    int32_t index = 0;
    m_pAvatar->PlayMotion(g_pMotionLib->GetRandomMotion(group, own->gender != 0 ? 1 : 0, &index), 0, 1, 0, 0, -1, -1);
}

// The whole bag after a change: the counters and the function slots are rebuilt from this list
// alone, then the own avatar is dressed again.
void CStateCohabitHouse::OnItemBagNtf(CMsg& msg) {
    msg.Clear();
    if (!house_bag::ApplyItemBagNtf(msg, house_rules::House::Love)) return;
    RefreshOwnAvatar();
    const CPlayerInfo* own = HibOwn();
    if (!own) return;
    // The seat is found by name: an actor in seat 0 with the own name gives 0, and anything else,
    // an empty seat 0 included, gives 1.
    const int seat = m_pActor[0] && std::strcmp(own->name, m_pActor[0]->name) == 0 ? 0 : 1;
    ShowHeadItems(own, seat);
}

void CStateMyHouse::OnItemBagNtf(CMsg& msg) {
    msg.Clear();
    if (!house_bag::ApplyItemBagNtf(msg, house_rules::House::Own)) return;
    RefreshOwnAvatar();
    ShowLevel(HibOwn());
}

// --- the VIP badge beside a resident's name ---------------------------------------------------

namespace {

constexpr uint16_t kHibVipInfoReq = 3077;
constexpr int32_t kHibFirstVipItem = 102038;  // levels 5 to 9
constexpr uint32_t kHibVipNameColour = 0xFFFFE400;

// Draws the badge of a kind and level on a panel; false for a level the badge has no face for.
bool HibShowVip(CRoomSeatTag* panel, uint32_t kind, uint32_t level) {
    SelectPack("Datas\\UI.bin");
    if (kind == 1) {
        if (panel) panel->ShowVipPicture("Item2D_Pack\\empty.an", false);
        return true;
    }
    if (kind != 0) return true;
    // The result tells whether the level has a face, not whether it was drawn: a missing panel
    // still gives true.
    if (level <= 4) {
        if (panel) panel->ShowVipPicture("Item2D_Pack\\Vip" + std::to_string(level) + ".an", true);
        return true;
    }
    if (level > 9) return false;
    if (panel) {
        // Level 7 gives 102038 + 2, item 102040.
        panel->ShowVipItem(kHibFirstVipItem + static_cast<int32_t>(level - 5));
        if (panel->Name()) panel->Name()->SetColor(kHibVipNameColour);
    }
    return true;
}

}  // namespace

void CStateCohabitHouse::OnVipStateNtf(CMsg& msg) {
    uint8_t seat = 0;
    uint32_t kind = 0, level = 0;
    msg >> seat >> kind;
    // The level follows only for kind 0; reading it for another kind could run past the end and
    // drop a good message.
    if (kind == 0) msg >> level;
    if (msg.IsBad()) {
        LOG_WARNING("CStateCohabitHouse::OnVipStateNtf", "message 17013 dropped: short");
        return;
    }
    if (seat >= SEATS) {
        LOG_WARNING("CStateCohabitHouse::OnVipStateNtf", "message 17013 dropped: seat " + std::to_string(seat));
        return;
    }
    if (!HibShowVip(SeatPanel(seat), kind, level)) return;
    SendToServer(CMsg(kHibVipInfoReq), 1);
}

// There is no seat in this message and no request follows it, so the result of HibShowVip is not
// needed.
void CStateMyHouse::OnVipLevelNtf(CMsg& msg) {
    uint32_t kind = 0, level = 0;
    msg >> kind;
    if (kind == 0) msg >> level;
    if (msg.IsBad()) {
        LOG_WARNING("CStateMyHouse::OnVipLevelNtf", "message 17009 dropped: short");
        return;
    }
    HibShowVip(m_pHeadPanel.get(), kind, level);
}

// --- the item effect over a panel -------------------------------------------------------------

namespace {

// Reads 14006 whole: the seat, on or off, the item. False (logged) when short.
bool HibReadItemPack(CMsg& msg, uint8_t& seat, uint8_t& on, uint32_t& item, const char* who) {
    msg >> seat >> on >> item;
    if (!msg.IsBad()) return true;
    LOG_WARNING(who, "message 14006 dropped: short");
    return false;
}

// Starts the item's frames on the panel, or stops them and shows the panel's own controls again.
void HibShowItemPack(CRoomSeatTag* panel, uint8_t on, uint32_t item) {
    CPlayerInfo* own = HibOwn();
    // The record is updated even without a panel. Switching off leaves the last item id in place.
    if (own) own->itemPackOn = on;
    if (!on) {
        if (panel) panel->StopItemPack();
        return;
    }
    if (own) own->itemPackItem = static_cast<int32_t>(item);
    SelectPack("Datas\\UI.bin");
    uint32_t interval = 0;
    const int count = GetItemEffectRepeat(item, interval);
    std::vector<PicRecord> frames;
    for (int k = 0; k < count; ++k) {
        const std::string name = "Item2D_Pack\\" + std::to_string(item) + "_" + std::to_string(k) + ".an";
        std::vector<PicRecord> pictures;
        if (g_pUIPicMgr) g_pUIPicMgr->GetPic(name, &pictures);
        // A missing picture still takes its place as an empty record, so the frames keep their
        // number and order.
        frames.push_back(pictures.empty() ? PicRecord() : pictures.front());
    }
    if (panel) panel->StartItemPack(frames, interval, plat::timeGetTime());
}

}  // namespace

void CStateCohabitHouse::ShowItemPack(CMsg& msg) {
    uint8_t seat = 0, on = 0;
    uint32_t item = 0;
    if (!HibReadItemPack(msg, seat, on, item, "CStateCohabitHouse::OnItemPackNtf")) return;
    if (seat >= SEATS) {
        LOG_WARNING("CStateCohabitHouse::OnItemPackNtf", "message 14006 dropped: seat " + std::to_string(seat));
        return;
    }
    HibShowItemPack(SeatPanel(seat), on, item);
}

void CStateMyHouse::OnItemPackNtf(CMsg& msg) {
    uint8_t seat = 0, on = 0;
    uint32_t item = 0;
    if (!HibReadItemPack(msg, seat, on, item, "CStateMyHouse::OnItemPackNtf")) return;
    // One panel: the seat only names which resident the server meant.
    HibShowItemPack(m_pHeadPanel.get(), on, item);
}
