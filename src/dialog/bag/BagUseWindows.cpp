/*
 * Looks up the bag's controls by name and casts them to the type needed, so that the use windows
 * need no null checks of their own for reading or setting: a missing or wrongly typed control
 * reads as empty, unticked or hidden, and setting it does nothing. List and Own do return null,
 * and their callers must check.
 */
#include "dialog/bag/BagUseWindows.h"

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"

namespace bag_win {

std::string EditText(const std::string& name) {
    const auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void SetEditText(const std::string& name, const std::string& text) {
    if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) edit->SetText(text.c_str());
}

bool IsChecked(const std::string& name) {
    const auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return box && box->IsChecked();
}

void SetChecked(const std::string& name, bool checked) {
    if (auto* box = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) box->SetChecked(checked);
}

bool IsShown(const std::string& name) {
    const Ctl2D::CCtlBase* control = FindControl(name);
    return control && control->IsShown();
}

void Open(const std::string& name, bool open) {
    ShowControl(name, open);
    EnableControl(name, open);
}

Ctl2D::CCtlListCtrl* List(const std::string& name) { return dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(name)); }

CPlayerInfo* Own() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// With no own player yet the answer is male.
bool OwnIsMale() {
    const CPlayerInfo* own = Own();
    return !own || own->gender == 1;
}

void AskForBag() { SendToServer(plat::CMsg(7017), 1); }

// The test of source keeps a null source from matching a control that was not found, as both
// pointers would be null.
bool Is(Ctl2D::CCtlElement* source, const std::string& name) {
    return source && source == dynamic_cast<Ctl2D::CCtlElement*>(FindControl(name));
}

}  // namespace bag_win
