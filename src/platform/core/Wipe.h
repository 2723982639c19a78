// Overwriting secrets (passwords) before their memory is reused or freed. The stores go through
// a volatile pointer, so the optimiser cannot drop them as dead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

inline void WipeBytes(void* bytes, size_t count) {
    volatile uint8_t* p = static_cast<uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i) p[i] = 0;
}

// The whole capacity, not only the text: bytes past the end stay behind when a text shrinks.
inline void WipeString(std::string& text) {
    text.resize(text.capacity());
    WipeBytes(text.data(), text.size());
    text.clear();
}

}  // namespace plat
