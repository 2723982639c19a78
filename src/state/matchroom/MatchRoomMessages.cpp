// The contest room's message hub: one handler per id, then the room's open dialogs get the
// message from its first field. The leave and start answers only order the transition; the frame
// step requests the next state once the fade is done.
#include <array>
#include <cstring>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/UIEffect.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/refine/RefineDlg.h"
#include "sound/SoundPlayer.h"
#include "state/SharedReplies.h"
#include "state/matchroom/StateMatchRoom.h"
#include "state/room/StateRoom.h"
#include "state/social/SocialReplies.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kMatchRoomFriendList = 2032;
// The social replies every social screen answers alike.
constexpr uint16_t kMatchRoomSocialIds[] = {2034, 2036, 2062, 2064, 7018, 11013};

// The order the open dialogs get a message in. The alchemy and synthesis dialogs come last: they
// read their own answers (list, alchemy, purchase, synthesis) here as on every other screen.
constexpr CStateMatchRoom::Dialog kMatchRoomForwardOrder[] = {
    CStateMatchRoom::DLG_MUSIC_SEL, CStateMatchRoom::DLG_PLAYER_INFO, CStateMatchRoom::DLG_COHABIT_INFO,
    CStateMatchRoom::DLG_ITEM,      CStateMatchRoom::DLG_SPARE,       CStateMatchRoom::DLG_PET_INFO,
    CStateMatchRoom::DLG_OPTION,    CStateMatchRoom::DLG_REFINE,      CStateMatchRoom::DLG_REFINE_EX,
};

template <size_t N>
bool MatchRoomHas(const uint16_t (&ids)[N], uint16_t id) {
    for (uint16_t candidate : ids)
        if (candidate == id) return true;
    return false;
}

void MatchRoomSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

// The own note set: the keyboard's for the local player, the seat's device byte for the others.
uint8_t MatchRoomNoteSet(const CRoomInfo& room, const CPlayerInfo* player) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    if (players && player == players->GetOwnPlayer()) return room.keyboardMode;
    return player ? player->seatByteA : 0;
}

}  // namespace

void CStateMatchRoom::OnMessage(CMsg& msg) {
    msg.Clear();
    DispatchMessage(msg);
    ForwardToDialogs(msg);
}

bool CStateMatchRoom::DispatchMessage(CMsg& msg) {
    const uint16_t id = msg.GetID();
    if (MatchRoomHas(kMatchRoomSocialIds, id)) return m_pSocial && m_pSocial->OnMessage(msg);
    if (DispatchSeatMessage(msg) || DispatchLookMessage(msg)) return true;
    switch (id) {
    case MSG_TIME_SAMPLE_ACK: OnTimeSampleAck(this, msg); return true;
    case kMatchRoomFriendList: return true;  // nothing on this screen
    case MSG_MATCH_INFO_ACK: OnMatchInfoAck(msg); return true;
    case MSG_ROOM_SET_NTF: OnRoomSetNtf(); return true;
    case MSG_LEAVE_ROOM_ACK: OnLeaveRoomAck(msg); return true;
    case MSG_KICKED_NTF: OnKickedNtf(); return true;
    case MSG_SONG_INFO_NTF: OnSongInfo(); return true;
    case MSG_SCENE_NTF:
        if (!m_variant.handlesScene) return false;
        if (const CRoomInfo* room = CRoomInfo::Instance()) SetScene(room->sceneId, room->sceneFlag);
        return true;
    case MSG_ROOM_READY_NTF: RefreshSeats(); return true;
    case MSG_GAME_START_NTF: OnGameStartNtf(msg); return true;
    case MSG_GAME_START4_NTF: OnGameStart4Ntf(msg); return true;
    case MSG_REFINE_EX_OPEN_NTF:
        if (!m_variant.handlesRefine) return false;
        if (!m_dialogs[DLG_REFINE]) OpenDialog(DLG_REFINE, new CRefineDlg());
        DeleteDialog(DLG_REFINE_EX);
        return true;
    default: return false;
    }
}

void CStateMatchRoom::ForwardToDialogs(CMsg& msg) {
    for (Dialog slot : kMatchRoomForwardOrder) {
        if (slot == DLG_SPARE && !m_variant.handlesRefine) continue;  // the stage room has no spare slot
        CDlgBase* dialog = m_dialogs[slot];
        if (!dialog) continue;
        // Every dialog reads from the first field, whatever the one before it read.
        msg.Clear();
        dialog->OnMessage(msg);
    }
}

void CStateMatchRoom::OnMatchInfoAck(CMsg& msg) {
    uint32_t deadline = 0;
    CMsgReadU32(msg, deadline);
    if (msg.IsBad()) {
        LOG_WARNING("CStateMatchRoom::OnMessage", "damaged contest deadline dropped");
        return;
    }
    m_tMatchDeadline = deadline;
    m_bMatchInfo = 1;
}

void CStateMatchRoom::OnRoomSetNtf() {
    if (const CRoomInfo* room = CRoomInfo::Instance()) SetText("roomname", room->roomName);
}

