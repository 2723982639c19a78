/*
 * Serializes a table held in memory into one binary string: signature, version and counts, then
 * column names, column types and the cells row by row, with names, types and cells all going
 * through one length-prefixing helper.
 */
#include "DomWriter.h"

#include <algorithm>

#include "ByteAppend.h"

namespace {

void AppendDomText(std::string& out, const std::string& text) {
    const size_t n = std::min<size_t>(text.size(), 0xFFFF);
    AppendLe16(out, static_cast<uint16_t>(n));
    out.append(text, 0, n);
}

}  // namespace

std::string WriteDomFile(const std::vector<DomColumn>& columns, const std::vector<std::vector<std::string>>& rows,
                         uint16_t version) {
    std::string out = "LMDOM";  // the signature is not checked
    AppendLe16(out, version);
    // The stored count is one above the number of columns given: three columns write 4, followed
    // by three names and three types.
    AppendLe32(out, static_cast<uint32_t>(columns.size() + 1));
    AppendLe32(out, static_cast<uint32_t>(rows.size()));
    for (const DomColumn& column : columns) AppendDomText(out, column.name);
    for (const DomColumn& column : columns) AppendDomText(out, column.type);
    static const std::string empty;
    for (const std::vector<std::string>& row : rows)
        for (size_t c = 0; c < columns.size(); ++c) AppendDomText(out, c < row.size() ? row[c] : empty);
    return out;
}
