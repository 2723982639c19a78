/*
 * Lets the player page through the seeds, choose how to pay and send the planting request. The
 * constructor scales the price, leaf price and growth tables once, and the rest of the sheet reads
 * them by m_index, the entry on show. Create fills the first entry and Page each later one; for
 * the flower entries 13 to 16 both end with ShowSeedPay and then SelectSeedPay. PayBox rewrites
 * the cost and the remaining balance when a payment box is pressed. The chosen payment lives only
 * in the check boxes until OnPlant reads them.
 */
#include "dialog/plant/PlantDlg.h"

#include <algorithm>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"
#include "SpendingRequest.h"
#include "data/GardenStore.h"
#include "dialog/DialogControls.h"
#include "dialog/plant/PlantSheet.h"
#include "scene/Avatar.h"
#include "state/social/SocialBox.h"

using Ctl2D::CCtlElement;
using social::Format;

namespace {

// A control the layout does not have counts as not shown.
bool PlantShown(const std::string& name) {
    Ctl2D::CCtlBase* control = FindControl(name);
    return control && control->IsShown();
}

Ctl2D::CCtlAvtShow* PlantView(const std::string& name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

// A balance less a price, as the sheet prints it (a 32-bit number).
int32_t PlantLeft(uint32_t have, uint32_t price) { return static_cast<int32_t>(have - price); }
// With 30 held and a price of 50 the unsigned difference wraps and reads as -20 once it is signed;
// this form prints 0 instead.
int32_t PlantLeftClamped(uint32_t have, uint32_t price) { return std::max(PlantLeft(have, price), 0); }

}  // namespace

CPlantDlg::CPlantDlg(uint8_t pot, uint32_t mCoins, uint32_t gCoins, uint32_t goldLeaves, uint8_t pricePercent,
                     uint8_t freeFlag)
    : m_pot(pot),
      m_mCoins(mCoins),
      m_gCoins(gCoins),
      m_leaves(goldLeaves),
      m_pricePercent(pricePercent),
      m_free(freeFlag),
      m_own(plant_sheet::OwnHouse() ? 1 : 0) {
    // Entries 13 to 16, the flowers, exist only in the own house, where the sheet opens on the
    // first of them. Elsewhere the list ends at entry 12, which is also the one shown first.
    m_listSize = m_own ? 17 : 13;
    m_index = m_own ? 13 : 12;
    const int growth = plant_sheet::GrowthPercent(plant_sheet::PotKind(), plant_sheet::ReadPot(pot).kind);
    for (int i = 0; i < plant_tables::kPriceEntries; ++i) {
        // Multiplying before dividing keeps the result from dropping to zero: 15 at 50 percent
        // gives 7, the fraction being cut off.
        m_price[i] = static_cast<uint32_t>(plant_tables::Price(i)) * pricePercent / 100u;
        m_leafPrice[i] = static_cast<uint32_t>(plant_tables::LeafPrice(i)) * pricePercent / 100u;
        m_grow[i] = plant_tables::GrowPoints(i) * growth / 100;
    }
}

CPlantDlg::~CPlantDlg() { plant_sheet::CloseScreen(); }

bool CPlantDlg::PayLabels() const { return FindControl("LeftPayType") && FindControl("RightPayType"); }

// Entries 13 to 16 stand for flowerSeeds[0] to flowerSeeds[3], and only the low byte of the stored
// value counts. Other entries, or a garden store that does not exist, give 0, which SelectSeedPay
// takes as having no seed to pay with.
uint8_t CPlantDlg::OwnedSeeds() const {
    const CGardenStore* garden = CGardenStore::Instance();
    if (!garden || m_index < 13 || m_index > 16) return 0;
    return static_cast<uint8_t>(garden->flowerSeeds[m_index - 13] & 0xFF);
}

void CPlantDlg::ShowProduct(const char* view, int index) {
    if (Ctl2D::CCtlAvtShow* show = PlantView(view))
        show->ShowItem(static_cast<int32_t>(plant_tables::ProductItem(index)), 1);
}

void CPlantDlg::SetCost(const std::string& text, bool red) {
    SetLabelText("CostMoney", text);
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("CostMoney"))) label->SetColor(red ? kRed : kBlack);
}

