// The waiting room's screen: every named control and effect of "Room\VogRoom.xml" and of the
// pop-up menu is looked up once and kept, given its first state and its handlers.
#include <cstdio>
#include <vector>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/UIEffect.h"
#include "VogUIMgr.h"
#include "MsgHelpers.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/ProifoTable.h"
#include "data/RoomInfo.h"
#include "store/AngelBadgeMgr.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "state/room/RoomChatBubbles.h"
#include "state/room/StateRoom.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

namespace {

// One row stands for a single control or for a numbered run of them. FindControls walks the rows
// and builds the names, so a control is added to the room by adding a row here.
struct RoomControlFamily {
    const char* name;  // with "%d" for a numbered family
    // Both ends are included. {"AvatarView%d", 1, 6} gives AvatarView1 to AvatarView6, and 0, 0
    // gives exactly one lookup. Some families count from 0 and others from 1, so loops elsewhere
    // must use the same bounds.
    int first, last;
    // A missing optional control is skipped silently and gets no entry in m_controls. A missing
    // control without this mark raises an error in FindControls.
    bool optional;
};

// Every control the room keeps, in the order the screen is built.
constexpr RoomControlFamily kRoomControls[] = {
    {"Pop_Menu", 0, 0, true}, {"winletter", 0, 0, false}, {"LetterEft", 0, 0, false}, {"Pop_Button", 0, 0, false},
    {"LoudSpeaker", 0, 0, false}, {"MusicName", 0, 0, false},
    // Seat labels.
    {"AvatarView%d", 1, 6, false}, {"AvatarName%d", 0, 5, false}, {"AvatarAngelValue%d", 0, 5, false},
    {"AvatarAngelXin%d", 0, 5, false}, {"Friend%d", 0, 5, false}, {"FriendValue%d", 0, 5, false},
    {"AvatarAngel%d", 0, 5, false}, {"AvatarAngelIcon%d", 0, 5, true},
    // Side panels, input catchers and view choice.
    {"uihide", 0, 0, false}, {"uidisplay", 0, 0, false}, {"shortcut", 0, 0, false}, {"win%d", 1, 4, false},
    {"chose", 0, 0, false}, {"chose_list", 0, 0, false}, {"CurChose", 0, 0, false}, {"RoomLabel18", 0, 0, false},
    {"RoomLabel216", 0, 0, false}, {"wintime", 0, 0, false}, {"time_minute", 0, 0, false},
    {"time_second", 0, 0, false},
    // Battle items.
    {"winItem", 0, 0, false}, {"winItemtype", 0, 0, false}, {"sellattack", 0, 0, false}, {"selldefend", 0, 0, false},
    {"sellfree", 0, 0, false}, {"attacktype", 0, 0, false}, {"defendtype", 0, 0, false}, {"freetype", 0, 0, false},
    {"GB_remain", 0, 0, false}, {"juese", 0, 0, false}, {"Itemhide", 0, 0, false}, {"Itemshow", 0, 0, false},
    {"isAuto", 0, 0, false}, {"notAuto", 0, 0, false}, {"ItemBG", 0, 0, false}, {"ziyouBG", 0, 0, false},
    {"price%d", 0, 14, false}, {"type%d", 0, 14, false}, {"attacker%d", 0, 5, false}, {"defender%d", 0, 5, false},
    // Drop items.
    {"AngleFlowerPanel", 0, 0, true}, {"AFinfo", 0, 0, false}, {"AFitemPic_%d", 0, 3, false},
    {"AFitemNum", 0, 0, true}, {"AFinfoHide", 0, 0, true}, {"AFinfoShow", 0, 0, true}, {"AFitemLeft", 0, 0, true},
    {"AFitemRight", 0, 0, true}, {"AFUseLeft", 0, 0, true}, {"AFUseRight", 0, 0, true},
    // Room information and chat record.
    {"wintime2", 0, 0, false}, {"time_minute2", 0, 0, false}, {"time_second2", 0, 0, false},
    {"servername", 0, 0, false}, {"channelnum", 0, 0, false}, {"roomid", 0, 0, false}, {"chatmode", 0, 0, false},
    {"friendchatmode", 0, 0, false}, {"Familychatmode", 0, 0, false}, {"winRecord", 0, 0, false},
    {"OpenRecord", 0, 0, false}, {"CloseRecord", 0, 0, false}, {"RecordChatList", 0, 0, false},
    // Song panel and scenes.
    {"dancemode1", 0, 0, false}, {"hiteftname", 0, 0, false}, {"songspeed", 0, 0, false}, {"songid", 0, 0, false},
    {"songbpm", 0, 0, false}, {"songDifficulty", 0, 0, false}, {"song's Bmp", 0, 0, false}, {"songname", 0, 0, false},
    {"scene%d", 0, 36, false}, {"randomscene", 0, 0, false}, {"sc_zantu", 0, 0, false}, {"sc_heibai", 0, 0, false},
    {"scenewendding", 0, 0, true}, {"scene_Hunter", 0, 0, false}, {"scene_Space", 0, 0, false},
    // Mode windows.
    {"WinRoomModeDegree", 0, 0, false}, {"LbDegreeMode", 0, 0, false}, {"NewSign4Degree", 0, 0, false},
    {"winAngelDA", 0, 0, false}, {"DAtest%d", 0, 2, false}, {"DAContent%d", 1, 15, false},
    {"WinRoomModeZem", 0, 0, false}, {"WinRoomModeQK", 0, 0, false}, {"RoomQKMode%d", 0, 9, false},
    {"WinRoomModeVRM", 0, 0, false}, {"RoomVRMMode%d", 0, 0, false}, {"mode%d", 1, 14, false},
    {"mode7_hard", 0, 0, false}, {"mode_wendding", 0, 0, false},
    // Help and view buttons.
    {"ButtonMoveUpHelp", 0, 0, false}, {"disabble", 0, 0, false}, {"revdis", 0, 0, false}, {"Lean", 0, 0, false},
    {"Normal", 0, 0, false},
    // Hit effects, teams and steppers.
    {"hiteft%d", 1, 13, false}, {"ZANTU_hiteft%d", 0, 24, false}, {"drumsound%d", 1, 5, false},
    {"teamA", 0, 0, false}, {"teamB", 0, 0, false}, {"teamC", 0, 0, false}, {"teamFreedom", 0, 0, false},
    {"songlevel", 0, 0, false}, {"songpre", 0, 0, false}, {"songnext", 0, 0, false}, {"eftpre", 0, 0, false},
    {"eftnext", 0, 0, false}, {"expression1", 0, 0, false},
    // Tool buttons.
    {"setting", 0, 0, false}, {"RoomPet", 0, 0, false}, {"babytest", 0, 0, false}, {"tools", 0, 0, false},
    {"invite", 0, 0, false}, {"roomname", 0, 0, true}, {"close%d", 0, 5, false},
    // Seats.
    {"AvatarCtl%d", 1, 6, true}, {"AvatarDatoutie%d", 1, 6, true}, {"charready%d", 0, 5, true},
    {"havepet%d", 0, 5, true}, {"master%d", 0, 5, true}, {"paduser%d", 0, 5, true}, {"lightha%d", 0, 5, true},
    {"lighthb%d", 0, 5, true}, {"lightla%d", 0, 5, true}, {"lightlb%d", 0, 5, true},
    // Chat.
    {"ChatEdit", 0, 0, false}, {"AllChatList", 0, 0, false}, {"FriendChatList", 0, 0, false},
    {"FamilyChatList", 0, 0, false}, {"ChatSendButton", 0, 0, false},
    // Feature buttons.
    {"WingButton", 0, 0, true}, {"BangleButton", 0, 0, true}, {"NotesButton", 0, 0, false},
    {"NotesButtonFlash", 0, 0, false}, {"ClosetButton", 0, 0, false}, {"help", 0, 0, false},
    {"roomexchange", 0, 0, false}, {"roomangel", 0, 0, false}, {"leaveroom", 0, 0, false},
    {"changeroomname", 0, 0, false}, {"CohabitInfos", 0, 0, false}, {"cancel_ready", 0, 0, false},
    {"songselect", 0, 0, false}, {"ready", 0, 0, false}, {"start", 0, 0, false}, {"look", 0, 0, false},
    {"play", 0, 0, false},
    // The pet menu of the pop-up menu.
    {"dongzuoxuanze", 0, 0, false}, {"combo", 0, 0, false}, {"dongzuobody", 0, 0, false},
    // Cheer bands, room-mode labels and honour panel.
    {"CheerbandAmount", 0, 0, false}, {"Cheerband%d", 0, 11, false}, {"colorletter%d", 1, 2, false},
    {"Cairen", 0, 0, true}, {"Fmwar", 0, 0, true}, {"Friendroom", 0, 0, true}, {"LTRoom", 0, 0, true},
    {"SwMas", 0, 0, true}, {"unnamed3", 0, 0, false}, {"Lab_showMsg", 0, 0, false},
    {"Win_HonourPanel", 0, 0, false}, {"Scr_HonourFullList", 0, 0, true}, {"Avt_HonourFull_%d", 0, 9, true},
    // Rings.
    {"ztm_ring1_left", 0, 0, false}, {"ztm_ring1_right", 0, 0, false}, {"ztm_ring2_left", 0, 0, false},
    {"ztm_ring2_right", 0, 0, false}, {"ztm_ring_name%d", 1, 2, false}, {"ztm_ring_%d", 1, 6, false},
    {"win_ztm_ring", 0, 0, false},
    // Hunter panel and notice window.
    {"btn_catchball_prev", 0, 0, false}, {"btn_catchball_next", 0, 0, false}, {"win_catchball", 0, 0, false},
    {"win_hunttool", 0, 0, false}, {"lbl_catchball", 0, 0, false}, {"HunterPanel", 0, 0, false},
    {"NormalPanel", 0, 0, false}, {"lbl_huntcard_open%d", 0, 2, false}, {"lbl_huntcard_close%d", 0, 2, false},
    {"lbl_catchballcount", 0, 0, false}, {"lbl_catchballname", 0, 0, false}, {"NoticeDlg", 0, 0, false},
    {"State-Label", 0, 0, false}, {"Dialog-Close", 0, 0, false}, {"TheBoss", 0, 0, true},
    // The love-house photo's viewers and its label.
    {"Avt_Host", 0, 0, true}, {"Avt_Partner", 0, 0, true}, {"lbl_Avt_photo", 0, 0, true},
};

// Unlike the controls, effects have no required mark: a name that is not found is left out of
// m_effects without an error, so users of an effect have to expect null.
constexpr const char* kRoomEffects[] = {
    "AlphaTran", "tranwin52", "tranhelp1", "tranhelp2", "tranwin11", "tranwin21", "tranwin31", "tranwin12",
    "tranwin22", "tranwin32", "ui_tranwin11", "ui_tranwin12", "ui_tranwin21", "ui_tranwin22", "ui_tranwin31",
    "ui_tranwin32",
};

// Buttons whose hover sound goes on and click sound off; then those with only the hover sound on.
constexpr const char* kRoomQuietButtons[] = {
    "setting", "RoomPet", "tools", "invite", "NotesButton", "NotesButtonFlash", "ClosetButton", "roomexchange",
    "roomangel", "leaveroom", "changeroomname", "CohabitInfos", "songselect", "start",
};

// The position in this table is the award index that ShowNotice reads from the room: 0 is 小麦 and
// 24 is 精灵之翼. Reordering or inserting an entry changes which material the notice names.
constexpr const char* kRoomMaterials[] = {
    "小麦", "玫瑰花蜜", "菊花蜜", "牛奶", "黑松露", "小牛皮", "小羊皮", "玻璃", "铜片", "卡纸", "染色剂", "万能火药",
    "浮云碎片", "质感绒布", "粘稠药水", "神奇药水", "天使丝线", "黄金粉末", "轻便粉末", "幻影粉末", "初级炼金石",
    "中级炼金石", "高级炼金石", "完璧石", "精灵之翼",
};

// Entry i becomes the text of RoomQKMode<i>. SetFirstStates reads exactly ten entries, so the
// table must not get shorter than that loop.
constexpr const char* kRoomQkModes[] = {"普通单人", "自由模式", "同步模式4K", "同步模式8K", "同步4键",
                                        "Crazy11模式4K", "Crazy11模式8K", "伙伴普通", "伙伴高级", "家族徽章战"};
// The controls count from 1 but this table from 0: mode1 shows entry 0 and mode14 shows entry 13.
// Entries 10 and 11 hold the same text because mode11 and mode12 share it.
constexpr const char* kRoomModeTexts[] = {"普通模式", "PK模式", "搭档模式", "反键模式", "SHOW TIME 模式",
                                          "激战模式", "宠舞模式", "灿舞模式 (普通)", "激鼓模式", "六键模式",
                                          "家族徽章战", "家族徽章战", "宝石对战", "自由模式"};
// The order is shared by two uses: the buttons of chose_list by position, and the view mode number
// from the user settings, whose text goes into CurChose. Both must keep the same numbering.
constexpr const char* kRoomViewNames[] = {"向上", "倾斜", "向下"};
constexpr uint32_t kRoomModeShadow = 0xFFFFFEDA;

// SetFirstStates, ApplyTeamRule and ApplyRoomSwitches switch these four together, so a button
// added here follows all of their rules.
constexpr const char* kRoomTeamButtons[] = {"teamA", "teamB", "teamC", "teamFreedom"};

// The hunting cards' items, one per card of the hunter panel.
constexpr int32_t kRoomFirstHuntCard = 101028;

}  // namespace

