// The shop's tab and sub-tab lists, the price options of each item id and the lookups built on
// them once the catalogue is complete.
#include <algorithm>

#include "data/CatalogTables.h"
#include "data/ItemCatalog.h"

namespace {

// Sorts the catalogue's rows into the lists the shop shows, and answers searches and pet requests
// from them. Each list is found by one number: tab base + 255 x currency + 11111 x sub-tab, so
// base 1 with currency 1 and sub-tab 2 is 1 + 255 + 22222 = 22478. BuildLists goes through the
// ordinary rows, merging those with the same id and currency into one entry with several price
// options, then sorts and hands over to BuildSetLists. That step does the same for sets, marks the
// lists as built and fires the callbacks. The lists hold pointers to rows owned by the catalogue.
constexpr uint32_t CURRENCY_STEP = 255;
constexpr uint32_t SUB_TAB_STEP = 11111;
constexpr uint32_t SUB_TABS = 8;

bool IdInRange(uint32_t value, uint32_t low, uint32_t high) { return value >= low && value <= high; }

// Items that never show in their category's tab.
bool IsHiddenFromTab(uint32_t itemId) {
    // Hidden rows are kept out of the category list and its sub-tabs alone. They can still appear
    // in the tag lists, and they stay findable by id in onSaleById.
    return IdInRange(itemId, 1421, 1432) || IdInRange(itemId, 30560, 30567) ||
           IsOneOfIds(itemId, {2532, 2533, 12848, 12849, 13765, 13766, 16419, 16422, 21539, 21540});
}

struct TabBase {
    uint32_t tabCode;
    int32_t base;
};

// Tab codes end in 1 for men and 0 for women, while the clothing bases put women 100 above men:
// 2001 gives 2 and 2000 gives 102.
constexpr TabBase kTabBases[] = {
    {1000, 101},   {1001, 1},     {2000, 102},   {2001, 2},     {3000, 103},   {3001, 3},     {4000, 104},
    {4001, 4},     {5000, 105},   {5001, 5},     {6000, 106},   {6001, 6},     {7000, 107},   {7001, 7},
    {8000, 157},   {8001, 57},    {9000, 151},   {9001, 51},    {10000, 200},  {10001, 201},  {17000, 109},
    {17001, 9},    {18000, 108},  {18001, 8},    {19000, 158},  {19001, 58},   {81000, 159},  {81001, 59},
    {82000, 160},  {82001, 60},   {83000, 161},  {83001, 61},   {84000, 162},  {84001, 62},   {85000, 163},
    {85001, 63},   {86000, 164},  {86001, 64},   {87000, 165},  {87001, 65},   {61000, 203},  {61001, 203},
    {62000, 206},  {62001, 206},  {63000, 207},  {63001, 207},
};

// Codes that serve as their own list base: a listed thousand, or that thousand plus 1. So 12001
// passes, while 12002 and 17000 do not.
bool IsSelfTab(uint32_t code) {
    const uint32_t base = code - code % 1000;
    if (code % 1000 > 1) return false;
    return IdInRange(base, 11000, 16000) || IdInRange(base, 21000, 25000) || IdInRange(base, 31000, 34000) ||
           IdInRange(base, 41000, 45000);
}

// New items first, then higher ids first. Rows equal in both keep the order they were added in, as
// the sorts are stable.
bool ShopOrderBefore(const CItemInfo* a, const CItemInfo* b) {
    if (a->isNew != b->isNew) return a->isNew > b->isNew;
    return a->itemId > b->itemId;
}

bool IsNeutralForSearch(uint32_t category) {
    return IsOneOfIds(category, {21000, 22000, 23000, 24000, 41000, 42000, 43000, 44000, 45000});
}

}  // namespace

int32_t CItemCatalog::GetTabBase(uint32_t tabCode) {
    for (const TabBase& tab : kTabBases)
        if (tab.tabCode == tabCode) return tab.base;
    return IsSelfTab(tabCode) ? static_cast<int32_t>(tabCode) : -1;
}

