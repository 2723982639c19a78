/*
 * Plays music and samples through FMOD and keeps the sound and channel handle of each in a
 * CSoundChannel. Channels come from NewChannel and go back through FreeChannel; the Play functions
 * all end in Open, which loads a sound and starts it, and Replay starts a loaded one again. Init
 * comes first: without the sound system, Open and Replay start nothing. For music held in memory,
 * Decrypt leaves the image's length in m_creationInfo, which Open hands to FMOD, so the two calls
 * belong together.
 */
#include "sound/MusicPlayer.h"

#include "platform/core/Path.h"
#include "platform/core/Registry.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

CSysMusic* g_sysMusic = nullptr;

constexpr uint32_t kOldestVersion = 0x42805;
constexpr uint32_t kModeOnce = plat::fmod::MODE_LOOP_OFF | plat::fmod::MODE_2D | plat::fmod::MODE_SOFTWARE;
constexpr uint32_t kModeLooped = plat::fmod::MODE_LOOP_NORMAL | plat::fmod::MODE_2D | plat::fmod::MODE_SOFTWARE;

// The key of short enciphered music lives in the settings; this is its value when none is set.
constexpr uint8_t kDefaultMusicKey[8] = {0x6C, 0x75, 0x6D, 0x51, 0x76, 0x6D, 0x4B, 0x31};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void LoadMusicKey(uint8_t key[8]) {
    // The default goes in first, so each early return below leaves a complete key.
    for (int i = 0; i < 8; ++i) key[i] = kDefaultMusicKey[i];
    std::optional<std::string> text =
        plat::RegGetString(plat::RegRoot::LocalMachine, "Software\\Tolq\\Lumenstep", "MusicKey");
    if (!text || text->size() != 16) return;
    // Digits are gathered apart from `key`; a bad one halfway would otherwise leave half setting,
    // half default.
    uint8_t parsed[8];
    for (int i = 0; i < 8; ++i) {
        int hi = HexDigit((*text)[2 * i]);
        int lo = HexDigit((*text)[2 * i + 1]);
        if (hi < 0 || lo < 0) return;  // a damaged setting keeps the default
        // Two digits make a byte: "1f" is 1 * 16 + 15 = 31.
        parsed[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    for (int i = 0; i < 8; ++i) key[i] = parsed[i];
}

std::string TempPath(const char* name) {
    std::error_code ec;
    std::string folder = std::filesystem::temp_directory_path(ec).string();
    if (ec || folder.empty()) folder = "/tmp";
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder + "\\" + name;
}

}  // namespace

void CSoundChannel::SetVolume(int volume) {
    // Maps 0 to 255 onto FMOD's 0.0 to 1.0, so 51 becomes 0.2; values outside that range are
    // passed on unclamped.
    if (m_channel.IsSet()) m_channel.setVolume(static_cast<float>(volume) / 255.0f);
}

void CSoundChannel::GetLengthSeconds(int32_t* out) const {
    *out = 0;
    uint32_t ms = 0;
    if (m_sound && m_sound->getLength(&ms) == plat::fmod::OK) *out = static_cast<int32_t>(ms / 1000);
}

// Unlike GetLengthSeconds, this leaves *out as it was when there is no sound or no length, so
// callers preset it; both position getters do the same.
void CSoundChannel::GetLengthMs(uint32_t* out) const {
    uint32_t ms = 0;
    if (m_sound && m_sound->getLength(&ms) == plat::fmod::OK) *out = ms;
}

void CSoundChannel::GetPositionSeconds(int32_t* out) const {
    uint32_t ms = 0;
    if (m_channel.IsSet() && m_channel.getPosition(&ms) == plat::fmod::OK) *out = static_cast<int32_t>(ms / 1000);
}

void CSoundChannel::GetPositionMs(uint32_t* out) const {
    uint32_t ms = 0;
    if (m_channel.IsSet() && m_channel.getPosition(&ms) == plat::fmod::OK) *out = ms;
}

bool CSoundChannel::IsPlaying() const {
    bool playing = false;
    if (m_channel.IsSet()) m_channel.isPlaying(&playing);
    return playing;
}

void CSoundChannel::SetPositionMs(uint32_t ms) {
    if (m_channel.IsSet()) m_channel.setPosition(ms);
}

void CSoundChannel::Pause() {
    if (!m_channel.IsSet()) return;
    m_channel.setPaused(true);
    m_paused = true;
    m_state = STATE_PAUSED;
}

void CSoundChannel::Resume() {
    if (!m_channel.IsSet()) return;
    m_channel.setPaused(false);
    m_paused = false;
}

void CSoundChannel::Stop() {
    if (IsPlaying() || !m_sound) {
        if (m_channel.IsSet()) m_channel.stop();
        m_channel = plat::fmod::Channel{};
    }
    m_state = STATE_STOPPED;
}

// The channel is stopped while the sound still exists, and the nulled pointer makes a second call
// do nothing.
void CSoundChannel::Release() {
    if (!m_sound) return;
    Stop();
    m_sound->release();
    m_sound = nullptr;
}

CSysMusic::CSysMusic()
    : m_gameMusicPath(TempPath("gamemusic.ogg")), m_bgMusicPath(TempPath("bgmusic.ogg")),
      m_expMusicPath(TempPath("expmusic.ogg")) {
    g_sysMusic = this;
    LoadMusicKey(m_builtInKey);
}

CSysMusic::~CSysMusic() {
    // The sound system shuts down before the temp files it may have been playing are removed.
    if (m_system) {
        m_system->close();
        m_system->release();
        m_system = nullptr;
    }
    for (const std::string* path : {&m_gameMusicPath, &m_bgMusicPath, &m_expMusicPath})
        std::remove(plat::ResolveGamePath(*path).c_str());
    // A newer object may have taken the pointer over; that one stays registered.
    if (g_sysMusic == this) g_sysMusic = nullptr;
}

CSysMusic* CSysMusic::Instance() { return g_sysMusic; }

bool CSysMusic::Init() {
    if (!m_system && plat::fmod::System::Create(&m_system) != plat::fmod::OK) return false;
    uint32_t version = 0;
    m_system->getVersion(&version);
    if (version < kOldestVersion) return false;
    m_system->init(32, plat::fmod::INIT_NORMAL, nullptr);
    return true;
}

// FMOD needs this call regularly, as a rule once a frame, to do its upkeep.
void CSysMusic::Update() {
    if (m_system) m_system->update();
}

CSoundChannel* CSysMusic::NewChannel() {
    auto* channel = new CSoundChannel();
    // The number comes from the count, which FreeChannel lowers, so it can repeat after a channel
    // is freed and is no lasting id.
    channel->m_number = m_channelCount++;
    return channel;
}

void CSysMusic::FreeChannel(CSoundChannel* channel) {
    if (!channel) return;
    if (g_sysMusic) --g_sysMusic->m_channelCount;
    channel->Stop();
    channel->Release();
    delete channel;
}

void CSysMusic::Open(const char* nameOrData, CSoundChannel* channel, int loopMode, bool paused, bool stream,
                     bool memory) {
    if (!channel) return;
    // Other loop modes skip the loading and play the sound the channel already holds.
    if (loopMode == 0 || loopMode == 1) {
        // A sound still held would be lost (and go on sounding unreachable): let it go first.
        channel->Release();
        uint32_t mode = (loopMode == 0 ? kModeOnce : kModeLooped) | (memory ? plat::fmod::MODE_OPEN_MEMORY : 0);
        if (m_system) {
            if (stream) {
                // A stream is decoded piece by piece as it plays, a sample is loaded whole
                // beforehand; the creation info goes along only for memory images, whose length
                // FMOD cannot know otherwise.
                m_system->createStream(nameOrData, mode, memory ? &m_creationInfo : nullptr, &channel->m_sound);
            } else {
                m_system->createSound(nameOrData, mode, memory ? &m_creationInfo : nullptr, &channel->m_sound);
            }
        }
    }
    if (m_system) m_system->playSound(plat::fmod::CHANNEL_FREE, channel->m_sound, paused, &channel->m_channel);
}

void CSysMusic::PlaySample(const char* path, CSoundChannel* channel, int loopMode, bool paused) {
    Open(path, channel, loopMode, paused, false, false);
}

void CSysMusic::PlayStream(const char* path, CSoundChannel* channel, int loopMode, bool paused) {
    Open(path, channel, loopMode, paused, true, false);
}

void CSysMusic::PlaySampleFromMemory(const uint8_t* image, CSoundChannel* channel, int loopMode, bool paused) {
    Open(reinterpret_cast<const char*>(image), channel, loopMode, paused, false, true);
}

void CSysMusic::PlayStreamFromMemory(const uint8_t* image, CSoundChannel* channel, int loopMode, bool paused) {
    Open(reinterpret_cast<const char*>(image), channel, loopMode, paused, true, true);
}

void CSysMusic::Replay(CSoundChannel* channel) {
    if (!channel || !m_system) return;
    // A channel left paused could never be reached again once the sound plays on a new one.
    bool paused = false;
    if (channel->m_channel.IsSet() && channel->m_channel.getPaused(&paused) == plat::fmod::OK && paused)
        channel->m_channel.stop();
    // Starts the same sound from its beginning without loading it again, and the handle now names
    // the new channel.
    m_system->playSound(plat::fmod::CHANNEL_FREE, channel->m_sound, false, &channel->m_channel);
}
