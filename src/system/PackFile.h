// A file looked up first in the game archive, inside the calling thread's pack, and read from the
// disk when the archive does not hold it. Read-only.
#pragma once

#include "system/DiskFile.h"

#include <cstdint>
#include <string>
#include <vector>

struct ArcEntry;

class CPackFile : public CDiskFile {
public:
    CPackFile() = default;
    ~CPackFile() override = default;

    // False when the thread has no pack, the entry cannot be loaded or the disk file cannot be
    // opened. Never throws.
    bool Open(const std::string& name);
    // Reads the current entry into memory, unscrambling a scrambled one.
    bool LoadEntry();

    void Close() override;
    uint32_t GetSize() override;
    uint32_t Read(void* destination, uint32_t count) override;
    uint32_t Write(const void* source, uint32_t count) override;
    uint32_t WriteByte(uint8_t value) override;
    uint32_t WriteShort(uint16_t value) override;
    uint32_t WriteInt(uint32_t value) override;
    uint32_t Tell() override;
    uint32_t Seek(int32_t distance, uint32_t origin) override;
    bool IsOpen() override;

private:
    bool InArchive() const { return m_pEntry != nullptr; }

    uint32_t m_nPos = 0;
    const ArcEntry* m_pEntry = nullptr;
    std::vector<uint8_t> m_copy;
};

// Opens `name` in the calling thread's pack and reads it whole; false when it does not open.
// A file that opens but cannot be read whole raises CVogException (it is there, but damaged).
bool ReadPackFile(const std::string& name, std::vector<uint8_t>& data);
// The same, with a short read reported as false (and no bytes) instead.
bool ReadPackFileBytes(const std::string& name, std::vector<uint8_t>& bytes);
