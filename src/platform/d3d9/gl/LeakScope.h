// The GL driver keeps allocations for the life of the process (its configuration tables), which
// the leak checker of the sanitized build would report as ours. Driver set-up runs inside this
// scope so that only our own leaks are reported.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace plat::gl {

class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
#if !defined(__SANITIZE_ADDRESS__)
    DriverAllocations() = default;
#endif
};

}  // namespace plat::gl
