// Who sits where in the waiting room: players entering, leaving, moving between playing and
// watching, removed by the master or refused; the own spectate and kick requests. The room object
// has already stored each seat message when it reaches these handlers.
#include <cstring>

#include "2DControl/CtlElement.h"
#include "2DControl/CtlTextList.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatLine.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/global/TheBossDlg.h"
#include "dialog/info/PlayerInformationDlg.h"
#include "platform/core/Time.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/MotionLib.h"
#include "sound/SoundPlayer.h"
#include "state/room/StateRoom.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/RuntimeLog.h"

namespace {

// Handles the seat messages and the clicks that change who plays, watches or is removed.
// DispatchSeatMessage picks a handler by message id; the handlers that read fields check the
// message before using them, and seat changes are then redrawn with ClearPlace, BuildPlace and
// RefreshSeatPanel. The room object already holds the new seating by then, so the name of a player
// who left comes from m_placeNames, which still describes the old one. Separately,
// OnAvatarCtlClick and StepPendingPlayerInfo share a click stamp and seat to tell the master's
// single click from a double click.
struct SeatFameBand {
    int32_t low, high;
    const char* prefix;
    const char* suffix;
    uint32_t colour;
    bool emphasised;
    bool allChat;
};

// Other players' entries (the own entry has its own, longer table).
constexpr SeatFameBand kSeatFameBands[] = {
    {312, 1295, "玩家", ")闪亮登场", 0xffffa500, false, false},
    {1296, 2951, "玩家", ")粉墨登场", 0xffffa500, false, false},
    {2952, 5279, "云梭红人", ")大驾光临", 0xffffffff, true, false},
    {5280, 21311, "大明星", ")华丽现身", 0xffffffff, true, false},
    {21312, 46106, "无人不知的", ")缤纷登场", 0xffffffff, true, false},
    {46107, 46107, "天空一声巨响！", ")闪亮登场", 0xffffffff, true, true},
};

// The limit itself is too late: a second click after 499 ms still pairs with the first, one after
// 500 ms starts over.
constexpr uint32_t kSeatDoubleClickMs = 500;

void SeatBox(const char* text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString(text);
    }
}

void SeatDamaged(const CMsg& msg) {
    LOG_WARNING("CStateRoom::OnMessage", "damaged seat message " + std::to_string(msg.GetID()) + " ignored");
}

}  // namespace

// The bands are inclusive, follow one another without gaps from 312 to 46107, and the first match
// wins. Fame outside that range returns false and leaves the line untouched.
bool CStateRoom::EntranceAnnouncement(int32_t fame, const std::string& name, EntranceLine& line) {
    for (const SeatFameBand& band : kSeatFameBands) {
        if (fame < band.low || fame > band.high) continue;
        // The suffix brings the closing bracket. Fame 3000 lies in the band 2952 to 5279, so a
        // player Ann gives "云梭红人Ann(知名度3000)大驾光临".
        line.text = std::string(band.prefix) + name + "(知名度" + std::to_string(fame) + band.suffix;
        line.colour = band.colour;
        line.emphasised = band.emphasised;
        line.allChat = band.allChat;
        return true;
    }
    return false;
}

// True means the id belongs here, even when the handler then drops the message as damaged; false
// leaves it to the caller.
bool CStateRoom::DispatchSeatMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_INTO_ROOM_BC: OnIntoRoomBC(msg); return true;
    case MSG_LEAVE_ROOM_BC: OnLeaveRoomBC(msg); return true;
    case MSG_KICK_ACK: OnKickAck(msg); return true;
    case MSG_ROOM_INFO_NTF:
        // A removed player ignores the notice.
        if (m_nRemoved == 0) OnRoomInfoNtf();
        return true;
    case MSG_SPECTATE_ACK: OnSpectateAck(msg); return true;
    case MSG_SEAT_MOVE_NTF: OnSeatMoveNtf(msg, false); return true;
    case MSG_SEAT_SWAP_NTF: OnSeatMoveNtf(msg, true); return true;
    case MSG_ROOM_COUNT_ACK: OnRoomCountAck(msg); return true;
    case MSG_SEAT_VALUES_NTF: OnSeatValuesNtf(msg); return true;
    default: return false;
    }
}

