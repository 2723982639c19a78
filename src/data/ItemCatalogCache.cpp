// The two cache files of the catalogue. Each is refused whole when it is short, damaged or does
// not add up, and written beside its place and renamed over it, so a crash never leaves half.
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/ItemCatalog.h"
#include "data/RoomWire.h"
#include "platform/core/Path.h"
#include "system/ByteFields.h"
#include "system/CacheFile.h"
#include "system/DiskFile.h"
#include "system/LittleEndian.h"

namespace {

// Keeps the catalogue's rows and set definitions on disk between runs. Both files share one
// layout: a plain little-endian header, scrambled records of fixed size and one CRC-8 byte over
// everything before it. LoadItemInfo starts the reading: item rows come first, then the set
// definitions that complete the set rows, and the stamp request goes out whatever the disk gave.
// SaveSetInfo also starts the list build, so the rows must be in memory by the time it runs.
constexpr size_t ITEM_HEADER = 12;
constexpr size_t ITEM_RECORD = 156;
constexpr size_t SET_HEADER = 4;
// A set id and six piece entries: 4 + 6 x 60 = 364. An entry is a 4-byte id, a 4-byte count and
// the 52-byte name.
constexpr size_t SET_RECORD = 364;
constexpr size_t PIECE_ENTRY = 60;
constexpr size_t PIECE_NAME = 52;
// Far above any real catalogue; a larger file is not ours.
constexpr uint32_t MAX_CACHE_BYTES = 64u << 20;
// Any constant serves as long as writer and reader agree.
constexpr uint8_t SCRAMBLE_KEY = 0xA7;

// Runs from the top bit down with polynomial 0x77 and start value 0xFF. No bytes at all give 0xFF,
// so a file of the single byte FF passes the check; that is why the loaders test the minimum size
// themselves.
uint8_t Crc8(const uint8_t* data, size_t size) {
    uint8_t crc = 0xFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x77 : crc << 1);
    }
    return crc;
}

// Its own inverse, since key - (key - b) = b modulo 256, so writer and reader both call it. The
// byte 05 becomes A7 - 05 = A2, and A2 becomes 05 again.
void Scramble(uint8_t* record, size_t size) {
    for (size_t i = 0; i < size; ++i) record[i] = static_cast<uint8_t>(SCRAMBLE_KEY - record[i]);
}

// The whole file when it exists, is not empty and its last byte is the CRC-8 of the rest.
bool ReadCheckedFile(const std::string& path, std::vector<uint8_t>& bytes) {
    return ReadWholeCacheFile(path, bytes, MAX_CACHE_BYTES) && !bytes.empty() &&
           Crc8(bytes.data(), bytes.size() - 1) == bytes.back();
}

// Appends the check byte, writes the file under a temporary name and renames it into place.
// Write failures are not reported: the next start downloads the catalogue again.
void WriteCheckedFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // The argument is computed before the vector grows, so the check byte covers header and
    // records but not itself. The caller's buffer ends one byte longer.
    bytes.push_back(Crc8(bytes.data(), bytes.size()));
    ReplaceCacheFile(path, bytes.data(), bytes.size());
}

void PutText(uint8_t* field, size_t fieldSize, const char* text) {
    // Copies at most fieldSize - 1 bytes and writes no end mark: the caller must pass a zeroed
    // field, whose last byte then ends the text.
    const size_t n = strnlen(text, fieldSize - 1);
    std::memcpy(field, text, n);
}

void GetRecordText(char* dest, size_t destSize, const uint8_t* field, size_t fieldSize) {
    CopyTextCut(dest, destSize, bytes::GetText(field, fieldSize));
}

