// The room's help picture for its play mode, with a box that stops the help from coming up again
// for that mode (the flag is kept in config.dat).
#pragma once

#include <cstdint>

#include "DlgBase.h"

class CRoomInfo;

class CMoveUpHelpDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "MoveUpHelp\\MoveUpHelp.xml";

    CMoveUpHelpDlg();
    ~CMoveUpHelpDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }

    void OnCheckHelp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The help window of the room's mode; null when the mode has none.
    static const char* HelpWindow(const CRoomInfo& room);
};
