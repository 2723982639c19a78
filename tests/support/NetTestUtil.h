// Helpers for tests of the network library: pumping a handler until something happens, counting
// what it hands over, and catching what the platform layer logs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/net/NetHandler.h"
#include "CallRef.h"

// Pumps `handler` until `done` is true or `timeoutMs` of real time have passed (a bounded wait
// for data, never a timing). True when `done` became true.
bool PumpUntil(plat::INetHandler& handler, CallRef<bool()> done, uint32_t timeoutMs = 5000);

// Counts the messages `handler` hands to its receivers, by id, while it exists (a receiver of its
// own). Once the count of an id has grown, every receiver had that message in the same Pump.
class DeliveredMessages final : public plat::INetDelegate {
public:
    explicit DeliveredMessages(plat::INetHandler& handler) : m_handler(handler) { m_handler.AddReceiver(this); }
    ~DeliveredMessages() { m_handler.RemoveReceiver(this); }
    DeliveredMessages(const DeliveredMessages&) = delete;
    DeliveredMessages& operator=(const DeliveredMessages&) = delete;

    void Invoke(plat::CMsg& msg) override { ++m_counts[msg.GetID()]; }
    int Count(uint16_t id) const {
        const auto found = m_counts.find(id);
        return found == m_counts.end() ? 0 : found->second;
    }

private:
    plat::INetHandler& m_handler;
    std::map<uint16_t, int> m_counts;
};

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
