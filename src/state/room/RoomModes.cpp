// The waiting room's teams, modes and scenes: the team buttons and their notice, the mode
// notices with the two panel refreshes, the view choice and the scene pictures.
#include <cstdio>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlStatic.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/ProifoTable.h"
#include "data/RoomInfo.h"
#include "sound/SoundPlayer.h"
#include "state/room/RoomSeatTag.h"
#include "state/room/StateRoom.h"
#include "store/MonsterHuntMgr.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// Keeps the room's controls in step with its mode, team and scene. Notices and clicks come in
// through DispatchModeMessage and the handlers bound in BindModeControls; they change the shared
// CRoomInfo or send a request, and then the panel refreshes redraw from it. RefreshModePanel also
// writes back to CRoomInfo, correcting play mode, key mode and hit effect, so it is more than a
// display step. ShowFirstModes binds the controls and sets the first team, scene and song.
// Controls are looked up by name, many by a name with a running number.
constexpr const char* kModesViewNames[] = {"向上", "倾斜", "向下"};
constexpr float kModesRaise = 33.0f;
constexpr int kModesSceneCount = 37;
constexpr int32_t kModesDropEventTheme = 3;  // the event theme of the drop items  // scene0 .. scene36

std::string ModesNumbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The control keeps its present picture when it is not a static, when there is no picture manager,
// or when the frame is negative or past the end of the list. Callers can therefore pass a frame
// number taken from a message or a computed one.
void ModesSetFrame(Ctl2D::CCtlBase* control, const char* picture, int frame) {
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(control);
    if (!target || !g_pUIPicMgr || frame < 0) return;
    std::vector<PicRecord> frames;
    g_pUIPicMgr->GetPic(picture, &frames);
    if (static_cast<size_t>(frame) < frames.size()) target->SetFrame(frames[static_cast<size_t>(frame)]);
}

// An id the table cannot be asked for, because there is no table, gives an empty text.
std::string ModesTableText(uint32_t id) {
    std::string text;
    if (const CProifoTable* table = CProifoTable::Instance()) table->GetString(id, text);
    return text;
}

bool ModesIsMaster(const CRoomInfo& room) { return room.ownSeat == room.masterSeat; }

// ShowTime travels as play mode 4 or as option 1: either way the room keeps play mode 0 with
// option 1, so the start rules see the same mode the label shows.
void ModesTakeSavedPlayMode(CRoomInfo& room) {
    // A saved mode 4 with saved option 0 becomes mode 0 with option 1; a saved mode 5 with option
    // 0 is copied as it is. The saved fields stay untouched, so this can run again on every
    // refresh with the same result.
    if (room.savedGameMode == 4) {
        room.gameMode = 0;
        room.showTime = 1;
    } else {
        room.gameMode = room.savedGameMode;
        room.showTime = room.savedShowTime;
    }
}

}  // namespace

// The ids here match the group that DispatchMessage hands over. The notices whose handlers take no
// message rely on the room data alone.
bool CStateRoom::DispatchModeMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_TEAM_NTF: OnTeamNtf(msg); return true;
    case MSG_ROOM_MODE_NTF: OnRoomModeNtf(msg); return true;
    case MSG_ROOM_SET_NTF: OnRoomSetNtf(msg); return true;
    case MSG_ROOM_MODE_ACK: OnRoomModeAck(msg); return true;
    case MSG_SEAT_READY_NTF: OnSeatReadyNtf(); return true;
    case MSG_MONSTER_NTF: RefreshRoomTypePanel(); return true;
    case MSG_SCENE_NTF: OnSceneNtf(); return true;
    case MSG_SONG_INFO_NTF: ShowRoomSong(); return true;
    case MSG_ROOM_OPTION_ACK: OnRoomOptionAck(msg); return true;
    default: return false;
    }
}

void CStateRoom::BindModeControls() {
    for (const char* team : TEAM_BUTTONS) BindClick(team, &CStateRoom::OnTeamButton);
    BindClick("btn_catchball_prev", &CStateRoom::OnCatchBallButton);
    BindClick("btn_catchball_next", &CStateRoom::OnCatchBallButton);
    BindClick("chose", &CStateRoom::OnViewChoiceButton);
    if (Ctl2D::CCtlBase* list = Control("chose_list"))
        list->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnViewChoicePick));
    BindSongControls();
}

