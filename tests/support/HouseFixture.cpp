/*
 * Writes the photo block in a fixed order and width of fields; with base 100 its number runs start
 * at 100, 120 and 130.
 */
#include "HouseFixture.h"

void WritePhoto(plat::CMsg& msg, int32_t base) {
    msg << uint8_t{1};
    for (int i = 0; i < 12; ++i) msg << base + i;
    msg << uint8_t{1} << uint8_t{0};
    msg << static_cast<uint32_t>(base + 20) << static_cast<uint32_t>(base + 21) << static_cast<uint32_t>(base + 22);
    for (int i = 0; i < 20; ++i) msg << base + 30 + i;
    for (int i = 0; i < 6; ++i) msg << static_cast<uint8_t>(i + 1);
}
