// The GL driver keeps allocations for the life of the process (configuration tables, compiled
// programs), which the leak checker of the sanitized build would report as ours. Driver work
// runs inside this scope so that only our own leaks are reported.
#pragma once

#include "platform/core/Sanitizers.h"

#if LUMEN_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace plat::gl {

class DriverAllocations {
public:
#if LUMEN_ADDRESS_SANITIZER
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace plat::gl
