/*
 * Runs a room screen from entry to exit and keeps the table of its dialogs. The constructor copies
 * a few values from the shared CRoomInfo, Prepare loads the picture sets, Initialize builds
 * camera, screen, stage and characters and sends the entry requests, and Leave takes most of that
 * down again. The destructor repeats the removal of portraits, actors and stage, so a room deleted
 * without Leave is cleared too; m_pScene is set to null by whichever comes first. Nearly every
 * step reads CRoomInfo, and several change it for the steps after them, so the order inside
 * Initialize matters.
 */
#include "state/room/StateRoom.h"

#include <algorithm>
#include <iterator>

#include "2DControl/CtlElement.h"
#include "2DControl/CtlTextList.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/ChatLine.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "chat/RoomMemberData.h"
#include "scene/Avatar.h"
#include "scene/AvatarActor.h"
#include "scene/Scene.h"
#include "state/lobby/LobbyCommon.h"
#include "state/room/RoomChatBubbles.h"
#include "state/ScreenDialogs.h"
#include "state/house/HousePlants.h"
#include "state/room/RoomSeatTag.h"
#include "state/social/SocialReplies.h"
#include "sound/SoundPlayer.h"
#include "store/SmallStores.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/EntityNode.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/ServerConfig.h"
#include "system/UIPicMngr.h"

namespace {

void RoomSend(const CMsg& msg) { SendToServer(msg, 1); }

void RoomLoadPics(const char* set) {
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(set, 0);
}

void RoomUnloadPics(const char* set) {
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(set);
}

// The order in which Escape asks the open dialogs to close.
constexpr CStateRoom::Dialog kRoomBackOrder[] = {
    CStateRoom::DLG_MUSIC_SEL,    CStateRoom::DLG_ROOM_NAME,      CStateRoom::DLG_PLAYER_INFO,
    CStateRoom::DLG_MAIL,         CStateRoom::DLG_REFINE,         CStateRoom::DLG_REFINE_EX,
    CStateRoom::DLG_TREASURE_HOUSE, CStateRoom::DLG_RIGHTS_GAME,  CStateRoom::DLG_LOVE_TREE,
    CStateRoom::DLG_RAINBOW,      CStateRoom::DLG_CERTIFICATE,    CStateRoom::DLG_BANGLE_SHOW,
    CStateRoom::DLG_VIP,          CStateRoom::DLG_PET_INFO,       CStateRoom::DLG_RISK_RESULT,
    CStateRoom::DLG_BABY_INFO,    CStateRoom::DLG_OPTION,         CStateRoom::DLG_ITEM,
    CStateRoom::DLG_INVITE,       CStateRoom::DLG_CHEERBAND,      CStateRoom::DLG_MOVE_UP_HELP,
    CStateRoom::DLG_EXCHANGE_AWARD,
};

// The dialogs that go when the room is left (the others stay until the room is deleted).
constexpr CStateRoom::Dialog kRoomLeaveClosed[] = {
    CStateRoom::DLG_COHABIT_TASK, CStateRoom::DLG_THE_BOSS, CStateRoom::DLG_CARNIE,     CStateRoom::DLG_ANGEL_GIFT,
    CStateRoom::DLG_WISH,         CStateRoom::DLG_ANGEL,    CStateRoom::DLG_WISH_LIST, CStateRoom::DLG_WISH_GIFT_LIST,
    CStateRoom::DLG_PIECES,       CStateRoom::DLG_EVENT_INQUIRES,
};

// One band of the entry announcement: `low` is the smallest fame that belongs to it.
// FameAnnouncement puts the name, an opening bracket and the fame between prefix and suffix, which
// is why each suffix begins with the closing bracket.
struct RoomFameLine {
    int32_t low;
    const char* prefix;
    const char* suffix;
    uint32_t colour;
    bool flag;
};

// The entry announcement by fame, highest band first.
constexpr RoomFameLine kRoomFameLines[] = {
    {460944, "紫气环绕，大红大紫的", ")高调登场", 0xFFFFFFFF, true},
    {233088, "脚踩七彩祥云！天皇巨星", ")高调登场", 0xFFFFFFFF, true},
    {121968, "地球人都知道的", ")霸气登场", 0xFF5DFF4C, true},
    {46107, "天空一声巨响！", ")闪亮登场", 0xFFFFFFFF, true},
    {31707, "声名赫赫的", ")华丽登场", 0xFF5DFF4C, true},
    {21312, "无人不知的", ")缤纷登场", 0xFFFFFFFF, true},
    {5280, "大明星", ")华丽现身，鲜花掌声欢迎", 0xFFFFFFFF, true},
    {2952, "云梭红人", ")大驾光临", 0xFFFFFFFF, true},
    {1296, "玩家", ")粉墨登场", 0xFFFFA500, false},
    {312, "玩家", ")闪亮登场", 0xFFFFA500, false},
};

}  // namespace

