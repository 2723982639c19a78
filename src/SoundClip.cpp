/*
 * Plays one sound at a time on a channel taken from CSysMusic at construction and given back at
 * destruction. Play and PlayDecrypted release what the channel held before they open the new
 * sound; Start, Replay and Stop act on what was opened last. Without a channel or a music system
 * the calls do nothing.
 */
#include "SoundClip.h"

#include "platform/core/Gbk.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"

namespace {
int EffectVolume() { return CSoundPlayer::Instance() ? CSoundPlayer::Instance()->GetEffectVolume() : 127; }
int MusicVolume() { return CSoundPlayer::Instance() ? CSoundPlayer::Instance()->GetMusicVolume() : 127; }
}  // namespace

CSoundClip::CSoundClip() {
    if (CSysMusic* music = CSysMusic::Instance()) m_channel = music->NewChannel();
}

CSoundClip::~CSoundClip() {
    // The channel goes first: m_decrypted, the memory it may be playing from, is freed only after
    // this body ends.
    if (m_channel) m_channel->Stop();
    CSysMusic::FreeChannel(m_channel);
}

bool CSoundClip::Play(const std::u16string& path, int loopMode, bool paused, bool sample) {
    CSysMusic* music = CSysMusic::Instance();
    // A missing sound system counts as success, so PlayDecrypted returns false only for music that
    // could not be deciphered.
    if (!m_channel || !music) return true;
    m_channel->Release();
    // The game's code page is GBK: the name is opened as the game's other names are.
    const std::string name = plat::Utf16ToGbk(path);
    if (sample) {
        music->PlaySample(name.c_str(), m_channel, loopMode, paused);
        m_channel->SetVolume(EffectVolume());
    } else {
        music->PlayStream(name.c_str(), m_channel, loopMode, paused);
        m_channel->SetVolume(MusicVolume());
    }
    m_startPaused = paused;
    return true;
}

bool CSoundClip::PlayDecrypted(const std::u16string& path, const uint8_t* key, const uint8_t* leadBlock, int loopMode,
                               bool paused, bool sample) {
    if (sample) return Play(path, loopMode, paused, sample);
    CSysMusic* music = CSysMusic::Instance();
    if (!m_channel || !music) return true;
    m_channel->Release();
    m_decrypted.reset();  // its sound went with the release above
    m_startPaused = paused;
    m_decrypted = music->Decrypt(plat::Utf16ToGbk(path), key, leadBlock);
    // The channel is already released here, so a failure leaves silence and not the former sound.
    if (!m_decrypted) return false;
    music->PlaySampleFromMemory(m_decrypted.get(), m_channel, loopMode, paused);
    m_channel->SetVolume(MusicVolume());
    return true;
}

void CSoundClip::Start() {
    CSysMusic* music = CSysMusic::Instance();
    // Only a sound opened paused is started; one opened playing is left alone.
    if (!m_startPaused || !m_channel || !music) return;
    music->Replay(m_channel);
    m_channel->SetVolume(EffectVolume());
}

void CSoundClip::Replay() {
    CSysMusic* music = CSysMusic::Instance();
    if (!m_channel || !music) return;
    music->Replay(m_channel);
    m_channel->SetVolume(EffectVolume());
}

void CSoundClip::Stop() {
    if (m_channel) m_channel->Stop();
}

bool CSoundClip::IsPlaying() const { return m_channel && m_channel->IsPlaying(); }