void CStateRoom::ShowFirstModes(CRoomInfo& room) {
    BindModeControls();
    // Shows the first team locally only; unlike a click, SetTeam sends nothing to the server.
    SetTeam(0);
    if (GameKind(room) == 4) {
        // A click is played on teamA so that the choice is also sent as a team request. The
        // buttons are disabled after that, which leaves the player on this team.
        OnTeamButton(Ctl2D::CTL_CMD_CLICK, Control("teamA"), 0);
        for (const char* team : TEAM_BUTTONS) EnableControl(team, false);
    }
    const uint8_t type = RoomType(room);
    if (type == 2) {
        // Types 2 and 4 have one fixed scene each, 38 and 37. It is written to the state and to
        // the room, so later refreshes that read room.sceneId agree with the picture shown.
        m_nSceneId = room.sceneId = 38;
        SetScene(38, 0);
    } else if (type == 4) {
        m_nSceneId = room.sceneId = 37;
        SetScene(37, 0);
    } else {
        SetScene(room.sceneId, room.sceneFlag);
    }
    // Key mode 6 has a hit effect field of its own; the other key modes share hitEffect.
    ShowHitEffectChoice(KeyType(room) == 6 ? room.keyModeHitEffect : room.hitEffect);
    ShowRoomSong();
}

// Teams.

void CStateRoom::SetTeam(int32_t team) {
    // The notice of the own place brings any byte: an unknown team leaves the buttons cleared.
    if (!ShowTeamChoice(team)) LOG_WARNING("CStateRoom::SetTeam", "a team outside 0 to 3 is not shown");
}

void CStateRoom::ClearTeamButtons() { ClearTeamChoice(); }

void CStateRoom::OnTeamButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const int32_t team = TeamOfButton(source);
    if (team < 0) return;
    // The choice shows at once, before the server answers. If its notice for the own place brings
    // another team, OnTeamNtf clears the buttons and shows that one instead.
    ClearTeamButtons();
    SetTeam(team);
    CMsg request(MSG_TEAM_REQ);
    CMsgWriteU32(request, static_cast<uint32_t>(team));
    SendToServer(request, 1);
}

void CStateRoom::OnTeamNtf(CMsg& msg) {
    uint8_t place = 0, team = 0;
    CMsgReadU8(msg, place);
    CMsgReadU8(msg, team);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (msg.IsBad() || !room) return;
    // The buttons follow only the own place, and this comes before the range check below, so an
    // own place outside the seats still gets its team shown.
    if (place == room->ownSeat) {
        ClearTeamButtons();
        SetTeam(team);
    }
    // A team without a colour leaves the seat's pictures as they are.
    if (place >= SEATS || team > 3) return;
    ModesSetFrame(Control(ModesNumbered("AvatarName%d", place)), "Room\\Team.an", team);
    ModesSetFrame(Control(ModesNumbered("AvatarAngel%d", place)), "Room\\Team.an", team);
    // The seat tag over the player takes the team colour too, not only at the next rebuild.
    if (CRoomSeatTag* tag = m_seatTags[place].get()) tag->ShowTeamColour(team);
}

// Mode notices.

void CStateRoom::OnRoomModeNtf(CMsg& msg) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    uint8_t wire = 0, subMode = 0, mode = 0, key = 0, option = 0;
    CMsgReadU8(msg, wire);
    // The first byte decides the layout: after 1 or 2 a single sub-mode byte follows, after other
    // values the mode, key and option bytes. Reading the wrong layout would run past the end and
    // get the notice dropped.
    if (wire == 1 || wire == 2) {
        CMsgReadU8(msg, subMode);
    } else {
        CMsgReadU8(msg, mode);
        CMsgReadU8(msg, key);
        CMsgReadU8(msg, option);
    }
    if (msg.IsBad()) {
        LOG_WARNING("CStateRoom::OnRoomModeNtf", "damaged mode notice dropped");
        return;
    }
    // Nothing in the room is changed before the damage check above, so a broken notice cannot
    // leave it half switched.
    if (wire == 2 && room->modeNoticeOldClass != 2) {
        // Only a hunting room stays one: any other room becomes the key mode, keeping its class
        // and scene, and the sub-mode byte is the key mode's kind of play.
        room->roomKind = 2;
        // Class and scene come from the values held aside as modeNoticeOldClass and
        // modeNoticeOldScene. They must be in place before RoomType is asked below, since the rest
        // of the handler works from its answer.
        room->roomClass = room->modeNoticeOldClass;
        room->sceneId = room->modeNoticeOldScene;
        room->variantSubKind = subMode;
    }
    if (wire != 1 && wire != 2) {
        room->gameMode = mode;
        room->SetKeyMode(key);
        room->showTime = option;
    }
    const uint8_t type = RoomType(*room);
    if (type == 2) m_nSceneId = room->sceneId;
    // Mode 4 is the same as mode 0 with option 1, so the local values are folded before the
    // buttons and the label use them. Option 1 disables the team buttons: the bytes 4, 0, 0 end as
    // mode 0, option 1, buttons off.
    if (GameKind(*room) == 0) {
        if (mode == 4) {
            mode = 0;
            option = 1;
        }
        for (const char* team : TEAM_BUTTONS) EnableControl(team, option != 1);
    }
    // After a first byte of 1 or 2 these three are still 0, as that layout does not carry them.
    RefreshModePanel(mode, key, option);
    RefreshRoomTypePanel();
}

