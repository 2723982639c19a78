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

CFamilyShopData* g_pFamilyShopData = nullptr;

// Far above any real catalogue.
constexpr uint32_t kFamilyShopMaxBytes = 4u << 20;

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
    return !msg.IsBad() && count * minBytes <= msg.GetRemaining();
}

// Names from a family list become player records, so that the screens can show them.
void LearnPlayer(const char* name) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (players == nullptr || name[0] == '\0' || players->FindPlayer(name) != nullptr) return;
    CPlayerInfo record;
    CopyTextCut(record.name, sizeof record.name, name);
    players->AddPlayer(record, false, false);
}

}  // namespace

CFamilyShopData::CFamilyShopData() {
    g_pFamilyShopData = this;
    ReadCatalogue(kCatalogueFile);
}

CFamilyShopData::~CFamilyShopData() {
    if (g_pFamilyShopData == this) g_pFamilyShopData = nullptr;
}

CFamilyShopData* CFamilyShopData::Instance() { return g_pFamilyShopData; }

bool CFamilyShopData::ReadCatalogue(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeCacheFile(path, bytes, kFamilyShopMaxBytes)) return false;
    for (auto& section : m_sections) section.clear();
    bytes::Cursor in(bytes.data(), bytes.size());
    if (in.I32() != kCatalogueVersion || !in.Ok()) {
        LOG_WARNING("CFamilyShopData::ReadCatalogue", path + ": not a family shop catalogue");
        return false;
    }
    for (int number = 1; number <= kSections; ++number) {
        const int32_t section = in.I32();
        const int32_t count = in.I32();
        if (!in.Ok() || section != number || count < 0 || !in.CanHold(static_cast<uint64_t>(count), kItemBytes)) {
            // The sections read so far stay.
            LOG_WARNING("CFamilyShopData::ReadCatalogue", path + ": damaged at section " + std::to_string(number));
            return false;
        }
        std::vector<CFamilyShopItem>& items = m_sections[number - 1];
        items.resize(static_cast<size_t>(count));
        for (CFamilyShopItem& item : items) {
            const uint8_t* p = in.Here();
            CopyTextCut(item.name, sizeof item.name, bytes::GetText(p, 32));
            item.value1 = LoadLe32(p + 32);
            item.value2 = LoadLe32(p + 36);
            CopyTextCut(item.description, sizeof item.description, bytes::GetText(p + 40, 128));
            in.Skip(kItemBytes);
        }
    }
    return true;
}

void CFamilyShopData::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case 7528: OnFamilyList(msg); break;
        case 7536: OnMemberList(msg, m_members, false); break;
        case 7538: OnMemberList(msg, m_applications, true); break;
        case 7540: OnFamilyInfo(msg); break;
        case 7548: OnFamilyRank(msg); break;
        case 7550: OnMemberPlaces(msg); break;
        case 7586: OnClubGuests(msg); break;
        case 7590: OnShopInfo(msg); break;
        default: break;
    }
}

// Each list is read whole first and appended only when complete: a damaged message changes nothing.
void CFamilyShopData::OnFamilyList(plat::CMsg& msg) {
    uint32_t count = 0;
    msg >> count;
    // u32, text, u32, u32, text, byte: at least 17 bytes each.
    if (!FamilyCountFits(msg, count, 17)) return LogDamagedFamily(msg);
    std::vector<CFamilyInfo> rows(count);
    for (CFamilyInfo& row : rows) msg >> row.number1 >> row.name >> row.number3 >> row.number2 >> row.text >> row.byte3;
    uint8_t tail = 0;
    msg >> tail;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    m_families.insert(m_families.end(), rows.begin(), rows.end());
    m_tail[2] = tail;
}

void CFamilyShopData::OnMemberList(plat::CMsg& msg, std::vector<CFamilyInfo>& list, bool secondIsNumber3) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    if (result == -1) return FamilyDbError();
    if (result != 0) return;
    uint8_t count = 0;
    msg >> count;
    std::vector<CFamilyInfo> rows(count);
    for (CFamilyInfo& row : rows) {
        uint32_t second = 0;
        msg >> row.number1 >> row.name >> row.byte1 >> second >> row.byte2 >> row.byte3 >> row.text;
        (secondIsNumber3 ? row.number3 : row.number2) = second;
    }
    if (msg.IsBad()) return LogDamagedFamily(msg);
    list.insert(list.end(), rows.begin(), rows.end());
}

