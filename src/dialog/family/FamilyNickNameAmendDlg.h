// The family title dialog: the head types a member's new title; it goes out at once and the dialog
// closes without waiting for the answer (the family centre takes it).
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlElement;
}

class CFamilyNickNameAmendDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "FamilyNickNameAmend\\FamilyNickNameAmend.xml";
    static constexpr const char* kPictures = "FamilyNickNameAmend\\";
    static constexpr uint16_t MSG_TITLE_REQ = 7567;

    explicit CFamilyNickNameAmendDlg(std::string member);
    ~CFamilyNickNameAmendDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }
    const std::string& Member() const { return m_member; }

private:
    void OnSave(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    std::string m_member;
};
