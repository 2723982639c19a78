// The demo agency's answers to the facility dialogs: productions and their speed-up.
#include <algorithm>
#include <bit>

#include "DemoAgency.h"
#include "DemoDress.h"

namespace {

// Output per half hour at the demo's level, and the star coins a unit costs.
constexpr uint32_t kDemoOutputPerHalfHour = 5;
constexpr uint32_t kDemoUnitCost = 2;
// Minutes a speed-up offer takes off (offer 0 finishes).
constexpr uint32_t kDemoSpeedUpMinutes[] = {0, 10, 60, 360, 1440};
// Runs parallel to kDemoSpeedUpMinutes, so both need the same length. Entry 0 is never charged,
// because the price of offer 0 is worked out from the seconds left.
constexpr uint32_t kDemoSpeedUpPrices[] = {0, 100, 600, 3575, 13997};

// One row of a scout's report. The name doubles as the key by which a signing request finds the
// candidate, so names within a report must differ.
struct DemoCandidate {
    const char* name;
    uint32_t gender;
    float attributes[3], bonus[3];
};
// The scout's reports: four candidates each, the second report after a paid refresh.
constexpr DemoCandidate kDemoCandidates[2][4] = {
    {{"星光", 0, {2.0f, 1.5f, 1.8f}, {1.2f, 1.3f, 1.5f}},
     {"晓峰", 1, {1.1f, 2.4f, 0.9f}, {0.8f, 1.1f, 0.6f}},
     {"小雪", 0, {3.2f, 1.0f, 2.2f}, {1.6f, 0.9f, 1.4f}},
     {"阿亮", 1, {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}}},
    {{"明月", 0, {1.4f, 1.9f, 2.6f}, {1.0f, 1.0f, 1.0f}},
     {"天宇", 1, {2.8f, 1.2f, 1.1f}, {1.4f, 0.7f, 0.9f}},
     {"彩虹", 0, {1.6f, 1.6f, 1.6f}, {1.1f, 1.1f, 1.1f}},
     {"子豪", 1, {0.9f, 3.0f, 1.3f}, {0.6f, 1.7f, 0.8f}}}};
// Sent as a constant with the report and with the refusal of an unpaid refresh; it does not count
// down between requests.
constexpr uint32_t kDemoReportSeconds = 1800;
// The scout's table as the demo folder has it: the next level's agency level, price and seconds.
constexpr uint32_t kDemoUpgradePrice = 300, kDemoUpgradeSeconds = 3600;

// Appends one candidate in the field order that the report, the paid refresh and the signing
// answer share, so a change here alters all three messages.
void DemoCandidateOut(plat::CMsg& msg, const DemoCandidate& c) {
    msg << std::string(c.name) << c.gender;
    // The floats travel as their raw 32-bit patterns, since a plain conversion to uint32_t would
    // cut 1.5 down to 1. Attribute and bonus alternate, index by index.
    for (int k = 0; k < 3; ++k) msg << std::bit_cast<uint32_t>(c.attributes[k]) << std::bit_cast<uint32_t>(c.bonus[k]);
    const uint32_t first = c.gender ? demo_dress::MAN_STAR_FIRST : demo_dress::WOMAN_STAR_FIRST;
    // Four consecutive ids following the first one for the gender; the first id itself is not
    // sent.
    msg << first + 1 << first + 2 << first + 3 << first + 4;
}

}  // namespace

