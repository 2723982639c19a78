/*
 * Holds the data of the star agency and parses the text tables behind it. A table goes from
 * ReadFile through SplitLines to a parser, which turns the lines into numbers or texts and logs
 * those it can't read. The technology table then feeds FillTechEntries, which makes one entry per
 * technology, and CompleteResearch, which moves the running technology up a level. Both need the
 * same table, because a position counts through the texts of all technologies. GetEffectNumber
 * takes its figures out of the current effect text.
 */
#include "store/AgencyStore.h"

#include <algorithm>
#include <cstring>

#include "data/TableText.h"
#include "store/DodozStarMgr.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

CAgencyStore* g_pAgencyStore = nullptr;

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

void LogSkippedLine(const char* file, const std::string& line) {
    LOG_WARNING("agency_tables", std::string(file) + ": line skipped: " + line.substr(0, 40));
}

// The first `count` fields of a line as numbers; false (logged) when it has fewer or one is not.
bool ReadIntFields(const char* file, const std::string& line, size_t count, int32_t* values) {
    const std::vector<std::string_view> fields = SplitBlankFields(line);
    // Fields past `count` are ignored. On false, `values` may be partly filled, so callers use it
    // only on true.
    bool ok = fields.size() >= count;
    for (size_t i = 0; ok && i < count; ++i) ok = ParseTableInt(fields[i], values[i]);
    if (!ok) LogSkippedLine(file, line);
    return ok;
}

}  // namespace

CAgencyStore::CAgencyStore() { g_pAgencyStore = this; }

CAgencyStore::~CAgencyStore() {
    if (g_pAgencyStore == this) g_pAgencyStore = nullptr;
}

CAgencyStore* CAgencyStore::Instance() { return g_pAgencyStore; }

void CAgencyStore::Clear() {
    m_currentEffect.clear();
    m_techEntries.clear();
    m_shown.reset();
}

void CAgencyStore::AddFriendRecord(const AgencyRecord& record) {
    // A name may fill all 20 bytes without a terminator, so the compare is bounded. The first
    // record of a name wins.
    for (const AgencyRecord& stored : m_friends)
        if (std::strncmp(stored.name, record.name, AgencyRecord::NAME_SIZE) == 0) return;
    m_friends.push_back(record);
}

bool CAgencyStore::FindFriendRecord(const std::string& name, AgencyRecord& record) const {
    for (const AgencyRecord& stored : m_friends)
        if (name == std::string(stored.name, strnlen(stored.name, AgencyRecord::NAME_SIZE))) {
            record = stored;
            return true;
        }
    return false;
}

void CAgencyStore::AddTechEntry(std::optional<std::string> current, int32_t nextPosition, std::optional<std::string> next) {
    // The two lists grow together and share the technology index; SetTechEntry checks the size of
    // one for both.
    m_currentEffect.push_back(std::move(current));
    m_techEntries.push_back(TechEntry{nextPosition, std::move(next)});
}

void CAgencyStore::SetTechEntry(size_t tech, std::optional<std::string> current, int32_t nextPosition,
                                std::optional<std::string> next) {
    if (tech >= m_techEntries.size()) return;
    m_currentEffect[tech] = std::move(current);
    m_techEntries[tech] = TechEntry{nextPosition, std::move(next)};
}

int32_t CAgencyStore::GetEffectNumber(size_t tech, int32_t n) const {
    // A technology at level 0 has no current text and also gives 0.
    if (tech >= m_currentEffect.size() || !m_currentEffect[tech]) return 0;
    return EffectTextNumber(*m_currentEffect[tech], n);
}

