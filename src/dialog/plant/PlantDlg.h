// The plant choice sheet over an empty pot: the seeds page by page with their model, growth,
// product and price, paid in M or G coins, gold leaves or (own house) an owned flower seed; the
// planting request goes out and the sheet closes. The house state opens, drives and deletes it.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "dialog/plant/PlantTables.h"

namespace Ctl2D {
class CCtlElement;
}

class CPlantDlg final : public CDlgBase {
public:
    static constexpr uint32_t kRed = 0xFFCF2128;
    static constexpr uint32_t kBlack = 0xFF000000;

    CPlantDlg(uint8_t pot, uint32_t mCoins, uint32_t gCoins, uint32_t goldLeaves, uint8_t pricePercent, uint8_t freeFlag);
    ~CPlantDlg() override;

    void Create() override;

    int GetIndex() const { return m_index; }
    int GetListSize() const { return m_listSize; }
    uint32_t GetPrice(int index) const { return Valid(index) ? m_price[index] : 0; }
    uint32_t GetLeafPrice(int index) const { return Valid(index) ? m_leafPrice[index] : 0; }
    int32_t GetGrowPoints(int position) const { return Valid(position) ? m_grow[position] : 0; }

private:
    void OnPlant(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnNext(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrev(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPayBox(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    static bool Valid(int i) { return i >= 0 && i < plant_tables::kPriceEntries; }
    // The growth table's position the sheet shows for a list index.
    static int GrowPosition(int index) { return index > 10 ? index + 1 : index; }
    void Page(int step);
    void PayBox(const std::string& box);
    void ShowSeedPay();
    void SelectSeedPay();
    void ShowProduct(const char* view, int index);
    void SetCost(const std::string& text, bool red);
    // The price text of entry 9, whose price counts only when the free flag is 1.
    uint32_t ShownPrice(uint32_t price) const { return m_index == 9 && m_free != 1 ? 0 : price; }
    bool PayLabels() const;
    uint8_t OwnedSeeds() const;

    uint8_t m_pot;
    int m_listSize;
    int m_index;
    uint32_t m_mCoins, m_gCoins, m_leaves;
    uint8_t m_pricePercent;
    uint8_t m_free;
    uint8_t m_payType = 255;
    uint8_t m_own;
    uint32_t m_price[plant_tables::kPriceEntries] = {};
    uint32_t m_leafPrice[plant_tables::kPriceEntries] = {};
    int32_t m_grow[plant_tables::kPriceEntries] = {};
};
