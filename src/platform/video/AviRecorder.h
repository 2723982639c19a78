// The video recorder: frames go to a temporary file while they are taken; at the end the recorder
// writes an uncompressed AVI (32-bit bottom-up frames, 44.1 kHz 16-bit stereo PCM sound made
// from the Ogg or wave files of its sound segments, each placed at its start and cut at its end).
//
// The operations are called in this order: Open, SetFrameRate, AddFrame ..., StopCapture,
// SetFormat, SetLength, AddSoundSegment ..., Write; then the object is deleted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

class CAviRecorder {
public:
    static constexpr uint32_t SOUND_RATE = 44100;
    static constexpr uint16_t SOUND_CHANNELS = 2;

    // `frameBytes`: the size of each frame handed to AddFrame (the recording target: 800x600x4).
    explicit CAviRecorder(uint32_t frameBytes = 800 * 600 * 4);
    ~CAviRecorder();
    CAviRecorder(const CAviRecorder&) = delete;
    CAviRecorder& operator=(const CAviRecorder&) = delete;

    // Creates (or empties) the temporary file the frames are kept in.
    bool Open(const std::string& tempName);
    void SetFrameRate(uint32_t framesPerSecond) { m_fps = framesPerSecond; }
    void SetFormat(uint32_t width, uint32_t height, uint32_t bits);
    void StopCapture();
    // One frame of `frameBytes` bytes; false when no file is open or the write failed.
    bool AddFrame(const uint8_t* pixels);
    void SetLength(uint64_t ms) { m_lengthMs = ms; }
    void AddSoundSegment(const std::u16string& file, uint64_t startMs, uint64_t endMs, uint64_t unused,
                         uint64_t lengthMs);
    // Writes the AVI; false when the frames, format or output file do not allow it.
    bool Write(const std::u16string& outputName);

    uint32_t FrameCount() const { return m_frames; }
    uint32_t FrameRate() const { return m_fps; }

    // The interleaved sound track of `lengthMs` built from the segments (tests read it).
    std::vector<int16_t> MixSoundTrack(uint64_t lengthMs) const;

private:
    struct Segment {
        std::string file;  // a game path, GBK
        uint64_t startMs = 0, endMs = 0, lengthMs = 0;
    };

    uint32_t m_frameBytes;
    std::FILE* m_temp = nullptr;
    std::string m_tempPath;
    uint32_t m_fps = 20;
    uint32_t m_width = 0, m_height = 0, m_bits = 0;
    uint32_t m_frames = 0;
    uint64_t m_lengthMs = 0;
    std::vector<Segment> m_segments;
};

}  // namespace plat
