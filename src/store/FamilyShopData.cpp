/*
 * Loads the family shop catalogue from disk and keeps the lists that family messages deliver.
 * OnMessage picks a handler by message id; each handler reads into locals, checks the message, and
 * only then touches the members. Lists arrive in pages that are appended to what is already held,
 * with a more-follows byte stored beside some of them. Names from the roster and the room are also
 * entered in the player manager. Catalogue ids are computed from section and row, so looking one
 * up reverses that sum instead of searching.
 */
#include "store/FamilyShopData.h"

#include <algorithm>
#include <cstring>

#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "system/ByteFields.h"
#include "system/CacheFile.h"
#include "system/RuntimeLog.h"

namespace {

// Set by the constructor and cleared by the destructor; null while no such object exists.
CFamilyShopData* g_pFamilyShopData = nullptr;

// Far above any real catalogue.
constexpr uint32_t kFamilyShopMaxBytes = 4u << 20;
// Rows each section's id range holds; the props have no bound of their own.
constexpr size_t kFamilyShopSectionRows[CFamilyShopData::kSections] = {200, 100, 100, 100, 100, 20000};

// Shared answer to a result of -1; does nothing when there is no UI manager.
void FamilyDbError() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    ui->MessageBox(1, 1, 0, false);
    ui->SetMessageBoxString("数据库错误");
}

void LogDamagedFamily(const plat::CMsg& msg) {
    LOG_WARNING("CFamilyShopData::OnMessage", "damaged family message " + std::to_string(msg.GetID()) + " dropped");
}

// A count of entries of at least `minBytes` each that the rest of the message can really hold.
bool FamilyCountFits(const plat::CMsg& msg, uint64_t count, size_t minBytes) {
    // The count comes from the message and sizes a vector, so it is checked before anything is
    // allocated. The 64-bit product cannot wrap: even the largest 32-bit count times 17 fits. With
    // 100 bytes left and 17 per entry, 5 passes (85) and 6 fails (102).
    return !msg.IsBad() && count * minBytes <= msg.GetRemaining();
}

// Names from a family list become player records, so that the screens can show them.
void LearnPlayer(const char* name) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    // A player already known keeps the existing record; the one added here carries only a name.
    if (players == nullptr || name[0] == '\0' || players->FindPlayer(name) != nullptr) return;
    CPlayerInfo record;
    CopyTextCut(record.name, sizeof record.name, name);
    players->AddPlayer(record, false, false);
}

}  // namespace

CFamilyShopData::CFamilyShopData() {
    g_pFamilyShopData = this;
    // The result is not used: after a failed load the sections are empty or partly filled, and
    // FindItem returns null for ids without a row.
    ReadCatalogue(kCatalogueFile);
}

CFamilyShopData::~CFamilyShopData() {
    // A newer object may have taken the pointer over, and then it must stay.
    if (g_pFamilyShopData == this) g_pFamilyShopData = nullptr;
}

CFamilyShopData* CFamilyShopData::Instance() { return g_pFamilyShopData; }

