/*
 * Keeps typed values in an escaped text file that is parsed anew for each read and write, so
 * nothing is cached between calls. Getters go through Get, which loads the sections, finds the
 * value and returns a copy; setters go through Set, which loads, changes and saves under a lock
 * file. Key and value names are compared without regard to case, and a value read as the wrong
 * type counts as absent. One process-wide mutex guards the path override and keeps threads from
 * interleaving their file access.
 */
#include "platform/core/Registry.h"

#include "platform/core/Gbk.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// File layout:
//   [HKLM\Software\Tolq\Lumenstep]
//   Path=sz:/home/player/lumen
//   [HKCU\Software\GNU\Xvid]
//   display_status=dword:00000000
// Bytes that would break the layout (line ends, '%', '=', brackets, comment marks) are written
// as %XX, so any GBK value round-trips.

namespace plat {
namespace {

enum class ValueType { String, Dword };

// The type says which payload counts: text for String, dword for Dword. The other one stays at its
// default and is not saved.
struct Value {
    std::string name;
    ValueType type;
    std::string text;
    uint32_t dword = 0;
};

struct Section {
    std::string key;  // "HKLM\Software\..."
    std::vector<Value> values;
};

// Guards g_fileOverride and the file access of this process. It is not recursive, so code that
// holds it calls CurrentFile, not GetRegistryFile, which would lock it again.
std::mutex g_mutex;
std::string g_fileOverride;

// A relative XDG_CONFIG_HOME is ignored, as it would make the location depend on the current
// folder. HOME comes next, then the user's password entry for processes started without HOME.
std::string DefaultRegistryFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/lumen/registry.ini";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0]) {
        home = env;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home + "/.config/lumen/registry.ini";
}

// Reads g_fileOverride without locking, so the caller must hold g_mutex.
std::string CurrentFile() { return g_fileOverride.empty() ? DefaultRegistryFile() : g_fileOverride; }

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || c == ';' || c == '#';
}

// Works byte by byte: '=' (0x3D) becomes "%3D". A GBK trail byte can equal '[' or ']' and is then
// escaped too, which is harmless because Unescape restores the same byte.
std::string Escape(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A '%' without two hex digits after it is kept as it stands, so a hand-written "50%" survives.
// "%3D" gives 3 * 16 + 13 = 61, which is '='.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Registry names ignore case (ASCII letters; GBK characters have none).
bool SameName(std::string_view a, std::string_view b) { return a.size() == b.size() && GbkUpper(a) == GbkUpper(b); }

// Joins root and subkey with exactly one separator added when needed and drops trailing ones, so
// "Software\X", "\Software\X" and "Software\X\" all give "HKLM\Software\X". The size limit of 4
// keeps the root name itself whole.
std::string KeyName(RegRoot root, std::string_view subkey) {
    std::string key = root == RegRoot::LocalMachine ? "HKLM" : "HKCU";
    if (!subkey.empty() && subkey.front() != '\\') key += '\\';
    key += subkey;
    while (key.size() > 4 && key.back() == '\\') key.pop_back();
    return key;
}

// Hex without a prefix, in either case: "0000001f" gives 31. Eight digits fill 32 bits exactly, so
// the length limit also rules out overflow.
std::optional<uint32_t> ParseDword(std::string_view text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

// Lines that do not parse are dropped: a damaged file loses them, never the whole registry.
std::vector<Section> Load(const std::string& file) {
    // A file that does not exist yet fails to open, the loop reads nothing and the registry is
    // simply empty, which is what the first Set relies on.
    std::vector<Section> sections;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so a file edited with Windows line ends still carries the '\r'
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2) continue;
            sections.push_back({Unescape(std::string_view(line).substr(1, line.size() - 2)), {}});
            continue;
        }
        // The first '=' is the separator, because Escape never leaves a raw one in a name. Values
        // ahead of the first section header have no key and are dropped.
        size_t eq = line.find('=');
        if (eq == std::string::npos || sections.empty()) continue;
        std::string_view rest = std::string_view(line).substr(eq + 1);
        Value value{Unescape(std::string_view(line).substr(0, eq)), ValueType::String, {}, 0};
        if (rest.substr(0, 3) == "sz:") {
            value.text = Unescape(rest.substr(3));
        } else if (rest.substr(0, 6) == "dword:") {
            auto dword = ParseDword(rest.substr(6));
            if (!dword) continue;
            value.type = ValueType::Dword;
            value.dword = *dword;
        } else {
            continue;
        }
        sections.back().values.push_back(std::move(value));
    }
    return sections;
}

