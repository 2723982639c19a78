// The star agency's record store: the agency shown on the agency screen, the friends' agencies of
// its friend bar and, per technology, the effect of its current level and what the next brings.
// Beside it the readers of the agency's text tables of "Datas.bin".
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDodozStarMgr;

struct AgencyRecord {
    static constexpr size_t NAME_SIZE = 20;
    static constexpr int ITEM_SLOTS = 21;
    static constexpr int32_t EMPTY_ITEM = 2147483647;

    char name[NAME_SIZE] = {};
    // Star coins: the server's u32 balance and every sum the client makes of it.
    int64_t starCoins = 0;
    int32_t level = 0;
    int32_t experience = 0;
    int32_t satisfaction = 0;
    int32_t evaluation = 0;  // percent
    int32_t customerBase = 0;
    int32_t scoutLevel = 0;
    int32_t academyLevel = 0;
    int32_t researchLevel = 0;
    int32_t researching = 0;  // 1-based technology, 0 none
    int32_t items[ITEM_SLOTS] = {};
    int32_t customerCount = 0;
    int32_t friendEvaluation = 0;
    int64_t friendCoins = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;

    // Moves the star coins by an amount a message or a sale gives; the balance stays within its
    // field whatever the amount (a wrong figure shows until the next balance, never a wrapped one).
    void AddStarCoins(int64_t amount) {
        if (__builtin_add_overflow(starCoins, amount, &starCoins)) starCoins = amount < 0 ? INT64_MIN : INT64_MAX;
    }
};

struct TechEntry {
    int32_t nextPosition = 0;  // in all technologies' texts, from 0; the last level's when complete
    std::optional<std::string> nextText;
};

// TechnologyEffect.txt: per technology, the effect text of its levels 1, 2, 3 and so on.
using AgencyTechTable = std::vector<std::vector<std::string>>;

// One row of CompanyInfo.txt.
struct CompanyRow {
    int32_t columns[6] = {};
};

class CAgencyStore {
public:
    CAgencyStore();
    ~CAgencyStore();
    CAgencyStore(const CAgencyStore&) = delete;
    CAgencyStore& operator=(const CAgencyStore&) = delete;

    static CAgencyStore* Instance();

    // Empties the technology entries and drops the shown record; the friend records stay.
    void Clear();

    AgencyRecord* GetShown() const { return m_shown.get(); }
    // Replaces the shown record (null: none).
    void SetShown(std::unique_ptr<AgencyRecord> record) { m_shown = std::move(record); }

    // Keeps a copy unless a friend record of that name is stored.
    void AddFriendRecord(const AgencyRecord& record);
    bool FindFriendRecord(const std::string& name, AgencyRecord& record) const;
    void ClearFriendRecords() { m_friends.clear(); }
    const std::vector<AgencyRecord>& GetFriendRecords() const { return m_friends; }

    void AddTechEntry(std::optional<std::string> current, int32_t nextPosition, std::optional<std::string> next);
    void SetTechEntry(size_t tech, std::optional<std::string> current, int32_t nextPosition, std::optional<std::string> next);
    size_t GetTechCount() const { return m_techEntries.size(); }
    const TechEntry* GetTechEntry(size_t tech) const { return tech < m_techEntries.size() ? &m_techEntries[tech] : nullptr; }
    const std::optional<std::string>* GetCurrentEffect(size_t tech) const {
        return tech < m_currentEffect.size() ? &m_currentEffect[tech] : nullptr;
    }

    // The (n+1)-th number of the current effect text of technology `tech` (0-based); 0 without one.
    int32_t GetEffectNumber(size_t tech, int32_t n) const;

    // The technology entries from the development list: the current level of each technology of
    // `table` in order (a missing level counts as 0).
    void FillTechEntries(const AgencyTechTable& table, const std::vector<uint32_t>& levels);
    // Completes the shown record's running research by one level; the 0-based technology, or -1
    // when none runs or the entry is missing.
    int32_t CompleteResearch(const AgencyTechTable& table);

private:
    std::unique_ptr<AgencyRecord> m_shown;
    std::vector<AgencyRecord> m_friends;
    std::vector<std::optional<std::string>> m_currentEffect;
    std::vector<TechEntry> m_techEntries;
};

// The (n+1)-th decimal number of an effect text: n times a run of non-digits and a run of digits
// are passed, then a run of non-digits; 0 when the text does not have them.
int32_t EffectTextNumber(std::string_view text, int32_t n);

namespace agency_tables {

// Longest line the tables hold; a longer one is skipped with a log entry.
constexpr size_t MAX_LINE = 259;

// The file's non-empty lines; a line that is too long is logged under `file` and left out.
std::vector<std::string> SplitLines(std::string_view text, const char* file);
// The whole file from "Datas.bin"; false when it is not there.
bool ReadFile(const char* file, std::string& text);

// Each reader takes the whole file; lines with too few or non-numeric columns are logged and
// skipped.
std::vector<CompanyRow> ParseCompanyInfo(std::string_view text);
void ReadStarExperience(std::string_view text, CDodozStarMgr& stars);
void ReadLevelRows(std::string_view text, CDodozStarMgr& stars);
void ReadCustomerNames(std::string_view text, CDodozStarMgr& stars);
AgencyTechTable ParseTechnologyEffect(std::string_view text);

// The four tables the agency screen reads on entry (CompanyInfo.txt is returned); missing
// files are skipped.
std::vector<CompanyRow> LoadScreenTables(CDodozStarMgr& stars);
AgencyTechTable LoadTechnologyEffect();

// A facility's level table ("DetectorInfo.txt", "AcademyInfo.txt", ...): one row of `columns`
// numbers per level, blank- or comma-separated; short or non-numeric lines are logged and skipped.
std::vector<std::vector<int32_t>> ParseFacilityTable(std::string_view text, const char* file, size_t columns);

}  // namespace agency_tables
