// The waiting room's frame step: its stages in a fixed order turn what the handlers left into
// timed effects, labels, requests and at the end the switch to the next state.
#include <string>

#include "2DControl/CtlLabel.h"
#include "BackgroundMgr.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/core/Time.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "state/social/SocialReplies.h"
#include "system/CameraMgr.h"
#include "system/UserSettings.h"

namespace {

// Each frame, MainStep polls the room record, the player records and the flags left in members,
// and brings controls, requests and sounds into line with them. Many of the stages test a flag or
// a time stamp first and return early when nothing is due, so calling them on every frame costs
// little. They pass data to one another through members such as m_nNextStateId and through the
// shown state of controls, so the order of the calls matters. StepLeave comes late, after the
// dialogs and avatars have had their turn, because it deletes the dialogs and requests the next
// state.
constexpr uint32_t kStepItemPackRetryMs = 1000;
constexpr uint32_t kStepFriendLabelMs = 5000;
constexpr uint32_t kStepPetStatusMs = 60000;
constexpr uint32_t kStepGreetingMs = 5000;
constexpr uint16_t kStepPetStatusReq = 11018;
constexpr uint32_t kStepBabyListMs = 60000;
constexpr uint16_t kStepBabyListReq = 11506;

// Builds the name of a numbered control: StepName("Friend", 2) gives "Friend2".
std::string StepName(const char* prefix, int n) { return prefix + std::to_string(n); }

// Drives a dialog and deletes it once it has finished.
void StepDrive(CDlgBase*& dialog) {
    if (!dialog) return;
    dialog->Process();
    if (dialog->IsClosed()) {
        delete dialog;
        // The parameter is a reference, so this empties the caller's slot. Without it the next
        // frame would call Process on a deleted dialog.
        dialog = nullptr;
    }
}

}  // namespace

void CStateRoom::MainStep() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // No stage runs without a room record, leaving included. StepSeatIndicators and StepRingPanel
    // rely on this and use the room pointer without a test of their own.
    if (!room) return;
    // A room entered without a seat has no screen: it only leaves.
    if (!m_bScreenBuilt) {
        StepLeave();
        return;
    }
    StepItemPackRequest();
    StepSnowball();
    StepDrive(m_dialogs[DLG_CHIBANG]);
    StepDrive(m_dialogs[DLG_BANGLE_SYSTEM]);
    StepFriendLabels();
    StepDropConfirmation();
    StepSongSelectButton();
    StepCountdown();
    StepModeLabels();
    AnimateTaskBillboard();
    StepPendingPlayerInfo();
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) {
        if (room->roomStyle == 12) sound->UpdateAmbientEffect(28);
        if (room->roomStyle == 13) sound->UpdateAmbientEffect(30);
        sound->PlayBgm(0);
    }
    StepNowPlaying();
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    StepInterfaceButtons();
    StepOwnPet();
    // Pet status once a minute while the own player has a pet.
    if (CPlayerMgr* players = CPlayerMgr::Instance(); players && players->GetOwnPlayer() &&
                                                      players->GetOwnPlayer()->currentPet) {
        const uint32_t now = plat::timeGetTime();
        // The stamp belongs to the player manager and not to this state, and it moves only when a
        // request goes out, so requests are more than 60000 ms apart.
        if (now - players->petStatusTime > kStepPetStatusMs) {
            SendToServer(CMsg(kStepPetStatusReq), 1);
            players->petStatusTime = now;
        }
    }
    StepBabyList();
    if (m_pScene) m_pScene->Update();
    StepWalking();
    StepAvatars();
    ProcessAvatarClicks();
    ShowPetActionMenu();
    StepPropItems();
    StepEmotes();
    // A pet haul that waited for the room's dialogs opens once they are closed.
    if (m_pMenuSocial) m_pMenuSocial->Step();
    StepViewChoice();
    StepDialogs();
    if (m_bFirstFrame) {
        // Cleared at once, so the opening transition and its sound run for a single frame and not
        // on every pass.
        m_bFirstFrame = 0;
        for (const char* effect : {"tranwin11", "tranwin21", "tranwin31"}) RestartEffect(effect);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(231);
    }
    StepLeave();
    // -1 means that no next state is chosen. Once one is, the seat marks keep their last look
    // while the room fades out.
    if (m_nNextStateId == -1) StepSeatIndicators();
    StepSeatPortraits();
    StepHousePhoto();
    // Item packs take their tags' places and give them back.
    for (uint8_t p = 0; p < PLACES; ++p)
        if (CRoomSeatTag* tag = GetSeatTag(p)) tag->StepItemPack(plat::timeGetTime());
    StepGreeting();
    StepRingPanel();
    StepAngelDialogs();
    // Has to follow StepSongSelectButton, which can enable "songselect" for the master earlier in
    // the same frame and would otherwise undo this.
    if (RoomKind(*room) == NO_DROP_ROOM_KIND)
        for (const char* name : {"ready", "start", "look", "songselect"}) EnableControl(name, false);
    StepShowcaseRefresh();
}

