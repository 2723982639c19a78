#include "platform/core/LogSink.h"

#include <atomic>
#include <cstdio>

namespace plat {
namespace {
std::atomic<LogSinkFn> g_sink{nullptr};
}

void SetLogSink(LogSinkFn sink) { g_sink.store(sink); }

void Log(int type, const char* file, int line, const char* function, const std::string& message) {
    if (LogSinkFn sink = g_sink.load()) {
        sink(type, file, line, function, message);
    } else if (type == LOG_ERROR) {
        std::fprintf(stderr, "error: %s: %s\n", function ? function : "", message.c_str());
    }
}

}  // namespace plat
