/*
 * Reads a container from disk and hands its payload back unscrambled. ReadNoteContainer loads the
 * whole image and picks the check record, the caller's or the file's own first bytes, and
 * CheckNoteContainer then tests it step by step. The order is fixed: the payload's key and CRC lie
 * in the record's scrambled area, so that area is checked and unscrambled first.
 */
#include "note/NoteContainer.h"

#include <cstring>

#include "sound/Crc32.h"
#include "system/DiskFile.h"
#include "system/LittleEndian.h"

namespace {

constexpr uint32_t NOTECONT_AREA_BEGIN = 32;
constexpr uint32_t NOTECONT_AREA_CRC_END = 64;

}  // namespace

NoteInfo NoteInfo::FromBytes(const uint8_t* p) {
    NoteInfo info;
    std::memcpy(info.bytes.data(), p, NOTE_INFO_BYTES);
    return info;
}

uint32_t NoteInfo::Version() const { return LoadLe32(&bytes[4]); }
uint32_t NoteInfo::Size() const { return LoadLe32(&bytes[8]); }
uint32_t NoteInfo::AreaKey() const { return LoadLe32(&bytes[12]); }
uint32_t NoteInfo::AreaCrc() const { return LoadLe32(&bytes[16]); }
uint32_t NoteInfo::PayloadKey() const { return LoadLe32(&bytes[36]); }
uint32_t NoteInfo::PayloadCrc() const { return LoadLe32(&bytes[40]); }
bool NoteInfo::HasMagic() const { return std::memcmp(bytes.data(), "vogm", 4) == 0; }

const char* NoteCheckText(NoteCheck result) {
    switch (result) {
        case NoteCheck::Damaged0: return "Note文件破损[0]!";
        case NoteCheck::Damaged1: return "Note文件破损[1]!";
        case NoteCheck::Damaged2: return "Note文件破损[2]!";
        default: return "";
    }
}

NoteCheck CheckNoteContainer(const uint8_t* file, size_t fileSize, uint32_t headerBytes, const NoteInfo& info,
                             std::vector<uint8_t>& payload) {
    payload.clear();
    // A file shorter than its header cannot be what any record describes.
    if (fileSize < headerBytes ||
        uint64_t(info.Size()) + (headerBytes - NOTE_INFO_BYTES) != uint64_t(fileSize) || !info.HasMagic() ||
        info.Version() != 1) {
        // Size counts the 84-byte record plus the payload, while the file has headerBytes in front
        // of the payload. A Size of 1084 means 1000 payload bytes, so with a 756-byte header the
        // file must have 1756.
        return NoteCheck::Damaged0;
    }
    NoteInfo plain = info;
    uint8_t* area = plain.bytes.data() + NOTECONT_AREA_BEGIN;
    // This CRC covers bytes 32 to 63 while they are still scrambled, although the unscrambling
    // below runs on to byte 83.
    if (Crc32(area, NOTECONT_AREA_CRC_END - NOTECONT_AREA_BEGIN) != plain.AreaCrc()) return NoteCheck::Damaged1;
    DescrambleBytes(plain.AreaKey(), area, plain.bytes.data() + NOTE_INFO_BYTES);
    const uint32_t length = uint32_t(fileSize - headerBytes);
    // Also taken over the bytes as stored in the file; the payload is filled only once they match,
    // so a failed check returns it empty.
    if (Crc32(file + headerBytes, length) != plain.PayloadCrc()) return NoteCheck::Damaged2;
    payload.assign(file + headerBytes, file + fileSize);
    DescrambleBytes(plain.PayloadKey(), payload.data(), payload.data() + payload.size());
    return NoteCheck::Ok;
}

NoteCheck ReadNoteContainer(const std::string& path, uint32_t headerBytes, const NoteInfo* info,
                            std::vector<uint8_t>& payload) {
    payload.clear();
    CDiskFile file;
    if (!file.Open(path)) return NoteCheck::Missing;
    const uint64_t size = file.GetSize64();
    // No container comes near this; a larger file is not read into memory.
    if (size > (256u << 20)) return NoteCheck::Damaged0;
    std::vector<uint8_t> image(static_cast<size_t>(size));
    if (size != 0 && !file.ReadAt(0, image.data(), uint32_t(size))) return NoteCheck::Damaged0;
    file.Close();
    if (info) return CheckNoteContainer(image.data(), image.size(), headerBytes, *info, payload);
    if (image.size() < NOTE_INFO_BYTES) return NoteCheck::Damaged0;
    const NoteInfo own = NoteInfo::FromBytes(image.data());
    return CheckNoteContainer(image.data(), image.size(), headerBytes, own, payload);
}
