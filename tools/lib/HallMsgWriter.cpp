/*
 * Builds messages by streaming fields one after another into a CMsg. The order and the integer
 * width of each write are the format, which is why counts and constants are cast explicitly. Lists
 * carry their count ahead of the records, and in the plant and baby lists a result other than 0
 * ends the message right after it.
 */
#include "HallMsgWriter.h"

#include <algorithm>

using plat::CMsg;

namespace {

void WriteBagRecords(CMsg& m, const std::vector<ItemBagRecord>& records) {
    // Writes no count, because the callers place it differently: before the reset byte in
    // ItemBagMsg, after the zero byte in ItemBagUpdateMsg.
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
    // With an id of 0 the message is only the id and the closing zero byte.
    if (f.id != 0) m << f.byteA << f.byteB << f.textA << f.textB << f.textC << f.byteC << f.value;
    return m << uint8_t{0};  // no couple photo
}

void WritePlantEntry(CMsg& msg, const PlantEntryFields& p) {
    msg << p.slot << p.plant << p.lastByte << p.value;
    for (uint8_t s : p.status) msg << s;
}

CMsg PlantListMsg(int32_t result, const std::vector<PlantEntryFields>& plants, uint8_t base) {
    CMsg msg(13042);
    msg << result;
    if (result != 0) return msg;
    msg << static_cast<int32_t>(plants.size());
    uint8_t n = base;
    for (const PlantEntryFields& p : plants) {
        WritePlantEntry(msg, p);
        // The running number is sent twice, as four bytes and as one. With base 1, two plants get
        // 1 and 2, and the five closing bytes are 11 to 15 however many plants there are.
        msg << static_cast<uint32_t>(n) << n;
        ++n;
    }
    for (int i = 0; i < 5; ++i) msg << static_cast<uint8_t>(base + 10 + i);
    return msg;
}

CMsg BabyInfoMsg(int32_t result, const std::vector<BabyRecordFields>& babies) {
    CMsg msg(11501);
    msg << result;
    if (result != 0) return msg;
    // The count is a single byte, so a message can announce at most 255 babies.
    msg << static_cast<uint8_t>(babies.size());
    for (const BabyRecordFields& b : babies)
        msg << b.id << b.modelItemId << b.state << b.firstParentValue << b.secondParentValue << b.name << b.carried
            << b.level << b.experience << b.stamina << b.charm;
    return msg;
}

CMsg BabyItemsMsg(const std::vector<BabyItemFields>& items) {
    CMsg msg(11513);
    msg << static_cast<int32_t>(items.size());
    for (const BabyItemFields& i : items)
        msg << i.id << i.count << uint8_t{1} << std::string("永久") << uint8_t{4} << i.name << uint16_t{12} << uint8_t{1};
    return msg;
}

CMsg HallValue4Msg(uint32_t value) { return CMsg(22001) << value; }

std::vector<CMsg> ClientInfoMsgs(const std::vector<uint8_t>& block, size_t pieceSize) {
    std::vector<CMsg> pieces;
    // A piece size of 0 is handled here because the loop below would never advance with it.
    if (block.empty() || pieceSize == 0) {
        pieces.push_back(CMsg(2072) << int32_t{0});
        return pieces;
    }
    for (size_t offset = 0; offset < block.size(); offset += pieceSize) {
        const size_t size = std::min(pieceSize, block.size() - offset);
        // Ten bytes in pieces of 4 give sizes 4, 4 and 2, marked 2, 2 and 1. Eight bytes give just
        // two pieces, with no empty one at the end.
        const bool last = offset + size == block.size();
        CMsg m(2072);
        m << (last ? kLastPiece : kMorePieces);
        // Only the first piece carries the total size, between the marker and its own size.
        if (offset == 0) m << static_cast<uint32_t>(block.size());
        m << static_cast<uint32_t>(size);
        m.WriteData(block.data() + offset, size);
        pieces.push_back(std::move(m));
    }
    return pieces;
}

CMsg TimeSampleAckMsg(uint32_t sample, uint32_t serverTime) { return CMsg(2030) << sample << serverTime; }
