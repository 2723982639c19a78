#include <string>

#include "chat/RoomMemberData.h"
#include "scene/AvatarActor.h"
#include "state/house/HouseSocial.h"
#include "state/house/StateCohabitHouse.h"
#include "system/RuntimeLog.h"

void CStateCohabitHouse::OnPetStatusNtf(CMsg& msg) {
    // The shared reply keeps the values in the current pet's record.
    Social().OnMessage(msg);
    msg.Clear();
    uint8_t level = 0;
    uint32_t value = 0;
    uint16_t satiety = 0, mood = 0, fourth = 0;
    msg >> level >> value >> satiety >> mood >> fourth;
    if (msg.IsBad()) {
        LOG_WARNING("CStateCohabitHouse::OnPetStatusNtf", "message 11019 dropped: short");
        return;
    }
    const CRoomMemberData* house = CRoomMemberData::Instance();
    const int seat = house ? house->ownSeatIndex : CRoomMemberData::NO_SEAT;
    CAvatarActor* actor = seat >= 0 && seat < SEATS ? m_pActor[seat] : nullptr;
    if (!actor) return;
    // The bubble reads them signed, as the record keeps them.
    actor->petMood = static_cast<int16_t>(mood);
    actor->petFullness = static_cast<int16_t>(satiety);
    actor->petExpressionRequest = 1;
}