// Writes a temporary file beside the target and renames it over the old one. Lines that Load
// dropped are not in the sections, so they disappear from the file with the next save.
bool Save(const std::string& file, const std::vector<Section>& sections) {
    std::ostringstream text;
    for (const Section& section : sections) {
        text << '[' << Escape(section.key) << "]\n";
        for (const Value& value : section.values) {
            text << Escape(value.name) << '=';
            if (value.type == ValueType::String) {
                text << "sz:" << Escape(value.text) << '\n';
            } else {
                // Eight digits and the terminator fit easily, and eight is also the most
                // ParseDword accepts.
                char hex[16];
                std::snprintf(hex, sizeof(hex), "%08x", value.dword);
                text << "dword:" << hex << '\n';
            }
        }
    }
    const std::string data = text.str();

    // Readers see the old file or the new one, never half of it.
    std::string temp = file + ".tmp" + std::to_string(getpid());
    // The process id keeps the name apart from other processes, and g_mutex keeps threads of this
    // one from sharing it. Mode 0600 leaves the file readable by its owner alone.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < data.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped; the
        // length check below catches an early end.
        ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Synced before the rename, so that the new name does not come to point at data that never
    // reached the disk.
    bool ok = written == data.size() && fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when writing
    // failed.
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), file.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

// If a file holds the same key twice, the search goes on into the later section when the earlier
// one lacks the name. The result points into `sections` and lives no longer than it does.
const Value* Find(const std::vector<Section>& sections, const std::string& key, std::string_view name) {
    for (const Section& section : sections) {
        if (!SameName(section.key, key)) continue;
        for (const Value& value : section.values) {
            if (SameName(value.name, name)) return &value;
        }
    }
    return nullptr;
}

std::optional<Value> Get(RegRoot root, std::string_view subkey, std::string_view name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto sections = Load(CurrentFile());
    const Value* value = Find(sections, KeyName(root, subkey), name);
    if (!value) return std::nullopt;
    // Copied out, since the pointer refers to the local sections.
    return *value;
}

// Another process may write between our read and our rename: a lock file beside the registry
// serialises the read-change-write of every writer.
class WriterLock {
public:
    // The lock sits on its own file because Save replaces the registry by rename: a lock on the
    // registry would stay with the old file while the next writer locked the new one. flock blocks
    // until the other writer is done.
    explicit WriterLock(const std::string& file) {
        m_fd = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0) flock(m_fd, LOCK_EX);
    }
    // Closing the descriptor releases the lock. The lock file stays on disk for the next writer.
    ~WriterLock() {
        if (m_fd >= 0) close(m_fd);
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Creates the folder, section and value as needed. The mutex orders threads, the lock file orders
// processes, and both are held until Save has finished.
bool Set(RegRoot root, std::string_view subkey, Value value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string file = CurrentFile();
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    // An error here is not thrown; without the folder the lock file cannot be opened, and Set
    // returns false.
    if (!parent.empty()) fs::create_directories(parent, ec);
    WriterLock writerLock(file);
    if (!writerLock.Held()) return false;

    // Loaded only once the lock is held; an earlier copy could write back values another process
    // has since changed.
    auto sections = Load(file);
    const std::string key = KeyName(root, subkey);
    Section* section = nullptr;
    for (Section& s : sections) {
        if (SameName(s.key, key)) {
            section = &s;
            break;
        }
    }
    if (!section) {
        sections.push_back({key, {}});
        // Taken after the push_back, which may move the sections in memory.
        section = &sections.back();
    }
    bool replaced = false;
    for (Value& existing : section->values) {
        if (SameName(existing.name, value.name)) {
            // Must come before the move, which would otherwise carry the caller's spelling into
            // the stored value.
            value.name = existing.name;  // keep the spelling it was created with
            existing = std::move(value);
            replaced = true;
            break;
        }
    }
    if (!replaced) section->values.push_back(std::move(value));
    return Save(file, sections);
}

}  // namespace

std::optional<std::string> RegGetString(RegRoot root, std::string_view subkey, std::string_view name) {
    auto value = Get(root, subkey, name);
    if (!value || value->type != ValueType::String) return std::nullopt;
    return value->text;
}

std::optional<uint32_t> RegGetDword(RegRoot root, std::string_view subkey, std::string_view name) {
    auto value = Get(root, subkey, name);
    if (!value || value->type != ValueType::Dword) return std::nullopt;
    return value->dword;
}

bool RegSetString(RegRoot root, std::string_view subkey, std::string_view name, std::string_view value) {
    return Set(root, subkey, Value{std::string(name), ValueType::String, std::string(value), 0});
}

bool RegSetDword(RegRoot root, std::string_view subkey, std::string_view name, uint32_t value) {
    return Set(root, subkey, Value{std::string(name), ValueType::Dword, {}, value});
}

void SetRegistryFile(std::string path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fileOverride = std::move(path);
}

std::string GetRegistryFile() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return CurrentFile();
}

}  // namespace plat
