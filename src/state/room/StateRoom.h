// State 6, the waiting room: the screen where up to six players sit before a dance, choose
// what to play, chat and get ready, and from which the room master starts the play.
// StateRoom.cpp: life cycle, dialogs, back and leave; RoomScreen.cpp: the screen's controls;
// RoomMessages.cpp: the message dispatch; RoomGameStart.cpp: game starts, countdown and the leave
// answer; RoomStep.cpp: the per-frame step.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"
#include "state/room/FreeModePanel.h"
#include "state/room/RoomControlSet.h"
#include "system/TextureMgr.h"
#include "state/room/RoomHousePhoto.h"
#include "state/room/RoomPairMotion.h"
#include "state/room/RoomPopMenu.h"
#include "state/room/RoomWalk.h"
#include "state/room/SeatPortraits.h"
#include "state/room/RoomPropItems.h"

class CAvatar;
class CAvatarActor;
class CBillboardSet;
class CCamera;
class CDlgBase;
class CHousePlantReplies;
class CLobbySocialHost;
class CSocialReplies;
class CPlayerInfo;
class CRoomInfo;
class CRoomChatBubbles;
class CRoomSeatTag;
class CScene;
class CUIEffect;

namespace plat {
class CD3DSurface;
}  // namespace plat

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlLabel;
}  // namespace Ctl2D

// A numbered control's name ("close%d" and 3 give "close3").
std::string RoomNumbered(const char* format, int n);

class CStateRoom : public IState, public CRoomControlSet {
public:
    static constexpr int STATE_ID = 6;
    static constexpr int HALL_STATE = 16;
    static constexpr int STAR_AGENCY_STATE = 27;
    static constexpr int CONTEST_LOBBY_STATE = 4;
    static constexpr int DANCE_PLAY_STATE = 10;
    static constexpr int SEQUENCE_PLAY_STATE = 13;
    static constexpr int SEATS = 6;
    static constexpr int PLACES = 16;
    static constexpr uint8_t NO_PLACE = 255;
    static constexpr uint16_t SYSTEM_ROOM_KIND = 7;
    static constexpr uint16_t NO_DROP_ROOM_KIND = 8;

    // Requests of the entry and the step.
    static constexpr uint16_t MSG_LEAVE_ROOM_REQ = 3005;
    static constexpr uint16_t MSG_LEAVE_ROOM_ACK = 3006;
    static constexpr uint16_t MSG_KICKED_NTF = 3010;
    static constexpr uint16_t MSG_ROOM_INFO_NTF = 3014;
    static constexpr uint16_t MSG_ROOM_SCENE_REQ = 4002;
    static constexpr uint16_t MSG_ROOM_LOADED_REQ = 3063;
    static constexpr uint16_t MSG_ROOM_LOADED_ACK = 3064;
    static constexpr uint16_t MSG_ROOM_OPTION_REQ = 3050;
    static constexpr uint16_t MSG_ROOM_LOADED2_REQ = 4039;
    static constexpr uint16_t MSG_ROOM_LOADED3_REQ = 4120;
    static constexpr uint16_t MSG_VIP_STATE_REQ = 17012;
    static constexpr uint16_t MSG_MAIL_BOX_REQ = 6000;
    static constexpr uint16_t MSG_ENTER_DONE_REQ = 2048;
    static constexpr uint16_t MSG_BABY_GIFT_REQ = 56004;
    static constexpr uint16_t MSG_INTIMACY_REQ = 58003;
    static constexpr uint16_t MSG_CHALLENGE_TASK_REQ = 14007;
    static constexpr uint16_t MSG_ITEM_PACK_NTF = 14006;
    static constexpr uint16_t MSG_MONSTER_HUNT_REQ = 12309;

    // The game starts and the notices that end or time the waiting.
    static constexpr uint16_t MSG_GAME_START_NTF = 4011;
    static constexpr uint16_t MSG_GAME_START2_NTF = 4013;
    static constexpr uint16_t MSG_GAME_START3_NTF = 4038;
    static constexpr uint16_t MSG_GAME_START5_NTF = 4079;
    static constexpr uint16_t MSG_GAME_START6_NTF = 4101;
    static constexpr uint16_t MSG_GAME_START7_NTF = 4103;
    static constexpr uint16_t MSG_GAME_START8_NTF = 4105;
    static constexpr uint16_t MSG_START_COUNTDOWN_NTF = 4114;

    // The dialogs the room owns, one slot each; null while closed.
    enum Dialog {
        DLG_MUSIC_SEL, DLG_ROOM_NAME, DLG_PLAYER_INFO, DLG_MAIL, DLG_REFINE, DLG_REFINE_EX, DLG_TREASURE_HOUSE,
        DLG_RIGHTS_GAME, DLG_LOVE_TREE, DLG_RAINBOW, DLG_CERTIFICATE, DLG_BANGLE_SHOW, DLG_VIP, DLG_PET_INFO,
        DLG_RISK_RESULT, DLG_BABY_INFO, DLG_OPTION, DLG_ITEM, DLG_INVITE, DLG_CHEERBAND, DLG_MOVE_UP_HELP,
        DLG_EXCHANGE_AWARD, DLG_HOUSE_CABINET, DLG_AVT_DEPART, DLG_COHABIT_INFO, DLG_COHABIT_TASK, DLG_INTER_MOTION,
        DLG_EVENT_INQUIRES, DLG_PLANT, DLG_PLANT_DO, DLG_GET_PLANT, DLG_MY_CHECKOUT, DLG_OTHER_CHECKOUT, DLG_LING_QU,
        DLG_PLANT_GAME, DLG_WORM_GAME, DLG_CARNIE, DLG_ANGEL_GIFT, DLG_WISH, DLG_ANGEL, DLG_WISH_LIST,
        DLG_WISH_GIFT_LIST, DLG_PIECES, DLG_THE_BOSS, DLG_CHIBANG, DLG_BANGLE_SYSTEM, DLG_COUNT
    };