void WriteItemRecord(std::vector<uint8_t>& out, const CItemInfo& row) {
    uint8_t r[ITEM_RECORD] = {};
    StoreLe32(r + 0, row.recordId);
    StoreLe32(r + 4, row.itemId);
    StoreLe32(r + 8, row.category);
    r[12] = row.currency;
    StoreLe32(r + 16, static_cast<uint32_t>(row.price));
    PutText(r + 20, 50, row.name);
    PutText(r + 70, 50, row.subTabText);
    StoreLe32(r + 120, row.level);
    // Days and count are signed 16-bit values widened to 32 bits. -1 is stored as FFFFFFFF, and
    // the reader takes the low half, FFFF, back to -1.
    StoreLe32(r + 124, static_cast<uint32_t>(static_cast<int32_t>(row.days)));
    StoreLe32(r + 128, static_cast<uint32_t>(static_cast<int32_t>(row.count)));
    // The order of these nine bytes is part of the file format and must match the list in
    // ReadItemRecord.
    const uint8_t flags[] = {row.isHot,     row.isUpgrade,  row.hasNumberTag, row.isNew, row.isOneYuan,
                             row.isFestive, row.isSponsorA, row.isSponsorB,   row.gender};
    std::memcpy(r + 132, flags, sizeof flags);
    PutText(r + 141, 10, row.numberTagText);
    r[151] = row.onSale;
    r[152] = row.hasDollarTag;
    Scramble(r, sizeof r);
    out.insert(out.end(), r, r + sizeof r);
}

void ReadItemRecord(const uint8_t* scrambled, CItemInfo& row) {
    uint8_t r[ITEM_RECORD];
    std::memcpy(r, scrambled, sizeof r);
    Scramble(r, sizeof r);
    row.recordId = LoadLe32(r + 0);
    row.itemId = LoadLe32(r + 4);
    row.category = LoadLe32(r + 8);
    row.currency = r[12];
    row.price = static_cast<int32_t>(LoadLe32(r + 16));
    GetRecordText(row.name, sizeof row.name, r + 20, 50);
    GetRecordText(row.subTabText, sizeof row.subTabText, r + 70, 50);
    row.level = LoadLe16(r + 120);
    row.days = static_cast<int16_t>(LoadLe16(r + 124));
    row.count = static_cast<int16_t>(LoadLe16(r + 128));
    uint8_t* flags[] = {&row.isHot,     &row.isUpgrade,  &row.hasNumberTag, &row.isNew, &row.isOneYuan,
                        &row.isFestive, &row.isSponsorA, &row.isSponsorB,   &row.gender};
    for (size_t i = 0; i < std::size(flags); ++i) *flags[i] = r[132 + i];
    GetRecordText(row.numberTagText, sizeof row.numberTagText, r + 141, 10);
    // The percentage has no place in the record, so each row read from the cache starts at 100.
    row.percent = 100;
    row.onSale = r[151];
    row.hasDollarTag = r[152];
}

}  // namespace

std::string CItemCatalog::CachePath(const char* name) const {
    return m_cacheFolder.empty() ? std::string(name) : m_cacheFolder + "\\" + name;
}

void CItemCatalog::SaveItemInfo() {
    std::vector<uint8_t> out(ITEM_HEADER);
    StoreLe32(out.data(), static_cast<uint32_t>(CACHE_VERSION));
    StoreLe32(out.data() + 4, stamp);
    // One count covers both kinds of row: the set rows follow the ordinary ones in the same record
    // format. Their pieces are not written here but in the set file.
    StoreLe32(out.data() + 8, static_cast<uint32_t>(items.size() + setItems.size()));
    out.reserve(ITEM_HEADER + ITEM_RECORD * (items.size() + setItems.size()) + 1);
    for (const CItemInfo* row : items) WriteItemRecord(out, *row);
    for (const CItemSetInfo* row : setItems) WriteItemRecord(out, *row);
    WriteCheckedFile(CachePath(ITEM_FILE), out);
}

void CItemCatalog::SaveSetInfo() {
    std::vector<uint8_t> out(SET_HEADER);
    StoreLe32(out.data(), static_cast<uint32_t>(setDefinitions.size()));
    for (const CItemSetInfo* set : setDefinitions) {
        uint8_t r[SET_RECORD] = {};
        StoreLe32(r, set->itemId);
        for (int k = 0; k < CItemSetInfo::PIECE_COUNT; ++k) {
            uint8_t* entry = r + 4 + PIECE_ENTRY * static_cast<size_t>(k);
            StoreLe32(entry, set->pieces[k].itemId);
            StoreLe32(entry + 4, static_cast<uint32_t>(static_cast<int32_t>(set->pieces[k].count)));
            PutText(entry + 8, PIECE_NAME, set->pieces[k].name);
        }
        Scramble(r, sizeof r);
        out.insert(out.end(), r, r + sizeof r);
    }
    WriteCheckedFile(CachePath(SET_FILE), out);
    // The definitions are the last part the lists wait for, so the build starts here. It does
    // nothing if the lists were already built.
    BuildLists();
}

