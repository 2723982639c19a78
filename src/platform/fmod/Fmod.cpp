/*
 * Loads a file or memory image into a PCM source, wraps it in a Sound, and starts it as a mixer
 * voice in one of the System's channel slots. init must come before opening or playing. A Channel
 * is a small value holding the voice id and sample rate; its calls go straight to the mixer
 * without touching the System or the Sound. The System remembers the last voice of each slot and
 * the order of starts, which decides the slot that a new sound takes.
 */
#include "platform/fmod/Fmod.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Path.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace plat::fmod {

using audio::Mixer;

Sound::Sound(std::shared_ptr<audio::PcmSource> source, bool stream, bool loop)
    : m_source(std::move(source)), m_stream(stream), m_loop(loop) {}

Sound::~Sound() = default;

Result Sound::getLength(uint32_t* ms) const {
    // Lengths beyond 32 bits are capped instead of wrapping to a small number.
    if (!ms) return ERR_INVALID_PARAM;
    *ms = static_cast<uint32_t>(std::min<uint64_t>(m_source->LengthMs(), UINT32_MAX));
    return OK;
}

Result Sound::release() {
    // Voices are found by their source, so this has to happen while m_source is still held. The
    // Sound pointer is invalid afterwards.
    Mixer::Instance().StopSource(m_source.get());
    delete this;
    return OK;
}

Result Channel::setVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The volume is remembered only if the mixer accepted it. It is kept in this handle, so a copy
    // of the Channel doesn't see later changes.
    if (!Mixer::Instance().SetGains(m_voice, volume, volume)) return ERR_INVALID_HANDLE;
    m_volume = volume;
    return OK;
}

Result Channel::getVolume(float* volume) const {
    if (!Mixer::Instance().IsActive(m_voice)) return ERR_INVALID_HANDLE;
    *volume = m_volume;
    return OK;
}

Result Channel::setPaused(bool paused) {
    return Mixer::Instance().SetPaused(m_voice, paused) ? OK : ERR_INVALID_HANDLE;
}

Result Channel::getPaused(bool* paused) const {
    return Mixer::Instance().GetPaused(m_voice, paused) ? OK : ERR_INVALID_HANDLE;
}

Result Channel::isPlaying(bool* playing) const {
    // A paused channel still counts as playing; an ended one is a stale handle.
    bool active = Mixer::Instance().IsActive(m_voice);
    if (playing) *playing = active;
    return active ? OK : ERR_INVALID_HANDLE;
}

Result Channel::getPosition(uint32_t* ms) const {
    uint64_t frame = 0;
    // Frames become milliseconds at the source's own rate: frame 66150 at 44100 Hz is 1500 ms. A
    // zero rate reports 0 and avoids the division.
    if (!Mixer::Instance().GetPositionFrames(m_voice, &frame)) return ERR_INVALID_HANDLE;
    *ms = m_rate ? static_cast<uint32_t>(std::min<uint64_t>(frame * 1000 / m_rate, UINT32_MAX)) : 0;
    return OK;
}

Result Channel::setPosition(uint32_t ms) {
    // Widened before multiplying: 100000 ms at 44100 Hz gives 4410000000, which overflows 32 bits.
    return Mixer::Instance().SetPositionFrames(m_voice, static_cast<uint64_t>(ms) * m_rate / 1000) ? OK
                                                                                                   : ERR_INVALID_HANDLE;
}

Result Channel::stop() { return Mixer::Instance().Stop(m_voice) ? OK : ERR_INVALID_HANDLE; }

Result System::Create(System** out) {
    if (!out) return ERR_INVALID_PARAM;
    *out = new System();
    return OK;
}

System::~System() { close(); }

Result System::getVersion(uint32_t* version) const {
    if (!version) return ERR_INVALID_PARAM;
    *version = VERSION;
    return OK;
}

Result System::init(int maxChannels, uint32_t, void*) {
    if (maxChannels < 1 || maxChannels > 4093) return ERR_INVALID_PARAM;
    // A repeated init keeps the first channel count and doesn't acquire the device again.
    if (m_initialised) return OK;
    m_maxChannels = maxChannels;
    // Both arrays start zeroed, so a slot that has never played holds voice 0 and start number 0.
    m_voices = std::make_unique<uint32_t[]>(static_cast<size_t>(maxChannels));
    m_started = std::make_unique<uint64_t[]>(static_cast<size_t>(maxChannels));
    Mixer::Instance().AcquireDevice();
    m_initialised = true;
    return OK;
}

