// The block cipher that protects "serverconfig.dat": DES with its tables and sixteen rounds kept,
// but three rules changed (bit order, S-box output order, no final swap). The rules are switches so
// the same code also runs plain DES, which is how its tables are checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct DesRules {
    bool lsbFirstBits = false;   // bit 1 of a block or key is bit 0 of its first byte
    bool sboxLsbFirst = false;   // an S-box result enters the block least significant bit first
    bool keepFinalHalves = false;  // no exchange of the halves after round 16

    static constexpr DesRules Standard() { return {}; }
    static constexpr DesRules ServerConfig() { return {true, true, true}; }
};

class CDesVariant {
public:
    using Block = std::array<uint8_t, 8>;

    CDesVariant(const Block& key, DesRules rules);

    Block EncipherBlock(const Block& in) const;
    Block DecipherBlock(const Block& in) const;

    // ECB over a whole buffer; false (and nothing written) when `size` is not a multiple of 8.
    bool Encipher(const uint8_t* in, uint8_t* out, size_t size) const;
    bool Decipher(const uint8_t* in, uint8_t* out, size_t size) const;

private:
    uint64_t Crypt(uint64_t block, bool decipher) const;
    uint64_t ToBits(const Block& bytes) const;
    Block FromBits(uint64_t bits) const;

    DesRules m_rules;
    std::array<uint64_t, 16> m_subkeys{};  // 48 bits each
};