void CStateRoom::StepBabyList() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own || !own->petChild) return;
    const uint32_t now = LocalNow();
    // At 59999 ms this still waits, at 60000 ms the request goes out. The stamp is compared with
    // LocalNow, so any other code that sets it must use that clock too.
    if (now - m_nBabyListStamp < kStepBabyListMs) return;
    SendToServer(CMsg(kStepBabyListReq), 1);
    m_nBabyListStamp = now;
}

void CStateRoom::StepShowcaseRefresh() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    // honourChanged is only tested for non-zero, so one change redraws every occupied place, the
    // watchers' included. When the manager or the room is absent the flag stays set and the
    // refresh happens on a later frame.
    if (!players || !room || players->honourChanged == 0) return;
    for (uint8_t place = 0; place < PLACES; ++place) {
        if (const CPlayerInfo* record = room->seatPlayers[place]) {
            ShowPlaceShowcase(record, place);
            ShowHeadAchievements(*record, place);
        }
    }
    players->honourChanged = 0;
}

void CStateRoom::StepItemPackRequest() {
    if (!m_bItemPackPending) return;
    // Once, then about once a second until the answer comes (not every frame).
    const uint32_t now = plat::timeGetTime();
    // The first request skips the time test, because the stamp means nothing before a send. After
    // a send at 5000 a frame at 5999 waits and one at 6000 sends again. DispatchTagMessage clears
    // m_bItemPackPending when the answer arrives.
    if (m_bItemPackSentOnce && now - m_nItemPackSent < kStepItemPackRetryMs) return;
    SendToServer(CMsg(MSG_CHALLENGE_TASK_REQ), 1);
    m_nItemPackSent = now;
    m_bItemPackSentOnce = 1;
}

