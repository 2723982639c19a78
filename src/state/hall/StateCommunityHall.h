// State 16, the community hall: a 3D hall with seven places seen through flights of the free
// camera, and at its dance place the lobby panel with the channel's rooms. The state owns its
// screen, its dialogs and the dispatch of every server message that reaches it.
// StateCommunityHall.cpp: life cycle, messages, per-frame step; HallLobbyPanel.cpp: the lobby
// panel and the room cells; HallRoomJoin.cpp: joining and creating rooms; HallNavigation.cpp:
// routes, camera flights, picking and the back handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/RoomList.h"
#include "data/RoomSearch.h"
#include "dialog/angel/AngelChain.h"
#include "dialog/global/ItemDialogSet.h"
#include "dialog/global/PanelDialogSet.h"
#include "dialog/partner/PartnerDialogSet.h"
#include "state/hall/HallCohabitDialogs.h"
#include "state/hall/HallPetChatter.h"
#include "state/lobby/LobbyCommon.h"
#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"

class CDlgBase;
class CEventInquiresDlg;
class CPasswordDlg;
class CQuickEnterDlg;
class CRoomCreateDlg;
class CRoomInFormationDlg;
class CScene;
class CTheBossDlg;
class CTreasureHouseDlg;
class CPiecesDlg;
class CRefineDlg;
class CPlutocratDlg;
class CRefineExDlg;
class CLoveTreeDlg;
class CCarnieDlg;
class CDailyTaskDlg;
class CFamilyShopData;
class CRiskResultDlg;
class CUIEffect;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
class CCtlScrollBar;
}  // namespace Ctl2D

class CHallSocialHost;
class CSocialReplies;
class CSocialHouseReplies;

class CStateCommunityHall : public IState {
public:
    static constexpr int STATE_ID = 16;
    static constexpr int GLOWS = 8;
    static constexpr int PLACES = 7;
    static constexpr int TASK_MARKERS = 15;
    static constexpr int ROOM_CELLS = 6;
    static constexpr int CELL_SEATS = 6;
    static constexpr int MAX_QUICK_RETRIES = 5;

    // HallPlace values.
    enum Place {
        PLACE_OVERVIEW = -1, PLACE_RANKING = 0, PLACE_PLAYZONE = 1, PLACE_WEDDING = 2, PLACE_AVATAR = 3,
        PLACE_DANCE = 4, PLACE_FAMILY = 5, PLACE_HOME = 6, PLACE_ARRIVED = 8, PLACE_CLOSE_FRIEND = 9,
        PLACE_MARRIAGE = 10
    };

    // The hall's requests and the replies it reads itself.
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_ROOM_LIST_REQ = 2002;
    static constexpr uint16_t MSG_CREATE_ROOM_ACK = 2005;
    static constexpr uint16_t MSG_USER_LIST_REQ = 2010;
    static constexpr uint16_t MSG_FRIEND_LIST_REQ = 2031;
    static constexpr uint16_t MSG_BLACK_LIST_REQ = 2059;
    static constexpr uint16_t MSG_CLIENT_INFO_REQ = 2071;
    static constexpr uint16_t MSG_LOBBY_VALUE_REQ = 2073;
    static constexpr uint16_t MSG_ACTIVITY_PRIZE_REQ = 2088;
    static constexpr uint16_t MSG_ACTIVITY_REQ = 2090;
    static constexpr uint16_t MSG_LOBBY_FLAG_REQ = 2098;
    static constexpr uint16_t MSG_WEB_LINK_REQ = 2117;
    static constexpr uint16_t MSG_STATISTICS_REQ = 2120;
    static constexpr uint16_t MSG_WORLD_BOSS_REQ = 2167;
    static constexpr uint16_t MSG_WORLD_BOSS_ACK = 2168;
    static constexpr uint16_t MSG_CHANNEL_EXIT_REQ = 1009;
    static constexpr uint16_t MSG_ENTER_ROOM_REQ = 3002;
    static constexpr uint16_t MSG_INTO_ROOM_ACK = 3003;
    static constexpr uint16_t MSG_MAIL_BOX_REQ = 6000;
    static constexpr uint16_t MSG_USE_ITEM_REQ = 7000;
    static constexpr uint16_t MSG_ITEM_BAG_REQ = 7017;
    static constexpr uint16_t MSG_FAMILY_SHOP_REQ = 7589;
    static constexpr uint16_t MSG_BABY_INFO_REQ = 11500;
    static constexpr uint16_t MSG_BABY_DATA_REQ = 11512;
    static constexpr uint16_t MSG_PET_STATUS_REQ = 11018;
    static constexpr uint16_t MSG_RANK_TASK_REQ = 12100;
    static constexpr uint16_t MSG_DAILY_TASK_REQ = 12102;
    static constexpr uint16_t MSG_DAILY_TASK_NTF = 12103;
    static constexpr uint16_t MSG_GUIDE_TASK_REQ = 13020;
    static constexpr uint16_t MSG_GUIDE_LIST_REQ = 13031;
    static constexpr uint16_t MSG_TASK_LIST_REQ = 13033;
    static constexpr uint16_t MSG_GARDEN_REQ = 13041;
    static constexpr uint16_t MSG_HALL_INIT2_REQ = 22000;
    static constexpr uint16_t MSG_HALL_VALUE4_NTF = 22001;
    static constexpr uint16_t MSG_ANGEL_INFO_REQ = 57009;
    static constexpr uint16_t MSG_CONTEST_NTF = 61006;
    static constexpr uint16_t MSG_LOBBY_FLAG_ACK = 2099;
    static constexpr uint16_t MSG_RICH_VALUE_NTF = 18013;
    static constexpr uint16_t MSG_REFINE_EX_OPEN_NTF = 19005;
    static constexpr uint16_t MSG_ANGEL_INFO_ACK = 57010;
    static constexpr uint16_t MSG_RAINBOW_TASK_OPEN_ACK = 63301;