void CStateRoom::OnRoomSetNtf(CMsg&) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    // The password the notice carries is the room object's alone: never shown here.
    SetText("roomname", room->roomName);
    const uint8_t type = RoomType(*room);
    if (type == 2) {
        m_nSceneId = room->sceneId = 38;
        SetScene(38, 0);
    } else if (type == 4) {
        CMsg song(MSG_ROOM_SONG_REQ);
        CMsgWriteU8(song, 3);
        // The room keeps the song id without the offset, while the request carries it with
        // SONG_ID_OFFSET added.
        CMsgWriteU32(song, static_cast<uint32_t>(room->ravAdizSongId + CRoomInfo::SONG_ID_OFFSET));
        CMsgWriteU8(song, 0);
        CMsgWriteU32(song, 255);
        SendToServer(song, 1);
        m_nSceneId = room->sceneId = 37;
        SetScene(37, 0);
    }
    if (type == 2) {
        if (CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance()) {
            // The ball has to be selected before the equip message is sent, so that the message
            // goes out with the new selection in place.
            hunt->SetSelectedBall(hunt->FirstBall());
            hunt->SendBallEquip();
        }
    }
    // Only the master sends the team and mode requests; otherwise every player in the room would
    // repeat them on the same notice.
    if (type == 4 && ModesIsMaster(*room)) {
        CMsg team(MSG_TEAM_REQ);
        CMsgWriteU32(team, 0);
        SendToServer(team, 1);
        CMsg mode(MSG_ROOM_MODE_REQ);
        for (uint8_t b : {3, 0, 0, 0}) CMsgWriteU8(mode, b);
        SendToServer(mode, 1);
    }
    RefreshRoomTypePanel();
    // The saved values are passed, not the current ones, because RefreshModePanel derives the
    // current mode from the saved fields.
    RefreshModePanel(room->savedGameMode, room->savedKeyMode, room->savedShowTime);
    ShowRoomSong();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
}

void CStateRoom::OnRoomModeAck(CMsg& msg) {
    int32_t result = 0;
    CMsgReadU32(msg, result);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    // The box is closed before the damage check, so even an unreadable answer does not leave the
    // player stuck behind it.
    ui->CloseMessageBox();
    if (msg.IsBad()) return;
    const char* text = result == -1   ? "房间内有玩家等级未满10级，修改房间模式失败"
                       : result == -2 ? "有玩家在游戏中，暂时不能切换游戏模式"
                                      : nullptr;
    // Results other than -1 and -2 need no word; the closed box is the whole answer.
    if (!text) return;
    ui->MessageBox(1, 0, 0, false);
    ui->SetMessageBoxString(text);
}

// The cheer panel and the seat panel follow with the seat displays.
void CStateRoom::OnSeatReadyNtf() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(240);
    RefreshCheerPanel();
    RefreshSeatPanel();
}

// Panels.

