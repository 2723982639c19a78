/*
 * Plays the game's audio by two routes: effects, background music and game music run on channels
 * of CSysMusic, while keysounds are DirectSound buffers kept in numbered slots. CreateChannels
 * needs the sound system to exist already; without channels the music and effect calls have
 * nothing to play on. Effects come from images held in memory when loaded, otherwise from their
 * paths. One lock guards the key slots, the lane record and the keysound volumes. Ambient effects
 * and background music advance when their methods are called again, not through callbacks.
 */
#include "sound/SoundPlayer.h"

#include "GlobalRandom.h"
#include "platform/dsound/DirectSound.h"
#include "sound/KeySoundBuffer.h"
#include "sound/MusicPlayer.h"
#include "sound/WinFile.h"
#include "system/LocalClock.h"

#include <cmath>
#include <mutex>

namespace {

// Set by the constructor. The destructor clears it only if it still points at the object being
// destroyed, so a newer player stays registered.
CSoundPlayer* g_soundPlayer = nullptr;

// Music and ambient timing run on the local clock, which a video recording steps frame by frame.
uint32_t Now() { return LocalTimeNow(); }

}  // namespace

CSoundPlayer::CSoundPlayer() {
    g_soundPlayer = this;
    m_ambientStart = Now();
    m_ambientWait = static_cast<int>((GlobalRandom() >> 17) % 20);
}

CSoundPlayer::~CSoundPlayer() {
    // The bank's buffers live on the device: they go before it.
    ClearKeySounds();
    CSysMusic::FreeChannel(m_bgmChannel);
    for (CSoundChannel*& channel : m_ring) {
        CSysMusic::FreeChannel(channel);
        channel = nullptr;
    }
    CSysMusic::FreeChannel(m_loopChannel);
    CSysMusic::FreeChannel(m_gameMusicChannel);
    m_bgmChannel = m_loopChannel = m_gameMusicChannel = nullptr;
    if (m_device) {
        m_device->Destroy();
        delete m_device;
        m_device = nullptr;
    }
    // The channels opened from these images have been freed above, before the bytes go.
    FreeEffectFiles();
    if (g_soundPlayer == this) g_soundPlayer = nullptr;
}

CSoundPlayer* CSoundPlayer::Instance() { return g_soundPlayer; }

// The device object is made once and kept, so a further call runs Create again on the same one. A
// negative result from Create means failure; the first argument is ignored.
bool CSoundPlayer::InitDirectSound(int, void* window) {
    if (!m_device) m_device = new CDirectSoundDevice();
    return m_device->Create(window, plat::dsound::SCL_PRIORITY) >= 0;
}

// The volumes return to 127, about half of the 0 to 255 range, on each call, even when no channels
// are made. A non-null m_bgmChannel marks the set as created, which keeps a second call from
// overwriting channels still in use.
int CSoundPlayer::CreateChannels() {
    m_bgmVolume = m_effectVolume = m_keyVolume1 = m_gameMusicVolume = m_keyVolume2 = 127;
    CSysMusic* music = CSysMusic::Instance();
    if (!music || m_bgmChannel) return 0;
    for (CSoundChannel*& channel : m_ring) channel = music->NewChannel();
    m_loopChannel = music->NewChannel();
    m_bgmChannel = music->NewChannel();
    m_gameMusicChannel = music->NewChannel();
    return 0;
}

void CSoundPlayer::SetBgmVolume(int volume, int) {
    m_bgmVolume = volume;
    if (m_bgmChannel) m_bgmChannel->SetVolume(volume);
}

// Playing effects keep their volume, as OpenEffect applies the new one at the next start. The lock
// is needed because PlayKeySound reads m_keyVolume1 under it.
void CSoundPlayer::SetEffectVolume(int volume, int) {
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    m_effectVolume = volume;
    m_keyVolume1 = volume;
}

