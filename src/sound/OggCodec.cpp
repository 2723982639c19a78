/*
 * Turns Ogg Vorbis images held in memory into interleaved 16-bit PCM, and 8- or 16-bit PCM back
 * into an Ogg Vorbis image. Decoding works through a chain of logical streams: the feeder fills
 * one sync state shared by the whole chain, pages become packets, packets become float blocks, and
 * the sink turns those into bytes for the caller's buffer or a chunk list. Encoding sends PCM
 * through the Vorbis analysis and bitrate stages into packets and then pages, which are copied to
 * a buffer of fixed size. Both directions return a byte count, with zero for failure.
 */
#include "sound/AudioCodec.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kInputPiece = 4096;
constexpr int kEncodeFrames = 1024;
// Ogg stores this number in the page headers to tell logical streams apart. An encoded image holds
// a single stream, so one fixed value is enough.
constexpr int kSerialNumber = 0x04030201;

// Vorbis output can overshoot 1.0, and casting a float outside the int16_t range is undefined, so
// the limits are tested before the cast. For example, 0.5 becomes 16383.5 and then 16383, while
// 1.2 is held at 32767.
int16_t ToSample(float f) {
    float scaled = f * 32767.0f;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<int16_t>(scaled);  // truncated toward zero
}

// Where decoded PCM goes: the caller's buffer (never past its capacity) or a chunk list.
class PcmSink {
public:
    PcmSink(uint8_t* buffer, uint32_t capacity, CChunkList* list) : m_buffer(buffer), m_capacity(capacity), m_list(list) {}

    bool Write(float** pcm, int frames, int channels) {
        int16_t block[1024 * 2];
        // The block holds 2,048 samples, so the frames per pass shrink as channels are added:
        // 1,024 for stereo, 8 for 255 channels, the most DecodeOneStream lets through.
        const int step = std::max(1, 2048 / std::max(1, channels));
        for (int start = 0; start < frames; start += step) {
            int n = std::min(step, frames - start);
            size_t count = static_cast<size_t>(n) * channels;
            int16_t* out = block;
            for (int f = 0; f < n; ++f) {
                for (int c = 0; c < channels; ++c) *out++ = ToSample(pcm[c][start + f]);
            }
            uint8_t bytes[sizeof block];
            // The low byte goes first, so the PCM is little-endian whatever the byte order of the
            // host.
            for (size_t i = 0; i < count; ++i) {
                bytes[2 * i] = static_cast<uint8_t>(block[i] & 0xFF);
                bytes[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(block[i]) >> 8) & 0xFF);
            }
            uint32_t byteCount = static_cast<uint32_t>(count * 2);
            // The total is kept in 32 bits. This check also bounds the chunk list, for which
            // m_capacity is not consulted.
            if (byteCount > UINT32_MAX - m_written) return false;
            if (m_list) {
                if (!m_list->Append(bytes, byteCount)) return false;
            } else {
                // In buffer mode m_written never passes m_capacity, so this subtraction cannot
                // wrap.
                if (byteCount > m_capacity - m_written) return false;
                std::memcpy(m_buffer + m_written, bytes, byteCount);
            }
            m_written += byteCount;
        }
        return true;
    }

    uint32_t Written() const { return m_written; }

private:
    uint8_t* m_buffer;
    uint32_t m_capacity;
    CChunkList* m_list;
    uint32_t m_written = 0;
};

// Hands the encoded image to the sync layer in pieces of at most 4,096 bytes.
class Feeder {
public:
    Feeder(ogg_sync_state* sync, const uint8_t* data, uint32_t size) : m_sync(sync), m_data(data), m_size(size) {}
    // Returns the bytes handed over, or 0 once the image is used up or no buffer could be had. A
    // 10,000-byte image goes over as 4,096, 4,096 and 1,808 bytes, then 0. Bytes not yet paged out
    // stay in the sync layer, so a feed adds to them.
    uint32_t Feed() {
        uint32_t n = std::min(kInputPiece, m_size - m_pos);
        char* buffer = ogg_sync_buffer(m_sync, kInputPiece);
        if (!buffer) return 0;
        std::memcpy(buffer, m_data + m_pos, n);
        ogg_sync_wrote(m_sync, static_cast<long>(n));
        m_pos += n;
        return n;
    }

private:
    ogg_sync_state* m_sync;
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_pos = 0;
};

