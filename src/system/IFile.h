// The file interface every reader of the client goes through. Numbers in the client's binary
// files are little-endian.
#pragma once

#include <cstdint>

class IFile {
public:
    virtual void Close() = 0;
    virtual uint32_t GetSize() = 0;
    // Copies up to `count` bytes; returns how many were copied.
    virtual uint32_t Read(void* destination, uint32_t count) = 0;
    // The small reads do not report a short read: missing bytes read as 0.
    virtual uint8_t ReadByte() = 0;
    virtual uint16_t ReadShort() = 0;
    virtual uint32_t ReadInt() = 0;
    virtual uint32_t Write(const void* source, uint32_t count) = 0;
    virtual uint32_t WriteByte(uint8_t value) = 0;
    virtual uint32_t WriteShort(uint16_t value) = 0;
    virtual uint32_t WriteInt(uint32_t value) = 0;
    virtual uint32_t Tell() = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end
    virtual uint32_t Seek(int32_t distance, uint32_t origin) = 0;
    virtual void Rewind() = 0;
    virtual void SeekToEnd() = 0;
    virtual bool IsOpen() = 0;
    virtual ~IFile() = default;
};

enum FileSeekOrigin : uint32_t { FILE_SEEK_BEGIN = 0, FILE_SEEK_CURRENT = 1, FILE_SEEK_END = 2 };
