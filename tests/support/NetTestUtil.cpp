/*
 * Pumps a network handler up to a deadline and keeps platform log entries for tests. The sink is a
 * plain function, so the entries live in file-wide storage that all captures share under one
 * mutex. Constructing a capture empties that storage, and the readers work on the copy that
 * Entries returns.
 */
#include "NetTestUtil.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/core/LogSink.h"
#include "platform/net/NetHandler.h"
#include "CallRef.h"

bool PumpUntil(plat::INetHandler& handler, CallRef<bool()> done, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        handler.Pump();
        // The check comes after a pump and before the deadline test, so even a timeout of 0 gets
        // one pump and one check.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (!handler.WaitForEvents(10)) std::this_thread::yield();
    }
}

namespace {
std::mutex g_logMutex;
std::vector<LogCapture::Entry> g_entries;

void CaptureSink(int type, const char*, int, const char* function, const std::string& message) {
    std::lock_guard lock(g_logMutex);
    g_entries.push_back({type, function ? function : "", message});
}
}  // namespace

LogCapture::LogCapture() {
    {
        // The inner block drops the lock before the sink is installed.
        std::lock_guard lock(g_logMutex);
        g_entries.clear();
    }
    plat::SetLogSink(&CaptureSink);
}

// The sink becomes null, not whatever was set before, so use one capture at a time.
LogCapture::~LogCapture() { plat::SetLogSink(nullptr); }

std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(g_logMutex);
    return g_entries;
}

bool LogCapture::Contains(int type, const std::string& text) const {
    for (const auto& e : Entries()) {
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    }
    return false;
}

// One line per entry: type 2, function "Load" and message "missing" give "[2] Load: missing".
std::string LogCapture::All() const {
    std::string all;
    for (const auto& e : Entries()) {
        all += '[';
        all += std::to_string(e.type);
        all += "] ";
        all += e.function;
        all += ": ";
        all += e.message;
        all += '\n';
    }
    return all;
}