// The game music channel takes this value the next time OpenMusic runs, and keysounds of the
// second bank take it at their next start.
void CSoundPlayer::SetGameMusicVolume(int volume) {
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    m_gameMusicVolume = volume;
    m_keyVolume2 = volume;
}

// --- effects --------------------------------------------------------------------------------

void CSoundPlayer::OpenEffect(CSoundChannel* channel, int index, int loopMode) {
    CSysMusic* music = CSysMusic::Instance();
    if (!music || !channel) return;
    channel->Release();
    // The index is not checked here: callers first make sure that EffectPath knows it.
    const std::vector<uint8_t>& held = m_effectFiles[static_cast<size_t>(index)];
    if (!held.empty()) {
        // This record is shared by all sounds opened from memory, so the length is set right
        // before the call that uses it.
        music->m_creationInfo.length = static_cast<uint32_t>(held.size());
        music->PlayStreamFromMemory(held.data(), channel, loopMode, false);
    } else {
        music->PlayStream(EffectPath(index), channel, loopMode, false);
    }
    channel->SetVolume(m_effectVolume);
}

bool CSoundPlayer::PlayEffect(int index, int, int loopMode) {
    // The pet and emote tables can yield any variant value: only table entries are played.
    if (!EffectPath(index)) return false;
    // The position moves on before playing, so it names the newest effect, which StopEffects(0)
    // relies on. Effects overlap until the ring comes round, and then the oldest channel is
    // released and reused.
    m_ringPosition = (m_ringPosition + 1) % RING_SIZE;
    // Cleared first, so a missing channel reports 0 and not the length of the effect before.
    m_lastEffectLength = 0;
    CSoundChannel* channel = m_ring[static_cast<size_t>(m_ringPosition)];
    OpenEffect(channel, index, loopMode);
    if (channel) channel->GetLengthSeconds(&m_lastEffectLength);
    return true;
}

// The loop channel is shared with UpdateAmbientEffect, so starting either kind of sound releases
// the other.
bool CSoundPlayer::PlayLoopEffect(int index) {
    if (!EffectPath(index)) return false;
    OpenEffect(m_loopChannel, index, 1);
    return true;
}

bool CSoundPlayer::StopLoopEffect() {
    if (m_loopChannel) m_loopChannel->Stop();
    return true;
}

// Mode 0 stops only the newest ring effect, mode 1 the whole ring and the loop channel. Other
// modes stop nothing, yet the result is still true.
bool CSoundPlayer::StopEffects(int mode) {
    if (mode == 0) {
        if (m_ringPosition >= 0 && m_ring[static_cast<size_t>(m_ringPosition)])
            m_ring[static_cast<size_t>(m_ringPosition)]->Stop();
    } else if (mode == 1) {
        for (CSoundChannel* channel : m_ring) {
            if (channel) channel->Stop();
        }
        if (m_loopChannel) m_loopChannel->Stop();
    }
    return true;
}

bool CSoundPlayer::UpdateAmbientEffect(int index) {
    CSysMusic* music = CSysMusic::Instance();
    uint32_t now = Now();
    int64_t elapsed = (now - m_ambientStart) / 1000;
    // Elapsed time is in whole seconds and must exceed the wait: with a wait of 5, nothing starts
    // until 6,000 ms have passed.
    if (elapsed <= m_ambientWait) return true;
    if (!m_loopChannel || !music || !EffectPath(index)) return true;
    // A paused sound is left in place so that it can still be resumed; the Release below would
    // drop it.
    if (!m_loopChannel->IsPlaying() && m_loopChannel->m_paused) return true;
    m_loopChannel->Release();
    music->PlayStream(EffectPath(index), m_loopChannel, 0, false);
    m_ambientStart = now;
    int32_t length = 0;
    m_loopChannel->GetLengthSeconds(&length);
    // The wait runs from the start of the sound, so its length is added to the random gap of under
    // 30 seconds. A 12-second sound with a draw of 7 gives 19, and the next may start at 20
    // seconds.
    m_ambientWait = length + static_cast<int>((GlobalRandom() >> 17) % 30);
    m_loopChannel->SetVolume(m_effectVolume);
    return true;
}

