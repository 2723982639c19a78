/*
 * Serves the time from a replaceable function, or from the steady clock when none is set.
 */
#include "platform/core/Time.h"

#include <memory>
#include <mutex>
#include <thread>

namespace plat {
namespace {

std::mutex g_sourceMutex;
std::shared_ptr<const std::function<uint32_t()>> g_source;

uint32_t SteadyMilliseconds() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Keeps the low 32 bits: 4294967301 ms reads as 5. Intervals therefore need unsigned
    // subtraction to survive the wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
}

}  // namespace

uint32_t timeGetTime() {
    // This reference keeps the function alive if another thread replaces it during the call.
    std::shared_ptr<const std::function<uint32_t()>> source;
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        source = g_source;
    }
    // Called outside the lock, so a source may itself read the clock.
    return source ? (*source)() : SteadyMilliseconds();
}

void SetTimeSource(std::function<uint32_t()> source) {
    // A null pointer stands for the steady clock, which spares timeGetTime a test for an empty
    // function.
    auto next = source ? std::make_shared<const std::function<uint32_t()>>(std::move(source)) : nullptr;
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(next);
}

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace plat
