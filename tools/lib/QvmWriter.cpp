/*
 * Encrypts an image and splits it: the first 512 bytes go to leadBlock, the rest follows a
 * 1513-byte filler header.
 */
#include "QvmWriter.h"

#include "system/DesCrypt.h"

#include <algorithm>

namespace {
constexpr size_t kHeader = 1 + 756 + 756;
constexpr size_t kLead = 512;
constexpr size_t kKeyed = 1024;
constexpr uint8_t kTailConstant = 0xB7;
}  // namespace

QvmFile WriteQvm(const std::vector<uint8_t>& image, const uint8_t key[8], const uint8_t builtInKey[8]) {
    std::vector<uint8_t> enc = image;
    if (enc.size() > kKeyed) {
        DesCrypt(enc.data(), image.data(), kKeyed, key, 8, DES_ENCIPHER);
        // Subtraction wraps at 256 and undoes itself: 0xC0 becomes 0xF7, and 0xF7 becomes 0xC0
        // again.
        for (size_t i = kKeyed; i < enc.size(); ++i) enc[i] = static_cast<uint8_t>(kTailConstant - image[i]);
    } else {
        // DES works on 8-byte blocks, so 1001 bytes are zero-padded to 1008. Exactly 1024 bytes
        // also take this branch.
        enc.resize((enc.size() + 7) / 8 * 8, 0);
        std::vector<uint8_t> plain = enc;
        DesCrypt(enc.data(), plain.data(), static_cast<uint32_t>(plain.size()), builtInKey, 8, DES_ENCIPHER);
    }
    QvmFile out;
    std::copy(enc.begin(), enc.begin() + kLead, out.leadBlock.begin());
    out.file.assign(kHeader, 0);
    for (size_t i = 0; i < kHeader; ++i) out.file[i] = static_cast<uint8_t>(i * 7);  // unread header bytes
    out.file.insert(out.file.end(), enc.begin() + kLead, enc.end());
    return out;
}
