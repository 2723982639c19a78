/*
 * Turns an enciphered configuration image into a ServerConfigBody. ReadServerConfigImage deciphers
 * what follows the first four bytes into a scratch buffer and passes it to ParseServerConfigBody,
 * which walks one cursor from front to back, so the order of the reads is the layout of the body.
 * The fixed fields have no check of their own; the Ok() test in the next ReadList covers them.
 */
#include "system/ServerConfigFile.h"

#include <cstring>

#include "system/ByteFields.h"

namespace {

// "list": an i32 count, nothing for a count of 0 or less; the items must all be there.
template <typename ReadItem>
bool ReadList(bytes::Cursor& in, size_t itemSize, ReadItem readItem) {
    const int32_t count = in.I32();
    if (!in.Ok()) return false;
    if (count <= 0) return true;
    // Tested before the loop, so a huge count cannot make it push items for absent bytes: 3 items
    // of 12 bytes need 36.
    if (!in.CanHold(static_cast<uint64_t>(count), itemSize)) return false;
    for (int32_t i = 0; i < count; ++i) readItem();
    return in.Ok();
}

}  // namespace

ServerConfigStatus ParseServerConfigBody(const uint8_t* body, size_t size, ServerConfigBody& out) {
    out = ServerConfigBody{};
    bytes::Cursor in(body, size);
    char tag[SERVER_CONFIG_TAG_SIZE];
    if (!in.Take(tag, sizeof tag)) return ServerConfigStatus::Damaged;
    out.tag.assign(tag, sizeof tag);
    if (std::memcmp(tag, SERVER_CONFIG_TAG, SERVER_CONFIG_TAG_SIZE) != 0) return ServerConfigStatus::TagMismatch;

    out.version = in.U32();
    for (auto& list : out.idLists) {
        if (!ReadList(in, 4, [&] { list.push_back(in.U32()); })) return ServerConfigStatus::Damaged;
    }
    for (auto& entry : out.randomDifficulty) entry = in.U16();
    for (auto& records : out.songRecords) {
        const bool ok = ReadList(in, 12, [&] {
            ServerSongRecord r;
            r.musicNumber = in.U32();
            r.categoryFlags[0] = in.U8();
            r.categoryFlags[1] = in.U8();
            r.categoryFlags[2] = in.U8();
            // This byte sits between the third and fourth flags; 4 + 5 + 3 skipped bytes make the
            // 12 given to ReadList.
            r.withheld = in.U8();
            r.categoryFlags[3] = in.U8();
            in.Skip(3);
            records.push_back(r);
        });
        if (!ok) return ServerConfigStatus::Damaged;
    }
    const bool ok = ReadList(in, 8, [&] {
        ServerValueRecord r;
        r.value = in.U32();
        r.flag = in.U32();
        out.values.push_back(r);
    });
    // Bytes after the last list are the padding of the final cipher block.
    return ok ? ServerConfigStatus::Ok : ServerConfigStatus::Damaged;
}

ServerConfigStatus ReadServerConfigImage(const uint8_t* image, size_t size, const CDesVariant::Block& key,
                                         ServerConfigBody& out) {
    out = ServerConfigBody{};
    // The first test keeps size - 4 from wrapping. A 20-byte image leaves 16 bytes, two whole
    // blocks.
    if (size < 4 || (size - 4) % 8 != 0) return ServerConfigStatus::Damaged;
    std::vector<uint8_t> body(size - 4, 0);
    CDesVariant cipher(key, DesRules::ServerConfig());
    cipher.Decipher(image + 4, body.data(), body.size());
    return ParseServerConfigBody(body.data(), body.size(), out);
}
