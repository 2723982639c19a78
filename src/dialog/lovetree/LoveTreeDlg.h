// The love tree: love points, four tree icons to light, five picking buttons, free refreshes, ten
// prizes unlocked by love points and a fragment exchange. Every rule is the server's; the dialog
// shows its answers and sends the player's actions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "scene/3DEft.h"

namespace Ctl2D {
class CCtlElement;
}

struct CLoveTreeOffer {
    int32_t fragments = 0;
    int32_t itemId = 0;
    int32_t days = 0;  // -1: permanent
    std::string name;
};

struct LoveTreeIcon {
    int32_t id = 0;
    int32_t lit = -1;
};

// The fields of the answers after their result of 0. Each reader fills its record only when the
// whole answer is there: a short answer, an overlong name or a count past the bytes is dropped.
struct LoveTreeState {
    int32_t lovePoints = 0;
    int32_t nowValue = 0;
    int32_t freeRefreshes = 0;
    std::array<LoveTreeIcon, 4> tree{};
    std::array<int32_t, 5> buttons{};
    static bool Read(plat::CMsg& msg, LoveTreeState& state);
};

struct LoveTreeRefresh {
    int32_t freeRefreshes = 0;
    std::array<int32_t, 5> buttons{};
    static bool Read(plat::CMsg& msg, LoveTreeRefresh& refresh);
};

struct LoveTreePrize {
    uint32_t number = 0;  // 1-10
    uint32_t claimed = 0;
    uint32_t itemId = 0;
};

struct LoveTreePrizes {
    std::array<LoveTreePrize, 10> rows{};
    static bool Read(plat::CMsg& msg, LoveTreePrizes& prizes);
};

struct LoveTreeExchange {
    int32_t fragmentCount = 0;
    std::vector<CLoveTreeOffer> offers;
    static constexpr size_t kNameLimit = 51;
    static bool Read(plat::CMsg& msg, LoveTreeExchange& exchange);
};

class CLoveTreeDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "LoveTreeSys\\LoveTreeSystem.xml";
    static constexpr uint16_t MSG_INFO_REQ = 16000;
    static constexpr uint16_t MSG_INFO_ACK = 16001;
    static constexpr uint16_t MSG_REFRESH_REQ = 16002;
    static constexpr uint16_t MSG_REFRESH_ACK = 16003;
    static constexpr uint16_t MSG_LIGHT_REQ = 16004;
    static constexpr uint16_t MSG_LIGHT_ACK = 16005;
    static constexpr uint16_t MSG_PRIZE_LIST_REQ = 16006;
    static constexpr uint16_t MSG_PRIZE_LIST_ACK = 16007;
    static constexpr uint16_t MSG_CLAIM_REQ = 16008;
    static constexpr uint16_t MSG_CLAIM_ACK = 16009;
    static constexpr uint16_t MSG_EXCHANGE_LIST_REQ = 16010;
    static constexpr uint16_t MSG_EXCHANGE_LIST_ACK = 16011;
    static constexpr uint16_t MSG_EXCHANGE_REQ = 16012;
    static constexpr uint16_t MSG_EXCHANGE_ACK = 16013;
    static constexpr uint16_t MSG_EFFECT_NTF = 16014;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr int kButtons = 5;
    static constexpr int kTreeIcons = 4;
    static constexpr int kPrizeRows = 10;
    static constexpr int kRowsPerPage = 3;
    static constexpr int32_t kPickSound = 350, kClaimSound = 351, kExchangeSound = 352;
    static constexpr int32_t kPickEffect = 687, kTreeEffect = 686;
    static constexpr int32_t kBloomPoints = 140;

    CLoveTreeDlg();
    ~CLoveTreeDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    void RequestClose() override { Close(); }
    void Update() override { m_paidRefresh.Update(); }

    // Love points needed by prize row 0-9.
    static int32_t PrizeThreshold(int row);
    // The refresh question for the glow and free-refresh cases.
    static std::string RefreshQuestion(bool glowing, int32_t freeRefreshes);
    static std::string IconPicture(int32_t id);

    const LoveTreeState& GetState() const { return m_state; }
    const std::array<uint32_t, 10>& GetClaimed() const { return m_claimed; }
    const std::vector<CLoveTreeOffer>& GetOffers() const { return m_offers; }
    int GetPage() const { return m_nPage; }
    int GetSelectedRow() const { return m_nSelectedRow; }
    const C3DEft& GetEffect() const { return m_effect; }
    // The item shown by a prize or exchange row's picture (-1 before any).
    int32_t PrizeItemShown(int row) const { return m_prizeItems[static_cast<size_t>(row)]; }
    int32_t OfferItemShown(int row) const { return m_offerItems[static_cast<size_t>(row)]; }

private:
    void OnHelp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnHelpClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrizes(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrizeClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnExchangePanel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnExchangeClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefresh(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnClaim(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNextPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrevPage(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnExchange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRowChoice(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    void OnInfo(plat::CMsg& msg);
    void OnRefreshAck(plat::CMsg& msg);
    void OnPrizeList(plat::CMsg& msg);
    void OnClaimAck(plat::CMsg& msg);
    void OnExchangeList(plat::CMsg& msg);
    void OnExchangeAck(plat::CMsg& msg);
    void OnEffect();

    void SetTreeIcon(int index, const LoveTreeIcon& icon);
    void SetButtonIcon(int index, int32_t id);
    void SetPrizeRow(int row, const LoveTreePrize& prize);
    void ShowPage();
    void ShowFragments(int32_t count);

    LoveTreeState m_state;
    std::array<uint32_t, 10> m_claimed{};
    std::vector<CLoveTreeOffer> m_offers;
    int m_nPage = 0;
    int m_nSelectedRow = 0;
    C3DEft m_effect;
    std::array<int32_t, 10> m_prizeItems{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int32_t, 3> m_offerItems{-1, -1, -1};
    // A refresh without a free one left costs M coins: once until its answer.
    CPaidRequest<int> m_paidRefresh{CPaidRequestBase::LockControls({"LoveUpdate"})};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
