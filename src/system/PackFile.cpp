/*
 * Serves a file either from an archive entry copied whole into memory or from the disk through
 * CDiskFile. Open resolves the name and tries the archive first; a set m_pEntry then makes the
 * reading and seeking methods work on m_copy and m_nPos instead of the base class. The free
 * functions at the end open, read and close in one go, and differ in how they report a short read.
 */
#include "system/PackFile.h"

#include "system/RuntimeLog.h"

#include "system/ArcFile.h"
#include "system/ArcScramble.h"
#include "system/PackTable.h"

#include <algorithm>
#include <cstring>

bool CPackFile::Open(const std::string& name) {
    Close();
    // empty when the thread has no pack; names of 260 characters or more are refused
    const std::string resolved = ResolvePackPath(name);
    if (resolved.empty() || resolved.size() > CArcFile::MAX_PATH_CHARS) return false;
    if (const ArcEntry* entry = CArcFile::FindEntry(resolved)) {
        // LoadEntry works from m_pEntry, so it is set first. If loading fails, Close clears it
        // again, and the disk is not tried for a name the archive holds.
        m_pEntry = entry;
        if (!LoadEntry()) {
            Close();
            return false;
        }
        Rewind();
        return true;
    }
    return CDiskFile::Open(resolved);
}

bool CPackFile::LoadEntry() {
    if (!m_pEntry) return false;
    m_copy.clear();
    m_nPos = 0;
    CDiskFile* file = CArcFile::GetArcFile(*m_pEntry);
    if (!file) return false;
    std::vector<uint8_t> buffer(m_pEntry->size);
    // an explicit offset: the archive files are shared by every loading thread
    if (!file->ReadAt(m_pEntry->offset, buffer.data(), m_pEntry->size)) return false;
    // The body lies between 4 bytes at either end, so a scrambled entry of 100 bytes leaves 92,
    // and GetSize reports 92.
    if (ArcScramble::IsScrambledEntry(buffer.data(), buffer.size())) {
        m_copy.assign(buffer.begin() + 4, buffer.end() - 4);
        ArcScramble::UnscrambleEntryBody(m_copy.data(), m_copy.size());
    } else {
        m_copy = std::move(buffer);
    }
    return true;
}

void CPackFile::Close() {
    if (InArchive()) {
        m_pEntry = nullptr;
        m_copy = {};
        m_nPos = 0;
    } else {
        CDiskFile::Close();
    }
}

uint32_t CPackFile::GetSize() {
    // The copy always holds the entry's bytes once loaded (an empty scrambled entry included).
    return InArchive() ? static_cast<uint32_t>(m_copy.size()) : CDiskFile::GetSize();
}

uint32_t CPackFile::Read(void* destination, uint32_t count) {
    if (!InArchive()) return CDiskFile::Read(destination, count);
    // Seek keeps m_nPos within the copy, so this cannot wrap below zero. At position 8 of 10, a
    // request for 5 bytes yields 2.
    const uint32_t left = static_cast<uint32_t>(m_copy.size()) - m_nPos;
    const uint32_t n = std::min(count, left);
    if (n != 0) std::memcpy(destination, m_copy.data() + m_nPos, n);
    m_nPos += n;
    return n;
}

// Writing is refused for a disk file too, with 0 as the count written.
uint32_t CPackFile::Write(const void*, uint32_t) { return 0; }
uint32_t CPackFile::WriteByte(uint8_t) { return 0; }
uint32_t CPackFile::WriteShort(uint16_t) { return 0; }
uint32_t CPackFile::WriteInt(uint32_t) { return 0; }

uint32_t CPackFile::Tell() { return InArchive() ? m_nPos : CDiskFile::Tell(); }

uint32_t CPackFile::Seek(int32_t distance, uint32_t origin) {
    if (!InArchive()) return CDiskFile::Seek(distance, origin);
    const int64_t size = GetSize();
    // Signed 64-bit arithmetic lets a position go below zero or past the end before it is clamped.
    // With 100 bytes, FILE_SEEK_END and 10 give 90.
    int64_t pos = m_nPos;
    if (origin == FILE_SEEK_BEGIN)
        pos = distance;
    else if (origin == FILE_SEEK_CURRENT)
        pos += distance;
    else if (origin == FILE_SEEK_END)
        pos = size - distance;  // counted back from the end
    m_nPos = static_cast<uint32_t>(std::clamp<int64_t>(pos, 0, size));
    return 0;
}

bool CPackFile::IsOpen() { return InArchive() || CDiskFile::IsOpen(); }

namespace {

enum class PackRead { NotOpened, Short, Whole };

PackRead ReadWholePackFile(const std::string& name, std::vector<uint8_t>& data) {
    CPackFile file;
    if (!file.Open(name)) return PackRead::NotOpened;
    // An empty file counts as whole without a Read call. When Open fails, `data` keeps its old
    // contents.
    data.resize(file.GetSize());
    const uint32_t size = static_cast<uint32_t>(data.size());
    const bool whole = size == 0 || file.Read(data.data(), size) == size;
    file.Close();
    return whole ? PackRead::Whole : PackRead::Short;
}

}  // namespace

bool ReadPackFile(const std::string& name, std::vector<uint8_t>& data) {
    const PackRead result = ReadWholePackFile(name, data);
    if (result == PackRead::Short) THROW_ERROR("ReadPackFile", "short read %s", name.c_str());
    return result == PackRead::Whole;
}

bool ReadPackFileBytes(const std::string& name, std::vector<uint8_t>& bytes) {
    if (ReadWholePackFile(name, bytes) == PackRead::Whole) return true;
    bytes.clear();
    return false;
}
