// The contest room's screen: every named control of "Room\VogMatchRoom.xml" and of the motion
// pop-up menu looked up once and kept, its first state, and the handlers bound to it.
#include <cstdio>
#include <cstring>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/UIEffect.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/bag/ItemDlg.h"
#include "dialog/info/PetInfoDlg.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/room/MusicSelDlg.h"
#include "sound/SoundPlayer.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/room/RoomChatBubbles.h"
#include "state/room/RoomWalk.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

// One row of the lookup table. FindControls prints name with each n from first to last and
// searches for the result, so {"AvatarView%d", 1, 6} yields AvatarView1 to AvatarView6. A single
// control uses 0, 0, which makes that loop run once.
struct MatchRoomControlFamily {
    const char* name;  // with "%d" for a numbered family
    int first, last;
    // Decides what a failed lookup means: a required name raises an error in FindControls, while
    // an optional one is left out of m_controls and its users have to cope with its absence.
    bool required;
};

// Every control the room keeps; the required ones are used without a check.
constexpr MatchRoomControlFamily kMatchRoomControls[] = {
    {"AvatarView%d", 1, 6, false}, {"AvatarName%d", 0, 5, false}, {"AvatarDatoutie%d", 1, 6, false},
    {"shortcut", 0, 0, true}, {"MusicName", 0, 0, true}, {"chose", 0, 0, true}, {"chose_list", 0, 0, true},
    {"CurChose", 0, 0, true}, {"servername", 0, 0, true}, {"channelnum", 0, 0, true}, {"roomid", 0, 0, true},
    {"chatmode", 0, 0, false}, {"friendchatmode", 0, 0, false}, {"Familychatmode", 0, 0, false},
    {"dancemode1", 0, 0, false}, {"hiteftname", 0, 0, false}, {"songid", 0, 0, false}, {"songname", 0, 0, false},
    {"songspeed", 0, 0, false}, {"songlevel", 0, 0, true}, {"matchmode%d", 0, 3, false}, {"model1", 0, 0, false},
    {"hiteft%d", 1, 11, false}, {"disabble", 0, 0, true}, {"revdis", 0, 0, true}, {"Lean", 0, 0, true},
    {"Normal", 0, 0, true}, {"Cairen", 0, 0, false}, {"RoomPet", 0, 0, true}, {"havepet%d", 0, 5, false},
    {"teamA", 0, 0, true}, {"teamB", 0, 0, true}, {"teamC", 0, 0, true}, {"teamFreedom", 0, 0, true},
    {"time_minute", 0, 0, false}, {"time_second", 0, 0, false}, {"randomscene", 0, 0, true},
    {"scene%d", 0, 36, false}, {"songpre", 0, 0, false}, {"songnext", 0, 0, false}, {"eftpre", 0, 0, false},
    {"eftnext", 0, 0, false}, {"expression1", 0, 0, false}, {"roomangel", 0, 0, false}, {"setting", 0, 0, true},
    {"tools", 0, 0, true}, {"invite", 0, 0, true}, {"roomname", 0, 0, false}, {"close%d", 0, 5, false},
    {"AvatarCtl%d", 1, 6, false}, {"ChatEdit", 0, 0, true}, {"ChatList", 0, 0, false},
    {"FriendChatList", 0, 0, false}, {"FamilyChatList", 0, 0, false}, {"ChatSendButton", 0, 0, false},
    {"changeroomname", 0, 0, true}, {"leaveroom", 0, 0, true}, {"songselect", 0, 0, true}, {"ready", 0, 0, true},
    {"start", 0, 0, true}, {"look", 0, 0, true}, {"play", 0, 0, true}, {"master%d", 0, 5, false},
    {"charready%d", 0, 5, false}, {"win4", 0, 0, false}, {"CheerbandAmount", 0, 0, false},
    {"Cheerband%d", 0, 5, true},
    // The motion pop-up menu.
    {"Pop_Menu", 0, 0, false}, {"Pop_Button", 0, 0, true}, {"dongzuoxuanze", 0, 0, true}, {"combo", 0, 0, true},
    {"dongzuobody", 0, 0, true},
};

