/*
 * Reads the plant list answer in wire order: the result, the counted plants, then five closing
 * bytes.
 */
#include "chat/PlantListWire.h"

#include "platform/net/Msg.h"

namespace {
constexpr size_t kPlantWireSize = 16;  // slot, kind, second byte, value, four needs, extra value, last byte
}

bool ReadPlantListAck(plat::CMsg& msg, PlantListAck& ack) {
    msg >> ack.result;
    if (msg.IsBad() || ack.result != 0) return !msg.IsBad();
    int32_t count = 0;
    msg >> count;
    if (msg.IsBad()) return false;
    // Dividing the bytes left by 16 bounds the count before the resize: 40 bytes allow at most 2
    // plants.
    if (count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / kPlantWireSize) {
        // Asking for one byte more than is left turns the message bad.
        msg.ReadData(nullptr, msg.GetRemaining() + 1);
        return false;
    }
    ack.plants.resize(static_cast<size_t>(count));
    for (PlantListEntry& p : ack.plants) {
        msg >> p.slot >> p.kind >> p.secondByte >> p.value;
        for (uint8_t& need : p.needs) msg >> need;
        msg >> p.extraValue >> p.lastByte;
    }
    for (uint8_t& b : ack.trailing) msg >> b;
    msg >> ack.storeByte;
    return !msg.IsBad();
}
