/*
 * Runs the PCM and Ogg Vorbis codecs both ways and checks the chunk list that gathers bytes into
 * one block. Synthesised tones are encoded, decoded and compared, exactly for PCM and by
 * correlation for the lossy Ogg. Both decoders follow one contract: a null output pointer makes
 * the codec allocate an array the caller must delete, a non-null one is a buffer of the stated
 * capacity, and a result of 0 means failure.
 */
#include "AudioSynth.h"
#include "sound/AudioCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Joins each pair of bytes, low byte first, into a signed sample: 0x34, 0x12 becomes 0x1234. An
// odd last byte is dropped.
std::vector<int16_t> Samples(const uint8_t* pcm, uint32_t bytes) {
    std::vector<int16_t> out(bytes / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
    return out;
}

TEST(PcmCodec, RoundTripAndRefusals) {
    CPcmCodec codec;
    std::vector<uint8_t> pcm = PcmBytes(SynthTone(1000, 100, 22050, 2));
    WaveFormat format = PcmWaveFormat(2, 22050);
    std::vector<uint8_t> encoded(pcm.size() + 18);
    // 100 frames of 2 channels and 2 bytes make 400 bytes of PCM; the encoded form puts 18 bytes
    // of header before them, hence 418.
    ASSERT_EQ(codec.Encode(pcm.data(), 400, &format, encoded.data(), static_cast<uint32_t>(encoded.size())), 418u);
    EXPECT_EQ(codec.Encode(pcm.data(), 400, &format, encoded.data(), 417), 0u);  // would not fit

    uint8_t* out = nullptr;
    WaveFormat decodedFormat;
    ASSERT_EQ(codec.Decode(encoded.data(), 418, &out, 0, &decodedFormat), 400u);
    std::unique_ptr<uint8_t[]> owned(out);
    EXPECT_TRUE(std::equal(out, out + 400, pcm.begin()));
    EXPECT_EQ(decodedFormat.samplesPerSec, 22050u);
    EXPECT_EQ(decodedFormat.blockAlign, 4);

    // One byte less than the 400 decoded bytes, so the decoder must refuse rather than fill it
    // partly.
    uint8_t small[399];
    uint8_t* callers = small;
    EXPECT_EQ(codec.Decode(encoded.data(), 418, &callers, sizeof small, &decodedFormat), 0u);
    uint8_t* none = nullptr;
    // Only the header and no samples: this counts as a failure, and nothing may be allocated.
    EXPECT_EQ(codec.Decode(encoded.data(), 18, &none, 0, &decodedFormat), 0u);
    EXPECT_EQ(none, nullptr);
}

// Normalised correlation over the common length: 1 for the same waveform at any loudness, near 0
// for unrelated ones. Both inputs need a sample other than zero, or the division is 0 / 0.
double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

TEST(OggCodec, PcmToOggToPcmKeepsTheSoundWithinTheCodecsTolerance) {
    const std::vector<int16_t> tone = SynthTone(440, 22050, 44100, 2, 0.6);
    std::vector<uint8_t> ogg = EncodeOgg(tone, 2, 44100);
    ASSERT_GT(ogg.size(), 100u);
    EXPECT_LT(ogg.size(), tone.size() * 2 / 4);  // lossy: far smaller than the PCM
    EXPECT_EQ(std::string(ogg.begin(), ogg.begin() + 4), "OggS");

    COggCodec codec;
    uint8_t* out = nullptr;
    WaveFormat format;
    uint32_t bytes = codec.Decode(ogg.data(), static_cast<uint32_t>(ogg.size()), &out, 0, &format);
    // Ownership is taken before the first assertion, since a failing ASSERT returns from the test
    // at once and would leak the array.
    std::unique_ptr<uint8_t[]> owned(out);
    ASSERT_EQ(bytes, tone.size() * 2);  // the stream ends on the exact last sample
    EXPECT_EQ(format.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 44100u);
    EXPECT_EQ(format.avgBytesPerSec, 176400u);
    std::vector<int16_t> decoded = Samples(out, bytes);
    EXPECT_GT(Correlation(tone, decoded), 0.99);

    // Into the caller's buffer of the known size; one byte less is refused, never overrun.
    std::vector<uint8_t> exact(bytes);
    uint8_t* callers = exact.data();
    EXPECT_EQ(codec.Decode(ogg.data(), static_cast<uint32_t>(ogg.size()), &callers, bytes, &format), bytes);
    EXPECT_EQ(Samples(exact.data(), bytes), decoded);
    std::vector<uint8_t> shortBuffer(bytes - 1);
    callers = shortBuffer.data();
    EXPECT_EQ(codec.Decode(ogg.data(), static_cast<uint32_t>(ogg.size()), &callers, bytes - 1, &format), 0u);
}

TEST(OggCodec, ChainedStreamsDecodeBackToBackInTheFirstStreamsFormat) {
    std::vector<uint8_t> first = EncodeOgg(SynthTone(300, 8000, 16000, 1), 1, 16000);
    std::vector<uint8_t> second = EncodeOgg(SynthTone(300, 11025, 22050, 1), 1, 22050);
    // Chained logical streams need distinct serial numbers: give the second its own.
    for (size_t i = 0; i + 27 <= second.size();) {
        ASSERT_EQ(std::string(second.begin() + i, second.begin() + i + 4), "OggS");
        // Bytes 14 to 17 hold the serial number. Every page gets the same change, so the pages
        // still belong to one stream.
        second[i + 14] ^= 0x55;
        // The page checksum covers the serial number: recompute it as libogg does.
        second[i + 22] = second[i + 23] = second[i + 24] = second[i + 25] = 0;
        // Byte 26 counts the segments, and the page length is 27 plus that count plus the sum of
        // the sizes in the table. With 2 segments of 255 and 10 bytes it is 27 + 2 + 265 = 294.
        size_t segments = second[i + 26];
        size_t length = 27 + segments;
        for (size_t s = 0; s < segments; ++s) length += second[i + 27 + s];
        // This is not the CRC-32 of zip files: it runs from the top bit down, starts at 0 and has
        // no final inversion. The checksum field must be zero while it is computed, and the result
        // is stored low byte first.
        uint32_t crc = 0;
        for (size_t k = 0; k < length; ++k) {
            crc ^= static_cast<uint32_t>(second[i + k]) << 24;
            for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int b = 0; b < 4; ++b) second[i + 22 + b] = static_cast<uint8_t>(crc >> (8 * b));
        i += length;
    }
    std::vector<uint8_t> chained = first;
    chained.insert(chained.end(), second.begin(), second.end());
    COggCodec codec;
    uint8_t* out = nullptr;
    WaveFormat format;
    uint32_t bytes = codec.Decode(chained.data(), static_cast<uint32_t>(chained.size()), &out, 0, &format);
    std::unique_ptr<uint8_t[]> owned(out);
    // Sample counts simply add up, 19025 samples or 38050 bytes. The second stream is not
    // resampled to the first one's 16000 Hz.
    EXPECT_EQ(bytes, (8000u + 11025u) * 2);
    EXPECT_EQ(format.samplesPerSec, 16000u);
    EXPECT_EQ(format.channels, 1);
}

TEST(OggCodec, DamagedInputFails) {
    COggCodec codec;
    WaveFormat format;
    std::vector<uint8_t> ogg = EncodeOgg(SynthTone(440, 44100, 44100, 1), 1, 44100);
    std::vector<uint8_t> garbage(5000, 0x33);
    // Shorter than the 27-byte page header.
    std::vector<uint8_t> noPage(ogg.begin(), ogg.begin() + 20);
    std::vector<uint8_t> cutInHeaders(ogg.begin(), ogg.begin() + 60);
    std::vector<uint8_t> damagedPage = ogg;
    damagedPage[ogg.size() / 2] ^= 0xFF;  // a page whose checksum no longer holds
    // The damaged page lies in the middle, after audio that could be decoded, yet the whole call
    // must return 0 and hand out no buffer.
    for (const std::vector<uint8_t>* input : {&garbage, &noPage, &cutInHeaders, &damagedPage}) {
        uint8_t* out = nullptr;
        EXPECT_EQ(codec.Decode(input->data(), static_cast<uint32_t>(input->size()), &out, 0, &format), 0u);
        EXPECT_EQ(out, nullptr);
    }
    uint8_t* out = nullptr;
    EXPECT_EQ(codec.Decode(nullptr, 10, &out, 0, &format), 0u);
}

TEST(OggCodec, EncoderRefusesFormatsItCannotTake) {
    COggCodec codec;
    std::vector<uint8_t> pcm(4000, 0);
    std::vector<uint8_t> out(65536);
    WaveFormat threeChannels = PcmWaveFormat(3, 44100);
    WaveFormat bits24 = PcmWaveFormat(2, 44100);
    bits24.bitsPerSample = 24;
    for (const WaveFormat* f : {&threeChannels, &bits24})
        EXPECT_EQ(codec.Encode(pcm.data(), 4000, f, out.data(), 65536), 0u);
    WaveFormat eightBit = PcmWaveFormat(1, 22050);
    eightBit.bitsPerSample = 8;
    // Eight-bit PCM is unsigned, so 128 is silence, not 0.
    std::vector<uint8_t> quiet(4000, 128);
    EXPECT_GT(codec.Encode(quiet.data(), 4000, &eightBit, out.data(), 65536), 0u);
    EXPECT_EQ(codec.Encode(quiet.data(), 4000, &eightBit, out.data(), 100), 0u);  // no room: nothing
}

TEST(ChunkList, ExactlyFullChunksAreFollowedByAnEmptyOne) {
    CChunkList list;
    std::vector<uint8_t> bytes(65536);
    // 251 is prime, so the pattern is out of step with power-of-two chunk sizes and swapped or
    // repeated chunks would show in the joined bytes.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    ASSERT_TRUE(list.Append(bytes.data(), 65536));
    EXPECT_EQ(list.FreeBytes(), CChunkList::CHUNK_BYTES);  // the third chunk, empty
    list.Advance(CChunkList::CHUNK_BYTES + 1);             // too large: ignored
    EXPECT_EQ(list.FreeBytes(), CChunkList::CHUNK_BYTES);
    uint8_t* joined = nullptr;
    ASSERT_EQ(list.Join(&joined), 65536u);
    std::unique_ptr<uint8_t[]> owned(joined);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), joined));

    CChunkList empty;
    uint8_t* nothing = nullptr;
    EXPECT_EQ(empty.Join(&nothing), 0u);
    EXPECT_EQ(nothing, nullptr);
}

}  // namespace
