// What the lobby (state 3) and the contest lobby (state 4) share: the social host that lends the
// shared reply handlers their lists, the list tabs, the leaving look (waiting box, closing
// transitions, sound, fade) and the web query text.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "ControlLookup.h"
#include "state/social/SocialHost.h"

class CDlgBase;

namespace Ctl2D {
class CCtlElement;
class CCtlStatic;
}  // namespace Ctl2D

// The lobby panels' windows (and the hall's): a press on one of them gives the mouse wheel to its
// scroll bars and takes it from the others' (a window without wheel forwarding ignores both).
class CPanelWheelWindows {
public:
    void Bind(std::initializer_list<const char*> names);
    void OnPress(Ctl2D::CCtlElement* source);

private:
    std::vector<Ctl2D::CCtlStatic*> m_windows;
};

namespace lobby {

// Restarts an animation of the layout from its start; false (and nothing) when the layout has none.
bool RestartEffect(const char* name);
// The four closing transitions every way out of a lobby restarts.
void RestartClosing();
// A control's shadow colour and mode (0 none, 1 a drop shadow, 2 and 3 outlines).
void Shadow(const std::string& name, uint32_t colour, uint32_t mode);
// Opens a message box of `kind` and then sets its text (a text set with no box open is lost).
void Box(int kind, const std::string& text);
// The tab whose button is selected, in the order all players, friends, family, blacklist; -1.
int SelectedTab();
// A press of one of the four tab buttons: its list is shown and enabled, the others hidden.
// With friend notices queued the friend tab opens the notice dialog instead (`openNotice`) and
// keeps the tabs as they were.
void SelectTab(Ctl2D::CCtlElement* source, const std::function<void()>& openNotice);
// "[name] " in the chat input, which takes the keyboard: the next line is a whisper to the player.
void AddressWhisper(const std::string& name);
// A picked row of the selected tab's player list addresses a whisper to its player (not to the own
// player); the row's name, "" when the row has none.
std::string WhisperFromPlayerRow(int32_t row);
// A picked chat line addresses a whisper to its sender (not to the own player): the line of
// "FriendChatList" when `fromFriends`, else of "AllChatList".
void WhisperFromChatLine(bool fromFriends);
// Binds the row events of the player lists (all players, friends, family; the blacklist has only
// its menu) and of the two chat lists to the screen's handlers.
template <class Screen>
void BindPickedRows(Screen* screen, void (Screen::*onPlayer)(Ctl2D::CCtlElement*, int32_t),
                    void (Screen::*onChat)(Ctl2D::CCtlElement*, int32_t)) {
    for (const char* list : {"AllUserList", "FriendList", "FamilyList"})
        if (auto* rows = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(list)))
            rows->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(screen, onPlayer));
    for (const char* chat : {"AllChatList", "FriendChatList"})
        if (auto* lines = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl(chat)))
            lines->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(screen, onChat));
}
// The text of a web query value: every byte but letters, digits and "-_.~" as %XX, so that an
// account name cannot add fields to the query.
std::string PercentEncode(const std::string& text);
// Drives a dialog once; when it has finished it is deleted and the pointer cleared. True when it
// was deleted.
bool DriveDialog(CDlgBase*& dialog);
// Drives the profile dialog in `slot`: its whisper prefix into the host's chat input, its mail
// target to the host; the other dialogs it leads to are logged as missing by `screen`.
void DrivePlayerInfoSlot(CDlgBase*& slot, ISocialHost* host, const char* screen);
// The panel's detail button: the own profile through the screen's host (nothing before login).
void OpenOwnPlayerInfo(ISocialHost* host);
// The text of a refused room entry (3003); null for a code without one.
const char* JoinRefusalText(int32_t code);
// Loads or unloads a picture set of the UI pack.
void Pics(const char* set, bool load);
// The note a dialog that is not part of the program yet leaves in the log.
void MissingDialog(const char* handler, const char* dialog);
// The notice icon goes once the friend notices are read and their dialog is gone.
void HideReadFriendNotices(bool noticeDialogOpen);
// Hands the screen's chat controls to the chat manager; `panel` is the window that takes focus.
void AttachChat(const char* panel);
// The mailbox asked for again (6000 with 0) when `gapMs` have passed since `last` while no mail
// dialog is open; the kept mails are dropped for the answer.
void RequestMailboxAgain(bool mailOpen, uint32_t& last, uint32_t gapMs);
// Whether the lobby (or the contest lobby) hands a message to the shared social replies: each
// answers its own set and leaves the rest alone (promoters, love house, servant game, the hall's
// notices and world boss; the contest lobby also invitations, couples and the pet status).
bool AnswersSocially(bool contest, uint16_t id);

}  // namespace lobby

