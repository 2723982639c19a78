// The mall's batch purchases: the buy-all dialog (the items tried on the person view, paid by the
// player in one request or by a friend in a chain of bills) and the shopping bag (the collected
// items, paid by the player with the bag discount). Both show their rows three at a time with a
// tick and a price choice each.
// ShopRowsDlg.cpp: the rows, totals, OK and the batch answer; ShopBuyAllDlg.cpp: the payment
// choice and the bills; ShoppingBagDlg.cpp: the viewers, the bag discount and the bulletin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialog/shop/ShopDlg.h"
#include "dialog/shop/ShopRows.h"

namespace Ctl2D {
class CCtlBase;
class CCtlComboButton;
class CCtlScrollBar;
}  // namespace Ctl2D

class CShopRowsDlg : public CShopDlg {
public:
    static constexpr uint16_t MSG_BUY_MULTI_REQ = 5020, MSG_BUY_MULTI_ACK = 5021;
    static constexpr int SLOTS = 3;

    ~CShopRowsDlg() override;

    void Activate() override {}
    void Deactivate() override {}
    void OnMessage(plat::CMsg& msg) override;

    const std::vector<CShopRow>& GetRows() const { return m_rows; }
    const std::vector<uint32_t>& GetGoodsIds() const { return m_goodsIds; }

protected:
    CShopRowsDlg(std::vector<CShopRow> rows, IShopOwner* owner);

    // The layout, the common controls and the row slots; the caller then sets up its own.
    void CreateRows(const char* layout);
    // The rows from the scroll position on, the totals and the friends, after the dialog's own set-up.
    void FinishRows();
    void ShowRows(int32_t first);
    int32_t ScrollPos() const;
    // The balances and totals of the ticked rows.
    virtual void UpdateTotals();
    virtual void OnRowsTicked() {}
    virtual void ShowRowExtra(int slot, const CShopRow& row) { (void)slot, (void)row; }
    virtual void SendPurchase();
    virtual void OnBillAck(plat::CMsg& msg) { (void)msg; }
    // The bought rows after a successful batch.
    virtual void OnBatchBought() {}
    // The password box was cancelled: the main screen comes back, OK works again.
    void OnRequestDropped() override;
    void SendBatch();
    // The balance labels after paying the totals.
    void ShowBalances(int64_t gPaid, int64_t mPaid, const shop_rows::Totals& totals);
    static void SetNumber(const std::string& name, int64_t value);

    std::vector<CShopRow> m_rows;
    std::vector<uint32_t> m_goodsIds;
    // The rows the goods ids of the purchase confirmed last were taken from (ticked, with a price).
    std::vector<size_t> m_boughtRows;
    Ctl2D::CCtlBase* m_rowWindow[SLOTS] = {};
    Ctl2D::CCtlBase* m_rowSelect[SLOTS] = {};
    Ctl2D::CCtlBase* m_rowPriceButton[SLOTS] = {};
    Ctl2D::CCtlComboButton* m_rowPriceList[SLOTS] = {};
    Ctl2D::CCtlScrollBar* m_itemScroll = nullptr;

private:
    void OnSelectClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRowPriceClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnRowPriceSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnScroll(Ctl2D::CCtlElement* source, int32_t position);
    void OnRowsOkClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCardAnswer(int answer);
    void OnBuyMultiAck(plat::CMsg& msg);
    int SlotOf(const Ctl2D::CCtlElement* source, Ctl2D::CCtlBase* const (&slots)[SLOTS]) const;
};

class CShopBuyAllDlg : public CShopRowsDlg {
public:
    // The tried-on items, one per body slot (null for an empty one); items in points or gold
    // leaves get no row.
    CShopBuyAllDlg(const std::vector<const CItemInfo*>& items, IShopOwner* owner);

    void Create() override;
    size_t GetBillsSent() const { return m_bills.Accepted(); }

private:
    void OnRowsTicked() override;
    void SendPurchase() override;
    void OnBillAck(plat::CMsg& msg) override;
    void OnRequestDropped() override;
    void UpdatePaymentChoice();
    void ChoosePayMode(uint32_t entry);
    void OnPayModeSelect(Ctl2D::CCtlElement* source, uint32_t index);
    void OnPaymentClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendsClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);

    shop_rows::CBillChain m_bills;
};

// What the bag reads of the mall and changes after a purchase: record ids, so that a catalogue
// rebuilt meanwhile leaves nothing dangling.
struct ShopBagLists {
    std::vector<uint32_t>* items = nullptr;
    std::vector<uint32_t>* packs = nullptr;
};

class CShoppingBagDlg : public CShopRowsDlg {
public:
    CShoppingBagDlg(uint8_t discountRate, uint32_t threshold, std::string bulletin, const std::vector<const CItemInfo*>& packs,
                    const std::vector<const CItemInfo*>& items, ShopBagLists lists, IShopOwner* owner);

    void Create() override;
    void Activate() override;
    void Deactivate() override;

private:
    void UpdateTotals() override;
    void ShowRowExtra(int slot, const CShopRow& row) override;
    void OnBatchBought() override;
    void OnTickAll(Ctl2D::CCtlElement* source, uint32_t value);

    uint8_t m_discountRate = 0;
    uint32_t m_threshold = 0;
    std::string m_bulletin;
    ShopBagLists m_lists;
};
