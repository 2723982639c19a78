// State 1, the login screen: resets what an earlier login left, connects to the login server,
// sends the account and password, answers the extra authentication prompts and hands over to the
// server selection. The only screen that opens, times and closes the link itself.
#pragma once

#include <cstdint>
#include <string>

#include "scene/3DEft.h"
#include "state/StateBase.h"

class CDlgBase;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlEdit;
class CCtl3StateButton;
}  // namespace Ctl2D

class CStateLogin : public IState {
public:
    static constexpr uint16_t MSG_LOGIN_REQ = 1000;
    static constexpr uint16_t MSG_LOGIN_ACK = 1001;
    static constexpr uint16_t MSG_TOKEN_NTF = 1024;
    static constexpr uint16_t MSG_TOKEN_REQ = 1025;
    static constexpr uint16_t MSG_MATRIX_NTF = 1026;
    static constexpr uint16_t MSG_MATRIX_REQ = 1027;
    static constexpr uint16_t MSG_LOGIN_DONE_REQ = 2066;
    static constexpr uint16_t MSG_LOGIN_FLAG_NTF = 2067;
    static constexpr uint16_t CLIENT_VERSION_MAJOR = 10;
    static constexpr uint16_t CLIENT_VERSION_MINOR = 225;
    static constexpr uint32_t CONNECT_TIMEOUT_MS = 30000;
    static constexpr uint32_t NOT_TIMING = 0xFFFFFFFFu;
    // The settings' account field holds 31 bytes and a terminator.
    static constexpr size_t ACCOUNT_BYTES = 31;
    static constexpr size_t NICKNAME_BYTES = 16;
    // Three cell names of two characters.
    static constexpr size_t MATRIX_CELL_BYTES = 6;
    CDlgBase* GetTokenDialog() const { return m_pTokenDlg; }
    CDlgBase* GetMatrixDialog() const { return m_pMatrixDlg; }
    static constexpr const char* SAVED_ACCOUNT_FILE = "login.dat";

    CStateLogin();
    ~CStateLogin() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override {}
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    void StartLogin();
    void OnLoginAck(CMsg& msg);
    void LoadSavedAccount();
    void SaveAccount();

    // The text a refused login shows for its result code.
    static const char* RefusalText(int32_t result);

    bool IsSent() const { return m_bSent; }
    uint32_t GetConnectStamp() const { return m_dwConnectStamp; }
    // The password is kept only from the start of an attempt until the request went out.
    bool HoldsPassword() const { return !m_strPassword.empty(); }
    int GetTargetState() const { return m_nTargetState; }
    bool IsSwitchPending() const { return m_bPendingSwitch; }
    CDlgBase* GetQuitDialog() const { return m_pQuitDlg; }
    const C3DEft& GetEffect() const { return m_effect; }

private:
    void OnOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEditEnter(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnQuitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRegisterClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnVirusClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void RestartLogin();
    void WatchLink();
    void SendLoginRequest();
    void WipePassword();
    void DriveDialog(CDlgBase*& dialog);

    Ctl2D::CCtlEdit* m_pUserName = nullptr;
    Ctl2D::CCtlEdit* m_pPassword = nullptr;
    Ctl2D::CCtlBase* m_pOk = nullptr;
    Ctl2D::CCtlBase* m_pQuit = nullptr;
    Ctl2D::CCtlBase* m_pRegister = nullptr;
    Ctl2D::CCtlBase* m_pVirus = nullptr;
    Ctl2D::CCtl3StateButton* m_pSaveId = nullptr;
    Ctl2D::CCtlBase* m_pVersion = nullptr;

    CDlgBase* m_pQuitDlg = nullptr;
    CDlgBase* m_pTokenDlg = nullptr;
    CDlgBase* m_pMatrixDlg = nullptr;
    CDlgBase* m_pVirusDlg = nullptr;
    // The screen's 3D effect behind the panel.
    C3DEft m_effect;

    uint32_t m_dwConnectStamp = 0;
    std::string m_strAccount;
    std::string m_strPassword;
    bool m_bSent = false;
    bool m_bPendingSwitch = false;
    int m_nTargetState = -1;
    bool m_bReenable = false;
    int32_t m_nWindowLeft = 0;
    int32_t m_nWindowTop = 0;
};
