// States 7 and 8, the contest waiting rooms: the players of a contest match gather here (six
// dancers, ten onlookers), chat, choose their speed and hit effect, and wait for the server to
// start the match. Both states are one implementation; what differs is kept in MatchRoomVariant.
// StateMatchRoom.cpp: life cycle, dialogs, back and leave; MatchRoomScreen.cpp: the screen's
// controls and handlers; MatchRoomMessages.cpp: the message hub and the starts;
// MatchRoomSeats.cpp: seat panel and head overlays; MatchRoomStep.cpp: the frame step.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"
#include "state/room/RoomControlSet.h"
#include "state/room/RoomPopMenu.h"
#include "state/room/SeatPortraits.h"

class CAvatar;
class CAvatarActor;
class CCamera;
class CDlgBase;
class CPlayerInfo;
class CRoomInfo;
class CScene;
class CUIEffect;
class CMatchRoomHeadTag;
class CRoomChatBubbles;
class CLobbySocialHost;
class CSocialReplies;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}  // namespace Ctl2D

// The rules in which the plain room (state 7) and the stage room (state 8) differ.
struct MatchRoomVariant {
    int stateId;
    const char* source;          // the class name in the log
    bool enterDoneOnEntry;       // 2048 sent by Initialize (the stage's countdown sends it later)
    bool delayedEnterDone;       // the countdown sends 2048 {0} and {1} for own seat 1
    bool modeLabels;             // "matchmode0".."matchmode3" (plain) or "model1" (stage)
    bool hidesCairen;            // "Cairen" looked up and hidden
    bool stageShadows;           // view-list buttons and room-name shadows
    bool handlesScene;           // 4003
    bool handlesRefine;          // 19005 and the refine dialogs
    bool readsStageRounds;       // 4041 carries fifteen u32
    bool clearsRecordList;       // 4041 clears the record list
    int contestPlayState;        // the state after 4041
    int closingSound;            // 3006 and 3010
    int openingSound;            // the first frame
    bool masterMarkOnSeat0;      // seat 0 shows the master mark, not the ready frame
    uint8_t firstStickerSeat;    // seats below it show no sticker
    bool bannerAfterChat;        // the music banner runs right after the chat tick
    bool showTimeMode;           // the start check knows team mode 5
    bool menuOnMasterSeat;       // the player menu opens on the master's seat
    bool fullRedress;            // 3024 strips the body first, copies the flags and knows flag 18
    bool stageMotions;           // onlookers in their own clothes pose once, seat 0 plays the costume's
                                 // actions, a shown pet plays group 0 and seat 0's body is not updated
};

extern const MatchRoomVariant kMatchRoomPlain;
extern const MatchRoomVariant kMatchRoomStage;

class CStateMatchRoom : public IState, public CRoomControlSet {
public:
    static constexpr int CONTEST_LOBBY_STATE = 4;
    static constexpr int DANCE_PLAY_STATE = 10;
    static constexpr int SEATS = 6;
    static constexpr int PLACES = 16;
    static constexpr int SCENES = 37;
    static constexpr int HIT_EFFECTS = 11;
    static constexpr int SPEEDS = 9;
    static constexpr uint8_t NO_PLACE = 255;

