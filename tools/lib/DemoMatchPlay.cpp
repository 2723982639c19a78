#include "DemoMatchPlay.h"

#include "DemoSong.h"

void CDemoMatchPlay::Begin() {
    m_active = true;
    m_nextRequest = 0;
    m_loaded = false;
    m_roundsStarted = 0;
}

plat::CMsg CDemoMatchPlay::MusicData(uint8_t round) {
    plat::CMsg msg(2504);
    // Each round plays the demo song, one difficulty after another, named as a room names it.
    msg << uint32_t{0} << static_cast<uint32_t>(DEMO_SONG_WIRE_ID) << static_cast<uint8_t>(round % 3);
    const NoteInfo& chart = DemoSong().chartInfo;
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    return msg;
}

plat::CMsg CDemoMatchPlay::RoundNotice() {
    plat::CMsg msg(2506);
    for (uint8_t entry = 0; entry < 6; ++entry)
        msg << static_cast<uint8_t>(entry < kRounds ? entry : 255) << uint32_t{30} << uint8_t{0};
    return msg;
}

bool CDemoMatchPlay::OnMusicDataRequest(uint8_t round, std::vector<plat::CMsg>& out, std::string& problem) {
    if (!m_active) return (problem = "no match is being played"), false;
    if (round != m_nextRequest || round >= kRounds) return (problem = "round " + std::to_string(round) + " asked out of order"), false;
    ++m_nextRequest;
    out.push_back(MusicData(round));
    return true;
}

bool CDemoMatchPlay::OnMatchLoaded(std::vector<plat::CMsg>& out, std::string& problem) {
    if (!m_active || m_nextRequest != kRounds) return (problem = "the match's data is not all sent"), false;
    if (m_loaded) return (problem = "the match was loaded once already"), false;
    m_loaded = true;
    m_roundsStarted = 1;
    out.push_back(RoundNotice());
    return true;
}

bool CDemoMatchPlay::OnRoundEnded(uint32_t serverNow, std::vector<plat::CMsg>& out, std::string& problem) {
    if (!m_active || !m_loaded) return (problem = "no round is being played"), false;
    if (m_roundsStarted >= kRounds) return (problem = "the last round has no next"), false;
    ++m_roundsStarted;
    plat::CMsg next(4022);
    next << static_cast<uint32_t>(serverNow + kRoundGapMs);
    out.push_back(std::move(next));
    return true;
}

void CDemoMatchPlay::OnChannelExit(std::vector<plat::CMsg>& out) {
    if (!m_active) return;
    m_active = false;
    out.push_back(plat::CMsg(1010));
}
