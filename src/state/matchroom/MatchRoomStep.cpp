// The contest room's frame step: chat, pet status, the music banner, the scene, the view-mode
// control, the overlay order, the contest countdown, the dialogs, the entry effects, the
// transition out and the pet marks.
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "ControlLookup.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/cohabit/CohabitHouseInfoDlg.h"
#include "dialog/global/OptionDlg.h"
#include "dialog/info/PlayerInfoOwner.h"
#include "dialog/refine/RefineExDlg.h"
#include "platform/core/Time.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundPlayer.h"
#include "state/ContestCountdown.h"
#include "state/lobby/LobbyCommon.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/social/SocialReplies.h"
#include "system/CameraMgr.h"
#include "system/InputActionMap.h"
#include "system/UserSettings.h"

namespace {

constexpr uint32_t kMatchStepPetStatusMs = 60000;
constexpr const char* kMatchStepViewNames[] = {"向上", "倾斜", "向下"};

// The dialogs the step drives, in order; the first five refresh the seats while they exist.
constexpr CStateMatchRoom::Dialog kMatchStepDialogs[] = {
    CStateMatchRoom::DLG_MUSIC_SEL,   CStateMatchRoom::DLG_PET_INFO, CStateMatchRoom::DLG_RISK_RESULT,
    CStateMatchRoom::DLG_OPTION,      CStateMatchRoom::DLG_ITEM,     CStateMatchRoom::DLG_PLAYER_INFO,
    CStateMatchRoom::DLG_COHABIT_INFO, CStateMatchRoom::DLG_REFINE,  CStateMatchRoom::DLG_REFINE_EX,
};

// A missing control or one of another type fails the cast and is skipped.
void MatchStepNumber(Ctl2D::CCtlBase* control, uint32_t value) {
    if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(control)) label->SetUnsignedNumber(value);
}

}  // namespace

void CStateMatchRoom::MainStep() {
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->Update();
    // m_bBuilt stays 0 when Initialize turns back early, and then the controls, scene and
    // characters that the steps below work on were not set up.
    if (!m_bBuilt) {
        // Removed before the screen was built: only the way out runs.
        StepTransition();
        return;
    }
    if (m_variant.bannerAfterChat) UpdateMusicBanner();
    StepOwnPet();
    StepPetStatus();
    if (m_pSocial) m_pSocial->Step();
    if (!m_variant.bannerAfterChat) UpdateMusicBanner();
    if (m_pScene) m_pScene->Update();
    const CRoomInfo* room = CRoomInfo::Instance();
    // Only one of the two reacts to the arrow keys: a dancer's seat (0 to 5) walks its character,
    // any other place moves the camera.
    if (room && room->ownSeat < SEATS) UpdateOwnWalk();
    else MoveLookCamera();
    StepActors();
    StepViewMode();
    SortHeadOverlays();
    ProcessSeatMenus();
    ProcessPetMenu();
    // Key actions nobody took this frame are dropped.
    if (CInputActionMap* actions = CInputActionMap::Instance()) actions->ClearEvents();
    if (m_bMatchInfo) UpdateCountdown(GameNow());
    StepDialogs();
    StepEntryEffects();
    StepTransition();
    // Idle motions are no longer restarted once a next state has been chosen.
    if (m_nNextState == -1) PlayIdleMotions();
    StepPetMarks();
    StepPortraits();
}

void CStateMatchRoom::StepOwnPet() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t hasPet = own && own->currentPet ? 1 : 0;
    // Runs each frame, so the last shown state is kept and SetSeatPet is called only when a pet
    // appears or goes.
    if (hasPet == m_bOwnPetShown) return;
    // The own character gains or loses its pet with the record.
    if (room && room->ownSeat < PLACES) SetSeatPet(room->ownSeat);
    m_bOwnPetShown = hasPet;
}

void CStateMatchRoom::StepPetStatus() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players || !players->GetOwnPlayer() || !players->GetOwnPlayer()->currentPet) return;
    const uint32_t now = plat::timeGetTime();
    // The signed difference survives a wrap of the millisecond clock: from 0xFFFFFFF0 to 0x10 it
    // gives 32. Exactly 60000 ms does not send yet. The time of the last request is kept in the
    // player manager, not in this room.
    if (static_cast<int32_t>(now - players->petStatusTime) > static_cast<int32_t>(kMatchStepPetStatusMs)) {
        SendToServer(CMsg(MSG_PET_STATUS_REQ), 1);
        players->petStatusTime = now;
    }
}

