// The envelope of a song's chart and music containers and the one check every reader of them
// runs: size, magic and version against the server's check record, the CRC of the record's key
// area, the CRC of the payload, then the unscrambling of both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t NOTE_INFO_BYTES = 84;
// The container file's own header, never read: the payload starts behind it.
constexpr uint32_t NOTE_FILE_HEADER_BYTES = 756;

// The 84-byte check record the server sends for the chart and for the music of every game start.
struct NoteInfo {
    std::array<uint8_t, NOTE_INFO_BYTES> bytes{};

    static NoteInfo FromBytes(const uint8_t* p);
    uint32_t Version() const;
    uint32_t Size() const;
    uint32_t AreaKey() const;
    uint32_t AreaCrc() const;
    // Valid only once the key area is unscrambled.
    uint32_t PayloadKey() const;
    uint32_t PayloadCrc() const;
    bool HasMagic() const;
};

enum class NoteCheck : int32_t {
    Ok = 0,
    Missing,   // the file does not open: no error at this level
    Damaged0,  // size, magic or version
    Damaged1,  // CRC of the record's key area
    Damaged2,  // CRC of the payload
};

// The text a damaged container is reported with ("" for Ok and Missing).
const char* NoteCheckText(NoteCheck result);

// Checks a whole container image against `info` and, on Ok, leaves the unscrambled payload in
// `payload`. The record is checked on a copy: the caller's record stays as received, so one record
// serves any number of loads. `headerBytes` is 756 for the containers of the music folders and 84
// for the tutorial chart, whose record is its own first 84 bytes.
NoteCheck CheckNoteContainer(const uint8_t* file, size_t fileSize, uint32_t headerBytes, const NoteInfo& info,
                             std::vector<uint8_t>& payload);

// Reads the plain disk file (never the archive) and checks it. A null `info` takes the record from
// the file's first 84 bytes (the tutorial form, `headerBytes` 84).
NoteCheck ReadNoteContainer(const std::string& path, uint32_t headerBytes, const NoteInfo* info,
                            std::vector<uint8_t>& payload);
