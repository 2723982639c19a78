// The love house's follow-ups of its closed dialogs: the information dialog's dissolve and cancel
// requests become the house's questions (the profile's follow-ups: CohabitHouseStepEffects.cpp).
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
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
    }
}