void CStateMatchRoom::UpdateMusicBanner() { m_nowPlaying.Update(LocalNow()); }

void CStateMatchRoom::StepViewMode() {
    const CRoomInfo* room = CRoomInfo::Instance();
    CUserSettings* settings = CUserSettings::Instance();
    if (!room) return;
    // Key types 2 to 4 and game kind 1 (the arrow rooms) play with the fixed view.
    const uint8_t keyType = room->GetKeyMode();
    // The setting itself is put back to 0 every frame, so a view chosen elsewhere does not last
    // while such a room is open.
    if (keyType == 2 || keyType == 3 || keyType == 4 || room->roomKind == 1) {
        EnableControl("chose", false);
        SetText("CurChose", "默认");
        if (settings) settings->SetViewMode(0);
        return;
    }
    // Kind 2 leaves the button and its text as they are.
    if (room->roomKind == 2) return;
    EnableControl("chose", true);
    const int view = settings ? settings->GetViewMode() : 0;
    // The range check keeps a stored value outside 0 to 2 from indexing past the three names; the
    // old text then stays.
    if (view >= 0 && view < 3) SetText("CurChose", kMatchStepViewNames[view]);
}

int CStateMatchRoom::UpdateCountdown(uint32_t now) {
    // Also keeps the unsigned subtraction below from wrapping to a huge remainder once the
    // deadline has passed.
    if (now >= m_tMatchDeadline) return -1;
    // Whole seconds, rounded down: 20999 ms left counts as 20.
    const uint32_t left = (m_tMatchDeadline - now) / 1000;
    const CRoomInfo* room = CRoomInfo::Instance();
    // Only the player in seat 1 reports for the room. m_tEntryServer is 0 until Initialize has
    // stamped it.
    if (m_variant.delayedEnterDone && room && room->ownSeat == 1 && m_tEntryServer != 0) {
        // The first notice goes once five seconds have passed, however late the frame comes.
        if (m_nEnterDoneStep == 0 && (now - m_tEntryServer) / 1000 >= 5) {
            CMsg first(MSG_ENTER_DONE_REQ);
            CMsgWriteU8(first, 0);
            SendToServer(first, 1);
            m_nEnterDoneStep = 1;
        }
        // Needs a frame with 20000 to 20999 ms left and the first notice already gone, be it in
        // this same frame. Step 2 keeps it from being repeated while that second lasts.
        if (m_nEnterDoneStep == 1 && left == 20) {
            CMsg second(MSG_ENTER_DONE_REQ);
            CMsgWriteU8(second, 1);
            SendToServer(second, 1);
            m_nEnterDoneStep = 2;
        }
    }
    ContestCountdownView view;
    if (!StepContestCountdown(now, m_tMatchDeadline, m_nBeepsLeft, view)) return -1;
    MatchStepNumber(Control("time_minute"), view.minutes);
    MatchStepNumber(Control("time_second"), view.seconds);
    // A negative effect means no sound in this frame; the number is returned even when there is no
    // sound player to play it.
    if (view.effect >= 0)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(view.effect);
    return view.effect;
}

void CStateMatchRoom::StepPlayerInfo() {
    const PlayerInfoOutcome info =
        DrivePlayerInfo(m_dialogs[DLG_PLAYER_INFO], dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("ChatEdit")));
    switch (info.next) {
    case PlayerInfoNext::Synthesis:
        // Skipped while the slot is taken, so an open refine dialog is kept.
        if (m_variant.handlesRefine && !m_dialogs[DLG_REFINE_EX]) OpenDialog(DLG_REFINE_EX, new CRefineExDlg());
        break;
    case PlayerInfoNext::LoveHouse:
        // The old dialog must go first, since OpenDialog refuses a taken slot and deletes the new
        // dialog.
        DeleteDialog(DLG_COHABIT_INFO);
        OpenDialog(DLG_COHABIT_INFO, new CCohabitHouseInfoDlg(info.name));
        break;
    case PlayerInfoNext::Mail: RefuseMail(); break;
    // The contest rooms own no certificate, bangle or VIP dialog.
    default: break;
    }
}

