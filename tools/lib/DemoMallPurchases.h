// The demo server's item mall purchases, per session: buying (5002 for a catalogue record),
// gifting (5008) and billing a friend (5016), priced by the demo world's own catalogue, with the
// coins and the bag they change, and the balance answer (2086) once a purchase went through.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoWorld;
struct CatalogRow;
struct UserInfoFields;

class CDemoMallPurchases {
public:
    using Known = std::function<bool(const std::string&)>;
    // The one refusal of a purchase or gift the coins do not cover.
    static constexpr int32_t kCoinsShort = -3;
    static constexpr int32_t kUnknownGoods = -1;
    static constexpr int32_t kGiftToNobody = 1, kGiftOfGCoinGoods = -6, kBillToNobody = -2;
    static constexpr int32_t kBoughtFame = 2;
    static constexpr int32_t kVoucherValue = 500;  // M coins off the price per voucher

    CDemoMallPurchases(const CDemoWorld& world, uint8_t vouchers);

    // Whether a 5002 names one of the catalogue's records (else it is the crafting stones' own);
    // reads nothing.
    bool Sells(const plat::CMsg& msg) const;
    // `own`: the player as the login told it, less what other modules spent; `known` says whether a gift or bill can reach the name. A balance request
    // before any purchase stays unanswered, as it always was.
    bool Handle(plat::CMsg& msg, const UserInfoFields& own, const Known& known,
                std::vector<plat::CMsg>& out, std::string& problem);

    int32_t SpentG() const { return m_spentG; }
    int32_t SpentM() const { return m_spentM; }
    uint8_t Vouchers() const { return m_vouchers; }
    const std::vector<uint32_t>& Bag() const { return m_bag; }
    // What the last request did, for the server's log.
    const std::string& LastAction() const { return m_lastAction; }

private:
    const CatalogRow* Row(uint32_t recordId) const;
    bool OnBuy(plat::CMsg& msg, int32_t gCoins, int32_t mCoins, std::vector<plat::CMsg>& out, std::string& problem);
    bool OnGift(plat::CMsg& msg, int32_t mCoins, const Known& known,
                std::vector<plat::CMsg>& out, std::string& problem);
    bool OnBill(plat::CMsg& msg, const Known& known, std::vector<plat::CMsg>& out,
                std::string& problem);
    // DemoMallBatch.cpp: the batch purchase (5020) and the flash sale's purchase (59000) and
    // gift (59006).
    bool OnBuyMulti(plat::CMsg& msg, int32_t gCoins, int32_t mCoins, std::vector<plat::CMsg>& out, std::string& problem);
    bool OnRush(plat::CMsg& msg, int32_t mCoins, const Known& known, std::vector<plat::CMsg>& out, std::string& problem);
    // Charges the row's price less `off` in its currency; false when the coins are short.
    bool Charge(const CatalogRow& row, int32_t off, int32_t gCoins, int32_t mCoins);

    const CDemoWorld& m_world;
    uint8_t m_vouchers;
    int32_t m_spentG = 0;
    int32_t m_spentM = 0;
    bool m_purchased = false;  // a purchase or gift went through (vouchers may have paid it all)
    std::vector<uint32_t> m_bag;  // item ids bought for oneself
    uint32_t m_rushBought = 0;    // flash-sale pieces bought or given this session
    std::string m_lastAction;
};
