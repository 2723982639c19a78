/*
 * Runs a profile dialog in a slot that the calling screen owns and turns what was chosen in it
 * into a follow-up for that screen. DrivePlayerInfo processes the dialog, passes on the whisper
 * prefix, and then either puts a new dialog into the slot for a picked player or, once the dialog
 * has closed, reads its flags and the shared result code and deletes it. The caller has to act on
 * the returned outcome, since the flags are gone with the dialog.
 */
#include "dialog/info/PlayerInfoOwner.h"

#include "2DControl/CtlEdit.h"
#include "DlgResult.h"
#include "data/PlayerMgr.h"
#include "dialog/info/PlayerInformationDlg.h"

bool TargetPlayerKnown() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players && !players->targetName.empty() && players->FindPlayer(players->targetName.c_str()) != nullptr;
}

void OpenPlayerInfo(CDlgBase*& slot, const std::string& name, int32_t gender) {
    delete slot;
    slot = nullptr;
    slot = new CPlayerInformationDlg(name, gender);
}

PlayerInfoOutcome DrivePlayerInfo(CDlgBase*& slot, Ctl2D::CCtlEdit* chatInput) {
    PlayerInfoOutcome out;
    if (!slot) return out;
    // Other dialogs may stand in the slot (tests' probes); they follow up by their result code only.
    auto* dialog = dynamic_cast<CPlayerInformationDlg*>(slot);
    slot->Process();
    if (dialog) {
        std::string prefix;
        if (dialog->GetWhisperPrefix(prefix) && chatInput) chatInput->SetText(prefix.c_str());
        if (!dialog->IsClosed() && dialog->AccepterInfoRequested()) {
            out.next = PlayerInfoNext::Reopen;
            out.name = dialog->GetPickedAccepterName();
            CPlayerMgr* players = CPlayerMgr::Instance();
            const CPlayerInfo* record = players ? players->FindPlayer(out.name.c_str()) : nullptr;
            out.gender = record ? record->gender : 1;
            // The old dialog is deleted in this call, so its pointer must not be used afterwards;
            // name and gender were copied into the outcome first.
            OpenPlayerInfo(slot, out.name, out.gender);
            return out;
        }
    }
    if (!slot->IsClosed()) return out;
    CDlgResult* result = CDlgResult::Instance();
    int32_t none = 0;
    // A reference, so that setting it to 0 below clears the shared code and the next closed dialog
    // does not repeat the follow-up.
    int32_t& code = result ? result->m_nResult : none;
    std::string text;
    if (dialog && dialog->TakeSynthesisRequest()) {
        out.next = PlayerInfoNext::Synthesis;
    } else if (code == 11 || code == 12 || code == 14) {
        out.next = code == 11 ? PlayerInfoNext::Certificate : code == 12 ? PlayerInfoNext::Bangle : PlayerInfoNext::Vip;
        code = 0;
        if (const CPlayerMgr* players = CPlayerMgr::Instance()) {
            out.name = players->targetName;
            out.gender = players->targetGender;
        }
    } else if (dialog && dialog->GetMailTarget(text)) {
        out.next = PlayerInfoNext::Mail;
        out.name = text;
    } else if (dialog && dialog->LoveHouseRequested()) {
        out.next = PlayerInfoNext::LoveHouse;
        out.name = dialog->GetPlayerName();
    }
    delete slot;
    slot = nullptr;
    return out;
}
