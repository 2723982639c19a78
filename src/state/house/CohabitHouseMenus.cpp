// The love house's two hall menus behind "houseangel" and "housewedding" (the community hall's
// menu layout): their items leave the house for a place of the hall or the family centre, or open
// the exchange-award dialog or the carnival panel. The carnival leaves a choice code and closes;
// the house then opens the dialog the code names.
#include <string>

#include "2DControl/CtlPopMenu.h"
#include "DlgResult.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/CarnieDlg.h"
#include "dialog/global/ExchangeAwardDlg.h"
#include "dialog/global/TreasureHouseDlg.h"
#include "dialog/lovetree/LoveTreeDlg.h"
#include "dialog/pieces/PiecesDlg.h"
#include "dialog/refine/RefineExDlg.h"
#include "dialog/rights/RightsGameDlg.h"
#include "state/house/StateCohabitHouse.h"
#include "system/PackTable.h"

namespace {

constexpr const char* kHmMenuLayout = "StateCommunityHall\\PopMenu.xml";
constexpr int kHmFormalItems = 5, kHmApplyItems = 4;

std::string HmItem(const char* prefix, int i) { return std::string(prefix) + std::to_string(i); }

}  // namespace

void CStateCohabitHouse::OpenHouseMenu(bool formal) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreatePopMenu(kHmMenuLayout);
    ResetPack();
    // The menu's controls are new with every build: bound again each time.
    const char* prefix = formal ? "Formal_Pop" : "Apply_Pop";
    const int items = formal ? kHmFormalItems : kHmApplyItems;
    for (int i = 0; i < items; ++i) BindClick(HmItem(prefix, i), this, &CStateCohabitHouse::OnHouseMenuItem);
    DisableControl(formal ? "Formal_Pop4" : "Apply_Pop2");
    const char* menu = formal ? "Formal_Pop_Menu" : "Apply_Pop_Menu";
    if (auto* pop = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl(menu))) pop->SetDefaultPosition(1);
    ShowControl(menu, true);
    HideControl(formal ? "Apply_Pop_Menu" : "Formal_Pop_Menu");
}

void CStateCohabitHouse::OnHouseMenu1Click(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenHouseMenu(true);
}

void CStateCohabitHouse::OnHouseMenu2Click(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenHouseMenu(false);
}

void CStateCohabitHouse::OnHouseMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const std::string name = source->GetName();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->HidePopMenuLayer();
    if (name == "Formal_Pop0") {
        RequestLeave(23);
    } else if (name == "Formal_Pop1") {
        DeleteDialog(EXCHANGE_AWARD);
        OpenDialog(EXCHANGE_AWARD, new CExchangeAwardDlg());
    } else if (name == "Formal_Pop2") {
        RequestLeave(25);
    } else if (name == "Formal_Pop3") {
        RequestLeave(24);
    } else if (name == "Apply_Pop0") {
        RequestLeave(22);
    } else if (name == "Apply_Pop1") {
        RequestLeave(21);
    } else if (name == "Apply_Pop3") {
        DeleteDialog(CARNIE);
        OpenDialog(CARNIE, new CCarnieDlg());
    }
}

void CStateCohabitHouse::StepStarAgencyEntry() {
    // The carnival has sent the house's leave request itself; the house fades out for the agency.
    auto* carnie = dynamic_cast<CCarnieDlg*>(m_dialogs[CARNIE]);
    if (!carnie || !carnie->WantsStarAgency()) return;
    carnie->ClearStarAgency();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("");
        ui->FadeOut(1000);
    }
    m_nNextState = STAR_AGENCY_STATE;
    m_bSwitchBackground = 1;
    m_bLeaving = 1;
}

void CStateCohabitHouse::FollowCarnival(int32_t choice) {
    struct Next {
        int32_t choice;
        Slot slot;
    };
    if (choice == CCarnieDlg::CHOICE_ANGEL) {
        m_angelChain.Start();
        return;
    }
    const Next kNext[] = {{CCarnieDlg::CHOICE_REFINE_EX, OVER_REFINE_EX}, {CCarnieDlg::CHOICE_PIECES, PIECES},
                          {CCarnieDlg::CHOICE_TREASURE_HOUSE, OVER_TREASURE}, {CCarnieDlg::CHOICE_RIGHTS_GAME, OVER_RIGHTS},
                          {CCarnieDlg::CHOICE_LOVE_TREE, OVER_LOVE_TREE}};
    for (const Next& next : kNext) {
        if (next.choice != choice) continue;
        CDlgBase* dialog = nullptr;
        switch (next.slot) {
        case OVER_REFINE_EX: dialog = new CRefineExDlg(); break;
        case PIECES: dialog = new CPiecesDlg(); break;
        case OVER_TREASURE: dialog = new CTreasureHouseDlg(); break;
        case OVER_RIGHTS: dialog = new CRightsGameDlg(); break;
        default: dialog = new CLoveTreeDlg(); break;
        }
        OpenDialog(next.slot, dialog);
        return;
    }
}
