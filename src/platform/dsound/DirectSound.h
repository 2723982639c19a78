// Stand-in for the keysound device: a device object, a primary buffer that only keeps its format,
// and static secondary buffers of PCM with volume and pan in hundredths of a decibel, played
// through the shared mixer. Every buffer call is safe from any thread.
#pragma once

#include "platform/dsound/WaveFormat.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat::audio {
class PcmSource;
}

namespace plat::dsound {

// Result codes: 0 is success, failures are negative.
constexpr int32_t OK = 0;
constexpr int32_t ERR_INVALID_ARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t ERR_NOT_IMPLEMENTED = static_cast<int32_t>(0x80004001u);
constexpr int32_t ERR_NOT_INITIALIZED = static_cast<int32_t>(0x800401F0u);
constexpr int32_t ERR_INVALID_CALL = static_cast<int32_t>(0x88780032u);
constexpr int32_t ERR_BUFFER_LOST = static_cast<int32_t>(0x88780096u);

constexpr uint32_t BCAPS_PRIMARY_BUFFER = 0x1;
constexpr uint32_t BCAPS_STATIC = 0x2;
constexpr uint32_t BCAPS_CTRL_FREQUENCY = 0x20;
constexpr uint32_t BCAPS_CTRL_PAN = 0x40;
constexpr uint32_t BCAPS_CTRL_VOLUME = 0x80;
constexpr uint32_t BCAPS_GET_CURRENT_POSITION2 = 0x10000;

constexpr uint32_t STATUS_PLAYING = 0x1;
constexpr uint32_t STATUS_BUFFER_LOST = 0x2;
constexpr uint32_t STATUS_LOOPING = 0x4;

constexpr uint32_t PLAY_LOOPING = 0x1;
constexpr uint32_t LOCK_ENTIRE_BUFFER = 0x2;
constexpr uint32_t SCL_PRIORITY = 2;

constexpr int32_t VOLUME_MIN = -10000;
constexpr int32_t VOLUME_MAX = 0;
constexpr int32_t PAN_LEFT = -10000;
constexpr int32_t PAN_RIGHT = 10000;

struct BufferDesc {
    uint32_t size = 36;
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
    const WaveFormat* format = nullptr;
};

class Buffer {
public:
    int32_t SetFormat(const WaveFormat& format);  // primary buffer only
    int32_t Play(uint32_t reserved, uint32_t priority, uint32_t flags);
    int32_t Stop();
    int32_t SetCurrentPosition(uint32_t byteOffset);
    int32_t GetCurrentPosition(uint32_t* byteOffset);
    int32_t GetStatus(uint32_t* status);
    int32_t SetVolume(int32_t hundredthsDb);
    int32_t GetVolume(int32_t* hundredthsDb);
    int32_t SetPan(int32_t hundredthsDb);
    int32_t GetPan(int32_t* hundredthsDb);
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2,
                 uint32_t flags);
    int32_t Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
    int32_t Restore();
    void Release();

    // Simulates a lost device for tests: the buffer reports STATUS_BUFFER_LOST until Restore.
    void MarkLost();
    // SetVolume and SetPan calls so far, for tests of callers that avoid redundant ones.
    uint32_t ControlCalls();

private:
    friend class Device;
    Buffer(bool primary, uint32_t bytes, const WaveFormat& format);
    ~Buffer();
    bool IsPlayingLocked();
    void ApplyGainsLocked();

    std::mutex m_mutex;
    bool m_primary;
    WaveFormat m_format;
    std::vector<uint8_t> m_bytes;
    std::shared_ptr<audio::PcmSource> m_source;
    uint32_t m_voice = 0;
    uint32_t m_cursorFrame = 0;
    int32_t m_volume = 0;
    int32_t m_pan = 0;
    bool m_locked = false;
    bool m_lost = false;
    uint32_t m_controlCalls = 0;
};

class Device {
public:
    static int32_t Create(Device** out);
    int32_t SetCooperativeLevel(void* window, uint32_t level);
    int32_t CreateSoundBuffer(const BufferDesc& desc, Buffer** out);
    void Release();

private:
    Device();
    ~Device();
};

}  // namespace plat::dsound
