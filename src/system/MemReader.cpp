/*
 * Walks a caller's memory block with one position shared by Read, ReadLine and Seek. Attach must
 * come first and resets that position; the block has to outlive the reading, as only its pointer
 * is kept.
 */
#include "system/MemReader.h"

#include <algorithm>
#include <cstring>

void CMemReader::Attach(const void* data, uint32_t size) {
    m_pData = static_cast<const uint8_t*>(data);
    m_nSize = data ? size : 0;
    m_nPos = 0;
}

uint32_t CMemReader::Read(void* destination, uint32_t count) {
    if (m_nPos >= m_nSize) return 0;
    // The check above keeps this subtraction from wrapping; a short block gives a short count.
    const uint32_t n = std::min(count, m_nSize - m_nPos);
    std::memcpy(destination, m_pData + m_nPos, n);
    m_nPos += n;
    return n;
}

bool CMemReader::ReadLine(char (&line)[LINE_SIZE]) {
    if (m_nPos >= m_nSize) return false;
    std::memset(line, 0, LINE_SIZE);
    uint32_t chars = 0;
    uint32_t i = m_nPos;
    // The position follows the bytes actually consumed, so LF-only text reads as well as CR LF.
    while (i < m_nSize && m_pData[i] != 0) {
        const char c = static_cast<char>(m_pData[i++]);
        if (c == '\r') continue;
        if (c == '\n') {
            if (chars == 0) continue;  // an empty line
            m_nPos = i;
            return true;
        }
        // The count runs on past the buffer while excess characters are dropped, and the cleared
        // last byte stays as terminator.
        if (chars < LINE_SIZE - 1) line[chars] = c;
        ++chars;
    }
    // Only line breaks were left, so the position stays where it was.
    if (chars == 0) return false;
    m_nPos = i;
    return true;
}

// The result is not held to the block's size; past the end, reads return nothing. A negative move
// works through unsigned wrap: 10 with -4 gives 6.
uint32_t CMemReader::Seek(int32_t distance, uint32_t origin) {
    if (origin == FILE_SEEK_BEGIN)
        m_nPos = static_cast<uint32_t>(distance);
    else if (origin == FILE_SEEK_CURRENT)
        m_nPos += static_cast<uint32_t>(distance);
    else
        m_nPos = m_nSize;
    return m_nPos;
}
