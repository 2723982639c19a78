/*
 * Opens one sound device for the process and plays PCM from static buffers made on it.
 * CDirectSoundDevice sets the device up with a looping primary buffer; a CKeySoundBuffer then
 * takes its samples through CreateFromPcm, which creates and fills the buffer, and Play restarts
 * it from the beginning. Status codes follow the DirectSound manner: a negative value is a
 * failure.
 */
#include "sound/KeySoundBuffer.h"

#include "platform/dsound/DirectSound.h"

#include <cstring>

namespace {

// Shared by all CDirectSoundDevice objects, while a primary buffer belongs to the object that made
// it.
plat::dsound::Device* g_directSound = nullptr;

constexpr uint32_t kSecondaryFlags = plat::dsound::BCAPS_STATIC | plat::dsound::BCAPS_CTRL_FREQUENCY |
                                     plat::dsound::BCAPS_CTRL_PAN | plat::dsound::BCAPS_CTRL_VOLUME |
                                     plat::dsound::BCAPS_GET_CURRENT_POSITION2;


}  // namespace

CDirectSoundDevice::~CDirectSoundDevice() { Destroy(); }

plat::dsound::Device* CDirectSoundDevice::Interface() { return g_directSound; }

int32_t CDirectSoundDevice::Create(void* window, uint32_t cooperativeLevel) {
    // With a device already there, the window and level of this call are not applied.
    if (g_directSound) return plat::dsound::OK;
    int32_t hr = plat::dsound::Device::Create(&g_directSound);
    if (hr >= 0) hr = g_directSound->SetCooperativeLevel(window, cooperativeLevel);
    if (hr >= 0) hr = CreatePrimaryBuffer();
    // Takes back whatever steps had succeeded, so a failed Create leaves no half-built device and
    // can be tried again.
    if (hr < 0) Destroy();
    return hr;
}

int32_t CDirectSoundDevice::CreatePrimaryBuffer() {
    if (!g_directSound) return plat::dsound::ERR_NOT_INITIALIZED;
    plat::dsound::BufferDesc desc;
    desc.flags = plat::dsound::BCAPS_PRIMARY_BUFFER;
    int32_t hr = g_directSound->CreateSoundBuffer(desc, &m_primary);
    if (hr < 0) return hr;
    // 44100 frames of 4 bytes make 176400 bytes a second. A primary buffer gets its format here,
    // not in the description.
    plat::dsound::WaveFormat format{1, 2, 44100, 176400, 4, 16, 0};
    hr = m_primary->SetFormat(format);
    if (hr < 0) {
        m_primary->Release();
        m_primary = nullptr;
        return hr;
    }
    // Kept looping, the primary buffer holds the mixer running between sounds, which shortens the
    // start of each keysound.
    return m_primary->Play(0, 0, plat::dsound::PLAY_LOOPING);
}

void CDirectSoundDevice::Destroy() {
    if (m_primary) {
        m_primary->Stop();
        m_primary->Release();
        m_primary = nullptr;
    }
    if (g_directSound) {
        g_directSound->Release();
        g_directSound = nullptr;
    }
}

CKeySoundBuffer::~CKeySoundBuffer() {
    if (m_buffer) m_buffer->Release();
}

int32_t CKeySoundBuffer::CreateFromPcm(plat::dsound::Device* device, const uint8_t* pcm, uint32_t bytes,
                                       const WaveFormat* format) {
    if (!device || !pcm || !format) return plat::dsound::ERR_INVALID_ARG;
    if (format->formatTag != WAVE_FORMAT_PCM) return plat::dsound::ERR_NOT_IMPLEMENTED;
    int32_t hr = CreateBuffer(device, bytes, *format);
    if (hr < 0) return hr;
    hr = Fill(pcm, bytes);
    if (hr < 0) return hr;
    // Stored last, so Format() changes only once the samples are in place.
    m_format = *format;
    return plat::dsound::OK;
}

int32_t CKeySoundBuffer::CreateBuffer(plat::dsound::Device* device, uint32_t bytes, const WaveFormat& format) {
    if (m_buffer) {
        m_buffer->Release();
        m_buffer = nullptr;
    }
    plat::dsound::BufferDesc desc;
    desc.flags = kSecondaryFlags;
    desc.bufferBytes = bytes;
    desc.format = &format;
    // The new buffer has not been given the old volume or pan; without the reset, setting the same
    // values again would be skipped. The marker -10001 lies just below DirectSound's lowest level
    // of -10000, so no valid setting equals it.
    m_cachedVolume = NO_CACHED_VALUE;
    m_cachedPan = NO_CACHED_VALUE;
    return device->CreateSoundBuffer(desc, &m_buffer);
}

int32_t CKeySoundBuffer::Fill(const uint8_t* pcm, uint32_t bytes) {
    if (!m_buffer) return plat::dsound::ERR_NOT_INITIALIZED;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    int32_t hr = m_buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, plat::dsound::LOCK_ENTIRE_BUFFER);
    if (hr < 0) return hr;
    // The lock can come back in two parts: 1000 bytes against parts of 600 and 400 are copied as
    // 600 and 400. Bytes that fit in neither part are dropped.
    uint32_t first = bytes < bytes1 ? bytes : bytes1;
    std::memcpy(part1, pcm, first);
    if (part2 && bytes > first) std::memcpy(part2, pcm + first, bytes - first < bytes2 ? bytes - first : bytes2);
    return m_buffer->Unlock(part1, bytes1, part2, bytes2);
}

int32_t CKeySoundBuffer::SetVolume(int32_t hundredthsDb) {
    if (!m_buffer || hundredthsDb == m_cachedVolume) return plat::dsound::OK;
    int32_t hr = m_buffer->SetVolume(hundredthsDb);
    m_cachedVolume = hundredthsDb;
    return hr;
}

int32_t CKeySoundBuffer::SetPan(int32_t hundredthsDb) {
    if (!m_buffer || hundredthsDb == m_cachedPan) return plat::dsound::OK;
    int32_t hr = m_buffer->SetPan(hundredthsDb);
    m_cachedPan = hundredthsDb;
    return hr;
}

bool CKeySoundBuffer::IsPlaying() {
    uint32_t status = 0;
    return m_buffer && m_buffer->GetStatus(&status) >= 0 && (status & plat::dsound::STATUS_PLAYING);
}

int32_t CKeySoundBuffer::Stop() {
    if (!m_buffer) return plat::dsound::ERR_NOT_INITIALIZED;
    // Stopping an idle buffer succeeds without touching its position, so Play can call this before
    // a first start.
    if (!IsPlaying()) return plat::dsound::OK;
    int32_t hr = m_buffer->Stop();
    if (hr < 0) return hr;
    return m_buffer->SetCurrentPosition(0);
}

int32_t CKeySoundBuffer::Play(uint32_t flags) {
    if (!m_buffer) return plat::dsound::ERR_NOT_INITIALIZED;
    int32_t hr = Stop();
    if (hr < 0) return hr;
    uint32_t status = 0;
    if (m_buffer->GetStatus(&status) >= 0 && (status & plat::dsound::STATUS_BUFFER_LOST)) {
        hr = m_buffer->Restore();
        if (hr < 0) return hr;
    }
    // Played to its end, the buffer stands at its start again; a stopped one was rewound above.
    m_buffer->SetCurrentPosition(0);
    return m_buffer->Play(0, 0, flags);
}
