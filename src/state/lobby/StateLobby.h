// State 3, the lobby: the channel's rooms in six cells, the four player lists, the chat, the own
// avatar with the own pet and the own player's block, and buttons to the shop, the own house, the
// web pages and the radio. It keeps the hall's room table and hands the social replies to the
// shared handlers. StateLobby.cpp: the frame, controls, dialogs and ways out; LobbyRooms.cpp: the
// room cells, the joins and the replies of the lobby's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/RoomList.h"
#include "data/RoomSearch.h"
#include "state/hall/HallPetChatter.h"
#include "state/StateBase.h"
#include "state/lobby/LobbyCommon.h"

class CDlgBase;
class CPlayerInfo;
class CLobbySocialHost;
class CSocialReplies;
class CUIEffect;

struct CPetInfo;

namespace Ctl2D {
class CCtlAvtShow;
class CCtlElement;
}

class CStateLobby : public IState {
public:
    static constexpr int STATE_ID = 3;
    static constexpr int ROOM_CELLS = 6;
    static constexpr int CELL_SEATS = 6;
    static constexpr int MAX_QUICK_RETRIES = 5;
    static constexpr uint32_t MAILBOX_GAP_MS = 300000;

    // The dialogs the lobby owns; the first twelve in the order Escape asks them to close.
    enum Dialog {
        DLG_ROOM_CREATE, DLG_PASSWORD, DLG_PLAYER_INFO, DLG_PET_INFO, DLG_RISK_RESULT, DLG_OPTION, DLG_QUICK_ENTER,
        DLG_MAIL, DLG_FRIEND_NOTICE, DLG_ADD_FRIEND, DLG_ITEM, DLG_REFINE_EX, DLG_CERTIFICATE, DLG_VIP,
        DLG_BANGLE_SHOW, DLG_ROOM_INFO, DLG_ACTIVITY, DLG_LOVE_HOUSE, DLG_COUNT
    };

    CStateLobby();
    ~CStateLobby() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    // The lobby owns the dialog from now on (an open one of that kind is deleted first, and the
    // other open ones too: they share the dialog layer). A null dialog only deletes.
    void OpenDialog(Dialog which, CDlgBase* dialog);
    CDlgBase* GetDialog(Dialog which) const { return m_dialogs[which]; }

    // Button handlers.
    void OnCreateRoomClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnQuickEnterClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnActAndPrizeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEnterShopClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEnterMyHouseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCommunityClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void On3DEnterMyHouseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHelpClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSettingClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAddFriendClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnWebClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReturnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMailButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnItemsButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPetButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDetailClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The mailbox replaces an open one; a receiver opens its send window to that player.
    void OpenMailDialog(const std::string& receiver);
    void OnRadioOpenClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRadioCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAvtShowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListShowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnUserTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnUserRowSelect(Ctl2D::CCtlElement* list, int32_t row);
    // The row menu of a player list: no pop-up menu here, the player's information opens.
    void OnPlayerListMenu(Ctl2D::CCtlElement* list, int32_t row);
    void OnChatLineSelect(Ctl2D::CCtlElement* list, int32_t row);
    void OnCloseTransitionEnd(CUIEffect* effect);
    void OnShortcutKey(uint32_t key, uint32_t value, Ctl2D::CCtlElement* source);

    // The own avatar in "AvatarShow" (a couple's partner is asked for first) and the own pet in
    // "PetAvatarShow".
    void ShowOwnAvatar();
    void ShowOwnPet();
    // 2038: the couple partner's record that `ShowOwnAvatar` asked for shows beside the own avatar.
    void OnPlayerDetailAck(CMsg& msg);
    // The own avatar with the partner's beside it, in the couple pose of the own gender.
    static void ShowCoupleAvatars(Ctl2D::CCtlAvtShow* view, const CPlayerInfo& own, const CPlayerInfo& partner);