// These are all optional: an animation that is not found gets no entry in m_effects. BindControls
// attaches a finish listener to "tranwin12", so a rename here has to be made there too.
constexpr const char* kMatchRoomEffects[] = {
    "AlphaTran", "tranwin52", "tranwin11", "tranwin12", "tranwin21", "tranwin22", "tranwin31", "tranwin32",
};

// Indexed by the stored view mode, and in the same order as the buttons of "chose_list".
// OnViewModeSelect gives index 2 a special meaning, so reordering these texts would separate the
// label from the behaviour.
constexpr const char* kMatchRoomViewNames[] = {"向上", "倾斜", "向下"};
// Entry i is the text of the control "matchmode" plus i, and contestModeIndex picks which of the
// four is shown.
constexpr const char* kMatchRoomModeTexts[] = {"普通模式", "反键模式", "激战模式", "ShowTime"};
// Indexed by the room's speedIndex, so it needs at least SPEEDS entries; SpeedText and
// OnSpeedButton both wrap or fall back within that count.
constexpr float kMatchRoomSpeeds[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f};

// A name without "%d" comes out unchanged, because snprintf ignores the surplus argument; this
// lets single controls and numbered families share one path in FindControls. Results longer than
// 63 characters would be cut.
std::string MatchRoomNumbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

// An index outside the table falls back to entry 0 and prints "1.0" instead of reading past the
// end; index 3 prints "2.5".
std::string CStateMatchRoom::SpeedText(uint8_t index) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(kMatchRoomSpeeds[index < SPEEDS ? index : 0]));
    return text;
}

// Method is deduced from the handler passed in, so it must have the signature of a command
// listener. The template body lives in this source file, which is why it can only be instantiated
// from here. A control that was not found is skipped silently.
template <class Method>
void CStateMatchRoom::BindClick(const std::string& name, Method method) {
    if (Ctl2D::CCtlBase* control = Control(name))
        control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, method));
}

// Fills m_controls and m_effects by name. It has to run before BindControls and SetFirstStates,
// which reach the controls by those same names, and its own later checks also rely on the first
// loop being complete.
void CStateMatchRoom::FindControls() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    for (const MatchRoomControlFamily& family : kMatchRoomControls) {
        for (int n = family.first; n <= family.last; ++n) {
            const std::string name = MatchRoomNumbered(family.name, n);
            Ctl2D::CCtlBase* control = ui->FindControl(name);
            // The message carries the finished name, such as "Cheerband3", so a gap inside a
            // numbered family can be traced to the exact control.
            if (!control && family.required)
                THROW_ERROR("CStateMatchRoom::Initialize", "Can't find control: Name=%s", name.c_str());
            if (control) m_controls[name] = control;
        }
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    // The plain room's mode labels and the current scene's mark must be there.
    if (m_variant.modeLabels)
        for (int i = 0; i < 4; ++i)
            if (!Control(MatchRoomNumbered("matchmode%d", i)))
                THROW_ERROR("CStateMatchRoom::Initialize", "Can't find control: Name=matchmode%d", i);
    // The table treats every scene mark as optional, but the one for the room's current scene must
    // exist. A sceneId outside 0 to SCENES - 1 skips this check, and SetFirstStates then leaves
    // all scene marks hidden.
    if (room && room->sceneId >= 0 && room->sceneId < SCENES && !Control(MatchRoomNumbered("scene%d", room->sceneId)))
        THROW_ERROR("CStateMatchRoom::Initialize", "Can't find control: Name=scene%d", room->sceneId);
    for (const char* name : kMatchRoomEffects)
        if (CUIEffect* effect = ui->FindAnimation(name)) m_effects[name] = effect;
}