// A format without "%d" comes back unchanged, since snprintf ignores the surplus argument; that
// lets single controls and numbered ones share one path. Names longer than 63 characters would be
// cut to fit the buffer.
std::string RoomNumbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The handler is appended to the control's command listeners, not put in place of an earlier one,
// so binding the same pair twice adds it twice.
template <class Method>
void CStateRoom::BindClick(const std::string& name, Method method) {
    // An absent control is passed over quietly, which lets callers bind optional controls without
    // checking first.
    if (Ctl2D::CCtlBase* control = Control(name))
        control->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, method));
}

// Fills m_controls and m_effects by name. It has to come before BindControls and SetFirstStates,
// which reach the controls by those names.
void CStateRoom::FindControls() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Without the UI manager nothing is looked up and m_bScreenBuilt stays as it was.
    if (!ui) return;
    for (const RoomControlFamily& family : kRoomControls) {
        for (int n = family.first; n <= family.last; ++n) {
            // The finished name, not the pattern, is the key in the map: "Friend%d" with n = 3 is
            // stored and later asked for as "Friend3".
            const std::string name = RoomNumbered(family.name, n);
            Ctl2D::CCtlBase* control = ui->FindControl(name);
            if (!control && !family.optional)
                THROW_ERROR("CStateRoom::Initialize", "Can't find control: Name=%s", name.c_str());
            if (control) m_controls[name] = control;
        }
    }
    for (const char* name : kRoomEffects)
        if (CUIEffect* effect = ui->FindAnimation(name)) m_effects[name] = effect;
    // Set last, after the lookups, so the flag does not announce a screen whose controls are still
    // being collected.
    m_bScreenBuilt = 1;
}

