/*
 * Checks CZtmReader by writing containers with ZtmWriter, opening them from memory or from a file,
 * and comparing what is read with what went in. Two layouts are covered: the M30 form, whose
 * header carries the scrambling flags, and the older form with two sections, where the signature
 * or a version number decides them. A walk goes from Open through FirstSample and NextSample, with
 * ReadSample called on the current sample when its data is wanted. Later tests patch or cut good
 * images to show what is refused and what is still read.
 */
#include "AudioSynth.h"
#include "TempFolder.h"
#include "ZtmWriter.h"
#include "platform/core/Path.h"
#include "sound/ZtmReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The i >> 3 term keeps the pattern from repeating every 256 bytes: it repeats after 2048 instead.
// Blocks that are swapped or unscrambled at the wrong offset therefore show up in the comparison.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 3));
    return out;
}

// PCM behind its 18-byte wave format, as the PCM codec stores it.
std::vector<uint8_t> PcmWave(const std::vector<uint8_t>& pcm, const WaveFormat& f) {
    std::vector<uint8_t> out(18 + pcm.size());
    WriteWaveFormat(f, out.data());
    std::copy(pcm.begin(), pcm.end(), out.begin() + 18);
    return out;
}

// One sample as the walk returned it. pcm stays empty for a sample without data.
struct Read {
    ZtmSampleHeader header;
    std::vector<uint8_t> pcm;
    WaveFormat format;
};

// Walks every sample and reads it; a sample that fails to read ends the walk.
std::vector<Read> ReadAll(CZtmReader& reader) {
    std::vector<Read> out;
    for (const ZtmSampleHeader* h = reader.FirstSample(); h; h = reader.NextSample()) {
        Read r;
        r.header = *h;
        uint8_t* data = nullptr;
        if (!reader.ReadSample(&data, &r.format)) break;
        // ReadSample hands over an array that the caller must free.
        std::unique_ptr<uint8_t[]> owned(data);
        // Fetched again because reading can correct the header: an Ogg sample's decoded size is
        // known only after decoding, and a cut sample's data size shrinks to what was there. The
        // size is used on the next line.
        r.header = reader.CurrentHeader();
        if (data) r.pcm.assign(data, data + r.header.decodedSize);
        out.push_back(std::move(r));
    }
    return out;
}

// The source has to be attached before Open, which then reads these bytes instead of a file. The
// version matters only when the signature does not settle it.
bool OpenImage(CZtmReader& reader, const std::vector<uint8_t>& image, float version) {
    reader.AttachSource(image.data(), static_cast<uint32_t>(image.size()));
    return reader.Open("", version);
}

class ZtmM30 : public ::testing::TestWithParam<uint32_t> {};

