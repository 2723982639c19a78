// The item text table: a text of up to 127 characters per item id, read once at start-up from
// "proifo.idx" and "proifo.dat" in the pack "Datas.bin".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CProifoTable {
public:
    static constexpr size_t RECORD_SIZE = 128;

    CProifoTable();
    virtual ~CProifoTable();
    CProifoTable(const CProifoTable&) = delete;
    CProifoTable& operator=(const CProifoTable&) = delete;

    static CProifoTable* Instance();

    // A missing or damaged pair of files stores nothing.
    virtual void Load();
    virtual void Clear();
    // `destination` holds RECORD_SIZE bytes; false for null or an unknown id.
    virtual bool GetText(uint32_t id, char* destination) const;
    virtual bool GetString(uint32_t id, std::string& destination) const;
    // An empty table leaves `destination` as it is.
    virtual void CopyTo(std::unordered_map<uint32_t, std::string>& destination) const;
    virtual size_t GetCount() const;

    void Release() { Clear(); }

    // Reads the two files' bytes into `entries` (in file order); false when they do not fit
    // together (short index, fewer text records than ids).
    static bool Parse(const std::vector<uint8_t>& index, const std::vector<uint8_t>& texts,
                      std::vector<std::pair<uint32_t, std::string>>& entries);

private:
    std::unordered_map<uint32_t, std::string> m_texts;
};
