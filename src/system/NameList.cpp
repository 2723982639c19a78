/*
 * Keeps a local copy of the name list in step with incoming messages. OnMessage picks a handler by
 * message ID, and the handler reads its fields, drops a damaged message and stops at a nonzero
 * result before it touches the list. m_nCount changes together with m_names, so the two agree as
 * long as no other code writes to these public members. Instance returns the object constructed
 * last.
 */
#include "system/NameList.h"

#include <algorithm>
#include <string>

#include "MsgHelpers.h"
#include "system/RuntimeLog.h"

namespace {

CNameList* g_pNameList = nullptr;

// Names travel in 20-byte fields: at most 19 characters.
constexpr size_t NAME_BUFFER = 20;

void LogDamaged(const CMsg& msg) {
    LOG_WARNING("CNameList::OnMessage", "damaged name list message " + std::to_string(msg.GetID()) + " dropped");
}

bool ReadName(CMsg& msg, std::string& name) {
    char buffer[NAME_BUFFER];
    if (!msg.ReadString(buffer, sizeof(buffer))) return false;
    name = buffer;
    return true;
}

}  // namespace

CNameList::CNameList() { g_pNameList = this; }

CNameList::~CNameList() {
    // A newer list may have taken over the pointer, and clearing it then would hide that one.
    if (g_pNameList == this) g_pNameList = nullptr;
}

CNameList* CNameList::Instance() { return g_pNameList; }

void CNameList::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
        case 2032: OnFullList(msg); break;
        case 2034: OnAdded(msg); break;
        case 2036: OnRemoved(msg); break;
        default: break;
    }
}

// A damaged message changes nothing: the whole list is read before it replaces the old one.
void CNameList::OnFullList(CMsg& msg) {
    uint32_t result = 1, count = 0;
    CMsgReadU32(msg, result);
    CMsgReadU32(msg, count);
    if (msg.IsBad()) return LogDamaged(msg);
    if (result != 0) return;
    std::vector<std::string> names;
    // An entry is a name, two bytes and a 32-bit value; the last three are read just to reach the
    // next name.
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        uint8_t skip8 = 0;
        uint32_t skip32 = 0;
        if (!ReadName(msg, name)) return LogDamaged(msg);
        CMsgReadU8(msg, skip8);
        CMsgReadU8(msg, skip8);
        CMsgReadU32(msg, skip32);
        if (msg.IsBad()) return LogDamaged(msg);
        names.push_back(std::move(name));
    }
    m_names = std::move(names);
    m_nCount = static_cast<int32_t>(m_names.size());
}

void CNameList::OnAdded(CMsg& msg) {
    std::string name;
    uint32_t result = 1;
    if (!ReadName(msg, name) || CMsgReadU32(msg, result).IsBad()) return LogDamaged(msg);
    if (result != 0) return;
    m_names.push_back(std::move(name));
    ++m_nCount;
}

void CNameList::OnRemoved(CMsg& msg) {
    std::string name;
    uint32_t result = 1;
    if (!ReadName(msg, name) || CMsgReadU32(msg, result).IsBad()) return LogDamaged(msg);
    if (result != 0) return;
    // Only the first match is erased, so a name added twice stays once. An unknown name leaves the
    // count alone.
    auto it = std::find(m_names.begin(), m_names.end(), name);
    if (it == m_names.end()) return;
    m_names.erase(it);
    --m_nCount;
}