// Every flag mix, with data sizes around the block sizes and each codec kind.
TEST_P(ZtmM30, EveryFlagMixReadsBackWhatWasWritten) {
    const uint32_t flags = GetParam();
    const WaveFormat mono = PcmWaveFormat(1, 22050);
    std::vector<uint8_t> tonePcm = PcmBytes(SynthTone(500, 2000, 22050, 1));
    std::vector<ZtmSampleIn> in;
    // Size 0 checks that an empty sample is a success and not the end of the walk.
    for (size_t size : {0u, 15u, 16u, 17u, 33u, 34u, 1000u}) {
        ZtmSampleIn s;
        s.name = "raw" + std::to_string(size);
        s.codecKind = ZTM_CODEC_PCM_RAW;
        s.data = Pattern(size, static_cast<uint8_t>(size));
        s.decodedSize = static_cast<uint32_t>(size);
        s.number = static_cast<uint32_t>(size);
        in.push_back(s);
    }
    ZtmSampleIn wave;
    wave.name = "wave";
    wave.codecKind = ZTM_CODEC_PCM_WAVE;
    wave.data = PcmWave(tonePcm, mono);
    // The stated size counts the PCM alone, without the 18 bytes of wave format in front of it.
    wave.decodedSize = static_cast<uint32_t>(tonePcm.size());
    in.push_back(wave);
    ZtmSampleIn ogg;
    ogg.name = "ogg";
    // The added 7 must not matter: the reader has to recognise a range of values as Ogg, not a
    // single one.
    ogg.codecKind = ZTM_CODEC_OGG + 7;
    ogg.bankFlags = ZTM_SECOND_BANK;
    ogg.number = 1234;
    // No decoded size is given. 2000 mono samples of two bytes decode to the 4000 bytes expected
    // at the end.
    ogg.data = EncodeOgg(SynthTone(500, 2000, 22050, 1), 1, 22050);
    in.push_back(ogg);

    std::vector<uint8_t> image = WriteZtmM30(in, flags);
    CZtmReader reader;
    ASSERT_TRUE(OpenImage(reader, image, 2.5f));  // "M30" wins over any version number
    EXPECT_EQ(reader.Version(), 0x30000u);
    EXPECT_EQ(reader.DescrambleFlags(), flags);
    std::vector<Read> out = ReadAll(reader);
    ASSERT_EQ(out.size(), in.size());
    // Stops before the last two samples, whose stored data differs from their decoded PCM; they
    // are compared separately below.
    for (size_t i = 0; i + 2 < in.size(); ++i) {
        EXPECT_EQ(out[i].pcm, in[i].data) << in[i].name;
        EXPECT_EQ(std::string(out[i].header.name), in[i].name);
        EXPECT_EQ(out[i].header.number, in[i].number);
    }
    EXPECT_EQ(out[in.size() - 2].pcm, tonePcm);
    EXPECT_EQ(out[in.size() - 2].format.samplesPerSec, 22050u);
    EXPECT_EQ(out[in.size() - 1].header.decodedSize, 4000u);  // learnt from the decoder
    EXPECT_EQ(out[in.size() - 1].header.bankFlags, ZTM_SECOND_BANK);
    EXPECT_EQ(out[in.size() - 1].format.channels, 1);
}

// The flags are five separate bits. The list has none, each one alone, a few mixes, all of them
// (31) and all but the lowest (30).
INSTANTIATE_TEST_SUITE_P(Flags, ZtmM30, ::testing::Values(0u, 1u, 2u, 3u, 4u, 8u, 16u, 1u | 4u, 2u | 8u | 16u, 31u, 30u));

// versionNumber is what the caller passes to Open. version is both what the image is written with
// and what the reader must report, and flags is the scrambling that should follow from it.
struct SectionCase {
    const char* signature;
    float versionNumber;
    uint32_t version;
    uint32_t flags;
};

class ZtmSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(ZtmSections, SignatureOrVersionChoosesTheScrambling) {
    const SectionCase c = GetParam();
    const WaveFormat stereo = PcmWaveFormat(2, 44100);
    std::vector<ZtmSampleIn> first, second;
    // All sizes are multiples of 4, the bytes in one 16-bit stereo frame.
    for (size_t size : {4u, 64u, 68u, 2004u}) {
        ZtmSampleIn s;
        s.name = "key" + std::to_string(size);
        s.data = Pattern(size, static_cast<uint8_t>(size * 3));
        s.format = stereo;
        first.push_back(s);
    }
    ZtmSampleIn ogg;
    ogg.name = "bgm";
    ogg.data = EncodeOgg(SynthTone(700, 3000, 44100, 2), 2, 44100);
    second.push_back(ogg);
    second.push_back(ogg);