void CPlantDlg::Create() {
    plant_sheet::OpenScreen(plant_sheet::Layout("Plant.xml"));
    m_listSize = m_own ? 17 : 13;
    HideControl("none1");
    HideControl("suiji");
    SetLabelText("item2", "金叶子");
    SetLabelText("item1", plant_tables::ProductName(m_index));
    // The name keeps the layout's height, only bold.
    if (auto* name = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("name"))) name->SetBold();
    for (const char* name : {"GrowUpExp", "CostMoney", "SocialNum", "GetMoney", "moneys"})
        plant_sheet::StyleLabel(name, 12, true);
    BindClick("planting", this, &CPlantDlg::OnPlant);
    BindClick("rightarrow", this, &CPlantDlg::OnNext);
    BindClick("leftarrow", this, &CPlantDlg::OnPrev);
    m_pCloseControl = BindClick("close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("M", this, &CPlantDlg::OnPayBox);
    BindClick("J", this, &CPlantDlg::OnPayBox);
    plant_sheet::SetChecked("M", true);
    plant_sheet::SetChecked("J", false);
    if (m_own) {
        BindClick("Chk_Zhongzi", this, &CPlantDlg::OnPayBox);
        if (PayLabels()) {
            SetLabelText("LeftPayType", "G币");
            SetLabelText("RightPayType", "金叶子");
        }
    }
    ShowControl("NewLabel", true);
    ShowProduct("get", m_index);
    HideControlRange("PetShow", 1, m_listSize);
    ShowControl("PetShow" + std::to_string(m_index + 1), true);

    // The first entry is always one paid in G coins.
    const uint32_t price = m_price[m_index];
    SetLabelText("moneys", Format("%dG", PlantLeft(m_gCoins, price)));
    SetLabelText("name", plant_tables::NameByIndex(m_index));
    // From entry 11 on, the growth position is one ahead of the list index: entry 12 reads
    // m_grow[13].
    SetLabelText("GrowUpExp", Format("%d点", m_grow[GrowPosition(m_index)]));
    SetCost(Format("%dG", static_cast<int32_t>(price)), m_gCoins < price);

    const uint8_t potKind = plant_sheet::PotKind();
    // All views get their models now, also the hidden ones, so Page only has to hide the range and
    // show one view. Views count from 1: entry 12 is PetShow13.
    for (int i = 0; i < m_listSize; ++i) {
        Ctl2D::CCtlAvtShow* view = PlantView("PetShow" + std::to_string(i + 1));
        if (!view) continue;
        if (CAvatar* model = plant_sheet::PlantModel(plant_tables::ListMesh(potKind, i))) view->SetModelKeepMode(model);
        view->SetModelOffset(0.0f, 2.5f, 0.0f);
        view->SetRootScale(1.45f);
    }
    if (m_own) {
        HideControl("getTmp");
        ShowControl("jin", true);
        if (m_index >= 13 && m_index <= 16) {
            SetLabelText("item2", "");
            ShowProduct("getTmp", m_index);
            ShowControl("getTmp", true);
            HideControl("jin");
        }
        // ShowSeedPay has to run first: it shows the seed box and hides the gold leaf box, and
        // SelectSeedPay decides by which boxes are visible.
        ShowSeedPay();
        SelectSeedPay();
    }
}

void CPlantDlg::OnNext(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) Page(1);
}

void CPlantDlg::OnPrev(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) Page(-1);
}

