// The waiting room's own small buttons: the ones that open a dialog of the room, the boss
// request, the chat record, the whisper from a chat line, the move-up help and its two
// transitions, the two view buttons and the pointer over the stage.
#include <string>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/CtlTextList.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "2DControl/UIEffect.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "scene/Scene.h"
#include "state/room/StateRoom.h"
#include "system/UserSettings.h"

namespace {

// Id of the request OnTheBossButtonClick sends; nothing else is written into the message there.
constexpr uint16_t kButtonsRoomCountReq = 2167;

// Pairs a control's name with the dialog slot it opens. BindRoomButtons and OnDialogButtonClick
// walk the same table, so one row is enough to get a button both bound and handled.
struct ButtonsDialogButton {
    const char* control;
    CStateRoom::Dialog slot;
};

// Two controls may share a slot, as NotesButton and NotesButtonFlash do with DLG_MAIL; a control
// should appear once, because the click handler stops at the first row that matches.
constexpr ButtonsDialogButton kButtonsDialogs[] = {
    {"setting", CStateRoom::DLG_OPTION},          {"RoomPet", CStateRoom::DLG_PET_INFO},
    {"tools", CStateRoom::DLG_ITEM},              {"invite", CStateRoom::DLG_INVITE},
    {"roomexchange", CStateRoom::DLG_EXCHANGE_AWARD}, {"roomangel", CStateRoom::DLG_CARNIE},
    {"WingButton", CStateRoom::DLG_CHIBANG},      {"BangleButton", CStateRoom::DLG_BANGLE_SYSTEM},
    {"NotesButton", CStateRoom::DLG_MAIL},        {"NotesButtonFlash", CStateRoom::DLG_MAIL},
    {"ClosetButton", CStateRoom::DLG_HOUSE_CABINET},
};

// While one of these is open the help does not open.
constexpr CStateRoom::Dialog kButtonsHelpBlockers[] = {
    CStateRoom::DLG_MUSIC_SEL, CStateRoom::DLG_ROOM_NAME, CStateRoom::DLG_PET_INFO,    CStateRoom::DLG_RISK_RESULT,
    CStateRoom::DLG_OPTION,    CStateRoom::DLG_ITEM,      CStateRoom::DLG_INVITE,      CStateRoom::DLG_PLAYER_INFO,
    CStateRoom::DLG_CHEERBAND, CStateRoom::DLG_EXCHANGE_AWARD, CStateRoom::DLG_BABY_INFO,
};

}  // namespace

// The controls and effects must already be in the name maps when this runs: a name not found is
// skipped and gets no handler here. Listeners are appended and none is removed.
void CStateRoom::BindRoomButtons() {
    // The command handlers share one signature, so one helper serves them; the choice, hover, move
    // and finish listeners have other signatures and are bound one by one below.
    auto bind = [this](const char* name, void (CStateRoom::*method)(uint32_t, Ctl2D::CCtlElement*, uint32_t)) {
        if (Ctl2D::CCtlBase* control = Control(name))
            control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, method));
    };
    for (const ButtonsDialogButton& b : kButtonsDialogs) bind(b.control, &CStateRoom::OnDialogButtonClick);
    bind("CohabitInfos", &CStateRoom::OnCohabitInfosButtonClick);
    bind("TheBoss", &CStateRoom::OnTheBossButtonClick);
    bind("OpenRecord", &CStateRoom::OnOpenRecordButtonClick);
    bind("CloseRecord", &CStateRoom::OnCloseRecordButtonClick);
    bind("ButtonMoveUpHelp", &CStateRoom::OnMoveUpHelpButtonClick);
    // Both view buttons go to one handler, which tells them apart by the source control.
    bind("Lean", &CStateRoom::OnLeanNormalButtonClick);
    bind("Normal", &CStateRoom::OnLeanNormalButtonClick);
    // Only these two lists can start a whisper. The cast also skips a control of that name that is
    // not a text list.
    for (const char* list : {"AllChatList", "FriendChatList"})
        if (auto* rows = dynamic_cast<Ctl2D::CCtlTextList*>(Control(list)))
            rows->ChoiceListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnChatListRowPicked));
    // The hover of all four lists is followed, so the mouse wheel changes hands as the pointer
    // goes from the chat to the record and back.
    for (const char* list : {"AllChatList", "FriendChatList", "FamilyChatList", "RecordChatList"})
        if (Ctl2D::CCtlBase* rows = Control(list))
            rows->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnChatListHover));
    if (Ctl2D::CCtlBase* shortcut = Control("shortcut"))
    {
        shortcut->Listeners<Ctl2D::CTL_EVT_MOVE>().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnShortcutMouseMove));
        shortcut->Listeners<Ctl2D::CTL_EVT_STATIC_LPRESS>().PushBack(
            Ctl2D::MakeDelegate(this, &CStateRoom::OnHouseScenePicked));
    }
    // The end of tranhelp1 may open the help, and the end of tranhelp2 closes it and hides its
    // button.
    if (CUIEffect* shown = Effect("tranhelp1"))
        shown->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnHelpTransitionShown));
    if (CUIEffect* hidden = Effect("tranhelp2"))
        hidden->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnHelpTransitionHidden));
}

