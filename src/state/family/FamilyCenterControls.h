// What the family centre's pages do alike to their controls, found by name.
#pragma once

#include <cstdint>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlPopMenu.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"

// Restarts an effect of the layout; false when the layout has none.
inline bool FcRestart(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    if (!effect) return false;
    effect->Restart();
    return true;
}

inline void FcStop(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr) effect->Stop();
}

inline void FcPress(const std::string& name, bool pressed) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(pressed);
}

inline bool FcPressed(const std::string& name) {
    auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
    return button && button->IsChecked();
}

// Hover sound on, click sound off, as every plain button of the screen.
template <class T>
void FcBind(const std::string& name, T* self, void (T::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
    Ctl2D::CCtlBase* control = BindClick(name, self, method);
    if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(control)) {
        button->m_bHoverSoundOn = 1;
        button->m_bCommandSoundOn = 0;
    }
}

inline bool FcIs(Ctl2D::CCtlElement* source, const std::string& name) {
    Ctl2D::CCtlBase* control = FindControl(name);
    return control != nullptr && source == static_cast<Ctl2D::CCtlElement*>(control);
}

inline std::string FcName(const char* prefix, int i) { return prefix + std::to_string(i); }

// The own record, and whether it is a formal member of a family (familyByteB is the formal-member
// flag, familyByteA the duty).
inline const CPlayerInfo* FcOwnPlayer() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}
inline bool FcOwnIsFormal() {
    const CPlayerInfo* own = FcOwnPlayer();
    return own && own->familyName[0] != '\0' && own->familyByteB != 0;
}

// The hall's two pop menus over the family room and shop: the entertainment menu (its carnival
// entry off) or the information menu (its first, second and last entries off), its items bound to
// `choice`. The menu's controls are new with every build, so they are bound each time.
template <class T>
void FcShowHallMenu(bool entertainment, T* self, void (T::*choice)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
    SelectPack("Datas\\UI.bin");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreatePopMenu("StateCommunityHall\\PopMenu.xml");
    ResetPack();
    const char* prefix = entertainment ? "Apply_Pop" : "Formal_Pop";
    for (int i = 0; i < (entertainment ? 4 : 5); ++i) BindClick(FcName(prefix, i), self, choice);
    if (entertainment) {
        DisableControl("Apply_Pop3");
    } else {
        for (const char* off : {"Formal_Pop0", "Formal_Pop1", "Formal_Pop4"}) DisableControl(off);
    }
    const char* shown = entertainment ? "Apply_Pop_Menu" : "Formal_Pop_Menu";
    if (auto* menu = dynamic_cast<Ctl2D::CCtlPopMenu*>(FindControl(shown))) menu->SetDefaultPosition();
    ShowControl(shown, true);
    HideControl(entertainment ? "Formal_Pop_Menu" : "Apply_Pop_Menu");
}

// Where an item of those menus leads: the next state, the hall's destination code, and whether
// the way goes through the hall first; false for an item that leads nowhere.
struct FcMenuTarget {
    int state;
    int hallDestination;
    bool hallFirst;
};
inline bool FcHallMenuTarget(Ctl2D::CCtlElement* source, FcMenuTarget& target) {
    static const struct {
        const char* item;
        FcMenuTarget target;
    } kFcMenuTargets[] = {{"Apply_Pop0", {16, 34, false}}, {"Apply_Pop1", {16, 31, false}}, {"Apply_Pop2", {15, 32, true}},
                          {"Formal_Pop2", {16, 35, false}}, {"Formal_Pop3", {16, 33, false}}};
    for (const auto& entry : kFcMenuTargets) {
        if (!FcIs(source, entry.item)) continue;
        target = entry.target;
        return true;
    }
    return false;
}

// A result box of kind 1.
void FcBox(const std::string& text);
// A picture of the "FamilyCenter\" set on a static control.
void FcPicture(const std::string& control, const std::string& picture);
