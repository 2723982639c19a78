/*
 * Decides what a mall purchase costs and how its answers read, with free functions that keep no
 * state of their own. A discount is in tenths, so 10.0 is full price; OpeningDiscount and
 * PickedDiscount work it out with the help of the currency rule, and AmountToPay turns it into
 * coins. The checks of names and goods return a refusal text, where an empty string means allowed.
 * The answer functions turn a server result into a text, and for purchases also into a kind of box
 * or the wear question.
 */
#include "dialog/shop/ShopPurchaseRules.h"

#include <cstdio>
#include <vector>

#include "data/ItemInfo.h"
#include "dialog/PurchaseRefusals.h"

namespace shop_buy {

namespace {

bool IsGoldLikeCurrency(uint8_t currency) { return currency == 0 || currency == 4 || currency == 6; }

// Only a partner discount skips these categories. Without a partner CurrencyRule does not look at
// them, so a card's discount still counts.
bool IsCardFreeCategory(uint32_t category) {
    return IsOneOfIds(category, {21000, 22000, 23000, 24000, 200, 201, 202, 41000, 42000, 43000, 44000, 45000});
}

// Level 0, the default of PricingInputs, is outside the range, so it gets neither the low-level
// rules nor those from level 11 up.
bool LowLevel(uint16_t level) { return level >= 1 && level <= 10; }

bool PetSection(int section) { return section == 3 || section == 5; }

// The purchase and gift answers both use this for -103, so the limit reads the same in either.
std::string LimitText(int32_t limit) {
    char text[96];
    std::snprintf(text, sizeof text, "每人限购%d件，请等待下件商品", limit);
    return text;
}

}  // namespace

// Without a partner, currencies 0, 4 and 6 turn a discount of 0 or of 3.0 to 9.0 into full price,
// while 9.5 passes unchanged. With a partner they are at full price whatever the discount.
float CurrencyRule(float discount, bool partnerDiscount, const CItemInfo& item) {
    if (!partnerDiscount) {
        if (IsGoldLikeCurrency(item.currency) && ((discount >= 3.0f && discount <= 9.0f) || discount == 0.0f))
            return 10.0f;
        return discount;
    }
    if (IsCardFreeCategory(item.category) || IsGoldLikeCurrency(item.currency)) return 10.0f;
    return discount;
}

// The upgrade is applied after the currency rule and overrides it: 85 gives about 8.5 even where
// the rule said 10. Levels 1 to 10 in section 3 or 5 keep the rule's result, which is the case
// PlainPreview reports.
float OpeningDiscount(const PricingInputs& in, const CItemInfo& item, bool mOption) {
    float discount = CurrencyRule(in.shopDiscount, in.partnerDiscount, item);
    if (mOption && in.upgrade != 0 && (in.level >= 11 || (LowLevel(in.level) && !PetSection(in.section))))
        discount = static_cast<float>(in.upgrade) * 0.1f + 0.0000001f;
    return discount;
}

// Here the upgrade goes in before the currency rule, with no check of level or option kind. An
// upgrade of 80 gives 8.0, which currency 0 turns back into 10.
float PickedDiscount(const PricingInputs& in, const CItemInfo& item) {
    float discount = in.shopDiscount;
    if (in.upgrade != 0) discount = static_cast<float>(in.upgrade) * 0.1f;
    return CurrencyRule(discount, in.partnerDiscount, item);
}

// 1999 at 8.5 gives 16991.5, then 1699.15, and the cast drops the fraction to 1699. Rounding, or
// another order of the steps, could move a price by a coin.
int64_t DiscountedPrice(int32_t price, float discount) {
    const float full = static_cast<float>(price) * discount;
    return static_cast<int64_t>(static_cast<double>(full) * 0.1);
}

// With a nonzero upgrade `discount` is not used. 1999 at 85 is 169915 / 100 = 1699; the product is
// 64-bit because a price above about 21 million times 100 no longer fits 32 bits.
int64_t AmountToPay(int32_t price, uint8_t upgrade, float discount) {
    if (upgrade != 0) return int64_t{price} * upgrade / 100;
    return DiscountedPrice(price, discount);
}

bool PlainPreview(const PricingInputs& in) { return in.upgrade != 0 && LowLevel(in.level) && PetSection(in.section); }

bool FullPriceEntry(const PricingInputs& in, int16_t optionDays) {
    return in.upgrade != 0 && LowLevel(in.level) && optionDays == -1;
}

// An index outside the chosen list gives an empty line. A count or days of -1 means the option has
// none; without days it is marked permanent, except in the four categories listed.
std::string NormalPriceText(const CItemInfo& item, bool mOption, int index) {
    const std::vector<PriceOption>& options = mOption ? item.optionsM : item.optionsG;
    if (index < 0 || static_cast<size_t>(index) >= options.size()) return "";
    const PriceOption& option = options[static_cast<size_t>(index)];
    std::string text;
    if (option.count != -1) text += std::to_string(option.count) + "个装  ";
    if (option.days != -1)
        text += std::to_string(option.days) + "天  ";
    else if (!IsOneOfIds(option.category, {21000, 22000, 23000, 44000}))
        text += "永久  ";
    int64_t normal = option.price;
    // Undoes the sale: a price of 400 at 80 per cent came from 500. The range test also keeps a
    // percent of 0 out of the division.
    if (item.percent > 0 && item.percent < 100) normal = normal * 100 / item.percent;
    return text + std::to_string(normal) + (mOption ? "M" : "G");
}

// The permanent mark is searched with one space after it, which also finds the two-space form
// NormalPriceText writes.
bool OffersVoucher(const CItemInfo& item, float shopDiscount, const std::string& optionText) {
    return item.category >= 1 && item.category <= 199 && item.percent == 100 && shopDiscount > 9.9f &&
           optionText.find("永久 ") == std::string::npos;
}

// Lengths are in bytes, so 4 to 12 pass, which is two to six double-byte characters. The forbidden
// characters are looked for in the filtered name and before the lengths, so that refusal wins when
// both apply.
std::string PetNameRefusal(const std::string& name, const std::string& filtered) {
    if (filtered.find_first_of("$#@%*|~^") != std::string::npos) return "伙伴名含有非法字符 ";
    if (name.size() > 12) return "伙伴名过长 ";
    if (name.size() >= 1 && name.size() <= 3) return "伙伴名过短 ";
    if (name.empty()) return "伙伴名不能为空! ";
    return "";
}

bool IsHolidayGoods(uint32_t goodsId) { return IsOneOfIds(goodsId, {100965, 100966, 202102, 202103}); }

// These are the same eight ids that GenderRefusal splits by their last digit; a new pair belongs
// in both.
bool IsUngiftableGoods(uint32_t goodsId) {
    return IsOneOfIds(goodsId, {101250, 101251, 201250, 201251, 301250, 301251, 401250, 401251});
}

// Value 1 lets the first pair through and refuses the second, value 2 does the reverse, and any
// other value refuses both. Goods in neither pair pass.
std::string HolidayRefusal(uint32_t goodsId, int32_t eventValue) {
    const bool newYear = IsOneOfIds(goodsId, {100965, 100966});
    const bool valentine = IsOneOfIds(goodsId, {202102, 202103});
    if (eventValue == 1) return valentine ? "不在情人节活动期间!" : "";
    if (eventValue == 2) return newYear ? "不在新年活动期间！" : "";
    return newYear || valentine ? "不在活动期间！" : "";
}

std::string GenderRefusal(uint32_t goodsId, uint8_t gender) {
    if (gender == 0 && IsOneOfIds(goodsId, {101251, 201251, 301251, 401251})) return "女生购买无效!";
    if (gender == 1 && IsOneOfIds(goodsId, {101250, 201250, 301250, 401250})) return "男生购买无效!";
    return "";
}

// At 500 each, two vouchers on a price of 1200 leave 200 to pay in M. Three leave -300, and as no
// change is given the first text is used; an exact match takes it too.
std::string VoucherQuestion(int32_t voucherPrice, int vouchers) {
    const int64_t rest = int64_t{voucherPrice} - int64_t{kVoucherValue} * vouchers;
    if (rest <= 0) return "代金券总额大于购买物品金额，不找零，是否继续";
    char text[128];
    std::snprintf(text, sizeof text, "代金券总额小于购买物品金额，仍需扣除%lldM币，是否继续",
                  static_cast<long long>(rest));
    return text;
}

std::string FameLine(uint32_t fame) {
    if (fame == 0) return "";
    return "\n(本次购买使您获得" + std::to_string(fame) + "知名度)";
}

// The order of the branches matters, since an id can fit several: the mail text is reached only by
// goods the wear branch turned down. Without an item id and category are 0, which leads to the
// last text. OnXGBuyAck drops a Wear outcome whose message lacks the item to wear, so widening
// that branch changes which answers it accepts.
BuyOutcome SuccessOutcome(const BoughtGoods& goods, uint32_t fame, bool rush) {
    BuyOutcome out;
    const uint32_t id = goods.hasItem ? goods.itemId : 0;
    const uint32_t category = goods.hasItem ? goods.category : 0;
    if (goods.hasItem && id == 100789) {
        out.text = "购买成功";
    } else if (goods.hasItem && (IsOneOfIds(category, {21000, 22000, 23000, 24000}) || id >= 1120000)) {
        out.text = "购买成功 请去道具包查收";
    } else if (goods.hasItem && id >= 1090000 && id <= 1099999) {
        out.text = "购买成功,请到伙伴食物栏查看 ";
    } else if (goods.hasItem && !goods.petLayout && (category < 41000 || category > 45000) && !goods.noQuickUse) {
        out.outcome = Outcome::Wear;
        out.text = "购买成功，是否要立即穿戴？";
    } else if (rush && fame != 0 && id >= 1000000 && id <= 1009999) {
        out.text = "购买成功 请去邮件查收";
    } else {
        out.text = "购买成功 请去我的小屋查收";
    }
    out.text += FameLine(fame);
    return out;
}

Refusal BuyRefusal(int32_t result, bool rush, int32_t saleBuyLimit) {
    // The rows the flash-sale answer shares with the plain one; the rest belong to one of them.
    static constexpr int32_t kShared[] = {-1, -2, -3, -4, -5, -8, -9, -10, -11, -12, -13, -14, -16, -17, -20};
    bool shared = false;
    for (int32_t code : kShared) shared = shared || code == result;
    const bool rushOnly = result == -102 || result == -103;
    // A code belonging to the other kind of purchase is unknown here: -102 is known to a flash
    // sale only, and -18 to a plain purchase only.
    if (rush ? !(shared || rushOnly) : rushOnly) return {1, "未知错误"};
    switch (result) {
    case -4: return {17, ""};
    case -17: return {18, ""};
    case -20: return {0, ""};
    case -103: return {1, LimitText(saleBuyLimit)};
    default: break;
    }
    std::string text = PurchaseRefusalText(result);
    // The refine stones' wording of -4 and -18 is not the mall's; anything unlisted is plain.
    if (text.empty() || result == -18) text = "未知错误";
    return {1, text};
}

std::string BillAnswerText(int32_t result) {
    switch (result) {
    case 0: return "帐单已经成功寄出，请耐心等待对方回复";
    case 1:
    case -2: return "昵称错误";
    case -1: return "商品信息错误,请检查";
    case -4: return "发送失败，对方信箱已满";
    case -5: return "数据库错误";
    case -6: return "G币物品不能赠送";
    case -7: return "帐单邮寄失败，对方拒绝支付任何帐单";
    default: return "未知错误";
    }
}

// Codes -102 and -103 have their own text in a flash sale only; otherwise they leave the switch
// and get the general text at the end, like unlisted codes.
std::string GiftAnswerText(int32_t result, uint32_t fame, bool rush, int32_t saleBuyLimit) {
    switch (result) {
    case 0: return "赠送成功!" + FameLine(fame) + "\n恭喜您与该好友的亲密度增加1点！";
    case 1: return "不能赠送异性服饰或者该昵称不存在，请检查后重新赠送";
    case 4: return "发送失败，对方信箱已满";
    case -3: return "G币/M币/积分不足 请检查";
    case -5: return "数据库错误";
    case -6: return "G币物品不能赠送";
    case -12: return "伙伴不能赠送!";
    case -102:
        if (rush) return "本件商品已经售罄，欢迎你抢购下一件商品";
        break;
    case -103:
        if (rush) return LimitText(saleBuyLimit);
        break;
    default: break;
    }
    return "商品信息错误,请检查";
}

std::string PetAbilityText(uint32_t itemId) {
    struct Row {
        uint32_t ids[6];  // 0 ends a row's ids
        const char* text;
    };
    static constexpr Row kRows[] = {
        {{1000000, 1000001, 1000015, 1000305, 1000308, 1000310}, "经验附加  "},
        {{1000002, 1000008, 1000017}, "蓄力强化 "},
        {{1000003, 1000009, 1000010, 1000307, 1000309}, "Bad，Miss抵消 "},
        {{1000004, 1000005, 1000016}, "抵挡道具攻击 "},
        {{1000006, 1000007}, "购物折扣 "},
        {{1000011, 1000012, 1000013, 1000014, 1000018}, "开朗活泼，心情值减少速度减半"},
        {{1000122}, "性感妖娆的猫女，可以进化2次"},
        {{1000123}, "可爱无敌的小公主，可以进化2次"},
    };
    // Short rows are filled up with zeros, so without the zero test an itemId of 0 would match the
    // second row.
    for (const Row& row : kRows)
        for (uint32_t id : row.ids)
            if (id != 0 && id == itemId) return row.text;
    return "";
}

}  // namespace shop_buy
