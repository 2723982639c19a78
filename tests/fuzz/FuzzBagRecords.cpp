// Owned-item records and the lists built of them, read straight from a message body: the bag
// record in both forms, the pet-child data (11501, 11513) and the garden's plant list (13042).
// The first byte picks the reader; the server-message target reaches the same through the router
// far less often.
#include <string>

#include "FuzzMessages.h"
#include "HallMsgWriter.h"
#include "chat/BabyData.h"
#include "chat/PlantListWire.h"
#include "data/BagItem.h"
#include "platform/net/Msg.h"

namespace {

constexpr uint16_t kBagRecordIds[] = {7001, 7018, 11501, 11513, 13042};

void FuzzBagRecordsRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const size_t pick = in.Byte() % std::size(kBagRecordIds);
    const std::string body = in.Rest();
    plat::CMsg msg(kBagRecordIds[pick]);
    msg.WriteData(body.data(), body.size());
    msg.Clear();
    switch (pick) {
        case 0: case 1: {
            CBagItem item;
            while (!msg.IsBad() && msg.GetRemaining() > 0 && ReadBagItem(msg, item, pick == 0)) {
            }
            break;
        }
        case 2: case 3: {
            CBabyData babies;
            babies.OnMessage(msg);
            break;
        }
        default: {
            PlantListAck ack;
            ReadPlantListAck(msg, ack);
            break;
        }
    }
}

std::string FuzzBagRecordsBody(size_t pick, const plat::CMsg& msg) {
    return std::string(1, char(pick)) + FuzzPayload(msg);
}

FuzzSeeds FuzzBagRecordsSeeds() {
    plat::CMsg bag;
    for (int slot = 0; slot < 2; ++slot)
        bag << uint16_t(slot) << uint32_t(21001 + slot) << uint16_t(0xFFFF) << uint8_t(0) << std::string("永久")
            << uint8_t(1) << std::string("帽子") << uint16_t(1) << uint8_t(slot);
    BabyRecordFields baby;
    baby.id = 7;
    BabyRecordFields other;
    other.id = 8;
    other.carried = 1;
    BabyItemFields outfit;
    outfit.id = 1110001;
    BabyItemFields counted;
    counted.id = 1120001;
    counted.count = 3;
    BabyItemFields toy;
    toy.id = 1120100;
    toy.name = std::string(60, 'x');
    return {
        FuzzBagRecordsBody(0, bag),
        FuzzBagRecordsBody(2, BabyInfoMsg(0, {baby, other})),
        FuzzBagRecordsBody(2, BabyInfoMsg(1, {})),
        FuzzBagRecordsBody(3, BabyItemsMsg({outfit, counted, toy})),
        FuzzBagRecordsBody(4, PlantListMsg(0, {{1, 3, 0, 500, {1, 0, 1, 0}}, {6, 2, 1, 90, {0, 0, 0, 1}}})),
        FuzzBagRecordsBody(4, PlantListMsg(5, {})),
    };
}

LUMEN_FUZZ_TARGET(FuzzBagRecordsRun, FuzzBagRecordsSeeds);

}  // namespace