// Alternates all seats between two views, the player's name and the charm value, at intervals of a
// little over five seconds. The toggle is flipped only after the loop, so one pass gives every
// seat the same view. A player who sits down between passes gets these labels at the next pass.
void CStateRoom::StepFriendLabels() {
    const uint32_t now = plat::timeGetTime();
    if (now - m_nFriendLabelStamp <= kStepFriendLabelMs) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int s = 0; s < SEATS; ++s) {
        // Both are hidden first because only a matching intimacy entry below shows them again.
        // Otherwise the value of a player who has left could stay on the seat.
        ShowControl(StepName("Friend", s), false);
        ShowControl(StepName("FriendValue", s), false);
        const CPlayerInfo* player = room ? room->seatPlayers[s] : nullptr;
        const std::string value = StepName("AvatarAngelValue", s);
        if (!player) {
            ShowControl(StepName("AvatarName", s), false);
            for (const char* angel : {"AvatarAngelValue", "AvatarAngelXin", "AvatarAngel"})
                ShowControl(StepName(angel, s), false);
            // Text and tip are emptied as well as hidden, so the former player's number is not
            // left in the control.
            SetText(value, "");
            SetTip(value, "");
            continue;
        }
        if (!m_bFriendLabelToggle) {
            ShowControl(StepName("AvatarName", s), true);
            for (const char* angel : {"AvatarAngelValue", "AvatarAngelXin", "AvatarAngel"})
                ShowControl(StepName(angel, s), false);
            continue;
        }
        ShowControl(StepName("AvatarName", s), false);
        const int32_t admiration = player->charmPoints;
        SetText(value, std::to_string(admiration));
        ShowControl(value, true);
        ShowControl(StepName("AvatarAngelXin", s), true);
        ShowControl(StepName("AvatarAngel", s), true);
        std::string tip = "爱慕值：" + std::to_string(admiration);
        for (int f = 0; f < CRoomInfo::INTIMACY_ENTRIES; ++f) {
            // Entries are matched to the seat by player name. The loop does not stop at a match,
            // so with a repeated name the last entry wins. Without a match the tip keeps its
            // single line with the charm value.
            if (std::string(room->intimacyNames[f]) != player->name) continue;
            SetText(StepName("FriendValue", s), std::to_string(room->intimacyValues[f]));
            tip = "爱慕值：" + std::to_string(admiration) + "    \n我与该好友亲密度: " +
                  std::to_string(room->intimacyValues[f]);
            SetTip(StepName("FriendValue", s), tip);
            ShowControl(StepName("FriendValue", s), true);
            ShowControl(StepName("Friend", s), true);
        }
        SetTip(value, tip);
    }
    m_nFriendLabelStamp = now;
    m_bFriendLabelToggle = m_bFriendLabelToggle ? 0 : 1;
}

void CStateRoom::StepSongSelectButton() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // Only the master's button is driven here, and not in system rooms or rooms of type 3, where
    // its state is left alone.
    if (!room || room->ownSeat != room->masterSeat || m_bSystemRoom || RoomType(*room) == 3) return;
    const Ctl2D::CCtlBase* list = Control("chose_list");
    // The button is off while "chose_list" is open. A missing list counts as closed and leaves the
    // button on.
    EnableControl("songselect", !(list && list->IsShown()));
}

void CStateRoom::StepCountdown() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // A system room counts down only while its countdown is active; a room of type 3 does so
    // without that flag.
    if (!room || !((m_bSystemRoom && m_bStartCountdownActive) || RoomType(*room) == 3)) return;
    const uint32_t now = LocalNow();
    // Catches the case where the final tick below did not start the game, for example because a
    // long frame jumped over it. m_bCountdownStarted keeps the master from clicking start again on
    // each later frame.
    if (now >= m_nStartCountdownEnd) {
        if (!m_bCountdownStarted && room->ownSeat == room->masterSeat) {
            m_bCountdownStarted = 1;
            OnStartButtonClick(Ctl2D::CTL_CMD_CLICK, Control("start"), 0);
        }
        return;
    }
    // The end lies ahead here, so the unsigned difference cannot wrap. With 75500 ms left s is 75,
    // shown as 1 minute and 15 seconds. The modulo drops whole hours: 3660 s left also shows as 1
    // minute and 0 seconds.
    const uint32_t s = ((m_nStartCountdownEnd - now) / 1000) % 3600;
    const uint32_t minutes = s / 60, seconds = s % 60;
    const bool typeThree = RoomType(*room) == 3;
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(Control(typeThree ? "time_minute2" : "time_minute")))
        label->SetText(std::to_string(minutes));
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(Control(typeThree ? "time_second2" : "time_second")))
        label->SetText(std::to_string(seconds));
    // m_nCountdownTicks is the next second that gets a sound. If it holds 5, the first frame with
    // 5 s left plays the tick and lowers it to 4, and the remaining frames of that second return
    // here.
    if (minutes != 0 || static_cast<int32_t>(seconds) != m_nCountdownTicks) return;
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (m_nCountdownTicks != 0) {
        if (sound) sound->PlayEffect(16);
    } else {
        if (sound) sound->PlayEffect(17);
        if (room->ownSeat == room->masterSeat) {
            // Set before the click, so the branch for a passed end does not click a second time.
            // Tick 0 covers the last 999 ms, so the start can come slightly before the end time.
            m_bCountdownStarted = 1;
            OnStartButtonClick(Ctl2D::CTL_CMD_CLICK, Control("start"), 0);
        }
    }
    // After tick 0 this becomes -1, which the seconds never equal, so the ticking ends.
    --m_nCountdownTicks;
}

