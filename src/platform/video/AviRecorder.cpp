/*
 * Spools raw frames to a temporary file while recording, then wraps them and a mixed sound track
 * into one RIFF file. AddFrame only appends bytes and counts; Write checks the format against the
 * frame size, mixes the sound, builds the header in memory, works out the chunk sizes, then
 * streams frames and sound out and ends with an index. The helpers in the unnamed namespace append
 * little-endian fields to a byte vector, with AviOpen and AviClose bracketing a chunk. Open must
 * succeed before AddFrame or Write can.
 */
#include "platform/video/AviRecorder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/audio/PcmSource.h"
#include "platform/core/Gbk.h"
#include "platform/core/Path.h"

namespace plat {

namespace {

// Shifts the low byte out first, so the result is little-endian on any host: 0x10 becomes 10 00 00
// 00.
void AviPut32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void AviPut16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void AviPutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
void AviPatch32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
// Opens a chunk or list: returns where its size goes.
size_t AviOpen(std::vector<uint8_t>& out, const char* tag, const char* listType = nullptr) {
    AviPutTag(out, tag);
    const size_t at = out.size();
    AviPut32(out, 0);
    if (listType) AviPutTag(out, listType);
    return at;
}
// The size leaves out the tag, the size field and the pad byte. The pad byte does count in the
// enclosing list, because it is already in the vector when that list closes; so inner chunks must
// be closed before outer ones.
void AviClose(std::vector<uint8_t>& out, size_t sizeAt) {
    AviPatch32(out, sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
    if (out.size() % 2) out.push_back(0);
}

// Rate divided by scale gives units a second, and length counts those units: video passes 1 and
// the frame rate, sound passes 4 and 176400, which makes 44100 sample frames a second.
void AviStreamHeader(std::vector<uint8_t>& out, const char* type, const char* handler, uint32_t scale, uint32_t rate,
                     uint32_t length, uint32_t bufferSize, uint32_t sampleSize, uint16_t right, uint16_t bottom) {
    const size_t at = AviOpen(out, "strh");
    AviPutTag(out, type);
    AviPutTag(out, handler);
    AviPut32(out, 0);  // flags
    AviPut32(out, 0);  // priority, language
    AviPut32(out, 0);  // initial frames
    AviPut32(out, scale);
    AviPut32(out, rate);
    AviPut32(out, 0);  // start
    AviPut32(out, length);
    AviPut32(out, bufferSize);
    AviPut32(out, 0xFFFFFFFFu);  // quality
    AviPut32(out, sampleSize);
    AviPut16(out, 0);
    AviPut16(out, 0);
    AviPut16(out, right);
    AviPut16(out, bottom);
    AviClose(out, at);
}

// The source resampled (nearest sample) to the track's rate and channel count.
int16_t AviSampleAt(const audio::PcmSource& source, uint64_t trackFrame, int channel) {
    // The division rounds down: with a 22050 Hz source, track frame 101 reads source frame 50.
    // Multiplying first keeps the ratio from being lost to integer division.
    const uint64_t frame = trackFrame * source.Rate() / CAviRecorder::SOUND_RATE;
    // Past the end of the source the result is silence, so a segment longer than its file is
    // filled up with zeros.
    if (frame >= source.DecodedFrames()) return 0;
    // A mono source feeds both track channels.
    const int c = source.Channels() == 1 ? 0 : channel;
    return source.Samples()[frame * source.Channels() + static_cast<uint64_t>(c)];
}

}  // namespace

CAviRecorder::CAviRecorder(uint32_t frameBytes) : m_frameBytes(frameBytes) {}

// The temporary file is closed but stays on disk.
CAviRecorder::~CAviRecorder() {
    if (m_temp) std::fclose(m_temp);
}

bool CAviRecorder::Open(const std::string& tempName) {
    if (m_temp) std::fclose(m_temp);
    m_tempPath = ResolveGamePath(tempName);
    // Opened for update because Write reads the frames back through this same handle; the mode
    // also empties an existing file.
    m_temp = std::fopen(m_tempPath.c_str(), "w+b");
    m_frames = 0;
    return m_temp != nullptr;
}

void CAviRecorder::SetFormat(uint32_t width, uint32_t height, uint32_t bits) {
    m_width = width;
    m_height = height;
    m_bits = bits;
}

void CAviRecorder::StopCapture() {
    // Only pushes buffered frames out; the handle stays open because Write needs it.
    if (m_temp) std::fflush(m_temp);
}

bool CAviRecorder::AddFrame(const uint8_t* pixels) {
    if (!m_temp || !pixels) return false;
    if (std::fwrite(pixels, 1, m_frameBytes, m_temp) != m_frameBytes) return false;
    ++m_frames;
    return true;
}

void CAviRecorder::AddSoundSegment(const std::u16string& file, uint64_t startMs, uint64_t endMs, uint64_t unused,
                                   uint64_t lengthMs) {
    (void)unused;
    m_segments.push_back({Utf16ToGbk(file), startMs, endMs, lengthMs});
}

// Segments replace what is in the track instead of being summed, so where two overlap the one
// added later wins, even with its silence past the end of its file. A file that cannot be opened
// or decoded is skipped and leaves the track as it was.
std::vector<int16_t> CAviRecorder::MixSoundTrack(uint64_t lengthMs) const {
    const uint64_t total = lengthMs * SOUND_RATE / 1000;
    std::vector<int16_t> track(static_cast<size_t>(total) * SOUND_CHANNELS, 0);
    for (const Segment& segment : m_segments) {
        std::ifstream in(ResolveGamePath(segment.file), std::ios::binary);
        if (!in) continue;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::shared_ptr<audio::PcmSource> source = audio::OpenPcmSource(std::move(bytes), false);
        if (!source || source->Rate() == 0 || source->Channels() == 0) continue;
        const uint64_t first = segment.startMs * SOUND_RATE / 1000;
        // Capping at the track's end keeps the writes inside the vector. In a 2500 ms track, a
        // segment from 1000 to 3000 ms fills frames 44100 to 110249, beginning with the source's
        // first frame.
        const uint64_t end = std::min(total, segment.endMs * SOUND_RATE / 1000);
        for (uint64_t f = first; f < end; ++f)
            for (int c = 0; c < SOUND_CHANNELS; ++c)
                track[static_cast<size_t>(f * SOUND_CHANNELS + static_cast<uint64_t>(c))] =
                    AviSampleAt(*source, f - first, c);
    }
    return track;
}

bool CAviRecorder::Write(const std::u16string& outputName) {
    const uint64_t frameSize = uint64_t(m_width) * m_height * (m_bits / 8);
    // The format must describe exactly the frames stored: 800 x 600 at 32 bits gives 1920000, the
    // default frame size. If SetFormat was not called the product is 0, which fails here before
    // the output file is touched.
    if (!m_temp || m_frames == 0 || m_fps == 0 || frameSize != m_frameBytes) return false;
    const std::vector<int16_t> track = MixSoundTrack(m_lengthMs);
    const uint64_t soundFrames = track.size() / SOUND_CHANNELS;
    const uint32_t blockAlign = SOUND_CHANNELS * 2;

    std::vector<uint8_t> head;
    const size_t riff = AviOpen(head, "RIFF", "AVI ");
    const size_t hdrl = AviOpen(head, "LIST", "hdrl");
    const size_t avih = AviOpen(head, "avih");
    AviPut32(head, 1000000 / m_fps);                                         // microseconds a frame
    AviPut32(head, static_cast<uint32_t>(m_frameBytes * m_fps + SOUND_RATE * blockAlign));  // bytes a second
    AviPut32(head, 0);                                                        // padding
    AviPut32(head, 0x10);                                                     // has an index
    AviPut32(head, m_frames);
    AviPut32(head, 0);
    AviPut32(head, 2);  // streams
    AviPut32(head, m_frameBytes);
    AviPut32(head, m_width);
    AviPut32(head, m_height);
    for (int i = 0; i < 4; ++i) AviPut32(head, 0);
    AviClose(head, avih);

    const size_t vl = AviOpen(head, "LIST", "strl");
    AviStreamHeader(head, "vids", "DIB ", 1, m_fps, m_frames, m_frameBytes, 0, static_cast<uint16_t>(m_width),
                    static_cast<uint16_t>(m_height));
    const size_t vf = AviOpen(head, "strf");
    AviPut32(head, 40);
    AviPut32(head, m_width);
    AviPut32(head, m_height);  // positive: bottom-up rows, as the grab delivers them
    AviPut16(head, 1);
    AviPut16(head, static_cast<uint16_t>(m_bits));
    AviPut32(head, 0);  // uncompressed
    AviPut32(head, m_frameBytes);
    for (int i = 0; i < 4; ++i) AviPut32(head, 0);
    AviClose(head, vf);
    AviClose(head, vl);

    const size_t al = AviOpen(head, "LIST", "strl");
    AviStreamHeader(head, "auds", "\0\0\0\0", blockAlign, SOUND_RATE * blockAlign, static_cast<uint32_t>(soundFrames),
                    0, blockAlign, 0, 0);
    const size_t af = AviOpen(head, "strf");
    AviPut16(head, 1);  // PCM
    AviPut16(head, SOUND_CHANNELS);
    AviPut32(head, SOUND_RATE);
    AviPut32(head, SOUND_RATE * blockAlign);
    AviPut16(head, static_cast<uint16_t>(blockAlign));
    AviPut16(head, 16);
    AviPut16(head, 0);
    AviClose(head, af);
    AviClose(head, al);
    AviClose(head, hdrl);

    // The movie list: each frame followed by the sound that plays during it.
    const uint64_t soundPerFrame = SOUND_RATE / m_fps;
    // Starts at 4 for the "movi" tag, which counts in the list's size.
    uint64_t moviBytes = 4;
    std::vector<uint64_t> soundChunk(m_frames);
    for (uint32_t i = 0; i < m_frames; ++i) {
        const uint64_t from = std::min<uint64_t>(soundFrames, i * soundPerFrame);
        // The last frame takes all the sound that remains: the remainder of the division and any
        // track beyond the pictures. When the track is shorter, the clamps leave later frames
        // without a sound chunk.
        const uint64_t to = i + 1 == m_frames ? soundFrames : std::min<uint64_t>(soundFrames, (i + 1) * soundPerFrame);
        soundChunk[i] = (to - from) * blockAlign;
        moviBytes += 8 + m_frameBytes + (m_frameBytes % 2);
        if (soundChunk[i]) moviBytes += 8 + soundChunk[i];
    }
    const uint64_t fileBytes = head.size() + 8 + moviBytes + 8 + uint64_t(16) * 2 * m_frames;
    // RIFF sizes are 32 bits wide. At 20 frames a second a default frame with its sound and index
    // entries takes 1928868 bytes, so the limit falls after 2226 frames, about 111 seconds.
    if (fileBytes > 0xFFFFFFF0u) return false;

    std::string name = ResolveGamePath(Utf16ToGbk(outputName));
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    AviPatch32(head, riff, static_cast<uint32_t>(fileBytes - 8));
    AviPutTag(head, "LIST");
    AviPut32(head, static_cast<uint32_t>(moviBytes));
    AviPutTag(head, "movi");
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));