    CStateCommunityHall();
    ~CStateCommunityHall() override;
    CSocialReplies* GetSocial() const { return m_pSocial.get(); }
    // The registry value holding the address "shop2" opens.
    static constexpr const char* MERCHANDISE_PAGE_VALUE = "MerchandisePage";
    // "BnBubble"'s text: the names of the open family items, up to the first id the family shop
    // catalogue does not hold.
    static std::string FamilyItemsText(const std::vector<int32_t>& ids, const CFamilyShopData* family);
    // The configured merchandise page in the desktop browser; false when none is set or it fails.
    static bool OpenMerchandisePage();
    // The boss values (2168, read by the shared social replies) open the notice, a new one each time.
    void OpenBossNotice();
    // The carnival panel of the play zone (a new one replaces an open one); its choice opens the
    // next dialog, or the camera flies back to the overview.
    void OpenCarnival();
    // What the pet brought home (the pet news holds it back while another dialog is open).
    void OpenHaulResult(int32_t count, const uint32_t (&items)[5]);
    // One dialog at a time shares the dialog layer.
    bool AnyHallDialogOpen() const;
    // The mail, pet child and certificate dialogs, opened from the panel, menus and replies.
    CItemDialogSet& ItemDialogs() { return m_itemDialogs; }
    // The server let the player into the love house (`asked`: the player had asked to enter).
    void EnterLoveHouse(bool asked);
    // Home closes its window and the camera flies back to the overview (elsewhere nothing).
    void LeaveHomePlace();
    void StopPanelTransitions();
    // The options, friend notice, add-friend and rainbow task dialogs.
    CPanelDialogSet& PanelDialogs() { return m_panelDialogs; }
    // The partner team dialogs ("partner").
    CPartnerDialogSet& PartnerDialogs() { return m_partnerDialogs; }
    // The cohabitation chooser and invitation ("Createhouse").
    CHallCohabitDialogs& CohabitDialogs() { return m_cohabitDialogs; }

    void Prepare() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override;
    void RenderOverlay() override {}

    // Entering the dance place: the lobby panel opens (its first time with the long requests).
    void EnterDancePlace();

