/*
 * Turns an index of item ids and a block of fixed-size text records into a map that is queried by
 * id. Load selects the pack, reads both files and passes the bytes to Parse, which checks them and
 * fills a temporary list; the map is touched only after that check succeeds. Lookups before Load
 * or after Clear find nothing.
 */
#include "data/ProifoTable.h"

#include <cstring>

#include "data/RoomWire.h"
#include "system/PackFile.h"
#include "system/LittleEndian.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

CProifoTable* g_pProifoTable = nullptr;

}  // namespace

CProifoTable::CProifoTable() : m_texts(100) { g_pProifoTable = this; }

CProifoTable::~CProifoTable() {
    // A table built later has taken over the pointer, so destroying an older one must not clear
    // it.
    if (g_pProifoTable == this) g_pProifoTable = nullptr;
}

CProifoTable* CProifoTable::Instance() { return g_pProifoTable; }

bool CProifoTable::Parse(const std::vector<uint8_t>& index, const std::vector<uint8_t>& texts,
                         std::vector<std::pair<uint32_t, std::string>>& entries) {
    if (index.size() < 4) return false;
    const uint64_t count = LoadLe32(index.data());
    // The index is a count followed by that many 4-byte ids, so 12 bytes hold two ids at most. The
    // 64-bit count and the division keep a huge count from overflowing.
    if (index.size() - 4 < count * 4 || texts.size() / RECORD_SIZE < count) return false;
    entries.clear();
    entries.reserve(size_t(count));
    for (size_t i = 0; i < count; ++i) {
        const char* record = reinterpret_cast<const char*>(texts.data() + i * RECORD_SIZE);
        // A record without its zero keeps what fits before the zero GetText adds, whole characters only.
        char text[RECORD_SIZE];
        CopyTextCut(text, sizeof(text), std::string_view(record, strnlen(record, RECORD_SIZE)));
        entries.emplace_back(LoadLe32(index.data() + 4 + i * 4), text);
    }
    return true;
}

void CProifoTable::Load() {
    SelectPack("Datas.bin");
    std::vector<uint8_t> index, texts;
    if (!ReadPackFileBytes("proifo.idx", index) || !ReadPackFileBytes("proifo.dat", texts)) return;
    std::vector<std::pair<uint32_t, std::string>> entries;
    if (!Parse(index, texts, entries)) {
        LOG_WARNING("CProifoTable::Load", "proifo.idx/proifo.dat damaged");
        return;
    }
    // An id listed twice ends with its last text, and ids from an earlier Load stay unless Clear
    // ran.
    for (auto& [id, text] : entries) m_texts[id] = std::move(text);
}

void CProifoTable::Clear() { m_texts.clear(); }

bool CProifoTable::GetText(uint32_t id, char* destination) const {
    if (!destination) return false;
    auto it = m_texts.find(id);
    if (it == m_texts.end()) return false;
    // Parse cut the text to 127 bytes, so with its zero it fits RECORD_SIZE.
    std::memcpy(destination, it->second.c_str(), it->second.size() + 1);
    return true;
}

bool CProifoTable::GetString(uint32_t id, std::string& destination) const {
    auto it = m_texts.find(id);
    if (it == m_texts.end()) return false;
    destination = it->second;
    return true;
}

void CProifoTable::CopyTo(std::unordered_map<uint32_t, std::string>& destination) const {
    if (m_texts.empty()) return;
    destination = m_texts;
}

size_t CProifoTable::GetCount() const { return m_texts.size(); }
