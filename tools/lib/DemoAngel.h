// The demo server's angel well, per client: both angels' levels and devotion, a few bouquets,
// the angel gifts (catalogue items of the demo, one without a name), a dark list of 23 wishes,
// a light one of 9 and 36 wish gifts. Wishes spend bouquets, move devotion and levels, earn
// rewards in turn and, unless made silently, join their angel's list.
#pragma once

#include <string>
#include <vector>

#include "dialog/angel/AngelMsgs.h"
#include "platform/net/Msg.h"

class CDemoAngel {
public:
    CDemoAngel();
    // The answers to one request of the well (57000, 57007, 57011, 57013, 57019); false with
    // `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    const angel::Status& Status() const { return m_status; }
    const std::vector<angel::WishRow>& Wishes(uint8_t side) const { return side ? m_dark : m_light; }

private:
    void Wish(uint8_t angel, bool quick, bool silent, const std::string& text, std::vector<plat::CMsg>& out);
    static plat::CMsg Page(bool wishList, const std::vector<angel::WishRow>& rows, uint32_t page, size_t size);

    angel::Status m_status;
    std::vector<angel::WishRow> m_dark, m_light, m_gifts;
    int m_wishes = 0;
};
