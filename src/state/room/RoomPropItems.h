// The party costume's music timeline: while the costume is on the room's music is silent and
// three sounds mark its stages; after 30 seconds the music comes back at the volume it had.
#pragma once

#include <cstdint>

class CRoomPartyTimeline {
public:
    static constexpr uint32_t LENGTH_MS = 30000;

    // What a step asks for: a sound effect to play and a music volume to put back (-1 none).
    struct Step {
        int32_t sound = -1;
        int32_t volume = -1;
    };

    // Starts at `now`, or starts again; the volume of the first running costume is kept.
    void Start(uint32_t now, int32_t volume);
    Step Advance(uint32_t now);
    uint8_t GetStage() const { return m_stage; }
    int32_t GetKeptVolume() const { return m_keptVolume; }

private:
    uint8_t m_stage = 0;  // 0 off, 1 to 4 before each mark
    int32_t m_keptVolume = 0;
    uint32_t m_start = 0;
};