bool CFamilyShopData::ReadCatalogue(const std::string& path) {
    std::vector<uint8_t> bytes;
    // A file that cannot be read leaves the present catalogue alone; past this point the old rows
    // are gone, even if the new file proves damaged.
    if (!ReadWholeCacheFile(path, bytes, kFamilyShopMaxBytes)) return false;
    for (auto& section : m_sections) section.clear();
    bytes::Cursor in(bytes.data(), bytes.size());
    if (in.I32() != kCatalogueVersion || !in.Ok()) {
        LOG_WARNING("CFamilyShopData::ReadCatalogue", path + ": not a family shop catalogue");
        return false;
    }
    for (int number = 1; number <= kSections; ++number) {
        // Each section opens with its own number and a row count; the numbers must run 1 to 6 in
        // order, which shows that the cursor is still in step.
        const int32_t section = in.I32();
        const int32_t count = in.I32();
        if (!in.Ok() || section != number || count < 0) {
            // The sections read so far stay.
            LOG_WARNING("CFamilyShopData::ReadCatalogue", path + ": damaged at section " + std::to_string(number));
            return false;
        }
        // A file cut short keeps the rows read whole before the cut.
        const size_t whole = in.Remaining() / kItemBytes;
        // For example, a count of 200 with 1700 bytes left gives 10 whole rows of 168 bytes, so
        // the section is cut and those 10 are kept.
        const bool cut = static_cast<uint64_t>(count) > whole;
        const size_t present = cut ? whole : static_cast<size_t>(count);
        // Rows past a section's id range would take the next section's ids: they are skipped.
        const size_t kept = std::min<size_t>(present, kFamilyShopSectionRows[number - 1]);
        if (kept < present)
            LOG_WARNING("CFamilyShopData::ReadCatalogue",
                        path + ": section " + std::to_string(number) + " cut to " + std::to_string(kept) + " rows");
        std::vector<CFamilyShopItem>& items = m_sections[number - 1];
        // The section was cleared above, so every row starts from its defaults; state and look are
        // not in the file and stay 255 and 0.
        items.resize(kept);
        for (CFamilyShopItem& item : items) {
            // The 168 bytes from here are present because kept never exceeds the whole rows left.
            // Layout: name at 0 (32 bytes), popularity at 32, price at 36, intro at 40 (128
            // bytes).
            const uint8_t* p = in.Here();
            CopyTextCut(item.name, sizeof item.name, bytes::GetText(p, 32));
            item.popularity = static_cast<int32_t>(LoadLe32(p + 32));
            item.price = static_cast<int32_t>(LoadLe32(p + 36));
            CopyTextCut(item.intro, sizeof item.intro, bytes::GetText(p + 40, 128));
            in.Skip(kItemBytes);
        }
        if (cut) {
            LOG_WARNING("CFamilyShopData::ReadCatalogue", path + ": cut short in section " + std::to_string(number));
            // Nothing after the cut can be read, so the later sections stay empty while the rows
            // already stored remain usable.
            return false;
        }
        // Steps over the rows that were not kept, so the cursor lands on the next section's
        // header. With 120 rows in section 2, 100 are kept and 20 x 168 = 3360 bytes are skipped.
        in.Skip((present - kept) * kItemBytes);
    }
    return true;
}

int64_t FamilyShopItemId(int section, size_t row) {
    // Section 1 starts at 1 and section 2 at 201, which leaves the first section 200 ids and
    // sections 2 to 5 100 each.
    const int64_t base = section == 1 ? 1 : 100 * int64_t{section} + 1;
    return base + static_cast<int64_t>(row);
}

const CFamilyShopItem* CFamilyShopData::FindItem(int64_t id) const {
    if (id < 1) return nullptr;
    // The hundreds digit names the section only from 201 up; ids 1 to 200 all belong to section 1.
    // The cap at 6 sends every higher id to the open-ended last section: 20600 gives 206, capped
    // to 6, row 19999.
    int section = id >= 201 ? static_cast<int>(std::min<int64_t>(id / 100, kSections)) : 1;
    // 300 is the last message board, 301 the first notice board.
    if (section > 1 && id == 100 * int64_t{section}) --section;
    // For 300 the section has become 2, so the index is 300 - 201 = 99. For 700 the section is 6
    // and no step back happens: 700 - 601 = 99.
    const int64_t index = id - FamilyShopItemId(section, 0);
    const std::vector<CFamilyShopItem>& items = m_sections[section - 1];
    // An id can lie in a section's range and still have no row, when the file held fewer.
    if (index < 0 || index >= static_cast<int64_t>(items.size())) return nullptr;
    return &items[static_cast<size_t>(index)];
}

// The same reckoning as FindItem on lists the caller supplies; the pointer must lead to kSections
// vectors, as the section can be any from 1 to 6.
const CFamilyShopItem* FamilyShopRow(const std::vector<CFamilyShopItem>* sections, int64_t id) {
    if (id < 1) return nullptr;
    int section = id >= 201 ? static_cast<int>(std::min<int64_t>(id / 100, CFamilyShopData::kSections)) : 1;
    if (section > 1 && id == 100 * int64_t{section}) --section;
    const int64_t index = id - FamilyShopItemId(section, 0);
    const std::vector<CFamilyShopItem>& items = sections[section - 1];
    if (index < 0 || index >= static_cast<int64_t>(items.size())) return nullptr;
    return &items[static_cast<size_t>(index)];
}

