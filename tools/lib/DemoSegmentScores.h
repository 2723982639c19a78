// The demo server's side of the segment reports: it reads each report (4014, or 4106 in the key
// room) in every form, checks every field, and answers with the segment result (4015 or 4107)
// of the reporting player and of the generated dancers of its room.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ResultMsgWriter.h"
#include "platform/net/Msg.h"

// What the room tells the server about the shape of its reports and results.
struct DemoReportShape {
    uint8_t subMode = 0;  // 1 the show-time play: the grade trail follows, results carry a bonus
    uint8_t keyType = 0;  // 3: checkpoint reports, results end in the grade
    uint8_t roomKind = 0;  // 4: results carry the combo
};

struct DemoSegmentReport {
    enum class Form : uint8_t { Segment, Energy, Checkpoint, KnockOut };
    Form form = Form::Segment;
    uint32_t first = 0;
    float value = 0;
    uint32_t passed = 0;
    std::array<uint16_t, 4> counts{};
    int32_t combo = 0;
    int32_t life = 0;
    int32_t score = 0;
    std::vector<uint8_t> trail;  // grade - 1 per judgement
    uint8_t grade = 0;
};

// The report, or none with `problem` telling what was wrong.
std::optional<DemoSegmentReport> DemoReadSegmentReport(plat::CMsg& msg, const DemoReportShape& shape,
                                                       uint32_t segmentCount, std::string& problem);

class CDemoSegmentScores {
public:
    // A new play. The chart's judgements bound what the reporter may count; with a start time on
    // the server's clock, a report of a segment that cannot have been danced yet is refused
    // (segments `segmentMs` long from the start on).
    void Begin(uint32_t judgements, std::optional<uint32_t> startMs = std::nullopt, uint32_t segmentMs = 0);
    // Checks a report of the reporter against the play so far: segments in order (the routine's
    // last two both report the segment count), not ahead of the song, counts within the chart.
    // A refused report changes nothing.
    bool Accept(const DemoSegmentReport& report, uint32_t segmentCount, uint32_t nowMs, std::string& problem);
    // The next round of a match plays the chart again from its first segment; scores run on.
    void NextRound();
    // The next round's chart bounds the counts from now on.
    void BoundJudgements(uint32_t judgements) { m_judgements = judgements; }
    // The reporter's accepted counts added up: best, second, third, the rest.
    const std::array<uint32_t, 4>& Received() const { return m_received; }
    uint32_t ReportsAccepted() const { return m_accepted; }
    // The song result of the reporter and the guests from what the reports and answers added up,
    // ranked by score.
    std::vector<SongResultBlock> ResultRows(uint8_t ownSeat, const std::vector<uint8_t>& guestSeats) const;

    // The results of one report: the reporter's first, then one per guest seat.
    std::vector<plat::CMsg> Answer(uint16_t reportId, const DemoSegmentReport& report, uint8_t ownSeat,
                                   const std::vector<uint8_t>& guestSeats, const DemoReportShape& shape);
    int32_t Score(uint8_t seat) const { return seat < m_scores.size() ? m_scores[seat] : 0; }
    void Reset() { Begin(0); }

    // The guests' made-up counts of a segment: a little worse the higher the seat.
    static std::array<uint16_t, 4> GuestCounts(uint8_t seat, uint32_t segment);
    static int32_t Points(const std::array<uint16_t, 4>& counts);

private:
    std::array<int32_t, 16> m_scores{};
    std::array<std::array<uint32_t, 4>, 16> m_totals{};  // counts answered per seat
    std::array<int32_t, 16> m_bestCombo{};
    std::array<uint32_t, 4> m_received{};
    uint32_t m_judgements = 0;  // 0: no bound
    std::optional<uint32_t> m_startMs;
    uint32_t m_segmentMs = 0;
    uint64_t m_roundJudged = 0;
    int64_t m_lastSegment = -1;
    uint32_t m_endReports = 0;
    uint32_t m_accepted = 0;
};
