/*
 * Turns the bytes of a sound into interleaved 16-bit PCM held by a PcmSource. OpenPcmSource
 * chooses the reader by the leading bytes. WAV data, like raw PCM, is converted whole and makes a
 * source that is complete from the start, while Ogg data goes to a decoder that the source owns
 * and pulls from in Ensure. Nothing here locks, so calls on one source must be serialised by its
 * user.
 */
#include "platform/audio/PcmSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace plat::audio {

// `channels` must not be zero, since the frame count divides by it. The length is read from
// `samples` before the move because m_lengthFrames is declared ahead of m_samples.
PcmSource::PcmSource(uint16_t channels, uint32_t rate, std::vector<int16_t> samples)
    : m_channels(channels), m_rate(rate), m_lengthFrames(samples.size() / channels), m_complete(true),
      m_samples(std::move(samples)) {}

PcmSource::PcmSource(uint16_t channels, uint32_t rate, uint64_t lengthFrames, std::unique_ptr<IPcmDecoder> decoder)
    : m_channels(channels), m_rate(rate), m_lengthFrames(lengthFrames), m_complete(false),
      m_decoder(std::move(decoder)) {}

// Works in pieces, so the result can exceed the request, and it falls short when the data ends
// first. Appending may reallocate m_samples: a pointer taken from Samples() earlier must be
// fetched again after this call.
uint64_t PcmSource::Ensure(uint64_t frames) {
    constexpr uint32_t kPiece = 4096;
    while (!m_complete && DecodedFrames() < frames) {
        // Only a return of 0 ends the source; a short piece does not. From then on LengthFrames
        // reports what was decoded instead of the announced length, and dropping the decoder frees
        // the compressed bytes.
        if (m_decoder->Decode(m_samples, kPiece) == 0) {
            m_complete = true;
            m_decoder.reset();
        }
    }
    return DecodedFrames();
}

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift, as p[3] << 24 in plain int could run into the sign
    // bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Both callers divide by the frame size, channels * bits / 8; these limits keep it between 1 and
// 4, never 0.
bool PlausibleFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    return (channels == 1 || channels == 2) && rate >= 1000 && rate <= 192000 && (bits == 8 || bits == 16);
}

std::vector<int16_t> ToInt16(const uint8_t* pcm, uint32_t bytes, uint16_t bits) {
    std::vector<int16_t> out;
    if (bits == 8) {
        out.resize(bytes);
        // Eight-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (uint32_t i = 0; i < bytes; ++i) out[i] = static_cast<int16_t>((pcm[i] - 128) * 256);
    } else {
        out.resize(bytes / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(U16(pcm + 2 * i));
    }
    return out;
}

// Walks the chunks after the 12-byte header, skipping unknown ones, and returns at the first
// "data" chunk. The format must have come before it, because the samples cannot be interpreted
// otherwise.
std::shared_ptr<PcmSource> OpenWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + pos;
        uint32_t size = U32(chunk + 4);
        size_t body = pos + 8;
        size_t avail = b.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) return nullptr;
            if (U16(chunk + 8) != 1) return nullptr;  // PCM only
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            if (!PlausibleFormat(channels, rate, bits)) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return nullptr;
            // The chunk may announce more than the file holds; a truncated file yields the samples
            // that are present.
            uint32_t bytes = static_cast<uint32_t>(std::min<size_t>(size, avail));
            uint32_t block = channels * bits / 8u;
            // For 16-bit stereo a block is 4 bytes, so 4099 bytes are cut to 4096.
            bytes -= bytes % block;  // a short last frame is dropped, never read past
            return std::make_shared<PcmSource>(channels, rate, ToInt16(chunk + 8, bytes, bits));
        }
        if (size > avail) return nullptr;
        // Chunks are padded to even length: a body of 5 bytes advances 6. The check above keeps
        // `pos` from leaving the buffer by more than that pad byte, which ends the loop.
        pos = body + size + (size & 1u);
    }
    return nullptr;
}

