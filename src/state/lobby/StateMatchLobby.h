// State 4, the contest lobby: the screen on which a player waits in a contest channel (server id
// 5 or 6) or the partner challenge channel (7) until the server puts him into a contest room.
// StateMatchLobby.cpp: the frame, controls, dialogs, dispatch and the player lists' side;
// MatchLobbyContest.cpp: the countdown, bonus, mode pictures, stage prizes, the partner
// channel's sign-up and exit, the way back to server selection and the room entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "state/NowPlayingLabel.h"
#include "state/StateBase.h"
#include "state/lobby/LobbyCommon.h"

class CDlgBase;
class CLobbySocialHost;
class CSocialReplies;
class CUIEffect;

namespace Ctl2D {
class CCtlElement;
}

class CStateMatchLobby : public IState {
public:
    static constexpr int STATE_ID = 4;
    static constexpr int SERVER_CONTEST = 5;
    static constexpr int SERVER_STAGE = 6;
    static constexpr int SERVER_PARTNER = 7;
    static constexpr uint32_t MAILBOX_GAP_MS = 300000;
    static constexpr uint32_t NPC_NOTICE_MS = 30000;
    static constexpr uint16_t MSG_REFINE_EX_OPEN_NTF = 19005;

    // The dialogs the contest lobby owns; after the player information dialog, the ones Escape
    // asks to close, in its order.
    enum Dialog {
        DLG_PLAYER_INFO, DLG_LOVE_HOUSE, DLG_CERTIFICATE, DLG_VIP, DLG_BANGLE_SHOW, DLG_OPTION, DLG_MAIL, DLG_REFINE, DLG_REFINE_EX, DLG_FRIEND_NOTICE,
        DLG_ADD_FRIEND, DLG_ITEM, DLG_PARTNER_INFO, DLG_EVENTS, DLG_RISK_RESULT, DLG_COUNT
    };

    CStateMatchLobby();
    ~CStateMatchLobby() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    void OpenDialog(Dialog which, CDlgBase* dialog);
    CDlgBase* GetDialog(Dialog which) const { return m_dialogs[which]; }

    // The contest (MatchLobbyContest.cpp).
    // One countdown step at game time `now`: the labels and the last ten seconds' sounds. The
    // sound it played (16 a tick, 17 the end), or -1.
    int UpdateCountdown(uint32_t now);
    void ShowModePicture(uint8_t index);
    // `first` 1 for a click of the button, 0 from Escape and the channel exit.
    void OnReturnButton(uint32_t first, Ctl2D::CCtlElement* source, uint32_t value);
    void OnMatchInfoAck(CMsg& msg);
    void OnMatchLobbyInfoAck(CMsg& msg);
    void OnStagePrizeListAck(CMsg& msg);
    void OnCreateRoomAck(CMsg& msg);
    void OnIntoRoomAck(CMsg& msg);
    void OnPartnerExitAck();
    void OnPartnerLeftNtf();
    void OnChannelExitAck();
    void OnCancelSignUpAnswer(int answer);
    void OnPartnerLeftAnswer(int answer);
    // The stage contest's notice in the chat, every 30 s on server 6; true when it was added.
    bool UpdateStageNotice(uint32_t now);

    // Button handlers.
    void OnSignUpClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListTabButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReturnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMailButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnItemsButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPartnerButtonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDetailClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSettingClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAddFriendClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The mailbox replaces an open one; a receiver opens its send window to that player.
    void OpenMailDialog(const std::string& receiver);
    void OnCloseTransitionEnd(CUIEffect* effect);
    void OnPlayerListClick(Ctl2D::CCtlElement* list, int32_t row);
    void OnChatListClick(Ctl2D::CCtlElement* list, int32_t row);
    void OnTimeKey(uint32_t key, uint32_t value, Ctl2D::CCtlElement* source);

    // For tests and the tour.
    bool IsPartnerChannel() const { return m_bPartnerChannel != 0; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    int GetNextState() const { return m_nNextState; }
    bool IsCountdownRunning() const { return m_bCountdownRunning != 0; }
    int GetCountdownTicks() const { return m_nCountdownTicks; }
    CSocialReplies* GetSocial() const { return m_pSocial.get(); }

private:
    void FindControls();
    void FindRequiredSlots();
    void DriveDialogs();
    void DeleteDialogs();
    void DeleteInfoDialogs();
    void OfferToDialogs(CMsg& msg);
    void LeaveForSelection(bool withBox);
    uint16_t ServerId() const;

    uint8_t m_bPartnerChannel = 0;
    uint8_t m_bLeaving = 0;
    uint8_t m_bCountdownRunning = 0;
    uint32_t m_dwCountdownEnd = 0;
    int32_t m_nCountdownTicks = 9;
    uint8_t m_bCloseDone = 0;
    uint8_t m_bOpened = 0;
    int m_nNextState = -1;
    uint32_t m_dwLastMailboxRequest = 0;
    uint32_t m_npcNoticeStamp = 0;
    uint8_t m_bExitSent = 0;
    uint8_t m_bSwitchRequested = 0;
    uint8_t m_bListsBound = 0;
    // The title of a new background track, once per track.
    CNowPlayingLabel m_musicName{true};

    CDlgBase* m_dialogs[DLG_COUNT] = {};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // win3 and win1 hand the mouse wheel to the one pressed last.
    CPanelWheelWindows m_wheelWindows;
    std::unique_ptr<CLobbySocialHost> m_pSocialHost;
    std::unique_ptr<CSocialReplies> m_pSocial;
};
