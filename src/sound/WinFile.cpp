/*
 * Gives one reading interface over two sources, a disk file opened by OpenRead or a caller's
 * memory image set by AttachMemory. m_memoryMode decides which one the reads, Remaining and the
 * absolute and relative seeks use. The mode stays on until Close, so OpenRead after AttachMemory
 * needs a Close in between.
 */
#include "sound/WinFile.h"

#include <algorithm>
#include <cstring>

CWinFile::~CWinFile() {
    CloseFile();
}

bool CWinFile::OpenRead(std::string_view name) {
    CloseFile();
    if (!m_disk.Open(std::string(name))) return false;
    m_path.assign(name);
    return true;
}

// A null image gets length 0, so reads and Remaining find nothing.
void CWinFile::AttachMemory(const uint8_t* image, uint32_t length) {
    m_memoryMode = true;
    m_image = image;
    m_memLength = image ? length : 0;
    m_memPos = 0;
}

bool CWinFile::IsOpen() const { return m_memoryMode ? m_image != nullptr : m_disk.IsOpen(); }

uint32_t CWinFile::Read(void* buffer, uint32_t n) {
    if (!buffer || n == 0) return 0;
    if (m_memoryMode) {
        if (!m_image || m_memPos >= m_memLength) return 0;
        // Subtracting cannot wrap, since the position was just found below the length.
        uint32_t take = std::min(n, m_memLength - m_memPos);
        std::memcpy(buffer, m_image + m_memPos, take);
        m_memPos += take;
        return take;
    }
    return m_disk.Read(buffer, n);
}

bool CWinFile::ReadExact(void* buffer, uint32_t n) {
    if (m_memoryMode) {
        if (!buffer || !m_image || m_memPos >= m_memLength) return false;
        Read(buffer, n);
        return true;
    }
    return Read(buffer, n) == n;
}

// Works on the disk file alone. The distance must fit the signed 32 bits that the disk seek takes.
bool CWinFile::SeekTo(int64_t distance, SeekMethod method) {
    if (!m_disk.IsOpen() || distance < INT32_MIN || distance > INT32_MAX) return false;
    uint32_t origin = method == SEEK_BEGIN ? FILE_SEEK_BEGIN : method == SEEK_CURRENT ? FILE_SEEK_CURRENT : FILE_SEEK_END;
    return m_disk.Seek(static_cast<int32_t>(distance), origin) != CDiskFile::INVALID_SEEK;
}

bool CWinFile::SeekAbsolute(uint32_t offset) {
    if (m_memoryMode) {
        // Not checked here: an offset past the end makes later reads return nothing.
        m_memPos = offset;
        return true;
    }
    return SeekTo(offset, SEEK_BEGIN);
}

bool CWinFile::SeekRelative(int64_t distance) {
    if (m_memoryMode) {
        int64_t to = static_cast<int64_t>(m_memPos) + distance;
        // Out of the image the position sticks at its end: every later read then fails.
        m_memPos = static_cast<uint32_t>(std::clamp<int64_t>(to, 0, m_memLength));
        return to >= 0 && to <= m_memLength;
    }
    return SeekTo(distance, SEEK_CURRENT);
}

uint64_t CWinFile::Remaining() const {
    if (m_memoryMode) return m_image && m_memPos < m_memLength ? m_memLength - m_memPos : 0;
    if (!m_disk.IsOpen()) return 0;
    uint64_t size = m_disk.GetSize64();
    uint64_t pos = m_disk.Tell();
    return size > pos ? size - pos : 0;
}

// Leaves memory mode and the attached image untouched; Close ends those.
void CWinFile::CloseFile() {
    m_disk.Close();
    m_path.clear();
}

const uint8_t* CWinFile::Close() {
    CloseFile();
    // Saved before the members are cleared, so that the caller gets it back.
    const uint8_t* image = m_image;
    m_memoryMode = false;
    m_image = nullptr;
    m_memPos = 0;
    m_memLength = 0;
    return image;
}
