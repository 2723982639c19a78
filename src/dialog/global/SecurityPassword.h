// The account's security password guard: requests that spend M coins or give something away
// wait until the player has typed the second password and the server has confirmed it. The
// guard keeps a copy of the waiting request and sends it once the password is right.
//
// Requests routed here (each sender calls CSecurityPassword::Send): 5002, 5008, 5016, 5018,
// 5020, 59000, 59006, 11002, 11020, 7019, 7506, 7569, 7595, and beyond those the family founding
// 7502, the result screen's angel gift 57024 when paid in coins or points, the bag and wardrobe
// space purchase 7008, the chat's spending requests 2045, 2052, 2054 (horns and banners; a run of
// horns asks at its first), the
// servant game's charm and rescue tries and servant places 63411, 63413, 63415, and the bag's
// call cards 2124, 2133, lucky bag 2112, wardrobe trade-in 4121 and greeting cards 6004 (the
// first of a batch; the others follow once it went out), the puzzle pieces' paid
// tasks, task changes and transforms 62005, 62011, 62019, and the star agency's signing and paid
// report 63009, 63011, studies 63023, research and its speed-up 63031, 63033, speed-ups of
// facility upgrades and productions 63068, 63088, star items 63019, the satisfaction purchase
// 63092 and dismissing a star 63080.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "platform/net/Msg.h"

namespace Ctl2D {
class CCtlEdit;
class CCtlElement;
}  // namespace Ctl2D

class CSecurityPassword {
public:
    static constexpr uint16_t MSG_CHECK_REQ = 2155;
    static constexpr uint16_t MSG_CHECK_ACK = 2156;
    static constexpr uint16_t MSG_SWITCH_REQ = 2157;
    // The registry value (under the game's key of the current user) holding the https address of
    // the operator's page where a security password is created; none is opened without it.
    static constexpr const char* CREATE_PAGE_VALUE = "SecurityPasswordPage";

    static CSecurityPassword* GetInstance();
    // Back to the state of a fresh program run (the held request dropped).
    void Reset();

    void Send(const plat::CMsg& request, int flag);
    void Hold(const plat::CMsg& request);
    void ResendHeld();
    void SendCheck(const std::string& digest);
    void OnCheckAck(plat::CMsg& msg);
    void OnSwitchAck(plat::CMsg& msg);
    void SendSwitch();
    void PromptEnable();
    void SwitchOff();
    void ShowCreateForDelete();
    void ShowCreateForSwitch();

    bool HasHeldRequest() const { return m_bHeld != 0; }
    const plat::CMsg& GetHeldRequest() const { return m_HeldMsg; }
    // What became of a held request, asked by its sender with the ticket it had when held: a
    // sender that waits for an answer must stop waiting once the request can never go out.
    enum class HeldFate { Waiting, Sent, Dropped };
    uint32_t HeldTicket() const { return m_nTicket; }
    HeldFate FateOf(uint32_t ticket) const;
    // The player closed the password dialog: the held request is dropped, never sent later.
    void GiveUp();
    bool IsCheckOutstanding() const { return m_bCheckOutstanding != 0; }

    // Read and written by the login, server selection, options and item bag screens.
    uint8_t m_bPasswordSet = 0;
    uint8_t m_bCheckEnabled = 1;
    uint8_t m_bDialogClosed = 1;
    uint8_t m_bResend = 0;
    uint8_t m_bAskPending = 1;
    uint8_t m_bAskOpen = 0;

private:
    CSecurityPassword() = default;
    void OpenDialog();
    void OnAskEnableAnswer(int answer);
    void OnWrongPasswordAnswer(int answer);
    void OnCreateAnswer(int answer);
    void DropHeld(HeldFate fate = HeldFate::Dropped);

    plat::CMsg m_HeldMsg;
    uint8_t m_bHeld = 0;
    int m_nHeldFlag = 1;
    uint32_t m_nTicket = 0;
    HeldFate m_eFate = HeldFate::Dropped;
    // A 2156 is taken only as the answer to a digest that was sent and not yet answered.
    uint8_t m_bCheckOutstanding = 0;
    // The last answer taken said "correct": the screens' second reading may act on it once.
    uint8_t m_bLastAckCorrect = 0;
};

// Opens the operator's page for creating a security password, for the answer "Dialog-Create".
void OpenCreatePasswordPage(int answer);

class CSecurityPasswordDlg final : public CDlgBase {
public:
    CSecurityPasswordDlg();
    ~CSecurityPasswordDlg() override;
    void Create() override;
    void Update() override;
    void RequestClose() override;

private:
    void OnOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEnter(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void Submit();

    Ctl2D::CCtlEdit* m_pEdit = nullptr;
};