// The social host of the two lobbies: the lists live in the screen's layout under their usual
// names and the selected tab comes from the tab buttons; the screen says which dialogs are open
// and opens the ones the replies ask for.
class CLobbySocialHost : public ISocialHost {
public:
    struct Hooks {
        std::function<bool()> anyDialogOpen;
        // The notices' own set of dialogs; without it, any dialog.
        std::function<bool()> noticesWait;
        std::function<bool()> infoOpen;
        std::function<bool()> itemOpen;
        std::function<bool()> mailOpen;
        std::function<void(const std::string&, uint8_t)> openPlayerInfo;
        std::function<void(const std::string&)> openMail;
        std::function<void(int32_t, const uint32_t (&)[5])> openHaulResult;
        std::function<void()> rebuildAvatar;
        std::function<void()> rebuildPet;  // none: the pet stands with the avatar
        std::function<void()> openSynthesis;
        std::function<void(const std::string&, int32_t)> openCertificate;
        std::function<void()> openVip;
        std::function<void()> openBangleShow;
        std::function<void(const std::string&)> openLoveHouseInfo;
    };

    CLobbySocialHost(SocialForm form, Hooks hooks) : m_form(form), m_hooks(std::move(hooks)) {}
    // Hooks over a screen's dialog slots: `count` slots, the information, item and mail dialogs
    // at their indexes, `ignored` a slot that does not count as open (-1 none); the profile dialog
    // opens in the information slot and the mail dialog, addressed to the player, in the mail slot.
    static Hooks SlotHooks(CDlgBase** slots, int count, int info, int item, int mail, int ignored);
    // Slots of the dialogs a closed profile leads to.
    struct FollowUpSlots {
        int synthesis, certificate, vip, bangleShow;
    };
    // The profile's follow-ups opened through the screen's `open` (slot, dialog; null empties it).
    static void AddFollowUps(Hooks& hooks, const std::function<void(int, CDlgBase*)>& open, FollowUpSlots slots);

    SocialForm Form() const override { return m_form; }
    int SelectedListTab() const override { return lobby::SelectedTab(); }
    bool AnyDialogOpen() const override { return Ask(m_hooks.anyDialogOpen); }
    bool InfoDialogOpen() const override { return Ask(m_hooks.infoOpen); }
    bool NoticesWait() const override { return m_hooks.noticesWait ? m_hooks.noticesWait() : AnyDialogOpen(); }
    bool ItemDialogOpen() const override { return Ask(m_hooks.itemOpen); }
    bool MailDialogOpen() const override { return Ask(m_hooks.mailOpen); }
    void OpenPlayerInfo(const std::string& name, uint8_t gender) override {
        if (m_hooks.openPlayerInfo) m_hooks.openPlayerInfo(name, gender);
    }
    void OpenMail(const std::string& receiver) override {
        if (m_hooks.openMail) m_hooks.openMail(receiver);
    }
    void OpenHaulResult(int32_t count, const uint32_t (&items)[5]) override {
        if (m_hooks.openHaulResult) m_hooks.openHaulResult(count, items);
    }
    void RebuildAvatar() override {
        if (m_hooks.rebuildAvatar) m_hooks.rebuildAvatar();
    }
    void RebuildPet() override {
        if (m_hooks.rebuildPet)
            m_hooks.rebuildPet();
        else
            RebuildAvatar();
    }
    bool OpenSynthesis() override { return Run(m_hooks.openSynthesis); }
    bool OpenCertificate(const std::string& name, int32_t gender) override {
        if (!m_hooks.openCertificate) return false;
        m_hooks.openCertificate(name, gender);
        return true;
    }
    bool OpenVip() override { return Run(m_hooks.openVip); }
    bool OpenBangleShow() override { return Run(m_hooks.openBangleShow); }
    bool OpenLoveHouseInfo(const std::string& name) override {
        if (!m_hooks.openLoveHouseInfo) return false;
        m_hooks.openLoveHouseInfo(name);
        return true;
    }
    void SetSpeakerTip(const std::string& text) override;

private:
    static bool Ask(const std::function<bool()>& hook) { return hook && hook(); }
    static bool Run(const std::function<void()>& hook) {
        if (!hook) return false;
        hook();
        return true;
    }

    SocialForm m_form;
    Hooks m_hooks;
};
