#include "DemoMatchPlay.h"

#include <iterator>
#include <span>

#include "DemoContestSongs.h"
#include "DemoSong.h"

void CDemoMatchPlay::Begin() {
    m_active = true;
    m_nextRequest = 0;
    m_loaded = false;
    m_roundsStarted = 0;
    m_stageChoicePending = false;
    m_stageOver = false;
    m_due.clear();
}

plat::CMsg CDemoMatchPlay::MusicData(uint8_t round, bool items) {
    plat::CMsg msg(2504);
    // Each round plays its own song, one difficulty after another, named as a room names it.
    msg << uint32_t{0} << static_cast<uint32_t>(DemoContestSongWireId(round)) << static_cast<uint8_t>(round % 3);
    const NoteInfo& chart = DemoContestChartInfo(round);
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    if (items) {
        // Four rank rows of three columns: an attack upwards, a self item, an attack downwards;
        // the lower rows get the stronger items.
        msg << uint8_t{4} << uint8_t{3};
        for (uint8_t row = 0; row < 4; ++row)
            msg << static_cast<uint8_t>(1 + row) << static_cast<uint8_t>(64 + 12 + (row + round) % 4)
                << static_cast<uint8_t>(128 + 5 + row);
    }
    return msg;
}

plat::CMsg CDemoMatchPlay::RoundNotice() {
    plat::CMsg msg(2506);
    for (uint8_t entry = 0; entry < 6; ++entry)
        msg << static_cast<uint8_t>(entry < kRounds ? entry : 255) << uint32_t{30} << uint8_t{0};
    return msg;
}

plat::CMsg CDemoMatchPlay::MatchPrizes() {
    plat::CMsg msg(2507);
    msg << int32_t{0} << kPrizeItemKind << kPrizePieceRow << kPrizePieceColumn << kPrizeGiftBag;
    return msg;
}

bool CDemoMatchPlay::OnMusicDataRequest(uint8_t round, std::vector<plat::CMsg>& out, std::string& problem) {
    if (!m_active) return (problem = "no match is being played"), false;
    if (round != m_nextRequest || round >= kRounds) return (problem = "round " + std::to_string(round) + " asked out of order"), false;
    ++m_nextRequest;
    out.push_back(MusicData(round, m_items));
    return true;
}

bool CDemoMatchPlay::OnMatchLoaded(std::vector<plat::CMsg>& out, std::string& problem) {
    if (!m_active || m_nextRequest != kRounds) return (problem = "the match's data is not all sent"), false;
    if (m_loaded) return (problem = "the match was loaded once already"), false;
    m_loaded = true;
    m_roundsStarted = 1;
    out.push_back(m_stage ? plat::CMsg(2512) : RoundNotice());
    return true;
}

