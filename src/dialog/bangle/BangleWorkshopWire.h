// The answers only the bangle workshop reads: the shop lists, a workshop bangle, a given bangle
// with its handle, the owned display boxes and the forging outcome. Each reader takes the whole
// answer or returns false and leaves its output untouched; what it had to cut or leave out it
// names in `notes`, so the dialog logs it once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {
class CMsg;
}

namespace bangle_parts {

// An engraving holds four double-byte characters.
constexpr size_t kEngravingBytes = 8;
constexpr size_t kShopRowCount = 3;
constexpr size_t kBoxPairSize = 2;

struct ShopEntry {
    uint32_t entryId = 0;
    uint32_t currency = 0;  // 1 G coins, 2 M coins
    uint32_t price = 0;
};

struct ShopList {
    uint32_t result = 0;
    std::vector<ShopEntry> entries;  // at most three
};

struct WorkshopBangle {
    uint32_t result = 0;
    uint32_t bangleId = 0;
    std::string engraving;  // at most 8 bytes
    uint32_t progress = 0;
    uint32_t reward0Claimed = 0;
    uint32_t reward1Claimed = 0;
    uint32_t secondReward = 0;
};

// A bangle of category 1 (15039): the texts and the handle only when the id is not 0.
struct GivenBangle {
    uint32_t result = 0;
    uint32_t bangleId = 0;
    uint32_t titleId = 0;
    std::string text;
    uint32_t handle = 0;
};

struct BoxList {
    uint32_t result = 0;
    std::vector<uint32_t> boxIds;  // at most two
};

// 15017: the outcome only after a result of 0.
struct ForgeAnswer {
    uint32_t result = 0;
    uint32_t outcome = 0;
};

bool ReadShopList(plat::CMsg& msg, ShopList& list, std::string& notes);
bool ReadWorkshopBangle(plat::CMsg& msg, WorkshopBangle& bangle, std::string& notes);
bool ReadGivenBangle(plat::CMsg& msg, GivenBangle& bangle);
bool ReadBoxList(plat::CMsg& msg, BoxList& boxes, std::string& notes);
bool ReadForgeAnswer(plat::CMsg& msg, ForgeAnswer& answer);
// An answer of one result code.
bool ReadResultCode(plat::CMsg& msg, uint32_t& result);

// A price with its unit letter: "1000M", "1200000G"; another currency gives "".
std::string PriceText(const ShopEntry& entry);

}  // namespace bangle_parts
