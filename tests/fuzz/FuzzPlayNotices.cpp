// The notices the server relays during a dance play (combos, expressions, departures, specials,
// items, walks, stored values, the hunted monster). The first byte picks the id and the seated count.
#include <bit>
#include <cmath>
#include <iterator>
#include <string>

#include "FuzzMessages.h"
#include "platform/net/Msg.h"
#include "state/play/GameplayReplies.h"

namespace {

// Reads one fuzzed play notice through GameplayReadNotice and traps when the result breaks a
// promise its users rely on. The first byte gives both the id and the seated count, and the
// remaining bytes are the payload. Nothing is kept between inputs. A refused notice is a normal
// outcome; the field checks apply only to accepted ones.
const uint16_t kPlayNoticeFuzzIds[] = {2097, 3006, 3007, 4020, 4022, 4024, 4026, 4030, 4032, 4034, 4036, 4045, 4047,
                                      4049, 4051, 4053, 4055, 4071, 4072, 4075, 4109, 4111, 12301, 12305, 12306, 22006, 58002,
                                      12302, 12303};

void FuzzPlayNoticesRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    if (in.Empty()) return;
    const uint8_t pick = in.Byte();
    // The whole byte is reduced by the 29 entries, while the seated count below comes from its top
    // three bits, so the two choices are linked. Byte 70 gives entry 12, id 4047, with a count of
    // 2.
    const uint16_t id = kPlayNoticeFuzzIds[pick % std::size(kPlayNoticeFuzzIds)];
    const std::string payload = in.Rest();
    plat::CMsg msg(id);
    msg.WriteData(payload.data(), payload.size());
    msg.Clear();
    // Every id in the table must be one the reader claims as its own, so an entry added here needs
    // support there as well.
    if (!GameplayIsNoticeId(id)) __builtin_trap();
    GameplayNotice n;
    std::string problem;
    const bool ok = GameplayReadNotice(msg, pick >> 5, n, problem);
    // Success and an empty problem text must go together: a refusal has to say why, and an
    // accepted notice must leave no complaint.
    if (ok != problem.empty()) __builtin_trap();
    if (!ok) return;
    // Upper bounds for accepted notices; reaching the limit exactly is allowed for both.
    if (n.entries > kGameplayIntimacyEntries || n.bytes.size() > kGameplayPeerBlockBytes) __builtin_trap();
    // A vow must stay strictly below its limit, which leaves room for a terminating zero, while a
    // name may be exactly 16 bytes long.
    for (const std::string& vow : n.texts)
        if (vow.size() >= kGameplayVowBytes) __builtin_trap();
    for (const std::string& name : n.names)
        if (name.size() > 16) __builtin_trap();
    // A position holding NaN or infinity has to be refused by the reader, not passed on. The other
    // ids are not held to this.
    if (id == 4034)
        for (float v : n.pos)
            if (!std::isfinite(v)) __builtin_trap();
    // Item notices pick a view and a record by seat: both seats are on the stage, the kind an item's.
    if ((id == 4049 || id == 4053) && (n.seat >= 6 || n.target >= 6)) __builtin_trap();
    // Kinds run from 0 to 15. Id 4051 is held to this too, though its seats are not checked above.
    if ((id == 4049 || id == 4051 || id == 4053) && n.kind > 15) __builtin_trap();
}

std::string FuzzPlayNoticeSeed(uint16_t id, uint8_t seated, const plat::CMsg& msg) {
    // An id that is not in the table leaves this at 0, the place of 2097, without any warning.
    uint8_t pick = 0;
    for (size_t i = 0; i < std::size(kPlayNoticeFuzzIds); ++i)
        if (kPlayNoticeFuzzIds[i] == id) pick = static_cast<uint8_t>(i);
    return std::string(1, static_cast<char>(pick | (seated << 5))) + FuzzPayload(msg);
}

FuzzSeeds FuzzPlayNoticesSeeds() {
    FuzzSeeds seeds;
    seeds.push_back(FuzzPlayNoticeSeed(4036, 0, plat::CMsg() << uint8_t{2} << uint16_t{3}));
    seeds.push_back(FuzzPlayNoticeSeed(4045, 0, plat::CMsg() << uint8_t{4} << uint16_t{5}));
    seeds.push_back(FuzzPlayNoticeSeed(3007, 0, plat::CMsg() << uint8_t{3} << uint8_t{0} << uint8_t{1}));
    seeds.push_back(FuzzPlayNoticeSeed(4047, 0, plat::CMsg() << uint32_t{0} << uint8_t{2} << uint8_t{1} << uint8_t{3} << uint8_t{0}));
    seeds.push_back(FuzzPlayNoticeSeed(4072, 0, plat::CMsg() << uint32_t{0} << uint8_t{2} << uint8_t{1} << uint8_t{3}));
    seeds.push_back(FuzzPlayNoticeSeed(4049, 0, plat::CMsg() << uint8_t{1} << uint8_t{0} << uint8_t{0} << uint8_t{0}));
    seeds.push_back(FuzzPlayNoticeSeed(4026, 4, plat::CMsg() << uint8_t{255} << uint8_t{3} << uint8_t{255} << uint8_t{9}));
    // Three finite coordinates, sent as float bits in 32-bit fields, so the seed gets past the
    // finite check.
    seeds.push_back(FuzzPlayNoticeSeed(4034, 0,
                                       plat::CMsg() << uint8_t{1} << uint8_t{2} << uint8_t{0} << std::bit_cast<uint32_t>(10.0f)
                                                    << std::bit_cast<uint32_t>(0.0f) << std::bit_cast<uint32_t>(-4.0f)));
    seeds.push_back(FuzzPlayNoticeSeed(22006, 0, plat::CMsg() << uint32_t{0} << std::string("vow") << std::string("too")));
    // The leading 2 counts the pairs of name and byte that follow.
    seeds.push_back(FuzzPlayNoticeSeed(58002, 0, plat::CMsg() << uint32_t{2} << std::string("ann") << uint8_t{3} << std::string("bo") << uint8_t{1}));
    seeds.push_back(FuzzPlayNoticeSeed(4024, 0, plat::CMsg() << std::string(119, 'a')));
    seeds.push_back(FuzzPlayNoticeSeed(2097, 0, plat::CMsg() << uint32_t{2} << uint8_t{1} << uint8_t{2}));
    seeds.push_back(FuzzPlayNoticeSeed(12306, 0, plat::CMsg() << uint8_t{3} << uint8_t{1}));
    seeds.push_back(FuzzPlayNoticeSeed(12302, 0, plat::CMsg() << uint32_t{500}));
    seeds.push_back(FuzzPlayNoticeSeed(12303, 0, plat::CMsg() << uint8_t{50}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzPlayNoticesRun, FuzzPlayNoticesSeeds);

}  // namespace
