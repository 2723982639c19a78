// The mall's purchase rules that need no screen: the effective discount of an option, the
// balance a purchase leaves, the checks of the pet name, the holiday and gender goods, the
// voucher question, and the texts of the purchase, bill and gift answers.
#pragma once

#include <cstdint>
#include <string>

class CItemInfo;

namespace shop_buy {

// What the mall and the own player say to a pricing.
struct PricingInputs {
    float shopDiscount = 10.0f;  // the mall's discount in tenths (discount card or partner)
    bool partnerDiscount = false;
    uint8_t upgrade = 0;  // the own one-time upgrade discount, percent; 0 none
    uint16_t level = 0;   // the own level
    int section = 0;      // 3 or 5 when the dialog was opened in those sections, else 0
};

// The discount card or partner discount left after the currency rule.
float CurrencyRule(float discount, bool partnerDiscount, const CItemInfo& item);
// The discount an option is listed at when the buy dialog opens; the upgrade discount counts
// for M options only, by level and section.
float OpeningDiscount(const PricingInputs& in, const CItemInfo& item, bool mOption);
// The discount when the player picks another option: the upgrade replaces the mall's, then the
// currency rule.
float PickedDiscount(const PricingInputs& in, const CItemInfo& item);
// Price x discount in tenths, truncated, in the mall's single precision.
int64_t DiscountedPrice(int32_t price, float discount);
// The amount to pay for a selling price: the upgrade percent of it when there is one, else
// the discounted price.
int64_t AmountToPay(int32_t price, uint8_t upgrade, float discount);
// True when the preview of an M option is the plain selling price (levels 1 to 10 in
// sections 3 and 5 with an upgrade discount).
bool PlainPreview(const PricingInputs& in);
// Levels 1 to 10 with an upgrade discount list permanent M options at full price.
bool FullPriceEntry(const PricingInputs& in, int16_t optionDays);
// The price line of an option before the sale (the selling price is `percent` per cent of it):
// count, days or the permanent mark, the normal price and the unit of the listed currency.
std::string NormalPriceText(const CItemInfo& item, bool mOption, int index);
// The voucher offer for the first M option of an ordinary purchase.
bool OffersVoucher(const CItemInfo& item, float shopDiscount, const std::string& optionText);

// Empty when the name passes; `filtered` is the name after the banned-word filter.
std::string PetNameRefusal(const std::string& name, const std::string& filtered);
// Holiday goods outside their event; empty when the goods may be bought.
std::string HolidayRefusal(uint32_t goodsId, int32_t eventValue);
// Self purchases of the other gender's goods; empty when allowed.
std::string GenderRefusal(uint32_t goodsId, uint8_t gender);
// Gift checks of the goods that cannot be given.
bool IsHolidayGoods(uint32_t goodsId);
bool IsUngiftableGoods(uint32_t goodsId);
// The question of a voucher purchase with `vouchers` vouchers of 500 M.
std::string VoucherQuestion(int32_t voucherPrice, int vouchers);

// Texts are GBK bytes: a gift message of this many bytes or more is refused.
constexpr size_t kMessageLimit = 150;
constexpr int32_t kVoucherValue = 500;

// What a successful purchase leads to.
enum class Outcome { Notice, Wear };
struct BuyOutcome {
    Outcome outcome = Outcome::Notice;
    std::string text;
};
struct BoughtGoods {
    uint32_t itemId = 0;
    uint32_t category = 0;
    bool hasItem = false;  // false in the pack dialogs
    bool petLayout = false;
    bool noQuickUse = false;
};
BuyOutcome SuccessOutcome(const BoughtGoods& goods, uint32_t fame, bool rush);
std::string FameLine(uint32_t fame);

// A refusal of 5003 or 59001: the kind of box to open and its text (boxes 17, 18 and 0 bring
// their own text). Codes outside the answer's table give a plain failure text.
struct Refusal {
    int box = 1;
    std::string text;
};
Refusal BuyRefusal(int32_t result, bool rush, int32_t saleBuyLimit);
std::string BillAnswerText(int32_t result);
// The gift answers' texts (only a success closes the dialog).
std::string GiftAnswerText(int32_t result, uint32_t fame, bool rush, int32_t saleBuyLimit);

// The pets' ability lines by item id; empty for other ids.
std::string PetAbilityText(uint32_t itemId);

}  // namespace shop_buy
