// The walk mask of a scene: a bit set read from a ".msk" file, one bit per floor cell, a set bit
// walkable. The actor walk code maps a floor position to a cell index and asks IsWalkable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CIdBitSet {
public:
    // One word of one bit, clear: nothing is walkable.
    CIdBitSet() = default;
    CIdBitSet(const CIdBitSet&) = delete;
    CIdBitSet& operator=(const CIdBitSet&) = delete;

    // Replaces the set with a mask file of the calling thread's pack. False with the set
    // unchanged when the file does not open; false with the set cleared (and a log entry) when
    // the file is damaged: too short for its words, or more bits than its words hold.
    bool LoadFromFile(const std::string& fileName);
    // The same for a file image already in memory; `why` receives the reason of a refusal.
    bool LoadFromBytes(const uint8_t* data, size_t size, std::string* why);
    // Back to one clear bit.
    void Reset();

    // Whether cell `index` may be walked on: false below 0 and from the bit count on.
    bool IsWalkable(int32_t index) const;
    int32_t GetBitCount() const { return m_nBits; }
    uint32_t GetWordCount() const { return m_nWords; }
    // Word i of the set (0 outside).
    uint32_t GetWord(uint32_t index) const;
    // A set of more than one word keeps its words in an array of its own.
    bool HasOwnedWords() const { return m_nWords > 1; }
    // Cells set, for tools and tests.
    int32_t CountWalkable() const;

private:
    uint32_t m_nInlineWord = 0;
    std::vector<uint32_t> m_words;  // used when the set has more than one word
    uint32_t m_nWords = 1;
    int32_t m_nBits = 1;
};
