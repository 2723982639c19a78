// The own balances (G and M coins, gold leaves) the client moves by itself when the server
// answers a purchase or a sale without sending the new balance.
#pragma once

#include <algorithm>
#include <cstdint>

// `balance` moved by `change`, kept within 0..INT32_MAX: the server sets the balance and the
// amounts, and a cost beyond the balance (or a gain beyond 32 bits) must not wrap it.
inline int32_t BalanceAfter(int32_t balance, int64_t change) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{balance} + change, 0, INT32_MAX));
}