void CFamilyShopData::OnMessage(plat::CMsg& msg) {
    // Ids not listed here are ignored without a log entry.
    switch (msg.GetID()) {
        case 7528: OnSearchResult(msg); break;
        case 7536: OnRanking(msg, m_popularRank, false); break;
        case 7538: OnRanking(msg, m_honourRank, true); break;
        case 7540: OnTopFamily(msg); break;
        case 7548: OnApplicants(msg); break;
        case 7550: OnRoster(msg); break;
        case 7586: OnRoomPlayers(msg); break;
        case 7590: OnShopInfo(msg); break;
        default: break;
    }
}

// Each list is read whole first and appended only when complete: a damaged message changes nothing.
void CFamilyShopData::OnSearchResult(plat::CMsg& msg) {
    uint32_t count = 0;
    msg >> count;
    // u32, text, u32, u32, text, byte: at least 17 bytes each.
    if (!FamilyCountFits(msg, count, 17)) return LogDamagedFamily(msg);
    std::vector<CFamilyInfo> rows(count);
    for (CFamilyInfo& row : rows) {
        std::string name, slogan;
        msg >> row.m_dwFamilyId >> name >> row.m_dwHonour >> row.m_dwPopularity >> slogan >> row.m_byOpen;
        row.SetName(name);
        row.SetSlogan(slogan);
    }
    uint8_t more = 0;
    // The more-follows byte stands after the rows, so it can be read only once all of them have
    // been.
    msg >> more;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    // Pages add up here and nothing in this handler empties the list, so a new search needs it
    // cleared beforehand.
    m_searchResult.insert(m_searchResult.end(), rows.begin(), rows.end());
    m_bySearchMore = more;
}

// Serves both rankings: the flag decides which field takes the score, and the other keeps its
// default of 0.
void CFamilyShopData::OnRanking(plat::CMsg& msg, std::vector<CFamilyInfo>& list, bool honour) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    if (result == -1) return FamilyDbError();
    // Results other than 0 and -1 end quietly, with the list unchanged.
    if (result != 0) return;
    uint8_t count = 0;
    msg >> count;
    // The count is one byte, so at most 255 rows are allocated and no check against the remaining
    // size is needed first.
    std::vector<CFamilyInfo> rows(count);
    for (CFamilyInfo& row : rows) {
        std::string name, slogan;
        uint32_t score = 0;
        msg >> row.m_dwFamilyId >> name >> row.m_byLevel >> score >> row.m_byRank >> row.m_byOpen >> slogan;
        (honour ? row.m_dwHonour : row.m_dwPopularity) = score;
        row.SetName(name);
        row.SetSlogan(slogan);
    }
    // One check after the loop covers the count and all rows, before anything is appended.
    if (msg.IsBad()) return LogDamagedFamily(msg);
    list.insert(list.end(), rows.begin(), rows.end());
}

void CFamilyShopData::OnTopFamily(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    if (result == -1) return FamilyDbError();
    if (result != 0) return;
    uint32_t value = 0;
    // Read into locals so that the four members change together or not at all.
    std::string name, head;
    uint16_t score = 0;
    msg >> value >> name >> head >> score;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    m_dwTopValue = value;
    CopyTextCut(m_szTopName, sizeof m_szTopName, name);
    CopyTextCut(m_szTopHead, sizeof m_szTopHead, head);
    m_wTopScore = score;
}

void CFamilyShopData::OnApplicants(plat::CMsg& msg) {
    uint32_t ignored = 0, count = 0;
    // The first number is read only to reach the count behind it.
    msg >> ignored >> count;
    // text, u32, byte: at least 7 bytes each.
    if (!FamilyCountFits(msg, count, 7)) return LogDamagedFamily(msg);
    std::vector<CFamilyMemberInfo> rows(count);
    for (CFamilyMemberInfo& row : rows) {
        std::string name;
        msg >> name >> row.m_nLevel >> row.m_byGender;
        row.SetName(name);
    }
    uint8_t more = 0;
    msg >> more;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    // Applicants live inside the own family's record, and ResetOwnFamily leaves them there.
    std::vector<CFamilyMemberInfo>& list = m_ownFamily.m_vecApplicants;
    list.insert(list.end(), rows.begin(), rows.end());
    m_byApplicantsMore = more;
}

