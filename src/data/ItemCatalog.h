// The client's copy of the shop's price list: rows and set definitions sent by the server in
// pages, kept between runs in two cache files of the working folder, and sorted into the lists
// that the shop's tabs show.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "2DControl/Delegate.h"
#include "data/ItemInfo.h"

namespace plat {
class CMsg;
}

using ItemList = std::vector<CItemInfo*>;

// The player's pet as the current-pet lists need it.
struct CatalogPet {
    uint32_t itemId = 0;
    uint8_t stage = 0;
};

// What a star item list takes from the catalogue: the name (at most 51 bytes), the price and
// the goods code (the row's record id) that purchases name the item by.
struct CatalogStarItem {
    static constexpr size_t NAME_SIZE = 52;  // a star item's name field: 51 bytes and the end
    char name[NAME_SIZE] = {};
    int32_t price = 0;
    uint32_t goodsCode = 0;
};

class CItemCatalog {
public:
    static constexpr const char* ITEM_FILE = "iteminfo.dat";
    static constexpr const char* SET_FILE = "setinfo.dat";
    static constexpr int CACHE_VERSION = 2;

    CItemCatalog();
    virtual ~CItemCatalog();
    CItemCatalog(const CItemCatalog&) = delete;
    CItemCatalog& operator=(const CItemCatalog&) = delete;

    static CItemCatalog* Instance();

    // 5001, 5011, 5013 and 5015.
    void OnMessage(plat::CMsg& msg);
    void OnSetPage(plat::CMsg& msg);
    void OnCatalogStamp(plat::CMsg& msg);
    void OnItemPage(plat::CMsg& msg);

    void LoadItemInfo();

    static uint32_t GetCategory(uint32_t itemId);
    // The first row of `items` with the id fills `out`; false, leaving it, when none has it.
    bool FindStarItem(uint32_t itemId, CatalogStarItem& out) const;
    bool IsPillItem(uint32_t itemId) const { return pillItems.count(itemId) != 0; }
    bool HasPreviewIndex(uint32_t itemId) const { return previewIndex.count(itemId) != 0; }
    bool GetPreviewIndex(uint32_t itemId, int32_t& index) const;
    static ItemList::const_iterator FindByRecordId(const ItemList& list, uint32_t recordId);
    // The six pieces of a set record into another: id, count, days and name of each.
    static void CopyEntryRecord(const CItemSetInfo& from, CItemSetInfo& to) { to.CopyPieces(from.pieces); }

    // Cache files.
    void SaveItemInfo();
    void SaveSetInfo();
    // False, leaving the catalogue as it was, when the records do not fill the file exactly.
    bool ReadItemRecords(const std::vector<uint8_t>& file);
    // False, reading nothing, when setinfo.dat is missing or damaged.
    bool LoadSetInfo();
    // The folder of the two cache files; empty is the working folder.
    void SetCacheFolder(std::string folder) { m_cacheFolder = std::move(folder); }

    // Shop lists, built once per catalogue; the end of the build fires `builtCallbacks`.
    void BuildLists();
    void BuildSetLists();
    // The list of a key (base + 255 x currency + 11111 x sub-tab); null when no such list exists.
    ItemList* FindList(uint32_t key);
    ItemList* FindSetList(uint32_t key);
    // The list base of a tab code, -1 for an unknown code.
    static int32_t GetTabBase(uint32_t tabCode);
    // The tab code whose sub-tab names a category's rows use, 0 for none.
    static uint32_t GetCategoryTab(uint32_t category);
    // Position 0 is the whole tab; empty for a tab without sub-tabs.
    static const std::vector<std::string>& GetSubTabNames(uint32_t tabCode);
    void SelectGoldLeafList(uint8_t gender, uint8_t group);
    bool SearchByName(std::string_view keyword, uint8_t gender, uint8_t currencyTab);
    // `category` is 43000 or 42000.
    void FillCurrentPetList(uint32_t category, int32_t petKind, uint8_t currencyTab, const CatalogPet& pet);
    ItemList* GetCurrentPetList(uint32_t category);

    uint32_t stamp = 0;
    int32_t fileVersion = 0;
    uint8_t loadRequested = 0;
    uint8_t listsBuilt = 0;
    uint32_t setPageIndex = 0;

    // `items`, `setItems` and `setDefinitions` own their rows; every other list points into them.
    ItemList items;
    ItemList onSaleItems;
    std::vector<CItemSetInfo*> setItems;
    std::vector<CItemSetInfo*> setDefinitions;
    std::unordered_map<uint32_t, std::string> descriptions;
    std::set<uint32_t> pillItems;
    std::map<uint32_t, int32_t> previewIndex;
    // A screen that goes before the lists are built withdraws its delegate with Remove.
    Ctl2D::CListenerVector<> builtCallbacks;

    // Filled by BuildLists.
    std::unordered_map<uint32_t, CItemInfo*> onSaleById[2];
    std::unordered_map<uint32_t, CItemInfo*> offSaleById[2];
    std::unordered_map<uint32_t, CItemInfo*> setById[2];
    ItemList goldLeafAll;
    // Men's 4/21000, men's other, women's 104/21000, women's other.
    ItemList goldLeafGroups[4];
    ItemList* currentGoldLeaf = nullptr;
    ItemList searchResult;
    ItemList currentPets43000;
    ItemList currentPets42000;

protected:
    // Requests go out with flag 1; tests catch them here.
    virtual void Send(const plat::CMsg& msg);

private:
    void SendSetPageReq(uint32_t page);
    void SendStampReq();
    std::string CachePath(const char* name) const;
    // Takes a row out of every list and map and deletes it.
    void DeleteRow(CItemInfo* row);
    void AddRow(CItemInfo* row, bool joinsGoldLeaf);
    void CreateLists();
    void AddToSubTabLists(CItemInfo* row, uint32_t key, uint32_t tabCode);

    std::string m_cacheFolder;
    // The rows of `items` and `setItems` by record id, so that a page replaces rows at once.
    std::unordered_multimap<uint32_t, CItemInfo*> m_byRecordId;
    std::vector<std::unique_ptr<ItemList>> m_listStore;
    std::map<uint32_t, ItemList*> m_lists;
    std::map<uint32_t, ItemList*> m_setLists;
};

// Takes the tags off a row's name (the text as the server sends it) and derives the row's
// category, gender and sub-tab text.
void ParseItemName(CItemInfo& row, std::string_view text);
// The two sponsor brands of the "^" tag.
extern const char* const kSponsorBrandA;
extern const char* const kSponsorBrandB;
// Where `needle` starts in `text`, looking only at character starts so that the trail byte of a
// double-byte GBK character never matches; npos when it does not occur.
size_t FindGbkText(std::string_view text, std::string_view needle);
