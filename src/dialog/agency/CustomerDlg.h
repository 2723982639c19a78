// The agency's customers, ten to a page over six pages: each kind as a small figure with its
// progress towards the next level; the chosen one large with its name, level and what it buys.
// The list comes from the server (the screen reads the same answer first); the level thresholds
// from "CustomerInfo.txt".
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "DlgBase.h"
#include "state/agency/StateDodozStar.h"

namespace Ctl2D {
class CCtlElement;
}

// The value thresholds of a customer number at level 1, at level 2, and at level 3 and above.
struct CustomerInfoRow {
    int32_t level1 = 0;
    int32_t level2 = 0;
    int32_t level3 = 0;
};

// Rows of "CustomerInfo.txt" in file order (row n belongs to customer n); lines that are too
// long or short of numbers are skipped with a log entry.
std::vector<CustomerInfoRow> ParseCustomerInfo(std::string_view text);

class CCustomerDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "DodozStarDialog\\CustomerDlg\\CustomerDlg.xml";
    static constexpr const char* kEmptySlotPicture = "DodozStarDialog\\CustomerDlg\\bg_wuren.an";
    static constexpr int SLOTS = 10;
    static constexpr int PAGES = 6;
    static constexpr uint16_t MSG_CUSTOMER_ACK = 63055;

    // `known` is the screen's customer map, which the screen fills from each list before the
    // dialog reads it; the screen outlives the dialog.
    explicit CCustomerDlg(const std::map<int32_t, AgencyCustomer>& known);
    ~CCustomerDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

    // The threshold of a customer at its level: false when the level is outside 1 to 4 or the
    // table has no row for the number.
    static bool Threshold(const std::vector<CustomerInfoRow>& rows, int32_t number, int32_t level, int32_t& threshold);

    int32_t GetPage() const { return m_nPage; }
    int32_t GetChosenSlot() const { return m_nSlot; }
    int32_t GetCount() const { return m_nCount; }
    const std::map<int32_t, AgencyCustomer>& GetShownCustomers() const { return m_customers; }
    const std::vector<CustomerInfoRow>& GetThresholds() const { return m_thresholds; }

private:
    void OnCustomerAck(plat::CMsg& msg);
    void OnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void SetPage(int32_t page);
    void ShowPage();
    void ChooseSlot(int32_t slot);
    void RefreshSlotBars();
    const AgencyCustomer* CustomerAt(int32_t number) const;

    const std::map<int32_t, AgencyCustomer>& m_known;
    int32_t m_nPage = 0;
    int32_t m_nSlot = 0;
    int32_t m_nCount = 0;
    // Copies of the screen's entries named by the last list: the screen may rebuild its map.
    std::map<int32_t, AgencyCustomer> m_customers;
    std::vector<CustomerInfoRow> m_thresholds;
};
