// State 26, the love house: the shared 3D house of two cohabiting players. It shows the house
// scene of the house kind with both residents (free-roaming characters under floating panels),
// the task board, the couple photo and the house's buttons and chat, owns the house dialogs and
// dispatches the house's server messages.
// StateCohabitHouse.cpp: life cycle, screen, dialogs and dispatch; CohabitHouseResidents.cpp: the
// residents and their panels; CohabitHousePhoto.cpp: the photo invitation and the couple photo.
// CohabitHouseSocial.cpp: the resident menu and the social replies; HouseItemBag.cpp: the worn
// items, the bag, the VIP badges and the item effects; CohabitHousePlants.cpp: the pots and the
// plant answers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dialog/angel/AngelChain.h"
#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"
#include "state/room/RoomHousePhoto.h"
#include "system/TextureMgr.h"

class CAvatar;
class CAvatarActor;
class CBillboardSet;
class CCamera;
class CDlgBase;
class CHouseSocial;
class CHousePlantReplies;
class CPlayerInfo;
class CRoomChatBubbles;
class CRoomSeatTag;
class CScene;

namespace Ctl2D {
class CCtlBase;
class CCtlChatBubble;
class CCtlElement;
}  // namespace Ctl2D

class CStateCohabitHouse : public IState {
public:
    static constexpr int STATE_ID = 26;
    static constexpr int STAR_AGENCY_STATE = 27;
    static constexpr int SEATS = 2;
    static constexpr int SAVED_POSE = 10;

    // The house's owned dialogs, one slot each.
    enum Slot {
        MAIL, WARDROBE, ITEM_BAG, OUTFIT_SPLIT, BABY, MUSIC_PLAYER, TV, PET, RISK_RESULT, EXCHANGE_AWARD,
        HOUSE_INFO, DECORATION, TASKS, EVENTS, INTER_MOTION, CERTIFICATE, BANGLE_SHOW, VIP,
        // The eight overlay dialogs, in their order.
        OVER_PLAYER_INFO, OVER_MAIL, OVER_REFINE, OVER_REFINE_EX, OVER_TREASURE, OVER_RIGHTS, OVER_LOVE_TREE,
        OVER_RAINBOW, PHOTO_BOOTH, CARNIE, PIECES, BANGLE_WORKSHOP, WORM_GAME, PLANT_GAME,
        // The plant sheets (CohabitHousePlants.cpp).
        PLANT_SHEET, CARE_SHEET, CHECKOUT_SHEET, FRUIT_SHEET, CLAIM_SHEET, SLOT_COUNT
    };
    using Dialog = Slot;  // the rooms' name for their slots

    // The task board: a task open, active, done, or none (the board removed).
    enum : uint8_t { TASK_OPEN = 255, TASK_ACTIVE = 0, TASK_DONE = 1, TASK_NONE = 2 };

    // Requests and replies of the house.
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_MAIL_BOX_REQ = 6000;
    static constexpr uint16_t MSG_ITEM_BAG_REQ = 7017;
    static constexpr uint16_t MSG_COHABIT_DISSOLVE_REQ = 13008;
    static constexpr uint16_t MSG_COHABIT_DISSOLVE_CANCEL_REQ = 13010;
    static constexpr uint16_t MSG_HOUSE_LEAVE_REQ = 13022;
    static constexpr uint16_t MSG_PHOTO_INVITE_REQ = 13101;
    static constexpr uint16_t MSG_PHOTO_REPLY_REQ = 13104;
    static constexpr uint16_t MSG_VIP_STATE_REQ = 17012;

    // One row of the dispatch: a message id and its handler. Rows whose handler is null belong to
    // house replies not built into this program yet; their messages only go on to the dialogs.
    using Handler = void (CStateCohabitHouse::*)(CMsg&);
    struct Route {
        uint16_t id;
        Handler handler;
        const char* name;
    };
    static std::span<const Route> Routes();

    CStateCohabitHouse();
    ~CStateCohabitHouse() override;

    void Prepare() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    // Asks the server to leave; the answer switches (hall destination code: 12 the exit button).
    void RequestLeave(int hallCode);

