// The two small dialogs on the way into a room from the hall or the lobby: creating a room
// (name, password, stage mode, and for a couple with a love house the love-house waiting room),
// and asking for the password of a locked room.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlBase;
class CCtlButton;
class CCtl3StateButton;
class CCtlComboButton;
class CCtlEdit;
class CCtlElement;
class CCtlLabel;
}  // namespace Ctl2D

class CRoomCreateDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "lobbydlg\\RoomCreateDlg\\RoomCreateDlg.xml";
    static constexpr uint16_t MSG_CREATE_ROOM_REQ = 2004;
    static constexpr uint16_t MSG_LOVE_HOUSE_INFO_REQ = 13020;
    static constexpr uint16_t MSG_LOVE_HOUSE_INFO_NTF = 13021;
    static constexpr int MODES = 4;
    static constexpr uint8_t MODE_WEDDING = 4;
    static constexpr size_t NAME_BYTES = 24;

    // The mode list's texts by mode byte; 4 is the wedding room, never in the list.
    static const char* ModeText(uint8_t mode);

    CRoomCreateDlg();
    ~CRoomCreateDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }

    // Each love-house answer: the house boxes follow the record the room member data holds.
    void RefreshHouseChoice();
    void OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnModeButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnModeListClick(Ctl2D::CCtlElement* source, uint32_t index);
    void OnHouseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    uint8_t GetMode() const { return m_byMode; }
    uint8_t GetHouse() const { return m_byHouse; }
    bool IsModeListOpen() const { return m_bListOpen != 0; }

private:
    static bool HasWedding();
    // No love house, or a housemate who asked to dissolve it: only the ordinary room.
    static bool HasUsableHouse();
    void ReevaluateHouseBoxes();
    void WeddingOverride();
    void ShowBadges(bool show);
    void SetHouseBoxes(bool normalTicked, bool normalEnabled, bool houseTicked, bool houseEnabled);

    Ctl2D::CCtlButton* m_pOk = nullptr;
    Ctl2D::CCtlButton* m_pCancel = nullptr;
    Ctl2D::CCtlEdit* m_pRoomName = nullptr;
    Ctl2D::CCtlEdit* m_pPassword = nullptr;
    Ctl2D::CCtlComboButton* m_pModeList = nullptr;
    Ctl2D::CCtlLabel* m_pCurrentMode = nullptr;
    Ctl2D::CCtlButton* m_pModeButton = nullptr;
    Ctl2D::CCtlBase* m_pBadges[3] = {};
    Ctl2D::CCtl3StateButton* m_pNormalRoom = nullptr;
    Ctl2D::CCtl3StateButton* m_pLoveHouse = nullptr;
    uint8_t m_bListOpen = 0;
    uint8_t m_byMode = 0;
    uint8_t m_byHouse = 0;
};

class CPasswordDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "StateCommunityHall\\PasswordDlg.xml";

    // room: the room the password is for (the owner joins it once the dialog has closed).
    explicit CPasswordDlg(uint8_t room = 0);
    ~CPasswordDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }
    void OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    uint8_t GetRoom() const { return m_byRoom; }
    // The password typed before OK (empty after Cancel or Escape); the dialog forgets it.
    std::string TakePassword();

private:
    Ctl2D::CCtlEdit* m_pPassword = nullptr;
    std::string m_strPassword;
    uint8_t m_byRoom;
};
