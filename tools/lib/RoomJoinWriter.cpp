/*
 * Writes the room messages value by value, so the order and the integer width of each `<<` are the
 * format itself, and changing either changes what the reader gets. The block writers append to a
 * message the caller has begun, while the functions that return a message pick its id, write the
 * leading values and then call them. WriteSeatList hands each occupied seat to WriteRoomPlayer,
 * which also serves the 3004 broadcast. Nothing is kept between calls.
 */
#include "RoomJoinWriter.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "DemoDress.h"

void WriteRoomBlock(plat::CMsg& msg, const RoomBlockFields& b, int first, int last) {
    // Both ends count, and the fields go out in their numbered order whatever the range. A range
    // of 1 to 21 stops after `monsterBand` and leaves out the scene flag and the three option
    // values.
    auto in = [&](int n) { return n >= first && n <= last; };
    if (in(1)) msg << b.roomNumber;
    if (in(2)) msg << b.ownSeat;
    if (in(3)) msg << b.ownTeam;
    if (in(4)) msg << b.roomName;
    if (in(5)) msg << b.roomStyle;
    if (in(6)) msg << b.songId;
    if (in(7)) msg << b.qkSongId;
    if (in(8)) msg << b.monsterSongId;
    if (in(9)) msg << b.weddingSongId;
    if (in(10)) msg << b.sceneId;
    if (in(11)) msg << b.packedVariant;
    if (in(12)) msg << b.roomKind;
    if (in(13)) msg << b.qkSubMode;
    if (in(14)) msg << b.gameMode;
    if (in(15)) msg << b.monsterValue;
    if (in(16)) msg << b.keyMode;
    if (in(17)) msg << b.difficulty;
    if (in(18)) msg << b.masterSeat;
    if (in(19)) msg << b.levelBand;
    if (in(20)) msg << b.qkBand;
    if (in(21)) msg << b.monsterBand;
    if (in(22)) msg << b.sceneFlag;
    if (in(23)) msg << b.optionItemA;
    if (in(24)) msg << b.optionItemB;
    if (in(25)) msg << b.ownOptionValue;
}

void WriteMemberBlock(plat::CMsg& msg, const MemberBlockFields& m, bool withRoomId) {
    msg << m.kind;
    if (withRoomId) msg << m.roomId;
    msg << m.byteA << m.byteB << m.intA << m.intB << m.text;
    // Given pots replace the numbered entries, and their count then comes from the vector, so
    // `entries` is ignored.
    if (!m.pots.empty()) {
        msg << static_cast<int32_t>(m.pots.size());
        for (const auto& pot : m.pots) msg << pot[0] << pot[1] << pot[2] << int32_t{0} << uint32_t{0};
    } else {
        msg << m.entries;
        for (int32_t i = 0; i < m.entries; ++i)
            msg << uint8_t{1} << uint8_t{2} << uint8_t{3} << int32_t{4} << uint8_t{0} << uint8_t{0} << uint8_t{1}
                << uint8_t{0};
    }
    msg << uint8_t{m.plant ? uint8_t{1} : uint8_t{0}};
    // The plant byte decides whether anything follows it: after a 0 the block ends here.
    if (!m.plant) return;
    if (m.demoPhoto) {
        // Offsets, turns and zoom are 32-bit floats; the host (a man) mirrored, the partner not.
        for (float v : {-14.0f, -37.0f, 0.0f, 14.0f, -37.0f, 0.0f, 20.0f, 0.0f, 1.0f, -20.0f, 0.0f, 1.0f})
            msg << std::bit_cast<int32_t>(v);
        // The photo form keeps the sizes of the plain form below: twelve 32-bit values, two bytes,
        // 3 + 2 * 10 = 23 more 32-bit values and six bytes.
        msg << uint8_t{1} << uint8_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0};
        for (uint8_t gender : {uint8_t{1}, uint8_t{0}}) {
            const std::vector<int32_t> parts = DemoBodyParts(gender);
            // DemoBodyParts gives four ids, so the other six of the ten places are filled with
            // INT32_MAX.
            for (int i = 0; i < 10; ++i) msg << (i < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(i)] : INT32_MAX);
        }
        msg << uint8_t{1} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0} << uint8_t{0};
        return;
    }
    for (int i = 0; i < 12; ++i) msg << int32_t{i};
    msg << uint8_t{1} << uint8_t{2};
    for (int i = 0; i < 23; ++i) msg << int32_t{i};
    for (int i = 0; i < 6; ++i) msg << uint8_t{0};
}

