// The operator's internet radio: a configured player program started on the radio page while
// the game's background music is turned down, and ended when the radio stops.
#pragma once

#include <cstdint>
#include <string>

class CWebRadio {
public:
    // Settings of the registry stand-in (current user, game key); both empty by default, and
    // the radio starts no program until they are set.
    static constexpr const char* PLAYER_VALUE = "RadioPlayer";
    static constexpr const char* PAGE_VALUE = "RadioPage";
    static constexpr uint8_t RADIO_BG_VOLUME = 40;

    CWebRadio();
    ~CWebRadio();
    CWebRadio(const CWebRadio&) = delete;
    CWebRadio& operator=(const CWebRadio&) = delete;

    static CWebRadio* Instance();

    // Reads the player program and the page address.
    void Init();
    void Start();
    // Nothing while no radio plays.
    void Stop();

    bool IsReady() const { return ready != 0; }

private:
    std::string m_strProgram;
    std::string m_strPage;
    int32_t m_process = 0;
    uint8_t ready = 1;
    uint32_t savedVolume = 0;
};
