#include "platform/core/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include <dlfcn.h>

#if LUMEN_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The leak checker runs while a thread holds a dynamic thread-local block that starts 16 bytes into
// a page (where the sanitizer's hook once took the allocator's chunk header for the block's bounds
// and the checker's tracer died on a wild address). Threads are made until blocks have landed there
// a few times; the program survives each check and finds nothing.
TEST(DynamicTlsLeakCheck, BlocksSixteenBytesIntoAPageAreCheckedWithoutACrash) {
#if !LUMEN_ADDRESS_SANITIZER
    // The C library's allocator seldom puts a block there, and no leak checker runs to trip over it.
    GTEST_SKIP() << "the leak checker this guards runs in the sanitized build only";
#endif
    void* library = dlopen(LUMEN_TLS_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Probe = char* (*)();
    const auto probe = reinterpret_cast<Probe>(dlsym(library, "lumen_tls_probe"));
    ASSERT_NE(probe, nullptr);
    int checked = 0, leaks = 0;
    for (int thread = 0; thread < 20000 && checked < 3; ++thread) {
        std::thread([&] {
            char* block = probe();
            block[0] = 1;
            if (reinterpret_cast<uintptr_t>(block) % 4096 != 16) return;
            ++checked;
#if LUMEN_ADDRESS_SANITIZER
            leaks += __lsan_do_recoverable_leak_check();
#endif
        }).join();
    }
    EXPECT_EQ(checked, 3) << "no block landed 16 bytes into a page";
    EXPECT_EQ(leaks, 0);
    dlclose(library);
}

}  // namespace