void CStateMatchRoom::SetScene(int32_t scene, uint8_t random) {
    for (int s = 0; s < SCENES; ++s) ShowControl("scene" + std::to_string(s), false);
    ShowControl("randomscene", random != 0);
    if (random != 0) return;
    // A scene past the marks would end the program; it shows none instead.
    if (scene < 0 || scene >= SCENES) {
        LOG_WARNING("CStateMatchRoom::SetScene", "SetScene Error: wrong Scene number! " + std::to_string(scene));
        return;
    }
    ShowControl("scene" + std::to_string(scene), true);
}

void CStateMatchRoom::RestartClosingEffects() {
    // The opening effects drive the same windows: they end where the closing ones start.
    for (const char* effect : {"tranwin11", "tranwin21", "tranwin31"}) StopEffect(effect);
    for (const char* effect : {"tranwin12", "tranwin22", "tranwin32"}) RestartEffect(effect);
}

void CStateMatchRoom::OnLeaveRoomAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) {
        LOG_WARNING("CStateMatchRoom::OnMessage", "damaged leave answer dropped");
        return;
    }
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (result != 0) {
        if (ui) ui->CloseMessageBox();
        return;
    }
    m_nNextState = CONTEST_LOBBY_STATE;
    m_bLeaving = 1;
    RestartClosingEffects();
    MatchRoomSound(m_variant.closingSound);
    if (ui) ui->FadeOut(1000);
    // Without the closing effect nothing would end the wait.
    if (!Effect("tranwin12")) m_bTransitionDone = 1;
}

// Removed from the room (also the entry check's way out): back to the contest lobby.
void CStateMatchRoom::OnKickedNtf() {
    m_nNextState = CONTEST_LOBBY_STATE;
    m_bLeaving = 1;
    if (Effect("tranwin12") && Effect("tranwin22") && Effect("tranwin32")) {
        RestartClosingEffects();
        MatchRoomSound(m_variant.closingSound);
    } else {
        m_bTransitionDone = 1;
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
}

void CStateMatchRoom::ShowStartError(int32_t code) {
    static const char* const kTexts[] = {
        nullptr,
        "无法开局,有人尚未准备!",
        "无法开局,请检查组队情况!",
        "无法开局,组队模式下必须使用相同的游戏设备!",
    };
    SetChecked("start", true);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    ui->MessageBox(1, 0, 0, false);
    if (code > 0 && code < static_cast<int32_t>(std::size(kTexts))) ui->SetMessageBoxString(kTexts[code]);
}

void CStateMatchRoom::StartTransition(int next) {
    m_nNextState = next;
    m_bLeaving = 1;
    m_bTransitionDone = 1;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
}

// The common end of both starts: the button, the box, the music and the game record.
void CStateMatchRoom::StartTail() {
    SetChecked("start", false);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("游戏开始……");
    }
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopBgm();
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    for (int s = 0; s < SEATS; ++s) {
        CPlayerInfo* player = room->seatPlayers[s];
        if (!player) continue;  // an empty seat keeps its old entry
        RoomStartData::RosterEntry& entry = room->startData.roster[s];
        entry.name = player->name;
        entry.team = player->team;
        entry.device = MatchRoomNoteSet(*room, player);
    }
}

void CStateMatchRoom::OnGameStartNtf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) {
        LOG_WARNING("CStateMatchRoom::OnMessage", "game start without a result dropped");
        return;
    }
    if (result != 0) {
        ShowStartError(result);
        return;
    }
    // Both note blocks are read before anything is stored.
    std::array<std::vector<uint8_t>, 2> blocks;
    for (auto& block : blocks) {
        if (msg.GetRemaining() < RoomStartData::NOTE_RECORD_BYTES) {
            LOG_WARNING("CStateMatchRoom::OnMessage", "game start with a short note block dropped");
            ShowStartError(0);
            return;
        }
        block.resize(RoomStartData::NOTE_RECORD_BYTES);
        msg.ReadData(block.data(), block.size());
    }
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const uint8_t noteSet = MatchRoomNoteSet(*room, players ? players->GetOwnPlayer() : nullptr);
    room->startData.noteInfo[0] = noteSet != 0 ? blocks[1] : blocks[0];
    room->startData.teamMode = CStateRoom::TeamModeOf(*room, false);
    room->playRoomType = 0;  // a contest plays as an ordinary room, whatever room came before
    StartTransition(DANCE_PLAY_STATE);
    StartTail();
    for (CPlayerInfo* player : room->seatPlayers)
        if (player) player->motionByte = 255;
}

void CStateMatchRoom::OnGameStart4Ntf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    int32_t result = 0;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || result != 0) return;  // a refused contest start is silent
    if (m_variant.readsStageRounds) {
        std::array<std::array<uint32_t, RoomStartData::SLOTS>, 3> rounds{};
        for (auto& list : rounds)
            for (uint32_t& round : list) CMsgReadU32(msg, round);
        if (msg.IsBad()) {
            LOG_WARNING("CStateMatchRoom::OnMessage", "contest start with short round lists dropped");
            return;
        }
        room->startData.stageRounds = rounds;
    }
    room->startData.teamMode = 0;
    if (m_variant.clearsRecordList) room->ClearRecordList();
    StartTransition(m_variant.contestPlayState);
    StartTail();
}

