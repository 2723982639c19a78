// The friend dialogs of the lobby panels: the notices that other players added this player as a
// friend, walked through one by one with a button to add each back, and a dialog that sends a
// friend request for a typed name. The owning screen handles the server's answer.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"

class CFriendNoticeDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "lobbydlg\\FriendNoticeDlg.xml";

    CFriendNoticeDlg();
    ~CFriendNoticeDlg() override;

    void Create() override;
    void Update() override;
    // Escape: as "Confirm".
    void RequestClose() override;

    const std::string& GetShownName() const { return m_strName; }

private:
    void OnAddFriend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnConfirm(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // "Next" goes away with the last notice; "AddFriend" with a name already on the friend list.
    void ShowButtons();

    std::string m_strName;
};

class CAddFriendDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "lobbydlg\\AddFriendDlg\\addfriend.xml";
    static constexpr uint32_t kNameColour = 0xFF815105;

    CAddFriendDlg();
    ~CAddFriendDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }

private:
    void OnOKButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    std::string m_strName;
};

// The friend request both dialogs send (2033: the player's name).
void SendFriendAddRequest(const std::string& name);
