/*
 * Serialises keysound samples into one byte vector, in the M30 or the section layout. Both writers
 * reserve the full size, append a header with zero placeholders, append the samples, and fill in
 * the sizes or offsets once they are known. ScrambleZtmData does the scrambling for both; the
 * caller owns the running key, and that is where the layouts differ.
 */
#include "ZtmWriter.h"

#include "ByteAppend.h"
#include "sound/ZtmScramble.h"

#include <cstring>

namespace {

// Writes four bytes whatever the length: "M30" becomes M, 3, 0 and a zero byte. Once the
// terminator is met, `ended` stops further reads, so a shorter text is not read past its end.
void PutSignature(std::vector<uint8_t>& b, const char* signature) {
    for (int i = 0, ended = 0; i < 4; ++i) {
        ended = ended || signature[i] == '\0';
        b.push_back(ended ? 0 : static_cast<uint8_t>(signature[i]));
    }
}
// Copies at most 31 bytes, so the 32-byte field always ends in zero; a longer name is cut.
void PutName(std::vector<uint8_t>& b, const std::string& name) {
    char field[32] = {};
    std::strncpy(field, name.c_str(), 31);
    b.insert(b.end(), field, field + 32);
}

}  // namespace

// The steps run in a fixed order, each on the bytes the one before left, and none changes the
// length. The key and counter are read and updated only when FLAG_INVERT is set.
std::vector<uint8_t> ScrambleZtmData(std::vector<uint8_t> plain, uint32_t flags, uint8_t& runningKey,
                                     uint8_t& bitCounter) {
    const auto n = static_cast<uint32_t>(plain.size());
    if (flags & ztm::FLAG_XOR) ztm::ApplyWordXor(plain.data(), n);
    if (flags & ztm::FLAG_SUBSTITUTE) ztm::ApplySubstitution(plain.data(), n);
    if (flags & ztm::FLAG_INVERT) {
        ztm::RunningKey state{runningKey, bitCounter};
        ztm::ApplyInversion(plain.data(), n, state);
        runningKey = state.key;
        bitCounter = state.counter;
    }
    if (!(flags & (ztm::FLAG_BLOCKS16 | ztm::FLAG_BLOCKS17))) return plain;
    std::vector<uint8_t> stored(plain.size());
    // The shuffle writes to a second buffer. If both block flags are set, FLAG_BLOCKS16 decides.
    ztm::ShuffleBlocks(plain.data(), stored.data(), n, !(flags & ztm::FLAG_BLOCKS16));
    return stored;
}

std::vector<uint8_t> WriteZtmM30(const std::vector<ZtmSampleIn>& samples, uint32_t flags, const char* signature,
                                 uint32_t version) {
    std::vector<uint8_t> out;
    size_t total = 28;
    for (const ZtmSampleIn& s : samples) total += 52 + s.data.size();
    out.reserve(total);
    PutSignature(out, signature);
    AppendLe32(out, version);
    AppendLe32(out, flags);
    AppendLe32(out, static_cast<uint32_t>(samples.size()));
    AppendLe32(out, 28);
    AppendLe32(out, 0);  // payload size, filled in below
    AppendLe32(out, 0);
    for (const ZtmSampleIn& s : samples) {
        PutName(out, s.name);
        // The plain size also serves as the stored size, since scrambling keeps the length.
        AppendLe32(out, static_cast<uint32_t>(s.data.size()));
        AppendLe32(out, s.codecKind);
        AppendLe32(out, s.bankFlags);
        AppendLe32(out, s.number);
        AppendLe32(out, s.decodedSize);
        uint8_t key = ztm::RUNNING_KEY_START;  // every sample starts the running key afresh
        uint8_t counter = 0;
        std::vector<uint8_t> stored = ScrambleZtmData(s.data, flags, key, counter);
        out.insert(out.end(), stored.begin(), stored.end());
    }
    // Offset 20 is the sixth header word. The payload includes the sample headers: one sample of
    // 100 bytes gives 52 + 100 = 152.
    StoreLe32(out.data() + 20, static_cast<uint32_t>(out.size() - 28));
    return out;
}

std::vector<uint8_t> WriteZtmSections(const char* signature, uint32_t version, const std::vector<ZtmSampleIn>& first,
                                      const std::vector<ZtmSampleIn>& second) {
    const uint32_t flags = ztm::SectionFlagsForVersion(version);
    std::vector<uint8_t> out;
    size_t total = 20;
    for (const ZtmSampleIn& s : first) total += 56 + s.data.size();
    for (const ZtmSampleIn& s : second) total += 36 + s.data.size();
    out.reserve(total);
    PutSignature(out, signature);
    // The counts are 16 bits wide, so each bank may hold at most 65535 samples.
    AppendLe16(out, static_cast<uint16_t>(first.size()));
    AppendLe16(out, static_cast<uint16_t>(second.size()));
    AppendLe32(out, 20);
    AppendLe32(out, 0);  // second-section offset, filled in below
    AppendLe32(out, 0);  // file size, filled in below
    uint8_t key = ztm::RUNNING_KEY_START;  // runs on from sample to sample through the section
    uint8_t counter = 0;
    for (const ZtmSampleIn& s : first) {
        PutName(out, s.name);
        uint8_t format[20] = {};
        WriteWaveFormat(s.format, format);
        out.insert(out.end(), format, format + 20);
        AppendLe32(out, static_cast<uint32_t>(s.data.size()));
        std::vector<uint8_t> stored = ScrambleZtmData(s.data, flags, key, counter);
        out.insert(out.end(), stored.begin(), stored.end());
    }
    // The first section ends here: with one sample of 100 bytes the second starts at 20 + 56 + 100
    // = 176.
    StoreLe32(out.data() + 12, static_cast<uint32_t>(out.size()));
    for (const ZtmSampleIn& s : second) {
        PutName(out, s.name);
        AppendLe32(out, static_cast<uint32_t>(s.data.size()));
        out.insert(out.end(), s.data.begin(), s.data.end());
    }
    StoreLe32(out.data() + 16, static_cast<uint32_t>(out.size()));
    return out;
}
