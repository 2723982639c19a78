/*
 * Splits a song list image into separately owned fixed-size entries; the length is checked once up
 * front, so the copies in the loop need no check.
 */
#include "system/SongEntry.h"

bool ParseSongList(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CSongEntry>>& out) {
    out.clear();
    bytes::Cursor in(data, size);
    const uint16_t count = in.U16();
    if (!in.CanHold(count, CSongEntry::SIZE)) return false;
    out.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<CSongEntry>();
        in.Take(entry->m_bytes.data(), CSongEntry::SIZE);
        out.push_back(std::move(entry));
    }
    return true;
}