    std::vector<uint8_t> image = WriteZtmSections(c.signature, c.version, first, second);
    CZtmReader reader;
    ASSERT_TRUE(OpenImage(reader, image, c.versionNumber));
    EXPECT_EQ(reader.Version(), c.version);
    EXPECT_EQ(reader.DescrambleFlags(), c.flags);
    EXPECT_EQ(reader.SampleCount(), 6u);
    std::vector<Read> out = ReadAll(reader);
    ASSERT_EQ(out.size(), 6u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(out[i].pcm, first[i].data) << i;
        EXPECT_EQ(out[i].header.codecKind, ZTM_CODEC_PCM_RAW);
        EXPECT_EQ(out[i].header.bankFlags, 1u);
        // Numbers are not stored by this test but follow from the position within a section. They
        // start again at 0 in the second one, which is why sample 5 of the walk has number 1.
        EXPECT_EQ(out[i].header.number, i);
        EXPECT_EQ(out[i].format.blockAlign, 4);
    }
    EXPECT_EQ(out[4].header.bankFlags, ZTM_SECOND_BANK);
    EXPECT_EQ(out[5].header.number, 1u);
    // 3000 stereo frames of 4 bytes, 12,000 in all.
    EXPECT_EQ(out[5].pcm.size(), 3000u * 4);
}

// A known signature is paired with 0.0, so the version can only come from the signature; XYZ is
// unknown, so it has to come from the number, as 2.5 gives 0x20005. Versions 0x20006 and 0x20007
// share flags 5, and 0x20008 and 0x20009 share flags 6.
INSTANTIATE_TEST_SUITE_P(Versions, ZtmSections,
                         ::testing::Values(SectionCase{"ZTM", 0.0f, 0x20000, 0}, SectionCase{"ZEM", 0.0f, 0x20004, 0},
                                           SectionCase{"zmc", 0.0f, 0x20009, 6}, SectionCase{"XYZ", 2.0f, 0x20000, 0},
                                           SectionCase{"XYZ", 2.5f, 0x20005, 4}, SectionCase{"XYZ", 2.6f, 0x20006, 5},
                                           SectionCase{"XYZ", 2.7f, 0x20007, 5}, SectionCase{"XYZ", 2.8f, 0x20008, 6},
                                           SectionCase{"XYZ", 2.9f, 0x20009, 6}));

TEST(ZtmReader, WalkSkipsUnreadSamplesAndEmptySectionsGoStraightOn) {
    std::vector<ZtmSampleIn> second(3);
    for (size_t i = 0; i < second.size(); ++i) {
        second[i].name = "s" + std::to_string(i);
        second[i].data = Pattern(100 + i, static_cast<uint8_t>(i));  // never decoded here
    }
    // With the first section empty, FirstSample has to go on to the second by itself. NextSample
    // must then step over data nobody has read, or it would take sample bytes for a header.
    std::vector<uint8_t> image = WriteZtmSections("ZTM", 0x20000, {}, second);
    CZtmReader reader;
    ASSERT_TRUE(OpenImage(reader, image, 0.0f));
    std::vector<std::string> names;
    for (const ZtmSampleHeader* h = reader.FirstSample(); h; h = reader.NextSample()) names.push_back(h->name);
    EXPECT_EQ(names, (std::vector<std::string>{"s0", "s1", "s2"}));
    EXPECT_EQ(reader.NextSample(), nullptr);
}

// A raw PCM sample of `size` pattern bytes.
ZtmSampleIn RawSample(const char* name, size_t size, uint8_t seed) {
    ZtmSampleIn s;
    s.name = name;
    s.codecKind = ZTM_CODEC_PCM_RAW;
    s.data = Pattern(size, seed);
    s.decodedSize = static_cast<uint32_t>(size);
    return s;
}

TEST(ZtmReader, ReadsFromAFileByName) {
    TempFolder folder;
    const ZtmSampleIn s = RawSample("a", 300, 9);
    std::vector<uint8_t> image = WriteZtmM30({s}, 31);
    folder.WriteFile("song.ztm", std::string(image.begin(), image.end()));
    CZtmReader reader;
    ASSERT_TRUE(reader.Open(folder / "song.ztm", 0.0f));
    std::vector<Read> out = ReadAll(reader);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pcm, s.data);
    // A failed Open also ends the access to the file opened before: no sample is left to walk.
    EXPECT_FALSE(reader.Open(folder / "missing.ztm", 0.0f));
    EXPECT_EQ(reader.FirstSample(), nullptr);
}

