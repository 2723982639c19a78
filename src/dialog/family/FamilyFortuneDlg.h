// The family vault: the members' donations and what the vault paid for, five rows a page, and a
// donation of the player's own M coins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "store/FamilyShopData.h"

namespace Ctl2D {
class CCtlElement;
}

class CFamilyFortuneDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "FamilyFortuneDlg\\FamilyFortuneDlg.xml";
    static constexpr uint16_t MSG_FORTUNE_REQ = 7557, MSG_FORTUNE_ACK = 7558, MSG_CONSUME_REQ = 7559,
                              MSG_CONSUME_ACK = 7560, MSG_DONATE_REQ = 7561, MSG_DONATE_ACK = 7562,
                              MSG_DETAIL_REQ = 7545, MSG_DETAIL_ACK = 7546;
    static constexpr int kPageRows = 5;
    static constexpr int kPageButtons = 6;
    // Far above any family's history: a longer list is a damaged one.
    static constexpr int32_t kMaxRows = 10000;
    enum ListKind { LIST_CONSUMPTION = 0, LIST_DONATIONS = 1 };

    struct Donation {
        std::string name;  // at most 19 bytes
        int32_t amount = 0;
        std::string time;  // at most 15 bytes
    };
    struct Consumption {
        std::string name;
        uint32_t item = 0;
        int32_t amount = 0;
        std::string time;  // at most 19 bytes
    };

    CFamilyFortuneDlg() = default;
    ~CFamilyFortuneDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;
    // Escape leaves the vault open: its two close buttons close it.
    void RequestClose() override {}
    void Update() override { m_donation.Update(); }

    // "YYYY-MM-DD" of a time text that begins with the eight digits of a date.
    static std::string FormatDate(const std::string& time);

    int Page() const { return m_nPage; }
    int ListKind() const { return m_nListKind; }
    const std::vector<Donation>& Donations() const { return m_vecDonations; }
    const std::vector<Consumption>& Consumptions() const { return m_vecConsumptions; }

private:
    void OnClose(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDonationTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnConsumeTab(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPageButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPageGroup(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnDonateClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnConfirmDonate(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCancelDonate(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnXGFamilyFortuneAck(plat::CMsg& msg);
    void OnXGFamilyConsumeListAck(plat::CMsg& msg);
    void OnXGFamilyDonateAck(plat::CMsg& msg);
    void OnXGFamilyDetailAck(plat::CMsg& msg);
    void ShowTab(int kind);
    void RefreshPageButtons();
    void FillList(int kind);
    int RowCount() const;
    void Ask(uint16_t id);

    std::vector<CFamilyShopItem> m_vecCatalogue[CFamilyShopData::kSections];
    std::vector<Donation> m_vecDonations;
    std::vector<Consumption> m_vecConsumptions;
    int m_nPage = 0;
    // The page buttons show pages from m_nFirstPage on, six at a time.
    int m_nFirstPage = 1;
    int m_nListKind = LIST_DONATIONS;
    int32_t m_nMyMoney = 0;
    uint32_t m_nAmount = 0;
    // A donation into the vault: once until its answer, its OK off meanwhile (the amount).
    CPaidRequest<uint32_t> m_donation{CPaidRequestBase::LockControls({"BnConfirm_inFortune"})};
};
