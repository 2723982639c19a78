/*
 * Sends a fixed series of five notices, one per Tick, with m_next as the position in it. The
 * position starts at kCount, which means silence, until OnRoomUp stores the two names and sets it
 * to 0. OnPlayerLeft returns it to kCount and so cuts the series short.
 */
#include "DemoRoomNotices.h"

#include <cstdint>

namespace {

constexpr uint16_t kNoticesEmote = 3039;
constexpr uint16_t kNoticesUseOnPlayer = 3046;
constexpr uint16_t kNoticesTitle = 3047;
constexpr uint16_t kNoticesVip = 17013;
constexpr uint16_t kNoticesMailBox = 6001;
constexpr uint32_t kNoticesCheerBand = 100928;
constexpr uint8_t kNoticesTitleIndex = 130;
constexpr uint32_t kNoticesVipKind = 7;

}  // namespace

std::string DemoHonourInfoTable() {
    return "200001\t2000\t舞王  第一\r\n200002\t2001\t舞后  第二\r\n200003\t2002\t新星  第三\r\n";
}

void CDemoRoomNotices::OnRoomUp(const std::string& player, const std::string& guest) {
    m_player = player;
    m_guest = guest;
    m_next = 0;
}

std::vector<plat::CMsg> CDemoRoomNotices::Tick() {
    if (m_next >= kCount) return {};
    plat::CMsg msg;
    // The switch sees the value before the increment, so five calls run cases 0 to 3 and then the
    // default. A notice added here needs kCount raised as well.
    switch (m_next++) {
    case 0:
        msg.ID(kNoticesEmote) << int32_t{0} << m_guest << uint8_t{1} << uint8_t{2};
        break;
    case 1:
        msg.ID(kNoticesUseOnPlayer) << m_player << kNoticesCheerBand;
        break;
    case 2:
        msg.ID(kNoticesTitle) << m_guest << kNoticesTitleIndex;
        break;
    case 3:
        msg.ID(kNoticesVip) << GUEST_PLACE << int32_t{0} << kNoticesVipKind;
        break;
    default:
        msg.ID(kNoticesMailBox) << int32_t{1} << uint8_t{0} << uint32_t{9001} << std::string("系统")
                                << std::string("欢迎来到舞厅") << std::string("2026-12-14") << uint32_t{0} << uint8_t{0};
        break;
    }
    return {msg};
}
