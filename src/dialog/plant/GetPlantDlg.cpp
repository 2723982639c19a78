/*
 * Presents the product of a harvest and sends the claim for its reward. Create picks both the
 * picture and the wording from the product number: numbers above 10 are shown as items, 1 to 4 as
 * one of the fruit marks, which are all hidden first. The kind and together values are only
 * carried from the constructor to OnClaim, which hands them back to the server.
 */
#include "dialog/plant/GetPlantDlg.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "dialog/DialogControls.h"
#include "dialog/plant/PlantSheet.h"
#include "dialog/plant/PlantTables.h"
#include "state/social/SocialBox.h"

using Ctl2D::CCtlElement;
using social::Format;

namespace {

bool GetPlantFlowerFruit(uint32_t product) { return product >= 202093 && product <= 202096; }

bool GetPlantMailed(uint32_t product) {
    static constexpr uint32_t kMailed[] = {12839, 12837, 101000, 101001, 100140, 15320, 101003, 101002, 101115};
    return std::find(std::begin(kMailed), std::end(kMailed), product) != std::end(kMailed);
}

}  // namespace

CGetPlantDlg::CGetPlantDlg(uint32_t product, uint8_t kind, uint8_t together)
    : m_product(product), m_kind(kind), m_together(together) {}

CGetPlantDlg::~CGetPlantDlg() { plant_sheet::CloseScreen(); }

void CGetPlantDlg::Create() {
    static const char* const kMarks[4] = {"apple", "peach", "banana", "cherry"};
    plant_sheet::OpenScreen(plant_sheet::Layout("getplant.xml"));
    for (const char* mark : kMarks) HideControl(mark);
    m_pCloseControl = BindClick("close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    plant_sheet::DeadClose();
    BindClick("lingqu", this, &CGetPlantDlg::OnClaim);
    if (m_product > 10) {
        if (auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("GetPlant")))
            view->ShowItem(static_cast<int32_t>(m_product), 1);
    } else if (m_product >= 1 && m_product <= 4) {
        HideControl("GetPlant");
        // Marks count from 1, so product 3 shows kMarks[2], the banana. Product 0 and products 5
        // to 10 reach neither branch and get no item or mark.
        ShowControl(kMarks[m_product - 1], true);
    }
    const char* text = plant_tables::HarvestText(m_product);
    if (!text) return;  // a product without a text leaves the label as the layout has it
    // The first matching group decides the wording. Product 202094 opens a notice box and leaves
    // the label untouched, while 12839 points both room mates to the mailbox.
    if (GetPlantFlowerFruit(m_product))
        social::ShowBox(social::kBoxNotice, Format("恭喜您收获了%s", text));
    else if (GetPlantMailed(m_product))
        SetLabelText("GetPlantLabel", Format("恭喜您和室友收获了%s,\n请到邮件箱领取!", text));
    else if (m_product >= 1 && m_product <= 4)
        SetLabelText("GetPlantLabel", Format("恭喜您和室友收获了%s", text));
    else
        SetLabelText("GetPlantLabel", Format("恭喜您收获了%s", text));
}

// The sheet stays open; the house state replaces it with the reward when the server answers.
void CGetPlantDlg::OnClaim(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) plant_sheet::SendBytes(plant_sheet::MSG_PLANT_CLAIM_REQ, {m_kind, m_together}, 0);
}
