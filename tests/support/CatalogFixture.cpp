#include "CatalogFixture.h"

using plat::CMsg;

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
    // Discards the requests the feeding itself caused, and any older ones, so a test's next Sent()
    // starts empty.
    Sent();
}

// Two messages with id 5015 and first values 7 and 9 give "5015:7 5015:9". The value is extracted
// from a copy because msg is const.
void RecordingCatalog::Send(const CMsg& msg) {
    CMsg copy = msg;
    copy.Clear();
    uint32_t first = 0;
    copy >> first;
    if (!m_sent.empty()) m_sent += ' ';
    m_sent += std::to_string(msg.GetID()) + ":" + std::to_string(first);
}

FakeCatalogTables::FakeCatalogTables() { SetCatalogTables(this); }
// Leaves no tables installed instead of restoring earlier ones, so the lifetimes of two such
// objects must not overlap.
FakeCatalogTables::~FakeCatalogTables() { SetCatalogTables(nullptr); }

// An item without an entry gives 0xFFFFFFFF here, 0 as pet dress flag and -1 as pet kind.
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

// An empty table leaves the destination's entries as they are; otherwise they are all replaced.
// The call is counted in both cases.
void FakeProifoTable::CopyTo(std::unordered_map<uint32_t, std::string>& destination) const {
    ++copies;
    if (!texts.empty()) destination = texts;
}