void CStateRoom::RefreshRoomTypePanel() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    auto* start = dynamic_cast<Ctl2D::CCtlButton*>(Control("start"));
    if (RoomType(*room) == 2) {
        CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
        for (int i = 0; i < 3; ++i) {
            // The three cards on the panel stand for ball slots 3, 4 and 5. Without a hunt manager
            // they show as closed.
            const bool open = hunt && hunt->IsBallSlotSet(3 + i);
            ShowControl(ModesNumbered("lbl_huntcard_open%d", i), open);
            ShowControl(ModesNumbered("lbl_huntcard_close%d", i), !open);
        }
        const int32_t ball = hunt ? hunt->GetSelectedBall() : -1;
        Ctl2D::CCtlBase* picture = Control("lbl_catchball");
        // Outside 0 to 2 no ball is selected: frame 0 of both pictures is shown, with no tip and
        // no count.
        if (ball < 0 || ball > 2) {
            ModesSetFrame(Control("lbl_catchballname"), "Room\\catchball_name.an", 0);
            ModesSetFrame(picture, "Room\\catchball.an", 0);
            if (picture) picture->ShowTip(false);
            ShowControl("lbl_catchballcount", false);
        } else {
            ModesSetFrame(Control("lbl_catchballname"), "Room\\catchball_name.an", ball + 1);
            // Names run upward and pictures downward, each past the empty frame 0. Ball 0 takes
            // name frame 1, picture frame 3 and text 101034; ball 2 takes name frame 3, picture
            // frame 1 and text 101032.
            ModesSetFrame(picture, "Room\\catchball.an", 3 - ball);
            if (picture) {
                picture->SetTipText(ModesTableText(static_cast<uint32_t>(101034 - ball)));
                picture->ShowTip(true);
            }
            // The manager is not null here: without one the ball is -1 and the branch above was
            // taken. A count of -1 means no limit and shows as the infinity sign.
            const int32_t count = hunt->GetBallCount();
            SetText("lbl_catchballcount", count == -1 ? std::string("∞") : "x" + std::to_string(count));
            ShowControl("lbl_catchballcount", true);
        }
        ShowControl("HunterPanel", true);
        ShowControl("NormalPanel", false);
        for (const char* team : TEAM_BUTTONS) ShowControl(team, false);
        ShowControl("WinRoomModeDegree", true);
        SetText("LbDegreeMode", "怪物狩猎");
        ShowControl("LbDegreeMode", true);
        ShowControl("NewSign4Degree", true);
        if (start) {
            start->m_bHoverSoundOn = 0;
            start->m_bCommandSoundOn = 1;
        }
        // This runs on each refresh of a type 2 room, so the master's team request goes out again
        // every time.
        if (ModesIsMaster(*room)) {
            CMsg team(MSG_TEAM_REQ);
            CMsgWriteU32(team, 0);
            SendToServer(team, 1);
        }
        // The rest is for the other types and would hide the hunting panel again.
        return;
    }
    const uint8_t type = RoomType(*room);
    ShowControl("HunterPanel", false);
    ShowControl("NormalPanel", true);
    for (const char* team : TEAM_BUTTONS) ShowControl(team, true);
    SetText("LbDegreeMode", "天舞模式");
    // Types 1 and 3 show this text; type 4 replaces it just below, and for other types the label
    // is hidden.
    ShowControl("LbDegreeMode", type == 1 || type == 3);
    ShowControl("scene_Space", false);
    if (type == 4) {
        SetText("LbDegreeMode", "炫彩模式");
        ShowControl("LbDegreeMode", true);
        ShowControl("NewSign4Degree", true);
        room->sceneId = 37;
        for (int i = 0; i < kModesSceneCount; ++i) ShowControl(ModesNumbered("scene%d", i), false);
        ShowControl("scene_Space", true);
    }
    ShowControl("scene_Hunter", false);
    // Scene 38 belongs to type 2 rooms. A room that has left that type falls back to scene 30 with
    // the random flag set, and the numbered pictures are cleared; SetScene draws the new choice
    // when it is next called.
    if (room->sceneId == 38) {
        room->sceneId = 30;
        room->sceneFlag = 1;
        for (int i = 0; i < kModesSceneCount; ++i) ShowControl(ModesNumbered("scene%d", i), false);
    }
    if (RoomKind(*room) == SYSTEM_ROOM_KIND) {
        ShowControl("start", false);
        ShowControl("cancel_ready", false);
    }
    // Hover and command sounds are the reverse of the type 2 setting above, so both must be set
    // back when the room changes type.
    if (start) {
        start->m_bHoverSoundOn = 1;
        start->m_bCommandSoundOn = 0;
    }
}

void CStateRoom::HideModeLabels() {
    ShowControl("mode_wendding", false);
    for (int i = 1; i <= 14; ++i) ShowControl(ModesNumbered("mode%d", i), false);
    ShowControl("mode7_hard", false);
}

