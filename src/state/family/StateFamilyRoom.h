// State 24, the family room: the five pieces of furniture, the side panels (decoration, the players
// present, the own card), the family notice, the clock, chat, the ways out and the room's dialogs
// (check-in board, message board, notice editor, badge exchange and the social pop-ups). Every way
// out tells the server it leaves and switches when the closing effect "tranwin42" ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Msg.h"
#include "state/StateBase.h"
#include "store/FamilyShopData.h"

class CDlgBase;
class CSocialHouseReplies;
class CUIEffect;
class ISocialHost;
class CPlayerInfo;

namespace Ctl2D {
class CCtlElement;
}

class CStateFamilyRoom : public IState {
public:
    static constexpr int STATE_ID = 24;
    static constexpr int HALL_STATE = 16;
    static constexpr int CENTRE_STATE = 23;
    static constexpr int SHOP_STATE = 25;
    static constexpr int LIST_ROWS = 10;
    static constexpr uint32_t kRefreshMs = 5000;
    static constexpr int kKinds = 5;
    // Looks of each furniture kind: check-in board, message board, notice board, clock, vault.
    static constexpr int kLooks[kKinds] = {5, 5, 3, 3, 3};
    enum Panel { PANEL_DECORATION = 0, PANEL_PLAYERS = 1, PANEL_CARD = 2 };
    // The owned dialogs, in the order they are driven each frame.
    enum Slot {
        SLOT_BOARD,
        SLOT_CHECKIN,
        SLOT_EVENTS,
        SLOT_FORTUNE,
        SLOT_NOTICE,
        SLOT_BADGE,
        SLOT_INFO,
        SLOT_HOUSE_INFO,
        SLOT_REFINE,
        SLOT_SYNTHESIS,
        SLOT_MAIL,
        SLOT_COUNT
    };

    CStateFamilyRoom();
    ~CStateFamilyRoom() override;

    void Prepare() override;
    void Load2DInterface() override;
    void Initialize() override;
    void Leave() override;
    void MainStep() override;
    void OnBack() override;
    void OnMessage(CMsg& msg) override;
    void Render() override {}
    void RenderOverlay() override {}

    int CurrentPanel() const { return m_nPanel; }
    int ListStart() const { return m_nListStart; }
    bool IsLeaving() const { return m_bLeaving != 0; }
    int NextState() const { return m_nNextState; }
    CDlgBase* Dialog(Slot slot) const { return m_dialogs[slot]; }
    uint32_t RoomFamilyId() const;
    // The love house let the player in: through the hall, to the love house.
    void LeaveForLoveHouse();
    // The decoration panel: the family's owned looks of a kind and the kind chosen.
    const std::vector<CFamilyShopItem>& OwnedLooks(int kind) const { return m_owned[kind]; }
    int DecorationKind() const { return m_nKind; }
    int ShownLook(int kind) const { return m_looks[kind]; }

private:
    void BindControls();
    void BindEffects();
    void OnTransitionEnd(CUIEffect* effect);
    void ChangePanel(int panel);
    void ShowPanel();
    void ShowLooks();
    void ShowNotice(const std::string& text);

    // Ways out.
    void LeaveFor(int nextState, int hallDestination, bool hallFirst = false);
    void OnReturnToHall(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFamilyCenter(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMyFamily(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFamilyShop(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMenuA(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMenuB(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHallMenuChoice(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnEventsButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // Furniture and the room's buttons.
    void OnCheckInBoard(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMessageBoard(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnVault(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClock(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNoticeEdit(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBadgeExchange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRoomDisposal(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    // The decoration panel (FamilyRoomDecoration.cpp).
    void BindDecoration();
    void OnDisposalType(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDisposalScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnItemCheck(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseDisposal(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSaveDisposal(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnXGFamilyShopSetAck(CMsg& msg);
    void OnXGFamilyShopArrangeAck(CMsg& msg);
    void FillItemSlots();
    void ShowSlot(int slot, const CFamilyShopItem* item);
    void ShowKindLook(int kind, int look);
    int VisibleLook(int kind) const;

    // The players present.
    void OnShowPlayers(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShowCard(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefresh(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnListPaging(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlayerRow(Ctl2D::CCtlElement* source, int32_t row);
    void OnChatListClick(Ctl2D::CCtlElement* source, int32_t row);
    void OnShortcutKey(uint32_t key, uint32_t modifiers, Ctl2D::CCtlElement* source);
    void DrawPlayers();
    void OnPlayersAck();

    // Answers.
    void OnClockAck(CMsg& msg);
    void OnNoticeChangeAck(CMsg& msg);
    void OnNoticeAck(CMsg& msg);
    void OnDetailAck(CMsg& msg);

    void ReplaceDialog(Slot slot, CDlgBase* dialog);
    void DriveDialogs();
    const CPlayerInfo* Own() const;
    bool OwnIsFormal() const;
    bool OwnFamilyIsRoom() const;

    CMsg m_msgSend;
    int m_nNextState = 0;
    uint8_t m_bLeaving = 0;
    uint8_t m_bSwitchBackground = 0;
    int m_nPanel = PANEL_CARD;
    int m_nPrevPanel = PANEL_CARD;
    int m_nListStart = 0;
    uint32_t m_dwRefreshStamp = 0;
    // The look shown of each furniture kind; 0 is the family's default look.
    int m_looks[kKinds] = {};
    // The owned looks of each kind, in the order of the last item list; the kind the panel shows;
    // the looks found at the last save.
    std::vector<CFamilyShopItem> m_owned[kKinds];
    int m_nKind = 0;
    int m_savedLooks[kKinds] = {};
    CDlgBase* m_dialogs[SLOT_COUNT] = {};
    bool m_bEffectsBound = false;
    // The love-house invitation replies every social screen carries.
    std::unique_ptr<ISocialHost> m_socialHost;
    std::unique_ptr<CSocialHouseReplies> m_houseReplies;
};