void CStateRoom::AnnounceEntrance(const CPlayerInfo& record) {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // Only while a hall or lobby screen was the last screen built, not during a play.
    if (!players || !players->entryAnnounceFlag) return;
    EntranceLine line;
    // Fame outside the bands ends here, before the sound, so such a player enters silently.
    if (!EntranceAnnouncement(record.famePoints, record.name, line)) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(251);
    // The room's own list is the fallback. It is kept for the top band (fame 46107), and for the
    // others when the chat has no main list.
    auto* list = dynamic_cast<Ctl2D::CCtlTextList*>(Control("AllChatList"));
    // The chat's current list, unless the line belongs to the room's own list.
    if (const CChatSysMgr* chat = CChatSysMgr::Instance(); !line.allChat && chat && chat->GetMainList())
        list = chat->GetMainList();
    AddChatLine(list, line.text, line.colour, nullptr, line.emphasised);
}

void CStateRoom::OnIntoRoomBC(CMsg& msg) {
    uint8_t master = 0, place = 0;
    msg >> master >> place;
    if (msg.IsBad()) return SeatDamaged(msg);
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= PLACES) return;
    RefreshSeatPanel();
    PlaceFurnitureSitters();
    // Cleared before the record is tested, so a place that turns out to be empty does not keep the
    // previous player's tag and actor.
    ClearPlace(place);
    const CPlayerInfo* record = room->seatPlayers[place];
    if (!record) return;
    AnnounceEntrance(*record);
    BuildPlace(place, false, true);
    // BuildPlace has just stored the name, so the chat line reads it from there; the place number
    // decides between the watching and the playing text.
    if (!m_placeNames[place].empty())
        AddChatLine(dynamic_cast<Ctl2D::CCtlTextList*>(Control("AllChatList")),
                    m_placeNames[place] + (place >= SEATS ? " 进入舞台旁观" : " 进入舞台游戏"), SEAT_LINE_COLOUR,
                    nullptr, false);
    m_freeModePanel.Refresh();
    // The occupants have changed, so the intimacy data is asked for again; leaving does the same.
    SendToServer(CMsg(MSG_INTIMACY_REQ), 1);
}

void CStateRoom::OnLeaveRoomBC(CMsg& msg) {
    uint8_t place = 0;
    msg >> place;
    if (msg.IsBad()) return SeatDamaged(msg);
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= PLACES) return;
    ForgetPairInvite(place);
    // The new master is taken over only when it is a play seat, so a watcher place never replaces
    // the stored one here.
    if (room->masterSeat != m_byMasterSeat && room->masterSeat < SEATS) m_byMasterSeat = room->masterSeat;
    // This must come before ClearPlace, which empties the stored name that the farewell line
    // needs.
    if (!m_placeNames[place].empty())
        AddChatLine(dynamic_cast<Ctl2D::CCtlTextList*>(Control("AllChatList")), m_placeNames[place] + " 离开舞台",
                    SEAT_LINE_COLOUR, nullptr, false);
    ClearPlace(place);
    RefreshSeatPanel();
    m_freeModePanel.Refresh();
    SendToServer(CMsg(MSG_INTIMACY_REQ), 1);
}

void CStateRoom::OnKickAck(CMsg& msg) {
    uint8_t place = 0, state = 0;
    msg >> place >> state;
    if (msg.IsBad()) return SeatDamaged(msg);
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || place >= PLACES) return;
    // The refusal box does not end the handler; the seats are still brought up to date below.
    if (state == 255) SeatBox("该玩家装备防踢卡，无法踢出舞台");
    // The answer's own place only has to pass the range check. What gets redrawn follows from the
    // states in the room object, over all places, so several changes can be caught up at once.
    for (uint8_t p = 0; p < PLACES; ++p) {
        switch (room->seatStates[p]) {
        case 0: ShowSeatClosed(p, false); break;
        case 2: ShowSeatClosed(p, true); break;
        // A removed player: the place is emptied and then shown as not closed, the same look as
        // state 0.
        case 3:
            if (p < SEATS && room->masterSeat != m_byMasterSeat) m_byMasterSeat = room->masterSeat;
            ClearPlace(p);
            RefreshSeatPanel();
            ShowSeatClosed(p, false);
            break;
        default: break;
        }
    }
}