// The button count is set first, so that there is a button for each name; names beyond the buttons
// present are skipped. The current text is set even when the combo is missing.
void CStateRoom::SetViewChoices(std::initializer_list<const char*> names, const char* current) {
    if (auto* combo = dynamic_cast<Ctl2D::CCtlComboButton*>(Control("chose_list"))) {
        combo->SetButtonCount(static_cast<int32_t>(names.size()));
        const auto& buttons = combo->GetButtons();
        size_t i = 0;
        for (const char* name : names)
            if (i < buttons.size()) buttons[i++]->SetText(name);
    }
    SetText("CurChose", current);
}

// While the drop event is on, the drop panel follows the room's mode and the own place.
void CStateRoom::RefreshDropPanel(const CRoomInfo& room) {
    const CUserSettings* settings = CUserSettings::Instance();
    if (!settings || settings->m_nEventTheme != kModesDropEventTheme) return;
    // A mode without drops also resets the choice, so a pick made under an earlier mode is not
    // carried on.
    if (!DropCapable(room)) {
        ResetDropChoice();
        return;
    }
    if (room.ownSeat >= CRoomInfo::SEAT_COUNT) {
        EnableControl("AngleFlowerPanel", false);
        ShowControl("AngleFlowerPanel", false);
        return;
    }
    const CPlayerInfo* own = room.ownSeat < SEATS ? room.seatPlayers[room.ownSeat] : nullptr;
    // A ready player who is not the master keeps the panel in view but cannot change it. The
    // master is exempt, and a place without a player record goes on to the checks below.
    if (own && own->readyFlag != 0 && room.ownSeat != room.masterSeat) {
        EnableControl("AngleFlowerPanel", false);
        return;
    }
    if (room.ownSeat >= SEATS) {
        ShowControl("AngleFlowerPanel", false);
        return;
    }
    // Rooms of this kind leave the panel as it stands, neither shown nor hidden.
    if (RoomKind(room) == NO_DROP_ROOM_KIND) return;
    ShowControl("AngleFlowerPanel", true);
    EnableControl("AngleFlowerPanel", true);
}

