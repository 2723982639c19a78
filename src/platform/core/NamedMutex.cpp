#include "platform/core/NamedMutex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

// Mutex names may hold '\' ("Global\...") or GBK bytes; anything but plain letters, digits, '-'
// and '.' is written as _XX so that distinct names never share a file.
std::string LockFileName(std::string_view name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     (c == '.' && !out.empty());
        if (plain) {
            out += ch;
        } else {
            out += '_';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out + ".lock";
}

// The /tmp fallback is shared with every user: only a real folder of ours, closed to others, will do.
bool IsPrivateFolder(const std::string& folder) {
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

}  // namespace

std::string NamedMutex::LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return runtime;
    return "/tmp/lumen-" + std::to_string(getuid());
}

NamedMutex::NamedMutex(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool shared = !(runtime && runtime[0] == '/');
    std::string folder = LockFolder();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (shared && !IsPrivateFolder(folder)) return;

    m_fd = open((folder + "/" + LockFileName(name)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) return;
    m_valid = true;
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Held elsewhere: like a second CreateMutex we get the flag, not the ownership.
        m_alreadyExisted = true;
        close(m_fd);
        m_fd = -1;
    }
}

NamedMutex::~NamedMutex() {
    // The file stays: removing it would let a newcomer lock a fresh file while an old holder
    // still has the unlinked one.
    if (m_fd >= 0) close(m_fd);
}

}  // namespace plat