void CFamilyShopData::OnRoster(plat::CMsg& msg) {
    uint32_t ignored = 0, count = 0;
    msg >> ignored >> count;
    // text, u32, u32, byte, byte, text: at least 14 bytes each.
    if (!FamilyCountFits(msg, count, 14)) return LogDamagedFamily(msg);
    std::vector<CFamilyMemberInfo> rows(count);
    for (CFamilyMemberInfo& row : rows) {
        std::string name, title;
        msg >> name >> row.m_nLevel >> row.m_nValue >> row.m_byGender >> row.m_byDuty >> title;
        row.SetName(name);
        row.SetTitle(title);
    }
    uint8_t more = 0;
    msg >> more;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    // Done only after the whole message has proved readable, so a damaged roster creates no player
    // records. The name used is the one already cut to the row's field.
    for (const CFamilyMemberInfo& row : rows) LearnPlayer(row.m_szName);
    std::vector<CFamilyMemberInfo>& list = m_ownFamily.m_vecMembers;
    list.insert(list.end(), rows.begin(), rows.end());
    m_byMembersMore = more;
}

void CFamilyShopData::OnRoomPlayers(plat::CMsg& msg) {
    uint32_t count = 0;
    uint8_t more = 0;
    // Here the more-follows byte comes before the rows, so it waits in a local until they have
    // been read.
    msg >> count >> more;
    // u32, byte, text, u16, byte: at least 10 bytes each.
    if (!FamilyCountFits(msg, count, 10)) return LogDamagedFamily(msg);
    std::vector<CFamilyRoomPlayer> rows(count);
    for (CFamilyRoomPlayer& row : rows) {
        std::string name;
        msg >> row.familyId >> row.duty >> name >> row.level >> row.gender;
        CopyTextCut(row.name, sizeof row.name, name);
        // Worked out once, on arrival, against the room id held at that moment; m_dwRoomFamilyId
        // must therefore be set before this message is handled. A later change of the id does not
        // update rows already stored.
        row.ofRoomFamily = row.familyId == m_dwRoomFamilyId ? 1 : 0;
    }
    if (msg.IsBad()) return LogDamagedFamily(msg);
    m_byRoomPlayersMore = more;
    for (const CFamilyRoomPlayer& row : rows) LearnPlayer(row.name);
    // The whole list is sorted again after each page, because a new page can bring members who
    // belong ahead of rows already held.
    m_roomPlayers.insert(m_roomPlayers.end(), rows.begin(), rows.end());
    // The room's own family first, by duty and then level, highest first.
    std::sort(m_roomPlayers.begin(), m_roomPlayers.end(), [](const CFamilyRoomPlayer& a, const CFamilyRoomPlayer& b) {
        if (a.ofRoomFamily != b.ofRoomFamily) return a.ofRoomFamily > b.ofRoomFamily;
        // Players of other families count as equal to each other, which keeps the ordering valid
        // for std::sort; their order among themselves is unspecified.
        if (a.ofRoomFamily == 0) return false;
        if (a.duty != b.duty) return a.duty > b.duty;
        return a.level > b.level;
    });
}

void CFamilyShopData::OnShopInfo(plat::CMsg& msg) {
    // Comes before any check, so that a refused or damaged reply enables the main screen too.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
    // Unlike the paged lists, this one is replaced by each reply; any failure below leaves it
    // empty.
    m_shopInfo.clear();
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad() || result != 0) return;
    uint32_t count = 0;
    msg >> count;
    if (!FamilyCountFits(msg, count, 4)) return LogDamagedFamily(msg);
    std::vector<int32_t> entries(count);
    for (int32_t& entry : entries) msg >> entry;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    m_shopInfo = std::move(entries);
}

const CFamilyMemberInfo* CFamilyShopData::FindMember(const char* name) const {
    if (name == nullptr) return nullptr;
    // Members are searched first, so a name present in both lists yields the member row.
    if (const CFamilyMemberInfo* row = FindFamilyRow(m_ownFamily.m_vecMembers, name)) return row;
    return FindFamilyRow(m_ownFamily.m_vecApplicants, name);
}

// The members and applicants arrive in messages of their own, so they outlive a reset of the
// details and must be cleared separately.
void CFamilyShopData::ResetOwnFamily() { m_ownFamily.ResetKeepingLists(); }
