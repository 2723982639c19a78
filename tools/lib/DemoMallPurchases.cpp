/*
 * Handles mall requests against the demo world's catalogue and keeps what the session has spent.
 * Handle picks a handler by message id; the handler reads the request to its end, finds the goods
 * through Row, settles on a result code and adds one answer. Coins are never taken from the
 * player's figures passed in: the spent totals grow instead, and what is left is the figure less
 * the total. The batch and flash sale handlers share these totals, the bag and the purchased flag.
 */
#include "DemoMallPurchases.h"

#include <algorithm>
#include <utility>

#include "DemoMessageEnd.h"
#include "DemoWorld.h"
#include "UserInfoWriter.h"

namespace {

constexpr uint16_t kMallBuyReq = 5002, kMallBuyAck = 5003;
constexpr uint16_t kMallGiftReq = 5008, kMallGiftAck = 5009;
constexpr uint16_t kMallBillReq = 5016, kMallBillAck = 5017;
constexpr uint16_t kMallBalanceReq = 2086, kMallBalanceAck = 2087;
constexpr uint8_t kMallCurrencyG = 0, kMallCurrencyM = 1;

// Starts an answer with its result code; on success the callers append the further fields, so the
// order of writing matters.
plat::CMsg MallResult(uint16_t id, int32_t result) {
    plat::CMsg msg(id);
    msg << result;
    return msg;
}

}  // namespace

// The world is held by reference and must outlive this object.
CDemoMallPurchases::CDemoMallPurchases(const CDemoWorld& world, uint8_t vouchers) : m_world(world), m_vouchers(vouchers) {}

// Returns the first row with this record id, or null. The pointer leads into the world's
// catalogue, so it holds only while that list is unchanged.
const CatalogRow* CDemoMallPurchases::Row(uint32_t recordId) const {
    const auto& rows = m_world.catalogRows;
    auto it = std::find_if(rows.begin(), rows.end(), [recordId](const CatalogRow& row) { return row.recordId == recordId; });
    return it == rows.end() ? nullptr : &*it;
}

bool CDemoMallPurchases::Sells(const plat::CMsg& msg) const {
    if (msg.GetID() != kMallBuyReq) return false;
    // Works on a copy so the caller's message keeps its read position for the handler that really
    // takes it.
    plat::CMsg copy = msg;
    copy.Clear();
    uint32_t goods = 0;
    copy >> goods;
    return !copy.IsBad() && Row(goods) != nullptr;
}

bool CDemoMallPurchases::Charge(const CatalogRow& row, int32_t off, int32_t gCoins, int32_t mCoins) {
    // A discount beyond the price is lost, not paid back: one voucher of 500 on a price of 300
    // costs 0.
    const int32_t price = std::max(0, row.price - off);
    // A reference, so the addition below lands in the total of the row's currency.
    int32_t& spent = row.currency == kMallCurrencyG ? m_spentG : m_spentM;
    const int32_t balance = row.currency == kMallCurrencyG ? gCoins : mCoins;
    // With 1000 coins and 700 spent, a price of 400 is refused since 300 remain, and nothing has
    // changed by then. The subtraction is done in 64 bits.
    if (int64_t{balance} - spent < price) return false;
    spent += price;
    m_purchased = true;
    return true;
}

// False means the request could not be read or is not a mall one, with the reason in problem. A
// refusal for coins or goods is a normal answer and returns true.
bool CDemoMallPurchases::Handle(plat::CMsg& msg, const UserInfoFields& own, const Known& known,
                                std::vector<plat::CMsg>& out, std::string& problem) {
    // Cleared first, so a request that fails to parse does not leave the previous one's text for
    // the log.
    m_lastAction.clear();
    switch (msg.GetID()) {
    case kMallBuyReq: return OnBuy(msg, own.gCoins, own.mCoins, out, problem);
    case kMallGiftReq: return OnGift(msg, own.mCoins, known, out, problem);
    case kMallBillReq: return OnBill(msg, known, out, problem);
    case 5020: return OnBuyMulti(msg, own.gCoins, own.mCoins, out, problem);
    case 59000:
    case 59006: return OnRush(msg, own.mCoins, known, out, problem);
    case kMallBalanceReq: {
        if (!DemoMessageEnds(msg, problem)) return false;
        if (!m_purchased) return true;
        plat::CMsg ack(kMallBalanceAck);
        // The M balance goes out before the G balance, the reverse of the usual argument order
        // here.
        ack << static_cast<uint32_t>(own.valueEnd2) << static_cast<uint32_t>(own.mCoins - m_spentM)
            << static_cast<uint32_t>(own.gCoins - m_spentG) << uint32_t{0} << static_cast<uint32_t>(own.goldLeaves);
        out.push_back(std::move(ack));
        return true;
    }
    default: problem = "not a mall purchase"; return false;
    }
}

