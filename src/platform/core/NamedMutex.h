// Stand-in for a named Win32 mutex, used for the single-instance check: a lock file in the user's
// runtime folder, held with flock for the object's life. Like CreateMutex, creating one whose
// name another holder (this process or another) already has still succeeds and reports that it
// already existed.
#pragma once

#include <string>
#include <string_view>

namespace plat {

class NamedMutex {
public:
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // The Win32 "already exists" flag: someone else holds a mutex of this name.
    bool AlreadyExisted() const { return m_alreadyExisted; }
    // False when the lock file could not be made at all (no usable runtime folder).
    bool IsValid() const { return m_valid; }

    // The folder the lock files live in: $XDG_RUNTIME_DIR, else /tmp/lumen-<uid>.
    static std::string LockFolder();

private:
    int m_fd = -1;
    bool m_valid = false;
    bool m_alreadyExisted = false;
};

}  // namespace plat