// Finds the dialog by comparing the clicked control with each row's control. A click on
// NotesButtonFlash, for example, passes nine rows, matches the tenth and opens DLG_MAIL unless
// that slot is already filled.
void CStateRoom::OnDialogButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    for (const ButtonsDialogButton& b : kButtonsDialogs)
        if (Control(b.control) == source) {
            // A dialog already open stays as it is.
            if (!m_dialogs[b.slot]) OpenRoomDialog(b.slot);
            return;
        }
}

// Answer 3 alone leads to the mail dialog; any other answer changes nothing, and a mail dialog
// already open is kept.
void CStateRoom::OnMailAnswer(int answer) {
    if (answer == 3 && !m_dialogs[DLG_MAIL]) OpenRoomDialog(DLG_MAIL);
}

void CStateRoom::OnCohabitInfosButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // The old dialog goes before the check, so a click either builds it anew or, when the master's
    // seat holds no player, leaves it closed.
    DeleteDialog(DLG_COHABIT_INFO);
    const CRoomInfo* room = CRoomInfo::Instance();
    // The range test must stay ahead of the seatPlayers lookup, since masterSeat is used as its
    // index.
    if (room && room->masterSeat < PLACES && room->seatPlayers[room->masterSeat]) OpenRoomDialog(DLG_COHABIT_INFO);
}

void CStateRoom::OnTheBossButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SendToServer(CMsg(kButtonsRoomCountReq), 1);
}

// The open and close buttons swap places, so after a click just one of them is visible, matching
// the state of the list.
void CStateRoom::OnOpenRecordButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ShowControl("RecordChatList", true);
    ShowControl("OpenRecord", false);
    ShowControl("CloseRecord", true);
}

void CStateRoom::OnCloseRecordButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    ShowControl("RecordChatList", false);
    ShowControl("OpenRecord", true);
    ShowControl("CloseRecord", false);
    // If the record window still holds the wheel when its list is hidden, the wheel goes back to
    // the chat. Without this it would stay with the record until the pointer next hovered a chat
    // list.
    if (const auto* record = dynamic_cast<Ctl2D::CCtlStatic*>(Control("winRecord")); record && record->GetWheelForward())
        ActivateChatWindow(false);
}

// The window whose group is active takes the wheel for its scroll bars (the group is the window's
// wheel forwarding, its members the scroll bars); the other one gives it up.
void CStateRoom::ActivateChatWindow(bool record) {
    auto* chat = dynamic_cast<Ctl2D::CCtlStatic*>(Control("win4"));
    auto* records = dynamic_cast<Ctl2D::CCtlStatic*>(Control("winRecord"));
    Ctl2D::CCtlStatic* on = record ? records : chat;
    Ctl2D::CCtlStatic* off = record ? chat : records;
    // Taking the wheel for the record releases the chat first; going back, the chat takes it
    // before the record lets go. Either window may be missing, and the other is still switched.
    if (record && off) {
        off->EnableScrollBarWheel(false);
        off->SetWheelForward(false);
    }
    if (on) {
        on->SetWheelForward(true);
        on->EnableScrollBarWheel(true);
    }
    if (!record && off) {
        off->EnableScrollBarWheel(false);
        off->SetWheelForward(false);
    }
}

// Hovering any of the three chat lists gives the wheel to the chat window, and the record list
// gives it to the record window. Other names leave it where it is.
void CStateRoom::OnChatListHover(Ctl2D::CCtlElement* source, uint32_t) {
    if (!source) return;
    const std::string name = source->GetName();
    if (name == "AllChatList" || name == "FriendChatList" || name == "FamilyChatList")
        ActivateChatWindow(false);
    else if (name == "RecordChatList")
        ActivateChatWindow(true);
}

