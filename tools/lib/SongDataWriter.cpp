/*
 * Turns song data held in memory into the bytes of the client's files, written front to back
 * through a CByteWriter. The files carry no field names or offsets, so the order of the writes is
 * the format. The server configuration takes two stages, a plain body and then its enciphered
 * image; the song list and the dance routine are written in one pass.
 */
#include "SongDataWriter.h"

#include "ByteWriter.h"

#include <string>

ServerConfigBody MakeServerConfigBody(uint32_t version) {
    ServerConfigBody body;
    body.tag = SERVER_CONFIG_TAG;
    body.version = version;
    return body;
}

std::vector<uint8_t> BuildServerConfigBody(const ServerConfigBody& body) {
    CByteWriter out;
    out.FixedText(body.tag, SERVER_CONFIG_TAG_SIZE);
    out.U32(body.version);
    // Each list is preceded by its own length, but the number of lists is not written, so a reader
    // has to know it. The same holds for the difficulty entries below, which have no count at all.
    for (const auto& ids : body.idLists) {
        out.U32(static_cast<uint32_t>(ids.size()));
        for (uint32_t id : ids) out.U32(id);
    }
    for (uint16_t entry : body.randomDifficulty) out.U16(entry);
    for (const auto& records : body.songRecords) {
        out.U32(static_cast<uint32_t>(records.size()));
        for (const ServerSongRecord& r : records) {
            // A record fills 12 bytes: 4 for the number, five single bytes and 3 zeros. `withheld`
            // lies between the third and the fourth flag, so the flags cannot be written in one
            // run.
            out.U32(r.musicNumber);
            out.U8(r.categoryFlags[0]);
            out.U8(r.categoryFlags[1]);
            out.U8(r.categoryFlags[2]);
            out.U8(r.withheld);
            out.U8(r.categoryFlags[3]);
            out.Zeros(3);
        }
    }
    out.U32(static_cast<uint32_t>(body.values.size()));
    for (const ServerValueRecord& v : body.values) {
        out.U32(v.value);
        out.U32(v.flag);
    }
    return out.Bytes();
}

std::vector<uint8_t> BuildServerConfigImage(const ServerConfigBody& body, const CDesVariant::Block& key,
                                            uint32_t header) {
    std::vector<uint8_t> plain = BuildServerConfigBody(body);
    // Rounds up to whole blocks: 21 bytes become 28 / 8 * 8 = 24, and 24 stay 24.
    plain.resize((plain.size() + 7) / 8 * 8, 0);
    CByteWriter out;
    out.U32(header);
    std::vector<uint8_t> image = out.Bytes();
    image.resize(4 + plain.size());
    // The header stays unenciphered, so the output starts at offset 4. The image must have its
    // full size before this call, which writes through a plain pointer.
    CDesVariant(key, DesRules::ServerConfig()).Encipher(plain.data(), image.data() + 4, plain.size());
    return image;
}

std::vector<uint8_t> BuildSongList(const std::vector<CSongEntry>& entries) {
    CByteWriter out;
    // The count has 16 bits, so a list may hold at most 65535 entries.
    out.U16(static_cast<uint16_t>(entries.size()));
    for (const CSongEntry& entry : entries) out.Bytes(entry.m_bytes.data(), entry.m_bytes.size());
    return out.Bytes();
}

std::vector<uint8_t> BuildDanceRoutine(int version, uint32_t routineValue, const std::vector<DanceSegment>& segments) {
    CByteWriter out;
    out.FixedText(CDanceRoutine::Magic(version), CDanceRoutine::MAGIC_SIZE);
    // The version tests add up: a version 2 step also has the fields of version 1. In version 0
    // `routineValue` is not written.
    if (version >= 1) out.U32(routineValue);
    out.Zeros(CDanceRoutine::HEADER_TEXT_SIZE);
    out.U32(static_cast<uint32_t>(segments.size()));
    for (const DanceSegment& segment : segments) {
        out.U32(segment.m_nFirstValue);
        out.U32(segment.m_nSecondValue);
        out.U32(static_cast<uint32_t>(segment.m_steps.size()));
        for (const DanceStep& step : segment.m_steps) {
            out.FixedText(step.m_strMotion, CDanceRoutine::MOTION_NAME_SIZE);
            out.U32(step.m_nStartFrame);
            out.U32(step.m_nEndFrame);
            out.F32(step.m_fDuration);
            if (version >= 1) {
                for (float v : step.m_vTripleA) out.F32(v);
                out.U32(step.m_nValue);
                out.Zeros(4);
            }
            if (version >= 2) {
                for (float v : step.m_vTripleB) out.F32(v);
            }
            if (version >= 3) out.U8(step.m_bPlayToEnd);
        }
    }
    return out.Bytes();
}