// Writes with flags 0, so nothing is scrambled and the tests can patch fields at fixed offsets.
std::vector<uint8_t> OneSample(uint32_t codecKind, std::vector<uint8_t> data, uint32_t decodedSize) {
    ZtmSampleIn s;
    s.name = "x";
    s.codecKind = codecKind;
    s.data = std::move(data);
    s.decodedSize = decodedSize;
    return WriteZtmM30({s}, 0);
}

// Lowest byte first: 0x20009 is stored as 09 00 02 00. The four bytes must already exist, since b
// is not enlarged.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(ZtmReader, RefusesContainersThatAreNotOnes) {
    std::vector<uint8_t> good = OneSample(ZTM_CODEC_PCM_RAW, Pattern(10, 1), 10);
    std::vector<uint8_t> oldM30 = good;
    // The version follows the four signature bytes, and M30 accepts nothing below 0x30000.
    Put32(oldM30, 4, 0x20009);
    // 20 bytes end inside the container header, which takes 28.
    std::vector<uint8_t> cutHeader(good.begin(), good.begin() + 20);
    // Well formed except for its signature, so the outcome hangs on the version number passed in:
    // 0.0, 1.9 and 3.0 all lie outside what is accepted.
    std::vector<uint8_t> sections = WriteZtmSections("ABC", 0x20000, {}, {});
    struct Case {
        const char* what;
        const std::vector<uint8_t>* image;
        float version;
    } cases[] = {
        {"M30 header below 0x30000", &oldM30, 0.0f},
        {"M30 header cut short", &cutHeader, 0.0f},
        {"unknown signature", &sections, 0.0f},
        {"version 3.0", &sections, 3.0f},
        {"version 1.9", &sections, 1.9f},
    };
    for (const Case& c : cases) {
        CZtmReader reader;
        EXPECT_FALSE(OpenImage(reader, *c.image, c.version)) << c.what;
        EXPECT_EQ(reader.FirstSample(), nullptr) << c.what;
    }
    CZtmReader reader;
    // The first letter of the signature may be in lower case.
    std::vector<uint8_t> lower = good;
    lower[0] = 'm';
    EXPECT_TRUE(OpenImage(reader, lower, 0.0f));
}

TEST(ZtmReader, DamagedSamplesFailWithoutReadingPastTheContainer) {
    std::vector<uint8_t> ogg = EncodeOgg(SynthTone(500, 2000, 22050, 1), 1, 22050);
    std::vector<uint8_t> shortHeader = OneSample(ZTM_CODEC_PCM_RAW, {}, 0);
    // Keeps the 28-byte container header and 40 bytes of the sample header. Open still succeeds,
    // and FirstSample is the call that fails.
    shortHeader.resize(28 + 40);
    // The Ogg data decodes to 4000 bytes, so 3999 is wrong by a single byte.
    std::vector<uint8_t> wrongDecoded = OneSample(ZTM_CODEC_OGG, ogg, 3999);
    std::vector<uint8_t> hugeDecoded = OneSample(ZTM_CODEC_OGG, ogg, 0xFFFFFFFFu);
    // 118 bytes are 18 of format and 100 of PCM, twice the 50 stated.
    std::vector<uint8_t> pcmTooBig = OneSample(ZTM_CODEC_PCM_WAVE, Pattern(118, 2), 50);
    // Below the cap, but far more than 118 bytes hold: refused from the data, nothing that large made.
    std::vector<uint8_t> promisedTooMuch = OneSample(ZTM_CODEC_PCM_WAVE, Pattern(118, 2), 200u << 20);
    std::vector<uint8_t> unknownKind = OneSample(0x30000, Pattern(100, 1), 100);
    std::vector<uint8_t> garbageOgg = OneSample(ZTM_CODEC_OGG, Pattern(5000, 3), 0);
    struct Case {
        const char* what;
        const std::vector<uint8_t>* image;
        bool headerRead;
    } cases[] = {
        {"sample header cut", &shortHeader, false},   {"decoded size wrong", &wrongDecoded, true},
        {"decoded size huge", &hugeDecoded, true},    {"PCM larger than stated", &pcmTooBig, true},
        {"unknown codec kind", &unknownKind, true},   {"garbage for Ogg", &garbageOgg, true},
        {"decoded size the data cannot give", &promisedTooMuch, true},
    };
    for (const Case& c : cases) {
        CZtmReader reader;
        ASSERT_TRUE(OpenImage(reader, *c.image, 0.0f)) << c.what;
        const ZtmSampleHeader* h = reader.FirstSample();
        EXPECT_EQ(h != nullptr, c.headerRead) << c.what;
        if (!h) continue;
        uint8_t* data = nullptr;
        WaveFormat format;
        EXPECT_FALSE(reader.ReadSample(&data, &format)) << c.what;
        // A failed read leaves the pointer null, so the caller has nothing to free.
        EXPECT_EQ(data, nullptr) << c.what;
        EXPECT_EQ(reader.NextSample(), nullptr) << c.what;
    }
}

