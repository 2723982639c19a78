/*
 * Turns the angel messages into structs and back, builds the requests and keeps the page bar's
 * arithmetic. The Read functions fill a local copy and assign it to the caller's object only when
 * the whole read succeeded, so a failure changes nothing. Those for status, wish answers and pages
 * expect the result code to have been taken off already, while their Write partners put it in
 * front. Field order and width must stay equal in each pair.
 */
#include "dialog/angel/AngelMsgs.h"

namespace angel {

namespace {

constexpr uint32_t kAmDevotion[kLevels + 1] = {0, 100, 300, 600, 1000, 1500};

// Reads a text field that must fit the row's 260 bytes; false marks the message bad.
bool AmReadText(plat::CMsg& msg, std::string& text) {
    char buffer[kTextLimit + 1];
    msg.ReadString(buffer, sizeof buffer);
    if (msg.IsBad()) return false;
    text = buffer;
    return true;
}

struct AmReward {
    int32_t upTo;  // the range's upper end, inclusive
    const char* prefix;
    const char* suffix;
};

// The reward kinds of a negative value, by ranges of 100000 downwards.
constexpr AmReward kAmRewards[] = {
    {-500000, "许愿成功啦！您获得了", "知名度"}, {-400000, "许愿成功啦！您获得了", "魅力"},
    {-300000, "许愿成功啦！您获得了", "G币"},    {-200000, "许愿成功啦！您获得了", "经验"},
    {-100000, "许愿成功啦！您获得了", "个星座精灵"},
};

}  // namespace

// Level 2 gives 300; a level outside the table gives 0 and not a read past its end.
uint32_t DevotionNeeded(int level) { return level >= 0 && level <= kLevels ? kAmDevotion[level] : 0; }

bool ReadStatus(plat::CMsg& msg, bool withRule, Status& status) {
    Status read;
    msg >> read.lightLevel >> read.lightDevotion >> read.darkLevel >> read.darkDevotion >> read.bouquets;
    if (withRule) msg >> read.dropRule;
    if (msg.IsBad()) return false;
    status = read;
    return true;
}

bool ReadWishAnswer(plat::CMsg& msg, WishAnswer& answer) {
    WishAnswer read;
    uint8_t unused = 0;
    msg >> unused >> read.value;
    if (msg.IsBad()) return false;
    // The sign of the value decides what follows: a name for zero and up, an amount below zero.
    if (read.value >= 0) {
        if (!AmReadText(msg, read.itemName)) return false;
    } else {
        msg >> read.amount;
    }
    if (msg.IsBad()) return false;
    answer = std::move(read);
    return true;
}

std::string WishAnswerText(const WishAnswer& answer, uint8_t angel, uint8_t dropRule) {
    std::string text;
    if (answer.value >= 0) {
        text = "许愿成功啦！您获得了" + answer.itemName + ",快去邮箱领取吧";
    } else {
        // The table runs from the lowest bound up and the first match wins: -250000 passes
        // -500000, -400000 and -300000 and stops at -200000. Values from -99999 to -1 match
        // nothing and add no reward text.
        for (const AmReward& r : kAmRewards)
            if (answer.value <= r.upTo) {
                text = std::string(r.prefix) + std::to_string(answer.amount) + r.suffix;
                break;
            }
    }
    // Rules 0, 1 and 2 tell of one point gained by the chosen angel while the other loses 5, 1 or
    // nothing; another rule adds no sentence.
    const bool dark = angel != ANGEL_LIGHT;
    const std::string raised = dark ? "，暗天使虔诚度增加1点" : "，光天使虔诚度增加1点";
    const std::string lowered = dark ? "，光天使虔诚度降低" : "，暗天使虔诚度降低";
    if (dropRule == 0) text += raised + lowered + "5点";
    if (dropRule == 1) text += raised + lowered + "1点";
    if (dropRule == 2) text += raised;
    return text;
}

std::string WishRefusalText(int32_t result) {
    switch (result) {
    case -2: return "您的天使花束数量不足，请检查。";
    case -4: return "许愿内容过长";
    case -5: return "天使花束礼包";
    default: return "";
    }
}

bool ReadGiftList(plat::CMsg& msg, GiftList& rows) {
    GiftList read;
    for (GiftRow& row : read) msg >> row.male >> row.female;
    if (msg.IsBad()) return false;
    rows = read;
    return true;
}

bool ReadWishPage(plat::CMsg& msg, bool wishList, size_t pageSize, WishPage& page) {
    WishPage read;
    uint8_t unused = 0;
    uint32_t count = 0;
    if (wishList) msg >> unused;
    msg >> read.total >> unused >> count;
    // Each row takes at least its three text counts.
    if (msg.IsBad() || count > pageSize || msg.GetRemaining() < size_t{count} * 6) return false;
    // Both limits on count were checked above, so a bad count can't force a large allocation; 10
    // rows, for example, need at least 60 bytes left.
    read.rows.resize(count);
    for (WishRow& row : read.rows)
        for (std::string& text : row.text)
            if (!AmReadText(msg, text)) return false;
    page = std::move(read);
    return true;
}

plat::CMsg MakeWishRequest(uint8_t angel, bool quick, bool silent, bool withCouple, const std::string& text) {
    plat::CMsg msg(MSG_WISH_REQ);
    msg << angel << uint8_t{3} << static_cast<uint8_t>(quick) << static_cast<uint8_t>(silent)
        << static_cast<uint8_t>(withCouple) << text;
    return msg;
}

plat::CMsg WishListRequest(uint8_t side, bool first, uint32_t page) {
    plat::CMsg msg(MSG_WISH_LIST_REQ);
    msg << side;
    // The first request sends the page as one byte, later ones as a 32-bit number, so the message
    // length differs.
    if (first)
        msg << uint8_t{0};
    else
        msg << page;
    return msg;
}

plat::CMsg WishGiftRequest(bool first, uint32_t page) {
    plat::CMsg msg(MSG_WISH_GIFT_REQ);
    if (first)
        msg << uint8_t{0};
    else
        msg << page;
    return msg;
}

plat::CMsg WriteStatus(int32_t result, const Status& status) {
    plat::CMsg msg(MSG_STATUS_ACK);
    msg << result << status.lightLevel << status.lightDevotion << status.darkLevel << status.darkDevotion
        << status.bouquets << status.dropRule;
    return msg;
}

plat::CMsg WriteWishAnswer(int32_t result, const WishAnswer& answer) {
    plat::CMsg msg(MSG_WISH_ACK);
    msg << result;
    // A refusal ends after the result, so a reader must check it before calling ReadWishAnswer.
    if (result != 0) return msg;
    msg << uint8_t{0} << answer.value;
    if (answer.value >= 0)
        msg << answer.itemName;
    else
        msg << answer.amount;
    return msg;
}

plat::CMsg WriteGiftList(const GiftList& rows) {
    plat::CMsg msg(MSG_GIFT_LIST_ACK);
    for (const GiftRow& row : rows) msg << row.male << row.female;
    return msg;
}

plat::CMsg WriteWishPage(int32_t result, bool wishList, const WishPage& page) {
    plat::CMsg msg(wishList ? MSG_WISH_LIST_ACK : MSG_WISH_GIFT_ACK);
    msg << result;
    if (wishList) msg << uint8_t{0};
    msg << page.total << uint8_t{0} << static_cast<uint32_t>(page.rows.size());
    for (const WishRow& row : page.rows)
        for (const std::string& text : row.text) msg << text;
    return msg;
}

// A button is refused when its page would start at or past the total. With size 10 and total 25,
// page 2 starts at 20 and passes, page 3 at 30 doesn't.
bool PageBar::Select(int button) {
    if (button < 0 || button >= kButtons || int64_t{m_base + button} * m_size >= int64_t{m_total}) return false;
    m_selected = button;
    return true;
}

bool PageBar::First() {
    if (CurrentPage() == 0) return false;
    m_base = 0;
    m_selected = 0;
    return true;
}

bool PageBar::Previous() {
    if (CurrentPage() == 0) return false;
    m_base = m_base < kButtons ? 0 : m_base - kButtons;
    return true;
}

bool PageBar::Next() {
    const int64_t pages = Pages();
    if (pages < kButtons) return false;
    // Steps a whole bar ahead while that stays short of the last page; otherwise the bar is set to
    // the last kButtons pages with the last one selected.
    if (CurrentPage() + kButtons < pages - 1) {
        m_base += kButtons;
    } else {
        m_base = static_cast<int>(pages - kButtons);
        m_selected = kButtons - 1;
    }
    return true;
}

bool PageBar::Last() {
    const int64_t pages = Pages();
    // With fewer pages than buttons the base would turn negative.
    if (pages < kButtons) return false;
    m_base = static_cast<int>(pages - kButtons);
    return true;
}

}  // namespace angel
