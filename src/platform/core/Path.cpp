#include "platform/core/Path.h"

#include "platform/core/Gbk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace plat {
namespace {

std::string ToSlashes(std::string_view windowsName) {
    std::string name(windowsName);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The existing entry of `dir` that `component` names: itself if it exists as written, otherwise
// the first (in byte order, so the choice is stable) entry equal to it ignoring ASCII case.
// Empty when there is none.
std::string FindEntry(const fs::path& dir, const std::string& component) {
    std::error_code ec;
    if (fs::exists(dir / component, ec)) return component;
    std::string wanted = GbkUpper(component);
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (GbkUpper(entry) == wanted) matches.push_back(std::move(entry));
    }
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end());
}

// "/a/b/" and "/a/b" name the same folder; lexically_relative would tell them apart.
fs::path WithoutTrailingSeparator(const fs::path& p) {
    return (!p.has_filename() && p != p.root_path()) ? p.parent_path() : p;
}

}  // namespace

std::string ResolveGamePath(std::string_view windowsName) {
    std::string name = ToSlashes(windowsName);
    if (name.empty()) return name;

    const bool absolute = name.front() == '/';
    fs::path dir = absolute ? fs::path("/") : fs::path(".");
    std::string result = absolute ? "/" : "";
    bool lookup = true;  // false once a component is missing: nothing below it can exist
    bool firstComponent = true;

    size_t pos = 0;
    while (pos < name.size()) {
        size_t slash = std::min(name.find('/', pos), name.size());
        std::string component = name.substr(pos, slash - pos);
        pos = slash + 1;
        if (component != "." && component != "..") {
            // Windows drops trailing blanks and dots: "defaultlog.xml " is "DefaultLog.xml".
            component.erase(component.find_last_not_of(" .") + 1);
        }
        if (component.empty()) continue;  // leading or doubled separators
        if (lookup && component != "." && component != "..") {
            std::string found = FindEntry(dir, component);
            if (found.empty()) {
                lookup = false;
            } else {
                component = std::move(found);
            }
        }
        if (!firstComponent) result += '/';
        firstComponent = false;
        result += component;
        dir /= component;
    }
    if (name.back() == '/' && !firstComponent) result += '/';
    return result;
}

std::string GetCurrentDirectory() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : cwd.string();
}

bool SetCurrentDirectory(std::string_view windowsName) {
    std::error_code ec;
    fs::current_path(ResolveGamePath(windowsName), ec);
    return !ec;
}

bool IsInsideFolder(std::string_view root, std::string_view windowsName) {
    // A NUL would cut the name short where the file is opened; a drive or device name ("C:")
    // means somewhere outside the game folder.
    if (windowsName.find('\0') != std::string_view::npos) return false;
    std::string name = ToSlashes(windowsName);
    if (name.empty()) return true;  // the root itself
    size_t colon = name.find(':');
    if (colon != std::string::npos && colon < name.find('/')) return false;

    std::error_code ec;
    fs::path base = fs::absolute(fs::path(ToSlashes(root)), ec);
    if (ec) return false;
    base = WithoutTrailingSeparator(base.lexically_normal());
    fs::path full = (name.front() == '/' ? fs::path(name) : base / name).lexically_normal();
    full = WithoutTrailingSeparator(full);
    fs::path rel = full.lexically_relative(base);
    if (rel.empty()) return false;
    return *rel.begin() != "..";
}

}  // namespace plat