// The names cross here: RoomKind reads channelGroup, while the field called roomKind is what
// GameKind returns. Use these accessors rather than picking a field by its name.
uint16_t CStateRoom::RoomKind(const CRoomInfo& room) { return room.channelGroup; }

// The room object keeps the game kind in its room kind (1 arrow-sequence, 2 key mode, 4 wedding)
// and the room type in its room class.
uint8_t CStateRoom::GameKind(const CRoomInfo& room) {
    switch (room.roomKind) {
    case 1:
    case 2:
    case 4: return room.roomKind;
    default: return 0;
    }
}

// A class above 4 counts as type 0, so callers need to handle only 0 to 4.
uint8_t CStateRoom::RoomType(const CRoomInfo& room) { return room.roomClass <= 4 ? room.roomClass : 0; }

uint8_t CStateRoom::PlayMode(const CRoomInfo& room) { return room.gameMode; }

uint8_t CStateRoom::KeyType(const CRoomInfo& room) { return room.GetKeyMode(); }

uint8_t CStateRoom::PlayOption(const CRoomInfo& room) { return room.showTime; }

CStateRoom::CStateRoom() {
    UseSimSunChatLineFont();
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        // Free items chosen before a play were for that play only.
        std::fill(std::begin(room->freeItemSlots), std::end(room->freeItemSlots), CRoomInfo::NO_FREE_ITEM);
        // Taken once, at construction. The song and scene draws and the leave button use this
        // copy, while Prepare and Leave ask RoomKind again.
        m_bSystemRoom = RoomKind(*room) == SYSTEM_ROOM_KIND ? 1 : 0;
        m_nSceneId = room->sceneId;
        m_nSceneValue2 = room->sceneFlag;
    }
    // The room loads behind a small picture at the bottom right.
    ShowSmallLoadingPicture();
    // The room starts without the activity panel.
    if (CStateMgr* states = CStateMgr::Instance()) states->SetOverlayDialog(nullptr);
}

CStateRoom::~CStateRoom() {
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        room->materialAward = 255;
        room->materialAward2 = 255;
    }
    // The manager is reset only if it still uses this room's camera, and before the delete, so it
    // never keeps a pointer to a freed camera and another screen's camera is left alone.
    if (g_pCameraMgr && g_pCameraMgr->GetCurrentCamera() == m_pCamera) g_pCameraMgr->Reset();
    delete m_pCamera;
    m_pCamera = nullptr;
    DeleteAllDialogs();
    ReleasePortraits();
    RemoveTaskBillboard();
    for (uint8_t p = 0; p < PLACES; ++p) ClearPlaceActor(p);
    m_pair.snowballEffect.Stop();
    DeleteLooseEmoteLabels();
    if (m_pScene) {
        // The root is taken out of the scene tree before its scene is deleted, or the tree would
        // go on holding a node of a scene that no longer exists.
        CSceneNode* root = m_pScene->GetRootNode();
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pScene;
        m_pScene = nullptr;
    }
    ReleaseHousePhoto();
}

// Takes ownership of the dialog: it is either stored in its slot or deleted here. After false the
// caller must not touch the pointer again.
bool CStateRoom::OpenDialog(Dialog slot, CDlgBase* dialog) {
    if (!dialog) return false;
    // A second opening keeps the dialog on screen; the new one never shows.
    if (m_dialogs[slot]) {
        delete dialog;
        return false;
    }
    // The callback goes through CloseDialog and not DeleteDialog, so a music selection that has to
    // make way still ends the pause of the background music.
    screen_dialogs::CloseLayerHolder(m_dialogs.data(), DLG_COUNT, slot,
                                [this](int other) { CloseDialog(static_cast<Dialog>(other)); });
    m_dialogs[slot] = dialog;
    return true;
}

// A dialog closed for another one leaves the room as its own closing would.
void CStateRoom::CloseDialog(Dialog slot) {
    if (slot == DLG_MUSIC_SEL && m_dialogs[slot])
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PauseBgm(false);
    DeleteDialog(slot);
}

