// The love house's follow-ups of its closed dialogs: the information dialog's dissolve and cancel
// requests become the house's questions, and a profile's love-house link opens that player's
// house information.
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "state/house/StateCohabitHouse.h"
#include "state/social/SocialBox.h"

void CStateCohabitHouse::FollowClosedDialog(Slot slot, CDlgBase* dialog) {
    if (slot == HOUSE_INFO) {
        auto* info = dynamic_cast<CCohabitHouseInfoDlg*>(dialog);
        if (!info) return;
        if (info->DisbandRequested())
            social::AskBox(social::kBoxOkCancel,
                           "解除爱的小屋需要花费1000M币，而且爱的小屋中的物品将全部消失，不过您可以在1天之内恢复爱的小屋，是否真的解散",
                           m_alive, [this](int answer) { OnDissolveConfirm(answer); });
        if (info->CancelRequested())
            social::AskBox(social::kBoxOkCancel, "确定取消解散", m_alive,
                           [this](int answer) { OnCancelDissolveConfirm(answer); });
        return;
    }
    if (slot == OVER_PLAYER_INFO) {
        auto* profile = dynamic_cast<CPlayerInformationDlg*>(dialog);
        std::string receiver;
        if (!profile || profile->GetMailTarget(receiver) || !profile->LoveHouseRequested()) return;
        DeleteDialog(HOUSE_INFO);
        OpenDialog(HOUSE_INFO, new CCohabitHouseInfoDlg(profile->GetPlayerName()));
    }
}