uint32_t CItemCatalog::GetCategoryTab(uint32_t category) {
    switch (category) {
    case 1: case 101: return 1000;
    case 2: case 50: case 102: case 150: return 2000;
    case 3: case 103: return 3000;
    case 4: case 104: return 4000;
    case 5: case 105: return 5000;
    case 6: case 106: return 6000;
    case 7: case 107: return 7000;
    case 57: case 157: return 8000;
    case 51: case 151: return 9000;
    case 9: case 109: return 17000;
    case 200: case 201: return 10000;
    case 203: return 61000;
    case 207: return 63000;
    default: break;
    }
    const uint32_t base = category - category % 1000;
    // Men's and women's codes of a category lead to the same tab, so 41001 gives 41000, the form
    // that GetSubTabNames knows.
    if (category % 1000 <= 1 && (IdInRange(base, 11000, 16000) || IdInRange(base, 21000, 25000) || IdInRange(base, 41000, 45000)))
        return base;
    return 0;
}

const std::vector<std::string>& CItemCatalog::GetSubTabNames(uint32_t tabCode) {
    static const std::vector<std::string> none;
    // A name's position is its sub-tab number in the list key, and the text is also what a row's
    // subTabText is searched for. Changing the order or wording therefore moves rows between
    // lists. The longest table has eight entries, which SUB_TABS must cover.
    static const std::vector<std::string> hair = {"全部", "长发", "短发", "配饰", "梦幻"};
    static const std::vector<std::string> clothes = {"全部", "清纯", "酷炫", "性感", "制服", "梦幻", "时尚", "休闲"};
    static const std::vector<std::string> shoes = {"全部", "靴子", "性感", "清纯", "梦幻", "时尚", "休闲"};
    static const std::vector<std::string> whole = {"全部"};
    static const std::vector<std::string> pets = {"全部", "可爱型", "进化型", "流氓家族", "国际巨星"};
    static const std::vector<std::string> petDress = {"全部", "可爱型", "进化型", "当前"};
    switch (tabCode) {
    case 1000: return hair;
    case 2000: case 3000: return clothes;
    case 5000: return shoes;
    case 10000: case 44000: return whole;
    case 41000: return pets;
    case 42000: case 43000: return petDress;
    default: return none;
    }
}

void CItemCatalog::CreateLists() {
    // Every (base, currency) pair gets eight lists, one per sub-tab; an alias base shares them.
    auto make = [this](std::map<uint32_t, ItemList*>& map, uint32_t key, uint32_t sameAs, uint32_t subTabs) {
        for (uint32_t s = 0; s < subTabs; ++s) {
            const uint32_t k = key + SUB_TAB_STEP * s;
            if (map.count(k)) continue;
            auto shared = map.find(sameAs + SUB_TAB_STEP * s);
            // An alias stores the pointer of the list it stands for, so the original must be
            // created first; otherwise the alias gets a separate list. Base 50 relies on this:
            // base 2 already exists when it is made.
            if (sameAs != key && shared != map.end()) {
                map[k] = shared->second;
                continue;
            }
            m_listStore.push_back(std::make_unique<ItemList>());
            map[k] = m_listStore.back().get();
        }
    };
    auto plain = [&](uint32_t base, uint32_t sameAs, std::initializer_list<uint32_t> currencies) {
        for (uint32_t c : currencies) make(m_lists, base + CURRENCY_STEP * c, sameAs + CURRENCY_STEP * c, SUB_TABS);
    };
    for (uint32_t gender : {0u, 100u}) {
        for (uint32_t base = 1; base <= 9; ++base) plain(gender + base, gender + base, {0, 1});
        plain(gender + 51, gender + 51, {0, 1});
        for (uint32_t base = 57; base <= 65; ++base) plain(gender + base, gender + base, {0, 1});
        plain(gender + 50, gender + 2, {0, 1});
    }
    for (uint32_t base : {11000u, 12000u, 13000u, 15000u, 16000u}) {
        plain(base, base, {0, 1});
        plain(base + 1, base + 1, {0, 1});
    }
    for (uint32_t base : {21000u, 22000u, 23000u, 24000u, 25000u, 41000u, 42000u, 43000u, 44000u, 45000u}) {
        plain(base, base, {0, 1});
        // Both genders see the same list here, so a row must be put in once, under one of the two
        // keys. Adding it under both would show it twice.
        plain(base + 1, base, {0, 1});
    }
    for (uint32_t base : {32000u, 33000u, 34000u}) {
        plain(base, base, {0, 1});
        plain(base + 1, base + 1, {0, 1});
    }
    for (uint32_t base : {62000u, 63000u}) {
        plain(base, base, {1});
        plain(base + 1, base, {1});
    }
    plain(0, 0, {4});
    plain(1, 1, {4});
    for (uint32_t base : {70000u, 70001u, 71000u, 71001u}) plain(base, base, {6});
    // These keys are written out with the currency already added: 455 is 200 + 255 and 14256 is
    // 14001 + 255. Sets have no sub-tabs, hence one list each.
    for (uint32_t key : {200u, 201u, 455u, 456u, 458u, 14000u, 14001u, 14255u, 14256u, 31000u, 31001u, 31255u, 31256u})
        make(m_setLists, key, key, 1);
}