// The bare removal, without the music step of CloseDialog. An empty slot is fine, as deleting null
// does nothing, and the null written afterwards lets OpenDialog fill the slot again.
void CStateRoom::DeleteDialog(Dialog slot) {
    delete m_dialogs[slot];
    m_dialogs[slot] = nullptr;
}

// Warns once for each slot; m_missingLogged keeps repeated clicks from filling the log.
void CStateRoom::OpenMissingDialog(Dialog slot, const char* className) {
    if (m_missingLogged[slot]) return;
    m_missingLogged[slot] = 1;
    LOG_WARNING("CStateRoom", std::string(className) + " is not part of this program");
}

void CStateRoom::DeleteAllDialogs() {
    for (int slot = 0; slot < DLG_COUNT; ++slot) DeleteDialog(static_cast<Dialog>(slot));
}

void CStateRoom::Prepare() {
    const CStateMgr* states = CStateMgr::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    for (const char* set : {"room\\", "roomdlg\\", "invitedlg\\", "Bubble2\\", "myhousedlg\\", "MoveUpHelp\\",
                            "CheerbandDlg\\"})
        RoomLoadPics(set);
    // Leave keeps this set loaded on the way to DANCE_PLAY_STATE, so a room entered from there
    // does not ask for it again.
    if (!states || states->GetPrevStateId() != DANCE_PLAY_STATE) RoomLoadPics("arrow\\");
    RoomLoadPics("DodozCallDlg\\");
    if (room && room->memberRoom) {
        for (const char* set : {"Plant\\", "PlantExpr\\", "PlantTip\\"}) RoomLoadPics(set);
    }
    if (room && RoomKind(*room) == SYSTEM_ROOM_KIND) RoomLoadPics("AngelBadge\\");
    RoomLoadPics("InterMotion\\");
    RoomLoadPics("Baby\\");
}

// True means the player has no place here: the removal has been handled and Initialize must build
// nothing.
bool CStateRoom::EntryGuard(CRoomInfo& room) {
    const uint8_t s = room.ownSeat;
    // 255 is a place not known yet: a play's end empties the seats and the server's room refresh
    // (3014) seats the player again. Any other place outside the sixteen is no seat at all.
    if (s == 255) return false;
    // The range test has to stay first, because it keeps a place such as 20 from indexing the seat
    // arrays. An empty seat counts as lost only with state 0; with state 1, for example, the
    // player may still be filled in later.
    const bool lost = s >= PLACES || room.seatStates[s] == 3 || (!room.seatPlayers[s] && room.seatStates[s] == 0);
    if (!lost) return false;
    OnKickedNtf();
    m_nRemoved = 1;
    return true;
}

// Only the master of a room with a scene flag draws, so that one client decides for everyone.
// Types 2 and 4 have fixed scenes, set directly and without a message; otherwise the drawn scene
// is only requested, and sceneId stays as it is here.
void CStateRoom::DrawRandomScene(CRoomInfo& room) {
    if (!room.sceneFlag || room.ownSeat != room.masterSeat || m_bSystemRoom) return;
    const CServerConfig* config = CServerConfig::Instance();
    const std::vector<uint32_t> empty;
    const std::vector<uint32_t>& scenes = config ? config->GetSceneList() : empty;
    const uint8_t type = RoomType(room);
    if (type == 2) {
        room.sceneId = 38;
        return;
    }
    if (type == 4) {
        room.sceneId = 37;
        return;
    }
    // An empty list has nothing to draw from.
    if (scenes.empty() || (type == 3 && scenes.size() >= 7)) return;
    // The remainder picks the index: with 5 scenes and a random 12, r is 2 and scenes[2] is sent.
    // An empty list would make this a division by zero, hence the return above.
    const uint32_t r = static_cast<uint32_t>(plat::rand()) % scenes.size();
    CMsg msg(MSG_ROOM_SCENE_REQ);
    CMsgWriteU32(msg, scenes[r]);
    CMsgWriteU8(msg, room.sceneFlag);
    RoomSend(msg);
}

