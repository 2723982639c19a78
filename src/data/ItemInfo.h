// One row of the shop's price list, the price options gathered for its item id, and the set row
// that carries six pieces.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct PriceOption {
    uint32_t recordId = 0xFFFFFFFFu;
    int16_t days = -1;
    int16_t count = -1;
    int32_t tagNumber = 0;
    int32_t price = 0;
    uint32_t category = 0;
    uint8_t currency = 0;
};

class CItemInfo {
public:
    static constexpr size_t NAME_SIZE = 50;
    static constexpr size_t NUMBER_TAG_SIZE = 10;

    CItemInfo() = default;
    virtual ~CItemInfo() = default;
    CItemInfo(const CItemInfo&) = default;
    CItemInfo& operator=(const CItemInfo&) = default;

    uint32_t recordId = 0xFFFFFFFFu;
    uint32_t itemId = 0xFFFFFFFFu;
    uint32_t category = 0;
    uint8_t currency = 0;
    int32_t price = 0;
    char name[NAME_SIZE] = {};
    char subTabText[NAME_SIZE] = {};
    uint16_t level = 0;
    int16_t days = -1;
    int16_t count = -1;
    uint8_t isHot = 0;
    uint8_t hasNumberTag = 0;
    uint8_t isNew = 0;
    uint8_t isUpgrade = 0;
    uint8_t isOneYuan = 0;
    uint8_t isFestive = 0;
    uint8_t isSponsorA = 0;
    uint8_t isSponsorB = 0;
    uint8_t gender = 2;
    char numberTagText[NUMBER_TAG_SIZE] = {};
    uint8_t percent = 100;
    uint8_t onSale = 1;
    uint8_t hasDollarTag = 0;
    PriceOption ownOption;
    std::vector<PriceOption> optionsG;
    std::vector<PriceOption> optionsM;

    // Fills `ownOption` from the row's own fields.
    void FillOwnOption();
    // Appends `ownOption` to the option list of the row's currency (G or M coins only).
    void AddOwnOption();
    // Inserts the other row's option into the list of its currency, before the first option that
    // costs as much or more.
    void MergeOption(const CItemInfo& other);

    // The price line of the shop: `option` < 0 shows the row's own option, otherwise that entry
    // of the row's G or M options (an entry that does not exist gives an empty text). `discount`
    // is in tenths of the full price.
    std::string GetPriceText(int option, float discount) const;
};

class CItemSetInfo : public CItemInfo {
public:
    static constexpr int PIECE_COUNT = 6;

    CItemInfo pieces[PIECE_COUNT];

    // Only what a piece uses: its item id, count, days and name.
    void CopyPieces(const CItemInfo (&from)[PIECE_COUNT]);
};

inline bool IsOneOfIds(uint32_t value, std::initializer_list<uint32_t> values) {
    for (uint32_t v : values)
        if (v == value) return true;
    return false;
}

// Category of a row that is kept as a set row.
bool IsSetCategory(uint32_t category);
