/*
 * Lets the player pick one of the numbered offers and buy it after a yes/no question. The boxes
 * act as a radio group whose state lives in m_nChoice: a press moves it and Accept reads it. A yes
 * passes the index to m_purchase, which Update drives and the mapped answer message ends.
 */
#include "dialog/agency/ApproveDlg.h"

#include <memory>
#include <string>

#include "2DControl/CtlButton.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "state/social/SocialBox.h"
#include "store/AgencyStore.h"
#include "system/PackTable.h"

namespace {

std::string ApproveOfferName(int k) { return "Chk_Item_" + std::to_string(k); }

void ApproveCheck(int k, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(ApproveOfferName(k)))) box->SetChecked(checked);
}

}  // namespace

void CApproveDlg::RegisterHandlers() {
    MapMessage(MSG_SATISFY2_ACK, &CApproveDlg::OnPurchaseAnswered);
    SetEffectFlags(true, true, true);
}

void CApproveDlg::Update() { m_purchase.Update(); }

void CApproveDlg::OnPurchaseAnswered(plat::CMsg&) { m_purchase.TakeAnswer(); }

void CApproveDlg::CreateLayout() {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, false);
    BindClick("Btn_ApproveClose", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    BindClick("Btn_ApproveAccept", this, &CApproveDlg::OnAccept);
    for (int k = 0; k < OFFERS; ++k) BindClick(ApproveOfferName(k), this, &CApproveDlg::OnOffer);
    // The choice and the boxes are reset together, so what is shown matches what Accept would
    // send: offer 0.
    m_nChoice = 0;
    for (int k = 0; k < OFFERS; ++k) ApproveCheck(k, k == 0);
}

void CApproveDlg::OnOffer(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    // A source whose name matches no offer leaves the choice as it was; a press on Chk_Item_2 sets
    // it to 2.
    for (int k = 0; k < OFFERS; ++k)
        if (source->GetName() == ApproveOfferName(k)) m_nChoice = static_cast<uint32_t>(k);
    // A click on the checked box leaves it checked.
    for (int k = 0; k < OFFERS; ++k) ApproveCheck(k, static_cast<uint32_t>(k) == m_nChoice);
}

void CApproveDlg::OnAccept(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const CAgencyStore* store = CAgencyStore::Instance();
    const int32_t satisfaction = store && store->GetShown() ? store->GetShown()->satisfaction : 0;
    // Captured by value, so the purchase carries the offer held when the question was asked, even
    // if m_nChoice changes before the answer.
    const auto choice = static_cast<uint8_t>(m_nChoice);
    social::AskBox(social::kBoxYesNo, social::Format("当前满意值为%d, 是否需要购买满意值?", satisfaction), m_boxOwner,
                   [this, choice](int answer) {
                       // M coins are spent: once, through the account's security password guard.
                       if (answer == social::kAnswerYes) m_purchase.Send(choice, plat::CMsg(MSG_SATISFY2_REQ) << choice, 0);
                   });
}
