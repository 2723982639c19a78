/*
 * Checks a chart header's tag, sizes an event package and works out which lane each file lane is
 * dealt to. ArrangeLanes starts from the identity order and then mirrors or shuffles it; where it
 * reseeds first, equal seeds give equal orders.
 */
#include "note/ChartData.h"

#include <algorithm>
#include <utility>

#include "platform/core/Rand.h"

bool ChartHeader::HasTag() const {
    const uint8_t* t = &bytes[4];
    return (t[0] | 0x20) == 'g' && (t[1] | 0x20) == 'n' && t[2] == 0;
}

void NotePackage::Reset(int32_t measureIndex, uint16_t laneOrChannel, uint16_t eventCount) {
    measure = measureIndex;
    channel = laneOrChannel;
    count = eventCount;
    events.assign(eventCount, 0);
    // Value() finds a place at kind * count + place, so count and this size must change together;
    // 4 events give 40 values.
    values.assign(size_t(NoteValue::Count) * eventCount, 0);
}

namespace {

void ChartdataIdentity(uint16_t order[CHART_LANES]) {
    for (int j = 0; j < CHART_LANES; ++j) order[j] = uint16_t(j);
}

// The arrangement every client of the room deals alike: 21 exchanges over all seven lanes.
void ChartdataShuffleSeven(uint16_t order[CHART_LANES]) {
    for (int i = 0; i < 21; ++i) std::swap(order[plat::rand() % 7], order[i % 7]);
}

}  // namespace

void ArrangeLanes(LaneLoader loader, int32_t option, int32_t keyType, int32_t roomSeed, uint16_t order[CHART_LANES]) {
    ChartdataIdentity(order);
    if (option == 1) {
        const bool allSeven = loader != LaneLoader::Room || keyType == 6;
        // The partial mirror gives 3, 2, 1, 0, 4, 5, 6.
        for (int j = 0; j < CHART_LANES; ++j) order[j] = uint16_t(allSeven ? 6 - j : (j < 4 ? 3 - j : j));
        return;
    }
    if (option == 16 || option == 256) {
        if (loader == LaneLoader::Gn) {
            if (option == 256) return;  // the measure-run shuffle follows the load
            plat::srand(unsigned(roomSeed));
            ChartdataShuffleSeven(order);
        } else if (loader == LaneLoader::Tutorial) {
            // No reseed here: the order follows from wherever the generator stands.
            ChartdataShuffleSeven(order);
        } else {
            plat::srand(unsigned(roomSeed));
            if (keyType == 6) {
                ChartdataShuffleSeven(order);
            } else {
                for (int j = 0; j < 4; ++j) std::swap(order[plat::rand() % 4], order[j]);
            }
        }
    }
}
