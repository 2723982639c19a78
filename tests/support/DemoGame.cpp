#include "DemoGame.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "DemoFolder.h"
#include "TempFolder.h"
#include "platform/core/Registry.h"

namespace {

using DemoLayouts = std::vector<std::pair<std::string, std::string>>;

// Holds an exclusive lock on a file for its lifetime (released by the kernel if the process dies).
class DemoCacheLock {
public:
    explicit DemoCacheLock(const std::string& path) : m_fd(open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~DemoCacheLock() {
        if (m_fd >= 0) close(m_fd);
    }
    DemoCacheLock(const DemoCacheLock&) = delete;
    DemoCacheLock& operator=(const DemoCacheLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

uint64_t DemoLayoutsHash(const DemoLayouts& layouts) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    auto mix = [&hash](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xFF) * 1099511628211ull;  // keeps ("ab","c") apart from ("a","bc")
    };
    for (const auto& layout : layouts) {
        mix(layout.first);
        mix(layout.second);
    }
    return hash;
}

// The demo game made once for every process of one test program build: the suites' entries (the
// tour groups, the shards) are processes of the same program, and each would otherwise spend
// seconds of sanitized time drawing the same pictures. The folder sits beside the program and is
// named for the program's own file, so a rebuilt program makes it anew.
std::string SharedDemoFolder(const DemoLayouts& extraLayouts, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto size = fs::file_size(exe, ec);
    if (ec) return {};
    const auto stamp = fs::last_write_time(exe, ec).time_since_epoch().count();
    if (ec) return {};
    const fs::path cache = exe.parent_path() / "demo-cache";
    fs::create_directories(cache, ec);
    if (ec) return {};
    const std::string prefix = exe.filename().string() + "-";
    char key[96];
    std::snprintf(key, sizeof(key), "%ju-%jd-%016jx", static_cast<uintmax_t>(size), static_cast<intmax_t>(stamp),
                  static_cast<uintmax_t>(DemoLayoutsHash(extraLayouts)));
    const fs::path made = cache / (prefix + key);

    DemoCacheLock lock((cache / (prefix + "lock")).string());
    if (!lock.Held()) return {};
    if (fs::exists(made / ".complete", ec)) return made.string();
    // Folders of an earlier build of this program are of no more use.
    const std::string current = exe.filename().string() + "-" + std::to_string(size) + "-" + std::to_string(stamp) + "-";
    for (const auto& entry : fs::directory_iterator(cache, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name != prefix + "lock" && name.rfind(current, 0) != 0)
            fs::remove_all(entry.path(), ec);
    }
    const fs::path building = made.string() + ".part";
    fs::remove_all(building, ec);
    fs::remove_all(made, ec);
    if (!WriteDemoFolder(building.string(), error, extraLayouts)) return {};
    std::ofstream(building / ".complete").put('1');
    fs::rename(building, made, ec);
    if (ec) return {};
    return made.string();
}

}  // namespace

bool CopyDemoFolder(const std::string& folder, std::string* error, const DemoLayouts& extraLayouts) {
    // Removed with the program's other statics at its end; used where no shared folder can be made.
    static std::mutex made_lock;
    static std::map<DemoLayouts, std::unique_ptr<TempFolder>> made;
    std::lock_guard<std::mutex> guard(made_lock);
    std::string source = SharedDemoFolder(extraLayouts, error);
    if (source.empty()) {
        if (error && !error->empty()) return false;
        std::unique_ptr<TempFolder>& own = made[extraLayouts];
        if (!own) {
            auto fresh = std::make_unique<TempFolder>();
            if (!WriteDemoFolder(fresh->Path(), error, extraLayouts)) return false;
            own = std::move(fresh);
        }
        source = own->Path();
    }
    std::error_code copyError;
    std::filesystem::create_directories(folder, copyError);
    std::filesystem::copy(source, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          copyError);
    if (!copyError) std::filesystem::remove(std::filesystem::path(folder) / ".complete", copyError);
    if (copyError) {
        if (error) *error = "cannot copy the demo game to " + folder + ": " + copyError.message();
        return false;
    }
    return true;
}

DemoGame::DemoGame(bool withGame) {
    if (withGame) {
        std::string error;
        if (!CopyDemoFolder(Path(), &error)) throw std::runtime_error(error);
    }
    plat::SetRegistryFile(Path() + "/registry.ini");
    setenv("LUMEN_VIDEO", "null", 1);
    setenv("LUMEN_AUDIO", "null", 1);
}

DemoGame::~DemoGame() {
    plat::SetRegistryFile("");
    unsetenv("LUMEN_FRAMES");
}

bool DemoGame::Has(const std::string& name) const { return std::filesystem::exists(Path() + "/" + name); }

std::string DemoGame::Read(const std::string& name) const {
    std::ifstream in(Path() + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