// Joins handlers and sounds to the controls already found. The ready, room, item and honour groups
// have binding methods of their own, called from here.
void CStateRoom::BindControls() {
    BindClick("LoudSpeaker", &CStateRoom::OnIgnoredClick);
    BindClick("uihide", &CStateRoom::OnUiHideClick);
    BindClick("uidisplay", &CStateRoom::OnUiDisplayClick);
    BindClick("leaveroom", &CStateRoom::OnLeaveRoomButtonClick);
    BindClick("Dialog-Close", &CStateRoom::OnNoticeCloseClick);
    BindReadyStart();
    BindRoomButtons();
    BindItemControls();
    BindHonourControls();
    // The end of this one effect is what sets m_bLeaving, through OnTransitionFinished. If the
    // effect was not found, no listener is added and that path does not set the flag.
    if (CUIEffect* closing = Effect("tranwin12"))
        closing->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CStateRoom::OnTransitionFinished));
    for (const char* name : kRoomQuietButtons) {
        // The cast gives null both for an absent control and for one that is not a button, and
        // either is skipped.
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(Control(name))) {
            button->m_bHoverSoundOn = 1;
            button->m_bCommandSoundOn = 0;
        }
    }
    // The click sound setting of these three is left as it stands; just the hover sound is
    // switched on.
    for (const char* name : {"ready", "look", "play"})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(Control(name))) button->m_bHoverSoundOn = 1;
    // Their handlers play sound effects 230 and 231 themselves, so the button's own click sound
    // would be heard on top of them.
    for (const char* name : {"uihide", "uidisplay"})
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(Control(name))) button->m_bCommandSoundOn = 0;
}

