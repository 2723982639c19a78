// The result code of the COM-style stand-ins (graphics, input): negative is a failure. Shared so
// that a file using two stand-ins sees one definition.
#pragma once

#include <cstdint>

namespace plat {

using HRESULT = int32_t;
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

}  // namespace plat
