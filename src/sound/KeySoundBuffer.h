// Keysounds: the device and one static buffer per keysound slot, played with the least delay.
#pragma once

#include "sound/AudioCodec.h"

#include <cstdint>

namespace plat::dsound {
class Buffer;
class Device;
}  // namespace plat::dsound

class CDirectSoundDevice {
public:
    CDirectSoundDevice() = default;
    ~CDirectSoundDevice();
    CDirectSoundDevice(const CDirectSoundDevice&) = delete;
    CDirectSoundDevice& operator=(const CDirectSoundDevice&) = delete;

    // 0 on success (also when the device already exists), else the failing step's code.
    int32_t Create(void* window, uint32_t cooperativeLevel);
    int32_t CreatePrimaryBuffer();
    void Destroy();

    // The process-wide device every keysound buffer is made on; null until Create.
    static plat::dsound::Device* Interface();

private:
    plat::dsound::Buffer* m_primary = nullptr;
};

class CKeySoundBuffer {
public:
    static constexpr int32_t NO_CACHED_VALUE = -10001;

    CKeySoundBuffer() = default;
    ~CKeySoundBuffer();
    CKeySoundBuffer(const CKeySoundBuffer&) = delete;
    CKeySoundBuffer& operator=(const CKeySoundBuffer&) = delete;

    int32_t CreateFromPcm(plat::dsound::Device* device, const uint8_t* pcm, uint32_t bytes, const WaveFormat* format);
    int32_t CreateBuffer(plat::dsound::Device* device, uint32_t bytes, const WaveFormat& format);
    int32_t Fill(const uint8_t* pcm, uint32_t bytes);
    int32_t SetVolume(int32_t hundredthsDb);
    int32_t SetPan(int32_t hundredthsDb);
    bool IsPlaying();
    int32_t Stop();
    int32_t Play(uint32_t flags);

    plat::dsound::Buffer* Buffer() const { return m_buffer; }
    int32_t CachedVolume() const { return m_cachedVolume; }
    int32_t CachedPan() const { return m_cachedPan; }
    const WaveFormat& Format() const { return m_format; }

private:
    plat::dsound::Buffer* m_buffer = nullptr;
    int32_t m_cachedVolume = NO_CACHED_VALUE;
    int32_t m_cachedPan = NO_CACHED_VALUE;
    WaveFormat m_format;
};