// Asks for a random song on entry (refresh false) or on a refresh; 255 in a band means that none
// is set. With kind 2, levelBand 3 and monsterBand 255, the entry draws because either band is
// enough, but a refresh does not, because kind 2 then looks at monsterBand alone. Kind 1 uses
// qkBand in both cases.
void CStateRoom::PickRandomSong(CRoomInfo& room, bool refresh) {
    if (room.ownSeat != room.masterSeat || m_bSystemRoom) return;
    const uint8_t kind = GameKind(room);
    // A refresh draws only on the band of the room's own kind: a band left over from another kind
    // would replace the song the master chose on every refresh.
    const bool draw = refresh ? (kind == 0 && room.levelBand != 255) || (kind == 2 && room.monsterBand != 255)
                              : kind != 1 && RoomType(room) != 4 && (room.levelBand != 255 || room.monsterBand != 255);
    if (draw)
        room.RequestRandomSong(PlayMode(room), KeyType(room), PlayOption(room), room.difficulty);
    else if (kind == 1 && room.qkBand != 255)
        room.RequestRandomQKSong(room.qkBand);
}

// Leaves the new stage in m_pScene and hangs it under the scene root. A member room can end
// without a stage, when CreateRoomScene refuses its house kind, so later code must allow for a
// null m_pScene; other rooms get one, scene 52 unless the style names another.
void CStateRoom::BuildStage(CRoomInfo& room) {
    if (room.memberRoom) {
        const CRoomMemberData* house = CRoomMemberData::Instance();
        CreateRoomScene(house ? house->houseKind : 0);
        if (m_pScene && g_pSceneMgr && !m_pScene->GetRootNode()->m_pParent)
            g_pSceneMgr->GetRoot()->AttachChild(m_pScene->GetRootNode());
        return;
    }
    int32_t sceneId = 52;
    switch (room.roomStyle) {
    case 9: sceneId = 46; break;
    case 10: sceneId = 47; break;
    case 11: sceneId = 48; break;
    case 12: sceneId = 44; break;
    case 13: sceneId = 45; break;
    case 101: sceneId = CScene::NO_PACK_SCENE; break;
    default: break;
    }
    m_pScene = new CScene(sceneId);
    if (!g_pSceneMgr) return;
    CSceneNode* root = m_pScene->GetRootNode();
    if (!root->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(root);
}

// House kinds 1, 2 and 3 give scenes 39, 40 and 41. Any other kind, including the 0 passed when
// there is no house data, creates nothing.
void CStateRoom::CreateRoomScene(uint8_t houseKind) {
    if (houseKind < 1 || houseKind > 3) return;
    m_pScene = new CScene(38 + houseKind);
}

// Takes the first band whose `low` is not above the fame, which works only while the table runs
// from high to low. A fame of 1500 passes over 2952 and stops at 1296; 311 is below the last band,
// so the result is false and `line` stays untouched.
bool CStateRoom::FameAnnouncement(int32_t fame, const std::string& name, FameLine& line) {
    for (const RoomFameLine& band : kRoomFameLines) {
        if (fame < band.low) continue;
        line.text = std::string(band.prefix) + name + "(知名度" + std::to_string(fame) + band.suffix;
        line.colour = band.colour;
        line.flag = band.flag;
        return true;
    }
    return false;
}

void CStateRoom::AnnounceEntry() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (!players || !players->entryAnnounceFlag || !players->ownPlayer) return;
    FameLine line;
    // Asked before the sound is played, so a player below the lowest band enters silently.
    if (!FameAnnouncement(players->ownPlayer->famePoints, players->ownPlayer->name, line)) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(251);
    if (CChatSysMgr* chat = CChatSysMgr::Instance())
        chat->AddLine(dynamic_cast<Ctl2D::CCtlTextList*>(Control("AllChatList")), line.text, line.colour, nullptr,
                      line.flag);
}

