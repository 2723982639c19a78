// What the family centre's pages do alike to their controls, found by name.
#pragma once

#include <cstdint>
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"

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

// A result box of kind 1.
void FcBox(const std::string& text);
// A picture of the "FamilyCenter\" set on a static control.
void FcPicture(const std::string& control, const std::string& picture);
