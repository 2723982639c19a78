/*
 * Shows the agency's help pictures one page at a time. CreateLayout builds the screen, binds the
 * three buttons and fills the page map. After that OnPrev and OnNext move m_nPage within the page
 * count, and ShowPage draws the picture and picks the buttons.
 */
#include "dialog/agency/HelpDlg.h"

#include <vector>

#include "2DControl/CtlElement.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

void CHelpDlg::RegisterHandlers() { SetEffectFlags(true, true, true); }

void CHelpDlg::CreateLayout() {
    SelectPack("Datas\\UI.bin");
    // The screen stays usable beside the help: its Close still leaves.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, false);
    BindClick("Btn_HelpClose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("Btn_HelpPre", this, &CHelpDlg::OnPrev);
    BindClick("Btn_HelpNext", this, &CHelpDlg::OnNext);
    for (uint32_t page = 0; page < 4; ++page) m_pages[page] = "help_LabPage_" + std::to_string(page) + ".an";
    m_nPage = 0;
    m_nPageCount = static_cast<uint32_t>(m_pages.size());
    ShowPage();
}

std::string CHelpDlg::PagePicture(uint32_t page) const {
    auto it = m_pages.find(page);
    return it == m_pages.end() ? std::string() : kPictureFolder + it->second;
}

void CHelpDlg::OnPrev(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_nPage == 0) return;
    --m_nPage;
    ShowPage();
}

void CHelpDlg::OnNext(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    // Adding on the left avoids m_nPageCount - 1, which would wrap round for an unsigned count of
    // zero.
    if (code != Ctl2D::CTL_CMD_CLICK || m_nPage + 1 >= m_nPageCount) return;
    ++m_nPage;
    ShowPage();
}

void CHelpDlg::ShowPage() {
    if (m_nPage < m_nPageCount && g_pUIPicMgr) {
        SelectPack("Datas\\UI.bin");
        std::vector<PicRecord> frames;
        g_pUIPicMgr->GetPic(PagePicture(m_nPage), &frames);
        if (auto* page = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("Lab_Page_BG"))) page->SetFrames(frames);
    }
    // All three are shown before the unwanted ones are hidden, so a button hidden on the page
    // before comes back. Of four pages, page 0 keeps Next, pages 1 and 2 Previous and Next, page 3
    // Previous and Close.
    for (const char* name : {"Btn_HelpClose", "Btn_HelpPre", "Btn_HelpNext"}) ShowControl(name, true);
    if (m_nPage == 0) HideControl("Btn_HelpPre");
    if (m_nPage + 1 == m_nPageCount)
        HideControl("Btn_HelpNext");
    else
        HideControl("Btn_HelpClose");
}
