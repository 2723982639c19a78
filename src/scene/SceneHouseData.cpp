/*
 * Copies the current state, room, house and garden data out of their singletons into small views
 * returned by value, so scene code never touches the live objects. A singleton that is null leaves
 * its part of the view at the defaults. Nothing is kept between calls, so a caller sees a later
 * change only by reading again.
 */
#include "scene/SceneHouseData.h"

#include "StateMgr.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/RoomInfo.h"

namespace {
constexpr int kRoomScreen = 6;

int32_t CurrentStateId() {
    CStateMgr* states = CStateMgr::Instance();
    return states ? states->GetCurStateId() : 0;
}
}  // namespace

SceneRoomView ReadSceneRoomView() {
    SceneRoomView view;
    view.stateId = CurrentStateId();
    if (const CRoomInfo* room = CRoomInfo::Instance()) {
        view.roomKind = room->roomClass;
        view.roomMode = room->channelGroup;
        view.roomStyle = room->roomStyle;
        view.dayStadium = room->dayStadium;
    }
    return view;
}

SceneHouseView ReadSceneHouseView() {
    SceneHouseView view;
    const CRoomInfo* room = CRoomInfo::Instance();
    const CRoomMemberData* house = CRoomMemberData::Instance();
    if (house) {
        for (int i = 0; i < SceneHouseView::POTS; ++i) {
            view.pots[i].kind = house->plantSlots[static_cast<size_t>(i)].plant;
            view.pots[i].stage = house->plantSlots[static_cast<size_t>(i)].lastByte;
        }
        // The house's pots once the flowerpot notice named them, else the plant list's kind.
        const CGardenStore* garden = CGardenStore::Instance();
        // A potKind of 0 to 2 is taken as it is. A value such as 3 falls through to the garden
        // store's potStyle, or to 0 when there is no store.
        view.potStyle = house->potKind <= 2 ? house->potKind : garden ? garden->potStyle : 0;
        view.houseSize = house->houseKind;
        view.wallpaperId = house->styleValue1;
        view.effectId = house->styleValue2;
        view.houseId = house->cohabit.id;
    }
    // Has to follow the house block, since in state 6 the two decoration ids overwrite those just
    // taken from the house. roomHouseId is filled in whatever the state.
    if (room) {
        view.roomHouseId = room->memberRoomId;
        // A love-house room carries its own decoration values.
        if (CurrentStateId() == kRoomScreen) {
            view.wallpaperId = room->memberIntA;
            view.effectId = room->memberIntB;
        }
    }
    return view;
}

SceneGardenView ReadSceneGardenView() {
    SceneGardenView view;
    if (const CGardenStore* garden = CGardenStore::Instance()) {
        view.pot.kind = garden->currentGarden.kind;
        view.pot.stage = garden->currentGarden.stage;
        view.potStyle = garden->potStyle;
    }
    return view;
}