// Three forms: goods, recommended flag and vouchers; the same with the H-coin word; and that with
// a pet's name.
bool CDemoMallPurchases::OnBuy(plat::CMsg& msg, int32_t gCoins, int32_t mCoins, std::vector<plat::CMsg>& out,
                               std::string& problem) {
    uint32_t goods = 0, hCoin = 0;
    uint8_t recommended = 0, vouchers = 0;
    std::string petName;
    msg >> goods >> recommended >> vouchers;
    // The longer forms are told apart by what is left to read, so the H-coin word has to be taken
    // before the pet's name.
    if (!msg.IsBad() && msg.GetRemaining() != 0) msg >> hCoin;
    if (!msg.IsBad() && msg.GetRemaining() != 0) msg >> petName;
    if (!DemoMessageEnds(msg, problem)) return false;
    const CatalogRow* row = Row(goods);
    // Vouchers must be held and apply to M goods only; breaking either rule gets the same code as
    // unknown goods.
    if (row == nullptr || (row->currency != kMallCurrencyG && row->currency != kMallCurrencyM) ||
        vouchers > m_vouchers || (vouchers != 0 && row->currency != kMallCurrencyM)) {
        m_lastAction = "purchase of goods " + std::to_string(goods) + " refused";
        out.push_back(MallResult(kMallBuyAck, kUnknownGoods));
        return true;
    }
    // Comes after every other test because it changes the totals when it succeeds. An M price of
    // 1200 with two vouchers charges 200.
    if (!Charge(*row, vouchers * kVoucherValue, gCoins, mCoins)) {
        m_lastAction = "purchase of goods " + std::to_string(goods) + " refused: coins short";
        out.push_back(MallResult(kMallBuyAck, kCoinsShort));
        return true;
    }
    // Vouchers are used up only once the charge went through; the test against m_vouchers above
    // keeps this from wrapping below zero.
    m_vouchers = static_cast<uint8_t>(m_vouchers - vouchers);
    m_bag.push_back(row->itemId);
    m_lastAction = "bought goods " + std::to_string(goods) + " (item " + std::to_string(row->itemId) + ")";
    plat::CMsg ack = MallResult(kMallBuyAck, 0);
    ack << static_cast<uint32_t>(kBoughtFame) << row->itemId;
    out.push_back(std::move(ack));
    return true;
}

bool CDemoMallPurchases::OnGift(plat::CMsg& msg, int32_t mCoins, const Known& known, std::vector<plat::CMsg>& out,
                                std::string& problem) {
    std::string receiver, title, message;
    uint32_t goods = 0;
    uint8_t giftByte = 0;
    msg >> receiver >> title >> message >> goods;
    // The pet's gift has no gift byte.
    if (!msg.IsBad() && msg.GetRemaining() != 0) msg >> giftByte;
    if (!DemoMessageEnds(msg, problem)) return false;
    const CatalogRow* row = Row(goods);
    // The tests run in order and stop at the first failure. Charge stands last because it takes
    // the coins, so a gift refused for its goods or receiver costs nothing. It is given 0 G coins,
    // as G goods are turned away before it.
    int32_t result = 0;
    if (row == nullptr || (row->currency != kMallCurrencyG && row->currency != kMallCurrencyM))
        result = kUnknownGoods;
    else if (row->currency == kMallCurrencyG)
        result = kGiftOfGCoinGoods;
    else if (!known(receiver))
        result = kGiftToNobody;
    else if (!Charge(*row, 0, 0, mCoins))
        result = kCoinsShort;
    m_lastAction = "gift of goods " + std::to_string(goods) + " to " + receiver +
                   (result == 0 ? std::string(" sent") : " refused (" + std::to_string(result) + ")");
    plat::CMsg ack = MallResult(kMallGiftAck, result);
    if (result == 0) ack << static_cast<uint32_t>(kBoughtFame);
    out.push_back(std::move(ack));
    return true;
}

// Only checks that the goods and the payer are known; no coins, vouchers or bag entries change,
// and goods of any currency can be billed.
bool CDemoMallPurchases::OnBill(plat::CMsg& msg, const Known& known, std::vector<plat::CMsg>& out,
                                std::string& problem) {
    std::string payer, petName;
    uint32_t goods = 0;
    msg >> payer >> goods;
    if (!msg.IsBad() && msg.GetRemaining() != 0) msg >> petName;
    if (!DemoMessageEnds(msg, problem)) return false;
    int32_t result = 0;
    if (Row(goods) == nullptr)
        result = kUnknownGoods;
    else if (!known(payer))
        result = kBillToNobody;
    m_lastAction = "bill of goods " + std::to_string(goods) + " to " + payer +
                   (result == 0 ? std::string(" sent") : " refused (" + std::to_string(result) + ")");
    out.push_back(MallResult(kMallBillAck, result));
    return true;
}
