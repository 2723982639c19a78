// What the item catalogue reads of the dress tables, which the character side of the client
// keeps. Their owner installs an adapter; without one, every lookup finds nothing.
#pragma once

#include <cstdint>

// The sex of the dress codes, settled once for the whole client. "_man_" parts have the codes
// below 100 and the men's set 201; "_woman_" parts 100 to 199 and the women's set 200. A catalogue
// row's `gender` speaks the player record's language (gender byte 1 male, 0 female), with 2 for
// rows of both, so a male player is offered the rows that are not women's only.
constexpr uint8_t ROW_GENDER_FEMALE = 0;
constexpr uint8_t ROW_GENDER_MALE = 1;
constexpr uint8_t ROW_GENDER_BOTH = 2;

constexpr uint8_t DressCodeGender(uint32_t code) {
    if (code < 100 || code == 201) return ROW_GENDER_MALE;
    if (code <= 200) return ROW_GENDER_FEMALE;
    return ROW_GENDER_BOTH;
}
// Whether a player of the gender byte (non-zero male) is offered a row of `rowGender`.
constexpr bool RowFitsPlayer(uint8_t rowGender, uint8_t playerGender) {
    return rowGender != (playerGender != 0 ? ROW_GENDER_FEMALE : ROW_GENDER_MALE);
}

class ICatalogTables {
public:
    virtual ~ICatalogTables() = default;
    // The category field of the item's dress record: its part slot code (see DressCodeGender).
    virtual uint32_t GetDressCategory(uint32_t itemId) = 0;
    // The pet dress record's flag that makes a grown pet's item a 43000 item (non-zero).
    virtual int32_t GetPetDressFlag(uint32_t itemId) = 0;
    // The pet kind an item fits, 100 for every kind.
    virtual int32_t GetPetKind(uint32_t itemId) = 0;
};

// Not owned; null removes the adapter.
void SetCatalogTables(ICatalogTables* tables);
ICatalogTables* GetCatalogTables();
