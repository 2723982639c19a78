// What a social screen (the community hall's lobby panel, the lobby, the contest lobby) lends the
// shared reply handlers: which of the three list forms it draws, its controls, its dialogs and
// its chat lists. The handlers own no controls; they draw into the host's.
#pragma once

#include <cstdint>
#include <string>

struct CPetInfo;

namespace Ctl2D {
class CCtlReportList;
class CCtlTextList;
class CCtlEdit;
}  // namespace Ctl2D

// The three older and newer forms of the same lists and panels.
enum class SocialForm { Hall, Lobby, MatchLobby };

// The four player lists, in the order the pop-up menu tests their tabs.
enum SocialList { kSocialAllUsers = 0, kSocialFriends = 1, kSocialFamily = 2, kSocialBlacklist = 3, kSocialLists = 4 };

class ISocialHost {
public:
    virtual ~ISocialHost() = default;

    virtual SocialForm Form() const = 0;
    // The list's control ("AllUserList", "FriendList", "FamilyList", "BlackList"); null when the
    // layout has none. The default looks the name up in the UI manager.
    virtual Ctl2D::CCtlReportList* PlayerList(SocialList which) const;
    // The list whose tab is selected, or -1.
    virtual int SelectedListTab() const { return -1; }
    // The chat list fame lines go to: the chat manager's main list, or the screen's all-chat list.
    virtual Ctl2D::CCtlTextList* ChatList(bool allChat) const;
    // The chat input box the whisper button fills.
    virtual Ctl2D::CCtlEdit* ChatInput() const;
    // The screen's own dialogs: a haul result waits while any is open.
    virtual bool AnyDialogOpen() const { return false; }
    // The level-prize, online-prize and new-mail boxes wait while this holds.
    virtual bool NoticesWait() const { return AnyDialogOpen(); }
    virtual bool InfoDialogOpen() const { return false; }
    virtual bool ItemDialogOpen() const { return false; }
    virtual bool MailDialogOpen() const { return false; }
    // Dialogs the menu and the replies open; a screen without them ignores the call.
    virtual void OpenPlayerInfo(const std::string& name, uint8_t gender) { (void)name, (void)gender; }
    virtual void OpenBabyInfo() {}
    virtual void OpenMail(const std::string& receiver) { (void)receiver; }
    // The couple certificate of `name`; false when this screen owns no certificate dialog.
    virtual bool OpenCertificate(const std::string& name, int32_t gender) {
        (void)name;
        (void)gender;
        return false;
    }
    // The VIP dialog of the player manager's target (none while that player is unknown); false
    // when this screen owns no VIP dialog.
    virtual bool OpenVip() { return false; }
    // The bangles of the player manager's target player; false when this screen has no display.
    virtual bool OpenBangleShow() { return false; }
    virtual void OpenHaulResult(int32_t count, const uint32_t (&items)[5]) { (void)count, (void)items; }
    // The event synthesis dialog the player information asks for; false when this screen has none.
    virtual bool OpenSynthesis() { return false; }
    // The love-house information of the named player; false when this screen has no such dialog.
    virtual bool OpenLoveHouseInfo(const std::string& name) {
        (void)name;
        return false;
    }
    // Dresses the screen's avatar view again (own avatar with pet or pet child).
    virtual void RebuildAvatar() {}
    // The own pet changed (a new pet bag, an evolved current pet): the view that shows it. Where
    // the pet stands beside the avatar, that is the avatar view.
    virtual void RebuildPet() { RebuildAvatar(); }
    // A loudspeaker count or notice changed: the chat send button's tip text.
    virtual void SetSpeakerTip(const std::string& text) { (void)text; }
    // True when the last channel entry changed server or channel (the family list then waits for
    // the family data's own list); the family data's mark by default.
    virtual bool FamilyChannelChanged() const;
    // The love house let the player in: the screen leaves for it its own way (`asked` when the
    // player had asked to enter and waited).
    virtual void LeaveForLoveHouse(bool asked) { (void)asked; }
    // The player would not move in: the hall closes its love-house sub-screen.
    virtual void OnMoveInRefused() {}
    // The world boss answer opens the boss dialog; the family shop list shows its bubble.
    virtual void OpenBossDialog() {}
    virtual void ShowFamilyShopBubble() {}
    // The hall's current sub-screen (4 the lobby panel); other screens answer 4.
    virtual int SubScreen() const { return 4; }

    // Where the mall's replies differ; the other screens keep these defaults.
    // Close-friend results without a text of their own say "未知错误。"; other kinds say nothing,
    // not even a success.
    virtual bool NamesEveryRelationResult() const { return false; }
    // A ring change is asked about even when the ring has no name here (couple rings 1-10 only).
    virtual bool AsksForAnyRing() const { return false; }
    // A pet's haul adds its coins to the own record.
    virtual bool AddsHaulCoins() const { return false; }
    // The pet the status notice (11019) writes; the own current pet by default.
    virtual CPetInfo* StatusPet() const;
    // No to moving in sends the guide task request.
    virtual bool GuidesAfterMoveInRefusal() const { return true; }
    // The love house's entry answer closes any open box and asks for the guide task.
    virtual bool GuidesAfterHouseEntry() const { return true; }
    // The love-house invitation's question after the inviter's name; null for the hall's wording.
    virtual const char* CohabitInviteQuestion() const { return nullptr; }
    // Room invitations are taken now (the mall drops them while it waits for its catalogue).
    virtual bool TakesInvitations() const { return true; }
};

// The picture folder of the form's list pictures.
const char* SocialPictureFolder(SocialForm form);