// The last sample of a memory image may run past its end: it reads as the bytes that remain.
// A file must hold the whole sample.
TEST(ZtmReader, ASampleCutByTheEndOfItsImageReadsAsWhatRemains) {
    const std::vector<uint8_t> pcm = Pattern(100, 1);
    // 101 is one byte too many. 0xFFFFFFF0 is so large that adding it to the sample's offset in 32
    // bits would wrap round to a small number and could pass a bounds check made that way.
    for (uint32_t statedSize : {101u, 0xFFFFFFF0u}) {
        std::vector<uint8_t> image = OneSample(ZTM_CODEC_PCM_RAW, pcm, 100);
        // The sample header starts at 28, after the container header, and the stored data size is
        // 32 bytes into it.
        Put32(image, 28 + 32, statedSize);
        CZtmReader reader;
        ASSERT_TRUE(OpenImage(reader, image, 0.0f));
        std::vector<Read> out = ReadAll(reader);
        ASSERT_EQ(out.size(), 1u) << statedSize;
        // The header reports the 100 bytes really present, not the size that was patched in.
        EXPECT_EQ(out[0].header.dataSize, 100u);
        EXPECT_EQ(out[0].pcm, pcm);
        EXPECT_EQ(reader.NextSample(), nullptr);

        // The same bytes as a file: the sample header can still be read, but the data can't,
        // because the file ends before the stated size.
        TempFolder folder;
        folder.WriteFile("cut.ztm", std::string(image.begin(), image.end()));
        CZtmReader fromFile;
        ASSERT_TRUE(fromFile.Open(folder / "cut.ztm", 0.0f));
        ASSERT_NE(fromFile.FirstSample(), nullptr);
        uint8_t* data = nullptr;
        WaveFormat format;
        EXPECT_FALSE(fromFile.ReadSample(&data, &format)) << statedSize;
        EXPECT_EQ(data, nullptr);
    }

    // A scrambled sample cut the same way is unscrambled over what remains, without reading on.
    std::vector<uint8_t> image = WriteZtmM30({RawSample("s", 300, 5)}, 31);
    // Cuts 7 bytes off the sample at the end of the image, leaving 300 - 7 = 293. That is not a
    // multiple of 16, so the unscrambling also meets a partial block.
    image.resize(image.size() - 7);
    CZtmReader reader;
    ASSERT_TRUE(OpenImage(reader, image, 0.0f));
    std::vector<Read> out = ReadAll(reader);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pcm.size(), 293u);
}

}  // namespace
