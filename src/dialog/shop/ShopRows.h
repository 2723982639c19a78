// The rows of the mall's batch purchases (the buy-all list and the shopping bag): one row per
// item in G or M coins with its price options, the chosen one and a tick; the totals, the bag
// discount, the answers to a batch purchase and the chain of bills a friend pays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ItemInfo.h"

struct CShopRowOption {
    uint32_t goodsId = 0;
    int32_t price = 0;
    std::string text;  // the option's price line at full price
};

// A row keeps its own copy of the item: the catalogue may rebuild its records while the dialog
// is open, and the viewers show the row's item, not a list entry paired by index.
struct CShopRow {
    CItemInfo item;
    std::string name;
    std::vector<CShopRowOption> options;
    uint32_t chosen = 0;
    bool selected = true;
    uint8_t currency = 0;  // 0 G coins, 1 M coins
    bool pack = false;     // a set kept in the bag beside the items

    // The chosen option, set back to the first when it lies outside the options; null for a row
    // without options.
    const CShopRowOption* Chosen();
};

namespace shop_rows {

constexpr size_t kVisibleRows = 3;
constexpr int kCurrencyG = 0, kCurrencyM = 1;

// One row per item in G or M coins, in order; null entries and other currencies get none.
std::vector<CShopRow> BuildRows(const std::vector<const CItemInfo*>& items, bool packs = false);

// The largest first row of the scrolled view.
int32_t ScrollMax(size_t rowCount);

// The sums of the ticked rows; `rate` is the bag discount in percent, applied row by row.
struct Totals {
    int64_t g = 0, m = 0;
    int64_t gDiscounted = 0, mDiscounted = 0;
};
Totals Sum(std::vector<CShopRow>& rows, uint8_t rate);
// The bag discount applies once the undiscounted M total reaches the threshold.
bool BagDiscountApplies(const Totals& totals, uint32_t threshold);

// True when some ticked row is in G coins: no friend can pay for it.
bool AnyTickedG(std::vector<CShopRow>& rows);
// The goods ids of the ticked rows, in row order.
std::vector<uint32_t> TickedGoods(std::vector<CShopRow>& rows, std::vector<size_t>* fromRows = nullptr);

// The answer to a batch purchase (5021): the kind of box and its text.
struct BatchAnswer {
    int box = 1;
    std::string text;
};
BatchAnswer BatchRefusal(int32_t result);
std::string BatchSuccessText(uint32_t fame);

// A friend pays a chain of bills, one per goods id, one at a time: the next bill goes out only
// once the server accepted the one before. The player confirms the whole chain once (the first
// bill goes through the security password); the later bills follow without asking again, to the
// payer the player confirmed, whatever the name box shows meanwhile.
class CBillChain {
public:
    // Starts a chain; false when it is empty or one is already out.
    bool Start(std::vector<uint32_t> goods, std::string payer);
    bool Outstanding() const { return m_outstanding; }
    const std::string& Payer() const { return m_payer; }
    uint32_t FirstGoods() const { return m_goods.empty() ? 0 : m_goods.front(); }
    size_t Accepted() const { return m_accepted; }

    enum class Step { Ignored, Next, Done, Failed };
    struct Answer {
        Step step = Step::Ignored;
        uint32_t nextGoods = 0;  // for Next
        std::string text;        // for Done and Failed
    };
    // A 5017 answer; one that answers no outstanding bill is ignored.
    Answer OnAnswer(int32_t result);
    // The first bill never left (its password box was cancelled): no bill is outstanding.
    void Abandon() { m_outstanding = false; }

private:
    std::vector<uint32_t> m_goods;
    std::string m_payer;
    size_t m_index = 0;
    size_t m_accepted = 0;
    bool m_outstanding = false;
};

}  // namespace shop_rows
