// The love-house information dialog: a player's love house on two pages, the base page (both
// residents' names and avatars, level with its bonus, district and date) and the plant page (the
// six pots one at a time: name, text, product, growth and the harvest medals). In the love house
// itself it also offers to dissolve the house or to take a pending dissolve back; the owner reads
// those two requests once the dialog has closed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"

namespace Ctl2D {
class CCtlElement;
}

// The house information answer (2081), read whole before anything is stored.
struct CohabitHouseAck {
    int32_t result = 0;
    CCohabitInfo house;  // id, address, level, date, house name, partner, dissolve flag, applicant
    std::vector<HousePlantEntry> plants;
    uint32_t harvestTotal = 0;
};
// False, with one log entry, for a message that ends early or counts more plants than it holds.
bool ReadCohabitHouseAck(plat::CMsg& msg, CohabitHouseAck& ack);

class CCohabitHouseInfoDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "CohabitDlg\\CohabitHouseInfoDlg\\MyCohabitHouseInfo.xml";
    static constexpr uint16_t MSG_PLAYER_DETAIL_REQ = 2037;
    static constexpr uint16_t MSG_PLAYER_DETAIL_ACK = 2038;
    static constexpr uint16_t MSG_HOUSE_INFO_REQ = 2080;
    static constexpr uint16_t MSG_HOUSE_INFO_ACK = 2081;
    static constexpr uint8_t NO_POT = 255;
    static constexpr int POTS = CRoomMemberData::PLANT_SLOTS;
    static constexpr int LOVE_HOUSE_STATE = 26;

    // The own love house.
    CCohabitHouseInfoDlg();
    // The love house of the named player (16 bytes kept).
    explicit CCohabitHouseInfoDlg(const std::string& playerName);
    ~CCohabitHouseInfoDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

    void OnHouseInfoAck(plat::CMsg& msg);
    void OnPlayerDetailAck(plat::CMsg& msg);
    void ShowNextPlant(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowPrevPlant(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBaseInfoTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlantInfoTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDisbandClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelDisbandClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    const std::string& PlayerName() const { return m_strPlayer; }
    const CCohabitInfo& House() const { return m_house; }
    uint8_t SelectedPot() const { return m_nSelectedPot; }
    int32_t Threshold(int row) const { return row >= 0 && row < 14 ? m_thresholds[static_cast<size_t>(row)] : 0; }
    uint8_t DetailCount() const { return m_nDetailCount; }
    const CPlayerInfo& Resident(int which) const { return m_residents[which == 0 ? 0 : 1]; }
    const std::array<HousePlantSlot, POTS>& Pots() const { return m_pots; }
    bool DisbandRequested() const { return m_bDisband != 0; }
    bool CancelRequested() const { return m_bCancel != 0; }

private:
    void FillBaseInfo();
    void ShowSelectedPlant();
    void ShowGrowth();
    void BuildPotPlant(uint8_t kind, uint8_t stage, int pot);
    static void PlacePotModel(uint8_t stage, int pot);
    void StepPlant(int delta);
    void ShowLevelPicture();
    void ReleaseResidents();
    void ShowResidentPair();

    std::string m_strPlayer;
    CCohabitInfo m_house;
    CPlayerInfo m_residents[2];
    CPetInfo m_pets[2][PlayerRecordFields::PET_SLOTS];
    uint8_t m_nDetailCount = 0;
    std::array<int32_t, 14> m_thresholds{};
    // The shown house's pots: the love house's own slots are written only for the own house.
    std::array<HousePlantSlot, POTS> m_pots{};
    uint32_t m_nHarvestTotal = 0;
    uint8_t m_nSelectedPot = NO_POT;
    uint8_t m_bDisband = 0;
    uint8_t m_bCancel = 0;
};