// Ignores the event's arguments and reads the selection from the list that is enabled; AllChatList
// wins if both are.
void CStateRoom::OnChatListRowPicked(Ctl2D::CCtlElement*, int32_t) {
    auto* all = dynamic_cast<Ctl2D::CCtlTextList*>(Control("AllChatList"));
    auto* friends = dynamic_cast<Ctl2D::CCtlTextList*>(Control("FriendChatList"));
    Ctl2D::CCtlTextList* list = all && !all->IsDisabled()           ? all
                                : friends && !friends->IsDisabled() ? friends
                                                                    : nullptr;
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit"));
    if (!list || !edit) return;
    const int32_t row = list->GetCurSel();
    // The row's data is read as a zero-terminated name, so whatever fills these lists must store
    // such a pointer or null. A negative row means nothing is selected, and a row with a null or
    // empty name starts no whisper.
    const char* name = row >= 0 ? static_cast<const char*>(list->GetItemData(row)) : nullptr;
    if (!name || name[0] == '\0') return;
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // A line of the player's own starts no whisper.
    if (players && players->GetOwnName() == name) return;
    // A row with the name "abc" sets the input to "[abc] ", replacing what was typed; the focus
    // then lets the player go on typing after the prefix.
    edit->SetText(("[" + std::string(name) + "] ").c_str());
    edit->MakeEditFocused();
}

void CStateRoom::OnMoveUpHelpButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    OpenMoveUpHelp();
}

bool CStateRoom::HelpBlockerOpen() const {
    for (Dialog blocker : kButtonsHelpBlockers)
        if (m_dialogs[blocker]) return true;
    return false;
}

// The blockers are tested before the delete, so while one is open a help already on screen is left
// alone. Otherwise the old help is dropped and a new one built.
void CStateRoom::OpenMoveUpHelp() {
    if (HelpBlockerOpen()) return;
    DeleteDialog(DLG_MOVE_UP_HELP);
    OpenRoomDialog(DLG_MOVE_UP_HELP);
}

// Closes any help first, then opens it again only if the settings have it on for this room and no
// blocker is open. With a blocker open, the help therefore ends up closed.
void CStateRoom::OnHelpTransitionShown(CUIEffect*) {
    if (CDlgBase* help = m_dialogs[DLG_MOVE_UP_HELP]) help->RequestClose();
    DeleteDialog(DLG_MOVE_UP_HELP);
    const CRoomInfo* room = CRoomInfo::Instance();
    const CUserSettings* settings = CUserSettings::Instance();
    if (room && settings && settings->IsRoomHelpOn(*room)) OpenMoveUpHelp();
}

// Unlike the end of the first transition, this never reopens the help, and it takes the help
// button away too.
void CStateRoom::OnHelpTransitionHidden(CUIEffect*) {
    if (CDlgBase* help = m_dialogs[DLG_MOVE_UP_HELP]) help->RequestClose();
    DeleteDialog(DLG_MOVE_UP_HELP);
    ShowControl("ButtonMoveUpHelp", false);
}

void CStateRoom::OnLeanNormalButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    auto* lean = dynamic_cast<Ctl2D::CCtl3StateButton*>(Control("Lean"));
    auto* normal = dynamic_cast<Ctl2D::CCtl3StateButton*>(Control("Normal"));
    // Testing source for null matters: a missing control is also null and would otherwise compare
    // equal to it.
    const bool leanPicked = source && source == Control("Lean");
    // A source that is neither button leaves the checks and the stored mode untouched.
    if (!leanPicked && !(source && source == Control("Normal"))) return;
    // The two buttons act as a pair: a click on Lean checks Lean, clears Normal and stores view
    // mode 1; a click on Normal does the reverse and stores 0. The mode is stored even if one
    // button is missing.
    if (lean) lean->SetChecked(leanPicked);
    if (normal) normal->SetChecked(!leanPicked);
    if (CUserSettings* settings = CUserSettings::Instance()) settings->SetViewMode(leanPicked ? 1 : 0);
}

// Moves are dropped while there is no scene. The index is not read after the call, so any effect
// of a move comes from within PickObject.
void CStateRoom::OnShortcutMouseMove(Ctl2D::CCtlElement*, int32_t x, int32_t y) {
    if (!m_pScene) return;
    int32_t index = -1;
    m_pScene->PickObject(x, y, &index, 1);
}