void CAgencyStore::FillTechEntries(const AgencyTechTable& table, const std::vector<uint32_t>& levels) {
    m_currentEffect.clear();
    m_techEntries.clear();
    int32_t before = 0;
    for (size_t t = 0; t < table.size(); ++t) {
        const auto& texts = table[t];
        const auto count = static_cast<uint32_t>(texts.size());
        // A level past the table counts as the last one.
        const uint32_t level = std::min(t < levels.size() ? levels[t] : 0u, count);
        std::optional<std::string> current, next;
        if (level > 0) current = texts[level - 1];
        if (level < count) next = texts[level];
        // `before` is the number of texts in the earlier technologies. With 3 texts each and
        // levels 3 and 1, the first technology gets position 2, its last text, and no next text;
        // the second gets 3 + 1 = 4, the place of its text for level 2.
        const int32_t position = before + static_cast<int32_t>(level) - (level == count && count > 0 ? 1 : 0);
        AddTechEntry(std::move(current), position, std::move(next));
        before += static_cast<int32_t>(count);
    }
}

int32_t CAgencyStore::CompleteResearch(const AgencyTechTable& table) {
    if (!m_shown || m_shown->researching <= 0) return -1;
    const auto t = static_cast<size_t>(m_shown->researching - 1);
    // The research ends here even when the table or the entry turns out to be missing and -1 is
    // returned.
    m_shown->researching = 0;
    if (t >= table.size() || t >= m_techEntries.size()) return -1;
    int32_t before = 0;
    for (size_t i = 0; i < t; ++i) before += static_cast<int32_t>(table[i].size());
    const auto& texts = table[t];
    const auto count = static_cast<int32_t>(texts.size());
    // Turns the position back into the level now reached. With 3 texts before and position 4, 4 -
    // 3 + 1 gives level 2: its text is texts[1], the next one is texts[2] and the position becomes
    // 5.
    const int32_t level = m_techEntries[t].nextPosition - before + 1;
    if (level < 1 || level > count) return static_cast<int32_t>(t);  // already complete
    const bool complete = level == count;
    std::optional<std::string> next;
    if (!complete) next = texts[static_cast<size_t>(level)];
    // At the last level the position stays, so completing it once more writes the same entry
    // again.
    const int32_t position = m_techEntries[t].nextPosition + (complete ? 0 : 1);
    SetTechEntry(t, texts[static_cast<size_t>(level - 1)], position, std::move(next));
    return static_cast<int32_t>(t);
}

// For "Gain 5, then 20", n = 0 gives 5 and n = 1 gives 20. A text that opens with a digit gives 0,
// because each number must have a run of non-digits before it.
int32_t EffectTextNumber(std::string_view text, int32_t n) {
    size_t pos = 0;
    auto skipRun = [&](bool digits) {
        const size_t start = pos;
        while (pos < text.size() && IsDigitChar(text[pos]) == digits) ++pos;
        return pos > start;
    };
    for (int32_t i = 0; i < n; ++i)
        if (!skipRun(false) || !skipRun(true)) return 0;
    if (!skipRun(false) || pos >= text.size()) return 0;
    // The loop below stops once the value passes INT32_MAX, so 64 bits are enough for any number
    // of digits; 99999999999 gives 2147483647.
    int64_t value = 0;
    while (pos < text.size() && IsDigitChar(text[pos]) && value <= INT32_MAX) value = value * 10 + (text[pos++] - '0');
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

namespace agency_tables {

std::vector<std::string> SplitLines(std::string_view text, const char* file) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // `start` moves on before the line is examined, so that each `continue` below goes to the
        // next line.
        start = end + 1;
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) line = line.substr(0, line.find('\0'));
        if (line.empty()) continue;
        // The length counts after the carriage returns and anything from a zero byte on are cut
        // off.
        if (line.size() > MAX_LINE) {
            LogSkippedLine(file, std::string(line));
            continue;
        }
        lines.emplace_back(line);
    }
    return lines;
}