void CStateRoom::OnRoomInfoNtf() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    RebuildPlaces();
    RefreshSeatPanel();
    PlaceFurnitureSitters();
    DrawRandomScene(*room);
    // The four team buttons are disabled together when the play option is 1 or the game kind is 4.
    const bool teams = !(PlayOption(*room) == 1 || GameKind(*room) == 4);
    for (const char* team : {"teamA", "teamB", "teamC", "teamFreedom"}) EnableControl(team, teams);
    PickRandomSong(*room, true);
    // After a refresh each seated baby starts anew: a motion of group 3 for an odd baby id, 4 for an even one.
    for (uint8_t s = 0; s < SEATS; ++s) {
        const CPlayerInfo* record = room->seatPlayers[s];
        CAvatarActor* actor = GetPlaceActor(s);
        CAvatar* baby = actor ? actor->GetBabyAvatar() : nullptr;
        // Baby ids 0 and -1 both count as no baby, and a seat lacking any of the pieces is skipped
        // without stopping the loop.
        if (!record || !baby || !record->petChild || record->petChildId == 0 || record->petChildId == -1 ||
            !g_pMotionLib)
            continue;
        // Comparing with 0 rather than 1 also puts a negative odd id in group 3, because -3 % 2 is
        // -1 in C++.
        const int group = record->petChildId % 2 != 0 ? 3 : 4;
        baby->PlayMotion(g_pMotionLib->GetRandomBabyMotion(group, static_cast<uint32_t>(record->petChild->childId)), 1,
                         1, 0, 0, -1, -1);
    }
}

void CStateRoom::OnSpectateAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return SeatDamaged(msg);
    // Only the three refusals show something; any other result changes nothing here.
    switch (result) {
    case -1: SeatBox("旁观位置已满，无法旁观"); break;
    case -2: SeatBox("玩家栏的位置已满，无法进入"); break;
    case -3: SeatBox("您的同屋伙伴不在房间中，您无法旁观"); break;
    default: break;
    }
}

void CStateRoom::OnSeatMoveNtf(CMsg& msg, bool swap) {
    uint8_t from = 0, to = 0, unused = 0;
    // The third byte is read so that a message too short for it counts as damaged; its value is
    // not used.
    msg >> from >> to >> unused;
    if (msg.IsBad()) return SeatDamaged(msg);
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room || from >= PLACES || to >= PLACES) return;
    if (room->ownSeat == from || room->ownSeat == to) {
        // The own player moved: a fresh view of the stage.
        auto* camera = new CCamera();
        camera->InitLookAt(plat::D3DXVECTOR3(0, 65, -240), plat::D3DXVECTOR3(0, 20, 200));
        // The camera manager is handed the new camera before the old one is deleted, so it is not
        // left using a deleted object in between.
        if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(camera);
        delete m_pCamera;
        m_pCamera = camera;
    }
    if (GameKind(*room) != 4) ShowLookPlayFor(*room);
    // The master is copied when a play seat was given up or took part in a swap. A watcher moving
    // to a free play seat leaves it as it was.
    if ((from < SEATS || (swap && to < SEATS)) && room->masterSeat < PLACES) m_byMasterSeat = room->masterSeat;
    HideEmotes(from);
    HideEmotes(to);
    // Both clears come before both builds, because ClearPlace also wipes the stored name and would
    // undo a finished build. In a plain move from 1 to 4, place 1 is emptied and place 4 is built
    // from the record already stored there; a swap clears and builds both.
    ClearPlace(from);
    if (swap) ClearPlace(to);
    BuildPlace(to);
    if (swap) BuildPlace(from);
    RefreshSeatPanel();
    m_freeModePanel.Refresh();
}

void CStateRoom::OnRoomCountAck(CMsg& msg) {
    int32_t values[3] = {};
    for (int32_t& value : values) msg >> value;
    if (msg.IsBad()) return SeatDamaged(msg);
    if (CPlayerMgr* players = CPlayerMgr::Instance()) {
        players->bossValue1 = static_cast<uint32_t>(values[0]);
        players->bossValue2 = static_cast<uint32_t>(values[1]);
        // The last value is split at one hour: 4000 gives a wait of 400 and 3600 seconds, while
        // 1500 gives no wait and 1500 seconds.
        const bool overHour = values[2] > 3600;
        players->bossWaitSeconds = overHour ? static_cast<uint32_t>(values[2] - 3600) : 0;
        players->bossSeconds = overHour ? 3600 : static_cast<uint32_t>(values[2]);
        // Marks when the values arrived, on the local millisecond clock.
        players->bossReceiptTime = plat::timeGetTime();
    }
    // A second answer replaces the notice on screen.
    DeleteDialog(DLG_THE_BOSS);
    OpenDialog(DLG_THE_BOSS, new CTheBossDlg());
}

