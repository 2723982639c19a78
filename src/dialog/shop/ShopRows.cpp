/*
 * Turns catalogue items into rows a player can tick, and works out from the ticked ones the
 * totals, the goods ids to send and the texts of the answers. Rows come from BuildRows; the sums
 * and the id list then read them through Chosen, which may correct a stale choice, so they take
 * the rows as non-const. CBillChain is separate and holds state between answers: Start opens a
 * chain, and each OnAnswer either names the next bill or ends it.
 */
#include "dialog/shop/ShopRows.h"

#include <cstdio>

#include "dialog/PurchaseRefusals.h"
#include "dialog/shop/ShopPurchaseRules.h"

// The pointer leads into `options`, so it is good only until that vector changes.
const CShopRowOption* CShopRow::Chosen() {
    if (options.empty()) return nullptr;
    if (chosen >= options.size()) chosen = 0;
    return &options[chosen];
}

namespace shop_rows {

// Items come out ticked, with the first option chosen. An item whose list is empty still gets a
// row, for which Chosen returns null.
std::vector<CShopRow> BuildRows(const std::vector<const CItemInfo*>& items, bool packs) {
    std::vector<CShopRow> rows;
    for (const CItemInfo* item : items) {
        if (!item || (item->currency != kCurrencyG && item->currency != kCurrencyM)) continue;
        CShopRow row;
        row.item = *item;
        row.name = item->name;
        row.currency = item->currency;
        row.pack = packs;
        const std::vector<PriceOption>& options = item->currency == kCurrencyM ? item->optionsM : item->optionsG;
        for (size_t i = 0; i < options.size(); ++i)
            row.options.push_back({options[i].recordId, options[i].price, item->GetPriceText(static_cast<int>(i), 10.0f)});
        rows.push_back(std::move(row));
    }
    return rows;
}

// Five rows give 2, so the last view shows rows 2, 3 and 4. Comparing first keeps the unsigned
// subtraction from wrapping with fewer than three rows.
int32_t ScrollMax(size_t rowCount) {
    return rowCount > kVisibleRows ? static_cast<int32_t>(rowCount - kVisibleRows) : 0;
}

// At a rate of 90, two rows of 105 give 94 each, 188 together, while discounting their sum of 210
// would give 189. Ticked rows without options add nothing.
Totals Sum(std::vector<CShopRow>& rows, uint8_t rate) {
    Totals totals;
    for (CShopRow& row : rows) {
        const CShopRowOption* option = row.selected ? row.Chosen() : nullptr;
        if (!option) continue;
        const int64_t price = option->price;
        // Truncated row by row, as the server charges each row.
        const int64_t discounted = price * rate / 100;
        if (row.currency == kCurrencyM) {
            totals.m += price;
            totals.mDiscounted += discounted;
        } else if (row.currency == kCurrencyG) {
            totals.g += price;
            totals.gDiscounted += discounted;
        }
    }
    return totals;
}

// The threshold is read as signed: 4294967295 becomes -1, which a total of 0 already reaches.
bool BagDiscountApplies(const Totals& totals, uint32_t threshold) {
    return totals.m >= static_cast<int64_t>(static_cast<int32_t>(threshold));
}

bool AnyTickedG(std::vector<CShopRow>& rows) {
    for (const CShopRow& row : rows)
        if (row.selected && row.currency == kCurrencyG) return true;
    return false;
}

// `fromRows` runs parallel to the result: with rows 0 and 2 ticked it holds 0 and 2. The indexes
// hold only while the rows keep their order.
std::vector<uint32_t> TickedGoods(std::vector<CShopRow>& rows, std::vector<size_t>* fromRows) {
    std::vector<uint32_t> goods;
    if (fromRows) fromRows->clear();
    for (size_t i = 0; i < rows.size(); ++i)
        if (const CShopRowOption* option = rows[i].selected ? rows[i].Chosen() : nullptr) {
            goods.push_back(option->goodsId);
            if (fromRows) fromRows->push_back(i);
        }
    return goods;
}

BatchAnswer BatchRefusal(int32_t result) {
    switch (result) {
    case -4: return {17, ""};
    case -17: return {18, ""};
    case -1:
    case -2:
    case -3:
    case -5:
    case -8:
    case -13:
    case -14: return {1, PurchaseRefusalText(result)};
    default: return {1, "购买失败"};
    }
}

std::string BatchSuccessText(uint32_t fame) {
    return "购买成功 请去我的小屋查收" + shop_buy::FameLine(fame);
}

// A refused start leaves the running chain, its payer and its count as they were.
bool CBillChain::Start(std::vector<uint32_t> goods, std::string payer) {
    if (goods.empty() || m_outstanding) return false;
    m_goods = std::move(goods);
    m_payer = std::move(payer);
    m_index = 0;
    m_accepted = 0;
    m_outstanding = true;
    return true;
}

// m_index counts the answers, so after an acceptance it is already the index of the next bill.
// With three goods answered 0, 0 and -4, the first two return Next and the third returns Failed
// with a text naming 2 bills sent. A failure ends the chain, and goods after it are not billed.
CBillChain::Answer CBillChain::OnAnswer(int32_t result) {
    Answer answer;
    if (!m_outstanding) return answer;
    ++m_index;
    if (result == 0) {
        ++m_accepted;
        if (m_index < m_goods.size()) {
            answer.step = Step::Next;
            answer.nextGoods = m_goods[m_index];
            return answer;
        }
        m_outstanding = false;
        answer.step = Step::Done;
        answer.text = shop_buy::BillAnswerText(0);
        return answer;
    }
    m_outstanding = false;
    answer.step = Step::Failed;
    // Bills already accepted stand, so their number is told instead of the reason; the reason
    // shows only when the first bill fails.
    if (m_accepted > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "出错了，只成功寄出帐单%zu份", m_accepted);
        answer.text = text;
    } else {
        answer.text = shop_buy::BillAnswerText(result);
    }
    return answer;
}

}  // namespace shop_rows
