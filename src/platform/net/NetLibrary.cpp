// Library-wide state of the network library: the encrypted-id list and the tied game clock,
// plus the receiver-list helpers of the handler interface.
#include <algorithm>
#include <mutex>

#include "platform/net/NetHandler.h"

namespace plat {
namespace {
std::mutex g_netLibraryMutex;
std::vector<uint32_t> g_encIds;
INormalTimer* g_normalTime = nullptr;
}  // namespace

void SetEncMsgId(const uint32_t* ids, int count) {
    std::lock_guard lock(g_netLibraryMutex);
    g_encIds.clear();
    if (ids == nullptr || count <= 0) return;
    g_encIds.assign(ids, ids + count);
}

std::vector<uint32_t> GetEncMsgIds() {
    std::lock_guard lock(g_netLibraryMutex);
    return g_encIds;
}

bool IsEncMsgId(uint32_t id) {
    std::lock_guard lock(g_netLibraryMutex);
    return std::find(g_encIds.begin(), g_encIds.end(), id) != g_encIds.end();
}

void SetNormalTime(INormalTimer* timer) {
    std::lock_guard lock(g_netLibraryMutex);
    g_normalTime = timer;
}

INormalTimer* GetNormalTime() {
    std::lock_guard lock(g_netLibraryMutex);
    return g_normalTime;
}

void INetHandler::AddReceiver(INetDelegate* receiver) {
    if (receiver != nullptr) m_receivers.push_back(receiver);
}

void INetHandler::RemoveReceiver(INetDelegate* receiver) {
    m_receivers.erase(std::remove(m_receivers.begin(), m_receivers.end(), receiver), m_receivers.end());
}

}  // namespace plat
