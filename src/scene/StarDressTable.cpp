/*
 * Parses star dress lines into a table of records and sorts the item ids of recognised parts into
 * a male and a female map. AddLine does this for one line and Load feeds it the file;
 * BuildItemLists then joins the maps with the item catalogue into two lists, which the lookups
 * search. The order is therefore Load, BuildItemLists, lookup: until the lists are built, searches
 * find nothing. The free functions at the end work on one shared catalogue object.
 */
#include "scene/StarDressTable.h"

#include "data/ItemCatalog.h"
#include "data/RoomWire.h"
#include "scene/DressLines.h"

namespace {

// Slots run 0, 1, 2, 3 and 5, with no row giving 4. They are a different numbering from
// StarPartKindOf, where shoes are 3.
constexpr DressWordRow kStarMaleChain[] = {
    {"_man_face", 0}, {"_manstar_hair", 1}, {"_manstar_coat", 2}, {"_manstar_pant", 3}, {"_manstar_shoes", 5},
};
constexpr DressWordRow kStarFemaleChain[] = {
    {"_woman_face", 0}, {"_womanstar_hair", 1}, {"_womanstar_coat", 2}, {"_womanstar_pant", 3}, {"_womanstar_shoes", 5},
};

// Walks the map in ascending id order, so the list comes out sorted by item id.
void FillStarList(const CItemCatalog& catalog, const std::map<int32_t, int32_t>& parts, std::vector<StarItem>& list) {
    for (const auto& [id, kind] : parts) {
        CatalogStarItem entry;
        if (!catalog.FindStarItem(static_cast<uint32_t>(id), entry)) continue;
        StarItem item;
        item.itemId = id;
        CopyTextCut(item.displayName, sizeof item.displayName, entry.name);
        item.partKind = kind;
        item.price = entry.price;
        item.goodsCode = static_cast<int32_t>(entry.goodsCode);
        list.push_back(item);
    }
}

}  // namespace

int32_t StarSlotOf(const std::string& name) {
    // The female chain runs second and wins over the male one.
    const int32_t female = FirstDressWord(name, kStarFemaleChain);
    return female != -1 ? female : FirstDressWord(name, kStarMaleChain);
}

int32_t StarPartKindOf(const std::string& name) {
    static constexpr DressWordRow kStarPartWords[] = {{"hair", 0},  {"coat", 1}, {"pant", 2},
                                                      {"shoes", 3}, {"face", 4}, {"hand", 5}};
    return FirstDressWord(name, kStarPartWords);
}

StarDressRecord MakeStarDressRecord(const std::string& name) {
    StarDressRecord record;
    record.model = name;
    // Names holding one of these pieces get a view model of their own; a face or hair name with
    // none of them keeps the model name.
    record.viewModel =
        HasAnyDressText(name, {"_coat", "_pant", "_shoes", "_one"}) ? InsertBeforeFirstDot(name, "_") : name;
    record.slot = StarSlotOf(name);
    return record;
}

bool CStarDressCatalog::AddLine(const std::string& line) {
    int32_t id = 0;
    std::string name;
    if (!ScanDressLine(line, id, name)) return false;
    table.Store(id, MakeStarDressRecord(name));
    const int32_t kind = StarPartKindOf(name);
    // A name with no known part stays in the table but enters neither map, so this line adds
    // nothing to the item lists.
    if (kind < 0) return true;
    // "woman" contains "man", so it has to be tested first; the other way round, female items
    // would land in the male map.
    if (HasDressText(name, "woman"))
        femaleParts[id] = kind;
    else if (HasDressText(name, "man"))
        maleParts[id] = kind;
    return true;
}

bool CStarDressCatalog::Load() {
    return ReadDressCatalog("DodozStar.txt", "LoadStarDressTable",
                            [this](const std::string& line) { return AddLine(line); });
}

void CStarDressCatalog::BuildItemLists(const CItemCatalog* catalog) {
    // Emptied first so that a second build does not append to the entries of the first.
    maleItems.clear();
    femaleItems.clear();
    if (!catalog) return;
    FillStarList(*catalog, maleParts, maleItems);
    FillStarList(*catalog, femaleParts, femaleItems);
}

// Returns a pointer into one of the lists, good only until the next BuildItemLists; the callers
// here copy what they need at once.
template <class Match>
const StarItem* CStarDressCatalog::FindFirst(Match matches) const {
    for (const std::vector<StarItem>* list : {&maleItems, &femaleItems})
        for (const StarItem& item : *list)
            if (matches(item)) return &item;
    return nullptr;
}

int32_t CStarDressCatalog::FindItemId(int32_t goodsCode) const {
    const StarItem* item = FindFirst([goodsCode](const StarItem& i) { return i.goodsCode == goodsCode; });
    return item ? item->itemId : 0;
}

int32_t CStarDressCatalog::FindGoodsCode(int32_t itemId) const {
    const StarItem* item = FindFirst([itemId](const StarItem& i) { return i.itemId == itemId; });
    return item ? item->goodsCode : 0;
}

// With item 10 sold as 20 and item 20 sold as 30 in the same list, asking for 20 names item 10,
// the earlier entry.
std::string CStarDressCatalog::GetItemName(int32_t idOrGoodsCode) const {
    // Both fields of an entry are compared before the next entry.
    const StarItem* item = FindFirst(
        [idOrGoodsCode](const StarItem& i) { return i.itemId == idOrGoodsCode || i.goodsCode == idOrGoodsCode; });
    return item ? std::string(item->displayName) : std::string();
}

CStarDressCatalog& GetStarDressCatalog() {
    static CStarDressCatalog catalog;
    return catalog;
}

CStarDressTable& GetStarDressTable() { return GetStarDressCatalog().table; }
bool LoadStarDressTable() { return GetStarDressCatalog().Load(); }
void BuildStarItemLists() { GetStarDressCatalog().BuildItemLists(CItemCatalog::Instance()); }
const std::vector<StarItem>& GetMaleStarItems() { return GetStarDressCatalog().maleItems; }
const std::vector<StarItem>& GetFemaleStarItems() { return GetStarDressCatalog().femaleItems; }
int32_t FindStarItemId(int32_t goodsCode) { return GetStarDressCatalog().FindItemId(goodsCode); }
int32_t FindStarGoodsCode(int32_t itemId) { return GetStarDressCatalog().FindGoodsCode(itemId); }
std::string GetStarItemName(int32_t idOrGoodsCode) { return GetStarDressCatalog().GetItemName(idOrGoodsCode); }