std::vector<int32_t> DemoBodyParts(uint8_t gender) {
    const int32_t first = gender != 0 ? demo_dress::MAN_DEFAULT_FIRST : demo_dress::WOMAN_DEFAULT_FIRST;
    // Each id lies as far from the first as its part slot number, which is why the offsets jump
    // from 3 to 5.
    return {first + 1, first + 2, first + 3, first + 5};
}

void WriteRoomPlayer(plat::CMsg& msg, const RoomPlayerFields& p, bool withRoomIntB) {
    msg << p.name << p.level << uint8_t{1};  // name, level, profile byte
    // Gender, status, team, ready, body size, skin tone, motion byte.
    msg << p.gender << uint8_t{1} << p.team << p.ready;
    for (int i = 0; i < 3; ++i) msg << uint8_t{1};
    msg << uint8_t{2} << uint8_t{3} << int32_t{4} << int32_t{5} << int32_t{6};  // seat values
    msg << uint8_t{7} << std::string("家族") << int16_t{-2} << uint8_t{8};
    msg << int32_t{9} << int32_t{10} << int32_t{11} << uint8_t{12} << p.famePoints;
    msg << int32_t{13} << int32_t{14} << int32_t{15} << uint8_t{16} << uint8_t{17};
    // Exactly four body parts go out: a shorter list is filled up with 2147483647 and a longer one
    // is cut, so the fields behind keep their place.
    for (size_t i = 0; i < 4; ++i) msg << (i < p.bodyParts.size() ? p.bodyParts[i] : int32_t{2147483647});
    msg << static_cast<int32_t>(p.worn.size());
    for (int32_t id : p.worn) msg << id;
    // This value doubles as the presence mark: -1 means that no pet fields follow. The baby's
    // value below works the same way.
    msg << int32_t{p.pet ? 5 : -1};
    if (p.pet) {
        msg << std::string("宠物") << int32_t{1} << std::string("说明") << uint8_t{2} << uint8_t{3} << int32_t{4};
        msg << uint16_t{5} << uint16_t{6} << uint16_t{7} << uint8_t{8};
        for (int i = 0; i < 13; ++i) msg << int32_t{i};
    }
    msg << int32_t{p.petChild ? 6 : -1};
    if (p.petChild) msg << std::string("宝宝") << int32_t{1} << uint8_t{2} << uint16_t{3} << uint8_t{4} << uint8_t{5};
    msg << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{4};  // guardian kind, room bytes D, B, C
    if (p.kindValues.empty()) {
        msg << p.kindCount;
        // The count above is written as given while the loop stops at 16, so a `kindCount` of 20
        // sends the number 20 and sixteen entries.
        for (int32_t i = 0; i < std::min(p.kindCount, 16); ++i) msg << int32_t{100 + i} << static_cast<uint8_t>(i + 1);
    } else {
        // The count has to leave out the same -1 values as the loop below, or the reader would run
        // into the next fields. With {5, -1, 9} it is 2, followed by 5 with kind 1 and 9 with kind
        // 3.
        msg << static_cast<int32_t>(std::count_if(p.kindValues.begin(), p.kindValues.end(), [](int32_t v) { return v != -1; }));
        for (size_t k = 0; k < p.kindValues.size(); ++k)
            if (p.kindValues[k] != -1) msg << p.kindValues[k] << static_cast<uint8_t>(k + 1);
    }
    if (withRoomIntB) msg << int32_t{44};
    msg << int32_t{45} << int32_t{46} << int32_t{47};
}

