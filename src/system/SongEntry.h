// Song records as the song lists and the arrow-sequence table store them. Each keeps its bytes as
// read (the play states read fields that these accessors do not name) and reads its fields
// little-endian at their offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/ByteFields.h"

// One 756-byte entry of a "Songlist.dat".
class CSongEntry {
public:
    static constexpr uint32_t SIZE = 756;
    static constexpr uint32_t KIND_KEYBOARD = 1;

    std::array<uint8_t, SIZE> m_bytes{};

    std::string GetChartFile() const { return bytes::GetText(&m_bytes[0], 32); }
    std::string GetRoutineFile() const { return bytes::GetText(&m_bytes[32], 32); }
    std::string GetIconFile() const { return bytes::GetText(&m_bytes[64], 132); }
    std::string GetTitle() const { return bytes::GetText(&m_bytes[564], 64); }
    std::string GetArtist() const { return bytes::GetText(&m_bytes[628], 32); }
    std::string GetMaker() const { return bytes::GetText(&m_bytes[660], 68); }
    // The chart name with its last four characters replaced by ".ogg".
    std::string GetMusicFile() const {
        const std::string chart = GetChartFile();
        return chart.substr(0, chart.size() >= 4 ? chart.size() - 4 : 0) + ".ogg";
    }

    // n = 1..4; flags 1-3 sit at 196-198, flag 4 at 451.
    uint8_t GetCategoryFlag(int n) const { return m_bytes[CategoryOffset(n)]; }
    void SetCategoryFlag(int n, uint8_t v) { m_bytes[CategoryOffset(n)] = v; }

    uint32_t GetKind() const { return LoadLe32(&m_bytes[452]); }
    bool IsKeyboardSong() const { return GetKind() == KIND_KEYBOARD; }
    uint32_t GetMusicId() const { return LoadLe32(&m_bytes[456]); }
    void SetMusicId(uint32_t id) { StoreLe32(&m_bytes[456], id); }
    uint32_t GetMusicNumber() const { return GetMusicId() % 10000; }
    float GetTempo() const { return bytes::GetF32(&m_bytes[472]); }
    // d = difficulty 0..2
    uint16_t GetLevel(int d) const { return LoadLe16(&m_bytes[476 + 2 * d]); }
    uint32_t GetNoteCount(int d) const { return LoadLe32(&m_bytes[496 + 4 * d]); }
    uint32_t GetResultNumber(int d) const { return LoadLe32(&m_bytes[508 + 4 * d]); }
    uint32_t GetLength(int d) const { return LoadLe32(&m_bytes[728 + 4 * d]); }

    // For the writers of song lists (tools, fixtures).
    void SetChartFile(const std::string& s) { bytes::SetText(&m_bytes[0], 32, s); }
    void SetRoutineFile(const std::string& s) { bytes::SetText(&m_bytes[32], 32, s); }
    void SetIconFile(const std::string& s) { bytes::SetText(&m_bytes[64], 132, s); }
    void SetTitle(const std::string& s) { bytes::SetText(&m_bytes[564], 64, s); }
    void SetArtist(const std::string& s) { bytes::SetText(&m_bytes[628], 32, s); }
    void SetMaker(const std::string& s) { bytes::SetText(&m_bytes[660], 68, s); }
    void SetKind(uint32_t kind) { StoreLe32(&m_bytes[452], kind); }
    void SetTempo(float bpm) { bytes::SetF32(&m_bytes[472], bpm); }
    void SetLevel(int d, uint16_t v) { StoreLe16(&m_bytes[476 + 2 * d], v); }
    void SetNoteCount(int d, uint32_t v) { StoreLe32(&m_bytes[496 + 4 * d], v); }
    void SetResultNumber(int d, uint32_t v) { StoreLe32(&m_bytes[508 + 4 * d], v); }
    void SetLength(int d, uint32_t v) { StoreLe32(&m_bytes[728 + 4 * d], v); }

    // Seven bands of 200 notes: below 200 is 0, 1200 and above is 6.
    static int NoteCountBand(uint32_t noteCount) { return noteCount >= 1200 ? 6 : static_cast<int>(noteCount / 200); }

private:
    static size_t CategoryOffset(int n) { return n >= 4 ? 451 : 195 + static_cast<size_t>(n < 1 ? 1 : n); }
};

// One 1664-byte record of the arrow-sequence mode's song table.
class CArrowSongEntry {
public:
    static constexpr uint32_t SIZE = 1664;

    std::array<uint8_t, SIZE> m_bytes{};

    uint32_t GetSongNumber() const { return LoadLe32(&m_bytes[4]); }
    float GetTempo() const { return bytes::GetF32(&m_bytes[1216]); }
    // The text cells of the row: the file name behind the song's pictures and preview, the
    // producer and the song's name (also its music file "QKMusic\<name>.ogg").
    std::string GetFileName() const { return bytes::GetText(&m_bytes[8], 400); }
    std::string GetProducer() const { return bytes::GetText(&m_bytes[408], 400); }
    std::string GetName() const { return bytes::GetText(&m_bytes[808], 400); }
    int32_t GetLastBar() const { return static_cast<int32_t>(LoadLe32(&m_bytes[1644])); }
    // The song runs to the end of its dancing section: four beats a bar at its tempo.
    uint32_t GetDurationSeconds() const {
        const float bpm = GetTempo();
        const int32_t bars = GetLastBar();
        if (!(bpm > 0.0f) || bars <= 0) return 0;
        // A damaged row must not overflow the conversion: 99 minutes 59 at most.
        const double seconds = static_cast<double>(bars) * 240.0 / static_cast<double>(bpm) + 0.5;
        return seconds >= 5999.0 ? 5999u : static_cast<uint32_t>(seconds);
    }
    void SetFileName(const std::string& s) { bytes::SetText(&m_bytes[8], 400, s); }
    void SetProducer(const std::string& s) { bytes::SetText(&m_bytes[408], 400, s); }
    void SetName(const std::string& s) { bytes::SetText(&m_bytes[808], 400, s); }
    void SetLastBar(int32_t bar) { StoreLe32(&m_bytes[1644], static_cast<uint32_t>(bar)); }
    void SetSongNumber(uint32_t n) { StoreLe32(&m_bytes[4], n); }
    void SetTempo(float bpm) { bytes::SetF32(&m_bytes[1216], bpm); }
    // n = 1..3
    uint32_t GetCategoryFlag(int n) const { return LoadLe32(&m_bytes[CategoryOffset(n)]); }
    void SetCategoryFlag(int n, uint32_t v) { StoreLe32(&m_bytes[CategoryOffset(n)], v); }

private:
    static size_t CategoryOffset(int n) { return n <= 1 ? 1636 : (n == 2 ? 1648 : 1652); }
};

// A "Songlist.dat" image: a u16 count, then that many 756-byte entries. False (and `out` left
// empty) when the image is shorter than its count claims.
bool ParseSongList(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CSongEntry>>& out);
