/*
 * Turns one player's part of a replay file into bytes and back. The field order is written once,
 * in the template TransferReplayPlayerBlock, which drives either ReplayBlockOut or ReplayBlockIn;
 * both offer the same method names, so a change of order reaches writing and reading together.
 * Constant tables give each numbered field its offset and size in the player record, while the
 * layout passed in decides which fields are present and how wide they are. AppendPlayerBlock and
 * ReadPlayerBlock are the entry points, and they must be given the same layout for a block to
 * survive the round trip.
 */
#include "replay/ReplayPlayerBlock.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "data/RoomWire.h"
#include "system/ByteReader.h"
#include "system/LittleEndian.h"

// offsetof is only guaranteed for standard-layout types, and ReplayFieldAt does raw byte
// arithmetic with its results. Giving the record a virtual function, for instance, stops the build
// here.
static_assert(std::is_standard_layout_v<PlayerRecordFields>, "the profile table addresses fields by offset");

// The member may be an array element: scoreValues[3] yields that element's own offset and size.
// declval is used only inside sizeof, so no record is ever created.
#define REPLAY_FIELD(m) \
    ReplayProfileField { #m, offsetof(PlayerRecordFields, m), sizeof(std::declval<PlayerRecordFields&>().m) }

// Profile bytes 1 to 9 surround the team byte as the record's switches and flags do; 11 is the
// body shape (0-4); 16 and 17 the special flags the replay's dancers take.
constexpr ReplayProfileField REPLAY_PROFILE_BYTE_FIELDS[REPLAY_PROFILE_BYTES] = {
    REPLAY_FIELD(openBill),     REPLAY_FIELD(openInvite),   REPLAY_FIELD(openInfo),
    REPLAY_FIELD(resultByteB),  REPLAY_FIELD(skinTone),     REPLAY_FIELD(readyFlag),
    REPLAY_FIELD(statusFlag),   REPLAY_FIELD(fromList),     REPLAY_FIELD(profileByteE),
    REPLAY_FIELD(charm),        REPLAY_FIELD(bodySize),     REPLAY_FIELD(roomNumber),
    REPLAY_FIELD(profileByteH), REPLAY_FIELD(isFriend),     REPLAY_FIELD(inChannel),
    REPLAY_FIELD(tailBytesA[0]), REPLAY_FIELD(tailBytesA[1]),
};

// Value 24 is the hand-trail item (the empty id for none).
constexpr ReplayProfileField REPLAY_PROFILE_VALUE_FIELDS[REPLAY_PROFILE_VALUES] = {
    REPLAY_FIELD(winCount2),      REPLAY_FIELD(lossCount2),     REPLAY_FIELD(emblemWins),
    REPLAY_FIELD(emblemLosses),   REPLAY_FIELD(charmPoints),    REPLAY_FIELD(scoreValues[0]),
    REPLAY_FIELD(scoreValues[1]), REPLAY_FIELD(scoreValues[2]), REPLAY_FIELD(scoreValues[3]),
    REPLAY_FIELD(scoreValues[4]), REPLAY_FIELD(scoreValues[5]), REPLAY_FIELD(scoreValues[6]),
    REPLAY_FIELD(scoreValues[7]), REPLAY_FIELD(scoreValues[8]), REPLAY_FIELD(scoreValues[9]),
    REPLAY_FIELD(scoreValues[10]), REPLAY_FIELD(winCount),      REPLAY_FIELD(lossCount),
    REPLAY_FIELD(resultInts[0]),  REPLAY_FIELD(resultInts[1]),  REPLAY_FIELD(replayInts[0]),
    REPLAY_FIELD(replayInts[1]),  REPLAY_FIELD(itemCount100000), REPLAY_FIELD(kindItems29[0]),
    REPLAY_FIELD(mvpPoints),      REPLAY_FIELD(replayInts2[0]), REPLAY_FIELD(replayInts2[1]),
};

// The first two words shrink to one byte in the file when the layout has narrowWords; the third
// keeps two bytes in every layout.
constexpr ReplayProfileField REPLAY_PROFILE_WORD_FIELDS[REPLAY_PROFILE_WORDS] = {
    REPLAY_FIELD(clothesCapacity), REPLAY_FIELD(itemCapacity), REPLAY_FIELD(replayShort),
};

// The index here must match REPLAY_PROFILE_TEXT_WIDTHS. Texts 0 and 1 come before the worn items
// in the block, the other four after profile byte 13.
constexpr ReplayProfileField REPLAY_PROFILE_TEXT_FIELDS[REPLAY_PROFILE_TEXTS] = {
    REPLAY_FIELD(familyText), REPLAY_FIELD(longText),    REPLAY_FIELD(city),
    REPLAY_FIELD(imNumber),   REPLAY_FIELD(profileText), REPLAY_FIELD(constellation),
};

#undef REPLAY_FIELD

namespace {

// Every numbered field fits its record field: numbers at the record's width, texts in no larger
// a buffer than the file's.
constexpr bool ReplayTableFits() {
    // The sizes matter because Field picks its copy by f.size: a size other than 1, 2 or 4 would
    // be written as zero and ignored on reading.
    for (const ReplayProfileField& f : REPLAY_PROFILE_BYTE_FIELDS)
        if (f.size != 1) return false;
    for (const ReplayProfileField& f : REPLAY_PROFILE_VALUE_FIELDS)
        if (f.size != 4) return false;
    for (const ReplayProfileField& f : REPLAY_PROFILE_WORD_FIELDS)
        if (f.size != 2) return false;
    // A record buffer may be larger than the file's text but not smaller, so a text read from the
    // file has room with its terminator: a 13-byte text needs at least 13 bytes.
    for (int k = 0; k < REPLAY_PROFILE_TEXTS; ++k)
        if (REPLAY_PROFILE_TEXT_FIELDS[k].size < REPLAY_PROFILE_TEXT_WIDTHS[k]) return false;
    return true;
}

// Taking PlayerRecordFields by reference makes a CPlayerInfo argument convert to that part first,
// so the offset is counted from the address it was computed for.
uint8_t* ReplayFieldAt(PlayerRecordFields& p, const ReplayProfileField& f) {
    return reinterpret_cast<uint8_t*>(&p) + f.offset;
}
const uint8_t* ReplayFieldAt(const PlayerRecordFields& p, const ReplayProfileField& f) {
    return reinterpret_cast<const uint8_t*>(&p) + f.offset;
}

// Appends the block's fields.
class ReplayBlockOut {
public:
    ReplayBlockOut(std::string& out, uint8_t petModeByte) : m_out(out), m_petModeByte(petModeByte) {}

    // Converts to 32 bits and keeps the low `width` bytes. A level of 300 at width 2 becomes 2C
    // 01, and an id of -1 at width 4 becomes four FF bytes.
    template <class T>
    void Num(const T& value, int width) {
        Put(static_cast<uint32_t>(value), width);
    }
    // The file width may differ from the record's size. A one-byte field at width 4 gets three
    // zero bytes after it, because v starts at 0; a word at width 1 keeps only its low byte, so
    // 300 is stored as 44.
    void Field(const PlayerRecordFields& p, const ReplayProfileField& f, int width) {
        uint32_t v = 0;
        const uint8_t* at = ReplayFieldAt(p, f);
        if (f.size == 1) v = at[0];
        if (f.size == 2) {
            uint16_t w;
            std::memcpy(&w, at, 2);
            v = w;
        }
        if (f.size == 4) std::memcpy(&v, at, 4);
        Put(v, width);
    }
    // Appends exactly `width` bytes whatever the text's length, padded with zeros, so the fields
    // after it stay in place. strnlen keeps the scan inside the source buffer even if it holds no
    // terminator.
    void Text(const char* text, size_t bufferSize, size_t width) {
        std::string field(width, '\0');
        CopyTextCut(field.data(), width, std::string_view(text, strnlen(text, bufferSize)));
        m_out += field;
    }
    void TextField(const PlayerRecordFields& p, const ReplayProfileField& f, size_t width) {
        Text(reinterpret_cast<const char*>(ReplayFieldAt(p, f)), f.size, width);
    }
    // An id of -1 means no pet and ends this part after four bytes. It also covers the null
    // pointer, so the return must stay ahead of the first use of pet.
    void Pet(const CPlayerInfo& p, const PlayerBlockLayout& layout) {
        const CPetInfo* pet = p.currentPet;
        // A pet that is out but came without its carried id still goes into the file.
        const int32_t id = pet ? (p.petValue != -1 ? p.petValue : pet->petValueA) : -1;
        Num(id, 4);
        if (id == -1) return;
        Num(pet->petValueA, 4);
        Text(pet->petName, sizeof pet->petName, 13);
        if (layout.petFlag) Num(pet->petByteB, 1);
        for (int k = 0; k < layout.petSlots; ++k) Num(pet->petStatsA[k], 4);
    }
    void PetModeByte() { Num(m_petModeByte, 1); }
    // Chooses the id as Pet does: the carried one, else the child's own, else -1 alone. The number
    // of stat slots comes from the array, not from the layout.
    void Baby(const CPlayerInfo& p) {
        const CPetChildInfo* child = p.petChild;
        const int32_t id = child ? (p.petChildId != -1 ? p.petChildId : child->childId) : -1;
        Num(id, 4);
        if (id == -1) return;
        Num(child->childId, 4);
        Text(child->childName, sizeof child->childName, 17);
        for (int32_t slot : child->childStatsA) Num(slot, 4);
    }

private:
    // Low byte first, independent of the machine's byte order: 0x0102 at width 2 gives 02 01.
    void Put(uint32_t v, int width) {
        for (int k = 0; k < width; ++k) m_out.push_back(static_cast<char>(v >> (8 * k)));
    }

    std::string& m_out;
    uint8_t m_petModeByte;
};

// Reads the block's fields; the bounds come from the byte reader.
class ReplayBlockIn {
public:
    ReplayBlockIn(CByteReader& in, uint8_t& petModeByte) : m_in(in), m_petModeByte(petModeByte) {}

    // Get returns an unsigned value, so a one-byte FF read into a wider number is 255, while four
    // FF bytes read into an int32_t give the -1 that Pet and Baby test for.
    template <class T>
    void Num(T& value, int width) {
        value = static_cast<T>(Get(width));
    }
    // The mirror of the writer's Field. All `width` bytes are consumed, but only as many low bytes
    // as the record's field holds are kept: 258 in a four-byte slot becomes 2 in a byte field.
    void Field(PlayerRecordFields& p, const ReplayProfileField& f, int width) {
        const uint32_t v = Get(width);
        uint8_t* at = ReplayFieldAt(p, f);
        if (f.size == 1) at[0] = static_cast<uint8_t>(v);
        if (f.size == 2) {
            const auto w = static_cast<uint16_t>(v);
            std::memcpy(at, &w, 2);
        }
        if (f.size == 4) std::memcpy(at, &v, 4);
    }
    void Text(char* text, size_t bufferSize, size_t width) {
        const auto* p = reinterpret_cast<const char*>(m_in.Take(width));
        const size_t n = strnlen(p, width);
        // The terminator has to lie inside the field, so a 17-byte name carries at most 16
        // characters. Without this check a full field would be taken for a valid text.
        if (n == width) throw CVogException("a text without its terminator");
        CopyTextCut(text, bufferSize, std::string_view(p, n));
    }
    void TextField(PlayerRecordFields& p, const ReplayProfileField& f, size_t width) {
        Text(reinterpret_cast<char*>(ReplayFieldAt(p, f)), f.size, width);
    }
    void Pet(CPlayerInfo& p, const PlayerBlockLayout& layout) {
        Num(p.petValue, 4);
        if (p.petValue == -1) return;
        // The reads below can throw, so the new pet stays in a unique_ptr until it is complete; a
        // failure frees it and leaves the record's pet pointers alone.
        auto pet = std::make_unique<CPetInfo>();
        Num(pet->petValueA, 4);
        Text(pet->petName, sizeof pet->petName, 13);
        if (layout.petFlag) Num(pet->petByteB, 1);
        for (int k = 0; k < layout.petSlots; ++k) Num(pet->petStatsA[k], 4);
        // Out, so that copies of the record keep it as the current pet.
        pet->petState = 1;
        // Slot 0 holds the pet by raw pointer, so the previous one is deleted before it is
        // replaced. currentPet only aliases that slot and must be set again with it.
        delete p.pets[0];
        p.pets[0] = pet.release();
        p.currentPet = p.pets[0];
    }
    void PetModeByte() { Num(m_petModeByte, 1); }
    void Baby(CPlayerInfo& p) {
        Num(p.petChildId, 4);
        if (p.petChildId == -1) return;
        auto child = std::make_unique<CPetChildInfo>();
        Num(child->childId, 4);
        Text(child->childName, sizeof child->childName, 17);
        for (int32_t& slot : child->childStatsA) Num(slot, 4);
        // As with the pet, the old child is replaced only after the new one has been read in full.
        delete p.petChild;
        p.petChild = child.release();
    }

private:
    // Any width other than 4 or 2 reads a single byte; the transfer below passes only 1, 2 and 4.
    uint32_t Get(int width) {
        if (width == 4) return m_in.U32();
        if (width == 2) return m_in.U16();
        return m_in.Take(1)[0];
    }

    CByteReader& m_in;
    uint8_t& m_petModeByte;
};

// The block in file order, for the writer and the readers alike.
template <class Io, class Record>
void TransferReplayPlayerBlock(Io& io, Record& p, const PlayerBlockLayout& layout) {
    // Checked at compile time, so a table entry of the wrong size fails the build rather than
    // shifting or cutting data.
    static_assert(ReplayTableFits());
    const ReplayProfileField* bytes = REPLAY_PROFILE_BYTE_FIELDS;
    const ReplayProfileField* values = REPLAY_PROFILE_VALUE_FIELDS;
    const ReplayProfileField* words = REPLAY_PROFILE_WORD_FIELDS;
    const ReplayProfileField* texts = REPLAY_PROFILE_TEXT_FIELDS;
    // Applies to profile bytes 10, 12 and 13. The tables are indexed by number minus one, so
    // bytes[9] is byte 10. The level has its own pair of widths, 4 or 2.
    const int wide = layout.wideFields ? 4 : 1;

    io.Text(p.name, sizeof p.name, 17);
    io.Num(p.gender, 1);
    for (int n = 1; n <= 5; ++n) io.Field(p, bytes[n - 1], 1);
    io.Num(p.team, 1);
    for (int n = 6; n <= 9; ++n) io.Field(p, bytes[n - 1], 1);
    io.Num(p.level, layout.wideFields ? 4 : 2);
    io.Num(p.experience, 4);
    for (int n = 1; n <= 4; ++n) io.Field(p, values[n - 1], 4);
    io.Field(p, bytes[9], wide);
    for (int n = 5; n <= 18; ++n) io.Field(p, values[n - 1], 4);
    io.TextField(p, texts[0], REPLAY_PROFILE_TEXT_WIDTHS[0]);
    io.TextField(p, texts[1], REPLAY_PROFILE_TEXT_WIDTHS[1]);
    // Slots from itemCount on are not in the file, so reading leaves them as the record had them.
    for (int k = 0; k < layout.itemCount; ++k) io.Num(p.wornItems[k], 4);
    if (layout.hasPet) io.Pet(p, layout);
    if (layout.petModeByte) io.PetModeByte();
    if (layout.hasBaby) io.Baby(p);
    io.Field(p, values[18], 4);
    io.Field(p, values[19], 4);
    io.Field(p, bytes[10], layout.wideByte11 ? 4 : 1);
    io.Field(p, values[20], 4);
    io.Field(p, values[21], 4);
    io.Field(p, bytes[11], wide);
    io.Field(p, values[22], 4);
    io.Field(p, bytes[12], wide);
    for (int k = 2; k < REPLAY_PROFILE_TEXTS; ++k) io.TextField(p, texts[k], REPLAY_PROFILE_TEXT_WIDTHS[k]);
    io.Field(p, bytes[13], 1);
    io.Field(p, bytes[14], 1);
    // In the one-byte form a capacity of 200 survives, but 300 would come back as 44.
    io.Field(p, words[0], layout.narrowWords ? 1 : 2);
    io.Field(p, words[1], layout.narrowWords ? 1 : 2);
    if (layout.hasValue24) io.Field(p, values[23], 4);
    if (layout.hasValue25) io.Field(p, values[24], 4);
    io.Field(p, words[2], 2);
    io.Field(p, values[25], 4);
    io.Field(p, values[26], 4);
    // When the layout lacks these two bytes, reading does not touch their fields, and they keep
    // the values of the cleared record.
    if (layout.hasBytes16And17) {
        io.Field(p, bytes[15], 1);
        io.Field(p, bytes[16], 1);
    }
}

}  // namespace

// Adds to the end of `out` and keeps what is already there. The record type is deduced as const,
// so writing cannot change the player.
void AppendPlayerBlock(std::string& out, const CPlayerInfo& player, const PlayerBlockLayout& layout,
                       uint8_t petModeByte) {
    ReplayBlockOut io(out, petModeByte);
    TransferReplayPlayerBlock(io, player, layout);
}

void ReadPlayerBlock(CByteReader& reader, CPlayerInfo& player, const PlayerBlockLayout& layout, uint8_t& petModeByte) {
    ReplayBlockIn io(reader, petModeByte);
    TransferReplayPlayerBlock(io, player, layout);
    // Byte 11 is checked after the transfer, on the stored byte rather than the file's value: 7
    // becomes 0 and 4 stays, while a four-byte 258 has already become 2 and passes.
    uint8_t* byte11 = ReplayFieldAt(player, REPLAY_PROFILE_BYTE_FIELDS[10]);
    if (layout.clampByte11 && *byte11 > 4) *byte11 = 0;
}
