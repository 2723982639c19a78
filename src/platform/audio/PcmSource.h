// Decoded 16-bit PCM that the mixer plays. A sample is decoded whole when it is opened; a stream
// keeps its decoder and decodes on demand while it plays, as far as the mixer has reached.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat::audio {

class IPcmDecoder {
public:
    virtual ~IPcmDecoder() = default;
    // Appends up to `frames` interleaved frames to `out`; 0 at the end of the data or on damage.
    virtual uint32_t Decode(std::vector<int16_t>& out, uint32_t frames) = 0;
};

class PcmSource {
public:
    // Already decoded samples (interleaved).
    PcmSource(uint16_t channels, uint32_t rate, std::vector<int16_t> samples);
    // Samples that `decoder` produces on demand; `lengthFrames` is what the header announces.
    PcmSource(uint16_t channels, uint32_t rate, uint64_t lengthFrames, std::unique_ptr<IPcmDecoder> decoder);

    uint16_t Channels() const { return m_channels; }
    uint32_t Rate() const { return m_rate; }
    // The announced length until decoding has reached the end, then the decoded length.
    uint64_t LengthFrames() const { return m_complete ? DecodedFrames() : m_lengthFrames; }
    uint64_t LengthMs() const { return m_rate ? LengthFrames() * 1000 / m_rate : 0; }
    bool Complete() const { return m_complete; }

    // Decodes until `frames` frames are there or the data ends; returns the frames available.
    uint64_t Ensure(uint64_t frames);
    uint64_t DecodedFrames() const { return m_samples.size() / m_channels; }
    const int16_t* Samples() const { return m_samples.data(); }

private:
    uint16_t m_channels;
    uint32_t m_rate;
    uint64_t m_lengthFrames;
    bool m_complete;
    std::vector<int16_t> m_samples;
    std::unique_ptr<IPcmDecoder> m_decoder;
};

// Opens RIFF PCM ".wav" (8 or 16 bits, mono or stereo) or Ogg Vorbis from the file's bytes. A
// stream decodes while it plays; otherwise the whole sound is decoded now. Null for anything
// else, or for a file too damaged to start.
std::shared_ptr<PcmSource> OpenPcmSource(std::vector<uint8_t> bytes, bool stream);

// Builds a source from raw PCM bytes described by a wave format (8 or 16 bits, 1 or 2 channels).
std::shared_ptr<PcmSource> PcmSourceFromBytes(const uint8_t* pcm, uint32_t bytes, uint16_t channels,
                                              uint32_t rate, uint16_t bitsPerSample);

}  // namespace plat::audio
