/*
 * Binds numbered check boxes to numbered pages and keeps the visible page in step with the checked
 * box. The first update looks both up by name, hides the pages and opens page 0. From then on a
 * click, or SelectTab acting as one, goes through OnTabCommand, which sets the check marks first
 * and then derives page visibility from them.
 */
#include "2DControl/CtlTable.h"

#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlHost.h"
#include "system/RuntimeLog.h"

namespace Ctl2D {

bool CCtlTab::Create(const char*, const plat::RECT* rect, CCtlBase* parent) {
    return CCtlStatic::Create(nullptr, rect, parent, -1);
}

void CCtlTab::Initialize() {
    ICtlHost* host = GetCtlHost();
    if (host == nullptr) return;
    const std::string name = GetName();
    for (int32_t n = 0; n < kMaxTabs; ++n) {
        auto* check = dynamic_cast<CCtl3StateButton*>(host->FindControl(name + "Check" + std::to_string(n)));
        m_checks[n] = check;
        if (check == nullptr) continue;
        // This must run once per check box, since a second pass would add the delegate again.
        check->Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate(this, &CCtlTab::OnTabCommand));
        // The count is the highest number found plus one, gaps included: boxes 0, 1 and 3 give 4.
        m_nTabCount = n + 1;
        const std::string pageName = name + "Window" + std::to_string(n);
        CCtlBase* page = host->FindControl(pageName);
        if (page == nullptr) ThrowError("CtlTable", 61, "Ctl2D::CCtlTab::Initialize", "Can't find control: Name=%s",
                                        pageName.c_str());
        m_pages[n] = page;
        page->Show(false);
        page->Enable(false);
    }
    if (m_checks[0] != nullptr) {
        m_checks[0]->SetChecked(true);
        m_pages[0]->Show(true);
        m_pages[0]->Enable(true);
    }
}

void CCtlTab::UpdateElement() {
    if (!m_bBound) {
        // Binding waits for the first update because the lookup by name needs the check boxes and
        // pages to exist already.
        m_bBound = 1;
        Initialize();
    }
    CCtlStatic::UpdateElement();
}

bool CCtlTab::HandleInput(const InputEvent& input) {
    const bool hit = HitTest(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    UpdateHover(input, hit);
    if (hit) CheckFocus();
    // The input is reported as not handled even on a hit; CheckFocus is called only for its
    // effect.
    return false;
}

bool CCtlTab::SelectTab(int32_t index) {
    // A gap in the numbering has no check box to select.
    if (index < 0 || index >= m_nTabCount || m_checks[index] == nullptr) return false;
    OnTabCommand(CTL_CMD_CLICK, m_checks[index], 0);
    return true;
}

int32_t CCtlTab::GetSelectedTab() const {
    for (int32_t n = 0; n < kMaxTabs; ++n)
        if (m_checks[n] != nullptr && m_checks[n]->IsChecked()) return n;
    return kMaxTabs;
}

void CCtlTab::HidePages() {
    for (CCtlBase* page : m_pages) {
        if (page == nullptr) continue;
        page->Show(false);
        page->Enable(false);
    }
}

void CCtlTab::UncheckAll() {
    for (CCtl3StateButton* check : m_checks)
        if (check != nullptr) check->SetChecked(false);
}

void CCtlTab::OnTabCommand(uint32_t code, CCtlElement* src, uint32_t) {
    if (code == CTL_CMD_CLICK) {
        // Clearing all boxes before setting the clicked one keeps a single tab checked, also when
        // the same tab is clicked again.
        UncheckAll();
        for (CCtl3StateButton* check : m_checks)
            if (check != nullptr && check == src) check->SetChecked(true);
    }
    // This runs for every command code, so a command other than a click just brings the pages back
    // in line with the check marks.
    for (int32_t n = 0; n < kMaxTabs; ++n) {
        if (m_checks[n] == nullptr || m_pages[n] == nullptr) continue;
        const bool selected = m_checks[n]->IsChecked();
        m_pages[n]->Show(selected);
        m_pages[n]->Enable(selected);
    }
}

}  // namespace Ctl2D