bool CSoundPlayer::PlayPetSound(uint32_t petItemId, int variant) {
    return PlayEffect(PetVoiceEffect(petItemId, variant), 0, 0);
}

bool CSoundPlayer::PlayEmoteVoice(int kind, uint32_t petItemId, int variant) {
    int index = EmoteVoiceEffect(kind, petItemId, variant);
    return index >= 0 && PlayEffect(index, 0, 0);
}

// --- effect files held in memory -------------------------------------------------------------

void CSoundPlayer::LoadEffectFiles(int first, int last) {
    // Both ends are included, so 216 to 227 covers twelve effects. Slots outside the range keep
    // what they hold, which lets the groups be loaded one after another.
    for (int i = first; i <= last; ++i) {
        std::vector<uint8_t>& held = m_effectFiles[static_cast<size_t>(i)];
        held.clear();
        held.shrink_to_fit();
        CWinFile file;
        if (!file.OpenRead(EffectPath(i))) continue;  // plays from its path instead
        uint64_t size = file.Remaining();
        // The read and the length given to the sound library are 32 bits wide, so a larger file is
        // not held and plays from its path.
        if (size == 0 || size > UINT32_MAX) continue;
        held.resize(static_cast<size_t>(size));
        // A short read empties the slot again: OpenEffect takes a non-empty slot as a complete
        // image.
        if (file.Read(held.data(), static_cast<uint32_t>(size)) != size) held.clear();
    }
}

void CSoundPlayer::LoadPlayEffectFiles() { LoadEffectFiles(216, 227); }
void CSoundPlayer::LoadBubbleEffectFiles() { LoadEffectFiles(264, 268); }
void CSoundPlayer::LoadRoomEffectFiles() { LoadEffectFiles(272, 281); }

void CSoundPlayer::FreeEffectFiles() {
    for (std::vector<uint8_t>& held : m_effectFiles) {
        held.clear();
        held.shrink_to_fit();
    }
}

// The path test must come first, as it keeps an unknown index from reaching the array.
bool CSoundPlayer::IsEffectFileHeld(int index) const {
    return EffectPath(index) && !m_effectFiles[static_cast<size_t>(index)].empty();
}

// --- background music ------------------------------------------------------------------------

int CSoundPlayer::DrawRandomBgm(bool avoidLast) {
    // Gives entries 15 to 19. With avoidLast the draw repeats until it differs from the last
    // remembered pick, and five entries always leave another choice.
    int entry = 15 + static_cast<int>(GlobalRandom() % 5);
    if (!avoidLast) return entry;
    while (entry == m_lastRandomPick) entry = 15 + static_cast<int>(GlobalRandom() % 5);
    m_lastRandomPick = entry;
    return entry;
}

void CSoundPlayer::OpenBgm(int entry, int loopMode) {
    CSysMusic* music = CSysMusic::Instance();
    if (music && m_bgmChannel) {
        music->PlayStream(BgmPath(entry), m_bgmChannel, loopMode, false);
        m_bgmChannel->SetVolume(m_bgmVolume);
    }
    // The now-playing record is updated even when there is no channel to play on.
    if (music) {
        music->m_bgmChanged = true;
        music->m_bgmTitlePending = true;
        music->m_bgmKind = entry;
        music->m_bgmStartTime = Now();
    }
}

// Can be called repeatedly: while a track plays it returns true and changes nothing, unless
// m_bgmRestart asks for a new start. Tracks are opened to play once, so the first call after the
// end opens the next.
bool CSoundPlayer::PlayBgm(int kind) {
    if (m_bgmOff) return false;
    if (m_bgmChannel && m_bgmChannel->IsPlaying() && !m_bgmRestart) return true;
    int entry = BgmEntryForKind(kind);
    // Checked before the Release below, so an unknown kind leaves the channel as it was.
    if (entry == BGM_NONE) return false;  // a kind past the table names no music
    if (m_bgmChannel) m_bgmChannel->Release();
    if (entry == BGM_RANDOM) entry = DrawRandomBgm(true);
    OpenBgm(entry, 0);
    m_bgmRestart = false;
    int32_t length = 0;
    if (m_bgmChannel) m_bgmChannel->GetLengthSeconds(&length);
    // UpdateAmbientEffect reads this same wait, so starting music also replaces the delay before
    // the next ambient sound.
    m_ambientWait = length;
    return true;
}

