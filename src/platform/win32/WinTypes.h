// The few Windows types that several stand-ins share (the window, the device and the input
// devices), defined once so their headers can be used together.
#pragma once
#include <cstdint>

namespace plat {

using HRESULT = int32_t;
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace plat
