// What the scene reads of the room, the love house and the garden, taken from the data model in
// one place: the room screen (state 6) reads a love-house room's values from the room object, the
// love-house screen from the love-house data.
#pragma once

#include <cstdint>

struct ScenePlantRecord {
    uint8_t kind = 0;   // 0: the pot is empty
    uint8_t stage = 0;  // 1 seedling, 2 growing, 3 ripe
};

struct SceneRoomView {
    int32_t stateId = 0;
    uint8_t roomKind = 0;  // 4: a wedding room
    uint16_t roomMode = 0;
    uint8_t roomStyle = 0;
    uint8_t dayStadium = 0;
};

struct SceneHouseView {
    static constexpr int POTS = 6;
    ScenePlantRecord pots[POTS];
    uint8_t potStyle = 0;
    uint8_t houseSize = 0;    // 1, 2 or 3
    int32_t wallpaperId = 0;  // 400101 + index, 0 none
    int32_t effectId = 0;     // 400201 + index, 0 none
    int32_t houseId = -1;
    int32_t roomHouseId = -1;  // the room's copy, -1 while none is taken

    // The owner sees the icons move, a visitor sees still frames; without a copy, no frames.
    bool HasIconView() const { return roomHouseId != -1; }
    bool IsOwnerView() const { return roomHouseId != -1 && roomHouseId == houseId; }
};

struct SceneGardenView {
    ScenePlantRecord pot;
    uint8_t potStyle = 0;
};

SceneRoomView ReadSceneRoomView();
SceneHouseView ReadSceneHouseView();
SceneGardenView ReadSceneGardenView();
