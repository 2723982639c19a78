#include "HallMsgWriter.h"

#include <algorithm>

using plat::CMsg;

namespace {

void WriteBagRecords(CMsg& m, const std::vector<ItemBagRecord>& records) {
    for (const ItemBagRecord& r : records)
        m << r.slot << r.itemId << r.count << r.state << r.term << r.valueD << r.text << r.valueC << r.valueF;
}

constexpr int32_t kLastPiece = 1;
constexpr int32_t kMorePieces = 2;

}  // namespace

CMsg ItemBagMsg(const std::vector<ItemBagRecord>& records, bool reset, bool more) {
    CMsg m(7001);
    m << static_cast<uint32_t>(records.size()) << static_cast<uint8_t>(reset ? 1 : 0);
    WriteBagRecords(m, records);
    return m << static_cast<uint8_t>(more ? 1 : 0);
}

CMsg ItemBagUpdateMsg(uint32_t value, const std::vector<ItemBagRecord>& records) {
    CMsg m(7018);
    m << value << uint8_t{0} << static_cast<uint32_t>(records.size());
    WriteBagRecords(m, records);
    return m;
}

CMsg CohabitInfoMsg(const CohabitFields& f) {
    CMsg m(13021);
    m << f.id;
    if (f.id != 0) m << f.byteA << f.byteB << f.textA << f.textB << f.textC << f.byteC << f.value;
    return m << uint8_t{0};  // no couple photo
}

CMsg PlantListMsg(const std::vector<PlantSlotFields>& slots) {
    CMsg m(13042);
    m << static_cast<uint8_t>(slots.size());
    for (const PlantSlotFields& s : slots) {
        m << s.slot << s.plant << s.lastByte << s.value;
        for (uint8_t status : s.status) m << status;
    }
    return m;
}

CMsg HallValue4Msg(uint32_t value) { return CMsg(22001) << value; }

std::vector<CMsg> ClientInfoMsgs(const std::vector<uint8_t>& block, size_t pieceSize) {
    std::vector<CMsg> pieces;
    if (block.empty() || pieceSize == 0) {
        pieces.push_back(CMsg(2072) << int32_t{0});
        return pieces;
    }
    for (size_t offset = 0; offset < block.size(); offset += pieceSize) {
        const size_t size = std::min(pieceSize, block.size() - offset);
        const bool last = offset + size == block.size();
        CMsg m(2072);
        m << (last ? kLastPiece : kMorePieces);
        if (offset == 0) m << static_cast<uint32_t>(block.size());
        m << static_cast<uint32_t>(size);
        m.WriteData(block.data() + offset, size);
        pieces.push_back(std::move(m));
    }
    return pieces;
}

CMsg TimeSampleAckMsg(uint32_t sample, uint32_t serverTime) { return CMsg(2030) << sample << serverTime; }
