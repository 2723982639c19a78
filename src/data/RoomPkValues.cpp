#include "data/RoomPkValues.h"

RoomPkValues& RoomPk() {
    static RoomPkValues values;
    return values;
}