bool ReadFile(const char* file, std::string& text) {
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    const bool found = ReadPackFileBytes(file, bytes);
    // Runs before the result is looked at, so that the pack is reset for a missing file too.
    ResetPack();
    if (!found) return false;
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

std::vector<std::vector<int32_t>> ParseFacilityTable(std::string_view text, const char* file, size_t columns) {
    std::vector<std::vector<int32_t>> rows;
    for (std::string line : SplitLines(text, file)) {
        // With commas turned into blanks, "3,500 20" gives the three columns 3, 500 and 20.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::vector<int32_t> row(columns);
        if (ReadIntFields(file, line, columns, row.data())) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CompanyRow> ParseCompanyInfo(std::string_view text) {
    std::vector<CompanyRow> rows;
    for (const std::string& line : SplitLines(text, "CompanyInfo.txt")) {
        CompanyRow row;
        if (ReadIntFields("CompanyInfo.txt", line, 6, row.columns)) rows.push_back(row);
    }
    return rows;
}

void ReadStarExperience(std::string_view text, CDodozStarMgr& stars) {
    for (const std::string& line : SplitLines(text, "MingXingExpLst.txt")) {
        int32_t values[2] = {};
        if (ReadIntFields("MingXingExpLst.txt", line, 2, values)) stars.SetStarLevelExp(values[0], values[1]);
    }
}

void ReadLevelRows(std::string_view text, CDodozStarMgr& stars) {
    for (const std::string& line : SplitLines(text, "DianPuExpLst.txt")) {
        int32_t values[5] = {};
        if (!ReadIntFields("DianPuExpLst.txt", line, 5, values)) continue;
        stars.AddLevelRow(CAgencyLevelRow{values[0], values[1], {values[2], values[3], values[4]}});
    }
}

void ReadCustomerNames(std::string_view text, CDodozStarMgr& stars) {
    for (const std::string& line : SplitLines(text, "CustomerName.txt")) {
        const std::vector<std::string_view> fields = SplitBlankFields(line);
        int32_t number = 0;
        if (fields.size() < 2 || !ParseTableInt(fields[0], number)) {
            LogSkippedLine("CustomerName.txt", line);
            continue;
        }
        // Only the second field is kept, so a name ends at its first blank.
        stars.SetCustomerName(number, std::string(fields[1]));
    }
}

AgencyTechTable ParseTechnologyEffect(std::string_view text) {
    AgencyTechTable table;
    for (const std::string& line : SplitLines(text, "TechnologyEffect.txt")) {
        const std::vector<std::string_view> fields = SplitBlankFields(line);
        int32_t number = 0;
        if (fields.size() < 2 || !ParseTableInt(fields[0], number)) {
            LogSkippedLine("TechnologyEffect.txt", line);
            continue;
        }
        // Number 1 opens a new technology; any other number is not compared with the one before
        // and just adds its text. Lines numbered 1, 2, 1, 2, 3 give two technologies with 2 and 3
        // texts. Lines before the first 1 are dropped without a log entry.
        if (number == 1) table.emplace_back();
        if (table.empty()) continue;  // no technology to join yet
        table.back().emplace_back(fields[1]);
    }
    return table;
}

std::vector<CompanyRow> LoadScreenTables(CDodozStarMgr& stars) {
    std::string text;
    std::vector<CompanyRow> rows;
    if (ReadFile("CompanyInfo.txt", text)) rows = ParseCompanyInfo(text);
    if (ReadFile("MingXingExpLst.txt", text)) ReadStarExperience(text, stars);
    // The rows are cleared only after a successful read, so a missing file leaves those of an
    // earlier load in place.
    if (ReadFile("DianPuExpLst.txt", text)) {
        // Each entry reads the file again: the rows are replaced, not appended a second time.
        stars.ClearLevelRows();
        ReadLevelRows(text, stars);
    }
    if (ReadFile("CustomerName.txt", text)) ReadCustomerNames(text, stars);
    return rows;
}

AgencyTechTable LoadTechnologyEffect() {
    std::string text;
    // From the empty table of a missing file, FillTechEntries makes no entries at all.
    return ReadFile("TechnologyEffect.txt", text) ? ParseTechnologyEffect(text) : AgencyTechTable{};
}

}  // namespace agency_tables
