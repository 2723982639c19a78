// The dress catalogues as the data model reads them: the item catalogue's categories and pet
// kinds, and the player records' worn slots. The game manager loads the catalogues and installs
// these at start-up, and removes them at shut-down.
#pragma once

#include <cstdint>

#include "data/CatalogTables.h"

// The item catalogue's view of the dress and pet dress tables.
class CDressCatalogTables : public ICatalogTables {
public:
    // The dress record's part slot code; 4294967295 for an item no line defined.
    uint32_t GetDressCategory(uint32_t itemId) override;
    // The pet dress record's slot: any slot but the head's (0) makes a grown pet's item clothing,
    // category 43000, rather than head wear, 42000.
    int32_t GetPetDressFlag(uint32_t itemId) override;
    int32_t GetPetKind(uint32_t itemId) override;
};

// The part type of a worn item, whose remainder modulo 100 picks the worn slot.
int32_t GetDressPartType(int32_t itemId);

// Loads the dress, pet, star, baby and angel tables, in the start-up's order; the pet head
// ornaments follow after the motion library's pet motions.
void LoadDressCatalogs();
void InstallDressLookups();
void RemoveDressLookups();