    // Puts a new dialog into its slot; an open dialog there stays and the new one is deleted.
    // False when the dialog did not go in.
    bool OpenDialog(Slot slot, CDlgBase* dialog);
    CDlgBase* GetDialog(Slot slot) const { return m_dialogs[slot]; }
    // A control of the house's screen by name (null when the layout lacks it).
    Ctl2D::CCtlBase* Control(const std::string& name) const;
    CAngelChain& AngelChain() { return m_angelChain; }

    // --- residents (CohabitHouseResidents.cpp)
    void BuildResident(int seat);
    void ApplyResidentMove(int seat);
    void ShowHeadItems(const CPlayerInfo* record, int seat);
    void ShowOrnaments(const CPlayerInfo* record, int seat);
    void ShowLevel(const CPlayerInfo* record, int seat);
    void OnResidentClicked(CAvatarActor* actor);
    // The two questions of the dissolution: answer 1 sends the request.
    void OnDissolveConfirm(int answer);
    void OnCancelDissolveConfirm(int answer);
    CAvatarActor* Actor(int seat) const { return seat >= 0 && seat < SEATS ? m_pActor[seat] : nullptr; }
    CRoomSeatTag* SeatPanel(int seat) const;
    Ctl2D::CCtlChatBubble* BlueBubble(int seat) const;
    Ctl2D::CCtlChatBubble* RedBubble(int seat) const;
    const std::vector<int>& ClickedSeats() const { return m_clickedSeats; }
    const uint8_t* SavedPose(int seat) const { return m_savedPose[seat]; }

    // --- photo (CohabitHousePhoto.cpp)
    void OnPhotoClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPhotoInviteConfirm(int answer);
    void CreateCouplePhotoTarget();
    void LoadCouplePhoto();
    void DrawCouplePhotoBackground();
    const room_photo::State& Photo() const { return m_photo; }
    uint8_t PhotoRendered() const { return m_bPhotoRendered; }

    // --- what the tests and the per-frame step read
    CScene* Scene() const { return m_pScene; }
    CCamera* Camera() const { return m_pCamera; }
    CBillboardSet* TaskBoard() const { return m_pTaskBoard; }
    uint8_t TaskState() const { return m_nTaskState; }
    bool UiHidden() const { return m_bUiHidden != 0; }
    int32_t PackNoticeCount() const { return m_nPackNtfCount; }