// Unlike PlayBgm, this replaces a track that is still playing and ignores m_bgmOff. A random pick
// may repeat the last one and is not remembered.
bool CSoundPlayer::SwitchBgm(int kind, int loopMode) {
    int entry = BgmEntryForKind(kind);
    if (entry == BGM_NONE) return false;
    if (m_bgmChannel) m_bgmChannel->Release();
    if (entry == BGM_RANDOM) entry = DrawRandomBgm(false);
    OpenBgm(entry, loopMode);
    return true;
}

void CSoundPlayer::PauseBgm(bool pause) {
    if (pause) {
        if (m_bgmChannel) m_bgmChannel->Pause();
        m_bgmOff = true;
    } else {
        if (m_bgmChannel) m_bgmChannel->Resume();
        m_bgmOff = false;
    }
}

// Besides stopping the track, this bars PlayBgm from starting another until PauseBgm(false) clears
// the flag.
bool CSoundPlayer::StopBgm() {
    if (m_bgmChannel) m_bgmChannel->Stop();
    m_bgmOff = true;
    return true;
}

// --- game music ------------------------------------------------------------------------------

bool CSoundPlayer::OpenMusic(const char* path) {
    CSysMusic* music = CSysMusic::Instance();
    if (!music || !m_gameMusicChannel) return true;
    m_gameMusicChannel->Release();
    // Opened paused, so the volume is in place before anything is heard and StartMusic decides
    // when playback begins.
    music->PlayStream(path, m_gameMusicChannel, 0, true);
    m_gameMusicChannel->SetVolume(m_gameMusicVolume);
    return true;
}

bool CSoundPlayer::StartMusic() {
    if (m_gameMusicChannel) m_gameMusicChannel->Resume();
    m_gameMusicRunning = 1;
    return true;
}

bool CSoundPlayer::StopMusic() {
    if (m_gameMusicChannel) m_gameMusicChannel->Stop();
    m_gameMusicRunning = 0;
    return true;
}

// In whole seconds: length 125 at position 40 gives 85. Without a channel both stay 0, and so does
// the result.
int32_t CSoundPlayer::GetMusicRemaining() const {
    int32_t length = 0;
    int32_t position = 0;
    if (m_gameMusicChannel) {
        m_gameMusicChannel->GetLengthSeconds(&length);
        m_gameMusicChannel->GetPositionSeconds(&position);
    }
    return length - position;
}

uint32_t CSoundPlayer::GetMusicPositionMs() const {
    uint32_t ms = 0;
    if (m_gameMusicChannel) m_gameMusicChannel->GetPositionMs(&ms);
    return ms;
}

uint32_t CSoundPlayer::GetMusicLength() const {
    uint32_t ms = 0;
    if (m_gameMusicChannel) m_gameMusicChannel->GetLengthMs(&ms);
    return ms;
}

void CSoundPlayer::SetMusicPositionMs(uint32_t ms) {
    if (m_gameMusicChannel) m_gameMusicChannel->SetPositionMs(ms);
}

// --- keysounds -------------------------------------------------------------------------------

int32_t CSoundPlayer::KeySoundPan(int pan) {
    // Pan 8 is the centre and gives 0. Pan 0 gives -3000 and pan 16 gives 3000, in the hundredths
    // of a decibel that DirectSound uses.
    return static_cast<int32_t>(std::floor((100.0 - pan * 12.5) * -30.0));
}