enum class StreamResult { Done, NoMoreStreams, Failed };

StreamResult DecodeOneStream(ogg_sync_state& sync, Feeder& feeder, PcmSink& sink, WaveFormat* format, bool first) {
    ogg_page page;
    uint32_t fed = feeder.Feed();
    // With no page here, a short or empty feed shows that the image has run out, which ends the
    // chain normally. After a full piece it counts as a failure, since the first page of a Vorbis
    // stream is small enough to fit in one.
    if (ogg_sync_pageout(&sync, &page) != 1) return fed == kInputPiece ? StreamResult::Failed : StreamResult::NoMoreStreams;

    ogg_stream_state stream;
    vorbis_info info;
    vorbis_comment comment;
    ogg_stream_init(&stream, ogg_page_serialno(&page));
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    StreamResult result = StreamResult::Failed;
    ogg_packet packet;

    // The body runs once. A break jumps to the shared clean-up below, which must run however the
    // stream ends.
    do {
        if (ogg_stream_pagein(&stream, &page) < 0 || ogg_stream_packetout(&stream, &packet) != 1) break;
        if (vorbis_synthesis_headerin(&info, &comment, &packet) < 0) break;
        if (info.channels < 1 || info.channels > 255 || info.rate < 1) break;
        // Later streams of a chain leave the format alone, so it describes the first one.
        if (first) *format = PcmWaveFormat(static_cast<uint16_t>(info.channels), static_cast<uint32_t>(info.rate));
        // The comment and setup headers.
        int headers = 0;
        // Both remaining headers are needed before synthesis can start. The setup header may span
        // several pages and pieces, so pages are drawn until the sync layer runs dry, and only
        // then is more fed.
        bool damaged = false;
        while (headers < 2 && !damaged) {
            while (headers < 2) {
                int got = ogg_sync_pageout(&sync, &page);
                if (got == 0) break;
                if (got < 0) continue;
                ogg_stream_pagein(&stream, &page);
                while (headers < 2) {
                    int p = ogg_stream_packetout(&stream, &packet);
                    if (p == 0) break;
                    if (p < 0 || vorbis_synthesis_headerin(&info, &comment, &packet) < 0) {
                        damaged = true;
                        break;
                    }
                    ++headers;
                }
                if (damaged) break;
            }
            if (headers < 2 && !damaged && feeder.Feed() == 0) damaged = true;
        }
        if (damaged) break;

        vorbis_dsp_state dsp;
        vorbis_block block;
        if (vorbis_synthesis_init(&dsp, &info) != 0) break;
        vorbis_block_init(&dsp, &block);
        bool eos = false;
        bool ok = true;
        while (!eos && ok) {
            while (!eos && ok) {
                int got = ogg_sync_pageout(&sync, &page);
                if (got == 0) break;
                if (got < 0) {
                    ok = false;  // a damaged page
                    break;
                }
                ogg_stream_pagein(&stream, &page);
                for (;;) {
                    int p = ogg_stream_packetout(&stream, &packet);
                    if (p == 0) break;
                    if (p < 0) continue;  // a gap in the packets
                    // A packet that cannot be synthesised is passed over and decoding goes on with
                    // the next.
                    if (vorbis_synthesis(&block, &packet) == 0) vorbis_synthesis_blockin(&dsp, &block);
                    float** pcm = nullptr;
                    int frames;
                    // vorbis_synthesis_read marks the frames as consumed; without it pcmout would
                    // keep offering the same ones and this loop would not end.
                    while (ok && (frames = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0) {
                        ok = sink.Write(pcm, frames, info.channels);
                        vorbis_synthesis_read(&dsp, frames);
                    }
                    if (!ok) break;
                }
                // Tested after the page's packets are drained, so the audio of the last page is
                // still written.
                if (ogg_page_eos(&page)) eos = true;
            }
            // Input that stops without an end-of-stream page still counts as decoded, and what
            // came out so far is kept.
            if (!eos && ok && feeder.Feed() == 0) eos = true;
        }
        // The block refers to the decoder state and that state to info, so they are cleared in
        // this order, with info last.
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        if (ok) result = StreamResult::Done;
    } while (false);

    ogg_stream_clear(&stream);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return result;
}

}  // namespace

