#include "DemoArrowPlay.h"

#include <bit>

namespace {

// Score of a grade (0 perfect .. 4 miss) in the demo room.
uint32_t DemoArrowGain(uint8_t grade, uint8_t level) {
    static constexpr uint32_t kBase[5] = {400, 300, 200, 100, 0};
    return grade < 5 ? kBase[grade] * (level > 0 ? level : 1) : 0;
}

}  // namespace

plat::CMsg DemoArrowGameStart(uint32_t seed) {
    plat::CMsg msg(4079);
    msg << uint32_t{0} << seed;
    return msg;
}

plat::CMsg DemoArrowStartMsg(uint32_t serverNow) {
    plat::CMsg msg(4028);
    msg << static_cast<uint32_t>(serverNow + DEMO_ARROW_START_DELAY_MS);
    return msg;
}

std::optional<plat::CMsg> DemoArrowRelay(plat::CMsg& report) {
    uint8_t seat = 0, zero = 0, kindB = 0, finish = 0, freeStyle = 0, points = 0, levelAfter = 0;
    int16_t code = 0, shown = 0;
    uint32_t reserved = 0, weight = 0;
    uint8_t levelBefore = 0, grade = 0, combo = 0, dirFlag = 0, markFlag = 0;
    uint16_t halfBar = 0;
    report >> seat >> zero >> kindB >> finish >> freeStyle >> points >> levelAfter >> code >> shown >> reserved >>
        levelBefore >> grade >> halfBar >> combo >> dirFlag >> markFlag >> weight;
    if (report.IsBad() || report.GetRemaining() != 0 || grade > 4) return std::nullopt;
    plat::CMsg relay(4081);
    const uint16_t motion = code > 0 ? static_cast<uint16_t>(code) : 0;
    relay << seat << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint16_t{0}
          << motion << DemoArrowGain(grade, levelBefore) << uint8_t{255} << grade
          << static_cast<uint16_t>(halfBar / 2 + 1) << combo << uint8_t{0} << uint8_t{0}
          << std::bit_cast<uint32_t>(0.0f);
    return relay;
}