void CStateRoom::RefreshModePanel(uint8_t a, uint8_t b, uint8_t c) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    const uint8_t kind = GameKind(*room);
    const uint8_t type = RoomType(*room);
    const bool wedding = kind == 4;
    ApplyItemPanelRule(*room);
    CFreeModeState::Update(*room);
    m_freeModePanel.Refresh();
    RefreshDropPanel(*room);
    auto windows = [this](bool zem, bool qk, bool vrm, bool degree) {
        ShowControl("WinRoomModeZem", zem);
        ShowControl("WinRoomModeQK", qk);
        ShowControl("WinRoomModeVRM", vrm);
        ShowControl("WinRoomModeDegree", degree);
    };
    auto enableArrows = [this](bool songs, bool effects) {
        for (const char* name : {"songpre", "songnext"}) EnableControl(name, songs);
        for (const char* name : {"eftpre", "eftnext"}) EnableControl(name, effects);
    };
    // Hit effect 12 is kept only under key mode 5; under another key mode it falls back to 0.
    auto dropTwelve = [room] {
        if (room->hitEffect == 12 && room->GetKeyMode() != 5) room->hitEffect = 0;
    };
    // The game kind is tested before the room type, and kinds 1 and 2 return early. The type
    // branches below are therefore reached only by the other kinds.
    if (kind == 1) {
        room->hitEffect = 0;
        ShowHitEffectChoice(0);
        windows(false, true, false, false);
        ShowControl("NewSign4Degree", false);
        for (int i = 0; i < 10; ++i) ShowControl(ModesNumbered("RoomQKMode%d", i), false);
        if (room->qkSubMode < 10) ShowControl(ModesNumbered("RoomQKMode%d", room->qkSubMode), true);
        // Sub-mode 4 shows two labels, its own RoomQKMode4 and RoomQKMode3 with it.
        if (room->qkSubMode == 4) ShowControl("RoomQKMode3", true);
        enableArrows(false, false);
        ShowControl("songlevel", false);
        RestartEffect("tranhelp1");
        ShowControl("ButtonMoveUpHelp", true);
        return;
    }
    if (kind == 2) {
        SetViewChoices({"圆型", "方型"}, "圆型");
        room->hitEffect = 0;
        for (int i = 1; i <= 5; ++i) ShowControl(ModesNumbered("drumsound%d", i), false);
        windows(false, false, true, false);
        ShowControl("NewSign4Degree", false);
        enableArrows(true, true);
        ShowControl("RoomVRMMode0", room->variantSubKind == 0);
        RestartEffect("tranhelp1");
        ShowControl("ButtonMoveUpHelp", false);
        ShowHitEffectChoice(room->keyModeHitEffect);
        // Turns the sub-kind into a play mode: 1 gives play mode 2, 2 gives 1 and 3 gives 6. Key
        // mode 6 is forced and the option cleared; a sub-kind of 5 or more changes none of the
        // three.
        static constexpr uint8_t kKeyModePlayModes[] = {0, 2, 1, 6, 7};
        if (room->variantSubKind < 5) {
            room->gameMode = kKeyModePlayModes[room->variantSubKind];
            room->SetKeyMode(6);
            room->showTime = 0;
        }
        return;
    }
    if (type == 2) {
        CUserSettings* settings = CUserSettings::Instance();
        uint8_t view = settings ? settings->GetViewMode() : 0;
        // Type 2 offers only up and down, so the slanted view 1 is turned into 2.
        if (view == 1) view = 2;
        if (settings) {
            // The fixation is worked out from the old view mode and must be set before SetViewMode
            // overwrites it. An old mode 1 gives fixation 1, an old mode 0 or 2 gives 0.
            settings->SetViewFixation(view == 2 && settings->GetViewMode() == 1 ? 1 : 0);
            settings->SetViewMode(view);
        }
        SetViewChoices({"向上", "向下"}, view < 3 ? kModesViewNames[view] : "");
        for (int i = 1; i <= 5; ++i) ShowControl(ModesNumbered("drumsound%d", i), false);
        for (int i = 0; i <= 24; ++i) ShowControl(ModesNumbered("ZANTU_hiteft%d", i), false);
        for (const char* window : {"WinRoomModeZem", "WinRoomModeQK", "WinRoomModeVRM"}) ShowControl(window, false);
        ShowHitEffectChoice(room->hitEffect);
        ShowControl("ButtonMoveUpHelp", true);
        RestartEffect("tranhelp1");
        EnableControl("eftpre", true);
        EnableControl("eftnext", true);
        HideModeLabels();
        return;
    }
    if (type == 4 || type == 1) {
        if (type == 4) {
            // Type 4 does not keep hit effect 11; it is put back to 0 before the choice is shown.
            if (room->hitEffect == 11) room->hitEffect = 0;
            ShowHitEffectChoice(room->hitEffect);
        }
        windows(false, false, false, true);
        ShowControl("NewSign4Degree", true);
        room->keyModeHitEffect = 0;
        dropTwelve();
        room->SetKeyMode(room->savedKeyMode);
        // Covers mode 4 as well, so the room ends with mode 0 and option 1 even when the server
        // saved the other form.
        ModesTakeSavedPlayMode(*room);
        enableArrows(true, true);
        SetViewChoices({"向上", "倾斜", "向下"}, "向上");
        HideModeLabels();
        ShowControl("LbDegreeMode", a == 0);
        RestartEffect("tranhelp1");
        ShowControl("ButtonMoveUpHelp", true);
        return;
    }
    if (type == 3) {
        if (!m_bModeButtonsRaised) {
            // Raised once: a later refresh in the same room keeps them where they are.
            for (const char* name : {"cancel_ready", "ready", "start"})
                if (Ctl2D::CCtlBase* button = Control(name)) button->m_fY -= kModesRaise;
            m_bModeButtonsRaised = 1;
        }
        windows(true, false, false, false);
        ShowControl("winAngelDA", true);
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->ownPlayer : nullptr;
        for (int i = 1; i <= 15; ++i) ShowControl(ModesNumbered("DAContent%d", i), false);
        // The contents count from 1 and the kind from 0, so kind 0 shows DAContent1. All fifteen
        // are hidden first, or the last one would stay beside it.
        if (own) ShowControl(ModesNumbered("DAContent%d", own->angelKind + 1), true);
        room->keyModeHitEffect = 0;
        dropTwelve();
        room->SetKeyMode(room->savedKeyMode);
        room->gameMode = room->savedGameMode;
        room->showTime = room->savedShowTime;
        SetViewChoices({"向上", "倾斜", "向下"}, "向上");
        HideModeLabels();
        ShowControl("mode1", true);
        RestartEffect("tranhelp2");
        return;
    }
    // Plain rooms: dance and wedding.
    if (kind == 0) {
        room->keyModeHitEffect = 0;
        dropTwelve();
    }
    room->SetKeyMode(room->savedKeyMode);
    // Only a saved mode 4 rewrites the play mode here; otherwise just the option is taken over and
    // gameMode keeps its value.
    if (room->savedGameMode == 4) ModesTakeSavedPlayMode(*room);
    else room->showTime = room->savedShowTime;
    windows(true, false, false, false);
    ShowControl("NewSign4Degree", false);
    for (const char* arrow : {"songpre", "songnext", "eftpre", "eftnext"}) EnableControl(arrow, true);
    SetViewChoices({"向上", "倾斜", "向下"}, "向上");
    HideModeLabels();
    // Picks the label in three steps, a later one winning: the key mode b over the play mode a,
    // then the play modes 7, 8 and 11, then ShowTime. With a 1 and b 3, n is 7 and the label
    // mode8; with a 7 and b 3, n is 11 and the label mode12; with a 0 and c 1, n is 4 and the
    // label mode5.
    int n = a;
    if (b == 2) n = 3;
    else if (b == 3) n = 7;
    else if (b == 4) n = 8;
    else if (b == 5) n = 9;
    if (a == 7) n = 11;
    else if (a == 8) n = 12;
    else if (a == 11) n = 13;
    if (a == 0 && c == 1) n = 4;
    const std::string label = n >= 0 && n < 14 ? ModesNumbered("mode%d", n + 1) : std::string();
    auto showLabel = [&] { ShowControl(wedding ? std::string("mode_wendding") : label, true); };
    // Key mode 4 offers a drum sound in place of a hit effect, so the pictures of both effect sets
    // are hidden and the usual effect choice at the end is not reached.
    if (b == 4) {
        for (int i = 1; i <= 12; ++i) ShowControl(ModesNumbered("hiteft%d", i), false);
        for (int i = 0; i <= 24; ++i) ShowControl(ModesNumbered("ZANTU_hiteft%d", i), false);
        ShowDrumSoundChoice(room->drumSound, false);
        showLabel();
        RestartEffect("tranhelp1");
        ShowControl("ButtonMoveUpHelp", true);
        return;
    }
    if (b == 3) {
        // Only difficulty 0 uses the computed label; the others have the separate mode7_hard.
        if (room->difficulty == 0) showLabel();
        else ShowControl("mode7_hard", true);
        RestartEffect("tranhelp1");
        ShowControl("ButtonMoveUpHelp", true);
        EnableControl("songpre", false);
        EnableControl("songnext", false);
        // This key mode fixes the hit effect at 1 and has its song arrows disabled.
        room->hitEffect = 1;
    } else {
        showLabel();
        if (a == 8) {
            ShowControl("ButtonMoveUpHelp", true);
            RestartEffect("tranhelp1");
        } else {
            RestartEffect("tranhelp2");
        }
        EnableControl("songpre", true);
        EnableControl("songnext", true);
        // Effect 11 does not go with these modes. Play mode 5 under key mode 0 or 2 replaces it
        // with 1, key mode 5 with 12; under key mode 6 it is the separate effect 23 that becomes
        // 24.
        if ((b == 0 || b == 2) && a == 5 && room->hitEffect == 11) room->hitEffect = 1;
        if (b == 5 && room->hitEffect == 11) room->hitEffect = 12;
        if (b == 6 && room->keyModeHitEffect == 23) room->keyModeHitEffect = 24;
    }
    if (a == 8 && room->hitEffect == 11) room->hitEffect = 1;
    // Comes last, so that the choice shows the effect after all the replacements above.
    ShowHitEffectChoice(room->GetKeyMode() == 6 ? room->keyModeHitEffect : room->hitEffect);
}

