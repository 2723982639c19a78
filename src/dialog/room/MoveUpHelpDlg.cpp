/*
 * Picks the help picture that fits the current room and lets a check box switch that help off for
 * the room's mode. Create hides the help windows, shows the one HelpWindow names and sets the box
 * from the stored flag; OnCheckHelp writes the box back and saves. Both ask
 * CUserSettings::HelpDialogFlagOffset which byte to use, so box and flag keep to the same mode.
 */
#include "dialog/room/MoveUpHelpDlg.h"

#include "2DControl/CtlButton.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"

namespace {

// Looks the box up by name when the call brings no source; a control of another type counts as
// unticked.
bool MoveUpHelpBoxTicked(Ctl2D::CCtlElement* source) {
    auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(source ? source : FindControl("CheckMoveUpHelp"));
    return box && box->IsChecked();
}

}  // namespace

CMoveUpHelpDlg::CMoveUpHelpDlg() { SetEffectFlags(true, true, true); }

CMoveUpHelpDlg::~CMoveUpHelpDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

const char* CMoveUpHelpDlg::HelpWindow(const CRoomInfo& room) {
    // The first match wins, so the order decides: a room of kind 1 and class 2 gives WinQK, not
    // WinMonster.
    if (room.roomKind == 1) return "WinQK";
    if (room.roomKind == 2) return nullptr;
    if (room.roomClass == 2) return "WinMonster";
    if (room.roomClass == 4) return "WinRavAdiz";
    if (room.GetKeyMode() == 4) return "WinDrum";
    if (room.gameMode == 8) return "WinBubble";
    if (room.GetKeyMode() == 3) return "WinMoveUp";
    if (room.roomClass == 1) return "WinPic1";
    return nullptr;
}

void CMoveUpHelpDlg::Create() {
    m_bClosed = 0;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_pCloseControl = BindClick("ButtonOK", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    for (const char* window : {"WinMoveUp", "WinDrum", "WinQK", "WinBubble", "WinMonster", "WinRavAdiz", "WinPic1"})
        HideControl(window);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (const char* window = room ? HelpWindow(*room) : nullptr) {
        ShowControl(window, true);
        if (std::string(window) == "WinPic1") {
            HideControl("WinNewYear");
            HideControl("WinValentine");
        }
    }
    BindClick("CheckMoveUpHelp", this, &CMoveUpHelpDlg::OnCheckHelp);
    const CUserSettings* settings = CUserSettings::Instance();
    const int flag = room ? CUserSettings::HelpDialogFlagOffset(*room, false) : -1;
    // A stored 0 shows as a ticked box, other values as unticked. A negative offset means no flag,
    // and the box keeps its layout state.
    if (settings && flag >= 0)
        if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl("CheckMoveUpHelp")))
            box->SetChecked(settings->GetConfigByte(static_cast<size_t>(flag)) == 0);
}

void CMoveUpHelpDlg::OnCheckHelp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CUserSettings* settings = CUserSettings::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!settings) return;
    const int flag = room ? CUserSettings::HelpDialogFlagOffset(*room, false) : -1;
    if (flag >= 0) settings->SetConfigByte(static_cast<size_t>(flag), MoveUpHelpBoxTicked(source) ? 0 : 1);
    settings->SaveConfig();
}
