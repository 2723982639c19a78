// The waiting room's notices that change the tags over its players: the VIP badge with the reply
// the server waits for, the item pack's animation, the title and the row of achievement pictures.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "ItemDisplay.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "platform/core/Time.h"
#include "data/RoomInfo.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Turns server notices about a place into changes of its tag: the fields are read, tested with
// IsBad, stored, and then drawn through the place's CRoomSeatTag. Titles and achievements go into
// the player record first, and RedrawPlaceTag draws from that record. m_vipKinds is shared between
// the handlers: OnVipStateNtf fills it, and RedrawPlaceTag uses it to restore the name colour. A
// place can lack a tag, so each tag pointer is tested before use.
constexpr uint16_t kTagVipNtf = 17013;
constexpr uint16_t kTagVipInfoReq = 3077;
constexpr uint16_t kTagTitleNtf = 3047;
constexpr uint16_t kTagAchievementNtf = 3060;
constexpr uint32_t kTagVipNameColour = 0xFFFFE400;
// Kinds 5 to 9 show the VIP items from this one on.
constexpr int32_t kTagFirstVipItem = 102038;
// The smallest achievement entry: the id, an empty text and the slot.
constexpr size_t kTagMinAchievementBytes = 4 + 1 + 1;

void TagWarn(const char* function, const std::string& text) { LOG_WARNING(function, text.c_str()); }

}  // namespace

bool CStateRoom::DispatchTagMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case kTagVipNtf: OnVipStateNtf(msg); return true;
    case MSG_ITEM_PACK_NTF: {
        // The answer also ends the repeated request.
        m_bItemPackPending = 0;
        uint8_t place = 0, on = 0;
        uint32_t item = 0;
        CMsgReadU8(msg, place);
        CMsgReadU8(msg, on);
        CMsgReadU32(msg, item);
        // The comma expression logs and then returns true: a damaged notice still counts as
        // handled. The repeated request has already been ended at this point.
        if (msg.IsBad()) return TagWarn("CStateRoom::OnItemPackNtf", "damaged item pack dropped"), true;
        ShowItemPack(place, on, item);
        return true;
    }
    case kTagTitleNtf: OnSeatTitleNtf(msg); return true;
    case kTagAchievementNtf: OnRoomItemListNtf(msg); return true;
    default: return false;
    }
}

void CStateRoom::OnVipStateNtf(CMsg& msg) {
    uint8_t place = 0;
    int32_t result = 0;
    uint32_t kind = 0;
    CMsgReadU8(msg, place);
    CMsgReadU32(msg, result);
    // The kind follows only a zero result, so for other results it must not be expected in the
    // message.
    if (result == 0) CMsgReadU32(msg, kind);
    if (msg.IsBad()) return TagWarn("CStateRoom::OnVipStateNtf", "damaged VIP notice dropped");
    if (place >= PLACES) return TagWarn("CStateRoom::OnVipStateNtf", "VIP notice for place " + std::to_string(place) + " ignored");
    // -1 marks a place without a VIP kind. This is stored before the tag is looked up, so a later
    // redraw knows the kind even if no tag exists now.
    m_vipKinds[place] = result == 0 ? static_cast<int32_t>(kind) : -1;
    SelectPack("Datas\\UI.bin");
    CRoomSeatTag* tag = GetSeatTag(place);
    // The badges of kinds 0 to 4 need no reply, nor do kinds the client does not know.
    if (result == 0 && kind <= 4) {
        char picture[40];
        // Kind 3 gives "Item2D_Pack\Vip3.an". The kind has one digit here, so the name fits the
        // buffer easily.
        std::snprintf(picture, sizeof picture, "Item2D_Pack\\Vip%u.an", kind);
        if (tag) tag->ShowVipPicture(picture, true);
        return;
    }
    if (result == 0 && kind > 9) return;
    if (result == 0 && tag) {
        // Kind 5 shows the first item and kind 7 shows 102038 + 2 = 102040.
        tag->ShowVipItem(kTagFirstVipItem + static_cast<int32_t>(kind - 5));
        if (tag->Name()) tag->Name()->SetColor(kTagVipNameColour);
    }
    if (result == 1 && tag) tag->ShowVipPicture("Item2D_Pack\\empty.an", false);
    // Reached for kinds 5 to 9 and for every non-zero result, whether or not the place has a tag,
    // so the request does not depend on the drawing.
    SendToServer(CMsg(kTagVipInfoReq), 1);
}