// Connects the controls found by FindControls to their handlers. Buttons report through command
// listeners, the view list through sub-commands, the seats through double click and right press,
// and text lists through their own choice listeners. Several button pairs share one handler that
// tells them apart by the source element.
void CStateMatchRoom::BindControls() {
    if (Ctl2D::CCtlBase* shortcut = Control("shortcut")) {
        // The "shortcut" control is the room's keyboard entry: walking, camera movement and the
        // chat's keys all start from its two key listeners.
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(
            Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnShortcutKeyDown));
        shortcut->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnShortcutKeyUp));
    }
    BindClick("chose", &CStateMatchRoom::OnViewModeButtonClick);
    if (Ctl2D::CCtlBase* list = Control("chose_list"))
        list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnViewModePick));
    BindClick("Lean", &CStateMatchRoom::OnLeanNormalButton);
    BindClick("Normal", &CStateMatchRoom::OnLeanNormalButton);
    BindClick("RoomPet", &CStateMatchRoom::OnRoomPetButtonClick);
    BindClick("songpre", &CStateMatchRoom::OnSpeedButton);
    BindClick("songnext", &CStateMatchRoom::OnSpeedButton);
    BindClick("eftpre", &CStateMatchRoom::OnHitEffectButton);
    BindClick("eftnext", &CStateMatchRoom::OnHitEffectButton);
    BindClick("setting", &CStateMatchRoom::OnSettingButtonClick);
    BindClick("tools", &CStateMatchRoom::OnToolsButtonClick);
    for (int n = 1; n <= SEATS; ++n) {
        // The control names count from 1 while seats count from 0, so "AvatarCtl1" belongs to seat
        // 0. SeatOfControl does the reverse step for both handlers bound here.
        if (Ctl2D::CCtlBase* seat = Control(MatchRoomNumbered("AvatarCtl%d", n))) {
            seat->Listeners<Ctl2D::CTL_EVT_DBLCLICK>().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnSeatKick));
            seat->Listeners<Ctl2D::CTL_EVT_RPRESS>().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnSeatInfo));
        }
    }
    // A text list tells of a picked row through its choice listeners.
    for (const char* list : {"ChatList", "FriendChatList"})
        if (auto* rows = dynamic_cast<Ctl2D::CCtlTextList*>(Control(list)))
            rows->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnChatLineClick));
    BindClick("leaveroom", &CStateMatchRoom::OnLeaveButtonClick);
    BindClick("songselect", &CStateMatchRoom::OnSongSelectButtonClick);
    BindClick("ready", &CStateMatchRoom::OnReadyButtonClick);
    BindClick("start", &CStateMatchRoom::OnStartButtonClick);
    for (const char* team : TEAM_BUTTONS) BindClick(team, &CStateMatchRoom::OnTeamButton);
    BindClick("look", &CStateMatchRoom::OnNothingClick);
    BindClick("play", &CStateMatchRoom::OnNothingClick);
    // When this animation finishes, OnTransitionEnd raises m_bTransitionDone. If the animation is
    // missing, no listener is attached and the flag is not raised by this path.
    if (CUIEffect* closing = Effect("tranwin12"))
        closing->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateMatchRoom::OnTransitionEnd));
    for (const char* name : {"leaveroom", "RoomPet", "setting", "tools", "invite"})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(Control(name))) button->m_bHoverSoundOn = 1;
}

