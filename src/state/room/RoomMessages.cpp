// The waiting room's message dispatch: one handler per id, then the room's open dialogs get the
// message, each from its first field.
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "state/SharedReplies.h"
#include "sound/SoundPlayer.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"

namespace {

// Takes each message of the waiting room through two stages, first the room's own handlers and
// then the dialogs that are open. OnMessage drives both: DispatchMessage tries the handler groups
// in turn until one claims the id, and ForwardToDialogs then offers the same message on, claimed
// or not. What the stages share is the dialog slots, so a handler that opens or deletes a dialog
// changes who is offered that message. The message's read position is shared too, which is why it
// goes back to the start before each dialog reads.
constexpr uint16_t kRoomTimeSampleAck = 2030;
constexpr uint16_t kRoomPetInfoNtf = 11011;
constexpr uint16_t kRoomApplyReplyDone = 4516;
constexpr uint16_t kRoomRefineExOpen = 19005;
constexpr uint16_t kRoomContestNtf = 61006;

// Any of these open lets the message through to the dialogs.
constexpr CStateRoom::Dialog kRoomGateDialogs[] = {
    CStateRoom::DLG_MUSIC_SEL,   CStateRoom::DLG_PLAYER_INFO, CStateRoom::DLG_INVITE,        CStateRoom::DLG_ITEM,
    CStateRoom::DLG_CHEERBAND,   CStateRoom::DLG_PET_INFO,    CStateRoom::DLG_MAIL,          CStateRoom::DLG_HOUSE_CABINET,
    CStateRoom::DLG_OPTION,      CStateRoom::DLG_COHABIT_INFO, CStateRoom::DLG_BABY_INFO,    CStateRoom::DLG_REFINE,
    CStateRoom::DLG_REFINE_EX,   CStateRoom::DLG_TREASURE_HOUSE, CStateRoom::DLG_RIGHTS_GAME, CStateRoom::DLG_LOVE_TREE,
    CStateRoom::DLG_RAINBOW,     CStateRoom::DLG_CERTIFICATE, CStateRoom::DLG_BANGLE_SHOW,   CStateRoom::DLG_VIP,
    CStateRoom::DLG_EVENT_INQUIRES, CStateRoom::DLG_CHIBANG,  CStateRoom::DLG_BANGLE_SYSTEM,
};

// The order the gated dialogs get a message in.
constexpr CStateRoom::Dialog kRoomGatedOrder[] = {
    CStateRoom::DLG_REFINE,     CStateRoom::DLG_REFINE_EX,  CStateRoom::DLG_TREASURE_HOUSE, CStateRoom::DLG_RIGHTS_GAME,
    CStateRoom::DLG_LOVE_TREE,  CStateRoom::DLG_RAINBOW,    CStateRoom::DLG_CERTIFICATE,    CStateRoom::DLG_BANGLE_SHOW,
    CStateRoom::DLG_VIP,        CStateRoom::DLG_MAIL,       CStateRoom::DLG_HOUSE_CABINET,  CStateRoom::DLG_COHABIT_INFO,
    CStateRoom::DLG_EVENT_INQUIRES, CStateRoom::DLG_MUSIC_SEL, CStateRoom::DLG_PLAYER_INFO, CStateRoom::DLG_INVITE,
    CStateRoom::DLG_ITEM,       CStateRoom::DLG_CHEERBAND,  CStateRoom::DLG_PET_INFO,       CStateRoom::DLG_BABY_INFO,
    CStateRoom::DLG_OPTION,
};

// Those that get every message, gate open or not.
constexpr CStateRoom::Dialog kRoomAlwaysOrder[] = {
    CStateRoom::DLG_COHABIT_TASK, CStateRoom::DLG_PLANT,     CStateRoom::DLG_CARNIE,     CStateRoom::DLG_ANGEL_GIFT,
    CStateRoom::DLG_WISH,         CStateRoom::DLG_ANGEL,     CStateRoom::DLG_WISH_LIST,  CStateRoom::DLG_WISH_GIFT_LIST,
    CStateRoom::DLG_PIECES,       CStateRoom::DLG_THE_BOSS,  CStateRoom::DLG_AVT_DEPART, CStateRoom::DLG_CHIBANG,
    CStateRoom::DLG_BANGLE_SYSTEM,
};

// The box has to be raised before its string is set. Without a UI manager the text is dropped
// silently.
void RoomBox(const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

}  // namespace

// An overlay dialog held by the state manager opens the gate as well, even when every listed slot
// is empty.
bool CStateRoom::GateOpen() const {
    for (Dialog slot : kRoomGateDialogs)
        if (m_dialogs[slot]) return true;
    const CStateMgr* states = CStateMgr::Instance();
    return states && states->GetOverlayDialog();
}

void CStateRoom::OnMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    // An open pet dialog reads this notice ahead of the room's handlers, so they run after it has
    // taken the new data. ForwardToDialogs leaves it out later, or it would handle the notice
    // twice.
    if (id == kRoomPetInfoNtf && m_dialogs[DLG_PET_INFO]) {
        msg.Clear();
        m_dialogs[DLG_PET_INFO]->OnMessage(msg);
    }
    msg.Clear();
    DispatchMessage(msg);
    ForwardToDialogs(msg);
}