// Draws from the stored record, so callers must write the new title or ids into it before they
// call.
void CStateRoom::RedrawPlaceTag(uint8_t place) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= PLACES || !room->seatPlayers[place]) return;
    if (CRoomSeatTag* tag = GetSeatTag(place)) {
        tag->Draw(*room->seatPlayers[place], place < SEATS, place == room->ownSeat);
        // A VIP's name keeps its colour through the redraw.
        if (m_vipKinds[place] >= 5 && m_vipKinds[place] <= 9 && tag->Name()) tag->Name()->SetColor(kTagVipNameColour);
    }
}

void CStateRoom::OnSeatTitleNtf(CMsg& msg) {
    std::string name;
    uint8_t title = 0;
    msg >> name;
    CMsgReadU8(msg, title);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return TagWarn("CStateRoom::OnSeatTitleNtf", "damaged title notice dropped");
    for (uint8_t place = 0; place < PLACES; ++place) {
        CPlayerInfo* record = room->seatPlayers[place];
        // The notice names a player and not a place, so the places are searched and the first
        // match is used. A name that nobody here has is ignored without a warning.
        if (!record || name != record->name) continue;
        record->wornTitle = title;
        RedrawPlaceTag(place);
        return;
    }
}

void CStateRoom::OnRoomItemListNtf(CMsg& msg) {
    uint8_t place = 0;
    int32_t count = 0;
    CMsgReadU8(msg, place);
    CMsgReadU32(msg, count);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return TagWarn("CStateRoom::OnRoomItemListNtf", "damaged achievement list dropped");
    // An entry takes at least 6 bytes, so 20 remaining bytes allow a count of at most 3. The
    // negative test comes first because the cast would turn a negative count into a huge one.
    if (count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / kTagMinAchievementBytes)
        return TagWarn("CStateRoom::OnRoomItemListNtf", "achievement list of " + std::to_string(count) + " entries dropped");
    std::array<int32_t, 6> ids;
    // Slots the list does not mention stay at -1, so each notice replaces the whole row.
    ids.fill(-1);
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        uint8_t slot = 0;
        std::string unused;
        CMsgReadU32(msg, id);
        // The text is not used but has to be read to reach the slot behind it.
        msg >> unused;
        CMsgReadU8(msg, slot);
        if (msg.IsBad()) return TagWarn("CStateRoom::OnRoomItemListNtf", "damaged achievement list dropped");
        // Slots count from 1: slot 3 fills ids[2]. Entries outside 1 to 6 are skipped, and a
        // repeated slot keeps its last id.
        if (slot >= 1 && slot <= 6) ids[slot - 1] = id;
    }
    if (place >= PLACES || !room->seatPlayers[place])
        return TagWarn("CStateRoom::OnRoomItemListNtf", "achievement list for place " + std::to_string(place) + " ignored");
    CPlayerInfo& record = *room->seatPlayers[place];
    // Copied only after the whole list was read and the place checked, so a damaged list leaves
    // the record as it was.
    for (size_t k = 0; k < ids.size(); ++k) record.kindIds[k] = ids[k];
    RedrawPlaceTag(place);
}

void CStateRoom::ShowItemPack(uint8_t place, uint8_t on, uint32_t item) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own) own->itemPackOn = on;
    if (place >= PLACES) return TagWarn("CStateRoom::OnItemPackNtf", "item pack for place " + std::to_string(place) + " ignored");
    m_byItemPackPlace = place;
    CRoomSeatTag* tag = GetSeatTag(place);
    if (!on) {
        if (tag) tag->StopItemPack();
        return;
    }
    if (own) own->itemPackItem = static_cast<int32_t>(item);
    uint32_t interval = 0;
    const int count = GetItemEffectRepeat(item, interval);
    m_itemPackFrames.clear();
    m_itemPackNames.clear();
    for (int k = 0; k < count; ++k) {
        char name[64];
        // Item 1234 with k = 0 gives "Item2D_Pack\1234_0.an".
        std::snprintf(name, sizeof name, "Item2D_Pack\\%u%s%d%s", item, "_", k, ".an");
        m_itemPackNames.push_back(name);
        std::vector<PicRecord> frames;
        if (g_pUIPicMgr) g_pUIPicMgr->GetPic(name, &frames);
        // A picture that yields no frames adds an empty record, so entry k of the frames still
        // belongs to entry k of the names.
        m_itemPackFrames.push_back(frames.empty() ? PicRecord() : frames.front());
    }
    m_nItemPackInterval = interval;
    // The start time comes from timeGetTime, the clock MainStep passes to StepItemPack; the two
    // must stay the same.
    if (tag) tag->StartItemPack(m_itemPackFrames, interval, plat::timeGetTime());
}
