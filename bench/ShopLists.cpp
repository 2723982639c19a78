// Building the shop's lists from a catalogue of 20,000 rows, as after a log-in: the time of one
// CItemCatalog::BuildLists (tab and sub-tab lists, price options, id maps, set lists, sorting).
// The bar is 100 ms on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/CatalogTables.h"
#include "data/ItemCatalog.h"

namespace {

constexpr int kRows = 20000;

// Dress categories by item id, spread over every female and male part of the shop's tabs.
class BenchCatalogTables : public ICatalogTables {
public:
    uint32_t GetDressCategory(uint32_t itemId) override {
        static constexpr uint32_t kParts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 51, 57, 58, 59, 60, 61, 62, 63, 64, 65};
        const uint32_t part = kParts[itemId % (sizeof kParts / sizeof kParts[0])];
        return (itemId / 7) % 2 ? part + 100 : part;
    }
    int32_t GetPetDressFlag(uint32_t itemId) override { return static_cast<int32_t>(itemId % 2); }
    int32_t GetPetKind(uint32_t itemId) override { return static_cast<int32_t>(itemId % 5); }
};

// The rows as the pages would bring them: clothing sold in both currencies and for several
// durations (later rows of an item only add price options), tagged rows, neutral items, pets,
// points and gold-leaf rows, off-sale rows and sets.
std::vector<std::unique_ptr<CItemInfo>> MakeRows() {
    static const char* const kTags[] = {"", "最新%", "热销%", "12#", "清纯 梦幻@", "一元%", "酷炫@", "$", "喜庆&"};
    std::vector<std::unique_ptr<CItemInfo>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto row = std::make_unique<CItemInfo>();
        row->recordId = static_cast<uint32_t>(i + 1);
        const int kind = i % 20;
        if (kind < 14) {
            row->itemId = 1000 + static_cast<uint32_t>(i / 3);  // three rows per clothing item
            row->days = static_cast<int16_t>(i % 3 == 2 ? -1 : 7 * (i % 3 + 1));
        } else if (kind < 16) {
            row->itemId = 100000 + static_cast<uint32_t>(i % 4000);
        } else if (kind == 16) {
            row->itemId = 200000 + static_cast<uint32_t>(i);
        } else if (kind == 17) {
            row->itemId = 1020000 + static_cast<uint32_t>(i);
        } else if (kind == 18) {
            row->itemId = 500000 + static_cast<uint32_t>(i % 500);  // set rows
        } else {
            row->itemId = 2000 + static_cast<uint32_t>(i);
        }
        row->currency = static_cast<uint8_t>(kind == 19 ? (i % 2 ? 4 : 6) : (i / 20) % 2);
        row->price = 100 + (i * 37) % 900;
        row->onSale = i % 50 != 0;
        ParseItemName(*row, std::string(kTags[i % (sizeof kTags / sizeof kTags[0])]) + "舞会礼服");
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_BuildShopLists20000(benchmark::State& state) {
    BenchCatalogTables tables;
    SetCatalogTables(&tables);
    const std::vector<std::unique_ptr<CItemInfo>> rows = MakeRows();
    size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = std::make_unique<CItemCatalog>();
        for (const auto& row : rows) {
            if (IsSetCategory(row->category)) {
                auto* set = new CItemSetInfo();
                static_cast<CItemInfo&>(*set) = *row;
                catalog->setItems.push_back(set);
                continue;
            }
            auto* copy = new CItemInfo(*row);
            catalog->items.push_back(copy);
            if (copy->onSale) catalog->onSaleItems.push_back(copy);
        }
        state.ResumeTiming();
        catalog->BuildLists();
        state.PauseTiming();
        listed = catalog->FindList(2)->size() + catalog->FindList(102 + 255)->size();
        catalog.reset();
        state.ResumeTiming();
    }
    SetCatalogTables(nullptr);
    state.counters["rows"] = kRows;
    state.counters["sample_list_rows"] = static_cast<double>(listed);
}
BENCHMARK(BM_BuildShopLists20000)->Unit(benchmark::kMillisecond);

}  // namespace