// Puts every group of controls into its opening state from the room's data. Blanket hides and
// default texts come first in a group and the room's exceptions after them, so moving a line up
// can let a default overwrite an exception.
void CStateRoom::SetFirstStates(const CRoomInfo& room) {
    const uint8_t type = RoomType(room);
    const uint16_t kind = RoomKind(room);
    // This comes from the state's own flag, not from the room passed in, so m_bSystemRoom must be
    // settled before the call. The invite button further down tests the room's kind instead.
    const bool system = m_bSystemRoom != 0;
    // Banners and music.
    for (const char* name : {"Pop_Menu", "winletter", "LetterEft"}) ShowControl(name, false);
    if (Ctl2D::CCtlBase* letter = Control("LetterEft")) letter->m_bStretch = 1;
    EnableControl("Pop_Menu", false);
    if (type == 3) EnableControl("LoudSpeaker", false);
    if (auto* music = dynamic_cast<Ctl2D::CCtlLabel*>(Control("MusicName"))) music->SetShowMode(5);
    SetShadow("MusicName", 1, 0xFF335400);
    CNowPlayingLabel::MakeDue(LocalNow());
    // Seat labels.
    std::vector<PicRecord> teamFrames;
    // The frames are loaded for room type 3 alone. In other types, or without a picture manager,
    // the list stays empty and the seat loop leaves the plates' pictures as they are.
    if (type == 3 && g_pUIPicMgr) g_pUIPicMgr->GetPic("Room\\Team.an", &teamFrames);
    // Seat labels count from 0 here, while AvatarView, AvatarCtl and AvatarDatoutie count from 1.
    for (int s = 0; s < SEATS; ++s) {
        for (const char* name : {"AvatarAngelValue%d", "AvatarAngelXin%d", "Friend%d", "FriendValue%d", "AvatarAngel%d"})
            ShowControl(RoomNumbered(name, s), false);
        // This room's seat panel never gives the plates a team: they keep the first plate.
        if (teamFrames.empty()) continue;
        for (const char* name : {"AvatarName%d", "AvatarAngel%d"})
            if (auto* plate = dynamic_cast<Ctl2D::CCtlStatic*>(Control(RoomNumbered(name, s))))
                plate->SetFrame(teamFrames[0]);
    }
    m_nFriendLabelStamp = plat::timeGetTime();
    m_bFriendLabelToggle = 1;
    // A certification's outcome is the play's news: the seats' angel badges start out hidden here.
    if (CAngelBadgeMgr* badges = CAngelBadgeMgr::Instance()) {
        badges->m_bActive = 0;
        badges->m_bSecondFlag = 0;
    }
    // Side panels and view choice.
    ShowControl("uidisplay", false);
    ShowControl("chose_list", false);
    if (auto* combo = dynamic_cast<Ctl2D::CCtlComboButton*>(Control("chose_list"))) {
        // The count is set before the buttons are fetched, because the texts are written into the
        // buttons the control then holds. The loop stops at the shorter of that list and the three
        // names.
        combo->SetButtonCount(3);
        const auto& buttons = combo->GetButtons();
        for (size_t i = 0; i < buttons.size() && i < 3; ++i) buttons[i]->SetText(kRoomViewNames[i]);
    }
    const CUserSettings* settings = CUserSettings::Instance();
    // Without settings the view falls back to 0, which shows 向上. A stored number outside 0 to 2
    // would run past the names, so it leaves the CurChose text untouched.
    const int view = settings ? settings->GetViewMode() : 0;
    if (view >= 0 && view < 3) SetText("CurChose", kRoomViewNames[view]);
    ShowControl("wintime", system);
    // Battle items.
    ShowControl("winItem", PlayMode(room) == 5);
    for (const char* name : {"winItemtype", "ziyouBG"}) ShowControl(name, false);
    ShowControl("ItemBG", true);
    SetText("GB_remain", "0 G");
    for (int i = 0; i < 15; ++i) {
        SetText(RoomNumbered("price%d", i), "");
        SetText(RoomNumbered("type%d", i), "");
    }
    for (int s = 0; s < SEATS; ++s) {
        ShowControl(RoomNumbered("attacker%d", s), false);
        ShowControl(RoomNumbered("defender%d", s), false);
    }
    // These refreshes follow the resets above, so what they show or write is not wiped by the
    // blank texts and hidden labels.
    ShowReleaseMode();
    RefreshItemPanel();
    RefreshCheerPanel();
    // Drop items.
    ShowControl("AngleFlowerPanel", kind != NO_DROP_ROOM_KIND);
    ShowControl("AFinfo", false);
    static const char* const kDropTips[] = {
        "关闭：游戏过程中将不会掉落特殊notes。",
        "天使花束：选择后游戏中会掉落天使花束notes，击中后可以在结算时赠送给同局的异性。（赠送成功将扣取费用）。",
        "普通寻宝袋：双击打开有机会得到1把钥匙和1个宝箱", "高级寻宝袋：双击打开有机会得到10把钥匙和5个宝箱"};
    // All four pictures get their tip, but just AFitemPic_0, the "closed" choice, starts out
    // visible.
    for (int i = 0; i < 4; ++i) {
        ShowControl(RoomNumbered("AFitemPic_%d", i), i == 0);
        SetTip(RoomNumbered("AFitemPic_%d", i), kDropTips[i]);
    }
    ShowControl("AFitemNum", true);
    SetText("AFitemNum", "1000G");
    for (const char* name : {"AFinfoHide", "AFitemLeft", "AFitemRight", "AFUseLeft", "AFUseRight"}) ShowControl(name, true);
    ShowControl("AFinfoShow", false);
    // Called after the drop item defaults, so the current choice has the last word over them.
    ShowDropChoice();
    // The request carries no fields beyond its id. A system room sends a further one,
    // MSG_ROOM_LOADED3_REQ, from ApplyRoomSwitches.
    SendToServer(CMsg(MSG_ROOM_LOADED_REQ), 1);
    // Room information and chat record.
    ShowControl("wintime2", type == 3);
    for (const char* name : {"servername", "channelnum", "roomid"}) SetShadow(name, 2, 0xFF1263A1);
    SetText("servername", room.channelGroupName);
    SetText("channelnum", room.channelName);
    SetText("roomid", std::to_string(room.roomNumber));
    // The chat record starts closed: the open button is visible while the close button and the
    // list are hidden. The two buttons take turns, so they should change together.
    ShowControl("OpenRecord", true);
    ShowControl("CloseRecord", false);
    ShowControl("RecordChatList", false);
    for (const char* list : {"AllChatList", "FriendChatList", "FamilyChatList", "RecordChatList"})
        SetShadow(list, 1, 0xFF373737);
    // The friend and family lists are disabled as well as hidden, which leaves AllChatList as the
    // chat list in use at the start.
    for (const char* list : {"FriendChatList", "FamilyChatList"}) {
        ShowControl(list, false);
        EnableControl(list, false);
    }
    EnableControl("ChatEdit", true);
    // Rooms of type 2 greet the player with the hunting hint, written as a line of the general
    // chat list.
    if (type == 2)
        if (auto* all = dynamic_cast<Ctl2D::CCtlTextList*>(Control("AllChatList")))
            all->AddText(
                "欢迎您进入狩猎模式等待房间，在游戏过程中，当怪兽血量不断减少的同时，捕获的概率将逐渐增大，你可以按“SPACE键”"
                "使用狩猎球来捕获它，成功后将获得亲密度，累计亲密度您就可以携带它啦，赶快行动吧~",
                0, false);
    // Song panel, scenes and mode windows.
    for (const char* name : {"songid", "songbpm", "songDifficulty", "song's Bmp", "songname"})
        SetShadow(name, 2, 0xFFFFFFFF);
    for (const char* name : {"scenewendding", "scene_Hunter", "scene_Space", "LbDegreeMode", "NewSign4Degree",
                             "winAngelDA", "mode7_hard", "mode_wendding", "ButtonMoveUpHelp", "disabble", "revdis",
                             "Lean", "Normal"})
        ShowControl(name, false);
    SetText("LbDegreeMode", "天舞模式");
    SetShadow("LbDegreeMode", 2, kRoomModeShadow);
    // The two families have different ranges: DAtest runs from 0 to 2, DAContent from 1 to 15.
    for (int i = 0; i < 3; ++i) ShowControl(RoomNumbered("DAtest%d", i), false);
    for (int i = 1; i <= 15; ++i) ShowControl(RoomNumbered("DAContent%d", i), false);
    for (int i = 0; i < 10; ++i) {
        SetText(RoomNumbered("RoomQKMode%d", i), kRoomQkModes[i]);
        SetShadow(RoomNumbered("RoomQKMode%d", i), 2, kRoomModeShadow);
    }
    SetText("RoomVRMMode0", "灵键模式");
    SetShadow("RoomVRMMode0", 2, kRoomModeShadow);
    // The fourteen mode labels are given text and shadow while hidden, so showing one later needs
    // no further setup.
    for (int i = 1; i <= 14; ++i) {
        const std::string name = RoomNumbered("mode%d", i);
        ShowControl(name, false);
        SetText(name, kRoomModeTexts[i - 1]);
        SetShadow(name, 2, kRoomModeShadow);
    }
    SetText("mode7_hard", "灿舞模式（高级）");
    SetText("mode_wendding", "婚礼模式");
    SetShadow("mode_wendding", 2, kRoomModeShadow);
    // Hit effect labels start at 1, but the ZANTU ones start at 0 and go up to and including 24.
    for (int i = 1; i <= 13; ++i) ShowControl(RoomNumbered("hiteft%d", i), false);
    for (int i = 0; i <= 24; ++i) ShowControl(RoomNumbered("ZANTU_hiteft%d", i), false);
    // ApplyTeamRule, called further down, also disables these for game kind 4 and runs later, so
    // its result is the one that stays.
    if (GameKind(room) == 4)
        for (const char* team : kRoomTeamButtons) EnableControl(team, false);
    // Tool buttons.
    SetTip("setting", "选项");
    SetTip("RoomPet", "伙伴");
    ShowControl("babytest", false);
    EnableControl("babytest", false);
    SetTip("tools", "道具");
    SetTip("invite", "邀请");
    // Inviting is closed in two separate cases, the system room kind and room type 3; either one
    // is enough.
    if (kind == SYSTEM_ROOM_KIND || type == 3) EnableControl("invite", false);
    // A member room keeps its name in a field of its own. The explicit std::string gives both
    // branches of the choice a common type.
    SetText("roomname", room.memberRoom ? room.roomNameText : std::string(room.roomName));
    for (int n = 1; n <= 6; ++n) ShowControl(RoomNumbered("AvatarDatoutie%d", n), false);
    for (const char* mark : {"charready%d", "havepet%d", "master%d", "paduser%d", "lightha%d", "lighthb%d",
                             "lightla%d", "lightlb%d"})
        for (int s = 0; s < SEATS; ++s) ShowControl(RoomNumbered(mark, s), false);
    // Feature buttons.
    ShowControl("NotesButtonFlash", false);
    EnableControl("NotesButtonFlash", false);
    ShowControl("help", false);
    EnableControl("help", false);
    SetTip("roomexchange", "奖品兑换");
    ShowControl("roomangel", true);
    SetTip("roomangel", "游乐场");
    SetTip("leaveroom", "返回");
    // In a system room the player cannot use this button to go back.
    if (system) EnableControl("leaveroom", false);
    if (kind == NO_DROP_ROOM_KIND) EnableControl("changeroomname", false);
    ShowControl("CohabitInfos", room.memberRoom != 0);
    EnableControl("CohabitInfos", room.memberRoom != 0);
    ShowControl("cancel_ready", false);
    // The own place decides which button appears. Below SEATS it is a play seat and "look" is
    // shown; from SEATS up to PLACES - 1 it is a watcher's place and "play" is shown; at PLACES or
    // above neither is.
    const bool seated = room.ownSeat < SEATS;
    ShowControl("look", seated);
    ShowControl("play", room.ownSeat >= SEATS && room.ownSeat < PLACES);
    // Game kind 4 disables the two buttons but does not hide them, so the one chosen above stays
    // visible without reacting.
    if (GameKind(room) == 4) {
        EnableControl("look", false);
        EnableControl("play", false);
    }
    ApplyTeamRule(room);
    // The pet menu and the room-mode labels.
    for (const char* name : {"dongzuoxuanze", "combo"}) ShowControl(name, false);
    for (int i = 0; i < 12; ++i) ShowControl(RoomNumbered("Cheerband%d", i), false);
    for (const char* name : {"colorletter1", "colorletter2", "Cairen", "Fmwar", "Friendroom", "LTRoom", "SwMas",
                             "Win_HonourPanel"})
        ShowControl(name, false);
    for (int i = 0; i < 10; ++i) ShowControl(RoomNumbered("Avt_HonourFull_%d", i), false);
    // Rings.
    for (const char* name : {"ztm_ring_name1", "ztm_ring_name2"}) ShowControl(name, true);
    static const char* const kRingTips[] = {
        "让所有NOTES以对称的方式左右互换（只在普通或自由模式中有效）",
        "每四小节NOTES键位发生随机变化，直至歌曲结束（只在普通或自由模式中有效）",
        "每小节NOTES键位发生随机变化，直至歌曲结束（只在普通或自由模式中有效）",
        "面板下半部分被黑暗笼罩，NOTES掉落到屏幕中间后消失（只在普通或自由模式中有效）",
        "面板上半部分被黑暗笼罩，NOTES将从屏幕中间出现（只在普通或自由模式中有效）",
        "整个面板都将被黑暗笼罩，只能看清中间很小区域（只在普通或自由模式中有效）"};
    // Tips count from 0 and rings from 1: the first tip, about swapping left and right, goes to
    // ztm_ring_1 and the last to ztm_ring_6.
    for (int i = 0; i < 6; ++i) {
        SetTip(RoomNumbered("ztm_ring_%d", i + 1), kRingTips[i]);
        if (Ctl2D::CCtlBase* ring = Control(RoomNumbered("ztm_ring_%d", i + 1))) ring->m_bStretch = 1;
    }
    ShowControl("win_ztm_ring", KeyType(room) == 6);
    // The hunter panel's three cards tell what they are: the texts of their items.
    if (const CProifoTable* texts = CProifoTable::Instance())
        for (int i = 0; i < 3; ++i) {
            std::string text;
            // The three cards use consecutive ids: card 0 asks for 101028 and card 2 for 101030.
            // An id without a text leaves that card's tip alone.
            if (texts->GetString(static_cast<uint32_t>(kRoomFirstHuntCard + i), text))
                SetTip(RoomNumbered("lbl_huntcard_open%d", i), text);
        }
}

