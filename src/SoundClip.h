// One playable sound owned by a state or a dialog (a song preview, a scene's music, a voice).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CSoundChannel;

class CSoundClip {
public:
    CSoundClip();
    ~CSoundClip();
    CSoundClip(const CSoundClip&) = delete;
    CSoundClip& operator=(const CSoundClip&) = delete;

    // Loop mode 0 plays once, 1 loops, anything else opens nothing. A sample plays at the effect
    // volume, a stream at the music volume.
    bool Play(const std::u16string& path, int loopMode, bool paused, bool sample);
    // As Play, but a stream is first deciphered from its ".qvm" with the server's key and lead
    // block; false when that fails (the music stays silent).
    bool PlayDecrypted(const std::u16string& path, const uint8_t* key, const uint8_t* leadBlock, int loopMode,
                       bool paused, bool sample);
    void Start();
    void Replay();
    void Stop();
    bool IsPlaying() const;

private:
    bool m_startPaused = false;
    std::unique_ptr<uint8_t[]> m_decrypted;
    CSoundChannel* m_channel = nullptr;
};