int32_t CSoundPlayer::KeySoundVolume(int volume, int setting) {
    // Also in hundredths of a decibel. Volume 16 at setting 255 gives 4080 / 40.8 = 100, hence 0,
    // full level; at setting 127 it gives -1506. A product of zero gives -3000, which is 30 dB
    // down and not silence.
    return static_cast<int32_t>(std::floor((100.0 - volume * setting / 40.8) * -30.0));
}

bool CSoundPlayer::CreateKeySound(int slot, const uint8_t* pcm, uint32_t pcmBytes,
                                  const plat::dsound::WaveFormat* format) {
    // Keeping the low 16 bits turns 65,537 into slot 1 and rules out negative values, so one upper
    // bound check is enough.
    slot = static_cast<uint16_t>(slot);
    if (slot >= KEYSOUND_SLOTS) return false;
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    CKeySoundBuffer*& buffer = m_keySlots[static_cast<size_t>(slot)];
    if (!buffer) buffer = new CKeySoundBuffer();
    if (buffer->CreateFromPcm(CDirectSoundDevice::Interface(), pcm, pcmBytes, format) >= 0) return true;
    // Lanes may still point at this buffer from earlier playing, so they are cleared before it is
    // deleted.
    for (CKeySoundBuffer*& lane : m_laneRecord) {
        if (lane == buffer) lane = nullptr;
    }
    delete buffer;
    buffer = nullptr;
    return false;
}

bool CSoundPlayer::PlayKeySound(int slot, int volume, int pan, int lane) {
    if (slot < 0 || slot >= KEYSOUND_SLOTS) return false;
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    CKeySoundBuffer* buffer = m_keySlots[static_cast<size_t>(slot)];
    if (!buffer) return false;
    // A slot has a single buffer, so playing it again cuts off its earlier sound.
    if (buffer->IsPlaying()) buffer->Stop();
    int setting = slot < FIRST_BANK_SLOTS ? m_keyVolume1 : m_keyVolume2;
    buffer->SetPan(KeySoundPan(pan));
    buffer->SetVolume(KeySoundVolume(volume, setting));
    buffer->Play(0);
    // The record only borrows the buffer. A lane outside the range still plays but is not
    // recorded.
    if (lane >= 0 && lane < LANES) m_laneRecord[static_cast<size_t>(lane)] = buffer;
    return true;
}

bool CSoundPlayer::StopKeySound(int slot, int lane) {
    if (slot < 0 || slot >= KEYSOUND_SLOTS) return false;
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    CKeySoundBuffer* buffer = m_keySlots[static_cast<size_t>(slot)];
    // An empty or idle slot returns false and leaves the lane record untouched.
    if (!buffer || !buffer->IsPlaying()) return false;
    if (lane >= 0 && lane < LANES) m_laneRecord[static_cast<size_t>(lane)] = nullptr;
    buffer->Stop();
    return true;
}

void CSoundPlayer::StopAllKeySounds() {
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    for (CKeySoundBuffer* buffer : m_keySlots) {
        if (buffer && buffer->IsPlaying()) buffer->Stop();
    }
}

void CSoundPlayer::ClearKeySounds() {
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    for (CKeySoundBuffer*& buffer : m_keySlots) {
        delete buffer;
        buffer = nullptr;
    }
    // The lane record would otherwise point at freed buffers.
    m_laneRecord.fill(nullptr);
}

bool CSoundPlayer::HasKeySound(int slot) {
    if (slot < 0 || slot >= KEYSOUND_SLOTS) return false;
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    return m_keySlots[static_cast<size_t>(slot)] != nullptr;
}

// The slot keeps ownership of the returned buffer. ClearKeySounds or a failed CreateKeySound for
// that slot deletes it, so the pointer must not be kept beyond either.
CKeySoundBuffer* CSoundPlayer::LaneKeySound(int lane) {
    if (lane < 0 || lane >= LANES) return nullptr;
    std::lock_guard<plat::CriticalSection> lock(m_keyLock);
    return m_laneRecord[static_cast<size_t>(lane)];
}
