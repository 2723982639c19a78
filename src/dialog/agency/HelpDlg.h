// The star agency's rules as four picture pages with Previous and Next; Close shows on the last
// page only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "MsgMapDlg.h"

namespace Ctl2D {
class CCtlElement;
}

class CHelpDlg final : public CMsgMapDlg {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\HelpDlg\\HelpDlg.xml";
    static constexpr const char* kPictureFolder = "DodozStarDialog\\HelpDlg\\";

    void RegisterHandlers() override;
    void CreateLayout() override;

    uint32_t GetPage() const { return m_nPage; }
    uint32_t GetPageCount() const { return m_nPageCount; }
    // The picture set of a page ("" past the last).
    std::string PagePicture(uint32_t page) const;

private:
    void OnPrev(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowPage();

    uint32_t m_nPage = 0;
    uint32_t m_nPageCount = 0;
    std::map<uint32_t, std::string> m_pages;
};
