/*
 * Fills index and texts in one pass, so the nth id always belongs to the nth 128-byte record.
 */
#include "ProifoWriter.h"

#include "ByteWriter.h"

ProifoFiles WriteProifo(const std::vector<std::pair<uint32_t, std::string>>& entries) {
    CByteWriter index, texts;
    index.U32(uint32_t(entries.size()));
    for (const auto& [id, text] : entries) {
        index.U32(id);
        texts.Text(text, 128);
    }
    return ProifoFiles{index.Data(), texts.Data()};
}