bool CDemoMatchPlay::OnRoundEnded(uint32_t serverNow, std::vector<plat::CMsg>& out, std::string& problem) {
    if (!m_active || !m_loaded) return (problem = "no round is being played"), false;
    if (m_stage) {
        if (m_stageChoicePending || m_stageOver) return (problem = "a stage round ended twice"), false;
        m_stageChoicePending = true;
        out.push_back(StageResult(static_cast<uint8_t>(m_roundsStarted - 1)));
        return true;
    }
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

bool CDemoMatchPlay::OnStageChoice(uint8_t goOn, uint32_t serverNow, std::vector<plat::CMsg>& out,
                                   std::string& problem) {
    if (!m_active || !m_stage || !m_stageChoicePending) return (problem = "no stage round waits for a choice"), false;
    if (goOn > 1) return (problem = "a choice of " + std::to_string(goOn)), false;
    m_stageChoicePending = false;
    // The demo's contest has two rounds: after the second, going on ends it as stopping does.
    if (goOn == 0 || m_roundsStarted >= kStageRounds) {
        m_stageOver = true;
        out.push_back(StageRanking(m_roundsStarted));
        out.push_back(MatchPrizes());
        return true;
    }
    // Held back a moment: the client starts the round only once its dialog has closed.
    ++m_roundsStarted;
    m_due.push_back({serverNow + kStageGoOnMs, plat::CMsg(4022) << uint32_t{serverNow + kStageGoOnMs + kRoundGapMs}});
    m_due.push_back({serverNow + kStageGoOnMs, StageAudience()});
    return true;
}

// 4060: one row a contestant {seat, perfect, great, good, miss, best combo, score, place,
// experience, task, passed}; the player and the second contestant pass (the player with no
// score: the demo lets a tour that presses no keys go on).
plat::CMsg CDemoMatchPlay::StageResult(uint8_t round) {
    struct Row {
        uint8_t seat;
        uint32_t perfect, great, good, miss, combo, score;
        uint8_t passed;
    };
    const Row rows[] = {{2, 30, 6, 2, 2, 24, 1860, 1},
                        {kStagePlayerSeat, 0, 0, 0, 40, 0, 0, 1},
                        {kStageOutSeat, 8, 10, 6, 16, 5, 480, 0}};
    // The third contestant is out after the first round.
    const size_t count = round == 0 ? std::size(rows) : std::size(rows) - 1;
    plat::CMsg msg(4060);
    msg << static_cast<uint32_t>(count);
    uint8_t place = 1;
    for (const Row& r : std::span(rows, count))
        msg << r.seat << r.perfect << r.great << r.good << r.miss << r.combo << r.score << place++
            << static_cast<uint32_t>(50 + 10 * round) << uint8_t{0} << r.passed;
    return msg;
}

// 4057: the player and the second contestant go on, the third is out.
plat::CMsg CDemoMatchPlay::StageAudience() {
    plat::CMsg msg(4057);
    msg << uint8_t{3} << kStagePlayerSeat << uint8_t{1} << uint8_t{2} << uint8_t{1} << kStageOutSeat << uint8_t{0};
    return msg;
}

// 4063: {seat, rounds passed, rank, levelled up, extra, experience} for the three contestants.
plat::CMsg CDemoMatchPlay::StageRanking(int roundsPlayed) {
    const auto played = static_cast<uint8_t>(roundsPlayed);
    plat::CMsg msg(4063);
    msg << uint8_t{3};
    msg << uint8_t{2} << played << uint8_t{1} << uint8_t{0} << uint8_t{0} << uint32_t{1200};
    msg << kStagePlayerSeat << played << uint8_t{2} << uint8_t{1} << uint8_t{0}
        << uint32_t{860};
    msg << kStageOutSeat << uint8_t{0} << uint8_t{3} << uint8_t{0} << uint8_t{0} << uint32_t{120};
    return msg;
}

bool CDemoMatchPlay::OnItemMessage(uint16_t id, const std::vector<uint8_t>& f, uint32_t serverNow,
                                   std::vector<plat::CMsg>& out, std::string& problem) {
    if (!m_active || !m_items) return (problem = "no item battle is being played"), false;
    if (id == 4054) return true;  // a defence answered an attack: nothing to relay
    const size_t width = id == 4050 ? 3 : 4;
    if (f.size() != width) return (problem = "item message of " + std::to_string(f.size()) + " bytes"), false;
    const uint8_t kind = id == 4050 ? f[1] : f[2];
    if (kind < 1 || kind > 15 || f[0] > 5 || (id != 4050 && f[1] > 5))
        return (problem = "item message with a seat or kind out of range"), false;
    if (id == 4050) {
        out.push_back(plat::CMsg(4051) << f[0] << kind);
        return true;
    }
    const uint16_t relay = id == 4048 ? 4049 : 4053;
    out.push_back(plat::CMsg(relay) << f[0] << f[1] << kind << f[3]);
    if (id != 4048) return true;
    // A scripted contestant does not defend: the attack acts after two seconds and ends with its
    // eight; a self item ends after twenty.
    if (kind >= 12) {
        if (f[1] != kPlayerSeat) m_due.push_back({serverNow + 20000, plat::CMsg(4051) << f[1] << kind});
    } else if (f[1] != kPlayerSeat) {
        m_due.push_back({serverNow + 2000, plat::CMsg(4053) << f[0] << f[1] << kind << f[3]});
        m_due.push_back({serverNow + 10000, plat::CMsg(4051) << f[1] << kind});
    }
    return true;
}

std::vector<plat::CMsg> CDemoMatchPlay::Tick(uint32_t serverNow) {
    std::vector<plat::CMsg> out;
    for (auto it = m_due.begin(); it != m_due.end();) {
        if (static_cast<int32_t>(serverNow - it->at) >= 0) {
            out.push_back(std::move(it->msg));
            it = m_due.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}
