// The angel wish well's server messages and the rules its dialogs share: the status, the wish
// answer and its text, the gift list, the wish list pages, and the five-button page bar of the
// two lists. Readers take a message after its result field (the gift list has none) and refuse a
// damaged or overlong one whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

namespace angel {

enum MsgId : uint16_t {
    MSG_STATUS_REQ = 57000, MSG_STATUS_ACK = 57001,
    MSG_WISH_REQ = 57007, MSG_WISH_ACK = 57008,
    MSG_WISH_LIST_REQ = 57011, MSG_WISH_LIST_ACK = 57012,
    MSG_WISH_GIFT_REQ = 57013, MSG_WISH_GIFT_ACK = 57014,
    MSG_GIFT_LIST_REQ = 57019, MSG_GIFT_LIST_ACK = 57020,
};

// The two angels; the choice and list-side bytes hold 2 for none.
enum Angel : uint8_t { ANGEL_LIGHT = 0, ANGEL_DARK = 1, ANGEL_NONE = 2 };

constexpr int kLevels = 5;
constexpr int kGiftRows = 11;
constexpr size_t kTextLimit = 260;

// Devotion a level needs before the next; 0 outside 0..5.
uint32_t DevotionNeeded(int level);

struct Status {
    uint8_t lightLevel = 0;
    uint32_t lightDevotion = 0;
    uint8_t darkLevel = 0;
    uint32_t darkDevotion = 0;
    uint32_t bouquets = 0;
    uint8_t dropRule = 0;
};
// `withRule`: the angel dialog reads the drop rule too; the well stops before it.
bool ReadStatus(plat::CMsg& msg, bool withRule, Status& status);

struct WishAnswer {
    int32_t value = 0;      // >= 0 an item id, < 0 a reward kind by range
    std::string itemName;   // for an item
    uint32_t amount = 0;    // for the other rewards
};
bool ReadWishAnswer(plat::CMsg& msg, WishAnswer& answer);

// The notice after a wish: the reward part, then the devotion part of the angel wished to.
std::string WishAnswerText(const WishAnswer& answer, uint8_t angel, uint8_t dropRule);
// The notice of a refused wish; empty for the results that show nothing.
std::string WishRefusalText(int32_t result);

struct GiftRow {
    uint32_t male = 0, female = 0;
};
using GiftList = std::array<GiftRow, kGiftRows>;
bool ReadGiftList(plat::CMsg& msg, GiftList& rows);

struct WishRow {
    std::string text[3];
};
struct WishPage {
    uint32_t total = 0;
    std::vector<WishRow> rows;
};
// `pageSize`: a page holds at most this many rows; `wishList` reads the wish list's extra byte.
bool ReadWishPage(plat::CMsg& msg, bool wishList, size_t pageSize, WishPage& page);

// Requests.
plat::CMsg MakeWishRequest(uint8_t angel, bool quick, bool silent, bool withCouple, const std::string& text);
// The first request of a list carries no page number.
plat::CMsg WishListRequest(uint8_t side, bool first, uint32_t page);
plat::CMsg WishGiftRequest(bool first, uint32_t page);

// Answers, for the demo server, the fuzz seeds and the tests.
plat::CMsg WriteStatus(int32_t result, const Status& status);
plat::CMsg WriteWishAnswer(int32_t result, const WishAnswer& answer);
plat::CMsg WriteGiftList(const GiftList& rows);
plat::CMsg WriteWishPage(int32_t result, bool wishList, const WishPage& page);

// The five page buttons of a list: button i shows page base + i + 1. Each move answers whether
// anything changed (the dialog then redraws the buttons and shows the current page).
class PageBar {
public:
    static constexpr int kButtons = 5;
    explicit PageBar(int pageSize) : m_size(pageSize) {}

    bool Select(int button);
    bool First();
    bool Previous();
    bool Next();
    bool Last();
    void SetTotal(uint32_t total) { m_total = total; }

    int PageSize() const { return m_size; }
    int Selected() const { return m_selected; }
    int Base() const { return m_base; }
    int CurrentPage() const { return m_base + m_selected; }
    int64_t Pages() const { return (int64_t{m_total} + m_size - 1) / m_size; }
    uint32_t Total() const { return m_total; }
    // A button whose page lies past the last page.
    bool Beyond(int button) const { return int64_t{m_base + button} >= Pages(); }

private:
    int m_size;
    int m_selected = 0;
    int m_base = 0;
    uint32_t m_total = 0;
};

}  // namespace angel