void CStateRoom::StepModeLabels() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // Without a room the style counts as 0, which hides all five labels. Each label is set on
    // every call, so a change of style also takes the old one away.
    const uint8_t mode = room ? room->roomStyle : 0;
    ShowControl("Cairen", mode == 7);
    ShowControl("Fmwar", mode == 8);
    ShowControl("Friendroom", mode == 15);
    ShowControl("SwMas", mode == 101);
    ShowControl("LTRoom", mode >= 9 && mode <= 11);
}

void CStateRoom::StepNowPlaying() { m_nowPlaying.Update(LocalNow()); }

// The own pet comes and goes on the own seat as the own record gains or loses one.
void CStateRoom::StepOwnPet() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (!room || room->ownSeat == NO_PLACE || !players) return;
    const CPlayerInfo* own = players->GetOwnPlayer();
    const bool hasPet = own && own->currentPet;
    // m_bOwnPetShown holds what was last shown, so ShowPlacePet runs only on a change and not on
    // every frame.
    if (hasPet == (m_bOwnPetShown != 0)) return;
    ShowPlacePet(room->ownSeat, hasPet);
    m_bOwnPetShown = hasPet ? 1 : 0;
}

void CStateRoom::StepInterfaceButtons() {
    auto shown = [this](const char* name) {
        const Ctl2D::CCtlBase* control = Control(name);
        return control && control->IsShown();
    };
    // The button for the opposite move appears only when all three slide effects have ended, and
    // only while its counterpart is hidden, so the two are not shown together. A control that does
    // not exist counts as hidden.
    if (m_nSidePanelState == 1 && EffectFinished("ui_tranwin12") && EffectFinished("ui_tranwin22") &&
        EffectFinished("ui_tranwin32") && !shown("uihide"))
        ShowControl("uidisplay", true);
    if (m_nSidePanelState == 2 && EffectFinished("ui_tranwin11") && EffectFinished("ui_tranwin21") &&
        EffectFinished("ui_tranwin31") && !shown("uidisplay"))
        ShowControl("uihide", true);
}

void CStateRoom::StepViewChoice() {
    const CRoomInfo* room = CRoomInfo::Instance();
    CUserSettings* settings = CUserSettings::Instance();
    if (!room) return;
    const uint8_t keyType = KeyType(*room);
    const uint8_t kind = GameKind(*room);
    auto setView = [settings](uint8_t view) {
        if (settings) settings->SetViewMode(view);
    };
    // These key types and game kind 1 offer no view choice: the button is disabled and view 0 is
    // written to the settings on every frame.
    if (keyType == 2 || keyType == 3 || keyType == 4 || kind == 1) {
        EnableControl("chose", false);
        SetText("CurChose", "默认");
        setView(0);
        // Closes a list that was left open, but only when game kind 1 alone caused the lock; with
        // key types 2 to 4 the list is left as it is.
        if (kind == 1 && !(keyType == 2 || keyType == 3 || keyType == 4)) ShowControl("chose_list", false);
        return;
    }
    EnableControl("chose", true);
    if (kind == 2) {
        // Game kind 2 has view 2 fixed. The button stays enabled because here it picks the note
        // shape, and without settings the round shape is shown.
        setView(2);
        // The note shape the list chose last: round (0) or square (1).
        SetText("CurChose", settings && settings->GetZantuNoteShape() == 1 ? "方型" : "圆型");
        ShowControl("RoomLabel18", false);
        ShowControl("RoomLabel216", true);
        return;
    }
    static const char* const kViews[] = {"向上", "倾斜", "向下"};
    const uint8_t view = settings ? settings->GetViewMode() : 0;
    // kViews has three entries, so a stored view of 3 or more leaves the text unchanged and does
    // not index past the array.
    if (view < 3) SetText("CurChose", kViews[view]);
    ShowControl("RoomLabel18", true);
    ShowControl("RoomLabel216", false);
}

