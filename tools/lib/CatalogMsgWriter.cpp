/*
 * Builds catalogue messages by streaming a header and then the entries. The count in front is
 * taken from the list itself, so it matches the entries that follow, and an empty list gives just
 * the header.
 */
#include "CatalogMsgWriter.h"

using plat::CMsg;

CMsg ItemPageMsg(const std::vector<CatalogRow>& rows, bool more) {
    CMsg msg(5015);
    msg << static_cast<uint32_t>(rows.size()) << static_cast<uint8_t>(more ? 1 : 0);
    for (const CatalogRow& row : rows) {
        msg << row.recordId << row.onSale << row.itemId << row.currency << row.price << row.name;
        // Count and days are narrowed to 16 bits; the other fields go out in the type CatalogRow
        // declares, so changing a type there changes the message.
        msg << static_cast<uint16_t>(row.count) << static_cast<uint16_t>(row.days) << row.level << row.percent;
    }
    return msg;
}

CMsg SetPageMsg(uint32_t page, const std::vector<CatalogSet>& sets, bool more) {
    CMsg msg(5011);
    msg << page << static_cast<uint32_t>(sets.size()) << static_cast<uint8_t>(more ? 1 : 0);
    for (const CatalogSet& set : sets) {
        msg << set.setId;
        // The number of pieces is not written, so a reader has to know it beforehand.
        for (const CatalogPiece& piece : set.pieces)
            msg << piece.itemId << static_cast<uint16_t>(piece.count) << static_cast<uint16_t>(piece.days);
    }
    return msg;
}

CMsg StampMsg(uint32_t stamp, uint32_t download) {
    CMsg msg(5013);
    msg << stamp << uint32_t{0} << download << uint32_t{0};
    return msg;
}