Result System::update() {
    if (!m_initialised) return ERR_UNINITIALIZED;
    Mixer::Instance().PumpNull();
    return OK;
}

Result System::createSound(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* info, Sound** sound) {
    return Open(nameOrData, mode, info, false, sound);
}

Result System::createStream(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* info, Sound** sound) {
    return Open(nameOrData, mode, info, true, sound);
}

Result System::Open(const char* nameOrData, uint32_t mode, const CreateSoundExInfo* info, bool stream, Sound** sound) {
    if (!sound) return ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!m_initialised) return ERR_UNINITIALIZED;
    if (!nameOrData) return ERR_INVALID_PARAM;
    std::vector<uint8_t> bytes;
    if (mode & MODE_OPEN_MEMORY) {
        if (!info || info->length == 0) return ERR_INVALID_PARAM;
        const auto* data = reinterpret_cast<const uint8_t*>(nameOrData);
        // The image is copied, so the caller may free its memory once this returns. Only this mode
        // needs `info`.
        bytes.assign(data, data + info->length);
    } else {
        std::ifstream file(plat::ResolveGamePath(nameOrData), std::ios::binary);
        if (!file) return ERR_FILE_NOT_FOUND;
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::shared_ptr<audio::PcmSource> source = audio::OpenPcmSource(std::move(bytes), stream);
    // Whoever opened the Sound owns it and ends it with release; the System keeps no list of them.
    if (!source) return ERR_FORMAT;
    *sound = new Sound(std::move(source), stream, (mode & MODE_LOOP_NORMAL) != 0);
    return OK;
}

Result System::playSound(int channelIndex, Sound* sound, bool paused, Channel* channel) {
    // Reset first, so that a failed call leaves an unset handle and not the previous one.
    if (channel) *channel = Channel{};
    if (!m_initialised) return ERR_UNINITIALIZED;
    if (!sound || channelIndex < CHANNEL_FREE || channelIndex >= m_maxChannels) return ERR_INVALID_PARAM;
    Mixer& mixer = Mixer::Instance();
    int slot = channelIndex;
    // An explicit index skips this search and takes its slot even if it is busy.
    if (slot == CHANNEL_FREE) {
        slot = 0;
        for (int i = 0; i < m_maxChannels; ++i) {
            if (!mixer.IsActive(m_voices[i])) {
                slot = i;
                break;
            }
            // Tracks the lowest start number in case no slot is free: with starts 7, 5 and 9, slot
            // 1 gives way.
            if (m_started[i] < m_started[slot]) slot = i;
        }
    }
    // The slot's old voice is stopped before the new one is tried, so it stays stopped even if
    // Play fails.
    mixer.Stop(m_voices[slot]);
    // A stream has one read position: playing it again restarts it on the new channel only.
    if (sound->m_stream) mixer.StopSource(sound->m_source.get());
    // The caller's paused flag applies from the start, so volume or position can be set before
    // anything is heard. Full gain matches the volume a new Channel reports.
    uint32_t voice = mixer.Play(sound->m_source, sound->m_loop, paused, 1.0f, 1.0f);
    if (voice == 0) return ERR_INVALID_PARAM;
    m_voices[slot] = voice;
    // A running count, not a time, so two starts never tie.
    m_started[slot] = ++m_playCount;
    if (channel) {
        channel->m_voice = voice;
        // The rate is copied so that the handle can convert positions without a pointer to the
        // Sound.
        channel->m_rate = sound->m_source->Rate();
    }
    return OK;
}

Result System::close() {
    if (!m_initialised) return OK;
    // Voices are stopped while the device is still held. Sounds are not freed here.
    for (int i = 0; i < m_maxChannels; ++i) Mixer::Instance().Stop(m_voices[i]);
    // Makes a second close do nothing, so the device is released once per init even though the
    // destructor calls close again.
    m_initialised = false;
    Mixer::Instance().ReleaseDevice();
    return OK;
}

Result System::release() {
    // The destructor runs close, so a separate close beforehand is optional.
    delete this;
    return OK;
}

}  // namespace plat::fmod
