// The video recorder: the AVI it writes (headers, frames, index, sound placed by its segments).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <fstream>
#include <iterator>

#include "AudioSynth.h"
#include "GameFolder.h"
#include "platform/video/AviRecorder.h"

namespace {

// A file that cannot be opened gives an empty string, which the size check in the test then
// catches.
std::string AviTestRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Builds a little-endian value from its highest byte down: the bytes 50 C3 00 00 give 0xC350, or
// 50000. The caller must keep at + 3 inside the string.
uint32_t AviTestU32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
// The bytes are joined as unsigned values and only then cast, so 30 F8 becomes 0xF830, which is
// -2000.
int16_t AviTestS16(const std::string& b, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

TEST(AviRecorder, TwoSecondsAtTwentyFramesWithTwoSoundSegments) {
    GameFolder folder;
    constexpr uint32_t kW = 8, kH = 6, kBytes = kW * kH * 4;
    // A constant tone of 1000 in one file, -2000 in another (mono 22050 Hz: resampled and doubled).
    std::filesystem::create_directories("music");
    for (auto [name, value] : {std::pair{"music/a.wav", int16_t(1000)}, std::pair{"music/b.wav", int16_t(-2000)}}) {
        // 44100 mono samples at 22050 Hz last two seconds, more than the 500 ms used of each file.
        const auto wav = MakeWav(std::vector<int16_t>(44100, value), 1, 22050, 16);
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                    static_cast<std::streamsize>(wav.size()));
    }
    plat::CAviRecorder recorder(kBytes);
    ASSERT_TRUE(recorder.Open("clip_temp.avi"));
    recorder.SetFrameRate(20);
    std::vector<uint8_t> frame(kBytes);
    // Each frame is filled with its own number, so its first byte later tells whether the frames
    // kept their order.
    for (uint32_t i = 0; i < 40; ++i) {
        std::memset(frame.data(), static_cast<int>(i), frame.size());
        ASSERT_TRUE(recorder.AddFrame(frame.data()));
    }
    recorder.StopCapture();
    // The picture format comes only after the capture, and must match the recorded frame size: 8 *
    // 6 * 4 = 192 bytes.
    recorder.SetFormat(kW, kH, 32);
    recorder.SetLength(2000);
    recorder.AddSoundSegment(u"music\\a.wav", 0, 500, 0, 500);
    // The first two times place the sound in the video: 1000 to 1500 ms is sample frames 44100 to
    // 66149 at 44100 Hz.
    recorder.AddSoundSegment(u"music\\b.wav", 1000, 1500, 0, 500);
    ASSERT_TRUE(recorder.Write(u"clip.avi"));

    const std::string avi = AviTestRead("clip.avi");
    ASSERT_GT(avi.size(), 2000u);
    EXPECT_EQ(avi.substr(0, 4), "RIFF");
    // A RIFF size leaves out the 8 bytes of the tag and of the size field itself.
    EXPECT_EQ(AviTestU32(avi, 4), avi.size() - 8);
    EXPECT_EQ(avi.substr(8, 4), "AVI ");
    const size_t avih = avi.find("avih");
    ASSERT_NE(avih, std::string::npos);
    // The 8 skips the chunk's tag and size; the further offsets count inside the AVI main header.
    EXPECT_EQ(AviTestU32(avi, avih + 8), 50000u);       // 50 ms a frame
    EXPECT_EQ(AviTestU32(avi, avih + 8 + 16), 40u);     // frames
    EXPECT_EQ(AviTestU32(avi, avih + 8 + 24), 2u);      // streams
    EXPECT_EQ(AviTestU32(avi, avih + 8 + 32), kW);
    EXPECT_EQ(AviTestU32(avi, avih + 8 + 36), kH);
    const size_t vids = avi.find("vids");
    ASSERT_NE(vids, std::string::npos);
    // Offsets count from the stream type, the first field of the stream header: the scale is at
    // 20, the rate at 24 and the length at 32.
    EXPECT_EQ(AviTestU32(avi, vids + 24), 20u);  // rate, scale 1
    EXPECT_EQ(AviTestU32(avi, vids + 32), 40u);  // length in frames
    const size_t auds = avi.find("auds");
    ASSERT_NE(auds, std::string::npos);
    EXPECT_EQ(AviTestU32(avi, auds + 32), 88200u);  // two seconds of sample frames

    // Every frame in order, its sound after it; the index points at each chunk.
    const size_t movi = avi.find("movi");
    ASSERT_NE(movi, std::string::npos);
    size_t at = movi + 4;
    std::vector<int16_t> left;
    for (uint32_t i = 0; i < 40; ++i) {
        ASSERT_EQ(avi.substr(at, 4), "00db") << i;
        ASSERT_EQ(AviTestU32(avi, at + 4), kBytes);
        EXPECT_EQ(static_cast<uint8_t>(avi[at + 8]), i);
        at += 8 + kBytes;
        ASSERT_EQ(avi.substr(at, 4), "01wb") << i;
        const uint32_t n = AviTestU32(avi, at + 4);
        // 44100 / 20 = 2205 sample frames for a video frame, at 4 bytes for two 16-bit channels.
        EXPECT_EQ(n, 2205u * 4);
        // Steps over whole sample frames, so only the left channel is collected.
        for (size_t s = 0; s < n; s += 4) left.push_back(AviTestS16(avi, at + 8 + s));
        at += 8 + n;
    }
    ASSERT_EQ(avi.substr(at, 4), "idx1");
    // 40 pictures and 40 sound chunks, with 16 bytes for an index entry.
    EXPECT_EQ(AviTestU32(avi, at + 4), 80u * 16);
    // In an index entry the chunk's offset is at byte 8, and here it counts from the "movi" tag.
    EXPECT_EQ(AviTestU32(avi, at + 8 + 8), 4u);                    // first frame right after "movi"
    EXPECT_EQ(AviTestU32(avi, at + 8 + 16 + 8), 4u + 8 + kBytes);  // its sound after it
    ASSERT_EQ(left.size(), 88200u);
    EXPECT_EQ(left[0], 1000);
    // 500 ms is 22050 sample frames, so 22049 is the last one with the tone.
    EXPECT_EQ(left[22049], 1000);
    EXPECT_EQ(left[22050], 0);  // the first segment ends at 500 ms
    EXPECT_EQ(left[44099], 0);
    EXPECT_EQ(left[44100], -2000);
    EXPECT_EQ(left[66149], -2000);
    EXPECT_EQ(left[66150], 0);
}

TEST(AviRecorder, RefusesWhatItCannotWrite) {
    GameFolder folder;
    plat::CAviRecorder closed(16);
    const uint8_t pixels[16] = {};
    EXPECT_FALSE(closed.AddFrame(pixels));  // no temporary file
    EXPECT_FALSE(closed.Write(u"x.avi"));

    plat::CAviRecorder recorder(16);
    ASSERT_TRUE(recorder.Open("t.avi"));
    ASSERT_TRUE(recorder.AddFrame(pixels));
    recorder.SetFormat(4, 4, 32);  // 64 bytes a frame: not what was captured
    EXPECT_FALSE(recorder.Write(u"x.avi"));
    // 2 * 2 * 4 = 16 bytes matches the capture, and the earlier refusal must not have spoiled the
    // recorder.
    recorder.SetFormat(2, 2, 32);
    recorder.AddSoundSegment(u"music\\missing.ogg", 0, 100, 0, 100);  // no file: silence
    recorder.SetLength(50);
    EXPECT_TRUE(recorder.Write(u"x.avi"));
    EXPECT_FALSE(plat::CAviRecorder(16).Open("no/such/folder/t.avi"));
}

}  // namespace
