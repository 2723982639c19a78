// The song selection of an arrow-sequence room: the arrow-sequence songs in three tempo groups
// (the three difficulty buttons pick the group), random entries by tempo bucket, and the
// sequence's sub-modes in place of the play modes. Formation, scene and spectator pickers are the
// plain dialog's; there are no favourites.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialog/room/MusicSelDlg.h"
#include "system/ServerConfig.h"

class CMusicSelQKDlg : public CMusicSelDlg {
public:
    static constexpr int SUB_MODES = 9;
    static constexpr float MODE_LIST_RAISE = 158.4f;

    CMusicSelQKDlg();

    void Create() override;
    void Update() override;
    void ShowSongList(uint16_t group, int32_t pageStart) override;
    void ShowSongInfo(int32_t index) override;
    void ShowPageNumbers() override;
    void OnOkButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnPrevPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnNextPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnCategoryTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnSongEntryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnDifficultyButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnPlayModeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument) override;
    void OnPlayModeListPick(Ctl2D::CCtlElement* source, uint32_t item) override;
    int GetModeLabelIndex() const override;
    void OnSongEntryRightClick(Ctl2D::CCtlElement*, uint32_t) override {}
    void OnAddFavouriteButton(uint32_t, Ctl2D::CCtlElement*, uint32_t) override {}
    void OnRemoveFavouriteButton(uint32_t, Ctl2D::CCtlElement*, uint32_t) override {}
    void OnFavouriteAddAck(plat::CMsg&) override {}
    void OnFavouriteDelAck(plat::CMsg&) override {}
    void OnFavouriteListAck(plat::CMsg& msg) override;
    void OnSearchEnter(Ctl2D::CCtlElement* source, uint32_t argument) override;

    // The sub-mode a list item stands for; item 3 is held as 3 and sent as 4.
    static uint8_t SubModeOfItem(uint32_t item) { return static_cast<uint8_t>(item > 3 ? item + 1 : item); }
    static uint8_t WireSubMode(uint8_t subMode) { return subMode == 3 ? 4 : subMode; }
    // The sub-mode the room holds as the dialog holds it (4 is read as 3; 10 and above: none).
    static bool SubModeOfRoom(uint8_t roomSubMode, uint8_t& subMode);

    uint8_t GetSubMode() const { return m_bySubMode; }
    uint8_t GetGroup() const { return m_byDifficulty; }
    int32_t GetListCount() const { return m_nListCount; }
    const ArrowSongList& GetSearchResults() const { return m_results; }

private:
    const ArrowSongList& ListOfCategory() const;
    void FillArrowPage(int32_t pageStart, const ArrowSongList& list);
    void ShowBucketEntries();
    void ShowModeLabel();
    void Redraw();

    uint8_t m_bySubMode = 0;
    int32_t m_nListCount = 0;
    ArrowSongList m_results;
    std::array<Ctl2D::CCtlBase*, 3> m_pGroups{};  // QKeasy, QKnormal, QKhard
};