// Builds the whole room in one pass. Without a room, or when EntryGuard has removed the player, it
// stops before the camera, screen and stage exist, and m_bLayoutReady is not set; code that can
// run after such an entry has to expect null members.
void CStateRoom::Initialize() {
    CRoomInfo* room = CRoomInfo::Instance();
    CPlayerMgr* players = CPlayerMgr::Instance();
    CStateMgr* states = CStateMgr::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    m_nSidePanelState = 2;
    if (players) players->fameNoticeFlag = 0;
    if (!room) return;
    if (EntryGuard(*room)) return;
    DrawRandomScene(*room);
    // Set before the song is picked, because PickRandomSong puts the room's key type into its
    // request.
    if (GameKind(*room) == 2) room->SetKeyMode(6);
    PickRandomSong(*room, false);
    // DrawRandomScene sets this scene only for a master with a scene flag; here it is set for
    // every player. Clearing levelBand keeps a later refresh of a kind 0 room from drawing a song
    // by level.
    if (RoomType(*room) == 4) {
        room->sceneId = 37;
        room->levelBand = 255;
    }
    // The old scene is cleared before anything new is attached; the stage and the light are hung
    // under the same root further down.
    if (g_pSceneMgr) g_pSceneMgr->ClearScene();
    m_pCamera = new CCamera();
    m_pCamera->InitLookAt(plat::D3DXVECTOR3(0, 72, -600), plat::D3DXVECTOR3(0, 250, 200));
    if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(m_pCamera);
    m_byMasterSeat = room->masterSeat;
    if (ui) ui->CloseMessageBox();
    SelectPack("Datas\\UI.bin");
    if (ui) ui->CreateMainScreen("Room\\VogRoom.xml");
    if (g_pUIPicMgr) {
        g_pUIPicMgr->GetPic("Room\\Difficult.an", nullptr);
        g_pUIPicMgr->GetPic("Room\\Team.an", nullptr);
    }
    m_freeModePanel.Create();
    m_freeModePanel.SetLevelShown([this](int32_t level, int difficulty) { ShowSongLevel(level, difficulty); });
    if (ui) ui->CreatePopMenu("Room\\motionpop.xml");
    // The honour texts are read anew with every entry.
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->LoadHonourInfo();
    FindControls();
    BindControls();
    BindSeatControls();
    BindPopMenuControls();
    CreateSeatTags();
    ShowPlaceShowcase(room->seatPlayers[SEATS], SEATS);
    m_chatBubbles = std::make_unique<CRoomChatBubbles>();
    m_chatBubbles->Create();
    CreateEmoteLabels();
    SetFirstStates(*room);
    ShowFirstModes(*room);
    RefreshSeatPanel();
    RoomSend(CMsg(MSG_VIP_STATE_REQ));
    BuildStage(*room);
    // The characters walk on the stage's mask: the stage comes first.
    RebuildPlaces();
    if (g_pSceneMgr) {
        auto* light = new CLightNode();
        light->SetDirection(-1, -1, 1);
        light->m_cDiffuse[0] = light->m_cDiffuse[1] = light->m_cDiffuse[2] = 1.0f;
        g_pSceneMgr->GetRoot()->AttachChild(light);
    }
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (sound && !(states && states->GetPrevStateId() == 17)) {
        sound->m_bgmRestart = true;
        sound->m_bgmOff = false;
    }
    if (sound) sound->PlayEffect(3);
    if (ui) ui->ReverseFade();
    RoomSend(CMsg(MSG_ROOM_LOADED2_REQ));
    CreatePortraitSurfaces();
    m_nGreetingStamp = plat::timeGetTime();
    CMsg mail(MSG_MAIL_BOX_REQ);
    CMsgWriteU8(mail, 0);
    RoomSend(mail);
    AttachChat();
    RoomSend(CMsg(MSG_ENTER_DONE_REQ));
    AnnounceEntry();
    // Leave clears both option sets except on the way to DANCE_PLAY_STATE with key type 0 or 6, so
    // the master's options can outlast a play and are reported again here.
    if (room->ownSeat == room->masterSeat && KeyType(*room) == 6) {
        CMsg option(MSG_ROOM_OPTION_REQ);
        CMsgWriteU32(option, static_cast<uint32_t>(CRoomInfo::OptionBitToItem(room->optionBitsA)));
        CMsgWriteU32(option, static_cast<uint32_t>(CRoomInfo::OptionBitToItem(room->optionBitsB)));
        RoomSend(option);
    }
    ApplyRoomSwitches(*room);
    CreateTaskBillboard();
    ShowNotice(*room);
    if (RoomType(*room) == 3) {
        // The end is a time on LocalNow's clock, 30000 ms ahead: 100000 gives 130000. Compare it
        // with LocalNow only; plain timeGetTime, as used for m_nGreetingStamp, may count from
        // another start.
        m_nStartCountdownEnd = LocalNow() + 30000;
        m_bStartCountdownActive = 1;
    }
    ShowCohabitPhoto();
    if (sound) sound->LoadRoomEffectFiles();
    PlaceFurnitureSitters();
    if (RoomType(*room) == 2) RoomSend(CMsg(MSG_MONSTER_HUNT_REQ));
    m_bLayoutReady = 1;
    // The flag is cleared once it has been handled, so the next entry does not announce the same
    // gift again.
    if (room->babyGiftFlag) {
        if (ui) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString("您的宝宝送您小礼物了，快去邮件查看吧~");
        }
        m_bBabyGiftShown = 1;
        room->babyGiftFlag = 0;
    }
    RoomSend(CMsg(MSG_BABY_GIFT_REQ));
    RoomSend(CMsg(MSG_INTIMACY_REQ));
    if (Ctl2D::CCtlBase* boss = Control("TheBoss")) {
        boss->Show(false);
        boss->SetTipText("打开Boss界面");
    }
}

