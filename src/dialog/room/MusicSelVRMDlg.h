// The song selection of a key-mode room (keyboard only): the key-mode songs under the all, random
// and search tabs, their own difficulty buttons, pictures and previews, the key mode's sub-modes
// in place of the play modes, and the key-mode favourites.
#pragma once

#include <array>
#include <cstdint>

#include "dialog/room/MusicSelDlg.h"

class CMusicSelVRMDlg : public CMusicSelDlg {
public:
    static constexpr uint8_t SUB_MODES = 5;

    CMusicSelVRMDlg();

    void Create() override;
    void Update() override;
    void ShowSongList(uint16_t difficulty, int32_t pageStart) override;
    void ShowSongInfo(int32_t index) override;
    void OnOkButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnDifficultyButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnPlayModeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnPlayModeListPick(Ctl2D::CCtlElement* source, uint32_t item) override;
    void OnFavouriteListAck(plat::CMsg& msg) override;

    uint8_t GetSubMode() const { return m_bySubMode; }

protected:
    CMusicSelList::Family ListFamily() const override { return CMusicSelList::FAMILY_ZANTU; }

private:
    void ShowModeLabel(int cell);

    uint8_t m_bySubMode = 0;
    std::array<Ctl2D::CCtlBase*, 3> m_pLevels{};  // VRMeasy, VRMnormal, VRMhard
};