    // --- player menu and social replies (CohabitHouseSocial.cpp)
    enum PopButton {
        POP_INFO, POP_BABY_INFO, POP_PRIVATE_CHAT, POP_ADD_FRIEND, POP_DEL_FRIEND, POP_SEND_MAIL, POP_ADD_BLACKLIST,
        POP_DEL_BLACKLIST, POP_INTER_MOTION, POP_CERTIFICATE, POP_BUTTONS
    };
    // Once a frame: the menu for the nearest of the residents clicked since the last frame.
    void UpdatePopMenu();
    // Once a frame: the menu, then an exploration result that waited for the dialogs.
    void StepHouseMenus();
    // The menu for a named resident (none when the player manager does not know the name).
    void BuildPlayerMenu(const std::string& name);
    void OnPopButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    Ctl2D::CCtlBase* PopButtonControl(PopButton which) const { return m_popButtons[which]; }
    const std::string& PopTargetName() const { return m_popTargetName; }
    // --- furniture, walking and poses (CohabitHouseFurniture.cpp)
    // The sofa (true) or the bed: refused while a held item keeps the resident off it.
    void RequestSeat(bool sofa);
    void OnShortcutKeyDown(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnShortcutKeyUp(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void OnSceneClick(Ctl2D::CCtlElement* source, int32_t x, int32_t y);
    void OnSceneMouseMove(Ctl2D::CCtlElement* source, int32_t x, int32_t y);
    // The scene's object under a click, as the click handler acts on it.
    void OnSceneObject(int32_t object);
    void OnPotClick(int32_t object);
    void UpdateResidents();
    void UpdateOwnMovement();
    void StopOwnWalk();
    void StartOwnWalk(int direction);
    void ReleaseWalkLink(int seat);
    void PlayResidentIdle(int seat);
    uint8_t OwnPlace() const { return m_nOwnPlace; }
    uint8_t OtherPlace() const { return m_nOtherPlace; }
    int HeldDirection() const { return m_nHeldDir; }
    int LinkedSeat(int seat) const { return seat >= 0 && seat < SEATS ? m_nLinkedSeat[seat] : -1; }
    int SelectedPot() const { return m_nSelectedPot; }
    // --- pair motions (CohabitHousePair.cpp)
    void OnInterMotionAnswer(int button);
    bool PairMotionPlaying() const { return m_bPairMotionPlaying != 0; }
    int PairKind() const { return m_nPairKind; }
    const float* PairReturnPos(int seat) const { return m_vPairReturnPos[seat]; }
    // --- the frame step (CohabitHouseStep.cpp)
    int NextState() const { return m_nNextState; }
    bool Leaving() const { return m_bLeaving != 0; }
    bool UnreadMail() const { return m_bUnreadMail != 0; }
    int TaskFrame() const { return m_nTaskFrame; }
    // The TV's play request: leaves for the replay state of the file the settings name.
    void StartReplay();
    // The background track whose title last finished showing (-1 none).
    int ShownTrack() const { return m_nowPlaying.ShownTrack(); }

private:
    // Dialogs that a later item of the house builds keep their slot empty; the opener logs once.
    void SlotNotBuilt(Slot slot, const char* what);
    void DeleteDialog(Slot slot);
    void DeleteAllDialogs();
    void DriveDialogs();
    void ForwardToDialogs(CMsg& msg);

    // --- screen
    void FindControls();
    void BindButton(const char* name, void (CStateCohabitHouse::*handler)(uint32_t, Ctl2D::CCtlElement*, uint32_t),
                    const char* tip, bool hoverSound, bool clickSound);
    void CreateTaskBoard();
    void RemoveTaskBoard();
    void ChooseTaskBoardState();
    void CreateSeatPanels();
    void CreateBubbles();
    void AttachChat();
    void CreateScene();
    void SendHouse(const CMsg& msg);

    // --- buttons
    void OnExitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMailClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnWardrobeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnItemBagClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPetClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRecordPlayerClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTvClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnVisitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCottageClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRankClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFamilyClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // --- hall menus and the carnival's follow-up (CohabitHouseMenus.cpp)
    void OpenHouseMenu(bool formal);
    void OnHouseMenu1Click(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHouseMenu2Click(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHouseMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Opens the dialog that a closed carnival panel's choice names.
    void FollowCarnival(int32_t choice);
    // The carnival's star agency entry: the house leaves for the agency.
    void StepStarAgencyEntry();
    void OnToggleUi(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHelpOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHelpClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNothing(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OpenWardrobe();
    void OpenItemBag();
    void OpenPetInfo();
    // The own resident sits, lies or plays a pair motion: the bag, pet and wardrobe stay shut.
    bool OwnResidentBusy() const;

    // --- message handlers
    void OnHouseIntoRoomBCAck(CMsg& msg);
    void OnHouseAvatarNtf(CMsg& msg);
    void OnHousePetNtf(CMsg& msg);
    void OnHouseOrnamentNtf(CMsg& msg);
    void OnHouseFlag2Ntf(CMsg& msg);
    void OnHouseSitNtf(CMsg& msg);
    void OnMailBoxAck(CMsg& msg);
    void OnItemPackNtf(CMsg& msg);
    void OnRefineExOpenNtf(CMsg& msg);
    void OnRainbowTaskOpenAck(CMsg& msg);
    void OnPhotoInviteAck(CMsg& msg);
    void OnPhotoInviteNtf(CMsg& msg);
    void OnPhotoReplyAck(CMsg& msg);
    void OnPhotoReplyNtf(CMsg& msg);
    void OpenPhotoBooth(bool inviter);
    // What a closed dialog leaves for the house: the information dialog's dissolve or cancel
    // question, the profile's love-house link (CohabitHouseDialogs.cpp).
    void FollowClosedDialog(Slot slot, CDlgBase* dialog);
    void ReleaseCouplePhoto();
    void StepCouplePhoto();
    void RenderCouplePhoto();

    // --- residents
    void DestroyResident(int seat);
    void PlayResidentIdle(int seat, int none, int32_t loop, int32_t restart);
    void ShowResidentPet(int seat, bool shown);
    void PlaceSeatedResidents();
    void FollowResidents();

    // --- furniture and walking
    void SitOnPlace(int seat, uint8_t place, uint8_t gender);
    void SavePose(int seat);
    void RestorePose(int seat);
    void BindShortcut();
    void OnHouseSitAck(CMsg& msg);
    void OnHouseSit2Ntf(CMsg& msg);
    void OnHouseSit3Ntf(CMsg& msg);
    void OnHousePetStateNtf(CMsg& msg);
    // --- management replies and resident notices (CohabitHouseReplies.cpp)
    void OnCohabitDissolveAck(CMsg& msg);
    void OnCohabitDissolveCancelAck(CMsg& msg);
    void OnHouseLeaveAck(CMsg& msg);
    void OnHouseLeftNtf(CMsg& msg);
    void OnHouseMoveNtf(CMsg& msg);
    void OnTaskListNtf(CMsg& msg);
    void OnHouseStyleAck(CMsg& msg);
    void OnHouseStyleNtf(CMsg& msg);
    void OnHousePetEmoteNtf(CMsg& msg);
    void OnHouseEmoteNtf(CMsg& msg);
    void OnHousePoseNtf(CMsg& msg);
    void OnPotStagesNtf(CMsg& msg);
    void OnHouseBabyStateNtf(CMsg& msg);
    void OnHouseBabyNtf(CMsg& msg);
    void ShowResidentBaby(int seat, bool on);
    void ApplyHouseStyle();
    // --- pair motions
    void OnInterMotionAck(CMsg& msg);
    void OnInterMotionNtf(CMsg& msg);
    void OnInterMotionStartNtf(CMsg& msg);
    void SetPairWalkLink(uint32_t card, int seat, int partner);
    void SetPairFacing(uint32_t card, int seat);
    void PlacePairLead(int seat, int kind);
    void PlayPairMotion(int seat, bool leadMale, bool partnerMale, int kind, int role);
    void SavePairPose(int seat);
    // --- the frame step
    void StepPackRequest();
    void StepLeaving();
    // The own resident's pet follows the own record: shown when it gains one, taken away when it
    // loses it.
    void StepOwnPet();
    // The pet and baby name labels of both residents, after a dialog may have changed them.
    void RefreshNameTags();
    void AnimateTaskBoard();
    void StepActivityPanel();
    void ShowMailButton();
    // --- the item effects, the track title and the overlays (CohabitHouseStepEffects.cpp)
    void UpdatePackEffects();
    void UpdateMusicBanner();
    void StepPlayerInfoOverlay();
    // Whether one of the dialogs the pet's finds wait for is open.
    bool ExplorationWaits() const;
    CNowPlayingLabel m_nowPlaying{true};

    float m_vPairReturnPos[SEATS][3] = {};
    int32_t m_bPairMotionPlaying = 0;
    int32_t m_nPairKind = 0;
    uint8_t m_bKeepStandPos = 0;
    int m_nSelectedPot = 0;
    // The invitation the last 2131 brought, for the answer.
    std::string m_inviteName;
    uint8_t m_inviteRequest = 0;
    uint32_t m_inviteCard = 0;
    uint8_t m_inviteSub = 0;
    uint32_t m_dwPackRequestTime = 0;
    uint8_t m_bPackRequested = 0;
    int m_nTaskFrame = 0;
    uint8_t m_bUnreadMail = 0;

    int m_nNextState = -1;
    uint8_t m_bLeaving = 0;
    uint8_t m_bSwitchBackground = 0;
    CAvatarActor* m_pActor[SEATS] = {};
    CAvatar* m_pAvatar[SEATS] = {};
    uint8_t m_savedPose[SEATS][SAVED_POSE] = {};
    float m_fPairReturnYaw[SEATS] = {};
    int m_nLinkedSeat[SEATS] = {-1, -1};
    uint8_t m_nOwnPlace = 255;
    uint8_t m_nOtherPlace = 255;
    int m_nHeldDir = -1;
    uint8_t m_bDirPressed = 0;
    uint8_t m_bOwnPetShown = 0;
    std::vector<int> m_clickedSeats;
    CScene* m_pScene = nullptr;
    CCamera* m_pCamera = nullptr;
    CBillboardSet* m_pTaskBoard = nullptr;
    std::array<std::vector<PicRecord>, 3> m_taskFrames{};  // task, tasking, tasked
    uint32_t m_dwTaskFrameTime = 0;
    uint8_t m_nTaskState = TASK_NONE;
    uint8_t m_bUiHidden = 1;
    std::unique_ptr<CRoomSeatTag> m_pSeatPanel[SEATS];
    std::unique_ptr<CRoomChatBubbles> m_bubbles;
    int32_t m_bAwaitPackNtf = 1;
    int32_t m_nPackNtfCount = 0;
    int32_t m_bEnterArmed = 1;
    int32_t m_bChatFocused = 1;
    room_photo::State m_photo;
    uint8_t m_bPhotoRendered = 0;
    CDlgBase* m_dialogs[SLOT_COUNT] = {};
    CAngelChain m_angelChain;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    // --- player menu and social replies (CohabitHouseSocial.cpp)
    void OnPopAction(PopButton which);
    void OpenPlayerInfo(const std::string& name, int32_t gender);
    void OpenMailTo(const std::string& receiver);
    void StoreResidentBusyFlags();
    void OpenInterMotion();
    CHouseSocial& Social();
    void OnSocialReply(CMsg& msg);
    void OnIntoRoomAck(CMsg& msg);
    void OnMemberStatusNtf(CMsg& msg);
    void OnOwnActionAck(CMsg& msg, bool emote);
    void OnActionAck(CMsg& msg);
    void OnTransformAck(CMsg& msg);
    void OnTitleChooseAck(CMsg& msg);
    void OnGuardianNtf(CMsg& msg);
    void OnPetActionNtf(CMsg& msg);
    void OnBabyStateNtf(CMsg& msg);
    // The pet's status values: the pet record through the shared reply, the own resident's
    // mood and satiety for its expression bubble.
    void OnPetStatusNtf(CMsg& msg);
    void OnUserInfoAck(CMsg& msg);
    void OnPetBagAck(CMsg& msg);
    void RefreshOwnPet();
    // --- worn items (HouseItemBag.cpp)
    void OnItemBagAck(CMsg& msg);
    void OnItemBagNtf(CMsg& msg);
    void OnVipStateNtf(CMsg& msg);
    // The item effect over a seat's panel starts or stops (14006).
    void ShowItemPack(CMsg& msg);
    void RefreshOwnAvatar();
    std::string m_popTargetName;
    Ctl2D::CCtlBase* m_pPopMenu = nullptr;
    std::array<Ctl2D::CCtlBase*, POP_BUTTONS> m_popButtons{};
    int32_t m_residentBusy[SEATS] = {};
    std::unique_ptr<CHouseSocial> m_social;

public:
    // --- plants (CohabitHousePlants.cpp); a pot click selects the pot (CohabitHouseFurniture.cpp)
    CHousePlantReplies& Plants();

private:
    void OnPlantReply(CMsg& msg);
    std::unique_ptr<CHousePlantReplies> m_plants;

public:
    // --- the polls and the own invitation's wait (CohabitHousePolls.cpp)
    bool InvitePending() const { return m_bInvitePending != 0; }
    int InvitePartner() const { return m_nInvitePartner; }

private:
    void StepHousePolls();
    void OnOwnInviteSent(uint8_t place);
    void ForgetOwnInvite();
    // True (and 2130 declined) while the own invitation waits for its answer.
    bool RefuseCrossingInvite();
    uint32_t m_dwBabyPollStamp = 0;
    uint8_t m_bInvitePending = 0;
    int32_t m_nInvitePartner = -1;
};