// A non-null *outBuffer is filled in place up to outCapacity. A null one makes the PCM collect in
// a chunk list, and on success *outBuffer receives the joined block, which then belongs to the
// caller; on failure it stays null.
uint32_t COggCodec::Decode(const uint8_t* encoded, uint32_t encodedBytes, uint8_t** outBuffer, uint32_t outCapacity,
                           WaveFormat* format) {
    if (!encoded || !encodedBytes || !outBuffer || !format) return 0;
    CChunkList* list = *outBuffer ? nullptr : new (std::nothrow) CChunkList;
    if (!*outBuffer && !list) return 0;
    PcmSink sink(*outBuffer, outCapacity, list);

    ogg_sync_state sync;
    ogg_sync_init(&sync);
    Feeder feeder(&sync, encoded, encodedBytes);
    bool ok = true;
    for (bool first = true;; first = false) {
        StreamResult r = DecodeOneStream(sync, feeder, sink, format, first);
        if (r == StreamResult::NoMoreStreams) break;
        if (r == StreamResult::Failed) {
            ok = false;
            break;
        }
    }
    ogg_sync_clear(&sync);

    uint32_t result = ok ? sink.Written() : 0;
    if (list) {
        if (result) {
            uint8_t* joined = nullptr;
            result = list->Join(&joined);
            if (result) *outBuffer = joined;
        }
        delete list;
    }
    return result;
}

uint32_t COggCodec::Encode(const uint8_t* pcm, uint32_t pcmBytes, const WaveFormat* format, uint8_t* out,
                           uint32_t outCapacity) {
    if (!pcm || !out || !pcmBytes || !format) return 0;
    if ((format->bitsPerSample != 16 && format->bitsPerSample != 8) || (format->channels != 1 && format->channels != 2))
        return 0;
    const int channels = format->channels;
    const uint32_t bytesPerSample = format->bitsPerSample / 8u;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(format->samplesPerSec), m_quality) != 0) {
        vorbis_info_clear(&info);
        return 0;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "DISTRIBUTOR", "ZTA");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerialNumber);

    uint32_t written = 0;
    bool fits = true;
    auto append = [&](const ogg_page& page) {
        // Summed in 64 bits so the comparison cannot overflow. Once a page does not fit, the flag
        // stays false and later, smaller pages are refused too, which keeps gaps out of the image.
        uint64_t need = static_cast<uint64_t>(page.header_len) + static_cast<uint64_t>(page.body_len);
        if (!fits || need > outCapacity - written) {
            fits = false;
            return;
        }
        std::memcpy(out + written, page.header, static_cast<size_t>(page.header_len));
        std::memcpy(out + written + page.header_len, page.body, static_cast<size_t>(page.body_len));
        written += static_cast<uint32_t>(need);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces the headers out at once, because Vorbis requires audio to begin on a fresh
    // page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    const uint32_t frameBytes = static_cast<uint32_t>(channels) * bytesPerSample;
    uint32_t pos = 0;
    bool eos = false;
    while (!eos && fits) {
        // Only whole frames are taken. With 16-bit stereo a frame is 4 bytes, so 4,099 bytes give
        // 1,024 frames and the last 3 bytes are ignored.
        uint32_t frames = std::min<uint32_t>((pcmBytes - pos) / frameBytes, kEncodeFrames);
        if (frames == 0) {
            // Writing zero frames tells the encoder that the input is over. It then releases its
            // last blocks, and the page marked end-of-stream stops the outer loop.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
            const uint8_t* p = pcm + pos;
            for (uint32_t f = 0; f < frames; ++f) {
                for (int c = 0; c < channels; ++c) {
                    float v;
                    if (bytesPerSample == 2) {
                        v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))) / 32768.0f;
                    } else {
                        // 8-bit PCM is unsigned with its middle at 128, so 0 maps to -1.0, 128 to
                        // 0.0 and 192 to 0.5.
                        v = (static_cast<int>(p[0]) - 128) / 128.0f;
                    }
                    buffer[c][f] = v;
                    p += bytesPerSample;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
            pos += frames * frameBytes;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // A page comes out only when enough packets have gathered or the stream has ended,
                // so many packets yield none.
                while (!eos && ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return fits ? written : 0;
}