// Puts the whole panel into a known state from the room data, whatever the layout file had visible
// or enabled. Most of what is hidden or disabled here is later switched by RefreshSeats or by a
// handler, so a new control should get its starting state here as well.
void CStateMatchRoom::SetFirstStates(const CRoomInfo& room) {
    if (auto* music = dynamic_cast<Ctl2D::CCtlLabel*>(Control("MusicName"))) music->SetShowMode(5);
    SetShadow("MusicName", 1, 0xFF335400);
    ShowControl("chose_list", false);
    if (auto* combo = dynamic_cast<Ctl2D::CCtlComboButton*>(Control("chose_list"))) {
        // The count is set before the buttons are fetched, so that the three texts have buttons to
        // go to. The loop still checks the real size in case fewer exist.
        combo->SetButtonCount(3);
        const auto& buttons = combo->GetButtons();
        for (size_t i = 0; i < buttons.size() && i < 3; ++i) {
            buttons[i]->SetText(kMatchRoomViewNames[i]);
            if (m_variant.stageShadows) {
                buttons[i]->SetShadowMode(2);
                buttons[i]->m_dwShadowColor = 0xFF593E0A;
            }
        }
    }
    const CUserSettings* settings = CUserSettings::Instance();
    // Without settings the view counts as 0. A stored value outside 0 to 2 leaves the text of
    // "CurChose" untouched rather than indexing past the names.
    const int view = settings ? settings->GetViewMode() : 0;
    if (view >= 0 && view < 3) SetText("CurChose", kMatchRoomViewNames[view]);
    for (const char* name : {"servername", "channelnum", "roomid"}) SetShadow(name, 2, 0xFF1263A1);
    SetText("servername", room.channelGroupName);
    SetText("channelnum", room.channelName);
    SetText("roomid", std::to_string(room.roomNumber));
    ShowControl("songlevel", false);
    // Fills the speed text and the fixed song texts right away, so the panel does not start with
    // whatever the layout holds.
    OnSongInfo();
    if (m_variant.modeLabels) {
        for (int i = 0; i < 4; ++i) {
            const std::string name = MatchRoomNumbered("matchmode%d", i);
            SetText(name, kMatchRoomModeTexts[i]);
            SetShadow(name, 2, 0xFFFFFEDA);
            // Exactly the label whose number equals contestModeIndex stays visible: index 2 shows
            // "matchmode2" and hides 0, 1 and 3. A value outside 0 to 3 hides all four.
            ShowControl(name, i == room.contestModeIndex);
        }
    }
    if (m_variant.hidesCairen) ShowControl("Cairen", false);
    SelectHitEffect(room.hitEffect);
    for (const char* name : {"disabble", "revdis", "Lean", "Normal", "randomscene"}) ShowControl(name, false);
    for (int s = 0; s < SCENES; ++s) ShowControl(MatchRoomNumbered("scene%d", s), s == room.sceneId);
    for (int s = 0; s < SEATS; ++s) {
        for (const char* name : {"havepet%d", "close%d", "master%d", "charready%d", "Cheerband%d"})
            ShowControl(MatchRoomNumbered(name, s), false);
        // This family is numbered from 1, unlike the five above it, hence s + 1.
        ShowControl(MatchRoomNumbered("AvatarDatoutie%d", s + 1), false);
    }
    for (const char* team : {"teamA", "teamB", "teamC", "teamFreedom"}) EnableControl(team, false);
    // The team buttons have just been disabled, so this mark shows the starting choice without
    // letting the player change it.
    SetChecked("teamFreedom", true);
    EnableControl("roomangel", false);
    EnableControl("invite", false);
    ShowControl("tools", false);
    if (m_variant.stageShadows) SetShadow("roomname", 1, 0xFF920052);
    SetText("roomname", room.roomName);
    EnableControl("ChatEdit", true);
    SetShadow("ChatList", 1, 0xFF373737);
    // Of the three chat lists only "ChatList" is left usable at the start. OnChatLineClick depends
    // on this, because it takes the first list that is not disabled.
    for (const char* list : {"FriendChatList", "FamilyChatList"}) {
        SetShadow(list, 1, 0xFF373737);
        ShowControl(list, false);
        EnableControl(list, false);
    }
    EnableControl("changeroomname", false);
    // The motion menu waits hidden until an actor's gesture opens it.
    ShowControl("Pop_Menu", false);
    EnableControl("Pop_Menu", false);
    ShowControl("dongzuoxuanze", false);
    ShowControl("combo", false);
    // The cast yields null when the control is of another kind, and the two rows are then simply
    // not added. They name the single moves and the moves done with others.
    if (auto* body = dynamic_cast<Ctl2D::CCtlTextList*>(Control("dongzuobody"))) {
        body->AddText("单体动作", body->GetDefaultFont(), false);
        body->AddText("交互动作", body->GetDefaultFont(), false);
        body->SetShadowMode(2);
        body->m_dwShadowColor = 0xFF00223A;
    }
    // The server starts the match: ready and start stay hidden (RefreshSeats keeps them so).
    for (const char* name : {"look", "play", "start", "ready"}) ShowControl(name, false);
    // OnLeaveButtonClick also tests the disabled state of "leaveroom", so a leave request cannot
    // go out from there until something enables the button.
    for (const char* name : {"leaveroom", "songselect", "tools"}) EnableControl(name, false);
}

