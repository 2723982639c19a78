// Helpers for tests of the network library: pumping a handler until something happens, and
// catching what the platform layer logs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {
class INetHandler;
}

// Pumps `handler` until `done` is true or `timeoutMs` of real time have passed (a bounded wait
// for data, never a timing). True when `done` became true.
bool PumpUntil(plat::INetHandler& handler, const std::function<bool()>& done, uint32_t timeoutMs = 5000);

// Collects what the platform layer logs while it exists (installs itself as the log sink).
class LogCapture {
public:
    struct Entry {
        int type;
        std::string function;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    // True when an entry of `type` contains `text`.
    bool Contains(int type, const std::string& text) const;
    std::string All() const;
};