    // The lobby panel (HallLobbyPanel.cpp).
    void LoadLobbyInterface();
    void ResetLobbyPanelData();
    void RefreshRoomList(int position);
    void SetRoomSeats(int cell, int females, int players);
    void OnShowWaitRoomClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShowAllRoomClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRoomCellSelect(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRoomScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnHelpClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEnterMyHouseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnWorldBossClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPiecesClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OpenPiecesDialog();
    // The event crafts: the synthesis dialog (replacing an open one) and the love tree.
    void OpenSynthesisDialog();
    void OpenLoveTree();
    // Opens the craft dialog of a carnival choice; false for the choices that are not crafts.
    bool OpenCarnivalCraft(int32_t choice);
    // The refine dialog hands over to the synthesis dialog; the synthesis dialog and the love tree
    // fly back from the play zone when they close.
    void DriveEventCrafts();
    // The notice that swaps the synthesis dialog for the refine dialog.
    void OnRefineOpenNtf();
    // Escape in the dance place: the first open craft dialog is asked to close.
    bool CloseEventCraftDialog();
    void DeleteEventCraftDialogs();
    void OnEventsClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnActAndPrizeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTreasureHouseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReturnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMessageBoxClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDetailClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRecordChatOpen(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRecordChatClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLobbyClosed(CUIEffect* effect);

    // The player and chat lists and the list/avatar views (HallLobbyLists.cpp).
    void BindLobbyLists();
    void OnUserTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAddFriendClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Drives the panel dialogs; the notice icon goes once the friend notices are read.
    void DrivePanelDialogs();
    void OnUserRowSelect(Ctl2D::CCtlElement* list, int32_t row);
    void OnChatLineSelect(Ctl2D::CCtlElement* list, int32_t row);
    void OnAvtShowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListShowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void StepViewSwitch();
    void DressPanelAvatar();
    static constexpr float kPanelAvatarScale = 2.6f;
    // 0 every player, 1 friends, 2 family, 3 blacklist.
    int GetListTab() const { return m_nListTab; }

    // Rooms (HallRoomJoin.cpp).
    // A double press on a room cell joins the ticked cell's room.
    void OnRoomCellJoinEvent(Ctl2D::CCtlElement* source, uint32_t value);
    void OnRoomCellJoin();
    // A right press on a room cell opens the room's information.
    void OnRoomCellInfoEvent(Ctl2D::CCtlElement* source, uint32_t value);
    void OnRoomCellInfo(Ctl2D::CCtlElement* source);
    // The information dialog's join: through the password dialog for a locked room.
    void JoinRoomFromInfo();
    void OnQuickEnterClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCreateRoomClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The quick-enter dialog's confirmed choice starts a search (a fresh one: no room tried yet).
    void StartQuickEnter(const QuickEnterChoice& choice);
    void QuickEnterSearch();
    void OnIntoRoomAck(CMsg& msg);
    void OnCreateRoomAck(CMsg& msg);
    // The lobby panel's leaving steps: a waiting box, the closing effects, a sound, a fade.
    void LeaveLobbyFor(int state, int sound, const char* text);

    // Navigation (HallNavigation.cpp).
    void PlaceStartCamera();
    void PlayRouteFlight();
    void CheckFlightEnd();
    void LandFlight();
    void ArriveAtPlace();
    void OnHallHover(int32_t x, int32_t y);
    void OnHallClick(int32_t x, int32_t y);
    // What a click at the overview does with the picked object `c` (a place, the exit, a marker).
    void OnHallPicked(int32_t c);
    void UpdatePlaceGlows();
    void UpdateTips();
    void OnEffectFinished(CUIEffect* effect);
    void GoToDance();
    void GoToPlace(int route);
    void LeaveDanceToOverview();
    void ShowTaskMarkers();
    void HideTaskMarkers();
    void ShowGlows(bool show);
    // Landing at home: the love house when the player asked for it (and the check applies), else
    // the house buttons by the house state; `busyForm` keeps both hidden while it is unknown.
    void HomeLanding(bool loveHouseCheck, bool busyForm);
    // A picked task marker (32-38, 41, 42): the task record it reads, -1 for any other index.
    static int DailyTaskRecord(int picked);
    void OpenDailyTask(int picked);

    // The place operations and their routes by the place left (HallPlaceMenus.cpp).
    enum PlaceOp { OP_RANKING, OP_WEDDING, OP_AVATAR, OP_DANCE, OP_FAMILY, OP_HOME };
    enum LeaveOp { LEAVE_AVATAR, LEAVE_FAMILY, LEAVE_HOME, LEAVE_RANKING, LEAVE_WEDDING };
    static int PlaceRoute(PlaceOp op, int place);
    void GoToPlaceOp(PlaceOp op);
    void DriveCarnival();
    void ServeActivityPanel();
    // At the play zone: the camera flies back to the overview (route 15).
    void PlayZoneReturn();
    void GoToPlayZone();
    void LeaveDanceTo(LeaveOp op);
    // "hallhouse"/"lobbyhouse" build the formal menu, "hallrank"/"lobbyrank" the other.
    void OpenPlacesMenu(bool formal);
    void OnPlacesMenuItem(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnLobbyMenuClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The route's camera list kind, start place and landing place; false for a route without a
    // row (routes outside 1 to 48).
    struct RouteRow {
        int route;
        int cameraKind;  // -1: no flight
        int startPlace;
        int landing;  // the place the flight lands at; -1 the overview, -2 leaves the hall
    };
    static const RouteRow* FindRoute(int route);

    // For tests and the tour.
    int GetPlace() const { return m_nPlace; }
    int GetFlightState() const { return m_nFlightState; }
    int GetTargetState() const { return m_nTargetState; }
    CDailyTaskDlg* GetDailyTaskDialog() const { return m_pDailyTaskDlg; }
    bool IsLeaving() const { return m_bLeave != 0 || m_bLobbyLeave != 0; }
    bool IsJoinPending() const { return m_bJoinPending != 0; }
    bool IsQuickEnterActive() const { return m_bQuickEnter != 0; }
    int GetTopRow() const { return m_nTopRow; }
    const CRoomTable& GetRoomTable() const { return m_rooms; }
    CScene* GetScene() const { return m_pScene; }
    int GetGlowState(int i) const { return m_glowStates[i]; }
    CEventInquiresDlg* GetEventsDialog() const { return m_pEventsDlg; }
    CTheBossDlg* GetBossDialog() const { return m_pBossDlg; }
    CTreasureHouseDlg* GetTreasureDialog() const { return m_pTreasureDlg; }
    CPiecesDlg* GetPiecesDialog() const { return m_pPiecesDlg; }
    CRefineDlg* GetRefineDialog() const { return m_pRefineDlg; }
    CPlutocratDlg* GetRichListDialog() const { return m_pRichListDlg; }
    CRefineExDlg* GetSynthesisDialog() const { return m_pRefineExDlg; }
    CLoveTreeDlg* GetLoveTreeDialog() const { return m_pLoveTreeDlg; }
    CCarnieDlg* GetCarnivalDialog() const { return m_pCarnieDlg; }
    const CAngelChain& GetAngelChain() const { return m_angelChain; }
    CRiskResultDlg* GetHaulDialog() const { return m_pRiskResultDlg; }
    int GetQuickEnterTries() const { return static_cast<int>(m_triedRooms.size()); }
    CRoomCreateDlg* GetRoomCreateDialog() const { return m_pRoomCreateDlg; }
    CPasswordDlg* GetPasswordDialog() const { return m_pPasswordDlg; }
    CQuickEnterDlg* GetQuickEnterDialog() const { return m_pQuickEnterDlg; }
    CRoomInFormationDlg* GetRoomInfoDialog() const { return m_pRoomInfoDlg; }
    CDlgBase* GetPlayerInfoDialog() const { return m_pPlayerInfoDlg; }
    // The profile dialog of a player (from the lists, menus and the room information).
    void OpenPlayerInfo(const std::string& name, uint8_t gender);

    // The hall scene alone in the scene graph with the hall's light; the server selection builds
    // it this way ahead of the hall.
    static void StageHallScene(CScene& scene);

private:
    void SendRequests(std::initializer_list<uint16_t> ids);
    void FindHallControls();
    void TakeHallScene();
    void AttachChat();
    void DeleteDialogs();
    void DriveDialogs();
    void LeaveStep();
    void LeaveForButton(int state);
    void CheckMailAgain();
    void ArriveAtAvatarWithoutFlight();
    // A message the hall's own tables leave goes to the social replies, read from its start.
    bool ForwardToSocial(CMsg& msg);
    void OnMessageEveryPlace(CMsg& msg, bool& handled);
    void OnMessageDancePlace(CMsg& msg, bool& handled);
    void OnMessageElsewhere(CMsg& msg, bool& handled);
    void OfferToDialogs(CMsg& msg);
    // Replies the hall reads inline on every place (HallRoomJoin.cpp's neighbour, HallInlineReplies.cpp).
    bool OnInlineReply(CMsg& msg);
    void OnRichValueNtf(CMsg& msg);
    void OnAngelInfoAck(CMsg& msg);
    void OnRainbowTaskOpenAck(CMsg& msg);
    void RunPetServices();
    void DrawRoomCell(int cell, const RoomListRecord& room, bool allRooms);
    void DrawEmptyCell(int cell, bool allRooms);
    bool ShowingAllRooms() const;
    bool ShowingWaitingRooms() const;
    void SetScrollRange(int entries, bool enable);
    void OnRoomChange(CRoomTable::Change change);
    void OpenPasswordDialog(uint8_t room);
    // The room dialogs of the lobby panel, driven each frame (HallRoomJoin.cpp).
    void DriveRoomDialogs();
    void DeleteRoomDialogs();
    // The first open room dialog is asked to close; false when none is open.
    bool CloseRoomDialog();
    void SendEnterRoom(uint8_t room, const std::string& password = std::string());
    // The room number of the cell's entry in the shown view becomes the chosen one.
    bool ChooseCellRoom(int cell);
    void OnShortcutMove(Ctl2D::CCtlElement* source, int32_t x, int32_t y);
    void OnShortcutDown(Ctl2D::CCtlElement* source, int32_t x, int32_t y);
    // Keys over the 3D view go to the chat while the lobby panel is shown.
    void OnShortcutKey(uint32_t key, uint32_t flags, Ctl2D::CCtlElement* source);
    void OnHallButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMailButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void RestartEffect(const std::string& name);
    void StopEffect(const std::string& name);
    bool EffectPaused(const std::string& name) const;

    // State switching.
    int m_nTargetState = -1;
    CDailyTaskDlg* m_pDailyTaskDlg = nullptr;
    uint8_t m_bLeave = 0;
    uint8_t m_bSetBackground = 0;
    uint8_t m_bLobbyLeave = 0;
    uint8_t m_bExitSent = 0;

    // Navigation.
    int m_nPlace = PLACE_OVERVIEW;
    int m_nFlightState = 0;
    uint8_t m_bFlightStarted = 0;
    int m_nTipPhase = 0;
    int m_nTipPlace = 0;
    int m_glowStates[GLOWS] = {};
    uint8_t m_bFadeIntoDance = 0;
    uint8_t m_bFadeOutOfDance = 0;
    int m_nLandingRoute = 0;
    // The flight's camera list was empty: it ends on the frame after take-off.
    uint8_t m_bPathless = 0;
    CScene* m_pScene = nullptr;
    uint8_t m_bOwnsLight = 0;

    // The lobby panel.
    uint8_t m_bFirstLobby = 1;
    uint8_t m_bLobbyFirstFrame = 0;
    // The lobby panel's title of the track, shown again each time the panel opens.
    CNowPlayingLabel m_nowPlaying{false};
    uint8_t m_bPanelBuilt = 0;
    uint32_t m_nPanelBuiltTime = 0;
    // Local time of the last mailbox request of the dance place.
    uint32_t m_dwMailCheckTime = 0;
    // The mailbox was open last frame: its closing sets the mail icons.
    // win3, win1 and win4 of the lobby panel hand the mouse wheel to the one pressed last.
    CPanelWheelWindows m_wheelWindows;
    uint8_t m_bMailOpen = 0;
    uint8_t m_bJoinPending = 0;
    uint8_t m_bQuickEnter = 0;
    uint8_t m_byChosenRoom = 0;
    int m_nTopRow = 0;
    CRoomTable m_rooms;
    QuickEnterChoice m_quickChoice;
    std::vector<uint8_t> m_triedRooms;
    uint8_t m_byLastQuickRoom = 255;
    CHallPetChatter m_petChatter;
    int32_t m_nLevelPrize = -1;
    int m_nListTab = 0;
    uint8_t m_byViewSwitch = 0;
    uint8_t m_bFormalMenu = 0;  // 1 the avatar view comes, 2 the list comes back
    int32_t m_nPickedRow = -1;
    int32_t m_nOnlinePrize = -1;

    // Dialogs the hall owns; null when closed.
    CEventInquiresDlg* m_pEventsDlg = nullptr;
    CTheBossDlg* m_pBossDlg = nullptr;
    CTreasureHouseDlg* m_pTreasureDlg = nullptr;
    CPiecesDlg* m_pPiecesDlg = nullptr;
    CRefineDlg* m_pRefineDlg = nullptr;
    CPlutocratDlg* m_pRichListDlg = nullptr;
    CRefineExDlg* m_pRefineExDlg = nullptr;
    CLoveTreeDlg* m_pLoveTreeDlg = nullptr;
    CCarnieDlg* m_pCarnieDlg = nullptr;
    CAngelChain m_angelChain;  // the angel well's dialogs, the carnival's angel entry
    CRiskResultDlg* m_pRiskResultDlg = nullptr;
    CRoomCreateDlg* m_pRoomCreateDlg = nullptr;
    CPasswordDlg* m_pPasswordDlg = nullptr;
    CQuickEnterDlg* m_pQuickEnterDlg = nullptr;
    CRoomInFormationDlg* m_pRoomInfoDlg = nullptr;
    CDlgBase* m_pPlayerInfoDlg = nullptr;
    CItemDialogSet m_itemDialogs;
    CPanelDialogSet m_panelDialogs;
    CPartnerDialogSet m_partnerDialogs;
    CHallCohabitDialogs m_cohabitDialogs;

    // The shared player lists, own panel, menus and social replies, once the lobby panel is built.
    std::unique_ptr<CHallSocialHost> m_pSocialHost;
    std::unique_ptr<CSocialReplies> m_pSocial;
    // The love-house entry answers away from the dance place, where the shared replies are not up.
    std::unique_ptr<CHallSocialHost> m_pHouseHost;
    std::unique_ptr<CSocialHouseReplies> m_pHouseReplies;
    uint8_t m_bSocialBound = 0;
};
