/*
 * Switches the two side panels between folded in and out, driving their animations, the sound and
 * the two fold buttons from one flag the caller keeps.
 */
#include "state/house/HouseSidePanels.h"

#include "ControlLookup.h"
#include "sound/SoundPlayer.h"

namespace house_ui {

void ToggleSidePanels(uint8_t& hidden) {
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (hidden) {
        StopAnimation("tranwin12");
        StopAnimation("tranwin22");
        RestartAnimation("tranwin11");
        RestartAnimation("tranwin21");
        if (sound) sound->PlayEffect(231);
    } else {
        RestartAnimation("tranwin12");
        RestartAnimation("tranwin22");
        if (sound) sound->PlayEffect(230);
    }
    // The button that folds them back the other way is the one shown.
    ShowControl("uidisplay", !hidden);
    EnableControl("uidisplay", !hidden);
    ShowControl("uihide", hidden != 0);
    EnableControl("uihide", hidden != 0);
    // Flipped last because the button calls above read the old value: entering with 1 shows uihide
    // and leaves 0.
    hidden = hidden ? 0 : 1;
}

}  // namespace house_ui
