/*
 * Keeps saved working folders in a last-in, first-out stack, so that nested visits unwind in
 * reverse order when each push has its own pop.
 */
#include "system/CurrentDirectory.h"

#include "platform/core/Path.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string>& FolderStack() {
    static std::vector<std::string> stack;
    return stack;
}

}  // namespace

void PushCurrentDirectory(std::string_view name) {
    // Saved even for an empty name, which changes no folder, so the matching pop still finds its
    // own entry.
    FolderStack().push_back(plat::GetCurrentDirectory());
    if (name.empty()) return;
    const size_t dot = name.find('.');
    const size_t separator = name.find_last_of("/\\");
    const bool hasSeparator = separator != std::string_view::npos;
    if (dot == std::string_view::npos || (hasSeparator && dot <= separator)) {
        plat::SetCurrentDirectory(name);
    } else if (hasSeparator) {
        plat::SetCurrentDirectory(FolderStack().back() + '\\' + std::string(name.substr(0, separator)));
    }
}

void PopCurrentDirectory() {
    if (FolderStack().empty()) return;
    plat::SetCurrentDirectory(FolderStack().back());
    FolderStack().pop_back();
}
