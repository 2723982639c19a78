#include "DemoContest.h"

#include "RoomMsgWriter.h"

std::vector<plat::CMsg> CDemoContest::OnHallEntered() {
    if (!m_enabled || m_announced) return {};
    m_announced = true;
    plat::CMsg challenge(12024);
    challenge << kPartnerServer << kPartnerChannel;
    std::vector<plat::CMsg> out;
    out.push_back(std::move(challenge));
    return out;
}

std::vector<plat::CMsg> CDemoContest::OnPartnerChannel() {
    m_ticksToRoom = kTicksBeforeRoom;
    return {};
}

std::vector<plat::CMsg> CDemoContest::OnPartnerExit() {
    m_ticksToRoom = -1;
    std::vector<plat::CMsg> out;
    out.push_back(plat::CMsg(12021) << int32_t{0});
    return out;
}

std::string CDemoContest::StagePrize(int stage) {
    static const char* const kPrizes[] = {"小喇叭x1", "大喇叭x1", "经验卡x1", "舞蹈鞋x1", "闪亮皇冠x1"};
    return stage >= 0 && stage < 5 ? kPrizes[stage] : "";
}

std::vector<plat::CMsg> CDemoContest::OnStagePrizeList() {
    plat::CMsg prizes(4059);
    for (int stage = 0; stage < 5; ++stage) prizes << int32_t{0} << StagePrize(stage);
    std::vector<plat::CMsg> out;
    out.push_back(std::move(prizes));
    return out;
}

std::vector<plat::CMsg> CDemoContest::Tick() {
    if (m_ticksToRoom < 0) return {};
    if (--m_ticksToRoom > 0) return {};
    m_ticksToRoom = -1;
    std::vector<plat::CMsg> out;
    out.push_back(IntoRoomAckMsg(0, 0));
    return out;
}