// The first group to return true ends the search, so an id known to two groups belongs to the
// earlier one. The result only says whether the room had a handler; OnMessage does not use it, and
// the dialogs are offered the message either way.
bool CStateRoom::DispatchMessage(CMsg& msg) {
    if (DispatchSeatMessage(msg)) return true;
    if (DispatchAvatarMessage(msg)) return true;
    if (DispatchWalkMessage(msg)) return true;
    if (DispatchPairMessage(msg)) return true;
    if (DispatchMenuMessage(msg)) return true;
    if (DispatchItemMessage(msg)) return true;
    if (DispatchPropMessage(msg)) return true;
    if (DispatchTagMessage(msg)) return true;
    if (DispatchEmoteMessage(msg)) return true;
    if (DispatchSocialMessage(msg)) return true;
    if (DispatchHouseMessage(msg)) return true;
    switch (msg.GetID()) {
    case kRoomTimeSampleAck: OnTimeSampleAck(this, msg); return true;
    case MSG_KICKED_NTF: OnKickedNtf(); return true;
    case MSG_USER_INFO_ACK:
        // The player manager has read the own record anew: its pet may be another one now.
        if (const CRoomInfo* room = CRoomInfo::Instance(); room && room->ownSeat != NO_PLACE)
            ShowPlacePet(room->ownSeat, true);
        return true;
    case MSG_LEAVE_ROOM_ACK: OnLeaveRoomAck(msg); return true;
    case MSG_GAME_START_NTF: OnGameStartNtf(msg); return true;
    // Messages 2 and 7 share one handler, as do 3 and 8 below; the flag is how the handler learns
    // which of the pair came.
    case MSG_GAME_START2_NTF: OnGameStart2Ntf(msg, false); return true;
    case MSG_GAME_START7_NTF: OnGameStart2Ntf(msg, true); return true;
    case MSG_GAME_START3_NTF: OnGameStart3Ntf(msg, false); return true;
    case MSG_GAME_START8_NTF: OnGameStart3Ntf(msg, true); return true;
    case MSG_GAME_START5_NTF: OnGameStart5Ntf(msg); return true;
    case MSG_GAME_START6_NTF: OnGameStart6Ntf(msg); return true;
    case MSG_START_COUNTDOWN_NTF: OnStartCountdownNtf(); return true;
    case MSG_ROOM_LOADED_ACK: OnRoomLoadedAck(msg); return true;
    case kRoomApplyReplyDone: RoomBox("回复消息已经向学员传递"); return true;
    case kRoomRefineExOpen:
        // Forwarding looks at the slots after this has run, so the swap already counts when the
        // same message is offered to the dialogs.
        if (!m_dialogs[DLG_REFINE]) OpenRoomDialog(DLG_REFINE);
        DeleteDialog(DLG_REFINE_EX);
        return true;
    case kRoomContestNtf:
        if (CStateMgr* states = CStateMgr::Instance())
            if (CDlgBase* panel = states->GetOverlayDialog()) panel->SetFinished();
        return true;
    // These nine ids are listed again in DispatchModeMessage. A new mode message has to be added
    // in both places, or it never reaches its handler.
    case MSG_TEAM_NTF: case MSG_ROOM_MODE_NTF: case MSG_ROOM_SET_NTF: case MSG_ROOM_MODE_ACK:
    case MSG_SEAT_READY_NTF: case MSG_MONSTER_NTF: case MSG_SCENE_NTF: case MSG_SONG_INFO_NTF:
    case MSG_ROOM_OPTION_ACK: return DispatchModeMessage(msg);
    default: return false;
    }
}

void CStateRoom::ForwardToDialogs(CMsg& msg) {
    const bool petInfoHadIt = msg.GetID() == kRoomPetInfoNtf;
    auto offer = [&msg](CDlgBase* dialog) {
        if (!dialog) return;
        // Each dialog reads from the first field, whatever the one before it read.
        msg.Clear();
        dialog->OnMessage(msg);
    };
    if (GateOpen()) {
        for (Dialog slot : kRoomGatedOrder)
            if (!(slot == DLG_PET_INFO && petInfoHadIt)) offer(m_dialogs[slot]);
    } else {
        // The award dialog is offered messages only while the gate is closed; it stands in neither
        // of the order lists.
        offer(m_dialogs[DLG_EXCHANGE_AWARD]);
    }
    // DLG_CHIBANG and DLG_BANGLE_SYSTEM open the gate but are missing from the gated order, so
    // this pass is their single delivery.
    for (Dialog slot : kRoomAlwaysOrder) offer(m_dialogs[slot]);
}

void CStateRoom::OnRoomLoadedAck(CMsg& msg) {
    uint32_t count = 0;
    CMsgReadU32(msg, count);
    // The check follows the read, so a message too short for the count leaves giftPackCount as it
    // was.
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnMessage", "damaged room-loaded answer dropped");
        return;
    }
    if (CRoomInfo* room = CRoomInfo::Instance()) room->startData.giftPackCount = static_cast<int32_t>(count);
}

// Removed from the room (also the entry guard's way out): to the hall once the screen is black.
// The closing curtain plays when the screen has one, and its end lets the room go; at entry
// there is no screen yet and the room goes at once.
void CStateRoom::OnKickedNtf() {
    // The next state is set before either way out is taken, so it is known by the time the room
    // lets go.
    m_nNextStateId = HALL_STATE;
    m_bSwitchBackground = 1;
    // All three closing effects must exist; with one missing the room sets m_bLeaving itself, as
    // no curtain would end to do it. The fade of 1000 runs in both cases.
    if (Effect("tranwin12") && Effect("tranwin22") && Effect("tranwin32")) {
        for (const char* effect : {"tranwin11", "tranwin21", "tranwin31"}) StopEffect(effect);
        for (const char* effect : {"tranwin12", "tranwin22", "tranwin32"}) RestartEffect(effect);
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(230);
    } else {
        m_bLeaving = 1;
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
}