// The cases are tried in order, so play option 1 or game kind 4 wins over room type 2. The first
// case leaves the buttons visible but disabled, the second hides them. The last case enables them
// without showing them, so buttons hidden earlier stay hidden.
void CStateRoom::ApplyTeamRule(const CRoomInfo& room) {
    if (PlayOption(room) == 1 || GameKind(room) == 4) {
        for (const char* team : kRoomTeamButtons) EnableControl(team, false);
    } else if (RoomType(room) == 2) {
        for (const char* team : kRoomTeamButtons) ShowControl(team, false);
    } else {
        for (const char* team : kRoomTeamButtons) EnableControl(team, true);
    }
}

// Takes away what special rooms do not allow and does nothing in an ordinary one. It must run
// after SetFirstStates, which may enable the team buttons and show "look" or "play" again.
void CStateRoom::ApplyRoomSwitches(const CRoomInfo& room) {
    if (RoomType(room) == 3) {
        for (const char* name : {"songselect", "changeroomname", "roomexchange"}) EnableControl(name, false);
        for (const char* name : {"ready", "look", "play", "close0", "NotesButton", "ClosetButton", "tools", "RoomPet"})
            ShowControl(name, false);
        for (const char* team : kRoomTeamButtons) EnableControl(team, false);
        for (int n = 1; n <= 6; ++n) EnableControl(RoomNumbered("AvatarCtl%d", n), false);
        // close0 was hidden just above and close1 to close5 are shown, so the first seat is the
        // one without a close mark.
        for (int n = 1; n <= 5; ++n) ShowControl(RoomNumbered("close%d", n), true);
    }
    // This is a second test, not an else: a system room that is also of type 3 gets both sets of
    // restrictions.
    if (m_bSystemRoom) {
        for (const char* name : {"songselect", "changeroomname"}) EnableControl(name, false);
        for (const char* name : {"ready", "start", "look", "play", "cancel_ready"}) ShowControl(name, false);
        for (const char* team : kRoomTeamButtons) EnableControl(team, false);
        SendToServer(CMsg(MSG_ROOM_LOADED3_REQ), 1);
    }
}

