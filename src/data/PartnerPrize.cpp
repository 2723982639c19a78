/*
 * Turns the comma-separated text of the partner prize table into prize entries, and tests a team
 * against what one entry asks. Load clears the table, selects the pack and hands the file's bytes
 * to Parse, which moves a scanner over the text and lets ReadRow build each entry in a local
 * object. An entry joins the table only after its row was read to the end. The check needs no
 * loading step of its own: it works from the entry's requirements, the team's two counters and an
 * item test supplied by the caller.
 */
#include "data/PartnerPrize.h"

#include <cstddef>
#include <string>

#include "data/PartnerMgr.h"
#include "system/PackFile.h"
#include "system/PackTable.h"

namespace {

// Reads the table's numbers one by one; every number is followed by its own separator.
class PrizeScanner {
public:
    explicit PrizeScanner(std::string_view text) : m_text(text) {}

    bool AtEnd() {
        SkipBlanks();
        return m_pos >= m_text.size();
    }

    // A number in [low, high] ended by a comma, or (with `lineEnds`) by a line break or the end.
    bool Read(int64_t low, int64_t high, bool lineEnds, int64_t& value) {
        SkipBlanks();
        bool negative = false;
        if (m_pos < m_text.size() && (m_text[m_pos] == '-' || m_text[m_pos] == '+')) negative = m_text[m_pos++] == '-';
        const size_t first = m_pos;
        int64_t number = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            // The limit is tested before each digit is added, so the largest number that can form
            // is 999999999999, far inside int64_t. One more digit counts as damage.
            if (number > 99999999999) return false;
            number = number * 10 + (m_text[m_pos++] - '0');
        }
        if (m_pos == first) return false;
        value = negative ? -number : number;
        if (value < low || value > high) return false;
        // The separator must follow the last digit directly: "12," passes, "12 ," does not. The
        // comma is consumed here, while a line break is left for the next SkipBlanks.
        if (m_pos < m_text.size() && m_text[m_pos] == ',') {
            ++m_pos;
            return true;
        }
        return lineEnds && (m_pos >= m_text.size() || m_text[m_pos] == '\r' || m_text[m_pos] == '\n');
    }

    // After damage: go on at the next line.
    void SkipLine() {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
    }

private:
    void SkipBlanks() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
            ++m_pos;
    }

    // Only a view: the text must outlive the scanner, as the byte buffer in Load does for the
    // whole of Parse.
    std::string_view m_text;
    size_t m_pos = 0;
};

constexpr int64_t kInt32Min = INT32_MIN;
constexpr int64_t kInt32Max = INT32_MAX;

// One row; false when it is damaged. `keep` turns false for a row the table does not take.
bool ReadRow(PrizeScanner& scan, CPartnerPrize& prize, bool& keep) {
    int64_t id = 0, value = 0, count = 0;
    if (!scan.Read(kInt32Min, kInt32Max, false, id) || !scan.Read(0, UINT16_MAX, false, value) ||
        !scan.Read(0, kInt32Max, false, count))
        return false;
    prize.prizeId = static_cast<int32_t>(id);
    prize.value = static_cast<uint16_t>(value);
    keep = count > 0;
    for (int64_t i = 0; i < count; ++i) {
        int64_t kind = 0, selector = 0, amount = 0;
        if (!scan.Read(kInt32Min, kInt32Max, false, kind) || !scan.Read(kInt32Min, kInt32Max, false, selector) ||
            !scan.Read(0, UINT16_MAX, true, amount))
            return false;
        // The rest of the row is still read so that the scanner ends up at the next row. The
        // continue keeps a bad kind from being used as an index.
        if (kind < 0 || kind >= CPartnerPrize::KIND_COUNT) {
            keep = false;
            continue;
        }
        // The kind is the index, so a kind repeated in one row overwrites the earlier requirement,
        // while kinds lists it twice.
        prize.requirements[kind] = {static_cast<int32_t>(selector), static_cast<uint16_t>(amount)};
        prize.kinds.push_back(static_cast<int>(kind));
    }
    return true;
}

}  // namespace

bool CPartnerPrize::CheckRequirements(const PartnerTeam& team, bool (&failed)[KIND_COUNT],
                                      const ItemCheck& hasItem) const {
    for (bool& flag : failed) flag = false;
    bool all = true;
    for (int kind : kinds) {
        const Requirement& need = requirements[kind];
        if (need.selector == 0) {
            if (team.exchangeA >= need.amount) continue;
            failed[0] = true;
        } else if (need.selector == 1) {
            if (team.exchangeB >= need.amount) continue;
            failed[1] = true;
        } else if (need.selector >= FIRST_REQUIRED_ITEM && need.selector <= LAST_REQUIRED_ITEM) {
            if (hasItem && hasItem(need.selector)) continue;
            // The item flags follow the two counter flags: item 100986 sets flag 2 and item 100998
            // sets flag 14, the last of the 15.
            failed[need.selector - FIRST_ITEM_FLAG_BASE] = true;
        }
        // A selector naming no known item can never be met; it has no flag of its own.
        all = false;
    }
    return all;
}

void CPartnerPrizeTable::Load() {
    m_prizes.clear();
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes("partner_prize.txt", bytes)) return;
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void CPartnerPrizeTable::Parse(std::string_view text) {
    m_prizes.clear();
    PrizeScanner scan(text);
    while (!scan.AtEnd()) {
        CPartnerPrize prize;
        bool keep = false;
        if (!ReadRow(scan, prize, keep)) {
            scan.SkipLine();
            continue;
        }
        if (keep) m_prizes.push_back(std::move(prize));
    }
}

// The pointer aims into m_prizes, so the next Load or Parse invalidates it. Of several rows with
// the same id the first kept one is found; null when there is none.
const CPartnerPrize* CPartnerPrizeTable::Find(int32_t prizeId) const {
    for (const CPartnerPrize& prize : m_prizes)
        if (prize.prizeId == prizeId) return &prize;
    return nullptr;
}
