// The own house's social replies: room invitations and the room join, the love-house
// invitations with the entry, whose success leaves for the love house after the fade, relations,
// the pet's finds and the own title.
#include <algorithm>
#include <iterator>

#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "state/room/RoomSeatTag.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "dialog/global/MailDlg.h"
#include "state/house/HouseSocial.h"
#include "state/house/StateMyHouse.h"
#include "state/social/SocialReplies.h"

CHouseSocial& CStateMyHouse::Social() {
    if (!m_social) {
        CHouseSocialHost::Hooks hooks;
        // A pet's finds always wait for the frame step, which checks the dialogs that keep them
        // waiting here (StepExploration); a shared wait of its own would never be released.
        hooks.anyDialogOpen = [] { return false; };
        hooks.openMail = [this](const std::string& receiver) {
            auto* mail = new CMailDlg();
            mail->SetReceiver(receiver.c_str());
            ReplaceDialog(MAIL, mail);
        };
        hooks.openHaulResult = [this](int32_t count, const uint32_t (&items)[5]) { SetPendingExploration(count, items); };
        hooks.leaveForLoveHouse = [this] { LeaveForLoveHouse(); };
        hooks.rebuildAvatar = [this] {
            SelectPack("Datas\\PetAvatar.bin");
            RefreshOwnPet();
        };
        m_social = std::make_unique<CHouseSocial>(true, std::move(hooks));
    }
    return *m_social;
}

void CStateMyHouse::OnSocialReply(CMsg& msg) { Social().OnMessage(msg); }

void CStateMyHouse::OnIntoRoomAck(CMsg& msg) {
    house_social::OnIntoRoomAck(msg, [this] { SwitchAfterFade(house_social::kRoomState); });
}

void CStateMyHouse::SwitchAfterFade(int next) {
    m_nNextState = next;
    m_bLeaving = 1;
    m_bSwitchBackground = 1;
}

void CStateMyHouse::LeaveForLoveHouse() {
    RestartAnimation("tranwin12");
    RestartAnimation("tranwin22");
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 0, 0, false);
        ui->SetMessageBoxString("");
        ui->FadeOut(house_social::kFadeMs);
    }
    SwitchAfterFade(house_social::kLoveHouseState);
}

void CStateMyHouse::OnTitleChooseAck(CMsg& msg) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    uint8_t result = 0, title = 0;
    msg >> result;
    if (result == 0) msg >> title;
    if (msg.IsBad()) {
        LOG_WARNING("CStateMyHouse::OnTitleChooseAck", "message 4093 dropped: short");
        return;
    }
    if (result != 0 || !own) return;
    own->wornTitle = title;
    // The head panel draws the title (or the worn icons in its place) from the record.
    ShowWornIcons(own);
    ShowHeadItems(own);
}

void CStateMyHouse::OnPetRecordAck(CMsg&) { RefreshOwnPet(); }

void CStateMyHouse::RefreshOwnPet() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own) return;
    own->UpdateLevel2();
    if (!m_pActor) return;
    // Only the pet is built again: the baby stays with the player whatever pet she carries.
    m_pActor->RemovePet();
    if (own->currentPet) {
        m_pActor->SetPet(own->currentPet);
        m_pActor->CreatePet();
        CAvatar* pet = m_pActor->GetPetAvatar();
        if (pet && g_pSceneMgr && !pet->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(pet);
        return;
    }
    if (CAvatar* pet = m_pActor->GetPetAvatar(); pet && pet->m_pParent) pet->m_pParent->RemoveChild(pet);
}
