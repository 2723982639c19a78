/*
 * Holds one pack name per thread ID in a table behind a lock, and turns relative names into full
 * ones by putting the pack's folder in front. Selecting and forgetting touch just the calling
 * thread's entry, so threads do not disturb each other's choice. RememberStartFolder has to run
 * before ResetPack, which builds its pack name from that folder.
 */
#include "system/PackTable.h"

#include "platform/core/Gbk.h"
#include "platform/core/Path.h"
#include "platform/core/Sync.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace {

// Function-local statics: packs are selected from the first moments of start-up on.
plat::CriticalSection& PackLock() {
    static plat::CriticalSection lock;
    return lock;
}

std::map<uint32_t, std::string>& PackTable() {
    static std::map<uint32_t, std::string> table;
    return table;
}

std::string& StartFolder() {
    static std::string folder;
    return folder;
}

std::optional<std::string> CurrentThreadPack() {
    std::lock_guard<plat::CriticalSection> guard(PackLock());
    auto it = PackTable().find(plat::GetCurrentThreadId());
    if (it == PackTable().end()) return std::nullopt;
    // Returned as a copy, since the entry may change once the lock is released.
    return it->second;
}

}  // namespace

void SelectPack(std::string_view packName) {
    std::lock_guard<plat::CriticalSection> guard(PackLock());
    PackTable()[plat::GetCurrentThreadId()] = std::string(packName);
}

void ResetPack() { SelectPack(StartFolder() + ".bin"); }

void ForgetPack() {
    std::lock_guard<plat::CriticalSection> guard(PackLock());
    // The system can reuse a thread ID, so an entry left behind would pass to a later thread.
    PackTable().erase(plat::GetCurrentThreadId());
}

// The initializer runs before the body, so the old pack is saved before SelectPack replaces it.
CPackScope::CPackScope(std::string_view packName) : m_previous(CurrentThreadPack()) { SelectPack(packName); }

// Acts on the thread that runs it, so a scope must end on the thread that made it.
CPackScope::~CPackScope() {
    if (m_previous) SelectPack(*m_previous);
    else ForgetPack();
}

void RememberStartFolder() { StartFolder() = plat::GetCurrentDirectory(); }

const std::string& GetStartFolder() { return StartFolder(); }

std::string ResolvePackPath(std::string_view name) {
    const std::string directory = plat::GbkUpper(GetDirectoryPart(name));
    std::optional<std::string> pack = CurrentThreadPack();
    if (!pack) return {};
    const std::string prefix = plat::GbkUpper(PackFolderOf(*pack));
    // a name that already names the pack's folder is used as it is
    if (directory.find(prefix) != std::string::npos) return std::string(name);
    return prefix + std::string(name);
}

bool IsPlainPackName(std::string_view name) {
    if (name.empty() || name.front() == '\\' || name.front() == '/') return false;
    return name.find("..") == std::string_view::npos && name.find(':') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string GetDirectoryPart(std::string_view path) {
    const size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

void CopyDirectoryPart(char* destination, size_t destinationSize, const char* path) {
    if (destinationSize == 0) return;
    const std::string directory = GetDirectoryPart(path);
    // One byte is kept back for the terminator.
    const size_t n = std::min(directory.size(), destinationSize - 1);
    std::memcpy(destination, directory.data(), n);
    destination[n] = '\0';
}

std::string PackFolderOf(std::string_view packName) {
    const size_t dot = packName.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(packName.substr(0, dot)) + '\\';
}