// Exactly one of the two is asked to show: "look" for a player on a play seat, "play" for a
// watcher.
void CStateRoom::ShowLookPlayFor(const CRoomInfo& room) {
    ShowControl("look", room.ownSeat < SEATS);
    ShowControl("play", room.ownSeat >= SEATS);
}

void CStateRoom::OnLookPlayButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // Off the sofa or bed before changing between playing and watching.
    CAvatarActor* own = GetPlaceActor(room->ownSeat);
    // In a member room a posing player gets up first. The pose and the furniture place are reset
    // at once, without waiting for the server's answer.
    if (room->memberRoom && own && own->posing) {
        SendToServer(CMsg(MSG_HOUSE_SEAT_REQ), 0);
        own->posing = 0;
        if (CPlayerInfo* record = room->seatPlayers[room->ownSeat]) record->furniturePlace = NO_PLACE;
    }
    // During the own pair motion no spectate request is sent, though getting up above has already
    // happened.
    if (m_bOwnInPairMotion) return;
    m_pair.inviteOutstanding = 0;
    SendToServer(CMsg(MSG_SPECTATE_REQ), 0);
}

void CStateRoom::OnAvatarCtlClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // The clicked control is matched by pointer. Control names count from 1 and seats from 0, so
    // AvatarCtl3 is seat 2.
    int seat = -1;
    for (int s = 0; s < SEATS; ++s)
        if (Control("AvatarCtl" + std::to_string(s + 1)) == source) seat = s;
    if (seat < 0) return;
    const CPlayerInfo* player = room->seatPlayers[seat];
    // Anyone but the master has no double click to wait for, so the player's information opens at
    // once.
    if (room->ownSeat != room->masterSeat) {
        if (player) OpenDialog(DLG_PLAYER_INFO, new CPlayerInformationDlg(player->name, player->gender));
        return;
    }
    // The master's double click removes a player: both clicks on the same occupied seat.
    const uint32_t now = LocalNow();
    // A first, late or differently aimed click, or one on an empty seat, starts a new wait. The
    // unsigned difference stays right when the clock wraps round to 0.
    if (m_nKickClickStamp == 0 || now - m_nKickClickStamp >= kSeatDoubleClickMs || m_byKickClickSeat != seat ||
        !player) {
        // Stamp 0 means that no click is waiting, so a click at clock time 0 is stored as 1.
        m_nKickClickStamp = now == 0 ? 1 : now;
        m_byKickClickSeat = player ? static_cast<uint8_t>(seat) : NO_PLACE;
        return;
    }
    // Ends the wait, so StepPendingPlayerInfo does not also open the information and a third click
    // counts as a first one.
    m_nKickClickStamp = 0;
    m_byKickClickSeat = NO_PLACE;
    CMsg kick(MSG_KICK_REQ);
    CMsgWriteU8(kick, static_cast<uint8_t>(seat));
    SendToServer(kick, 1);
}

// Turns the master's single click into the information dialog once no second click can follow.
// With a click at 10000, a step at 10499 does nothing and one at 10500 opens it.
void CStateRoom::StepPendingPlayerInfo() {
    if (m_nKickClickStamp == 0 || LocalNow() - m_nKickClickStamp < kSeatDoubleClickMs) return;
    const uint8_t seat = m_byKickClickSeat;
    // A click that found nobody is dropped too: a player arriving later must not pop up.
    m_nKickClickStamp = 0;
    m_byKickClickSeat = NO_PLACE;
    const CRoomInfo* room = CRoomInfo::Instance();
    // The seat is looked up now, not at the click, so the dialog shows whoever sits there after
    // the wait.
    const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr;
    if (player && !IsRemoved()) OpenDialog(DLG_PLAYER_INFO, new CPlayerInformationDlg(player->name, player->gender));
}
