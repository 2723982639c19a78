#include "platform/core/Path.h"

#include "platform/core/Gbk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace fs = std::filesystem;

namespace plat {
namespace {

std::string ToSlashes(std::string_view windowsName) {
    std::string name(windowsName);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// What a case-insensitive lookup needs of a folder: for each upper-cased name, the first entry
// (in byte order, so the choice is stable) that folds to it.
using FolderNames = std::unordered_map<std::string, std::string>;

FolderNames ListFolder(const fs::path& dir) {
    FolderNames names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        auto [at, added] = names.try_emplace(GbkUpper(entry), entry);
        if (!added && entry < at->second) at->second = std::move(entry);
    }
    return names;
}

// Listings of folders already read, known by device and inode (the current folder may change)
// and kept while the folder's modification time stays: a start-up asks the same folders hundreds
// of times, and reading a folder for each name made the lookups most of its time. A listing is
// kept only once its folder is older than the file system's timestamp step, so a change made
// in the same step as the listing cannot hide behind an unchanged time: a clock tick where the
// times have nanoseconds, two seconds where they have none (the coarsest we may run on).
struct FolderKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderKey& other) const { return device == other.device && inode == other.inode; }
};
struct FolderKeyHash {
    size_t operator()(const FolderKey& key) const {
        return std::hash<uint64_t>()(uint64_t(key.device) * 1000003u ^ uint64_t(key.inode));
    }
};
struct FolderListing {
    timespec modified{};
    std::shared_ptr<const FolderNames> names;
};

constexpr size_t kMaxListedFolders = 512;

bool OlderThanItsTimestampStep(const timespec& modified) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t step = modified.tv_nsec == 0 ? 2'000'000'000 : 50'000'000;
    const int64_t age =
        (int64_t(now.tv_sec) - int64_t(modified.tv_sec)) * 1'000'000'000 + (now.tv_nsec - modified.tv_nsec);
    return age > step;
}

std::mutex g_listingMutex;
std::unordered_map<FolderKey, FolderListing, FolderKeyHash> g_listings;

std::shared_ptr<const FolderNames> FolderNamesOf(const fs::path& dir) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::make_shared<const FolderNames>();
    const FolderKey key{info.st_dev, info.st_ino};
    {
        std::lock_guard<std::mutex> lock(g_listingMutex);
        auto at = g_listings.find(key);
        if (at != g_listings.end() && at->second.modified.tv_sec == info.st_mtim.tv_sec &&
            at->second.modified.tv_nsec == info.st_mtim.tv_nsec)
            return at->second.names;
    }
    auto names = std::make_shared<const FolderNames>(ListFolder(dir));
    if (OlderThanItsTimestampStep(info.st_mtim)) {
        std::lock_guard<std::mutex> lock(g_listingMutex);
        if (g_listings.size() >= kMaxListedFolders) g_listings.clear();
        g_listings[key] = FolderListing{info.st_mtim, names};
    }
    return names;
}

// The existing entry of `dir` that `component` names: itself if it exists as written, otherwise
// the first (in byte order) entry equal to it ignoring ASCII case. Empty when there is none.
std::string FindEntry(const fs::path& dir, const std::string& component) {
    std::error_code ec;
    if (fs::exists(dir / component, ec)) return component;
    const std::shared_ptr<const FolderNames> names = FolderNamesOf(dir);
    auto at = names->find(GbkUpper(component));
    return at == names->end() ? std::string() : at->second;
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
