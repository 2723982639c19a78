/*
 * Scripts the partner challenge with two flags and one countdown. The hall step announces the
 * challenge, the channel request starts the countdown, Tick turns its end into the room entry, and
 * the exit request cancels it. Handlers return their messages as a list, empty when nothing is to
 * be sent.
 */
#include "DemoContest.h"

#include "RoomMsgWriter.h"

std::vector<plat::CMsg> CDemoContest::OnTeamInfo() const {
    std::vector<plat::CMsg> out;
    if (!m_enabled) {
        out.push_back(plat::CMsg(12001) << int32_t{-1});
        return out;
    }
    // The member: a woman of level 12, not the captain, in her basic clothes.
    plat::CMsg member(12001);
    member << int32_t{0} << std::string(MemberName()) << uint8_t{0} << uint32_t{30000} << uint8_t{0} << uint8_t{1}
           << uint8_t{0};
    for (int part = 0; part < 4; ++part) member << int32_t{0};
    member << int32_t{0} << int32_t{0};
    out.push_back(std::move(member));
    return out;
}

std::vector<plat::CMsg> CDemoContest::OnHallEntered() {
    // No method clears m_announced, so entering the hall again stays silent even if Enable is
    // called once more.
    if (!m_enabled || m_announced) return {};
    m_announced = true;
    plat::CMsg challenge(12024);
    challenge << kPartnerServer << kPartnerChannel;
    std::vector<plat::CMsg> out;
    out.push_back(std::move(challenge));
    return out;
}

std::vector<plat::CMsg> CDemoContest::OnPartnerChannel() {
    // A repeated channel request starts the wait afresh.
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
    // From 2, the first call leaves 1 and sends nothing; the second reaches 0, falls back to -1
    // and sends the entry once.
    if (--m_ticksToRoom > 0) return {};
    m_ticksToRoom = -1;
    std::vector<plat::CMsg> out;
    out.push_back(IntoRoomAckMsg(0, 0));
    return out;
}