void CItemCatalog::LoadItemInfo() {
    loadRequested = 1;
    std::vector<uint8_t> file;
    // The smallest usable file is an empty catalogue: 12 header bytes and the check byte. The test
    // also keeps the subtraction in ReadItemRecords from wrapping below zero.
    if (ReadCheckedFile(CachePath(ITEM_FILE), file) && file.size() >= ITEM_HEADER + 1) {
        fileVersion = static_cast<int32_t>(LoadLe32(file.data()));
        if (fileVersion == CACHE_VERSION) ReadItemRecords(file);
    }
    SendStampReq();
}

bool CItemCatalog::ReadItemRecords(const std::vector<uint8_t>& file) {
    // The count must account for every byte between the header and the check byte.
    const int32_t count = static_cast<int32_t>(LoadLe32(file.data() + 8));
    // Two rows need 12 + 2 x 156 + 1 = 325 bytes. This is tested before the stamp or a row is
    // touched, which is what leaves the catalogue unchanged on refusal.
    if (count < 0 || (file.size() - ITEM_HEADER - 1) != static_cast<size_t>(count) * ITEM_RECORD) return false;
    stamp = LoadLe32(file.data() + 4);
    for (int32_t i = 0; i < count; ++i) {
        auto* row = new CItemInfo();
        ReadItemRecord(file.data() + ITEM_HEADER + ITEM_RECORD * static_cast<size_t>(i), *row);
        AddRow(row, false);
    }
    // Must follow the loop above, because LoadSetInfo copies pieces into the set rows already
    // loaded. Without a usable set file the definitions are requested from page 0, and the item
    // rows still count as read.
    if (!LoadSetInfo()) SendSetPageReq(0);
    return true;
}

bool CItemCatalog::LoadSetInfo() {
    std::vector<uint8_t> file;
    if (!ReadCheckedFile(CachePath(SET_FILE), file) || file.size() < SET_HEADER + 1) return false;
    const int32_t count = static_cast<int32_t>(LoadLe32(file.data()));
    if (count < 0 || (file.size() - SET_HEADER - 1) != static_cast<size_t>(count) * SET_RECORD) return false;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t r[SET_RECORD];
        std::memcpy(r, file.data() + SET_HEADER + SET_RECORD * static_cast<size_t>(i), sizeof r);
        Scramble(r, sizeof r);
        auto* definition = new CItemSetInfo();
        definition->itemId = LoadLe32(r);
        for (int k = 0; k < CItemSetInfo::PIECE_COUNT; ++k) {
            const uint8_t* entry = r + 4 + PIECE_ENTRY * static_cast<size_t>(k);
            CItemInfo& piece = definition->pieces[k];
            piece.itemId = LoadLe32(entry);
            piece.count = static_cast<int16_t>(LoadLe16(entry + 4));
            GetRecordText(piece.name, sizeof piece.name, entry + 8, PIECE_NAME);
        }
        setDefinitions.push_back(definition);
        // Several set rows can share an item id, for example with different prices, so the search
        // goes on after a match and each of them gets its own copy of the pieces.
        for (CItemSetInfo* row : setItems) {
            if (row->itemId != definition->itemId) continue;
            for (int k = 0; k < CItemSetInfo::PIECE_COUNT; ++k) {
                row->pieces[k].itemId = definition->pieces[k].itemId;
                row->pieces[k].count = definition->pieces[k].count;
                std::memcpy(row->pieces[k].name, definition->pieces[k].name, sizeof row->pieces[k].name);
            }
        }
    }
    return true;
}