ItemList* CItemCatalog::FindList(uint32_t key) {
    auto found = m_lists.find(key);
    return found == m_lists.end() ? nullptr : found->second;
}

ItemList* CItemCatalog::FindSetList(uint32_t key) {
    auto found = m_setLists.find(key);
    return found == m_setLists.end() ? nullptr : found->second;
}

void CItemCatalog::AddToSubTabLists(CItemInfo* row, uint32_t key, uint32_t tabCode) {
    const std::vector<std::string>& names = GetSubTabNames(tabCode);
    // Starts at 1 because the caller has already put the row in the whole-tab list at position 0.
    // The text may contain several names, so a row can join several sub-tabs. Tab code 0 has no
    // names and adds nothing.
    for (size_t i = 1; i < names.size(); ++i) {
        if (FindGbkText(row->subTabText, names[i]) == std::string_view::npos) continue;
        if (ItemList* list = FindList(key + SUB_TAB_STEP * static_cast<uint32_t>(i))) list->push_back(row);
    }
}

void CItemCatalog::BuildLists() {
    // The lists only grow, so a second build would show every row twice.
    if (listsBuilt) return;
    for (ItemList& list : goldLeafGroups) list.clear();
    auto put = [this](uint32_t key, CItemInfo* row) {
        if (ItemList* list = FindList(key)) list->push_back(row);
    };
    for (CItemInfo* row : items) {
        const uint32_t cur = row->currency;
        const bool hasMap = cur <= 1;
        CItemInfo* earlier = nullptr;
        // Only currencies 0 and 1 have id maps. In other currencies no earlier row is found, so
        // nothing is merged.
        if (hasMap) {
            auto& map = row->onSale ? onSaleById[cur] : offSaleById[cur];
            auto found = map.find(row->itemId);
            if (found != map.end()) earlier = found->second;
        }
        row->FillOwnOption();
        if (!row->onSale) {
            if (cur == 4 || cur == 6) continue;
            if (earlier) {
                earlier->MergeOption(*row);
            } else {
                if (hasMap) offSaleById[cur].emplace(row->itemId, row);
                row->AddOwnOption();
            }
            continue;
        }
        // Lists "+ 1" are the men's, as the shop adds the gender byte to its keys.
        const bool forMen = RowFitsPlayer(row->gender, 1);
        const bool forWomen = RowFitsPlayer(row->gender, 0);
        if (cur == 4) {
            if (forMen) put(1021, row);
            if (forWomen) put(1020, row);
            continue;
        }
        if (cur == 6) {
            const bool menHands = row->category == 4 || row->category == 21000;
            const bool womenHands = row->category == 104 || row->category == 21000;
            // A row that fits both genders joins one group in each half: category 21000 goes to
            // groups 0 and 2. Category 4 is the men's counterpart of 104, so each half tests its
            // own number.
            if (forMen) goldLeafGroups[menHands ? 0 : 1].push_back(row);
            if (forWomen) goldLeafGroups[womenHands ? 2 : 3].push_back(row);
            continue;
        }
        auto tagList = [&](uint32_t base) {
            if (forWomen) put(base + CURRENCY_STEP * cur, row);
            if (forMen) put(base + 1 + CURRENCY_STEP * cur, row);
        };
        // A row that will be merged into an earlier one stays out of these lists, or the item
        // would show twice. One-yuan rows are the exception below, since they are never merged.
        if (!earlier) {
            if (row->hasNumberTag) tagList(13000);
            if (row->isHot) tagList(12000);
        }
        if (row->isOneYuan) tagList(11000);
        if (!earlier) {
            if (row->isFestive) tagList(15000);
            if (row->isSponsorA) tagList(16000);
        }
        // A first row with the dollar tag is dropped from the category lists in currency 0. In
        // currency 1 it joins 62000 and then goes on to its category list as well. One put is
        // enough, because 62001 is an alias of the same list.
        if (row->hasDollarTag && !earlier) {
            if (cur == 0) continue;
            if (forWomen) put(62000 + CURRENCY_STEP * cur, row);
        } else if (earlier) {
            if (row->isOneYuan) {
                row->AddOwnOption();
            } else {
                // The entry on show is the earlier row, so it has to take over the new mark. This
                // can happen long after that row was put in its lists.
                if (row->isNew) earlier->isNew = 1;
                earlier->MergeOption(*row);
            }
            continue;
        }
        if (row->isOneYuan) {
            row->AddOwnOption();
            continue;
        }
        uint32_t key = row->category + CURRENCY_STEP * cur;
        // The preview index moves a 21000 row to the 25000 list. The branch below tests the
        // category, not the key, so the moved row still skips the hidden-item and sub-tab checks.
        if (row->category == 21000 && HasPreviewIndex(row->itemId)) key = 25000 + CURRENCY_STEP * cur;
        if (IsOneOfIds(row->category, {21000, 22000, 24000})) {
            put(key, row);
        } else if (FindList(key) && !IsHiddenFromTab(row->itemId)) {
            put(key, row);
            AddToSubTabLists(row, key, GetCategoryTab(row->category));
        }
        // From here on, later rows with this id and currency merge into this one. Hidden rows and
        // rows without a list are registered too.
        if (hasMap) onSaleById[cur].emplace(row->itemId, row);
        row->AddOwnOption();
    }
    // Sorting waits for the end of the loop because a merge can still mark an earlier row as new.
    // Going through m_listStore visits a shared list once, however many keys lead to it.
    for (auto& list : m_listStore) std::stable_sort(list->begin(), list->end(), ShopOrderBefore);
    BuildSetLists();
}

