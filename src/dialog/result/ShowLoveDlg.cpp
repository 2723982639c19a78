/*
 * Shows a read-only note with two texts, two names and the current date. The setters just store
 * copies and Create moves them into the controls, so they have to be called before it; a later
 * call does not reach the screen.
 */
#include "dialog/result/ShowLoveDlg.h"

#include <cstdio>
#include <ctime>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "system/SysInfo.h"

CShowLoveDlg::~CShowLoveDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CShowLoveDlg::SetTexts(const std::string& first, const std::string& second) {
    m_texts[0] = first;
    m_texts[1] = second;
}

void CShowLoveDlg::SetNames(const std::string& first, const std::string& second) {
    m_names[0] = first;
    m_names[1] = second;
}

void CShowLoveDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Returning before SelectPack keeps it paired with ResetPack.
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(LAYOUT, true);
    ResetPack();
    for (int i = 0; i < 2; ++i) {
        // Control names count from 1, so index 0 fills LoveTxt1 and PlayerName1.
        const std::string box = "LoveTxt" + std::to_string(i + 1);
        // The note is read, never written: its boxes take no input.
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(box))) {
            edit->Enable(false);
            edit->SetTextNoCaret(m_texts[i].c_str());
        }
        if (auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("PlayerName" + std::to_string(i + 1))))
            name->SetText(m_names[i]);
    }
    m_pTime = FindControl("Time");
    ShowDate();
}

void CShowLoveDlg::ShowDate() {
    if (m_pTime == nullptr) return;
    const std::tm today = GetLocalTimeNow();
    char date[32];
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 prints as 3, without zero
    // padding.
    std::snprintf(date, sizeof date, "%d.%d.%d", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(m_pTime)) label->SetText(date);
}