// Each case reads its fields, checks them, then changes state and answers. A malformed message
// sets `problem` and returns true with no answer queued; a well-formed request that is refused
// gets an answer holding a nonzero result. Successful answers start with result 0. An id without a
// case returns false and leaves everything untouched.
bool CDemoAgency::HandleFacility(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case 63051: {
        uint32_t star = 0, kind = 0, minutes = 0;
        msg >> star >> kind >> minutes;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed production";
            return true;
        }
        // Only the harvested star is idle in the demo; the others work already.
        const bool idle = star == HARVEST_STAR && m_harvested && !m_productions.count(star);
        if (!idle) {
            // Stars 101, 102 and 103 get result 3 when they cannot start, any other star gets 1.
            // Star 101 is refused this way until the harvest is done, and again once its
            // production is stored.
            out.push_back(plat::CMsg(63052) << uint32_t{star == HARVEST_STAR || star == 102 || star == 103 ? 3u : 1u});
            break;
        }
        if (kind < 1 || kind > 3) {
            out.push_back(plat::CMsg(63052) << uint32_t{5});
            break;
        }
        // Accepts 30 to 240 minutes in steps of 30, so the division below is exact.
        if (minutes == 0 || minutes % 30 != 0 || minutes > 240) {
            out.push_back(plat::CMsg(63052) << uint32_t{6});
            break;
        }
        // For 240 minutes this gives 8 half hours, 40 units and 14400 seconds; the answer then
        // quotes a cost of 80.
        const Production p{kind, minutes, minutes / 30 * kDemoOutputPerHalfHour, minutes * 60};
        m_productions[star] = p;
        out.push_back(plat::CMsg(63052) << uint32_t{0} << star << kind << p.output << p.output * kDemoUnitCost << minutes
                                        << p.seconds);
        break;
    }
    case 63088: {
        uint32_t star = 0, offer = 0;
        msg >> star >> offer;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed speed-up";
            return true;
        }
        auto it = m_productions.find(star);
        if (it == m_productions.end()) {
            out.push_back(plat::CMsg(63089) << uint32_t{2});
            break;
        }
        if (offer >= std::size(kDemoSpeedUpMinutes)) {
            out.push_back(plat::CMsg(63089) << uint32_t{5});
            break;
        }
        // Finishing costs 10 plus 1 for every full 600 seconds left, so 14400 seconds cost 34. The
        // range check above must come first, as the offer indexes both tables.
        const uint32_t price = offer == 0 ? 10 + it->second.seconds / 600 : kDemoSpeedUpPrices[offer];
        if (price > m_mCoins) {
            out.push_back(plat::CMsg(63089) << uint32_t{4});
            break;
        }
        m_mCoins -= price;
        const uint32_t cut = offer == 0 ? it->second.seconds : kDemoSpeedUpMinutes[offer] * 60;
        // Compared before subtracting, because the seconds are unsigned: a cut of 3600 from 1800
        // gives 0 instead of wrapping. The entry stays in the map even at 0.
        it->second.seconds = it->second.seconds > cut ? it->second.seconds - cut : 0;
        out.push_back(plat::CMsg(63089) << uint32_t{0} << star << it->second.seconds << m_mCoins);
        break;
    }
    case 63007: {
        if (msg.GetRemaining() != 0) {
            problem = "unexpected fields";
            return true;
        }
        plat::CMsg report(63008);
        // The report shown is whichever one m_report selects, so asking again without a paid
        // refresh repeats the same four candidates.
        report << uint32_t{0} << uint32_t{1} << kDemoReportSeconds;
        for (const DemoCandidate& c : kDemoCandidates[m_report]) DemoCandidateOut(report, c);
        out.push_back(report);
        break;
    }
    case 63009: {
        std::string name;
        msg >> name;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed signing";
            return true;
        }
        const auto& report = kDemoCandidates[m_report];
        const auto it = std::find_if(std::begin(report), std::end(report), [&name](const DemoCandidate& c) { return name == c.name; });
        // Only the current report is searched, so a candidate of the other one cannot be signed.
        // m_signed outlives a refresh, which keeps a name from being signed twice when its report
        // comes round again.
        if (it == std::end(report) || m_signed.count(name)) {
            out.push_back(plat::CMsg(63010) << uint32_t{3});
            break;
        }
        m_signed.insert(name);
        plat::CMsg signedStar(63010);
        signedStar << uint32_t{0};
        DemoCandidateOut(signedStar, *it);
        // Counted after the insert, so the first signed star becomes 301 and the second 302. Names
        // are only ever added here, which keeps these numbers unique.
        signedStar << static_cast<uint32_t>(300 + m_signed.size());
        out.push_back(signedStar);
        break;
    }
    case 63011: {
        uint32_t paid = 0;
        msg >> paid;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed report request";
            return true;
        }
        // An unpaid request keeps the current report and is answered with result 2 and the waiting
        // time.
        if (paid == 0) {
            out.push_back(plat::CMsg(63012) << uint32_t{2} << kDemoReportSeconds);
            break;
        }
        // Flips between 0 and 1, the two valid indices of kDemoCandidates, so a second paid
        // refresh brings back the first report.
        m_report = 1 - m_report;
        plat::CMsg report(63012);
        report << uint32_t{0};
        for (const DemoCandidate& c : kDemoCandidates[m_report]) DemoCandidateOut(report, c);
        out.push_back(report);
        break;
    }
    case 63062: {
        uint32_t facility = 0;
        msg >> facility;
        if (msg.IsBad() || msg.GetRemaining() != 0 || facility > 3) {
            problem = "malformed upgrade";
            return true;
        }
        // The agency itself goes the screen's own way, which the demo leaves unanswered.
        if (facility == 3) break;
        // Only 0 to 2 get this far, which are the valid indices of the three-element arrays. The
        // flag stays set until a speed-up clears it, and a repeated request meanwhile gets result
        // 3.
        if (m_upgrading[facility]) {
            out.push_back(plat::CMsg(63063) << uint32_t{3});
            break;
        }
        m_upgrading[facility] = true;
        out.push_back(plat::CMsg(63063) << uint32_t{0} << kDemoUpgradePrice);
        break;
    }
    case 63068: {
        uint32_t facility = 0, offer = 0;
        msg >> facility >> offer;
        if (msg.IsBad() || msg.GetRemaining() != 0 || facility > 2) {
            problem = "malformed facility speed-up";
            return true;
        }
        // A speed-up needs an upgrade started by 63062; without this check a repeated message
        // would raise the level again.
        if (!m_upgrading[facility]) {
            out.push_back(plat::CMsg(63069) << uint32_t{1});
            break;
        }
        // Any offer finishes the demo's upgrade.
        m_upgrading[facility] = false;
        ++m_facilityLevels[facility];
        // A balance below 600 drops to 0 instead of refusing the request, unlike the production
        // speed-up, which answers 4 when the coins fall short.
        m_mCoins = m_mCoins > 600 ? m_mCoins - 600 : 0;
        out.push_back(plat::CMsg(63069) << uint32_t{0} << m_mCoins << uint32_t{0});
        break;
    }
    case 63031: {
        uint32_t technology = 0, level = 0;
        msg >> technology >> level;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed research";
            return true;
        }
        // One research at a time: m_research holds the running technology, and 0 means none, which
        // is why technology 0 is rejected below.
        if (m_research != 0) {
            out.push_back(plat::CMsg(63032) << uint32_t{5});
            break;
        }
        if (technology == 0 || technology > 10) {
            out.push_back(plat::CMsg(63032) << uint32_t{3});
            break;
        }
        m_research = technology;
        // Costs 100 M coins per level, so level 3 takes 9000 down to 8700.
        m_mCoins = m_mCoins > 100 * level ? m_mCoins - 100 * level : 0;
        out.push_back(plat::CMsg(63032) << uint32_t{0} << technology << m_mCoins);
        break;
    }
    case 63033: {
        uint32_t offer = 0;
        msg >> offer;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed research speed-up";
            return true;
        }
        if (m_research == 0) {
            out.push_back(plat::CMsg(63034) << uint32_t{1});
            break;
        }
        // Any offer finishes the demo's research.
        m_research = 0;
        m_mCoins = m_mCoins > 600 ? m_mCoins - 600 : 0;
        out.push_back(plat::CMsg(63034) << uint32_t{0} << m_mCoins << uint32_t{0});
        break;
    }
    case 63078:
        if (msg.GetRemaining() != 0) {
            problem = "unexpected fields";
            return true;
        }
        // Answers 0 if a research was running and 1 if not. The answer has to be built before the
        // reset below, which would otherwise make it always 1.
        out.push_back(plat::CMsg(63079) << uint32_t{m_research != 0 ? 0u : 1u});
        m_research = 0;
        break;
    case 63084:
    case 63086: {
        uint32_t page = 0;
        msg >> page;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed rank page";
            return true;
        }
        // 25 agencies by level, 20 by sales; the own agency is 31st by level and 7th by sales.
        const bool level = msg.GetID() == 63084;
        const uint32_t total = level ? 25 : 20;
        // Rounds up: 25 entries make 3 pages and 20 make 2. Pages count from 0.
        const uint32_t pages = (total + 9) / 10;
        if (page >= pages) {
            out.push_back(plat::CMsg(msg.GetID() + 1) << uint32_t{1});
            break;
        }
        // Both rankings share this code, and each answer's id is one above its request's: 63085 or
        // 63087.
        plat::CMsg answer(static_cast<uint16_t>(msg.GetID() + 1));
        answer << uint32_t{0} << total << std::string("demo") << uint32_t{level ? 31u : 7u} << uint8_t{0}
               << (level ? LEVEL : 5400u);
        const char* names[] = {"星光娱乐", "天空传媒", "彩虹经纪", "明日之星", "金牌经纪", "银河娱乐", "梦想工厂",
                               "未来之光", "东方娱乐", "星辰大海"};
        // The last page holds the remainder, 5 rows for 25 entries. With 20 entries the remainder
        // is 0, so the last page is a full 10.
        const uint32_t rows = page + 1 == pages && total % 10 ? total % 10 : 10;
        for (uint32_t i = 0; i < rows; ++i) {
            // Positions count from 0 across pages while the number in the name counts from 1: the
            // first row of page 1 has position 10 and a name ending in 11. The values below are
            // unsigned and fall with the position, so a sales list of more than 29 entries would
            // wrap.
            const uint32_t position = page * 10 + i;
            answer << std::string(names[position % 10]) + std::to_string(position + 1) << position << uint8_t{0}
                   << (level ? 50 - position : 20000 - 700 * position);
        }
        out.push_back(answer);
        break;
    }
    case 63023: {
        uint32_t kind = 0, hours = 0, count = 0;
        msg >> kind >> hours >> count;
        // The count is limited before it sizes the vector, so a bad message cannot force a large
        // allocation. What remains of the message can only be checked after the names are read.
        if (msg.IsBad() || count > 10) {
            problem = "malformed study";
            return true;
        }
        std::vector<std::string> names(count);
        for (std::string& name : names) msg >> name;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed study";
            return true;
        }
        // Kind 0 allows 1 to 10 hours, kind 1 up to 24.
        if (kind > 1 || hours == 0 || hours > (kind ? 24u : 10u)) {
            out.push_back(plat::CMsg(63024) << uint32_t{1});
            break;
        }
        for (const std::string& name : names) m_studying.insert(name);
        // Two names for 5 hours make 200. Kind 1 takes this from the M coins and reports a price
        // of 0; kind 0 reports the price and leaves the M coins alone. The limits above keep it at
        // 4800 or less.
        const uint32_t price = 20 * hours * count;
        if (kind == 1) m_mCoins = m_mCoins > price ? m_mCoins - price : 0;
        out.push_back(plat::CMsg(63024) << uint32_t{0} << kind << (kind ? 0u : price) << m_mCoins);
        break;
    }
    case 63039: {
        std::string name;
        msg >> name;
        if (msg.IsBad() || msg.GetRemaining() != 0) {
            problem = "malformed stop";
            return true;
        }
        // erase returns how many names it removed, so 0 means this one was not studying.
        if (!m_studying.erase(name)) {
            out.push_back(plat::CMsg(63040) << uint32_t{1});
            break;
        }
        out.push_back(plat::CMsg(63040) << uint32_t{0} << name << uint32_t{500});
        break;
    }
    case 63041: {
        plat::CMsg stopped(63042);
        stopped << uint32_t{0} << static_cast<uint32_t>(m_studying.size());
        // The answer lists every studying name in the set's sorted order, so the set may only be
        // cleared afterwards. With none studying the count is 0 and the result is still 0.
        for (const std::string& name : m_studying) stopped << name << uint32_t{500};
        m_studying.clear();
        out.push_back(stopped);
        break;
    }
    default: return false;
    }
    return true;
}