// The sheet is first put back to a neutral state, with empty texts, the M box ticked and the seed
// box hidden, because the entry being left may have changed any of these. Only then does the index
// move and the new entry fill the controls.
void CPlantDlg::Page(int step) {
    ShowControl("none1", true);
    if (Ctl2D::CCtlAvtShow* get = PlantView("get")) get->ClearModels();
    for (const char* name : {"name", "GrowUpExp", "SocialNum"}) SetLabelText(name, "");
    plant_sheet::SetChecked("M", true);
    plant_sheet::SetChecked("J", false);
    if (m_own) HideControl("Chk_Zhongzi");
    ShowControl("J", true);
    HideControlRange("PetShow", 1, m_listSize);
    // Entry 8 (the planting guide's peach tree) is never offered.
    m_index += step;
    // The second step keeps the direction of paging: forward from 7 lands on 9, back from 9 lands
    // on 7.
    if (m_index == 8) m_index += step;
    // Paging wraps at both ends: in the own house 16 is followed by 0, elsewhere 12 is, and going
    // back from 0 reaches the last entry.
    if (m_index > m_listSize - 1) m_index = 0;
    if (m_index < 0) m_index = m_listSize - 1;

    // Entry 10 shows the suiji picture and no product; the product view was already emptied above.
    if (m_index == 10) {
        ShowControl("suiji", true);
    } else {
        HideControl("suiji");
        ShowProduct("get", m_index);
    }
    ShowControl("none1", m_index == 9 && m_free != 1);
    SetLabelText("item1", plant_tables::ProductName(m_index));
    if (m_own) {
        ShowControl("jin", true);
        HideControl("getTmp");
        SetLabelText("item2", "金叶子");
    }
    const uint32_t price = m_price[m_index];
    // Entries above 10 are first set up as paid in G coins. For 14 to 16 this is provisional,
    // since ShowSeedPay switches them to M coins further down.
    if (m_index > 10) {
        SetLabelText("moneys", Format("%dG", PlantLeftClamped(m_gCoins, price)));
        if (m_own && PayLabels()) {
            SetLabelText("LeftPayType", "G币");
            SetLabelText("RightPayType", "金叶子");
        }
        ShowControl("NewLabel", true);
    } else {
        SetLabelText("moneys", Format("%d M", PlantLeftClamped(m_mCoins, price)));
        if (m_own && PayLabels()) {
            SetLabelText("LeftPayType", "M币");
            SetLabelText("RightPayType", "金叶子");
        }
        HideControl("NewLabel");
    }
    ShowControl("PetShow" + std::to_string(m_index + 1), true);
    SetLabelText("name", plant_tables::NameByIndex(m_index));
    SetLabelText("GrowUpExp", Format("%d点", m_grow[GrowPosition(m_index)]));
    const bool red = (m_index > 10 ? m_gCoins : m_mCoins) < price;
    if (m_index == 11 || m_index == 12)
        SetCost(Format("%dG", static_cast<int32_t>(price)), red);
    else
        SetCost(Format("%dM", static_cast<int32_t>(ShownPrice(price))), red);
    // This stays last because it overwrites the balance, the cost and the payment labels written
    // above with those of a flower seed.
    if (m_own && m_index >= 13 && m_index <= 16) {
        ShowSeedPay();
        SelectSeedPay();
    }
}

void CPlantDlg::OnPayBox(uint32_t code, CCtlElement* source, uint32_t) {
    if (IsPress(code) && source) PayBox(source->GetName());
}

// The boxes work as a group in which ticking one clears the others, and the control's name tells
// which was pressed. The seed box takes part only in the own house.
void CPlantDlg::PayBox(const std::string& box) {
    const uint32_t price = m_price[m_index];
    if (box == "M") {
        plant_sheet::SetChecked("M", true);
        plant_sheet::SetChecked("J", false);
        if (m_own) plant_sheet::SetChecked("Chk_Zhongzi", false);
        const bool red = (m_index > 10 ? m_gCoins : m_mCoins) < price;
        // The M box means coins of either sort: entries 11 to 13 cost G coins, all others M coins.
        // OnPlant draws the same line when it picks the payment type, so the two must change
        // together.
        const bool gold = m_index >= 11 && m_index <= 13;
        if (gold)
            SetCost(Format("%dG", static_cast<int32_t>(price)), red);
        else
            SetCost(Format("%dM", static_cast<int32_t>(ShownPrice(price))), red);
        SetLabelText("moneys", gold ? Format("%dG", PlantLeft(m_gCoins, price)) : Format("%d M", PlantLeft(m_mCoins, price)));
    } else if (box == "J") {
        plant_sheet::SetChecked("M", false);
        plant_sheet::SetChecked("J", true);
        if (m_own) plant_sheet::SetChecked("Chk_Zhongzi", false);
        // Gold leaves have a price table of their own, and both the cost and the remainder are
        // counted in leaves.
        const uint32_t leaves = m_leafPrice[m_index];
        SetCost(Format("%d金叶子", static_cast<int32_t>(ShownPrice(leaves))), m_leaves < leaves);
        SetLabelText("moneys", Format("%d 金叶子", PlantLeft(m_leaves, leaves)));
    } else if (box == "Chk_Zhongzi" && m_own) {
        plant_sheet::SetChecked("M", false);
        plant_sheet::SetChecked("J", false);
        plant_sheet::SetChecked("Chk_Zhongzi", true);
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("CostMoney"))) label->SetColor(kBlack);
        if (m_index >= 13 && m_index <= 16) {
            const char* name = plant_tables::NameByIndex(m_index);
            SetLabelText("CostMoney", Format("%d%s", 1, name));
            // Paying with a seed costs exactly one, so the remainder is the owned count less one:
            // 3 owned shows 2, and 0 owned stays at 0.
            SetLabelText("moneys", Format("%d%s", std::max(OwnedSeeds() - 1, 0), name));
        }
    }
}