// Handles the material award stored in the room. For an index other than 255 the dialog's
// visibility is not touched here, just its text.
void CStateRoom::ShowNotice(const CRoomInfo& room) {
    const uint8_t index = room.materialAward;
    // 255 means there is no award, so the window is hidden and its text is left as it was.
    if (index == 255) {
        ShowControl("NoticeDlg", false);
        return;
    }
    // An index outside the table shows no text.
    if (index < std::size(kRoomMaterials))
        SetText("State-Label", std::string("恭喜您获得") + kRoomMaterials[index] + " 请去炼金手册查看吧");
}

// Hands the room's chat controls, and the seats' inputs for the bubbles, to the chat manager. The
// edit box and the general list are required; without them the method logs an error and returns
// before attaching or publishing anything.
void CStateRoom::AttachChat() {
    CChatSysMgr* chat = CChatSysMgr::Instance();
    if (!chat) return;
    // A control that is missing or is not a text list becomes null. For the record, friend and
    // family lists that null is passed on to the chat manager.
    auto list = [this](const char* name) { return dynamic_cast<Ctl2D::CCtlTextList*>(Control(name)); };
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(Control("ChatEdit"));
    if (!edit || !list("AllChatList")) {
        LOG_ERROR("CStateRoom::Initialize", "the room's chat controls are not the chat's kinds");
        return;
    }
    // The seats' characters change while the panel stays: each change is told to the chat again.
    const CChatSysMgr::SeatInputs male = m_chatBubbles ? m_chatBubbles->MaleInputs() : CChatSysMgr::SeatInputs{};
    const CChatSysMgr::SeatInputs female = m_chatBubbles ? m_chatBubbles->FemaleInputs() : CChatSysMgr::SeatInputs{};
    // male and female are locals, so the two addresses given here hold only until this method
    // returns.
    chat->AttachPanelRoom(edit, list("RecordChatList"), list("AllChatList"), list("FriendChatList"),
                          list("FamilyChatList"), Control("chatmode"), Control("friendchatmode"),
                          Control("Familychatmode"), Control("expression1"), Control("ChatSendButton"), Control("win4"),
                          &male, &female, nullptr, Control("LoudSpeaker"));
    // Done after the panel is attached, so the chat already has its controls when it is told about
    // the seats' characters.
    PublishSeatActors();
}

