// The star-agency game's dress table ("DodozStar.txt") and the star item lists that join its male
// and female items with the item catalogue's names, prices and goods codes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scene/DressTable.h"

class CItemCatalog;

struct StarDressRecord {
    std::string model;
    std::string viewModel;
    std::array<std::string, 4> spareNames;  // always empty
    int32_t slot = -1;                      // 0 face, 1 hair, 2 coat, 3 pant, 5 shoes
};

struct StarItem {
    static constexpr size_t NAME_SIZE = 52;

    int32_t itemId = 0;
    char displayName[NAME_SIZE] = {};
    int32_t partKind = 0;  // 0 hair, 1 coat, 2 pant, 3 shoes, 4 face, 5 hand
    int32_t price = 0;
    int32_t goodsCode = 0;  // what purchase requests of star items name them by
};

using CStarDressTable = CDressTable<StarDressRecord>;

// The star table with its male and female part maps (item id -> part kind) and the star item
// lists built from them. The client has one (below); tests make their own.
class CStarDressCatalog {
public:
    // Fills the table and the part maps from "DodozStar.txt"; false, leaving them as they were,
    // when the file does not open.
    bool Load();
    // One line of the file; false for a line that is not "%d %s".
    bool AddLine(const std::string& line);
    // Rebuilds both lists from the part maps and `catalog`; items it lacks are left out, and
    // without a catalogue both lists stay empty.
    void BuildItemLists(const CItemCatalog* catalog);

    // The male list first, then the female one; 0 or the empty text when nothing matches.
    int32_t FindItemId(int32_t goodsCode) const;
    int32_t FindGoodsCode(int32_t itemId) const;
    std::string GetItemName(int32_t idOrGoodsCode) const;

    CStarDressTable table;
    std::map<int32_t, int32_t> maleParts;
    std::map<int32_t, int32_t> femaleParts;
    std::vector<StarItem> maleItems;
    std::vector<StarItem> femaleItems;

private:
    template <class Match>
    const StarItem* FindFirst(Match matches) const;
};

CStarDressCatalog& GetStarDressCatalog();
CStarDressTable& GetStarDressTable();
bool LoadStarDressTable();
// With the current item catalogue; the shop and star-agency screens call it as they set up.
void BuildStarItemLists();
const std::vector<StarItem>& GetMaleStarItems();
const std::vector<StarItem>& GetFemaleStarItems();
int32_t FindStarItemId(int32_t goodsCode);
int32_t FindStarGoodsCode(int32_t itemId);
std::string GetStarItemName(int32_t idOrGoodsCode);

StarDressRecord MakeStarDressRecord(const std::string& name);
int32_t StarSlotOf(const std::string& name);
// The part kind of a star item name, -1 when it names no part.
int32_t StarPartKindOf(const std::string& name);