    // Rooms (LobbyRooms.cpp).
    void RefreshRoomList(int position);
    void SetRoomSeats(int cell, int females, int players);
    void OnRoomScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnRoomCellSelect(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRoomCellJoinEvent(Ctl2D::CCtlElement* source, uint32_t value);
    void OnRoomCellInfoEvent(Ctl2D::CCtlElement* source, uint32_t value);
    void OnShowWaitRoomClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShowAllRoomClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // Joins the room of the ticked cell.
    void OnRoomCellJoin();
    // Opens the room information dialog for the room of the cell `source`.
    void OnRoomCellInfo(Ctl2D::CCtlElement* source);
    void JoinChosenRoom();
    void StartQuickEnter(const QuickEnterChoice& choice);
    void QuickEnterSearch();
    void OnIntoRoomAck(CMsg& msg);
    void OnCreateRoomAck(CMsg& msg);

    // For tests and the tour.
    int GetNextState() const { return m_nNextState; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    bool IsJoinPending() const { return m_bJoinPending != 0; }
    bool IsQuickEnterActive() const { return m_bQuickEnterSearch != 0; }
    bool IsActivityOpen() const { return m_bActivityOpen != 0; }
    bool IsPartnerAvatarAsked() const { return m_bPartnerRequested != 0; }
    const std::string& GetSelectedName() const { return m_strSelectedName; }
    // The viewer look of a pet: no offset, scale 3, the model 2.5 (the two changing pets by form).
    static void SetPetModelScale(Ctl2D::CCtlAvtShow* view, const CPetInfo* pet);
    const CRoomTable& GetRoomTable() const { return m_rooms; }
    CSocialReplies* GetSocial() const { return m_pSocial.get(); }

private:
    void FindControls();
    void FindRoomCells();
    void LeaveFor(int state, int sound);
    void DriveDialogs();
    // The room creation, password, quick-enter and room information dialogs: what they lead to.
    void DriveRoomDialogs();
    void DeleteDialogs();
    void ShowPetView();
    void OfferToDialogs(CMsg& msg);
    bool OnRoomMessage(CMsg& msg);
    void OnRoomChange(CRoomTable::Change change);
    void DrawRoomCell(int cell, const RoomListRecord& room, bool allRooms);
    void DrawEmptyCell(int cell, bool allRooms);
    // The pictures and marks of a cell that shows no room.
    void HideRoomDetails(int cell);
    void ShowCellSelection(int cell, bool selected);
    bool ShowingAllRooms() const;
    void SetScrollRange(int entries, bool enable);
    void SendEnterRoom(uint8_t room, const std::string& password);

    // Leaving.
    uint8_t m_bInitialized = 0;
    uint8_t m_bCloseDone = 0;
    uint8_t m_bLeaving = 0;
    int m_nNextState = -1;
    uint8_t m_bOpened = 0;
    uint8_t m_bSwitchRequested = 0;

    // Rooms and joins.
    CRoomTable m_rooms;
    uint8_t m_bRoomListReceived = 0;
    uint8_t m_bJoinPending = 0;
    uint8_t m_bQuickEnterSearch = 0;
    QuickEnterChoice m_quickChoice;
    std::vector<uint8_t> m_triedRooms;
    uint8_t m_nChosenRoom = 0;
    int m_nTopRow = 0;

    // Server values.
    uint8_t m_bActivityOpen = 0;
    uint8_t m_bFirstEntry = 0;
    uint32_t m_dwLastMailboxRequest = 0;

    uint8_t m_bPartnerRequested = 0;
    std::string m_strSelectedName;
    int32_t m_nSelectedRow = -1;

    CHallPetChatter m_petBubble;
    CDlgBase* m_dialogs[DLG_COUNT] = {};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // win1, win3 and win4 hand the mouse wheel to the one pressed last.
    CPanelWheelWindows m_wheelWindows;
    std::unique_ptr<CLobbySocialHost> m_pSocialHost;
    std::unique_ptr<CSocialReplies> m_pSocial;
};