void CItemCatalog::BuildSetLists() {
    for (CItemSetInfo* row : setItems) {
        row->FillOwnOption();
        const uint32_t cur = row->currency;
        if (cur <= 1) {
            auto found = setById[cur].find(row->itemId);
            if (found != setById[cur].end()) {
                if (row->isNew) found->second->isNew = 1;
                found->second->MergeOption(*row);
                continue;
            }
        }
        const uint32_t key = row->category + CURRENCY_STEP * cur;
        auto put = [&](uint32_t k) {
            if (ItemList* list = FindSetList(k)) list->push_back(row);
        };
        if (IdInRange(row->itemId, 600000, 699999)) {
            // In this range the id decides the gender: odd is for men, even for women. In category
            // 14000 with currency 1, set 640003 goes to 14256 and 640004 to 14255. Other 6xxxxx
            // ids, 640000 included, go to both lists.
            if (IdInRange(row->itemId, 640001, 649999)) {
                put(row->itemId % 2 ? key + 1 : key);
            } else {
                put(key + 1);
                put(key);
            }
        } else {
            put(key);
        }
        if (cur <= 1) setById[cur].emplace(row->itemId, row);
        row->AddOwnOption();
    }
    // The sort in BuildLists ran while the set lists were still empty, so they are sorted here.
    for (auto& [key, list] : m_setLists) std::stable_sort(list->begin(), list->end(), ShopOrderBefore);
    // Set before the callbacks fire, so that a listener calling BuildLists returns at once instead
    // of adding each row again.
    listsBuilt = 1;
    builtCallbacks.Fire();
}