void CFamilyShopData::OnFamilyInfo(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    if (result == -1) return FamilyDbError();
    if (result != 0) return;
    uint32_t id = 0;
    std::string name, head;
    uint16_t value = 0;
    msg >> id >> name >> head >> value;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    m_nFamilyId = static_cast<int32_t>(id);
    CopyTextCut(m_szFamilyName, sizeof m_szFamilyName, name);
    CopyTextCut(m_szHeadName, sizeof m_szHeadName, head);
    m_nFamilyValue = value;
}

void CFamilyShopData::OnFamilyRank(plat::CMsg& msg) {
    uint32_t ignored = 0, count = 0;
    msg >> ignored >> count;
    // text, u32, byte: at least 7 bytes each.
    if (!FamilyCountFits(msg, count, 7)) return LogDamagedFamily(msg);
    std::vector<CFamilyPlaceRow> rows(count);
    for (CFamilyPlaceRow& row : rows) {
        std::string name;
        msg >> name >> row.value1 >> row.byte1;
        CopyTextCut(row.name, sizeof row.name, name);
    }
    uint8_t tail = 0;
    msg >> tail;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    m_ranking.insert(m_ranking.end(), rows.begin(), rows.end());
    m_tail[0] = tail;
}

void CFamilyShopData::OnMemberPlaces(plat::CMsg& msg) {
    uint32_t ignored = 0, count = 0;
    msg >> ignored >> count;
    // text, u32, u32, byte, byte, text: at least 14 bytes each.
    if (!FamilyCountFits(msg, count, 14)) return LogDamagedFamily(msg);
    std::vector<CFamilyPlaceRow> rows(count);
    for (CFamilyPlaceRow& row : rows) {
        std::string name, text;
        msg >> name >> row.value1 >> row.value2 >> row.byte1 >> row.byte2 >> text;
        CopyTextCut(row.name, sizeof row.name, name);
        CopyTextCut(row.text, sizeof row.text, text);
    }
    uint8_t tail = 0;
    msg >> tail;
    if (msg.IsBad()) return LogDamagedFamily(msg);
    for (const CFamilyPlaceRow& row : rows) LearnPlayer(row.name);
    m_memberPlaces.insert(m_memberPlaces.end(), rows.begin(), rows.end());
    m_tail[1] = tail;
}

void CFamilyShopData::OnClubGuests(plat::CMsg& msg) {
    uint32_t count = 0;
    uint8_t flag = 0;
    msg >> count >> flag;
    // u32, byte, text, u16, byte: at least 10 bytes each.
    if (!FamilyCountFits(msg, count, 10)) return LogDamagedFamily(msg);
    std::vector<CFamilyClubRow> rows(count);
    for (CFamilyClubRow& row : rows) {
        std::string name;
        msg >> row.id >> row.rank >> name >> row.value >> row.state;
        CopyTextCut(row.name, sizeof row.name, name);
        row.marked = row.id == static_cast<uint32_t>(m_nClubFamilyId) ? 1 : 0;
    }
    if (msg.IsBad()) return LogDamagedFamily(msg);
    m_tail[3] = flag;
    for (const CFamilyClubRow& row : rows) LearnPlayer(row.name);
    m_clubGuests.insert(m_clubGuests.end(), rows.begin(), rows.end());
    // Marked rows first, by rank and then value, highest first.
    std::sort(m_clubGuests.begin(), m_clubGuests.end(), [](const CFamilyClubRow& a, const CFamilyClubRow& b) {
        if (a.marked != b.marked) return a.marked > b.marked;
        if (a.marked == 0) return false;
        if (a.rank != b.rank) return a.rank > b.rank;
        return a.value > b.value;
    });
}

void CFamilyShopData::OnShopInfo(plat::CMsg& msg) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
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

const CFamilyPlaceRow* CFamilyShopData::FindPlaceRow(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const auto* list : {&m_memberPlaces, &m_ranking})
        for (const CFamilyPlaceRow& row : *list)
            if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

void CFamilyShopData::ResetOwnFamily() {
    std::vector<int32_t> listA = std::move(m_ownFamily.listA);
    std::vector<int32_t> listB = std::move(m_ownFamily.listB);
    m_ownFamily = CFamilyInfo();
    m_ownFamily.number1 = static_cast<uint32_t>(-1);
    m_ownFamily.number2 = static_cast<uint32_t>(-1);
    m_ownFamily.byte2 = 255;
    m_ownFamily.byte3 = 1;
    m_ownFamily.listA = std::move(listA);
    m_ownFamily.listB = std::move(listB);
}
