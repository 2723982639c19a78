// The item catalogue's server messages (5011, 5013, 5015), written field by field: the demo
// server's catalogue pages and the tests' fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

struct CatalogRow {
    uint32_t recordId = 1;
    uint32_t itemId = 1;
    std::string name = "item";
    uint8_t currency = 0;
    int32_t price = 100;
    uint8_t onSale = 1;
    int16_t count = -1;
    int16_t days = -1;
    uint16_t level = 0;
    uint8_t percent = 100;
};

struct CatalogPiece {
    uint32_t itemId = 0;
    int16_t count = -1;
    int16_t days = -1;
};

struct CatalogSet {
    uint32_t setId = 0;
    CatalogPiece pieces[6] = {};
};

// 5015, 5011 and 5013 as the server writes them.
plat::CMsg ItemPageMsg(const std::vector<CatalogRow>& rows, bool more = false);
plat::CMsg SetPageMsg(uint32_t page, const std::vector<CatalogSet>& sets, bool more = false);
plat::CMsg StampMsg(uint32_t stamp, uint32_t download);