// Hands the room's controls to the chat system. Only the edit line and "ChatList" are
// indispensable: if either is missing or of the wrong kind, the error is logged and the room goes
// on without an attached chat. The other lists may be passed as null.
void CStateMatchRoom::AttachChat() {
    CChatSysMgr* chat = CChatSysMgr::Instance();
    if (!chat) return;
    auto list = [this](const char* name) { return dynamic_cast<Ctl2D::CCtlTextList*>(Control(name)); };
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit"));
    if (!edit || !list("ChatList")) {
        LOG_ERROR("CStateMatchRoom::Initialize", "the room's chat controls are not the chat's kinds");
        return;
    }
    // The seats' characters change while the panel stays: each change is told to the chat again.
    const CChatSysMgr::SeatInputs male = m_chatBubbles ? m_chatBubbles->MaleInputs() : CChatSysMgr::SeatInputs{};
    // Without chat bubbles an empty SeatInputs stands in, so the call below has the same form in
    // both cases.
    const CChatSysMgr::SeatInputs female = m_chatBubbles ? m_chatBubbles->FemaleInputs() : CChatSysMgr::SeatInputs{};
    chat->AttachPanelMatchRoom(edit, list("ChatList"), list("FriendChatList"), list("FamilyChatList"),
                               Control("chatmode"), Control("friendchatmode"), Control("Familychatmode"),
                               Control("expression1"), Control("ChatSendButton"), Control("win4"), &male, &female,
                               nullptr, nullptr);
    // Comes after the attach, since the seats' characters are reported to the panel that has just
    // been set up.
    PublishSeatActors();
}

void CStateMatchRoom::OnNothingClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {}

// Only asks the server and shows a waiting box; the room is not left here. The request is dropped
// when the button is disabled or when the player is ready and not master. Mastership is judged by
// m_nMasterSeatAtEntry, not by the room's current masterSeat.
void CStateMatchRoom::OnLeaveButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const Ctl2D::CCtlBase* leave = Control("leaveroom");
    if (leave && leave->IsDisabled()) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // A ready player other than the master cannot leave.
    if (own && own->readyFlag && !(room && m_nMasterSeatAtEntry == room->ownSeat)) return;
    SendToServer(CMsg(MSG_LEAVE_ROOM_REQ), 1);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("退回大厅……");
    }
}

// Only the master may choose: his own seat must equal masterSeat. The background music is paused
// before the dialog is created.
void CStateMatchRoom::OnSongSelectButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (code != Ctl2D::CTL_CMD_CLICK || !room || room->ownSeat != room->masterSeat) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(true);
    // A second click keeps the open selection.
    if (!m_dialogs[DLG_MUSIC_SEL]) OpenDialog(DLG_MUSIC_SEL, new CMusicSelDlg());
}

// Sends the request and changes nothing locally; the ready marks on the seats are drawn by
// RefreshSeats from the room data.
void CStateMatchRoom::OnReadyButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SendToServer(CMsg(MSG_ROOM_READY_REQ), 1);
}

void CStateMatchRoom::OnSettingButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenDialog(DLG_OPTION, new COptionDlg());
}

void CStateMatchRoom::OnToolsButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenDialog(DLG_ITEM, new CItemDlg());
}

void CStateMatchRoom::OnRoomPetButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) OpenDialog(DLG_PET_INFO, new CPetInfoDlg());
}

// The same button opens and closes the list, by inverting its present visibility. OnViewModeSelect
// closes it too once a row is accepted.
void CStateMatchRoom::OnViewModeButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (Ctl2D::CCtlBase* list = Control("chose_list")) list->Show(!list->IsShown());
}