// View choice.

void CStateRoom::OnViewChoiceButton(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    Ctl2D::CCtlBase* list = Control("chose_list");
    if (!list) return;
    list->Show(!list->IsShown());
    // IsShown already gives the new state here: start and ready are disabled while the list is
    // open and enabled once it is closed.
    EnableControl("start", !list->IsShown());
    EnableControl("ready", !list->IsShown());
}

void CStateRoom::OnViewChoicePick(Ctl2D::CCtlElement*, uint32_t row) { OnViewChoiceList(static_cast<int32_t>(row)); }

void CStateRoom::OnViewChoiceList(int32_t row) {
    CRoomInfo* room = CRoomInfo::Instance();
    CUserSettings* settings = CUserSettings::Instance();
    auto* combo = dynamic_cast<Ctl2D::CCtlComboButton*>(Control("chose_list"));
    // Only the rows the list holds can be chosen.
    if (!room || !combo || row < 0 || static_cast<size_t>(row) >= combo->GetButtons().size()) return;
    if (GameKind(*room) == 2) {
        SetText("CurChose", row == 0 ? "圆型" : "方型");
        if (settings) {
            settings->SetViewFixation(1);
            settings->SetZantuNoteShape(row);
        }
    } else if (RoomType(*room) == 2) {
        // The list has two rows in type 2, so row 1 means down, which is view 2; row 0 stays view
        // 0.
        const uint8_t view = row == 1 ? 2 : static_cast<uint8_t>(row);
        if (settings) {
            settings->SetViewFixation(row == 1 ? 1 : 0);
            settings->SetViewMode(view);
        }
        if (view < 3) SetText("CurChose", kModesViewNames[view]);
    } else {
        if (settings) {
            settings->SetViewMode(static_cast<uint8_t>(row));
            // Down, row 2, is the one view that turns the fixation on here; the other rows turn it
            // off.
            settings->SetViewFixation(row == 2 ? 1 : 0);
        }
        if (row < 3) SetText("CurChose", kModesViewNames[row]);
    }
    combo->Show(false);
    // Undoes the disabling done when the list was opened, but by role: start only for the master,
    // ready only for a place among the seats.
    EnableControl("start", ModesIsMaster(*room));
    EnableControl("ready", room->ownSeat < SEATS);
}