    // Sent.
    static constexpr uint16_t MSG_ENTER_DONE_REQ = 2048;
    static constexpr uint16_t MSG_ROOM_LOADED2_REQ = 4039;
    static constexpr uint16_t MSG_MATCH_INFO_REQ = 2500;
    static constexpr uint16_t MSG_LEAVE_ROOM_REQ = 3005;
    static constexpr uint16_t MSG_ROOM_READY_REQ = 4008;
    static constexpr uint16_t MSG_KICK_REQ = 3008;
    static constexpr uint16_t MSG_PET_STATUS_REQ = 11018;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_TEAM_REQ = 4004;
    static constexpr uint16_t MSG_PLAY_STATE_REQ = 4033;
    static constexpr uint16_t MSG_FRIEND_ADD_REQ = 2033;
    static constexpr uint16_t MSG_FRIEND_DEL_REQ = 2035;
    static constexpr uint16_t MSG_BLACK_ADD_REQ = 2061;
    static constexpr uint16_t MSG_BLACK_DEL_REQ = 2063;
    static constexpr uint16_t MSG_PET_ACTION_REQ = 11028;
    // Received.
    static constexpr uint16_t MSG_MATCH_INFO_ACK = 2501;
    static constexpr uint16_t MSG_ROOM_SET_NTF = 3001;
    static constexpr uint16_t MSG_INTO_ROOM_BC = 3004;
    static constexpr uint16_t MSG_LEAVE_ROOM_ACK = 3006;
    static constexpr uint16_t MSG_LEAVE_ROOM_BC = 3007;
    static constexpr uint16_t MSG_KICK_ACK = 3009;
    static constexpr uint16_t MSG_KICKED_NTF = 3010;
    static constexpr uint16_t MSG_ROOM_INFO_NTF = 3014;
    static constexpr uint16_t MSG_SEAT_CHANGE_NTF = 3022;
    static constexpr uint16_t MSG_SONG_INFO_NTF = 4001;
    static constexpr uint16_t MSG_SCENE_NTF = 4003;
    static constexpr uint16_t MSG_TEAM_NTF = 4005;
    static constexpr uint16_t MSG_ROOM_READY_NTF = 4009;
    static constexpr uint16_t MSG_GAME_START_NTF = 4011;
    static constexpr uint16_t MSG_GAME_START4_NTF = 4041;
    static constexpr uint16_t MSG_REFINE_EX_OPEN_NTF = 19005;
    static constexpr uint16_t MSG_WALK_STATE_NTF = 4034;
    static constexpr uint16_t MSG_USER_INFO_ACK = 2001;
    static constexpr uint16_t MSG_AVATAR_UPDATE_NTF = 3024;
    static constexpr uint16_t MSG_SEAT_PET_NTF = 3032;
    static constexpr uint16_t MSG_SEAT_PET_STATUS_NTF = 3033;
    static constexpr uint16_t MSG_ACTION_ACK = 3035;
    static constexpr uint16_t MSG_ACTION_NTF = 3036;
    static constexpr uint16_t MSG_TITLE_NTF = 3047;
    static constexpr uint16_t MSG_PET_EMOTE_NTF = 3048;
    static constexpr uint16_t MSG_AVATAR_CHANGE_NTF = 3055;
    static constexpr uint16_t MSG_TITLE_CHOOSE_ACK = 4093;
    static constexpr uint16_t MSG_SEAT_FLAGS_NTF = 4099;
    static constexpr uint16_t MSG_PET_BAG_ACK = 11015;
    static constexpr uint16_t MSG_PET_STATUS_NTF = 11019;
    static constexpr uint16_t MSG_PET_EVOLVE_ACK = 11025;
    static constexpr uint16_t MSG_PET_ACTION_NTF = 11029;

    static constexpr uint32_t JOIN_LINE_COLOUR = 0xff72c2ff;

    // The dialogs the room owns, one slot each; null while closed. The spare slot is never
    // filled by the room itself.
    enum Dialog {
        DLG_MUSIC_SEL, DLG_PLAYER_INFO, DLG_COHABIT_INFO, DLG_OPTION, DLG_ITEM, DLG_PET_INFO, DLG_RISK_RESULT,
        DLG_REFINE, DLG_REFINE_EX, DLG_SPARE, DLG_COUNT
    };

    CStateMatchRoom() : CStateMatchRoom(kMatchRoomPlain) {}
    explicit CStateMatchRoom(const MatchRoomVariant& variant);
    ~CStateMatchRoom() override;

    void Prepare() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    const MatchRoomVariant& Variant() const { return m_variant; }
    CSocialReplies* GetSocial() const { return m_pSocial.get(); }

    // Owned dialogs. Opening a slot that is open keeps the open dialog (the new one is deleted).
    CDlgBase* GetDialog(Dialog slot) const { return m_dialogs[slot]; }
    // Refused (the dialog deleted) while the slot is open; otherwise the open ones close first,
    // as they share the dialog layer.
    bool OpenDialog(Dialog slot, CDlgBase* dialog);
    void DeleteDialog(Dialog slot);
    void CloseDialog(Dialog slot);
    // A new profile of the player in the profile slot (an open one is replaced).
    void ReopenPlayerInfo(const std::string& name, int32_t gender);
    bool AnyDialogOpen() const;


