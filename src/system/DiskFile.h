// A plain file of the game folder. Names are Windows names (see plat::ResolveGamePath).
#pragma once

#include "system/IFile.h"

#include <cstdint>
#include <string>

class CDiskFile : public IFile {
public:
    CDiskFile() = default;
    ~CDiskFile() override;
    CDiskFile(const CDiskFile&) = delete;
    CDiskFile& operator=(const CDiskFile&) = delete;

    // Opens an existing regular file for reading.
    bool Open(const std::string& name);
    // mode 1 creates or truncates; any other mode opens or creates, and mode 2 then appends.
    bool OpenWrite(const std::string& name, int32_t mode);

    void Close() override;
    uint32_t GetSize() override;
    uint32_t Read(void* destination, uint32_t count) override;
    uint8_t ReadByte() override;
    uint16_t ReadShort() override;
    uint32_t ReadInt() override;
    uint32_t Write(const void* source, uint32_t count) override;
    uint32_t WriteByte(uint8_t value) override;
    uint32_t WriteShort(uint16_t value) override;
    uint32_t WriteInt(uint32_t value) override;
    uint32_t Tell() override;
    // Returns the new position, or INVALID_SEEK when the move fails.
    uint32_t Seek(int32_t distance, uint32_t origin) override;
    void Rewind() override;
    void SeekToEnd() override;
    bool IsOpen() override;

    // Reads at an explicit offset without moving the file position, so that several threads
    // can load from one shared file at once. Returns false unless all `count` bytes were read.
    bool ReadAt(uint64_t offset, void* destination, uint32_t count);
    // The size without the 32-bit limit of GetSize.
    uint64_t GetSize64();

    static constexpr uint32_t INVALID_SEEK = 0xFFFFFFFFu;

private:
    bool OpenWithFlags(const std::string& name, int flags);

    int m_hFile = -1;
};
