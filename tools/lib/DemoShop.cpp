/*
 * Answers each mall request it knows with a single reply built from the header's constants, so no
 * state passes between calls. A reply's id is the request's plus one, and it opens with a 32-bit
 * zero.
 */
#include "DemoShop.h"

bool CDemoShop::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    // Length is checked before the id, so an unknown id with leftover bytes reports the byte
    // count.
    if (msg.GetRemaining() != 0) {
        problem = std::to_string(msg.GetRemaining()) + " bytes where none belong";
        return false;
    }
    switch (msg.GetID()) {
    case 5028: out.push_back(plat::CMsg(5029) << int32_t{0} << kHCoins); return true;
    case 59004:
        out.push_back(plat::CMsg(59005) << int32_t{0} << kSalePhase << kSaleSeconds << kSaleGoods << kSaleLeft);
        return true;
    case 59002:
        out.push_back(plat::CMsg(59003) << int32_t{0} << kSalePhase << kSaleGoods << kSaleLeft << kSaleLimit
                                        << kSaleTotal << kSalePrice << kNextSaleGoods << kNextSaleLeave
                                        << kNextSalePieces << kNextSalePrice);
        return true;
    case 63442: out.push_back(plat::CMsg(63443) << int32_t{0} << kVouchers); return true;
    default: problem = "not a mall request"; return false;
    }
}