void CStateMatchRoom::StepDialogs() {
    for (size_t k = 0; k < std::size(kMatchStepDialogs); ++k) {
        const Dialog slot = kMatchStepDialogs[k];
        // A reference to the slot, read afresh on each round. A dialog opened by an earlier entry
        // is therefore stepped in the same frame: the profile at index 5 can open the house dialog
        // at index 6, and the refine dialog at 7 its follow-up at 8.
        CDlgBase*& dialog = m_dialogs[slot];
        if (!dialog) continue;
        if (slot == DLG_PLAYER_INFO) {
            StepPlayerInfo();
            if (k < 6) RefreshSeats();
            continue;
        }
        dialog->Process();
        if (dialog->IsClosed()) {
            // The background music is resumed here because DeleteDialog, unlike CloseDialog, does
            // not touch it.
            if (slot == DLG_MUSIC_SEL)
                if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(false);
            // Nulls the slot that `dialog` refers to, so `dialog` must not be dereferenced after
            // this.
            DeleteDialog(slot);
            // The refine dialog hands over to its follow-up.
            if (slot == DLG_REFINE && m_variant.handlesRefine && !m_dialogs[DLG_REFINE_EX])
                OpenDialog(DLG_REFINE_EX, new CRefineExDlg());
        }
        // Also runs in the frame that deleted the dialog, so the seats are redrawn once more after
        // it closes. The profile at index 5 gets its refresh in the branch above.
        if (k < 6) RefreshSeats();
    }
}

void CStateMatchRoom::StepEntryEffects() {
    if (m_bEntryEffects) return;
    // Set at once so that the effects and the opening sound start only in the first built frame.
    m_bEntryEffects = 1;
    for (const char* effect : {"tranwin11", "tranwin21", "tranwin31"}) RestartEffect(effect);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(m_variant.openingSound);
}

void CStateMatchRoom::StepTransition() {
    // The flag is not cleared here, so each further frame spent in this room repeats the request
    // for the same state.
    if (!m_bTransitionDone) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Holds the change back while a fade is still running; without a UI manager there is nothing
    // to wait for.
    if (ui && !ui->IsFadedOut() && ui->IsFading()) return;
    DeleteAllDialogs();
    // The background is asked for only on leaving the room, not on the way into a match.
    if (m_bLeaving)
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(m_nNextState);
    if (CStateMgr* states = CStateMgr::Instance()) states->RequestState(m_nNextState);
    if (g_pCameraMgr) g_pCameraMgr->Reset();
}

void CStateMatchRoom::StepPetMarks() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (int s = 0; s < SEATS; ++s) {
        const std::string name = "havepet" + std::to_string(s);
        const CPlayerInfo* player = room->seatPlayers[s];
        // A record whose room number differs from this room's does not count as present, even if
        // the seat still points to it.
        const bool here = room->seatStates[s] == 1 && player && player->roomNumber == room->roomNumber;
        // `here` already implies a player, so the short circuit guards the dereference. The mark
        // is hidden as well as shown, which clears it when a player leaves.
        ShowControl(name, here && player->currentPet != nullptr);
    }
}

void CStateMatchRoom::StepPortraits() {
    CSeatPortraits::Bodies bodies{};
    CSeatPortraits::Views views{};
    for (int s = 0; s < SEATS; ++s) {
        // Seats count from 0 but the controls from 1: seat 0 is drawn in "AvatarView1". An empty
        // seat passes a null body.
        const CAvatarActor* actor = SlotActor(s);
        bodies[static_cast<size_t>(s)] = actor ? actor->avatar : nullptr;
        views[static_cast<size_t>(s)] = dynamic_cast<Ctl2D::CCtlStatic*>(Control("AvatarView" + std::to_string(s + 1)));
    }
    // Reacquire comes before Step, so a display change made in the option dialog is handled before
    // this frame's portraits are stepped.
    if (auto* options = dynamic_cast<COptionDlg*>(m_dialogs[DLG_OPTION]); options && options->TakeDisplayChanged())
        m_portraits.Reacquire();
    m_portraits.Step(bodies, views);
}
