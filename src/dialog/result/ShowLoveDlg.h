// The wedding's love note after the wedding song: the couple's two love texts, their names and
// today's date. The dance play opens it and deletes it when the love show ends.
#pragma once

#include <string>

#include "DlgBase.h"

namespace Ctl2D {
class CCtlBase;
}

class CShowLoveDlg final : public CDlgBase {
public:
    static constexpr const char* LAYOUT = "WenddingMode\\ShowLove.xml";

    CShowLoveDlg() = default;
    ~CShowLoveDlg() override;

    void Create() override;

    void SetTexts(const std::string& first, const std::string& second);
    void SetNames(const std::string& first, const std::string& second);
    // Writes today's local date ("year.month.day") into the date label; nothing before Create.
    void ShowDate();

    const std::string& GetText(int i) const { return m_texts[i == 0 ? 0 : 1]; }
    const std::string& GetName(int i) const { return m_names[i == 0 ? 0 : 1]; }

private:
    // Kept as copies: the note outlives nothing it points at.
    std::string m_texts[2];
    std::string m_names[2];
    Ctl2D::CCtlBase* m_pTime = nullptr;
};