    CStateRoom();
    ~CStateRoom() override;

    void Prepare() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    // The leaveroom button, also Escape with no dialog open.
    void OnLeaveRoomButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void CreateRoomScene(uint8_t houseKind);

    // Owned dialogs. Opening a slot that is open keeps the open dialog (the new one is deleted);
    // opening another closes the open ones first: they share the dialog layer.
    CDlgBase* GetDialog(Dialog slot) const { return m_dialogs[slot]; }
    bool OpenDialog(Dialog slot, CDlgBase* dialog);
    void DeleteDialog(Dialog slot);
    void CloseDialog(Dialog slot);
    // The opener of a dialog that this program does not have yet: logged once per slot.
    void OpenMissingDialog(Dialog slot, const char* className);


    // For tests and the tour.
    int GetNextStateId() const { return m_nNextStateId; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    bool IsRemoved() const { return m_nRemoved != 0; }
    bool IsLayoutReady() const { return m_bLayoutReady != 0; }
    bool IsSystemRoom() const { return m_bSystemRoom != 0; }
    bool IsCountdownActive() const { return m_bStartCountdownActive != 0; }
    uint32_t GetCountdownEnd() const { return m_nStartCountdownEnd; }
    CScene* GetScene() const { return m_pScene; }
    int GetSidePanelState() const { return m_nSidePanelState; }
    bool IsItemPackPending() const { return m_bItemPackPending != 0; }
    // An item pack turned on or off over a place (14006).
    void ShowItemPack(uint8_t place, uint8_t on, uint32_t item);
    const std::vector<std::string>& GetItemPackNames() const { return m_itemPackNames; }
    // The shared social replies, once a menu or a reply needed them.
    CSocialReplies* GetSocial() const { return m_pMenuSocial.get(); }
    uint32_t GetItemPackInterval() const { return m_nItemPackInterval; }

    // The room vocabulary read from the room object (game kind, room type and the rest).
    static uint16_t RoomKind(const CRoomInfo& room);
    static uint8_t GameKind(const CRoomInfo& room);
    static uint8_t RoomType(const CRoomInfo& room);
    static uint8_t PlayMode(const CRoomInfo& room);
    static uint8_t KeyType(const CRoomInfo& room);
    static uint8_t PlayOption(const CRoomInfo& room);
    // The own entry's line for a fame; false below the first band.
    struct FameLine {
        std::string text;
        uint32_t colour = 0;
        bool flag = false;
    };
    static bool FameAnnouncement(int32_t fame, const std::string& name, FameLine& line);
    // The team mode of the seated players' team counts (without pairs of one for the arrow and
    // key modes).
    static int32_t TeamModeOf(const CRoomInfo& room, bool pairsOfOne);
    // The local clock of the timers (milliseconds).
    static uint32_t LocalNow();

    // Ready and start (RoomReadyStart.cpp).
    void OnReadyButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStartButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDropConfirmAnswer(int button);
    void OnDropInfoToggle(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDropItemButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDropPayButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void ShowDropChoice();
    void ResetDropChoice();
    void OnShortcutKeyDown(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnShortcutKeyUp(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    // The changeroomname button: the room-name dialog.
    void OnChangeRoomNameButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSongSelectButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    int32_t GetDropItem() const { return m_nDropItem; }
    int32_t GetPayKind() const { return m_nPayKind; }
    bool IsDropConfirmPending() const { return m_nDropConfirmPending != 0; }
    // Teams, modes and scenes (RoomModes.cpp).
    static constexpr uint16_t MSG_TEAM_REQ = 4004;
    static constexpr uint16_t MSG_TEAM_NTF = 4005;
    static constexpr uint16_t MSG_ROOM_MODE_REQ = 4006;
    static constexpr uint16_t MSG_ROOM_MODE_NTF = 4007;
    static constexpr uint16_t MSG_SEAT_READY_NTF = 4009;
    static constexpr uint16_t MSG_ROOM_SET_NTF = 3001;
    static constexpr uint16_t MSG_ROOM_MODE_ACK = 4064;
    static constexpr uint16_t MSG_MONSTER_NTF = 3058;
    static constexpr uint16_t MSG_SCENE_NTF = 4003;
    static constexpr uint16_t MSG_ROOM_SONG_REQ = 4000;
    static constexpr uint16_t MSG_SONG_INFO_NTF = 4001;
    static constexpr uint16_t MSG_ROOM_OPTION_ACK = 3051;
    void SetTeam(int32_t team);
    void ClearTeamButtons();
    void RefreshModePanel(uint8_t playMode, uint8_t keyType, uint8_t option);
    void RefreshDropPanel(const CRoomInfo& room);
    void RefreshRoomTypePanel();
    void SetScene(int32_t scene, uint8_t random);
    int32_t GetSelectedScene() const { return m_nSceneId; }
    void OnViewChoiceList(int32_t row);
    // The song panel, hit effects and rings (RoomSong.cpp).
    void ShowRoomSong();
    // The song's level and its difficulty picture, as the room's song panel shows them.
    void ShowSongLevel(int32_t level, int difficulty);
    const CFreeModePanel& GetFreeModePanel() const { return m_freeModePanel; }
    void ShowHitEffectChoice(int32_t index);
    void ShowDrumSoundChoice(int32_t index, bool play);
    // The ring flag the ring arrow `button` (0-3) steps to; the cursor moves with it.
    uint32_t StepRingChoice(int button);
    void ShowRingChoice();
    // Seats (RoomSeats.cpp, RoomSeatPanel.cpp, RoomSeatTags.cpp).
    static constexpr uint16_t MSG_INTO_ROOM_BC = 3004;
    static constexpr uint16_t MSG_LEAVE_ROOM_BC = 3007;
    static constexpr uint16_t MSG_KICK_REQ = 3008;
    static constexpr uint16_t MSG_KICK_ACK = 3009;
    static constexpr uint16_t MSG_SPECTATE_REQ = 3021;
    static constexpr uint16_t MSG_SEAT_MOVE_NTF = 3022;
    static constexpr uint16_t MSG_SPECTATE_ACK = 3023;
    static constexpr uint16_t MSG_SEAT_PET_NTF = 3032;
    static constexpr uint16_t MSG_AVATAR_CHANGE_NTF = 3055;
    static constexpr uint16_t MSG_SEAT_SWAP_NTF = 3056;
    static constexpr uint16_t MSG_USER_INFO_ACK = 2001;
    static constexpr uint16_t MSG_SEAT_VALUES_NTF = 2141;
    static constexpr uint16_t MSG_ROOM_COUNT_ACK = 2168;
    static constexpr uint16_t MSG_HOUSE_SEAT_REQ = 4125;
    static constexpr uint32_t SEAT_LINE_COLOUR = 0xff72c2ff;
    // Another player's entry line for a fame; false outside the bands. `allChat`: the line goes to
    // the room's own list rather than the chat's current one.
    struct EntranceLine {
        std::string text;
        uint32_t colour = 0;
        bool emphasised = false;
        bool allChat = false;
    };
    static bool EntranceAnnouncement(int32_t fame, const std::string& name, EntranceLine& line);
    // Builds every occupied place that shows nobody (or another player) and clears the empty ones.
    void RebuildPlaces();
    // Puts every player whose record names a bed or sofa place back on it (after a rebuild of the
    // places); nothing while the room-name dialog holds the furniture.
    void PlaceFurnitureSitters();
    void ApplyItemPanelRule(const CRoomInfo& room);
    void RefreshSeatPanel();
    void ShowSeatClosed(uint8_t seat, bool closed);
    void RefreshSeatNamePlates();
    void RefreshSeatStickers();
    void OnLookPlayButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAvatarCtlClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The master's single click on a seat shows its player once no second click came in time.
    void StepPendingPlayerInfo();
    void ShowHeadAchievements(const CPlayerInfo& record, uint8_t place);
    // The showcase of the place's tag; a place with a showcase hides every title and own arrow.
    void ShowPlaceShowcase(const CPlayerInfo* record, uint8_t place);
    void ShowPlaceLevel(const CPlayerInfo& record, uint8_t place);
    void ShowPlaceLevelMasked(const CPlayerInfo& record, uint8_t place);
    // The tag over a place's player; null before the screen is built.
    CRoomSeatTag* GetSeatTag(int place) const { return m_seatTags[static_cast<size_t>(place & 15)].get(); }
    // The name the place was built with, empty while the place shows nobody.
    const std::string& GetPlaceName(int place) const { return m_placeNames[static_cast<size_t>(place & 15)]; }

    // The characters of the places (RoomAvatars.cpp, RoomActorPass.cpp, RoomSeatActors.cpp).
    static constexpr uint16_t MSG_AVATAR_UPDATE_NTF = 3024;
    static constexpr uint16_t MSG_SEAT_BABY_NTF = 3062;
    static constexpr uint32_t TRANSFORM_RESTORE_MS = 30000;
    CAvatar* GetPlaceAvatar(int place) const { return place >= 0 && place < PLACES ? m_placeAvatars[place] : nullptr; }
    CAvatarActor* GetPlaceActor(int place) const {
        return place >= 0 && place < PLACES ? m_placeActors[place].get() : nullptr;
    }
    // The play seats' speech bubbles (RoomScreen.cpp); null before the screen is built.
    const CRoomChatBubbles* GetChatBubbles() const { return m_chatBubbles.get(); }
    const std::array<uint8_t, PLACES>& GetNameTagOrder() const { return m_nameTagOrder; }
    bool IsNameTagShown(int place) const { return place >= 0 && place < PLACES && m_nameTagShown[place] != 0; }
    void OnAvatarUpdateNtf(CMsg& msg);
    void OnSeatBabyNtf(CMsg& msg);
    // A room-wide transformation began now: the outfits come back after 30 seconds.
    void StartTransformation();
    bool IsTransforming() const { return m_bTransformRunning != 0; }
    void StepTransformRestore();
    void UpdateActors();
    void SortNameTags();
    void UpdateActorEffects();
    void UpdateAngelEffects();
    void ApplyHalfSize(uint8_t place);
    void PlaySeatIdleMotions();
    void ShowPlacePet(uint8_t place, bool show);
    // The pet and baby name tags of the six seats again from their records (a dialog may have
    // renamed them); a tag keeps its place and visibility.
    void RebuildCompanionTags();
    void RefreshPlaceBaby(uint8_t place, bool show);
    void FollowOwnWatcherCamera();
    static void ClampToStageBounds(plat::D3DXVECTOR3* point);
    void QueuePickEvent(CAvatarActor* actor);
    void QueueAvatarMenuEvent(CAvatarActor* actor);
    void QueuePetMenuEvent(CAvatarActor* actor);
    // Read and emptied by the pop menus each frame.
    std::vector<int32_t>& PickQueue() { return m_pickQueue; }
    std::vector<int32_t>& AvatarMenuQueue() { return m_avatarMenuQueue; }
    std::vector<int32_t>& PetMenuQueue() { return m_petMenuQueue; }
    // The seat portraits (RoomActorPass.cpp): six render-target pictures "Surface0" to "Surface5"
    // that the seats' portrait controls show; drawn each frame, given up while the device is lost.
    static constexpr uint32_t PORTRAIT_WIDTH = CSeatPortraits::WIDTH, PORTRAIT_HEIGHT = CSeatPortraits::HEIGHT;
    void CreatePortraitSurfaces();
    void StepSeatPortraits();
    void RenderSeatPortraits();
    const PicRecord& GetPortraitFrame(int seat) const { return m_portraits.Frame(seat); }
    int HeldPortraitSurfaces() const { return m_portraits.HeldSurfaces(); }
    bool IsPortraitReacquirePending() const { return m_portraits.IsReacquirePending(); }
    // The own watcher's point (current and previous).
    plat::D3DXVECTOR3 m_ownWatcherPoint{0, 0, 0};
    plat::D3DXVECTOR3 m_ownWatcherLast{0, 0, 0};

    // Walking, the watcher's camera and the dance links (RoomWalk.cpp).
    static constexpr uint16_t MSG_PLAY_STATE_NTF = 4034;
    void UpdateOwnWalking();
    void StartWalkReport(int32_t direction);
    void StopWalkReport();
    void UpdateWatcherCamera();
    void OnPlayStateNtf(CMsg& msg);
    void ApplyPlaceMovement(uint8_t place);
    void LinkDancePartners(uint8_t place, uint8_t partner);
    void UnlinkDancePartners(uint8_t place);
    int32_t GetDancePartner(int place) const { return place >= 0 && place < PLACES ? m_dancePartner[place] : -1; }
    // Puts back the ten saved flags of a place into its actor (after a held pose or a seat).
    void RestoreSavedFlags(uint8_t place);
    // Saves the ten flags of a place's actor as it wears them now (a seat taken at entry puts
    // these back when the character stands up).
    void SaveActorFlags(uint8_t place);
    int32_t GetWalkDirection() const { return m_nWalkDir; }
    // The last walk another player's notice reported for a play seat.
    const room_walk::Notice& GetPlaceWalk(int place) const { return m_placeWalk[static_cast<size_t>(place & 15)]; }
    bool IsWatcherKeyHeld() const { return m_nWatcherKey == 1; }
    // Set while the room-name dialog is open: a seated character stays seated.
    uint8_t m_bFurnitureHold = 0;
    // The sofa or bed place taken last in the room (255: take the own record's).
    uint8_t m_byLastFurniture = NO_PLACE;
    // Set by every pair-motion start: the next stand-up on walkable ground stays where it is.
    int32_t m_nPairPlaced = 0;

    // Pair motions (RoomPairMotion.cpp): the dialog from the player menu, the invitation, its
    // answer and the staging of a started motion.
    void OnInterMotionButton();
    void OnInterMotionAck(CMsg& msg);
    void OnInterMotionNtf(CMsg& msg);
    void OnInterMotionAnswer(int button);
    void OnInterMotionStartNtf(CMsg& msg);
    void SetPairMotionRow(uint32_t card, uint8_t sub);
    void LinkPairDancers(uint32_t card, uint8_t place, uint8_t partner);
    void SetPairFacing(uint32_t card, uint8_t place);
    void FaceSnowballPair(uint8_t partner, uint8_t leader);
    void PlacePairLeader(uint8_t place, int row);
    void PlayPairMotion(uint8_t place, bool leaderMale, bool partnerMale, int row, int role);
    // The snowball's flight, once a frame.
    void StepSnowball();
    const room_pair::RoomState& GetPairState() const { return m_pair; }
    bool IsOwnInPairMotion() const { return m_bOwnInPairMotion != 0; }
    const plat::D3DXVECTOR3& GetStageSavedPos(int place) const { return m_stageSavedPos[static_cast<size_t>(place & 15)]; }
    uint8_t GetSavedFlag(int array, int place) const {
        return m_pairStateCopies[static_cast<size_t>(array % 10)][static_cast<size_t>(place & 15)];
    }
    // One of the dialogs that keep the help and the pair motions closed is open.
    bool HelpBlockerOpen() const;

    // The player menu, the master's removal click and the pet menu (RoomPopMenu.cpp).
    enum MenuEntry {
        MENU_INFO, MENU_BABY_INFO, MENU_PRIVATE_CHAT, MENU_ADD_FRIEND, MENU_DEL_FRIEND, MENU_SEND_MAIL,
        MENU_ADD_BLACKLIST, MENU_DEL_BLACKLIST, MENU_INTER_MOTION, MENU_CERTIFICATE, MENU_ENTRIES
    };
    static constexpr int32_t MENU_ROW_HEIGHT = 27;
    static constexpr int32_t CERTIFICATE_RESULT_CODE = 11;
    void ShowPlayerMenu(Ctl2D::CCtlElement* source, uint32_t value);
    void ProcessAvatarClicks();
    void ShowPetActionMenu();
    void BuildPlayerMenu(const std::string& name);
    void OnPlayerMenuButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // A new mail dialog in the mail slot, writing to `receiver` (the mailbox when empty).
    void OpenMailTo(const std::string& receiver);
    const std::string& GetPopTargetName() const { return m_popTargetName; }
    Ctl2D::CCtlBase* GetPlayerMenuButton(MenuEntry entry) const { return m_menuButtons[entry]; }
    CRoomPetMenu& PetMenu() { return m_petMenu; }

    // The dialog driver (RoomDialogDriver.cpp): how a slot's dialog is made; a slot without a
    // maker logs once that its dialog is missing. The work that builds a dialog installs it.
    using DialogMaker = CDlgBase* (*)();
    static void SetDialogMaker(Dialog slot, DialogMaker maker);
    bool OpenRoomDialog(Dialog slot);
    bool IsMailUnread() const { return m_bMailUnread != 0; }
    // The room's small buttons (RoomButtons.cpp).
    void OnDialogButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMailAnswer(int answer);
    void OnCohabitInfosButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTheBossButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnOpenRecordButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseRecordButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnChatListRowPicked(Ctl2D::CCtlElement* source, int32_t row);
    void OnChatListHover(Ctl2D::CCtlElement* source, uint32_t state);
    // Brings the chat window (false) or the chat record window (true) forward for the wheel.
    void ActivateChatWindow(bool record);
    void OnMoveUpHelpButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHelpTransitionShown(CUIEffect* effect);
    void OnHelpTransitionHidden(CUIEffect* effect);
    void OnLeanNormalButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShortcutMouseMove(Ctl2D::CCtlElement* source, int32_t x, int32_t y);
    void StepActivityRequests();
    // The own seat's pet follows the own record's (a frame stage).
    void StepOwnPet();
    // Both driving stages of one frame, in their order (for tests).
    void StepDialogDriver() {
        StepDialogs();
        StepAngelDialogs();
    }
    // Set by the wardrobe when it closes to split a stored outfit.
    uint8_t m_bCabinetSplit = 0;

    // Battle items of play modes 5 and 11 (RoomItems.cpp).
    void RefreshItemPanel();
    void OnItemPanelFold(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRoleButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReleaseModeButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnItemButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAttackItemBuyAck(CMsg& msg);
    void OnDefendItemBuyAck(CMsg& msg);
    void OnBattleRoleAck(CMsg& msg);
    // Prop items (RoomPropItems.cpp).
    void RefreshCheerPanel();
    void UseRoomItem();
    void OnUseAllConfirm(int answer);
    void StartLetterEffect();
    void PlayItemTransform(uint8_t kind, uint32_t mask, const uint8_t* forms);
    void OnUseItemOnPlayerAck(CMsg& msg);
    void OnUseItemOnPlayerNtf(CMsg& msg);
    void OnTransformAck(CMsg& msg);
    void OnTransformNtf(CMsg& msg);
    // The letter banner and the party costume's music timeline, once a frame.
    void StepPropItems();
    bool IsLetterShown() const { return m_bLetterShown != 0; }
    const CRoomPartyTimeline& GetPartyTimeline() const { return m_partyTimeline; }
    uint32_t GetTransformMask() const { return m_nTransformMask; }
    // Tag notices (RoomTagNotices.cpp).
    void OnVipStateNtf(CMsg& msg);
    void OnSeatTitleNtf(CMsg& msg);
    void OnRoomItemListNtf(CMsg& msg);
    // The VIP kind a place was last told (-1 none or not a VIP).
    int32_t GetVipKind(int place) const { return m_vipKinds[static_cast<size_t>(place & 15)]; }
    // Emotes and pets (RoomEmotes.cpp). Set 0 is the first emote set (3039), set 1 the second.
    static std::string EmotePicture(int set, uint8_t first, uint8_t second);
    void OnExpressionNtf(CMsg& msg, int set);
    void OnPetMoodNtf(CMsg& msg);
    void OnRoomPetActionNtf(CMsg& msg);
    // The two emote labels of every place, in the places' tags (built with the screen).
    void CreateEmoteLabels();
    // Hides every emote whose pass has ended (once a frame).
    void StepEmotes();
    // Hides the emotes of a place (its player moved).
    void HideEmotes(int place);
    bool IsEmoteShown(int set, int place) const;
    const std::string& GetEmotePicture(int set, int place) const;
    // Social notices (RoomSocialNotices.cpp).
    void OnMailBoxAck(CMsg& msg);
    void OnActionMsg(CMsg& msg, bool own);
    void OnTitleChooseAck(CMsg& msg);
    void OnPetActionNtf(CMsg& msg);
    void OnGuardianNtf(CMsg& msg);
    // The own pet and baby: its record changed (11011), its status (11019), its evolution (11025),
    // the baby's state (11507); a seated baby's values (3061); the rainbow task's data (63301).
    void OnOwnPetInfoNtf();
    void OnPetStatusNtf(CMsg& msg);
    void OnPetEvolveAck(CMsg& msg);
    void OnBabyStateNtf(CMsg& msg);
    void OnRoomSeat2Ntf(CMsg& msg);
    void OnRainbowTaskAck(CMsg& msg);
    bool HasNewMail() const { return m_bNewMail != 0; }
    // 7018 after the shared reading: the speaker tip, the mail buttons and question, the cheer
    // and mode panels, the own avatar dressed anew.
    void OnItemBagNtf(CMsg& msg);
    void RebuildOwnAvatar();
    // The love-house room (RoomLoveHouse.cpp).
    static constexpr uint16_t MSG_GARDEN_REQ = 13041;
    static constexpr uint16_t MSG_SIT_REQ = 4123;
    // The own player's love house is on screen (the room's house id is the own one, not -1).
    static bool IsOwnLoveHouse();
    void OnHouseScenePicked(Ctl2D::CCtlElement* source, int32_t x, int32_t y);
    // What a pick of scene object `object` does (-1 nothing).
    void OnHouseObjectPicked(int32_t object);
    void SelectPlantPot(int32_t object);
    void OnBedPicked() { RequestHouseSeat(false); }
    void OnSofaPicked() { RequestHouseSeat(true); }
    void RefreshTaskIcon();
    // The residents' photo (RoomHousePhoto.cpp): its viewers posed once at entry, drawn into its
    // picture on the first frame it can be, written back from the kept copy after a lost device.
    void ShowCohabitPhoto();
    void CreateCohabitPhotoPicture();
    void StepHousePhoto();
    void RenderHousePhoto();
    void SaveHousePhoto();
    void ResetHouseViewers();
    void ReleaseHousePhoto();
    const room_photo::State& GetHousePhoto() const { return m_photo; }
    // The end of Initialize, for rooms built without their screen.
    void MarkLayoutReady() { m_bLayoutReady = 1; }
    // The own love house's task billboard: made with the screen, animated each frame, removed once
    // no task is left and with the room.
    void CreateTaskBillboard();
    void AnimateTaskBillboard();
    void RemoveTaskBillboard();
    const CBillboardSet* GetTaskBillboard() const { return m_pTaskBoard; }
    int GetTaskFrame() const { return m_nTaskFrame; }
    int32_t GetSelectedPot() const { return m_nSelectedPot; }
    uint8_t GetTaskIconState() const { return m_byTaskIcon; }
    uint8_t GetOwnSitPlace() const { return m_byOwnSitPlace; }
    uint8_t GetOtherSitPlace() const { return m_byOtherSitPlace; }
    bool IsSitRequested(int place) const { return place >= 0 && place < PLACES && m_sitRequested[place] != 0; }
    // The honour panel (RoomHonours.cpp).
    void OnScenePointerMove(Ctl2D::CCtlElement* source, int32_t x, int32_t y);
    bool HitTestSeats(int32_t x, int32_t y, int32_t& panelX, int32_t& panelY, std::string& name);
    void ShowHonourList(const std::string& name);
    void ClearHonourList();
    void OnHonourScroll(Ctl2D::CCtlElement* bar, int32_t position);
    // The honour ids the last fill showed, in order (for tests).
    const std::vector<int32_t>& GetShownHonours() const { return m_honourShown; }
    // The action word the last pet action played, empty for none.
    const std::string& GetLastPetWord() const { return m_lastPetWord; }

private:
    void BindItemControls();
    bool DispatchItemMessage(CMsg& msg);
    void ShowReleaseMode();
    void ShowItemSlot(const char* picture, const char* button, int index);
    bool DispatchPropMessage(CMsg& msg);
    void DressPartyCostume(uint8_t place, int32_t maleItem, int32_t femaleItem);
    int PlayMaskedActions(uint8_t kind, uint32_t mask, bool confirmed, int& last);
    void WriteMirrorLine(const std::string& user, int userSeat, int count, int last);
    uint8_t m_bCheerUsable = 0;
    uint8_t m_bLetterShown = 0;
    uint32_t m_nLetterStart = 0;
    uint32_t m_nTransformMask = 0;
    CRoomPartyTimeline m_partyTimeline;
    bool DispatchTagMessage(CMsg& msg);
    void RedrawPlaceTag(uint8_t place);
    void DeleteLooseEmoteLabels();
    bool DispatchSocialMessage(CMsg& msg);
    // Plays a pet action word of the place's pet; false (and the last word emptied) for none.
    bool PlayPetAction(int place, uint8_t index);
    uint8_t m_bNewMail = 0;
    uint8_t m_bBabyGiftShown = 0;
    bool DispatchHouseMessage(CMsg& msg);
    void RequestHouseSeat(bool sofa);
    // The plant answers, as the love house reads them, on the room's sheets and scene.
    CHousePlantReplies& Plants();
    void OnPlantWaterNtf(CMsg& msg);
    void OnHouseItemNtf(CMsg& msg);
    void OnSitAck(CMsg& msg);
    void OnHouseSeat2Ntf(CMsg& msg);
    void OnHouseSeat3Ntf(CMsg& msg);
    // Seats an actor on sit place `sitPlace` of the scene; `clearAll`: all ten saved flags are
    // cleared in the actor, else only the costume and the wings.
    void SeatOnFurniture(uint8_t place, uint8_t sitPlace, bool clearAll);
    int32_t m_nSelectedPot = 0;
    std::unique_ptr<CHousePlantReplies> m_plants;
    uint8_t m_byOwnSitPlace = NO_PLACE;
    uint8_t m_byOtherSitPlace = NO_PLACE;
    uint8_t m_byTaskIcon = 2;
    room_photo::State m_photo;
    CBillboardSet* m_pTaskBoard = nullptr;
    std::array<std::vector<PicRecord>, 3> m_taskFrames;  // waiting, task under way, task done
    uint32_t m_nTaskStamp = 0;
    int m_nTaskFrame = 0;
    std::array<uint8_t, PLACES> m_sitRequested{};
    uint8_t m_bFirstMailBox = 1;
    void BindHonourControls();
    std::string m_honourName;
    int32_t m_honourOffset = 0;
    std::vector<int32_t> m_honourShown;
    bool DispatchEmoteMessage(CMsg& msg);
    void ShowEmote(int set, int place, const std::string& picture);
    std::array<std::array<Ctl2D::CCtlLabel*, PLACES>, 2> m_emoteLabels{};
    std::array<std::array<uint32_t, PLACES>, 2> m_emoteEnds{};
    std::array<std::array<std::string, PLACES>, 2> m_emotePictures;
    std::string m_lastPetWord;
    uint8_t m_bEmoteLabelsLoose = 0;
    std::array<int32_t, PLACES> m_vipKinds{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    void BindRoomButtons();
    void OpenMoveUpHelp();
    void StepAngelDialogs();
    void FollowWith(Dialog finished, Dialog next);
    void DrivePlain(std::initializer_list<Dialog> slots, bool refresh);
    // While a refreshing dialog is open: the seat panel and the companions' name tags.
    void RefreshAfterDialog();
    static bool AnyMailUnread();
    uint8_t m_bMailUnread = 0;
    uint32_t m_nMailStamp = LocalNow();
    bool DispatchAvatarMessage(CMsg& msg);
    void StepAvatars();
    // `rebuilt`: built by the room's rebuild, whose watchers also leave off two further wings;
    // `entered`: built for a player entering the room, in his own clothes whatever his form.
    void BuildPlaceActor(uint8_t place, bool rebuilt = false, bool entered = false);
    void ClearPlaceActor(uint8_t place);
    void ShowPlaceHalo(uint8_t place, bool afterUpdate);
    // The halo and the angel badge of a built place, shown anew.
    void RefreshPlaceEffects(uint8_t place);
    void RestorePlaceOutfit(uint8_t place);
    // `restored`: the outfits came back after a transformation (room mode 14 idles at random too).
    void PlayWatcherMotion(uint8_t place, bool loop, bool restored = false);
    void QueueActorEvent(std::vector<int32_t>& queue, CAvatarActor* actor);
    std::array<CAvatar*, PLACES> m_placeAvatars{};
    std::array<std::unique_ptr<CAvatarActor>, PLACES> m_placeActors;
    // The bodies of places without an actor (a love house of another kind); an actor owns its own.
    std::array<std::unique_ptr<CAvatar>, PLACES> m_bareAvatars;
    std::array<uint8_t, PLACES> m_nameTagOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Saved actor flags of each place (costume, wings, then eight held-pose flags), put back when
    // a held pose ends.
    std::array<std::array<uint8_t, PLACES>, 10> m_pairStateCopies{};
    std::array<uint8_t, PLACES> m_stageSpot{};
    std::array<plat::D3DXVECTOR3, PLACES> m_stageSavedPos{};
    std::array<float, PLACES> m_pairSavedYaw{};
    std::array<uint8_t, 2> m_stagePair{NO_PLACE, NO_PLACE};
    uint8_t m_bOwnInPairMotion = 0;
    std::array<uint8_t, PLACES> m_nameTagShown{};
    std::array<uint8_t, PLACES> m_fullSize{};
    uint8_t m_bTransformRunning = 0;
    uint32_t m_nTransformStart = 0;
    std::vector<int32_t> m_pickQueue, m_avatarMenuQueue, m_petMenuQueue;
    void ReleasePortraits();
    CSeatPortraits::Bodies PortraitBodies() const;
    CSeatPortraits::Views PortraitViews() const;
    void ShowAngelIcons();
    CSeatPortraits m_portraits;
    // Menus (RoomPopMenu.cpp).
    bool DispatchMenuMessage(CMsg& msg);
    void BindPopMenuControls();
    CSocialReplies& MenuSocial();
    std::string m_popTargetName;
    Ctl2D::CCtlBase* m_pPlayerMenu = nullptr;
    std::array<Ctl2D::CCtlBase*, MENU_ENTRIES> m_menuButtons{};
    std::unique_ptr<CLobbySocialHost> m_pMenuSocialHost;
    std::unique_ptr<CSocialReplies> m_pMenuSocial;
    CRoomPetMenu m_petMenu{true};
    // Pair motions (RoomPairMotion.cpp).
    bool DispatchPairMessage(CMsg& msg);
    void ForgetPairInvite(uint8_t place);
    void PutPairStatesAside(uint8_t place, bool costumeToo);
    room_pair::RoomState m_pair;
    // Walking (RoomWalk.cpp).
    bool DispatchWalkMessage(CMsg& msg);
    void StepWalking();
    void OnWalkKeyDown(uint32_t key);
    void OnWalkKeyUp(uint32_t key);
    int32_t m_nWalkDir = -1;
    uint8_t m_bNewWalkKey = 0;
    int32_t m_nWatcherKey = 0;
    int32_t m_nWatcherDir = 0;
    uint32_t m_nWatcherStamp = 0;
    std::array<room_walk::Notice, PLACES> m_placeWalk{};
    std::array<int32_t, PLACES> m_dancePartner{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

private:
    // Entry (StateRoom.cpp).
    bool EntryGuard(CRoomInfo& room);
    void DrawRandomScene(CRoomInfo& room);
    void PickRandomSong(CRoomInfo& room, bool refresh);
    void BuildStage(CRoomInfo& room);
    void AnnounceEntry();
    void DeleteAllDialogs();
    bool AnyBackDialogOpen();

    // The screen (RoomScreen.cpp).
    void FindControls();
    void BindControls();
    void SetFirstStates(const CRoomInfo& room);
    void ApplyRoomSwitches(const CRoomInfo& room);
    void ShowNotice(const CRoomInfo& room);
    void AttachChat();
    void ApplyTeamRule(const CRoomInfo& room);
    template <class Method>
    void BindClick(const std::string& name, Method method);
    void OnIgnoredClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnUiHideClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnUiDisplayClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNoticeCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTransitionFinished(CUIEffect* effect);

    // Messages (RoomMessages.cpp).
    bool DispatchMessage(CMsg& msg);
    void ForwardToDialogs(CMsg& msg);
    bool GateOpen() const;
    void OnRoomLoadedAck(CMsg& msg);
    void OnKickedNtf();

    // Game starts (RoomGameStart.cpp).
    void ShowStartRefusal(int32_t code);
    void StartTail(bool stopMusic);
    void OnGameStartNtf(CMsg& msg);
    void OnGameStart2Ntf(CMsg& msg, bool pairs);
    void OnGameStart3Ntf(CMsg& msg, bool separate);
    void OnGameStart5Ntf(CMsg& msg);
    void OnGameStart6Ntf(CMsg& msg);
    void OnStartCountdownNtf();
    void OnLeaveRoomAck(CMsg& msg);
    void RejectStart(CMsg& msg, const char* why);
    // Reads a start message's result: false (refused, or damaged and rejected) stops the start.
    bool AcceptStartResult(CMsg& msg);

    // Ready and start (RoomReadyStart.cpp).
    void BindReadyStart();
    bool DropCapable(const CRoomInfo& room) const;
    bool PassDropConfirmation(bool start);
    void ShowDropPrice();
    void StepDropConfirmation();
    // Teams, modes and scenes (RoomModes.cpp).
    bool DispatchModeMessage(CMsg& msg);
    void BindModeControls();
    void OnTeamButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTeamNtf(CMsg& msg);
    void OnRoomModeNtf(CMsg& msg);
    void OnRoomSetNtf(CMsg& msg);
    void OnRoomModeAck(CMsg& msg);
    void OnSeatReadyNtf();
    void OnSceneNtf();
    void OnCatchBallButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnViewChoiceButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnViewChoicePick(Ctl2D::CCtlElement* source, uint32_t row);
    // The set-up's teams, scene, hit effect and song panel.
    void ShowFirstModes(CRoomInfo& room);
    void SetViewChoices(std::initializer_list<const char*> names, const char* current);
    void HideModeLabels();
    // The song panel, hit effects and rings (RoomSong.cpp).
    void BindSongControls();
    void OnSpeedButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHitEffectButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRingButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRoomOptionAck(CMsg& msg);
    void ShowRingPictures(bool show);

    // The frame step (RoomStep.cpp).
    void StepItemPackRequest();
    void StepFriendLabels();
    void StepSongSelectButton();
    void StepCountdown();
    void StepModeLabels();
    void StepNowPlaying();
    void StepInterfaceButtons();
    void StepViewChoice();
    void StepDialogs();
    void StepLeave();
    void StepSeatIndicators();
    void StepGreeting();
    // The own baby's list once a minute, and the tags again when worn honours changed.
    void StepBabyList();
    void StepShowcaseRefresh();
    void StepRingPanel();

    // Seats (RoomSeats.cpp, RoomSeatPanel.cpp, RoomSeatTags.cpp).
    bool DispatchSeatMessage(CMsg& msg);
    void OnIntoRoomBC(CMsg& msg);
    void OnLeaveRoomBC(CMsg& msg);
    void OnKickAck(CMsg& msg);
    void OnRoomInfoNtf();
    void OnSpectateAck(CMsg& msg);
    void OnSeatPetNtf(CMsg& msg);
    void OnAvatarChangeNtf(CMsg& msg);
    void OnSeatMoveNtf(CMsg& msg, bool swap);
    void OnSeatValuesNtf(CMsg& msg);
    void OnRoomCountAck(CMsg& msg);
    void AnnounceEntrance(const CPlayerInfo& record);
    void BuildPlace(uint8_t place, bool rebuilt = false, bool entered = false);
    void HideTitlesForShowcase();
    void ClearPlace(uint8_t place);
    void BindSeatControls();
    void ShowLookPlayFor(const CRoomInfo& room);
    void CreateSeatTags();
    std::array<std::string, PLACES> m_placeNames;
    std::array<std::unique_ptr<CRoomSeatTag>, PLACES> m_seatTags;
    std::unique_ptr<CRoomChatBubbles> m_chatBubbles;
    // The chat manager hears of every change of the play seats' characters.
    void PublishSeatActors();
    uint32_t m_nKickClickStamp = 0;
    uint8_t m_byKickClickSeat = NO_PLACE;

    // Core scalars.
    int32_t m_nNextStateId = -1;
    // Where the leave answer takes the player: the hall, or the star agency from the carnival.
    int32_t m_nLeaveTarget = HALL_STATE;
    uint8_t m_bSwitchBackground = 0;
    uint8_t m_bLeaving = 0;
    int32_t m_nSidePanelState = 2;
    int32_t m_nRemoved = 0;
    uint8_t m_byMasterSeat = 0;
    uint8_t m_bSystemRoom = 0;
    uint8_t m_bLayoutReady = 0;
    int32_t m_nSceneId = 0;
    int32_t m_nSceneValue2 = 0;
    int32_t m_nHouseSeats = 0;

    // Dialogs.
    std::array<CDlgBase*, DLG_COUNT> m_dialogs{};
    std::array<uint8_t, DLG_COUNT> m_missingLogged{};

    // The screen, found once.
    uint8_t m_bScreenBuilt = 0;

    // The stage.
    CScene* m_pScene = nullptr;
    CCamera* m_pCamera = nullptr;
    CFreeModePanel m_freeModePanel;

    // Frame step.
    uint8_t m_bFirstFrame = 1;
    uint8_t m_bItemPackPending = 1;
    uint8_t m_byItemPackPlace = NO_PLACE;
    std::vector<PicRecord> m_itemPackFrames;
    std::vector<std::string> m_itemPackNames;
    uint32_t m_nItemPackInterval = 0;
    uint32_t m_nItemPackSent = 0;
    uint8_t m_bItemPackSentOnce = 0;
    uint32_t m_nFriendLabelStamp = 0;
    uint8_t m_bFriendLabelToggle = 1;
    uint8_t m_bStartCountdownActive = 0;
    uint32_t m_nStartCountdownEnd = 0;
    int32_t m_nCountdownTicks = 9;
    uint8_t m_bCountdownStarted = 0;
    // The title of a new background track, once per track.
    CNowPlayingLabel m_nowPlaying{true};
    uint8_t m_bOwnPetShown = 0;
    uint32_t m_nGreetingStamp = 0;
    uint32_t m_nBabyListStamp = 0;
    uint8_t m_bUiMode = 2;
    uint8_t m_bRoomLoadedCount = 0;
    uint8_t m_byNoticeOnce = 0;

    // Ready and start: the drop item and its two-pass confirmation.
    int32_t m_nDropItem = 0;
    int32_t m_nPayKind = 0;
    int32_t m_nDropConfirmPending = 0;
    int32_t m_nDropConfirmAnswer = 0;
    // The confirmation box may outlive the room: its answer checks this first.
    std::shared_ptr<int> m_dropBoxGuard = std::make_shared<int>(0);
    // Modes and rings.
    uint8_t m_bModeButtonsRaised = 0;
    uint8_t m_byRingCursor1 = 0;
    uint8_t m_byRingCursor2 = 4;
};
