/*
 * Reads a bit mask and answers whether the bit of a cell is set. LoadFromFile fetches the bytes,
 * and LoadFromBytes checks the header against their size before it touches a member. IsWalkable
 * reads through GetWord, which uses m_nWords to choose between the inline word and the vector, so
 * count and storage must change together.
 */
#include "scene/IdBitSet.h"


#include "system/ByteReader.h"
#include "system/PackFile.h"
#include "system/RuntimeLog.h"

namespace {
constexpr size_t kMaskHeaderBytes = 12;
}

void CIdBitSet::Reset() {
    m_nInlineWord = 0;
    m_words.clear();
    m_words.shrink_to_fit();
    m_nWords = 1;
    m_nBits = 1;
}

bool CIdBitSet::LoadFromFile(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!ReadPackFileBytes(fileName, bytes)) return false;
    std::string why;
    if (LoadFromBytes(bytes.data(), bytes.size(), &why)) return true;
    // A mask the walk test could read past is no mask: nothing walks.
    Reset();
    LOG_ERROR("CIdBitSet::LoadFromFile", "walk mask refused (" + why + "): " + fileName);
    return false;
}

bool CIdBitSet::LoadFromBytes(const uint8_t* data, size_t size, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (size < kMaskHeaderBytes) return refuse("short header");
    CByteReader reader(data, static_cast<uint32_t>(size));
    const int32_t bits = static_cast<int32_t>(reader.U32());
    const uint32_t words = reader.U32();
    reader.U32();  // reserved
    if (bits < 0) return refuse("negative bit count");
    // Dividing the size avoids the overflow that multiplying a huge word count by 4 could cause.
    if (words > (size - kMaskHeaderBytes) / 4) return refuse("words beyond the file");
    if (static_cast<uint64_t>(bits) > 32ull * words) return refuse("more bits than words");
    std::vector<uint32_t> read(words);
    for (uint32_t& word : read) word = reader.U32();
    m_words.clear();
    m_nInlineWord = 0;
    // Zero words pass too; the bit count is then 0 and no cell is walkable.
    if (words == 1)
        m_nInlineWord = read[0];
    else if (words > 1)
        m_words = std::move(read);
    m_nWords = words;
    m_nBits = bits;
    return true;
}

bool CIdBitSet::IsWalkable(int32_t index) const {
    if (index < 0 || index >= m_nBits) return false;
    // Cell 70 is bit 6 of word 2, counted from the lowest bit.
    const uint32_t word = GetWord(static_cast<uint32_t>(index) / 32);
    return (word >> (static_cast<uint32_t>(index) % 32)) & 1u;
}

uint32_t CIdBitSet::GetWord(uint32_t index) const {
    if (index >= m_nWords) return 0;
    return m_nWords == 1 ? m_nInlineWord : m_words[index];
}

int32_t CIdBitSet::CountWalkable() const {
    int32_t count = 0;
    for (int32_t i = 0; i < m_nBits; ++i) count += IsWalkable(i) ? 1 : 0;
    return count;
}