// vorbisfile over the bytes of the file, held by the decoder for as long as the sound lives.
class OggDecoder final : public IPcmDecoder {
public:
    explicit OggDecoder(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    ~OggDecoder() override {
        if (m_open) ov_clear(&m_file);
    }

    bool Open() {
        // The close callback is null because the bytes belong to m_bytes. vorbisfile keeps `this`
        // as its data source, so the decoder must stay at the same address once opened.
        ov_callbacks callbacks{&ReadFn, &SeekFn, nullptr, &TellFn};
        if (ov_open_callbacks(this, &m_file, nullptr, 0, callbacks) != 0) return false;
        // Set before the format checks, so that a file refused by them is still cleared in the
        // destructor.
        m_open = true;
        vorbis_info* info = ov_info(&m_file, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000) return false;
        m_channels = static_cast<uint16_t>(info->channels);
        m_rate = static_cast<uint32_t>(info->rate);
        ogg_int64_t total = ov_pcm_total(&m_file, -1);
        m_lengthFrames = total > 0 ? static_cast<uint64_t>(total) : 0;
        return true;
    }

    uint32_t Decode(std::vector<int16_t>& out, uint32_t frames) override {
        uint32_t done = 0;
        char buffer[8192];
        while (done < frames) {
            int stream = 0;
            // The arguments ask for little-endian, 2-byte, signed samples, which is the layout U16
            // reads below.
            long got = ov_read(&m_file, buffer, sizeof buffer, 0, 2, 1, &stream);
            // A hole is a gap in the data that vorbisfile can read past; other errors end the
            // piece like the end of the file.
            if (got == OV_HOLE) continue;
            if (got <= 0) break;
            vorbis_info* info = ov_info(&m_file, stream);
            // A chained Ogg file may change its channel count between links, but the source keeps
            // that of the first. A mono link is doubled for a stereo source, and a stereo link
            // gives a mono source its left channel.
            int linkChannels = info ? info->channels : m_channels;
            if (linkChannels < 1) break;
            size_t count = static_cast<size_t>(got) / 2;
            size_t linkFrames = count / static_cast<size_t>(linkChannels);
            for (size_t f = 0; f < linkFrames; ++f) {
                const char* frame = buffer + f * linkChannels * 2;
                int16_t left = static_cast<int16_t>(U16(reinterpret_cast<const uint8_t*>(frame)));
                int16_t right = linkChannels > 1 ? static_cast<int16_t>(U16(reinterpret_cast<const uint8_t*>(frame + 2))) : left;
                out.push_back(left);
                if (m_channels == 2) out.push_back(right);
            }
            done += static_cast<uint32_t>(linkFrames);
        }
        return done;
    }

    uint16_t m_channels = 0;
    uint32_t m_rate = 0;
    uint64_t m_lengthFrames = 0;

private:
    // Follows fread: the result counts whole items, not bytes, and 0 means the end.
    static size_t ReadFn(void* ptr, size_t size, size_t count, void* self) {
        auto* d = static_cast<OggDecoder*>(self);
        if (size == 0) return 0;
        size_t left = d->m_bytes.size() - d->m_pos;
        size_t n = std::min(count, left / size);
        std::memcpy(ptr, d->m_bytes.data() + d->m_pos, n * size);
        d->m_pos += n * size;
        return n;
    }
    static int SeekFn(void* self, ogg_int64_t offset, int whence) {
        auto* d = static_cast<OggDecoder*>(self);
        ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(d->m_pos)
                                                                        : static_cast<ogg_int64_t>(d->m_bytes.size());
        ogg_int64_t to = base + offset;
        // Refusing targets outside the buffer keeps m_pos at or below its size, so the subtraction
        // in ReadFn cannot wrap.
        if (to < 0 || to > static_cast<ogg_int64_t>(d->m_bytes.size())) return -1;
        d->m_pos = static_cast<size_t>(to);
        return 0;
    }
    static long TellFn(void* self) { return static_cast<long>(static_cast<OggDecoder*>(self)->m_pos); }

    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    OggVorbis_File m_file{};
    bool m_open = false;
};

std::shared_ptr<PcmSource> OpenOgg(std::vector<uint8_t> bytes, bool stream) {
    auto decoder = std::make_unique<OggDecoder>(std::move(bytes));
    if (!decoder->Open()) return nullptr;
    // Copied out first, since the decoder is moved away in the call that needs these values.
    uint16_t channels = decoder->m_channels;
    uint32_t rate = decoder->m_rate;
    uint64_t length = decoder->m_lengthFrames;
    auto source = std::make_shared<PcmSource>(channels, rate, length, std::move(decoder));
    // No sound reaches this count, so decoding runs until the decoder returns 0 and is released.
    if (!stream) source->Ensure(UINT64_MAX);
    return source;
}

}  // namespace

std::shared_ptr<PcmSource> OpenPcmSource(std::vector<uint8_t> bytes, bool stream) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return OpenOgg(std::move(bytes), stream);
    return OpenWav(bytes);
}

std::shared_ptr<PcmSource> PcmSourceFromBytes(const uint8_t* pcm, uint32_t bytes, uint16_t channels, uint32_t rate,
                                              uint16_t bitsPerSample) {
    // A null pointer is accepted with zero bytes and gives an empty source. The samples are
    // copied, so the caller keeps its buffer.
    if (!PlausibleFormat(channels, rate, bitsPerSample) || (!pcm && bytes)) return nullptr;
    uint32_t block = channels * bitsPerSample / 8u;
    bytes -= bytes % block;
    return std::make_shared<PcmSource>(channels, rate, ToInt16(pcm, bytes, bitsPerSample));
}

}  // namespace plat::audio
