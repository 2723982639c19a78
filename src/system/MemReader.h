// A reader over a block of memory that stays owned by the caller; mostly used to walk text
// files line by line.
#pragma once

#include "system/IFile.h"

#include <cstdint>

class CMemReader : public IFile {
public:
    // Line buffers are 260 bytes: at most 259 characters and the terminator.
    static constexpr uint32_t LINE_SIZE = 260;

    void Attach(const void* data, uint32_t size);
    uint32_t Read(void* destination, uint32_t count) override;
    // The next non-empty line without its CR and LF; false at the end of the data or at a NUL.
    // A longer line is cut to 259 characters and the rest of it skipped.
    bool ReadLine(char (&line)[LINE_SIZE]);
    // origin 0 sets the position, 1 moves it, any other goes to the end; returns the position.
    uint32_t Seek(int32_t distance, uint32_t origin) override;

    // The rest of the interface does nothing here.
    void Close() override {}
    uint32_t GetSize() override { return 0; }
    uint8_t ReadByte() override { return 0; }
    uint16_t ReadShort() override { return 0; }
    uint32_t ReadInt() override { return 0; }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t WriteByte(uint8_t) override { return 0; }
    uint32_t WriteShort(uint16_t) override { return 0; }
    uint32_t WriteInt(uint32_t) override { return 0; }
    uint32_t Tell() override { return 0; }
    void Rewind() override {}
    void SeekToEnd() override {}
    bool IsOpen() override { return false; }

private:
    const uint8_t* m_pData = nullptr;
    uint32_t m_nPos = 0;
    uint32_t m_nSize = 0;
};
