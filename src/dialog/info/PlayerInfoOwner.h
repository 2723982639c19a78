// What every screen that owns a profile dialog does with it: drives it each frame, hands its
// whisper prefix to the chat input while it is open, and once it has closed tells which dialog
// follows (in the order the community hall acts on them) before deleting it.
#pragma once

#include <cstdint>
#include <string>

class CDlgBase;

namespace Ctl2D {
class CCtlEdit;
}

enum class PlayerInfoNext { None, Synthesis, Certificate, Bangle, Vip, Mail, LoveHouse, Reopen };

struct PlayerInfoOutcome {
    PlayerInfoNext next = PlayerInfoNext::None;
    std::string name;  // the mail receiver, the love house's owner, or the player to show next
    int32_t gender = 1;
};

// Drives `slot` (a CPlayerInformationDlg or null). While open: the whisper prefix goes into
// `chatInput`, and an accepter-info request replaces the dialog by one for the picked player
// (next Reopen; the new dialog is already in the slot). Once closed: the follow-up, the result
// code reset, and the dialog deleted (slot null).
PlayerInfoOutcome DrivePlayerInfo(CDlgBase*& slot, Ctl2D::CCtlEdit* chatInput);

// Whether the player manager knows the player its target name names: the VIP dialog and the bangle
// display open only for such a player.
bool TargetPlayerKnown();

// The profile dialog for `name` in `slot`, replacing what it held.
void OpenPlayerInfo(CDlgBase*& slot, const std::string& name, int32_t gender);
