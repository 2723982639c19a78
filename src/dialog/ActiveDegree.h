// The activity panel: the player's level, eight reminders that lead to other screens, the next
// contest match, a timed discount offer, and the ways to leave or come back. The state manager
// holds it in its overlay slot; the owning screen reads and acts on its request flags.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "dialog/refine/RefineBook.h"
#include "system/TextureMgr.h"

namespace Ctl2D {
class CCtlElement;
}

class CActiveDegreeDlg final : public CDlgBase {
public:
    enum Request {
        REQ_PLAYER_LIST, REQ_LOCKER, REQ_ITEM_BAG, REQ_PARTNER, REQ_ALCHEMY, REQ_NINTH, REQ_COMMUNITY,
        REQ_RESERVED, REQ_ACTIVITY, REQ_PLANTING, REQ_SHOPPING, REQ_MATCH, REQ_COUNT
    };
    static constexpr uint16_t kTopLevelIndex = 198;

    CActiveDegreeDlg();
    ~CActiveDegreeDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;

    // Set to 1 by the panel's buttons; the owning screen reads and clears them.
    uint8_t& RequestFlag(Request which) { return m_requests[which]; }
    uint32_t GetInfoTab() const { return m_nInfoTab; }
    uint16_t GetLevelIndex() const { return m_nLevelIndex; }
    uint8_t GetCraftableCount() const { return m_nCraftable; }
    bool IsOfferValid() const { return m_bOfferValid != 0; }

    void Refresh(uint32_t scroll);
    void OnReminderButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPkStar(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnInfoTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

private:
    void OnExitClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnShoppingClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMatchClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);
    void SelectInfoTab(uint32_t index);
    void EnableByState();
    void OnPanelAnswer(plat::CMsg& msg);
    void OnRefineList(plat::CMsg& msg);
    void OnRushShop(plat::CMsg& msg);
    void OnRushShopTime(plat::CMsg& msg);
    void FillMatchList();
    void ShowOffer();

    uint8_t m_requests[REQ_COUNT] = {};
    uint32_t m_nInfoTab = 1;
    uint32_t m_nGoodsId = 0;
    uint32_t m_nPrice = 0;
    int32_t m_nCountdown = 0;
    uint32_t m_dwCountdownStart = 0;
    uint32_t m_dwLastTimeRequest = 0;
    uint8_t m_nPhase = 0;
    uint32_t m_offerValues[6] = {};
    uint32_t m_nPiecesLeft = 0;
    uint8_t m_bOfferValid = 0;
    uint32_t m_nScroll = 0;
    uint32_t m_dwLastTabChange = 0;
    int32_t m_nExp = 0;
    uint16_t m_nLevelIndex = 0;
    uint8_t m_counts[8] = {};
    int32_t m_nNextMatch = -1;
    std::string m_strPopularMatch;
    int32_t m_nRound[2] = {};
    // The alchemy materials and recipes of the last 2140, as the refine dialog reads them.
    CRefineBook m_refineBook;
    uint8_t m_nCraftable = 0;
    PicRecord m_orangeBall;
};
