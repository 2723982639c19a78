/*
 * Passes log entries to one process-wide sink and counts debug lines separately, using atomics in
 * place of a lock.
 */
#include "platform/core/LogSink.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {
std::atomic<LogSinkFn> g_sink{nullptr};
std::atomic<unsigned long long> g_debugLines{0};
}

void SetLogSink(LogSinkFn sink) { g_sink.store(sink); }

void Log(int type, const char* file, int line, const char* function, const std::string& message) {
    // Loaded once, so a sink cleared between test and call cannot turn into a null call.
    if (LogSinkFn sink = g_sink.load()) {
        sink(type, file, line, function, message);
    } else if (type == LOG_ERROR) {
        std::fprintf(stderr, "error: %s: %s\n", function ? function : "", message.c_str());
    }
}

void OutputDebugStringA(const char* text) {
    g_debugLines.fetch_add(1, std::memory_order_relaxed);
    // The environment is read at the first call only; later changes have no effect.
    static const bool shown = std::getenv("LUMEN_DEBUG_OUTPUT") != nullptr;
    if (shown && text) std::fputs(text, stderr);
}

unsigned long long DebugOutputCount() { return g_debugLines.load(std::memory_order_relaxed); }

}  // namespace plat
