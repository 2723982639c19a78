// A plain read-only file that can also read from a memory image instead of the disk.
#pragma once

#include "system/DiskFile.h"

#include <cstdint>
#include <string>
#include <string_view>

class CWinFile {
public:
    enum SeekMethod { SEEK_BEGIN = 0, SEEK_CURRENT = 1, SEEK_END_OF_FILE = 2 };

    CWinFile() = default;
    ~CWinFile();
    CWinFile(const CWinFile&) = delete;
    CWinFile& operator=(const CWinFile&) = delete;

    // Opens a game-folder file name ('\' separators) for reading; closes a previous one first.
    bool OpenRead(std::string_view name);
    // Reads from `image` (kept by the caller) from position 0 instead of a file.
    void AttachMemory(const uint8_t* image, uint32_t length);
    bool IsOpen() const;

    // Bytes read; 0 on failure, for a null buffer or n = 0.
    uint32_t Read(void* buffer, uint32_t n);
    // File: exactly n bytes. Memory: false at or past the end, else n bytes or what is left.
    bool ReadExact(void* buffer, uint32_t n);
    bool SeekTo(int64_t distance, SeekMethod method);
    bool SeekAbsolute(uint32_t offset);
    bool SeekRelative(int64_t distance);
    // Bytes between the position and the end (0 when nothing is open or past the end).
    uint64_t Remaining() const;

    void CloseFile();
    // Leaves memory mode and closes the file; hands the attached image back (the caller frees it).
    const uint8_t* Close();

    const std::string& Path() const { return m_path; }

protected:
    std::string m_path;
    mutable CDiskFile m_disk;  // its queries are not const
    bool m_memoryMode = false;
    const uint8_t* m_image = nullptr;
    uint32_t m_memPos = 0;
    uint32_t m_memLength = 0;
};

// The plain file reader under the name the song lists use.
using CFileReader = CWinFile;
