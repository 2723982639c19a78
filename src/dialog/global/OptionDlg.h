// The options dialog of the social screens: key bindings of the four-key, six-key and drum
// layouts, the three volumes, display and play options, and the security password check. Every
// value lives in the settings object; "save" writes them there and sends them to the server.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "platform/net/Msg.h"

class COptionDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "OptionDlg\\OptionDlg.xml";
    static constexpr uint16_t MSG_PASSWORD_ACK = 2156;

    COptionDlg();
    ~COptionDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    // Escape: as "close".
    void RequestClose() override;

    // The key picture of a scan code below the UI pack ("lobbyDlg\Keys\q.png"); empty for a
    // code without one, which cannot be bound.
    static std::string KeyPictureFile(uint8_t code);

    // Set by "save" when the display mode was switched; the owner reads and clears it.
    bool TakeDisplayChanged() {
        const bool changed = m_bDisplayChanged != 0;
        m_bDisplayChanged = 0;
        return changed;
    }
    const std::array<uint8_t, 8>& FourKeys() const { return m_fourKeys; }
    const std::array<uint8_t, 6>& SixKeys() const { return m_sixKeys; }
    const std::array<uint8_t, 4>& DrumKeys() const { return m_drumKeys; }

private:
    void OnPageTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnKeyModeTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSaveButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDefaultButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRadioPairClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlayerEffectClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSceneEffectClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnKeySlotClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSecurityPasswordSwitch(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBGVolume(Ctl2D::CCtlElement* source, int32_t position);
    void OnSEVolume(Ctl2D::CCtlElement* source, int32_t position);
    void OnGameMusicVolume(Ctl2D::CCtlElement* source, int32_t position);
    void OnFourKeyDown(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnSixKeyDown(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnDrumKeyDown(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnFourKeyUp(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnSixKeyUp(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);

    // Shows the code's picture on the label; false (label unchanged) for a code without one.
    bool LoadKeyPicture(uint8_t code, const std::string& label);
    void ShowAllKeyPictures();
    // The settings' volumes, effects and play options on their controls.
    void ShowSettings();
    void ShowPasswordSwitch();
    void RestoreOpeningVolumes();
    // Slider k (background music, effects, game music) moved to `position`.
    void OnVolume(int k, int32_t position);

    int32_t m_nOpenBGVolume = 127;
    int32_t m_nOpenSEVolume = 127;
    int32_t m_nOpenGameMusicVolume = 127;
    std::array<uint8_t, 8> m_fourKeys{};
    std::array<uint8_t, 6> m_sixKeys{};
    std::array<uint8_t, 4> m_drumKeys{};
    uint8_t m_byDisplayMode = 0;
    uint8_t m_bDisplayChanged = 0;
    // A slider reports a position set from code on its next update like a move; the value last
    // shown this way is not taken as the player's move.
    int32_t m_nShownVolume[3] = {-1, -1, -1};
};
