// The demo mall's batch purchase (5020: every goods id or none, with the bag's discount from its
// threshold) and the flash sale's purchase (59000) and gift (59006) of the running sale's product
// at its flash price.
#include <utility>

#include "CatalogMsgWriter.h"
#include "DemoMallPurchases.h"
#include "DemoMessageEnd.h"
#include "DemoShop.h"

namespace {

constexpr uint16_t kBatchAck = 5021, kRushBuyReq = 59000, kRushBuyAck = 59001, kRushGiftAck = 59007;
constexpr uint32_t kBatchMostGoods = 21 + 100;
constexpr int32_t kRushSoldOut = -102, kRushLimit = -103;
// The bag's terms the social module sends (5024): ten percent off each row from 1000 M.
constexpr int64_t kBatchRate = 90, kBatchThreshold = 1000;

}  // namespace

bool CDemoMallPurchases::OnBuyMulti(plat::CMsg& msg, int32_t gCoins, int32_t mCoins, std::vector<plat::CMsg>& out,
                                    std::string& problem) {
    uint32_t count = 0;
    msg >> count;
    // The count is checked before it drives the loop, which bounds both the reads and the row
    // list.
    if (msg.IsBad() || count == 0 || count > kBatchMostGoods) {
        problem = "batch purchase of " + std::to_string(count) + " goods";
        return false;
    }
    std::vector<const CatalogRow*> rows;
    bool known = true;
    // Reading goes on after an unknown id so that the end check below sees the whole message. rows
    // may then hold null pointers, which is why nothing uses them until known has been tested.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t goods = 0;
        msg >> goods;
        const CatalogRow* row = Row(goods);
        known = known && row && (row->currency == 0 || row->currency == 1);
        rows.push_back(row);
    }
    if (!DemoMessageEnds(msg, problem)) return false;
    if (!known) {
        m_lastAction = "batch purchase of " + std::to_string(count) + " goods refused";
        out.push_back(plat::CMsg(kBatchAck) << kUnknownGoods);
        return true;
    }
    // All or nothing: the sums first, then the charge.
    int64_t g = 0, m = 0, gOff = 0, mOff = 0;
    // Adds up full and reduced prices side by side, per currency. The reduction is rounded down
    // row by row: two rows of 55 give 49 + 49 = 98, not 99.
    for (const CatalogRow* row : rows) {
        (row->currency == 0 ? g : m) += row->price;
        (row->currency == 0 ? gOff : mOff) += row->price * kBatchRate / 100;
    }
    // The full M sum alone decides, but the reduction then covers the G rows too. M rows of 600
    // and 400 with a G row of 50 reach 1000 and cost 900 M and 45 G.
    if (m >= kBatchThreshold) {
        g = gOff;
        m = mOff;
    }
    // Both currencies must suffice before either is charged. The 64-bit sums keep a large batch
    // from overflowing, and passing this test means they fit the casts below.
    if (int64_t{gCoins} - m_spentG < g || int64_t{mCoins} - m_spentM < m) {
        m_lastAction = "batch purchase of " + std::to_string(count) + " goods refused: coins short";
        out.push_back(plat::CMsg(kBatchAck) << kCoinsShort);
        return true;
    }
    m_spentG += static_cast<int32_t>(g);
    m_spentM += static_cast<int32_t>(m);
    m_purchased = true;
    // Goods listed twice were priced twice and go into the bag twice.
    for (const CatalogRow* row : rows) m_bag.push_back(row->itemId);
    m_lastAction = "bought " + std::to_string(count) + " goods in one batch";
    out.push_back(plat::CMsg(kBatchAck) << int32_t{0} << static_cast<uint32_t>(kBoughtFame * count));
    return true;
}

bool CDemoMallPurchases::OnRush(plat::CMsg& msg, int32_t mCoins, const Known& known, std::vector<plat::CMsg>& out,
                                std::string& problem) {
    // Handle sends just 59000 and 59006 here, so anything but a purchase is a gift, whose three
    // texts come before the goods id.
    const bool buy = msg.GetID() == kRushBuyReq;
    std::string receiver, title, message;
    uint32_t goods = 0;
    if (!buy) msg >> receiver >> title >> message;
    msg >> goods;
    if (!DemoMessageEnds(msg, problem)) return false;
    const CatalogRow* row = Row(goods);
    int32_t result = 0;
    // The first failing test names the refusal, so a spent limit is reported before an unknown
    // receiver or short coins.
    if (goods != CDemoShop::kSaleGoods || !row)
        result = kRushSoldOut;
    else if (m_rushBought >= CDemoShop::kSaleLimit)
        result = kRushLimit;
    else if (!buy && !known(receiver))
        result = kGiftToNobody;
    else if (int64_t{mCoins} - m_spentM < CDemoShop::kSalePrice)
        result = kCoinsShort;
    if (result == 0) {
        // Charged here and not through Charge, because the price is the sale's and not the
        // catalogue row's.
        m_spentM += static_cast<int32_t>(CDemoShop::kSalePrice);
        m_purchased = true;
        // Gifts count towards the same limit as purchases, though they leave the bag alone.
        ++m_rushBought;
        if (buy) m_bag.push_back(row->itemId);
    }
    m_lastAction = std::string(buy ? "flash purchase" : "flash gift") + " of goods " + std::to_string(goods) +
                   (result == 0 ? std::string(" done") : " refused (" + std::to_string(result) + ")");
    plat::CMsg ack(buy ? kRushBuyAck : kRushGiftAck);
    ack << result;
    // A refusal carries the result alone; a purchase adds the fame and the item id, a gift just
    // the fame.
    if (result == 0) {
        ack << static_cast<uint32_t>(kBoughtFame);
        if (buy) ack << row->itemId;
    }
    out.push_back(std::move(ack));
    return true;
}