void CItemCatalog::SelectGoldLeafList(uint8_t gender, uint8_t group) {
    // Follows the order of goldLeafGroups: men at 0 and 1, women at 2 and 3. Gender 0 with group 2
    // gives 2 + 1 = 3.
    const int first = gender == 1 ? 0 : 2;
    currentGoldLeaf = &goldLeafGroups[first + (group == 1 ? 0 : 1)];
}

bool CItemCatalog::SearchByName(std::string_view keyword, uint8_t gender, uint8_t currencyTab) {
    searchResult.clear();
    if (currencyTab != 0 && currencyTab != 255) return false;
    // The tab value is the currency's share of a list key, 255 x currency, so 255 means currency
    // 1. Any other value has already returned false with the result emptied.
    const uint8_t currency = currencyTab == 255 ? 1 : 0;
    for (CItemInfo* row : onSaleItems) {
        if (row->currency != currency) continue;
        if (row->gender != gender && !IsNeutralForSearch(row->category)) continue;
        if (IsOneOfIds(row->category, {14000, 200, 201, 203})) continue;
        if (FindGbkText(row->name, keyword) == std::string_view::npos) continue;
        searchResult.push_back(row);
    }
    return !searchResult.empty();
}

ItemList* CItemCatalog::GetCurrentPetList(uint32_t category) {
    if (category == 43000) return &currentPets43000;
    if (category == 42000) return &currentPets42000;
    return nullptr;
}

void CItemCatalog::FillCurrentPetList(uint32_t category, int32_t petKind, uint8_t currencyTab, const CatalogPet& pet) {
    ItemList* list = GetCurrentPetList(category);
    if (!list) return;
    list->clear();
    ICatalogTables* tables = GetCatalogTables();
    // Without tables each kind is -1, which matches no row unless petKind is -1 itself.
    auto kindOf = [tables](uint32_t itemId) { return tables ? tables->GetPetKind(itemId) : -1; };
    for (CItemInfo* row : onSaleItems) {
        if (row->category != category) continue;
        const int32_t kind = kindOf(row->itemId);
        const bool anyKind = kind == petKind || kind == 100;
        bool take = false;
        if (currencyTab == 255 && row->currency == 1) {
            // In currency 1 the pet decides the range. Ids below 1000120 get the general items,
            // the two ids below get items by stage, and other pets get nothing.
            if (pet.itemId < 1000120) {
                take = IdInRange(row->itemId, 1020000, 1050999) && anyKind;
            } else if (pet.itemId == 1000122 || pet.itemId == 1000123) {
                // Each stage adds a thousand ids and keeps the earlier ones: stage 2 takes 1051000
                // to 1052999. Any stage outside 1 to 3 leaves the list empty. Kind 100 does not
                // pass here, unlike in the other two cases.
                const uint32_t top = pet.stage == 1 ? 1051999 : pet.stage == 2 ? 1052999 : pet.stage == 3 ? 1053999 : 0;
                take = kind == petKind && top != 0 && IdInRange(row->itemId, 1051000, top);
            }
        } else if (currencyTab == 0 && row->currency == 0) {
            // In currency 0 the pet's id and stage play no part; the item's id range and kind are
            // enough.
            take = IdInRange(row->itemId, 1020000, 1099999) && anyKind;
        }
        if (take) list->push_back(row);
    }
}
