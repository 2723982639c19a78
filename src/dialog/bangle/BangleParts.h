// What the bangle workshop and the visitor's bangle view share: the bangle and box pictures, the
// names of the bangle kinds, the readers of the answers both read, and the five rows of the list
// of recent bangle gifts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class CMsg;
}

namespace bangle_parts {

constexpr const char* kEmptyPicture = "BangleSystem\\empty.an";
constexpr const char* kPicturePrefix = "BangleSystem\\";
// Picture suffixes by what they show.
constexpr const char* kFinished = "_Bangle2.an";
constexpr const char* kBoxOpen = "_BoxOpen.an";

// Names and texts are cut to what the dialogs' buffers held.
constexpr size_t kGiftNameBytes = 254;
constexpr size_t kEntryTextBytes = 259;
// A record of the gift list is at least two empty names and an id on the wire.
constexpr size_t kGiftRecordMinBytes = 2 + 2 + 4;
// Five rows of five labels; the scroll bar reaches positions 0 to 5.
constexpr int kGiftRows = 5;
constexpr int kGiftColumns = 5;
constexpr int kGiftLastPosition = 5;

// "BangleSystem\<id><suffix>".
std::string BanglePicture(uint32_t itemId, const char* suffix);
// The kind's name in the gift list; null for a kind without one.
const char* BangleName(uint32_t itemId);

// The four counts of a summary (15023) or of another player's bangles (15033), in wire order.
struct BangleCounts {
    uint32_t boxes = 0;
    uint32_t categoryOne = 0;
    uint32_t categoryZero = 0;
    uint32_t workshop = 0;
    // Entries of a show category: category 1, else category 0.
    uint32_t OfCategory(uint32_t category) const { return category == 1 ? categoryOne : categoryZero; }
};

// One bangle of the show page (15013, 15035): the texts only when the id is not 0.
struct BangleEntry {
    uint32_t result = 0;
    uint32_t category = 0;
    uint32_t bangleId = 0;
    uint32_t titleId = 0;
    std::string first;
    std::string second;
};

struct BangleGift {
    std::string giver;
    std::string receiver;
    uint32_t bangleId = 0;
};

// Each reader takes the whole answer or returns false and leaves its output untouched; a
// non-zero result reads as true with nothing after it.
bool ReadBangleCounts(plat::CMsg& msg, uint32_t& result, BangleCounts& counts);
bool ReadBangleEntry(plat::CMsg& msg, BangleEntry& entry);
// A count the rest of the message cannot hold drops the answer. Names past their buffer are cut
// on a character; `notes`, when given, says how many were.
bool ReadBangleGifts(plat::CMsg& msg, std::vector<BangleGift>& gifts, std::string* notes = nullptr);

// "Broadcast<row><column>".
std::string GiftLabelName(int row, int column);

// The texts of one row shown from `position`: giver, "赠送", receiver, "手镯给", kind name. A row
// without a record empties all five; an empty optional leaves its label as it was (a kind
// without a name).
using GiftRowTexts = std::array<std::optional<std::string>, kGiftColumns>;
GiftRowTexts GiftRow(const std::vector<BangleGift>& gifts, int position, int row);

// Fills the 25 labels from `position`; positions outside 0..5 change nothing.
void ShowGiftRows(const std::vector<BangleGift>& gifts, int position);

// Gives a picture control the frames of a picture ("" or the empty picture clear it).
void PutBanglePicture(const std::string& control, const std::string& picture);
// Places a control at a screen position (800 x 600), whatever its parent window's.
void PlaceBangleControl(const std::string& control, int x, int y);
// The bangle texts' gold with its purple shadow.
void StyleBangleText(const std::string& label);

}  // namespace bangle_parts