// For a flower the second way to pay is an owned seed and not gold leaves, so the J box is hidden
// and the right label takes the flower's name. Entry 13 is priced in G coins, 14 to 16 in M coins.
// The texts written here are for paying with coins; SelectSeedPay replaces them when a seed is
// owned.
void CPlantDlg::ShowSeedPay() {
    if (!m_own || m_index < 13 || m_index > 16) return;
    HideControl("J");
    if (PayLabels()) {
        SetLabelText("LeftPayType", "G币");
        SetLabelText("RightPayType", "金叶子");
    }
    SetLabelText("RightPayType", plant_tables::NameByIndex(m_index));
    ShowControl("Chk_Zhongzi", true);
    const uint32_t price = m_price[m_index];
    if (m_index == 13) {
        SetLabelText("moneys", Format("%d G", PlantLeft(m_gCoins, price)));
        SetLabelText("LeftPayType", "G币");
        SetLabelText("CostMoney", Format("%dG", static_cast<int32_t>(price)));
    } else {
        SetLabelText("LeftPayType", "M币");
        SetLabelText("moneys", Format("%d M", PlantLeft(m_mCoins, price)));
        SetLabelText("CostMoney", Format("%dM", static_cast<int32_t>(price)));
    }
    HideControl("jin");
    SetLabelText("item2", "");
}

// An owned seed is preferred: its box is ticked and PayBox rewrites the cost as one seed. Without
// one the choice falls back to coins, as ShowSeedPay has hidden the J box and hidden boxes are
// skipped.
void CPlantDlg::SelectSeedPay() {
    if (OwnedSeeds() != 0) {
        plant_sheet::SetChecked("Chk_Zhongzi", true);
        if (PlantShown("Chk_Zhongzi")) PayBox("Chk_Zhongzi");
        if (PlantShown("J")) plant_sheet::SetChecked("J", false);
        if (PlantShown("M")) plant_sheet::SetChecked("M", false);
        return;
    }
    plant_sheet::SetChecked("Chk_Zhongzi", false);
    if (PlantShown("J")) plant_sheet::SetChecked("J", true);
    if (PlantShown("M")) plant_sheet::SetChecked("M", true);
}

void CPlantDlg::OnPlant(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const bool m = plant_sheet::IsChecked("M");
    // Type 1 is M coins, 6 gold leaves, and 255 means neither box is ticked, which is how an owned
    // seed is recognised below.
    m_payType = m ? 1 : plant_sheet::IsChecked("J") ? 6 : 255;
    // The own house's flowers at 14 to 16 are bought with M coins; the other G-priced seeds with G.
    if (m && m_index > 10 && (m_index < 14 || m_index > 16)) m_payType = 0;
    // The fields go out in a fixed order: plant kind, pot, payment type, house flag. The list
    // index is turned into a kind first, since the two number the plants differently.
    plat::CMsg request(plant_sheet::MSG_PLANT_ADD_REQ);
    request << plant_tables::KindOfIndex(m_index) << m_pot << m_payType << plant_sheet::HouseFlag();
    // A seed bought with coins or gold leaves waits for the security password; an owned seed does
    // not. The sheet closes either way: nothing can be sent twice from it.
    if (m_payType == 255)
        SendToServer(request, 1);
    else
        SendSpendingRequest(request, 1);
    Close();
}
