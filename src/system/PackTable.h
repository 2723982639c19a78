// Per-thread pack selection: each thread chooses the archive folder ("Datas\UI.bin" stands for
// the folder DATAS\UI\) in which CPackFile::Open resolves its relative names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Stores the pack as the calling thread's (replacing an earlier one).
void SelectPack(std::string_view packName);
// Selects the start folder + ".bin": relative names then resolve to files under the start folder.
void ResetPack();
// Drops the calling thread's pack, as a worker thread does before it ends.
void ForgetPack();

// Selects a pack for the calling thread while it lives, then gives the thread back the pack it
// had (or none): for a file read at any moment, whatever pack the screen selected last.
class CPackScope {
public:
    explicit CPackScope(std::string_view packName);
    ~CPackScope();
    CPackScope(const CPackScope&) = delete;
    CPackScope& operator=(const CPackScope&) = delete;

private:
    std::optional<std::string> m_previous;
};
// Records the current folder as the start folder.
void RememberStartFolder();
const std::string& GetStartFolder();

// The name CPackFile::Open looks up for `name`; empty when the calling thread has no pack.
std::string ResolvePackPath(std::string_view name);

// A file name taken from a data table stays inside its pack: not empty, no ".." anywhere, no
// leading '\' or '/', no drive or device (':') and no NUL.
bool IsPlainPackName(std::string_view name);

// The part of a path up to and including its last '/' or '\'; empty when it has neither.
std::string GetDirectoryPart(std::string_view path);
// The same into a buffer of `destinationSize` bytes, cut to fit and always terminated.
void CopyDirectoryPart(char* destination, size_t destinationSize, const char* path);
// The pack name cut at its last '.' with a '\' in its place (Datas\UI.bin gives Datas\UI\);
// empty when it has no '.'.
std::string PackFolderOf(std::string_view packName);
