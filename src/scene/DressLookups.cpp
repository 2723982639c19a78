/*
 * Answers questions about item ids from the dress tables and hooks those answers into the item
 * catalogue and the player manager. The answers come from what LoadDressCatalogs has loaded, while
 * installing and removing only set or clear the hooks.
 */
#include "scene/DressLookups.h"

#include "data/PlayerMgr.h"
#include "scene/CompanionDressTable.h"
#include "scene/DressTable.h"
#include "scene/StarDressTable.h"

namespace {

// Lives as long as the program, so the pointer handed to SetCatalogTables stays valid until it is
// removed.
CDressCatalogTables g_dressCatalogTables;

// Item ids are signed in the dress tables; an id above the signed range names no item.
int32_t DressKeyOf(uint32_t itemId) { return itemId > INT32_MAX ? -1 : static_cast<int32_t>(itemId); }

}  // namespace

uint32_t CDressCatalogTables::GetDressCategory(uint32_t itemId) {
    return static_cast<uint32_t>(GetDressTable()[DressKeyOf(itemId)].slot);
}

int32_t CDressCatalogTables::GetPetDressFlag(uint32_t itemId) { return GetPetDressTable()[DressKeyOf(itemId)].slot; }

int32_t CDressCatalogTables::GetPetKind(uint32_t itemId) { return GetPetDressTable()[DressKeyOf(itemId)].kind; }

int32_t GetDressPartType(int32_t itemId) { return GetDressTable()[itemId].slot; }

void LoadDressCatalogs() {
    LoadDressTable();
    LoadPetDressTable();
    LoadStarDressTable();
    LoadBabyDressTable();
    LoadAngelDressTable();
}

void InstallDressLookups() {
    SetCatalogTables(&g_dressCatalogTables);
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->SetPartTypeLookup(GetDressPartType);
}

void RemoveDressLookups() {
    // Tables installed by someone else since then are left in place; the part type lookup is
    // cleared without such a test.
    if (GetCatalogTables() == &g_dressCatalogTables) SetCatalogTables(nullptr);
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->SetPartTypeLookup(nullptr);
}