// The empty body gives the LoudSpeaker button a command listener that changes nothing.
void CStateRoom::OnIgnoredClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {}

// Folds the side panels away: notes state 1, runs the three closing effects and hides the item
// window whatever the play mode. OnUiDisplayClick is the way back.
void CStateRoom::OnUiHideClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    // Toggle flips the panel and does not set a given state, so hide and display clicks have to
    // alternate. Each button hides itself when clicked, which guards against two of the same in a
    // row.
    m_freeModePanel.Toggle();
    m_nSidePanelState = 1;
    ShowControl("uihide", false);
    for (const char* effect : {"ui_tranwin12", "ui_tranwin22", "ui_tranwin32"}) RestartEffect(effect);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(230);
    ShowControl("winItem", false);
}

// Brings the side panels back and notes state 2. It mirrors OnUiHideClick, with the opening
// effects in place of the closing ones.
void CStateRoom::OnUiDisplayClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    m_freeModePanel.Toggle();
    m_nSidePanelState = 2;
    ShowControl("uidisplay", false);
    // The closing effects are stopped before the opening ones start, so a quick click does not
    // leave both sets running on the same panels.
    for (const char* effect : {"ui_tranwin12", "ui_tranwin22", "ui_tranwin32"}) StopEffect(effect);
    for (const char* effect : {"ui_tranwin11", "ui_tranwin21", "ui_tranwin31"}) RestartEffect(effect);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(231);
    const CRoomInfo* room = CRoomInfo::Instance();
    // The item window returns just for a player on a play seat in play mode 5. A watcher, another
    // mode or a missing room keeps it hidden.
    ShowControl("winItem", room && room->ownSeat < SEATS && PlayMode(*room) == 5);
}

// Other commands of the button are ignored; closing hides the window and keeps its text.
void CStateRoom::OnNoticeCloseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) ShowControl("NoticeDlg", false);
}

// Bound to "tranwin12" alone. The side panels use "ui_tranwin12", a different effect, so folding
// them away does not set this flag.
void CStateRoom::OnTransitionFinished(CUIEffect*) { m_bLeaving = 1; }
