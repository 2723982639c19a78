// The family notice editor: the current notice in an edit box; "save" sends the text (banned words
// masked) and closes. The server's answer goes to the family room.
#pragma once

#include <cstdint>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlElement;
}

class CAfficheAmendDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "AfficheAmend\\AfficheAmend.xml";
    static constexpr uint16_t MSG_NOTICE_REQ = 7533;
    // The notice field of the family record holds 100 bytes.
    static constexpr size_t kNoticeBytes = 100;

    CAfficheAmendDlg() = default;
    ~CAfficheAmendDlg() override;

    void Create() override;

private:
    void OnSave(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
};