// Converts the unsigned row to a signed one: a row of 0xFFFFFFFF becomes -1, which
// OnViewModeSelect rejects.
void CStateMatchRoom::OnViewModePick(Ctl2D::CCtlElement*, uint32_t row) { OnViewModeSelect(static_cast<int32_t>(row)); }

// The range is checked against both the three names and the actual buttons before anything is
// stored. A valid choice updates the settings, the label and the list together; a rejected one
// changes nothing and leaves the list open.
void CStateMatchRoom::OnViewModeSelect(int32_t choice) {
    auto* combo = dynamic_cast<Ctl2D::CCtlComboButton*>(Control("chose_list"));
    if (!combo || choice < 0 || choice >= 3 || static_cast<size_t>(choice) >= combo->GetButtons().size()) return;
    if (CUserSettings* settings = CUserSettings::Instance()) {
        settings->SetViewMode(static_cast<uint8_t>(choice));
        // Fixation follows from the choice: 2 turns it on, 0 and 1 turn it off again, so no old
        // value survives a change of view.
        settings->SetViewFixation(choice == 2 ? 1 : 0);
    }
    SetText("CurChose", kMatchRoomViewNames[choice]);
    combo->Show(false);
}

// Steps through the speeds in a ring. "songnext" goes forward, and any other source goes back.
// From the last index the next step gives 0, and from 0 the step back gives SPEEDS - 1. An index
// out of range is first taken as 0. The new value goes into the room data and the label; no
// message is sent here.
void CStateMatchRoom::OnSpeedButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (code != Ctl2D::CTL_CMD_CLICK || !room) return;
    const int s = room->speedIndex < SPEEDS ? room->speedIndex : 0;
    const bool next = source && source == Control("songnext");
    room->speedIndex = static_cast<uint8_t>(next ? (s + 1) % SPEEDS : (s == 0 ? SPEEDS - 1 : s - 1));
    SetText("songspeed", SpeedText(room->speedIndex));
}

void CStateMatchRoom::OnHitEffectButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (code != Ctl2D::CTL_CMD_CLICK || !room) return;
    const bool next = source && source == Control("eftnext");
    int e = room->hitEffect + (next ? 1 : -1);
    // The remainder of a negative number stays negative in C++, so -1 has to become the last slot
    // before the modulo below. That modulo handles the other end: with twelve slots, 11 + 1 gives
    // 12 and wraps to 0.
    if (e < 0) e = HIT_EFFECTS - 1;
    room->hitEffect = e % HIT_EFFECTS;
    SelectHitEffect(room->hitEffect);
}

// Hides every picture before showing one, so two can't be visible at once. Slot 3 shows "hiteft4";
// an index out of range leaves them all hidden.
void CStateMatchRoom::SelectHitEffect(int32_t index) {
    // Slots 0..10 hold "hiteft1".."hiteft11"; the twelfth stays empty.
    for (int i = 1; i <= HIT_EFFECTS; ++i) ShowControl(MatchRoomNumbered("hiteft%d", i), false);
    if (index >= 0 && index < HIT_EFFECTS) ShowControl(MatchRoomNumbered("hiteft%d", index + 1), true);
}

// Makes the two buttons exclusive: clicking one checks it and unchecks the other. Clicks from any
// other element are ignored.
void CStateMatchRoom::OnLeanNormalButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || !source) return;
    const bool lean = source == Control("Lean");
    if (!lean && source != Control("Normal")) return;
    SetChecked("Lean", lean);
    SetChecked("Normal", !lean);
}

// Turns a clicked element back into its zero-based seat, so "AvatarCtl3" gives 2. A null or
// foreign element gives -1, which callers must test before using the result as an index or sending
// it.
int CStateMatchRoom::SeatOfControl(const Ctl2D::CCtlElement* source) const {
    for (int i = 0; i < SEATS; ++i)
        if (source && Control(MatchRoomNumbered("AvatarCtl%d", i + 1)) == source) return i;
    return -1;
}

void CStateMatchRoom::OnSeatKick(Ctl2D::CCtlElement* source, uint32_t) {
    const int seat = SeatOfControl(source);
    if (seat >= 0) SendKick(static_cast<uint8_t>(seat));
}

