/*
 * Turns a price row into a PriceOption, gathers such options in separate G and M lists, and writes
 * the price line the shop shows. FillOwnOption has to run before AddOwnOption or MergeOption,
 * because both copy the stored ownOption and not the row's current fields. GetPriceText then reads
 * either the row itself or an entry of those lists.
 */
#include "data/ItemInfo.h"

#include <cstdlib>
#include <cstring>

namespace {

int32_t TagNumber(const char* text) {
    if (text[0] == '\0') return 0;
    // Parsing stops at the first character that does not belong to the number: 12x gives 12, and
    // text with no leading number gives 0.
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// Price times discount in tenths, truncated toward zero; the product is single precision as in
// the shop's own arithmetic.
int32_t DiscountedPrice(int32_t price, float discount) {
    const float full = static_cast<float>(price) * discount;
    // 199 at discount 9.5 is 1890.5, then 189.05, and shows as 189.
    return static_cast<int32_t>(static_cast<double>(full) * 0.1);
}

}  // namespace

bool IsSetCategory(uint32_t category) { return IsOneOfIds(category, {200, 201, 203, 14000}); }

void CItemInfo::FillOwnOption() {
    ownOption.recordId = recordId;
    ownOption.days = days;
    ownOption.count = count;
    ownOption.tagNumber = TagNumber(numberTagText);
    ownOption.price = price;
    ownOption.category = category;
    ownOption.currency = currency;
}

void CItemInfo::AddOwnOption() {
    if (currency == 0)
        optionsG.push_back(ownOption);
    else if (currency == 1)
        optionsM.push_back(ownOption);
}

void CItemInfo::MergeOption(const CItemInfo& other) {
    std::vector<PriceOption>* list = other.currency == 0 ? &optionsG : other.currency == 1 ? &optionsM : nullptr;
    if (!list) return;
    // Stepping past cheaper options keeps an ascending list ascending: 30 merged into 10, 30, 50
    // lands at index 1, ahead of the older 30.
    auto at = list->begin();
    while (at != list->end() && at->price < other.ownOption.price) ++at;
    list->insert(at, other.ownOption);
}

std::string CItemInfo::GetPriceText(int option, float discount) const {
    std::string text;
    // The row's own category and currency, which its own option copies once the lists are built:
    // a row priced before that must read the same.
    if (option < 0) {
        if (count != -1) text += std::to_string(count) + "个装  ";
        if (days != -1)
            text += std::to_string(days) + "天  ";
        else if (!IsOneOfIds(category, {21000, 22000, 23000, 44000}) && currency != 6)
            text += "永久  ";
        text += std::to_string(DiscountedPrice(price, discount));
        if (currency == 4)
            text += "点";
        else if (currency == 6)
            text += "金叶";
        return text;
    }
    const std::vector<PriceOption>& list = currency == 1 ? optionsM : optionsG;
    if (static_cast<size_t>(option) >= list.size()) return text;
    const PriceOption& chosen = list[static_cast<size_t>(option)];
    if (chosen.count != -1) text += std::to_string(chosen.count) + "个装  ";
    if (chosen.days != -1)
        text += std::to_string(chosen.days) + "天  ";
    else if (!IsOneOfIds(chosen.category, {21000, 22000, 23000}) && category != 44000)
        text += "永久  ";
    int32_t shown = DiscountedPrice(chosen.price, discount);
    // Keeps a discounted price from reading as free: 5 at discount 1 truncates to 0 and shows as
    // 1. A discount of exactly 0 still shows 0.
    if (shown == 0 && discount != 0.0f) shown = 1;
    text += std::to_string(shown);
    text += currency == 1 ? "M" : "G";
    return text;
}

void CItemSetInfo::CopyPieces(const CItemInfo (&from)[PIECE_COUNT]) {
    for (int i = 0; i < PIECE_COUNT; ++i) {
        CItemInfo& to = pieces[i];
        to.itemId = from[i].itemId;
        to.count = from[i].count;
        to.days = from[i].days;
        // The whole buffer is copied, terminator included; the piece's other fields keep their
        // values.
        std::memcpy(to.name, from[i].name, sizeof to.name);
    }
}
