/*
 * Finds controls and effects by name in two maps and applies one action to what it finds. The
 * helpers go through Control or Effect and skip a null result; those that need a certain class
 * cast to it, so a control of another type is skipped too. The team methods turn a team value into
 * a button and back through TEAM_BUTTONS.
 */
#include "state/room/RoomControlSet.h"

#include "2DControl/CtlBase.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/UIEffect.h"

// Uses find because indexing the map would insert a null entry for an unknown name.
Ctl2D::CCtlBase* CRoomControlSet::Control(const std::string& name) const {
    auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

CUIEffect* CRoomControlSet::Effect(const std::string& name) const {
    auto it = m_effects.find(name);
    return it == m_effects.end() ? nullptr : it->second;
}

void CRoomControlSet::ShowControl(const std::string& name, bool show) const {
    if (Ctl2D::CCtlBase* control = Control(name)) control->Show(show);
}

void CRoomControlSet::EnableControl(const std::string& name, bool enable) const {
    if (Ctl2D::CCtlBase* control = Control(name)) control->Enable(enable);
}

void CRoomControlSet::SetText(const std::string& name, const std::string& text) const {
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(Control(name))) label->SetText(text);
}

void CRoomControlSet::SetTip(const std::string& name, const std::string& text) const {
    if (Ctl2D::CCtlBase* control = Control(name)) control->SetTipText(text);
}

void CRoomControlSet::SetShadow(const std::string& name, uint8_t mode, uint32_t colour) const {
    if (Ctl2D::CCtlBase* control = Control(name)) {
        control->SetShadowMode(mode);
        control->m_dwShadowColor = colour;
    }
}

void CRoomControlSet::SetChecked(const std::string& name, bool checked) const {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(Control(name))) button->SetChecked(checked);
}

void CRoomControlSet::RestartEffect(const std::string& name) const {
    if (CUIEffect* effect = Effect(name)) effect->Restart();
}

void CRoomControlSet::StopEffect(const std::string& name) const {
    if (CUIEffect* effect = Effect(name)) {
        effect->Stop();
        effect->SetPaused(1);
    }
}

// A missing effect counts as finished, so nothing waits for it. With a repeat of 1 and a count of
// 1 the passes are done; a repeat of -1 skips that test and leaves the answer to the effect's own
// state.
bool CRoomControlSet::EffectFinished(const std::string& name) const {
    const CUIEffect* effect = Effect(name);
    // A one-pass effect that has played stays with its target, paused and still marked running.
    const bool passesDone = effect && effect->GetRepeat() != -1 && effect->GetCount() >= effect->GetRepeat();
    return !effect || effect->IsFinished() || !effect->IsRunning() || passesDone;
}

// All four buttons are gathered before any is cleared, so a missing one leaves the choice
// unchanged.
void CRoomControlSet::ClearTeamChoice() const {
    Ctl2D::CCtl3StateButton* buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = dynamic_cast<Ctl2D::CCtl3StateButton*>(Control(TEAM_BUTTONS[i]));
        if (!buttons[i]) return;
    }
    for (Ctl2D::CCtl3StateButton* button : buttons) button->SetChecked(false);
}

// Leaves the other buttons as they are; true means the team is in range, even if its button is
// missing.
bool CRoomControlSet::ShowTeamChoice(int32_t team) const {
    if (team < 0 || team > 3) return false;
    SetChecked(TEAM_BUTTONS[team], true);
    return true;
}

int32_t CRoomControlSet::TeamOfButton(const Ctl2D::CCtlElement* source) const {
    // A click on teamB gives 2. The null test keeps a null source from matching a missing button.
    for (int32_t team = 0; team < 4; ++team)
        if (source && source == Control(TEAM_BUTTONS[team])) return team;
    return -1;
}
