// What the item catalogue reads of the dress tables, which the character side of the client
// keeps. Their owner installs an adapter; without one, every lookup finds nothing.
#pragma once

#include <cstdint>

class ICatalogTables {
public:
    virtual ~ICatalogTables() = default;
    // The category field of the item's dress record (female parts below 100, male 100 to 199).
    virtual uint32_t GetDressCategory(uint32_t itemId) = 0;
    // The pet dress record's flag that makes a grown pet's item a 43000 item (non-zero).
    virtual int32_t GetPetDressFlag(uint32_t itemId) = 0;
    // The pet kind an item fits, 100 for every kind.
    virtual int32_t GetPetKind(uint32_t itemId) = 0;
};

// Not owned; null removes the adapter.
void SetCatalogTables(ICatalogTables* tables);
ICatalogTables* GetCatalogTables();
