/*
 * Holds the sample bytes of each secondary buffer, converts them to a mixer source at Unlock, and
 * plays that source as at most one mixer voice per buffer. A caller creates a Device, then a
 * Buffer, fills it between Lock and Unlock, and only then can Play it. The mutex is held for the
 * length of a single call, while m_locked spans the time in which the caller writes. Volume and
 * pan live in the buffer, so they outlast a voice and are applied to the next one.
 */
#include "platform/dsound/DirectSound.h"

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace plat::dsound {

using audio::Mixer;

namespace {

// Amplitude is 10^(dB/20), hence 2000 for hundredths: -2000 gives 0.1 and 0 gives 1. The minimum
// becomes true silence, where the formula would still leave 0.00001.
float GainOf(int32_t hundredthsDb) {
    return hundredthsDb <= VOLUME_MIN ? 0.0f : static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// blockAlign has to agree with the other fields because byte offsets are converted to frames with
// it: 16-bit stereo needs 2 * 16 / 8 = 4.
bool ValidPcm(const WaveFormat& f) {
    return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.samplesPerSec >= 1000 && f.samplesPerSec <= 192000 && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

}  // namespace

Buffer::Buffer(bool primary, uint32_t bytes, const WaveFormat& format)
    : m_primary(primary), m_format(format), m_bytes(bytes) {}

Buffer::~Buffer() = default;

// The caller holds m_mutex. This is more than a query: a voice that the mixer has finished is
// forgotten here, so m_voice may be nonzero for an ended sound until the next call.
bool Buffer::IsPlayingLocked() {
    if (m_voice && !Mixer::Instance().IsActive(m_voice)) {
        m_voice = 0;
        m_cursorFrame = 0;  // played to its end: the cursor is back at the start
    }
    return m_voice != 0;
}

void Buffer::ApplyGainsLocked() {
    float gain = GainOf(m_volume);
    float left = gain * (m_pan > 0 ? GainOf(-m_pan) : 1.0f);
    float right = gain * (m_pan < 0 ? GainOf(m_pan) : 1.0f);
    Mixer::Instance().SetGains(m_voice, left, right);
}

int32_t Buffer::SetFormat(const WaveFormat& format) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_primary) return ERR_INVALID_CALL;
    if (!ValidPcm(format)) return ERR_INVALID_ARG;
    // The format is just recorded; the mixer is not told of it.
    m_format = format;
    return OK;
}

int32_t Buffer::Play(uint32_t, uint32_t, uint32_t flags) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_lost) return ERR_BUFFER_LOST;
    if (m_primary) return OK;  // the mixer is the primary buffer
    // m_source exists only after a successful Unlock, so a buffer that was never filled can't
    // play.
    if (m_locked || !m_source) return ERR_INVALID_CALL;
    // A second Play neither restarts the sound nor changes its looping.
    if (IsPlayingLocked()) return OK;
    Mixer& mixer = Mixer::Instance();
    // The voice starts paused and silent, so nothing is heard from the wrong frame or at the wrong
    // gain before the cursor, volume and pan are set below.
    m_voice = mixer.Play(m_source, (flags & PLAY_LOOPING) != 0, true, 0.0f, 0.0f);
    if (!m_voice) return ERR_INVALID_CALL;
    mixer.SetPositionFrames(m_voice, m_cursorFrame);
    ApplyGainsLocked();
    mixer.SetPaused(m_voice, false);
    return OK;
}

int32_t Buffer::Stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsPlayingLocked()) {
        uint64_t frame = 0;
        // The frame is read before the voice is stopped, so that the next Play resumes from here.
        if (Mixer::Instance().GetPositionFrames(m_voice, &frame)) m_cursorFrame = static_cast<uint32_t>(frame);
        Mixer::Instance().Stop(m_voice);
        m_voice = 0;
    }
    return OK;
}

int32_t Buffer::SetCurrentPosition(uint32_t byteOffset) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_primary) return ERR_INVALID_CALL;
    uint32_t block = std::max<uint32_t>(m_format.blockAlign, 1);
    if (byteOffset > m_bytes.size()) return ERR_INVALID_ARG;
    // Rounds down to a whole frame: with 4-byte blocks, offset 10 gives frame 2. An offset equal
    // to the buffer size passes the check above.
    m_cursorFrame = byteOffset / block;
    if (IsPlayingLocked()) Mixer::Instance().SetPositionFrames(m_voice, m_cursorFrame);
    return OK;
}

int32_t Buffer::GetCurrentPosition(uint32_t* byteOffset) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!byteOffset) return ERR_INVALID_ARG;
    uint64_t frame = m_cursorFrame;
    if (IsPlayingLocked()) Mixer::Instance().GetPositionFrames(m_voice, &frame);
    *byteOffset = static_cast<uint32_t>(frame * std::max<uint32_t>(m_format.blockAlign, 1));
    return OK;
}

int32_t Buffer::GetStatus(uint32_t* status) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!status) return ERR_INVALID_ARG;
    *status = 0;
    // The two bits don't occur together: MarkLost drops the voice, and Play refuses a lost buffer.
    if (IsPlayingLocked()) *status |= STATUS_PLAYING;
    if (m_lost) *status |= STATUS_BUFFER_LOST;
    return OK;
}

