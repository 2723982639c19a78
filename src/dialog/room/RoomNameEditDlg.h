// The room master's dialog for the waiting room's name, password and stage mode. It sends the
// settings, leaves a waiting box that the room's settings notice closes, and closes itself.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "chat/WordFilter.h"

namespace Ctl2D {
class CCtlBase;
class CCtlButton;
class CCtlComboButton;
class CCtlEdit;
class CCtlElement;
class CCtlLabel;
}  // namespace Ctl2D

class CRoomNameEditDlg : public CDlgBase {
public:
    static constexpr const char* kLayout = "RoomDlg\\RoomNameEditDlg.xml";
    static constexpr uint16_t MSG_ROOM_SET_REQ = 3000;
    static constexpr uint16_t MSG_ROOM_SCENE_REQ = 4002;
    static constexpr int MODES = 4;
    static constexpr size_t NAME_BYTES = 24;
    // The stages that fix their own scene.
    static constexpr int32_t HUNT_SCENE = 38;
    static constexpr int32_t DAZZLE_SCENE = 37;

    CRoomNameEditDlg();
    ~CRoomNameEditDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }

    void OnOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnModeButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnGameModePicked(Ctl2D::CCtlElement* source, uint32_t index);

    uint8_t GetMode() const { return m_byMode; }
    // The name a typed name becomes: the owner's room for an empty one, the default owner's for
    // one with a banned word, cut to 24 bytes on a character boundary.
    static std::string NameToSend(const std::string& typed, const std::string& ownName, const CWordFilter& filter);

private:
    void ShowSigns(bool show);
    void EnableAnswers(bool enable);

    Ctl2D::CCtlButton* m_pOk = nullptr;
    Ctl2D::CCtlButton* m_pCancel = nullptr;
    Ctl2D::CCtlEdit* m_pRoomName = nullptr;
    Ctl2D::CCtlEdit* m_pPassword = nullptr;
    Ctl2D::CCtlComboButton* m_pModeList = nullptr;
    Ctl2D::CCtlLabel* m_pCurrentMode = nullptr;
    Ctl2D::CCtlButton* m_pModeButton = nullptr;
    Ctl2D::CCtlBase* m_pSigns[3] = {};
    CWordFilter m_filter;
    uint8_t m_byMode = 0;
};
