/*
 * Supplies the defaults that a social screen inherits where it does not override them. Controls
 * are looked up by name in the UI manager on each call and not cached here, while the pet, main
 * chat list and family answers come from the singletons. A missing manager, or a control that is
 * absent or of another type, gives null or false, so callers must test what they get.
 */
#include "state/social/SocialHost.h"

#include "2DControl/CtlEdit.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTextList.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerMgr.h"
#include "store/FamilyShopData.h"

namespace {

const char* const kSocialListNames[kSocialLists] = {"AllUserList", "FriendList", "FamilyList", "BlackList"};

template <class T>
T* SocialFind(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui ? dynamic_cast<T*>(ui->FindControl(name)) : nullptr;
}

}  // namespace

Ctl2D::CCtlReportList* ISocialHost::PlayerList(SocialList which) const {
    if (which < 0 || which >= kSocialLists) return nullptr;
    return SocialFind<Ctl2D::CCtlReportList>(kSocialListNames[which]);
}

Ctl2D::CCtlTextList* ISocialHost::ChatList(bool allChat) const {
    // The main list is returned even if it is null; "AllChatList" steps in only when there is no
    // chat manager.
    if (!allChat)
        if (CChatSysMgr* chat = CChatSysMgr::Instance()) return chat->GetMainList();
    return SocialFind<Ctl2D::CCtlTextList>("AllChatList");
}

Ctl2D::CCtlEdit* ISocialHost::ChatInput() const { return SocialFind<Ctl2D::CCtlEdit>("ChatEdit"); }

CPetInfo* ISocialHost::StatusPet() const {
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    return own ? own->currentPet : nullptr;
}

const char* SocialPictureFolder(SocialForm form) {
    switch (form) {
    case SocialForm::Lobby: return "Lobby\\";
    case SocialForm::MatchLobby: return "MatchLobby\\";
    case SocialForm::Hall: break;
    }
    return "StateCommunityHall\\";
}

bool ISocialHost::FamilyChannelChanged() const {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    return family != nullptr && family->m_bChannelChanged != 0;
}