int32_t Buffer::SetVolume(int32_t hundredthsDb) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted before the range check, so refused calls count too.
    ++m_controlCalls;
    if (hundredthsDb < VOLUME_MIN || hundredthsDb > VOLUME_MAX) return ERR_INVALID_ARG;
    m_volume = hundredthsDb;
    ApplyGainsLocked();
    return OK;
}

int32_t Buffer::GetVolume(int32_t* hundredthsDb) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!hundredthsDb) return ERR_INVALID_ARG;
    *hundredthsDb = m_volume;
    return OK;
}

int32_t Buffer::SetPan(int32_t hundredthsDb) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_controlCalls;
    if (m_primary) return ERR_INVALID_CALL;
    if (hundredthsDb < PAN_LEFT || hundredthsDb > PAN_RIGHT) return ERR_INVALID_ARG;
    m_pan = hundredthsDb;
    ApplyGainsLocked();
    return OK;
}

int32_t Buffer::GetPan(int32_t* hundredthsDb) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!hundredthsDb) return ERR_INVALID_ARG;
    *hundredthsDb = m_pan;
    return OK;
}

int32_t Buffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2,
                     uint32_t flags) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_primary || !part1 || !bytes1) return ERR_INVALID_ARG;
    if (m_lost) return ERR_BUFFER_LOST;
    // One lock at a time: a second Lock fails until Unlock.
    if (m_locked) return ERR_INVALID_CALL;
    if (flags & LOCK_ENTIRE_BUFFER) {
        offset = 0;
        bytes = static_cast<uint32_t>(m_bytes.size());
    }
    // The sum of offset and length is not limited, since the range may wrap, but it can't cover
    // more than the whole buffer.
    if (offset >= m_bytes.size() || bytes == 0 || bytes > m_bytes.size()) return ERR_INVALID_ARG;
    // A range past the end wraps round to the start, as in a ring buffer.
    uint32_t first = std::min<uint32_t>(bytes, static_cast<uint32_t>(m_bytes.size()) - offset);
    *part1 = m_bytes.data() + offset;
    *bytes1 = first;
    // With 1000 bytes, offset 900 and length 300, part 1 is the last 100 bytes and part 2 the
    // first 200. A caller that passes no part2 sees the shortfall in bytes1.
    if (part2) *part2 = bytes > first ? m_bytes.data() : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    m_locked = true;
    return OK;
}

int32_t Buffer::Unlock(void*, uint32_t, void*, uint32_t) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_locked) return ERR_INVALID_CALL;
    // Cleared before the conversion, so a failed one still ends the lock. The arguments are
    // ignored: the source is rebuilt from the whole buffer, whatever range was locked.
    m_locked = false;
    // Voices already sounding keep the data they started with.
    m_source = audio::PcmSourceFromBytes(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), m_format.channels,
                                         m_format.samplesPerSec, m_format.bitsPerSample);
    return m_source ? OK : ERR_INVALID_ARG;
}

int32_t Buffer::Restore() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Just the flag changes; the bytes and the source are kept, so Play works again without a
    // refill.
    m_lost = false;
    return OK;
}

void Buffer::MarkLost() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_voice) Mixer::Instance().Stop(m_voice);
    m_voice = 0;
    m_lost = true;
}

uint32_t Buffer::ControlCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controlCalls;
}

void Buffer::Release() {
    {
        // The inner scope releases the mutex before the delete, since a mutex must not be
        // destroyed while held. The voice is stopped here because the destructor doesn't do it.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_voice) Mixer::Instance().Stop(m_voice);
    }
    delete this;
}

// Acquire and release are paired through the object's lifetime, one of each per Device.
Device::Device() { Mixer::Instance().AcquireDevice(); }
Device::~Device() { Mixer::Instance().ReleaseDevice(); }

int32_t Device::Create(Device** out) {
    if (!out) return ERR_INVALID_ARG;
    *out = new Device();
    return OK;
}

// The level is checked but not stored, and the window is ignored.
int32_t Device::SetCooperativeLevel(void*, uint32_t level) { return level >= 1 && level <= 3 ? OK : ERR_INVALID_ARG; }

int32_t Device::CreateSoundBuffer(const BufferDesc& desc, Buffer** out) {
    if (!out) return ERR_INVALID_ARG;
    *out = nullptr;
    if (desc.size != 36) return ERR_INVALID_ARG;
    if (desc.flags & BCAPS_PRIMARY_BUFFER) {
        // A primary buffer has no storage of its own, so a size or a format is refused; its format
        // can be changed later with SetFormat.
        if (desc.bufferBytes != 0 || desc.format) return ERR_INVALID_ARG;
        // 16-bit stereo at 22050 Hz: 22050 * 4 = 88200 bytes per second.
        WaveFormat defaultFormat{1, 2, 22050, 88200, 4, 16, 0};
        *out = new Buffer(true, 0, defaultFormat);
        return OK;
    }
    if (!desc.format || !ValidPcm(*desc.format)) return ERR_INVALID_ARG;
    // At least one whole frame has to fit.
    if (desc.bufferBytes < desc.format->blockAlign || desc.bufferBytes > 0x0FFFFFFFu) return ERR_INVALID_ARG;
    *out = new Buffer(false, desc.bufferBytes, *desc.format);
    return OK;
}

void Device::Release() { delete this; }

}  // namespace plat::dsound