    std::vector<uint8_t> index;
    std::vector<uint8_t> frame(m_frameBytes);
    // Back to the first frame; a stream last written to must also be repositioned before it may be
    // read.
    std::rewind(m_temp);
    // Index offsets count from the "movi" tag, so the first chunk is at 4; with default frames its
    // sound follows at 1920012.
    uint32_t offset = 4;
    for (uint32_t i = 0; i < m_frames; ++i) {
        if (std::fread(frame.data(), 1, m_frameBytes, m_temp) != m_frameBytes) return false;
        std::vector<uint8_t> chunk;
        AviPutTag(chunk, "00db");
        AviPut32(chunk, m_frameBytes);
        out.write(reinterpret_cast<const char*>(chunk.data()), 8);
        out.write(reinterpret_cast<const char*>(frame.data()), m_frameBytes);
        if (m_frameBytes % 2) out.put(0);
        AviPutTag(index, "00db");
        AviPut32(index, 0x10);  // key frame
        AviPut32(index, offset);
        AviPut32(index, m_frameBytes);
        offset += 8 + m_frameBytes + (m_frameBytes % 2);
        if (soundChunk[i]) {
            chunk.clear();
            AviPutTag(chunk, "01wb");
            AviPut32(chunk, static_cast<uint32_t>(soundChunk[i]));
            out.write(reinterpret_cast<const char*>(chunk.data()), 8);
            const size_t first = static_cast<size_t>(i * soundPerFrame) * SOUND_CHANNELS;
            for (size_t s = 0; s < soundChunk[i] / 2; ++s) {
                const auto v = static_cast<uint16_t>(track[first + s]);
                out.put(static_cast<char>(v & 0xFF));
                out.put(static_cast<char>(v >> 8));
            }
            AviPutTag(index, "01wb");
            AviPut32(index, 0x10);
            AviPut32(index, offset);
            AviPut32(index, static_cast<uint32_t>(soundChunk[i]));
            offset += 8 + static_cast<uint32_t>(soundChunk[i]);
        }
    }
    std::vector<uint8_t> tail;
    AviPutTag(tail, "idx1");
    AviPut32(tail, static_cast<uint32_t>(index.size()));
    out.write(reinterpret_cast<const char*>(tail.data()), 8);
    out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
    // The RIFF size was counted with an index entry for every frame's sound; patch it to what was written.
    const auto written = static_cast<uint64_t>(out.tellp());
    out.seekp(static_cast<std::streamoff>(riff));
    const uint32_t riffSize = static_cast<uint32_t>(written - 8);
    const char sizeBytes[4] = {static_cast<char>(riffSize), static_cast<char>(riffSize >> 8),
                               static_cast<char>(riffSize >> 16), static_cast<char>(riffSize >> 24)};
    out.write(sizeBytes, 4);
    return static_cast<bool>(out);
}

}  // namespace plat
