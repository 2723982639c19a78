// The world boss notice: one text fixed in its layout and an OK button. The state that got the
// boss values from the server opens it, drives it and deletes it once it is closed.
#pragma once

#include "DlgBase.h"

class CTheBossDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "TheBossDlg\\TheBossDlg.xml";

    CTheBossDlg() = default;
    ~CTheBossDlg() override;

    void Create() override;
    void RequestClose() override { Close(); }
};
