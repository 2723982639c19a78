// Filling the keysound bank from a song's music container.
#include <memory>

#include "note/NewNote.h"
#include "sound/SoundPlayer.h"
#include "sound/ZtmReader.h"

bool CNewNote::LoadKeySounds(const std::string& chartPath, const uint8_t usedFlags[SECOND_BANK_FLAGS]) {
    // Swaps the last three characters, so song.gn gives song.gm.
    const std::string musicPath = (chartPath.size() >= 3 ? chartPath.substr(0, chartPath.size() - 3) : "") + ".gm";
    std::vector<uint8_t> payload;
    if (!DecodeZTM(musicPath, payload, m_musicInfo) || payload.empty()) return false;
    CZtmReader reader;
    reader.AttachSource(payload.data(), uint32_t(payload.size()));
    if (!reader.Open("", m_header.MusicVersion())) return false;
    CSoundPlayer* player = CSoundPlayer::Instance();
    // A delayed sound of the last song must not reach the new bank.
    CancelDelayedSounds();
    // Cleared only once the new container has opened, so a failure before this keeps the old bank;
    // one in the loop leaves the new bank partly filled.
    if (player) player->ClearKeySounds();
    for (const ZtmSampleHeader* h = reader.FirstSample(); h; h = reader.NextSample()) {
        if (h->dataSize == 0) continue;
        const bool second = (h->bankFlags & ZTM_SECOND_BANK) != 0;
        // Must come before the usedFlags lookup, which has SECOND_BANK_FLAGS entries.
        if (h->number >= uint32_t(SECOND_BANK_FLAGS)) continue;  // no slot for it
        if (second && !usedFlags[h->number]) continue;
        uint8_t* pcm = nullptr;
        WaveFormat format;
        if (!reader.ReadSample(&pcm, &format)) continue;
        // Takes over the buffer from ReadSample, so every way out of this pass frees it.
        std::unique_ptr<uint8_t[]> owned(pcm);
        // The second bank lies behind the first, so both can use the same sample number.
        const int slot = int(h->number) + (second ? CSoundPlayer::FIRST_BANK_SLOTS : 0);
        if (!owned) continue;
        // Without a player the samples are still read and the load succeeds.
        if (player && !player->CreateKeySound(slot, owned.get(), reader.CurrentHeader().decodedSize, &format)) return false;
    }
    return true;
}
