/*
 * Picks catalogue items to suggest beside a tried one and returns their ids as text separated by
 * spaces. It filters the items on sale, sorts them, then walks the sorted list and takes the first
 * item of each category not yet used, until the requested count is reached.
 */
#include "data/CatalogRecommender.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "data/CatalogTables.h"
#include "data/ItemCatalog.h"

namespace {

// Body part codes of the dress table (both genders); sets, props and pets are no part.
constexpr uint32_t kRecommendPartCodes = 200;

}  // namespace

void CCatalogRecommender::Recommend(int32_t flag, const std::string& numberText, int32_t count, std::string& answer) {
    answer.clear();
    uint32_t tried = 0;
    const char* first = numberText.data();
    const char* last = first + numberText.size();
    const auto [end, error] = std::from_chars(first, last, tried);
    const CItemCatalog* catalog = CItemCatalog::Instance();
    // The whole text must be a number: "12a" stops before the end, and a value beyond 32 bits sets
    // the error. Both leave the answer empty.
    if (error != std::errc() || end != last || !catalog || count <= 0) return;

    std::vector<const CItemInfo*> candidates;
    for (const CItemInfo* item : catalog->onSaleItems)
        if (item->itemId != tried && item->category < kRecommendPartCodes && item->currency <= 1 &&
            RowFitsPlayer(item->gender, flag != 0 ? 1 : 0))
            candidates.push_back(item);
    // The shop's own order: new items first, then the higher (later) ids.
    std::stable_sort(candidates.begin(), candidates.end(), [](const CItemInfo* a, const CItemInfo* b) {
        if (a->isNew != b->isNew) return a->isNew > b->isNew;
        return a->itemId > b->itemId;
    });
    // Starting with the tried item's own category keeps other items of that category out.
    std::vector<uint32_t> parts{CItemCatalog::GetCategory(tried)};
    int given = 0;
    for (const CItemInfo* item : candidates) {
        if (given >= count) break;
        if (std::find(parts.begin(), parts.end(), item->category) != parts.end()) continue;
        parts.push_back(item->category);
        if (!answer.empty()) answer += ' ';
        answer += std::to_string(item->itemId);
        ++given;
    }
}
