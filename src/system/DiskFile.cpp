/*
 * Wraps one POSIX descriptor as a game file whose multi-byte values are little-endian. Both ways
 * of opening go through OpenWithFlags, the one place that stores a descriptor in m_hFile; -1 there
 * means closed and is tested before the descriptor is used. Sequential reads and writes share the
 * kernel's file position, which Seek and Tell expose, while ReadAt brings its own offset. Nothing
 * is buffered here, so even a one-byte read is a system call.
 */
#include "system/DiskFile.h"

#include "platform/core/Path.h"
#include "system/LittleEndian.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads until `count` bytes are in or the file ends; -1 on an error.
int64_t ReadFully(int fd, uint8_t* destination, uint32_t count, int64_t offset) {
    uint32_t done = 0;
    while (done < count) {
        // pread leaves the file position alone, so the bytes already in are added to the offset by
        // hand; a negative offset picks plain read, which moves on by itself.
        ssize_t n = offset < 0 ? ::read(fd, destination + done, count - done)
                               : ::pread(fd, destination + done, count - done, offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

}  // namespace

CDiskFile::~CDiskFile() { CDiskFile::Close(); }

bool CDiskFile::OpenWithFlags(const std::string& name, int flags) {
    // Runs before the new open, so a failed call leaves the object closed rather than on its old
    // file.
    Close();
    std::string path = plat::ResolveGamePath(name);
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Folders open on Linux but not on Windows; only regular files are files here.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_hFile = fd;
    return true;
}

bool CDiskFile::Open(const std::string& name) { return OpenWithFlags(name, O_RDONLY); }

bool CDiskFile::OpenWrite(const std::string& name, int32_t mode) {
    if (!OpenWithFlags(name, mode == 1 ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY | O_CREAT)) return false;
    // The position is moved once, without O_APPEND, so a later Seek can still send writes into the
    // old content.
    if (mode == 2) ::lseek(m_hFile, 0, SEEK_END);
    return true;
}

void CDiskFile::Close() {
    if (m_hFile >= 0) ::close(m_hFile);
    m_hFile = -1;
}

uint64_t CDiskFile::GetSize64() {
    struct stat st {};
    if (m_hFile < 0 || ::fstat(m_hFile, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

uint32_t CDiskFile::GetSize() {
    uint64_t size = GetSize64();
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

uint32_t CDiskFile::Read(void* destination, uint32_t count) {
    if (m_hFile < 0 || count == 0) return 0;
    int64_t n = ReadFully(m_hFile, static_cast<uint8_t*>(destination), count, -1);
    return n < 0 ? 0 : static_cast<uint32_t>(n);
}

bool CDiskFile::ReadAt(uint64_t offset, void* destination, uint32_t count) {
    // Keeps offset + count within int64_t; a larger offset would turn negative in the cast and
    // make ReadFully read from the file position instead.
    if (m_hFile < 0 || offset > static_cast<uint64_t>(INT64_MAX) - count) return false;
    return ReadFully(m_hFile, static_cast<uint8_t*>(destination), count, static_cast<int64_t>(offset)) == count;
}

uint8_t CDiskFile::ReadByte() {
    uint8_t b[1] = {0};
    Read(b, 1);
    return b[0];
}

uint16_t CDiskFile::ReadShort() {
    uint8_t b[2] = {0, 0};
    Read(b, 2);
    return LoadLe16(b);
}

uint32_t CDiskFile::ReadInt() {
    // Zeroed because a short read goes unreported: if only the bytes 34 12 are left, the result is
    // 0x1234.
    uint8_t b[4] = {0, 0, 0, 0};
    Read(b, 4);
    return LoadLe32(b);
}

uint32_t CDiskFile::Write(const void* source, uint32_t count) {
    if (m_hFile < 0) return 0;
    const auto* p = static_cast<const uint8_t*>(source);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_hFile, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // A failure gives 0 even when earlier rounds wrote bytes; counting n == 0 as failure also
        // keeps the loop from spinning.
        if (n <= 0) return 0;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

uint32_t CDiskFile::WriteByte(uint8_t value) { return Write(&value, 1); }

uint32_t CDiskFile::WriteShort(uint16_t value) {
    uint8_t b[2];
    StoreLe16(b, value);
    return Write(b, 2);
}

uint32_t CDiskFile::WriteInt(uint32_t value) {
    uint8_t b[4];
    StoreLe32(b, value);
    return Write(b, 4);
}

uint32_t CDiskFile::Tell() {
    if (m_hFile < 0) return 0;
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    return pos < 0 ? 0 : static_cast<uint32_t>(pos);
}

uint32_t CDiskFile::Seek(int32_t distance, uint32_t origin) {
    if (m_hFile < 0) return 0;
    // origin is unsigned, so this one test keeps it inside WHENCE, whose order must match the
    // FILE_SEEK values.
    if (origin > FILE_SEEK_END) return INVALID_SEEK;
    static constexpr int WHENCE[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t pos = ::lseek(m_hFile, distance, WHENCE[origin]);
    return pos < 0 ? INVALID_SEEK : static_cast<uint32_t>(pos);
}

void CDiskFile::Rewind() { Seek(0, FILE_SEEK_BEGIN); }

void CDiskFile::SeekToEnd() { Seek(0, FILE_SEEK_END); }

bool CDiskFile::IsOpen() { return m_hFile >= 0; }