    // Handlers of the screen (MatchRoomScreen.cpp).
    void OnLeaveButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSongSelectButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReadyButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnStartButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSettingButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnToolsButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRoomPetButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnViewModeButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnViewModeSelect(int32_t choice);
    void OnSpeedButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHitEffectButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SelectHitEffect(int32_t index);
    void OnLeanNormalButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSeatKick(Ctl2D::CCtlElement* source, uint32_t argument);
    void SendKick(uint8_t seat);
    void OnSeatInfo(Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShortcutKeyDown(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnShortcutKeyUp(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnChatLineClick(Ctl2D::CCtlElement* source, int32_t row);
    void OnTransitionEnd(CUIEffect* effect);

    // Seats (MatchRoomSeats.cpp).
    void CreateSeatActors();
    void RefreshSeats();
    void SetSeatClosed(uint8_t index, bool closed);
    void RefreshSeatNames();
    void RefreshSeatStickers();
    void OnSongInfo();
    void SortHeadOverlays();
    CMatchRoomHeadTag* HeadTag(int slot) const { return m_headTags[static_cast<size_t>(slot & 15)].get(); }
    // The speed factor's text of an index (0..8), "%.1f".
    static std::string SpeedText(uint8_t index);

    // Messages (MatchRoomMessages.cpp).
    void SetScene(int32_t scene, uint8_t random);
    void OnKickedNtf();

    // Teams, ready and the start check (MatchRoomTeams.cpp).
    void ClearTeamButtons();
    void SetTeam(int32_t team);
    void OnTeamButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Sends the start request the team mode calls for, or shows why not; true when sent.
    bool CheckStart();

    // The characters of the slots and the seat notices (MatchRoomActors.cpp).
    // The seat's last walk: kind 0 walking, 1 arrived, 255 none yet.
    struct SlotWalk {
        uint8_t kind = 255;
        uint8_t direction = 0;
        plat::D3DXVECTOR3 at{0, 0, 0};
    };
    static plat::D3DXVECTOR3 SlotPosition(int slot);
    CAvatarActor* SlotActor(int slot) const;
    CAvatarActor* OwnActor() const { return m_pOwnActor; }
    const SlotWalk& WalkOf(int slot) const { return m_slotWalk[static_cast<size_t>(slot & 15)]; }
    CCamera* GetCamera() const { return m_pCamera; }
    void BuildSlotActor(uint8_t slot);
    void ClearSlotActor(uint8_t slot);
    // The slot's character and overlay go; the next refresh draws the slot anew.
    void ForgetSlot(uint8_t slot);
    void ClearAllActors();
    void ApplySeatWalk(uint8_t seat);
    void StepActors();
    // Restarts the idle motion of every seated body whose motion has ended.
    void PlayIdleMotions();
    // The motion group of a body's idle: the dancers' or the onlookers' row of the outfit byte
    // (255 or 254: the player's own clothes).
    static int IdleGroup(uint8_t outfit, bool onlooker, bool stage);
    // The seats' speech bubbles; null before the screen is built.
    const CRoomChatBubbles* GetChatBubbles() const { return m_chatBubbles.get(); }
    // The seat panels' portraits ("Surface1" to "Surface6"), drawn each frame.
    const CSeatPortraits& Portraits() const { return m_portraits; }
    void StepPortraits();

    // Walking and the onlooker camera (MatchRoomWalk.cpp).
    void UpdateOwnWalk();
    void StartOwnWalk(int32_t direction);
    void StopOwnWalk();
    void MoveLookCamera();
    static void ClampLookPos(plat::D3DXVECTOR3& position);
    void ApplyLookCamera();
    const plat::D3DXVECTOR3& GetLookPos() const { return m_vLookPos; }
    void SetLookPos(const plat::D3DXVECTOR3& position) { m_vLookPos = m_vLookPrevPos = position; }

    // Pop-up menus and the kick gesture (MatchRoomMenus.cpp).
    void OnActorMenu(CAvatarActor* actor);
    void OnActorKick(CAvatarActor* actor);
    void OnPetMenu(CAvatarActor* actor);
    void ProcessSeatMenus();
    void ProcessPetMenu();
    void OnMenuButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBlacklistConfirm(int32_t result);
    const std::string& GetMenuTarget() const { return m_strMenuTarget; }
    std::vector<int32_t>& PlayerMenuQueue() { return m_playerMenuQueue; }
    std::vector<int32_t>& KickQueue() { return m_kickQueue; }
    std::vector<int32_t>& PetMenuQueue() { return m_petMenuQueue; }

    // For tests, the tour and the frame step.
    int GetNextStateId() const { return m_nNextState; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    bool IsTransitionDone() const { return m_bTransitionDone != 0; }
    bool IsBuilt() const { return m_bBuilt != 0; }
    bool HasMatchInfo() const { return m_bMatchInfo != 0; }
    uint32_t GetMatchDeadline() const { return m_tMatchDeadline; }
    int32_t GetBeepsLeft() const { return m_nBeepsLeft; }
    uint8_t GetEnterDoneStep() const { return m_nEnterDoneStep; }
    int32_t GetWalkDir() const { return m_nWalkDir; }
    int32_t GetCameraMoving() const { return m_bCameraMoving; }
    int32_t GetCameraDir() const { return m_nCameraDir; }
    uint32_t GetCameraStart() const { return m_tCameraStart; }
    const std::array<int32_t, PLACES>& HeadOrder() const { return m_nHeadIndex; }
    CScene* GetScene() const { return m_pScene; }
    // The depth of a slot's head for the overlay order (the actors' name-tag depth once the
    // slots have actors); a slot without one has none.
    void SetHeadDepth(int slot, bool present, float depth);
    // The countdown at game-clock time `now`: labels, beeps and the stage room's entry notices;
    // the sound played, -1 none.
    int UpdateCountdown(uint32_t now);
    uint32_t GetEntryServerTime() const { return m_tEntryServer; }

private:
    // Entry (StateMatchRoom.cpp).
    void ShowLoadingPicture();
    void LoadSet(const char* set);
    void UnloadSet(const char* set);
    void DeleteAllDialogs();
    void OpenMissingDialog(Dialog slot, const char* className);
    uint32_t LocalNow() const;
    uint32_t GameNow() const;

    // The screen (MatchRoomScreen.cpp).
    void FindControls();
    void BindControls();
    void SetFirstStates(const CRoomInfo& room);
    void AttachChat();
    template <class Method>
    void BindClick(const std::string& name, Method method);
    void OnNothingClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnViewModePick(Ctl2D::CCtlElement* source, uint32_t row);
    int SeatOfControl(const Ctl2D::CCtlElement* source) const;

    // Messages (MatchRoomMessages.cpp).
    bool DispatchMessage(CMsg& msg);
    void ForwardToDialogs(CMsg& msg);
    void OnMatchInfoAck(CMsg& msg);
    void OnRoomSetNtf();
    void OnLeaveRoomAck(CMsg& msg);
    void OnGameStartNtf(CMsg& msg);
    void OnGameStart4Ntf(CMsg& msg);
    void ShowStartError(int32_t code);
    void StartTransition(int next);
    void StartTail();
    void RestartClosingEffects();
    bool DispatchSeatMessage(CMsg& msg);
    bool DispatchLookMessage(CMsg& msg);

    // Seat notices (MatchRoomActors.cpp).
    void OnIntoRoomBC(CMsg& msg);
    void OnLeaveRoomBC(CMsg& msg);
    void OnKickAck();
    void OnRoomInfoNtf();
    void OnSeatChangeNtf(CMsg& msg);
    void OnTeamNtf(CMsg& msg);
    void OnWalkStateNtf(CMsg& msg);
    void AddJoinLine(const std::string& text);
    void PlaceSlot(uint8_t slot);
    std::string SlotName(int slot) const;

    // Looks, titles, poses and pets (MatchRoomLooks.cpp).
    void OnAvatarUpdateNtf(CMsg& msg);
    void OnAvatarChangeNtf(CMsg& msg);
    void OnActionMsg(CMsg& msg, bool own);
    void OnTitleNtf(CMsg& msg);
    void OnTitleChooseAck(CMsg& msg);
    void OnSeatFlagsNtf(CMsg& msg);
    void OnSeatPetNtf(CMsg& msg);
    void OnSeatPetStatusNtf(CMsg& msg);
    void OnPetStatusNtf(CMsg& msg);
    void OnPetEvolveAck(CMsg& msg);
    void OnPetEmote(CMsg& msg, bool named);
    void SetSeatPet(uint8_t slot);
    void RedressSlot(uint8_t slot, bool strip);

    // Walking (MatchRoomWalk.cpp).

    // Menus (MatchRoomMenus.cpp).
    int NearestQueued(const std::vector<int32_t>& queue, bool pet) const;
    void OpenPlayerMenu(int slot);
    void RefuseMail();

    // The frame step (MatchRoomStep.cpp).
    void StepOwnPet();
    void StepPetStatus();
    void UpdateMusicBanner();
    void StepViewMode();
    void StepDialogs();
    // The profile dialog with its whisper prefix and the dialogs it leads to.
    void StepPlayerInfo();
    void StepEntryEffects();
    void StepTransition();
    void StepPetMarks();

    // Seats (MatchRoomSeats.cpp).
    void CreateHeadTags();

    const MatchRoomVariant& m_variant;
    // The picture sets Prepare loaded; Leave unloads only these.
    std::vector<std::string> m_loadedSets;

    // Dialogs.
    std::array<CDlgBase*, DLG_COUNT> m_dialogs{};
    std::array<uint8_t, DLG_COUNT> m_missingLogged{};

    // The screen, found once.
    uint8_t m_bBuilt = 0;

    // The scene and the head overlays.
    CScene* m_pScene = nullptr;
    CCamera* m_pCamera = nullptr;
    std::array<std::unique_ptr<CMatchRoomHeadTag>, PLACES> m_headTags;
    std::array<int32_t, PLACES> m_nHeadIndex{};
    std::array<uint8_t, PLACES> m_headPresent{};
    std::array<float, PLACES> m_headDepth{};
    std::array<std::string, PLACES> m_placeNames;

    // Transition and contest.
    uint8_t m_bMatchInfo = 0;
    uint32_t m_tMatchDeadline = 0;
    uint8_t m_bLeaving = 0;
    uint8_t m_bTransitionDone = 0;
    int32_t m_nNextState = -1;
    uint8_t m_nMasterSeatAtEntry = 0;
    uint32_t m_tEnter = 0;
    CNowPlayingLabel m_nowPlaying{true};
    int32_t m_nBeepsLeft = 9;
    uint8_t m_nEnterDoneStep = 0;
    uint32_t m_tEntryServer = 0;
    uint8_t m_bEntryEffects = 0;
    uint8_t m_bOwnPetShown = 0;
    uint8_t m_bRequested = 0;

    // The characters of the sixteen slots; the walk state the server told of each seat.
    std::array<std::unique_ptr<CAvatarActor>, PLACES> m_actors;
    CAvatarActor* m_pOwnActor = nullptr;
    std::array<SlotWalk, PLACES> m_slotWalk{};
    std::unique_ptr<CRoomChatBubbles> m_chatBubbles;
    CSeatPortraits m_portraits;
    // The chat manager hears of every change of the seats' characters.
    void PublishSeatActors();

    // Menus.
    std::vector<int32_t> m_playerMenuQueue, m_kickQueue, m_petMenuQueue;
    std::string m_strMenuTarget;
    std::array<Ctl2D::CCtlBase*, 7> m_menuButtons{};
    Ctl2D::CCtlBase* m_pPlayerMenu = nullptr;
    CRoomPetMenu m_petMenu{false};

    // Walking and the onlooker camera.
    plat::D3DXVECTOR3 m_vLookPos{0, 0, 0};
    plat::D3DXVECTOR3 m_vLookPrevPos{0, 0, 0};
    int32_t m_nWalkDir = -1;
    uint8_t m_bWalkKey = 0;
    int32_t m_bCameraMoving = 0;
    int32_t m_nCameraDir = 0;
    uint32_t m_tCameraStart = 0;

    // The social reply copies (friends, blacklist, item bag, pet news and its waiting reward).
    std::unique_ptr<CLobbySocialHost> m_pSocialHost;
    std::unique_ptr<CSocialReplies> m_pSocial;
};

// State 8: the same room with the stage rules.
class CStateMatchRoom_Stage : public CStateMatchRoom {
public:
    CStateMatchRoom_Stage() : CStateMatchRoom(kMatchRoomStage) {}
};