void WriteSeatList(plat::CMsg& msg, const std::vector<SeatListEntryFields>& seats, bool withRoomIntB) {
    for (const SeatListEntryFields& s : seats) {
        msg << s.seat << s.state;
        if (s.state != 1) continue;
        // A fresh player for each seat: what the seat entry does not carry, such as level, fame
        // points and kind entries, keeps the defaults of RoomPlayerFields.
        RoomPlayerFields player;
        player.name = s.name;
        player.team = s.team;
        player.bodyParts = s.bodyParts;
        player.gender = s.gender;
        player.ready = s.ready;
        player.pet = player.petChild = s.companions;
        player.worn = s.worn;
        WriteRoomPlayer(msg, player, withRoomIntB);
    }
}

plat::CMsg IntoRoomBroadcastMsg(uint8_t master, uint8_t place, const RoomPlayerFields& player) {
    plat::CMsg msg(3004);
    msg << master << place;
    WriteRoomPlayer(msg, player, false);
    return msg;
}

namespace {

plat::CMsg SeatChangeMsg(uint16_t id, uint8_t a, uint8_t b, uint8_t master, int movers) {
    plat::CMsg msg(id);
    msg << a << b << master << uint8_t{0};  // the places, the master's place, the room mode
    // One set of seat values per moving player, so a move sends one and a swap two. No count is
    // written, so the message id has to tell them apart.
    for (int n = 0; n < movers; ++n) msg << uint8_t{1} << uint8_t{0} << int32_t{0} << int32_t{0} << int32_t{0};
    return msg;
}

}  // namespace

plat::CMsg SeatMoveMsg(uint8_t from, uint8_t to, uint8_t master) { return SeatChangeMsg(3022, from, to, master, 1); }

plat::CMsg SeatSwapMsg(uint8_t first, uint8_t second, uint8_t master) {
    return SeatChangeMsg(3056, first, second, master, 2);
}

plat::CMsg LeaveRoomBroadcastMsg(uint8_t place, uint8_t master) {
    plat::CMsg msg(3007);
    msg << place << master << uint8_t{0};
    return msg;
}

plat::CMsg JoinRoomAckMsg(const RoomBlockFields& block, const std::vector<SeatListEntryFields>& seats,
                          const MemberBlockFields* member) {
    plat::CMsg msg(3003);
    msg << int32_t{0};
    WriteRoomBlock(msg, block, 1, 25);
    // The byte says whether a member block comes next; after a 0 the seats follow at once.
    msg << uint8_t{member ? uint8_t{1} : uint8_t{0}};
    if (member) WriteMemberBlock(msg, *member, true);
    WriteSeatList(msg, seats, false);
    return msg;
}

void WriteCreatorTail(plat::CMsg& msg, const CreatorTailFields& t) {
    msg << t.seatByteA << t.seatByteB << t.seatIntA << t.seatIntB << t.seatIntC << uint8_t{0};
    // The list carries its own count, so an empty one is a single 0 and the statistics follow
    // directly.
    msg << static_cast<int32_t>(t.kinds.size());
    for (const auto& [id, kind] : t.kinds) msg << id << kind;
    msg << t.statCountA << t.roomStatB << t.statCountB << t.miscValue7 << t.roomByteD << t.roomByteB << t.roomByteC;
}

plat::CMsg CreateRoomAnswerMsg(const RoomBlockFields& block, const CreatorTailFields& tail) {
    plat::CMsg msg(2005);
    msg << int32_t{0};
    WriteRoomBlock(msg, block, 1, 21);
    WriteCreatorTail(msg, tail);
    return msg;
}