void CStateRoom::StepLeave() {
    if (!m_bLeaving) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Holds the switch back while a fade is still running. Without a UI manager, or with no fade
    // under way, the room leaves at once.
    if (ui && !ui->IsFadedOut() && ui->IsFading()) return;
    // The dialogs go before the next state is requested, while this state still owns them.
    DeleteAllDialogs();
    if (m_bSwitchBackground)
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextStateId);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextStateId);
    if (g_pCameraMgr) g_pCameraMgr->Reset();
}

void CStateRoom::StepSeatIndicators() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    for (int s = 0; s < SEATS; ++s) {
        const CPlayerInfo* player = room->seatPlayers[s];
        // A seat counts as taken only if its state is 1, it has a record, and that record carries
        // this room's number; a record with another room number shows no marks.
        const bool seated = room->seatStates[s] == 1 && player && player->roomNumber == room->roomNumber;
        const bool masterSeat = s == room->masterSeat;
        // A taken seat lights exactly one pair, high or low, and an empty seat neither. The own
        // seat is found by comparing pointers, so it must hold the very record that the player
        // manager returns.
        const bool high = seated && (masterSeat || player == own);
        // In a system room everyone seated shows as ready. Elsewhere the ready flag decides, and
        // the master never shows it.
        ShowControl(StepName("charready", s), seated && (m_bSystemRoom || (player->readyFlag && !masterSeat)));
        ShowControl(StepName("havepet", s), seated && player->currentPet);
        ShowControl(StepName("master", s), seated && masterSeat && !m_bSystemRoom);
        ShowControl(StepName("lightha", s), high);
        ShowControl(StepName("lighthb", s), high);
        ShowControl(StepName("lightla", s), seated && !high);
        ShowControl(StepName("lightlb", s), seated && !high);
    }
}

void CStateRoom::StepGreeting() {
    if (m_nGreetingStamp == 0 || plat::timeGetTime() - m_nGreetingStamp <= kStepGreetingMs) return;
    // Zero means that no greeting is due. Clearing the stamp before the other checks makes each
    // stamp count once, even when no sound follows.
    m_nGreetingStamp = 0;
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (!own) return;
    const int32_t item = own->wornItems[9];
    // The six items map to consecutive effects: 2102 plays 85 and 2104 plays 87. Any other value
    // stays silent.
    if (item >= 2102 && item <= 2107)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(85 + (item - 2102));
}

void CStateRoom::StepRingPanel() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t keyType = KeyType(*room);
    const uint8_t mode = PlayMode(*room);
    // Key type 6 is enough by itself. With key type 0, all the conditions on play mode, option,
    // room type and variant must hold together.
    const bool shown = keyType == 6 || (keyType == 0 && (mode == 0 || mode == 11) && PlayOption(*room) == 0 &&
                                        RoomType(*room) == 0 && room->modeVariant == 0);
    ShowControl("win_ztm_ring", shown);
    if (!shown || m_nRemoved) return;
    const bool master = room->ownSeat == room->masterSeat;
    // Only the master gets the arrows to change the rings; the others see the choice without them.
    for (const char* arrow : {"ztm_ring1_left", "ztm_ring1_right", "ztm_ring2_left", "ztm_ring2_right"})
        ShowControl(arrow, master);
    ShowRingChoice();
}