// The message body is one byte holding the zero-based seat, not the number in the control's name.
void CStateMatchRoom::SendKick(uint8_t seat) {
    CMsg msg(MSG_KICK_REQ);
    CMsgWriteU8(msg, seat);
    SendToServer(msg, 1);
}

// The seat may be empty or may have been vacated since it was drawn, so the player record is
// checked before its name and gender are read.
void CStateMatchRoom::OnSeatInfo(Ctl2D::CCtlElement* source, uint32_t) {
    const int seat = SeatOfControl(source);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (seat < 0 || !room || !room->seatPlayers[seat]) return;
    ReopenPlayerInfo(room->seatPlayers[seat]->name, room->seatPlayers[seat]->gender);
}

// The order of the tests decides who gets the key. An open dialog screen swallows it, a focused
// chat line passes it to the chat alone, and otherwise arrows steer the player's own figure or,
// for someone without a dancing seat, the camera. In that last case the chat still sees the key
// afterwards.
void CStateMatchRoom::OnShortcutKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsDialogScreenOpen()) return;
    CChatSysMgr* chat = CChatSysMgr::Instance();
    Ctl2D::CCtlBase* edit = Control("ChatEdit");
    // While the chat line has the input, the keys are the chat's.
    if (edit && Ctl2D::GetFocusElement() == edit) {
        if (chat) chat->OnKeyDown(static_cast<int32_t>(key));
        return;
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // Keys that are not arrows give a negative direction and fall through both branches to the
    // chat.
    const int dir = room_walk::ArrowDirection(key);
    if (room->ownSeat < SEATS) {
        if (dir >= 0) {
            m_nWalkDir = dir;
            StopOwnWalk();
            m_bWalkKey = 1;
        }
    } else if (dir >= 0) {
        m_nCameraDir = dir;
        // The start time is taken only when the camera begins to move. Repeated key-down events,
        // or a change of direction on the way, keep the first time.
        if (m_bCameraMoving != 1) m_tCameraStart = LocalNow();
        m_bCameraMoving = 1;
    }
    if (chat) chat->OnKeyDown(static_cast<int32_t>(key));
}

// Dancers stop only when the released key matches the current direction: with left held, then up
// pressed, releasing left does not interrupt the walk upwards. For the camera, the release of any
// key ends the movement.
void CStateMatchRoom::OnShortcutKeyUp(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui && ui->IsDialogScreenOpen()) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    if (room->ownSeat < SEATS) {
        const int dir = room_walk::ArrowDirection(key);
        if (dir >= 0 && dir == m_nWalkDir) {
            m_nWalkDir = -1;
            StopOwnWalk();
        }
    } else {
        m_bCameraMoving = 0;
    }
}

// The listener does not say which list was clicked, so the first enabled one is taken. The picked
// row carries the speaker's name as its item data; rows without it, such as ones that hold no
// name, do nothing, and neither does the player's own name.
void CStateMatchRoom::OnChatLineClick(Ctl2D::CCtlElement*, int32_t) {
    Ctl2D::CCtlTextList* list = nullptr;
    for (const char* name : {"ChatList", "FriendChatList"}) {
        auto* candidate = dynamic_cast<Ctl2D::CCtlTextList*>(Control(name));
        if (candidate && !candidate->IsDisabled()) {
            list = candidate;
            break;
        }
    }
    if (!list) return;
    const int32_t row = list->GetCurSel();
    const char* data = row >= 0 ? static_cast<const char*>(list->GetItemData(row)) : nullptr;
    if (!data || !*data) return;
    // At most 16 bytes are read, so a name that fills the whole field without a terminating zero
    // is still handled.
    const std::string name(data, strnlen(data, 16));
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own && name == own->name) return;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit"));
    if (!edit) return;
    // The next line is whispered to that player.
    edit->SetText(("[" + name + "] ").c_str());
    edit->MakeEditFocused();
}

void CStateMatchRoom::OnTransitionEnd(CUIEffect*) { m_bTransitionDone = 1; }
