#include "CatalogFixture.h"

using plat::CMsg;

CMsg ItemPageMsg(const std::vector<CatalogRow>& rows, bool more) {
    CMsg msg(5015);
    msg << static_cast<uint32_t>(rows.size()) << static_cast<uint8_t>(more ? 1 : 0);
    for (const CatalogRow& row : rows) {
        msg << row.recordId << row.onSale << row.itemId << row.currency << row.price << row.name;
        msg << static_cast<uint16_t>(row.count) << static_cast<uint16_t>(row.days) << row.level << row.percent;
    }
    return msg;
}

CMsg SetPageMsg(uint32_t page, const std::vector<CatalogSet>& sets, bool more) {
    CMsg msg(5011);
    msg << page << static_cast<uint32_t>(sets.size()) << static_cast<uint8_t>(more ? 1 : 0);
    for (const CatalogSet& set : sets) {
        msg << set.setId;
        for (const CatalogPiece& piece : set.pieces)
            msg << piece.itemId << static_cast<uint16_t>(piece.count) << static_cast<uint16_t>(piece.days);
    }
    return msg;
}

CMsg StampMsg(uint32_t stamp, uint32_t download) {
    CMsg msg(5013);
    msg << stamp << uint32_t{0} << download << uint32_t{0};
    return msg;
}

RecordingCatalog::RecordingCatalog() { SetCacheFolder(m_folder.Path()); }

std::string RecordingCatalog::Sent() {
    std::string sent;
    sent.swap(m_sent);
    return sent;
}

void RecordingCatalog::Feed(const std::vector<CatalogRow>& rows, const std::vector<CatalogSet>& sets) {
    CMsg page = ItemPageMsg(rows);
    OnMessage(page);
    CMsg setPage = SetPageMsg(0, sets);
    OnMessage(setPage);
    Sent();
}

void RecordingCatalog::Send(const CMsg& msg) {
    CMsg copy = msg;
    copy.Clear();
    uint32_t first = 0;
    copy >> first;
    if (!m_sent.empty()) m_sent += ' ';
    m_sent += std::to_string(msg.GetID()) + ":" + std::to_string(first);
}

FakeCatalogTables::FakeCatalogTables() { SetCatalogTables(this); }
FakeCatalogTables::~FakeCatalogTables() { SetCatalogTables(nullptr); }

uint32_t FakeCatalogTables::GetDressCategory(uint32_t itemId) {
    auto found = dress.find(itemId);
    return found == dress.end() ? 0xFFFFFFFFu : found->second;
}

int32_t FakeCatalogTables::GetPetDressFlag(uint32_t itemId) {
    auto found = petFlag.find(itemId);
    return found == petFlag.end() ? 0 : found->second;
}

int32_t FakeCatalogTables::GetPetKind(uint32_t itemId) {
    auto found = petKind.find(itemId);
    return found == petKind.end() ? -1 : found->second;
}

void FakeProifoTable::CopyTo(std::unordered_map<uint32_t, std::string>& destination) const {
    ++copies;
    if (!texts.empty()) destination = texts;
}