// Prefers the instance manager's clock and falls back to timeGetTime when there is no manager or
// no clock.
uint32_t CStateRoom::LocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : plat::timeGetTime();
}

// More than a query: it asks the first open dialog in kRoomBackOrder to close and stops there, so
// each Escape closes one dialog at most. The slot is not emptied here, as the dialog only receives
// a request.
bool CStateRoom::AnyBackDialogOpen() {
    for (Dialog slot : kRoomBackOrder) {
        if (!m_dialogs[slot]) continue;
        m_dialogs[slot]->RequestClose();
        return true;
    }
    return false;
}

// With no such dialog open, Escape acts as a click on the leave button, so the rules of that
// handler hold for both ways out.
void CStateRoom::OnBack() {
    if (AnyBackDialogOpen()) return;
    OnLeaveRoomButtonClick(Ctl2D::CTL_CMD_CLICK, Control("leaveroom"), 0);
}

// Only asks the server to let the player go and shows a waiting message; the room is not torn down
// here. In a system room the click is ignored.
void CStateRoom::OnLeaveRoomButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK || m_bSystemRoom) return;
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->ownPlayer : nullptr;
    // The room master may leave while ready; a ready guest may not.
    m_nLeaveTarget = HALL_STATE;
    if (own && own->readyFlag && !(room && m_byMasterSeat == room->ownSeat)) return;
    RoomSend(CMsg(MSG_LEAVE_ROOM_REQ));
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("退回大厅……");
    }
}

void CStateRoom::Leave() {
    CStateMgr* states = CStateMgr::Instance();
    CRoomInfo* room = CRoomInfo::Instance();
    for (Dialog slot : kRoomLeaveClosed) DeleteDialog(slot);
    if (states) states->SetOverlayDialog(nullptr);
    // The options are kept only for a play that follows directly with key type 0 or 6; every other
    // way out resets them.
    if (room && !(m_nNextStateId == DANCE_PLAY_STATE && (KeyType(*room) == 0 || KeyType(*room) == 6))) {
        room->optionBitsA = 0;
        room->optionBitsB = 0;
    }
    ReleasePortraits();
    RemoveTaskBillboard();
    // The actors go before the stage, the reverse of Initialize, since they walk on the stage's
    // mask.
    for (uint8_t p = 0; p < PLACES; ++p) ClearPlaceActor(p);
    if (m_pScene) {
        CSceneNode* root = m_pScene->GetRootNode();
        if (root->m_pParent) root->m_pParent->RemoveChild(root);
        delete m_pScene;
        m_pScene = nullptr;
    }
    if (CMailStore* mails = CMailStore::Instance()) mails->Clear();
    RoomUnloadPics("myhousedlg\\");
    // An id of -1 means no member room. Resetting it after the unload keeps the plant sets from
    // being unloaded a second time.
    if (room && room->memberRoomId != -1) {
        for (const char* set : {"Plant\\", "PlantExpr\\", "PlantTip\\"}) RoomUnloadPics(set);
        room->memberRoomId = -1;
    }
    if (room && RoomKind(*room) == SYSTEM_ROOM_KIND) RoomUnloadPics("AngelBadge\\");
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    m_chatBubbles.reset();
    // Only the manager lets go of the camera here; m_pCamera itself is deleted in the destructor.
    if (g_pCameraMgr) g_pCameraMgr->Reset();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMainScreen();
    m_controls.clear();
    m_effects.clear();
    for (const char* set : {"room\\", "roomdlg\\", "invitedlg\\", "Bubble2\\", "CheerbandDlg\\"}) RoomUnloadPics(set);
    // Both play states keep the arrow pictures loaded; every other next state gives them back.
    if (m_nNextStateId != DANCE_PLAY_STATE && m_nNextStateId != SEQUENCE_PLAY_STATE) RoomUnloadPics("arrow\\");
    if (states) states->SetCallCardDialog(nullptr);
    for (const char* set : {"DodozCallDlg\\", "InterMotion\\", "Baby\\"}) RoomUnloadPics(set);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->FreeEffectFiles();
}
