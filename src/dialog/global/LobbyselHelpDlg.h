// The server selection screen's help, shown once a run: one picture and an OK button. It holds
// back the security-password question until the player has read it.
#pragma once

#include "DlgBase.h"

class CLobbyselHelpDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "LobbyselHelp\\LobbyselHelp.xml";

    CLobbyselHelpDlg();
    ~CLobbyselHelpDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }

    void OnOK(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
};
