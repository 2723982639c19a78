// The treasure house: nine jars to smash with today's chances, a prize behind each one that the
// server decides, tickets to exchange for angel clothes, and a devil to chase away for M coins.
// The server keeps the game; the dialog shows its answers and sends the player's choices.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "scene/3DEft.h"

namespace Ctl2D {
class CCtlElement;
}

// Prizes won today as far as the dialog knows; picks the obtain slot of the next one.
extern int32_t g_nTreasurePrizes;

class CTreasureHouseDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "TreasureHouse\\TreasureHouse.xml";
    static constexpr uint16_t MSG_HOUSE_REQ = 63201;
    static constexpr uint16_t MSG_HOUSE_ACK = 63202;
    static constexpr uint16_t MSG_FLIP_REQ = 63203;
    static constexpr uint16_t MSG_FLIP_ACK = 63204;
    static constexpr uint16_t MSG_REFRESH_REQ = 63205;
    static constexpr uint16_t MSG_REFRESH_ACK = 63206;
    static constexpr uint16_t MSG_EXCHANGE_REQ = 63207;
    static constexpr uint16_t MSG_EXCHANGE_ACK = 63208;
    static constexpr uint16_t MSG_CHANCE_REQ = 63209;
    static constexpr uint16_t MSG_CHANCE_ACK = 63210;
    static constexpr uint16_t MSG_SMASH_REQ = 63211;
    static constexpr uint16_t MSG_SMASH_ACK = 63212;
    static constexpr uint16_t MSG_DEVIL_REQ = 63217;
    static constexpr uint16_t MSG_DEVIL_ACK = 63218;
    static constexpr uint16_t MSG_BALANCE_REQ = 2086;
    static constexpr uint16_t MSG_BALANCE_ACK = 2087;
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr int32_t kEffectId = 311;
    static constexpr const char* kTipPicture = "TreasureHouse\\tip.an";
    static constexpr int32_t kCountdownGroup = 8;
    static constexpr int kJars = 9;
    static constexpr int kObtainSlots = 10;
    static constexpr int kBadges = 7;
    static constexpr int kPrizeRows = 5;

    CTreasureHouseDlg();
    ~CTreasureHouseDlg() override;

    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;
    // Escape: asks for the balances and the player record before closing.
    void RequestClose() override;

    // The countdown's end after a smash: the prize is shown.
    void OnSmashShown(const char* key);

    // Whether the code is one of the seventeen prize codes the dialog has pictures for.
    static bool IsKnownCode(int32_t code);
    // The refresh confirmation's first line for the refreshes made today.
    static std::string RefreshPriceText(int32_t refreshCount);

    int32_t GetLeft() const { return m_nLeft; }
    int32_t GetUsed() const { return m_nUsed; }
    int32_t GetTotal() const { return m_nTotal; }
    int32_t GetTickets() const { return m_nTickets; }
    int32_t GetRefreshCount() const { return m_nRefreshCount; }
    int32_t GetJar(int index) const { return m_anJars[index]; }
    int32_t GetObtained(int index) const { return m_anObtained[index]; }
    bool HasDevil() const { return m_bDevil != 0; }
    bool IsPlaying() const { return m_bPlaying != 0; }
    int32_t GetPrizeIndex() const { return m_nPrizeIndex; }
    // The picture last given to obtain slot 1-10 and to jar 1-9 (empty when none).
    const std::string& GetObtainPicture(int slot) const { return m_obtainPictures[slot - 1]; }
    const std::string& GetJarPicture(int jar) const { return m_jarPictures[jar - 1]; }
    const C3DEft& GetEffect() const { return m_Effect; }

private:
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPlay(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnJar(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnJarHover(Ctl2D::CCtlElement* source, uint32_t state);
    void OnRemake(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRefresh(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnAddHammer(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBuyHammer(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnConfirm(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnConfirmClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDevilButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNoticeClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnChange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrevNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrizeRow(Ctl2D::CCtlElement* list, int32_t row);
    void OnConfirmChange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelChange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    void OnHouseAck(plat::CMsg& msg);
    void OnFlipAck(plat::CMsg& msg);
    void OnRefreshAck(plat::CMsg& msg);
    void OnExchangeAck(plat::CMsg& msg);
    void OnChanceAck(plat::CMsg& msg);
    void OnSmashAck(plat::CMsg& msg);
    void OnDevilAck(plat::CMsg& msg);
    void OnBalanceAck(plat::CMsg& msg);

    void EnableMain(bool enable);
    void Notice(const char* window, const std::string& first, const std::string& second);
    void ShowTotal();
    void SetJarLook(int jar, const std::string& picture, bool allStates);
    void PutObtained(int slot, int32_t code);
    void ShowPrizeSelection();
    void SetCursor(int32_t kind);

    int32_t m_anBadges[kBadges] = {1, 1, 1, 1, 1, 1, 1};
    int32_t m_nLeft = 0;
    int32_t m_nUsed = 0;
    int32_t m_nTotal = 0;
    int32_t m_anJars[kJars] = {};
    int32_t m_nDays = 0;
    int32_t m_anObtained[kObtainSlots] = {};
    int32_t m_nTickets = 0;
    int32_t m_nRefreshCount = 0;
    int32_t m_nJarIndex = 0;
    int32_t m_nPrize = 0;
    int32_t m_nBought = 0;
    uint8_t m_bDevil = 0;
    uint8_t m_bPlaying = 0;
    int32_t m_nCursor = 0;
    uint8_t m_bBuyOpen = 0;
    int32_t m_nBuyCount = 0;
    int32_t m_nPrizeIndex = 0;
    int32_t m_nPrizeCount = kPrizeRows;
    C3DEft m_Effect;
    std::string m_obtainPictures[kObtainSlots];
    std::string m_jarPictures[kJars];
    // Paid requests, each once until its answer: a refresh of the jars (G coins), a number of
    // chances bought, and the devil driven away (M coins).
    CPaidRequest<int32_t> m_refresh{CPaidRequestBase::LockControls({"Noticeokok2"})};
    CPaidRequest<int32_t> m_chances{CPaidRequestBase::LockControls({"Noticeokok3"})};
    CPaidRequest<int32_t> m_devil{CPaidRequestBase::LockControls({"Devilok1"})};
};