// Scenes.

void CStateRoom::SetScene(int32_t scene, uint8_t random) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    const uint8_t type = RoomType(*room);
    const bool wedding = GameKind(*room) == 4;
    // Scene 38 is settled before the type is looked at, and the numbered pictures are left alone.
    if (scene == 38) {
        ShowControl("scene_Hunter", true);
        return;
    }
    if (type == 2) {
        room->sceneId = 38;
        ShowControl("randomscene", false);
        return;
    }
    ShowControl("scene_Space", false);
    // Type 4 shows the space scene whatever scene was asked for, and writes 37 back so that the
    // room data agrees.
    if (scene == 37 || type == 4) {
        ShowControl("scene_Space", true);
        if (type == 4) room->sceneId = 37;
        ShowControl("randomscene", false);
        return;
    }
    for (int i = 0; i < kModesSceneCount; ++i) ShowControl(ModesNumbered("scene%d", i), false);
    ShowControl("sc_zantu", false);
    ShowControl("sc_heibai", false);
    ShowControl("randomscene", random != 0);
    if (random != 0) {
        // A random scene shows just its sign and no picture. A wedding room goes on, since its own
        // picture replaces the sign.
        if (!wedding) return;
        ShowControl("randomscene", false);
    }
    std::string picture;
    // Scenes 256 and 257 have named pictures and 0 to 36 numbered ones: scene 12 gives scene12,
    // while 40 gives none and ends at the warning.
    if (scene == 256) picture = "sc_zantu";
    else if (scene == 257) picture = "sc_heibai";
    else if (scene >= 0 && scene < kModesSceneCount) picture = ModesNumbered("scene%d", scene);
    if (picture.empty()) {
        // The server's scene: one the client has no picture of shows none.
        LOG_WARNING("CStateRoom::SetScene", "a scene without a picture is not shown");
        return;
    }
    // A wedding room hides the scene's picture and shows its own in its place, but only for a
    // scene that has a picture.
    ShowControl(picture, !wedding);
    if (wedding) ShowControl("scenewendding", true);
}

void CStateRoom::OnSceneNtf() {
    if (const CRoomInfo* room = CRoomInfo::Instance()) SetScene(room->sceneId, room->sceneFlag);
}

void CStateRoom::OnCatchBallButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance();
    if (!hunt) return;
    // Stays -1, meaning no ball, when the player has none or the click came from another control.
    // The selection is stored and sent in that case too.
    int32_t ball = -1;
    if (hunt->HasAnyBall()) {
        if (source == Control("btn_catchball_next")) ball = hunt->NextBall();
        else if (source == Control("btn_catchball_prev")) ball = hunt->PrevBall();
    }
    hunt->SetSelectedBall(ball);
    hunt->SendBallEquip();
}
