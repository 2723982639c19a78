/*
 * Shows the result of caring for a plant, once for the own plant and once for another player's.
 * The constructors keep the values they are given, and Create writes them into the labels. The own
 * sheet also works out how much growth is still missing, from the growth table scaled for the pot
 * and its plant.
 */
#include "dialog/plant/PlantCheckoutDlgs.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "dialog/DialogControls.h"
#include "dialog/plant/PlantSheet.h"
#include "state/social/SocialBox.h"

using social::Format;

namespace {

void CheckoutStyle(std::initializer_list<const char*> names) {
    for (const char* name : names) plant_sheet::StyleLabel(name, CMyCheckoutDlg::kTextColour, 12, true);
}

}  // namespace


CMyCheckoutDlg::CMyCheckoutDlg(uint32_t points, uint8_t together, uint8_t potIndex, uint32_t growth, uint8_t doubled)
    : m_points(points), m_together(together), m_potIndex(potIndex), m_growth(growth), m_double(doubled) {
    // The pot index counts from 0 here while ReadPot counts from 1, hence the added one.
    const int percent = plant_sheet::GrowthPercent(plant_sheet::PotKind(), plant_sheet::ReadPot(potIndex + 1).kind);
    for (int i = 0; i < plant_tables::kMappedKinds; ++i) m_needed[i] = plant_tables::GrowPoints(i) * percent / 100;
}

CMyCheckoutDlg::~CMyCheckoutDlg() { plant_sheet::CloseScreen(); }

void CMyCheckoutDlg::Create() {
    plant_sheet::OpenScreen(plant_sheet::Layout("mycheckout.xml"));
    m_pCloseControl = BindClick("btn_OK", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    CheckoutStyle({"PlantGrow", "charm", "GrownUpTime"});
    SetLabelText("PlantGrow", Format("+%d点", static_cast<int32_t>(m_points)));
    SetLabelText("charm", m_together == 1 ? "+1点" : "+0点");
    const int mapped = plant_tables::MappedKind(plant_sheet::ReadPot(m_potIndex + 1).kind);
    // The mapped kind counts from 1. A kind outside the table needs 0 points, so the sheet then
    // shows 0 left.
    const int32_t needed = mapped >= 1 && mapped <= plant_tables::kMappedKinds ? m_needed[mapped - 1] : 0;
    // Signed 64-bit arithmetic lets the difference fall below zero, where unsigned numbers would
    // wrap: 100 needed and 130 grown gives -30, printed as 0.
    const int64_t left = static_cast<int64_t>(needed) - static_cast<int64_t>(m_growth);
    SetLabelText("GrownUpTime", Format("%d点", static_cast<int32_t>(std::max<int64_t>(left, 0))));
    if (m_double) {
        HideControl("normal");
    } else {
        HideControl("double");
        HideControl("luck");
    }
}

COtherCheckoutDlg::COtherCheckoutDlg(uint32_t points) : m_points(points) {}

COtherCheckoutDlg::~COtherCheckoutDlg() { plant_sheet::CloseScreen(); }

void COtherCheckoutDlg::Create() {
    plant_sheet::OpenScreen(plant_sheet::Layout("othercheckout.xml"));
    m_pCloseControl = BindClick("btn_OK", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    CheckoutStyle({"PlantGrow", "charm"});
    SetLabelText("PlantGrow", Format("%d点", static_cast<int32_t>(m_points)));
    SetLabelText("charm", "+1点");
}
