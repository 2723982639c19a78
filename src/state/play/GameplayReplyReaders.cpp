// The readers of the play's notices: each reads its whole message before the play acts on it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

#include "DanceRoutine.h"
#include "MsgHelpers.h"
#include "state/play/GameplayReplies.h"

namespace {

// Item kinds run from 1 to 15; 0 in a notice stands for 8.
constexpr uint8_t kReplyLastItemKind = 15;
// Walk positions beyond this are no place on any stage.
constexpr float kReplyStageBound = 10000.0f;

// Has to list the same ids as the switch in GameplayReadNotice: an id only there would not be
// recognised by GameplayIsNoticeId, and one only here would be recognised but refused as no play
// notice. GAMEPLAY_MSG_PK_WALK_REQ is in neither.
const uint16_t kReplyNoticeIds[] = {
    GAMEPLAY_MSG_PLAY_RESULT_NTF, GAMEPLAY_MSG_LEAVE_ROOM_ACK, GAMEPLAY_MSG_PLAYER_LEFT, GAMEPLAY_MSG_PK_DANCER_DONE,
    GAMEPLAY_MSG_PK_NEXT_BOUT, GAMEPLAY_MSG_PEER_INPUT, GAMEPLAY_MSG_PK_PUNISH, GAMEPLAY_MSG_PLAY_FLAG,
    GAMEPLAY_MSG_PK_RESULT_MOTION, GAMEPLAY_MSG_PK_WALK, GAMEPLAY_MSG_COMBO_EFFECT, GAMEPLAY_MSG_EXPRESSION,
    GAMEPLAY_MSG_SPECIAL_DANCE, GAMEPLAY_MSG_ITEM_USE, GAMEPLAY_MSG_ITEM_END, GAMEPLAY_MSG_ITEM_SHOW,
    GAMEPLAY_MSG_DEFENCE_ITEM, GAMEPLAY_MSG_PLAY_VALUE, GAMEPLAY_MSG_DRUM_SPECIAL, GAMEPLAY_MSG_PET_PLAY2_ACK,
    GAMEPLAY_MSG_BUBBLE_ACK, GAMEPLAY_MSG_NOTE_EVENT_ACK, GAMEPLAY_MSG_MONSTER_ATTACK_ACK, GAMEPLAY_MSG_CATCH_BALL_ACK,
    GAMEPLAY_MSG_SEAT_CATCH, GAMEPLAY_MSG_MONSTER_HP, GAMEPLAY_MSG_MONSTER_STRIKE, GAMEPLAY_MSG_WEDDING_PHOTO, GAMEPLAY_MSG_INTIMACY,
};

// The position in the table is the expression number, so the order must not change: 0 gives Miss10
// and 8 gives Combo800.
const char* const kReplyEmoteAnimations[] = {
    "PlayingExp\\Miss10.an",   "PlayingExp\\Miss20.an",    "PlayingExp\\Miss50.an",
    "PlayingExp\\Miss100.an",  "PlayingExp\\Combo50.an",   "PlayingExp\\Combo150.an",
    "PlayingExp\\Combo350.an", "PlayingExp\\Combo550.an",  "PlayingExp\\Combo800.an",
};

// The result is false on every call, so a reader can set the reason and leave in one return
// statement.
bool ReplyFail(std::string& problem, const char* why) {
    problem = why;
    return false;
}

// The end of a read: nothing missing and nothing left over (up to `spare` bytes may follow).
bool ReplyEnd(plat::CMsg& msg, std::string& problem, size_t spare = 0) {
    // The failed read is tested first, so that a short message is reported as short and not by
    // whatever number of bytes is left.
    if (msg.IsBad()) return ReplyFail(problem, "a short or damaged message");
    if (msg.GetRemaining() > spare) return ReplyFail(problem, "bytes after the last field");
    return true;
}

bool ReplyReadBytes(plat::CMsg& msg, size_t count, std::vector<uint8_t>& out) {
    // The size is tested before the resize, so `out` is untouched when bytes are missing. The read
    // then asks for one byte more than remain, which cannot be met.
    if (msg.GetRemaining() < count) {
        msg.ReadData(nullptr, msg.GetRemaining() + 1);
        return false;
    }
    out.resize(count);
    // A count of 0 succeeds without a read, as an empty vector may have no data pointer to offer.
    // This happens for the action bytes when nobody is seated.
    return count == 0 || msg.ReadData(out.data(), count);
}

bool ReplyReadText(plat::CMsg& msg, size_t size, std::string& out) {
    // The buffer starts as zeros and lives only for this call; `out` is assigned after a
    // successful read, up to the first zero byte, so a failed read leaves the old text.
    std::vector<char> buffer(size, '\0');
    if (!msg.ReadString(buffer.data(), size)) return false;
    out = buffer.data();
    return true;
}

// Takes the four bytes as a bit pattern, without converting the number. Any pattern gets through,
// NaN and infinity included, so the caller has to test the value itself.
float ReplyReadFloat(plat::CMsg& msg) {
    uint32_t bits = 0;
    CMsgReadU32(msg, bits);
    return std::bit_cast<float>(bits);
}

}  // namespace

bool GameplayIsNoticeId(uint16_t id) {
    return std::find(std::begin(kReplyNoticeIds), std::end(kReplyNoticeIds), id) != std::end(kReplyNoticeIds);
}

const char* GameplayEmoteAnimation(int32_t expression) {
    // The signed cast keeps the comparison signed. The default expression -1 of an emote is
    // therefore turned away by the first test and yields null.
    if (expression < 0 || expression >= static_cast<int32_t>(std::size(kReplyEmoteAnimations))) return nullptr;
    return kReplyEmoteAnimations[expression];
}

// Each case reads its fields in wire order and ends in ReplyEnd, which catches failed reads in one
// place instead of after each field. On false, `out` may already hold some of the fields, so a
// caller may use it only after true.
bool GameplayReadNotice(plat::CMsg& msg, int seatedCount, GameplayNotice& out, std::string& problem) {
    // Resets the fields an earlier message filled; those this message does not carry keep their
    // defaults, such as 255 for the seats.
    out = GameplayNotice{};
    out.id = msg.GetID();
    problem.clear();
    switch (out.id) {
        case GAMEPLAY_MSG_PLAY_RESULT_NTF:
            CMsgReadU32(msg, out.result);
            // The result picks the layout: up to 1, negative values included, one 32-bit value
            // follows; from 2 on, two single bytes follow.
            if (out.result <= 1) {
                CMsgReadU32(msg, out.value);
            } else {
                CMsgReadU8(msg, out.target);
                CMsgReadU8(msg, out.kind);
            }
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_LEAVE_ROOM_ACK:
        case GAMEPLAY_MSG_PK_NEXT_BOUT:
        case GAMEPLAY_MSG_BUBBLE_ACK:
            // The three ids share one layout of a single 32-bit field; the conditional picks the
            // member it is read into.
            CMsgReadU32(msg, out.id == GAMEPLAY_MSG_LEAVE_ROOM_ACK ? out.result : out.value);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_PLAYER_LEFT:
            // The room object reads the new master and the room style behind the seat.
            CMsgReadU8(msg, out.seat);
            return ReplyEnd(msg, problem, 2);
        case GAMEPLAY_MSG_PK_DANCER_DONE:
        case GAMEPLAY_MSG_PLAY_FLAG:
            CMsgReadU8(msg, out.seat);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_PEER_INPUT:
            if (!ReplyReadBytes(msg, kGameplayPeerBlockBytes, out.bytes)) return ReplyFail(problem, "a short peer block");
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_PK_PUNISH:
            // The count comes from the caller, not from the message, and is clamped to the six
            // seats. With four seated players exactly four bytes must follow: three fail here, and
            // a fifth is refused by ReplyEnd.
            if (!ReplyReadBytes(msg, static_cast<size_t>(std::clamp(seatedCount, 0, 6)), out.bytes))
                return ReplyFail(problem, "fewer action bytes than seated players");
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_PK_RESULT_MOTION:
            CMsgReadU8(msg, out.seat);
            CMsgReadU8(msg, out.kind);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_PK_WALK:
            CMsgReadU8(msg, out.seat);
            CMsgReadU8(msg, out.target);
            CMsgReadU8(msg, out.kind);
            for (float& v : out.pos) v = ReplyReadFloat(msg);
            // The end is tested before the values, so a cut-off walk is reported as short and its
            // unread fields are not judged.
            if (!ReplyEnd(msg, problem)) return false;
            for (float v : out.pos)
                if (!std::isfinite(v) || std::fabs(v) > kReplyStageBound) return ReplyFail(problem, "a walk position off the stage");
            if (out.target > 3) return ReplyFail(problem, "a walk direction outside 0 to 3");
            return true;
        case GAMEPLAY_MSG_COMBO_EFFECT:
        case GAMEPLAY_MSG_EXPRESSION:
            CMsgReadU8(msg, out.seat);
            CMsgReadU16(msg, out.value);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_SPECIAL_DANCE:
        case GAMEPLAY_MSG_DRUM_SPECIAL:
            CMsgReadU32(msg, out.result);
            // A refusal carries the result alone. The seat then stays at 255, so the caller has to
            // look at the result before it uses the other fields.
            if (out.result == 0) {
                CMsgReadU8(msg, out.seat);
                CMsgReadU8(msg, out.target);
                CMsgReadU8(msg, out.kind);
                // The two messages differ in this last byte only; reading it for the drum special
                // would run past that message's end.
                if (out.id == GAMEPLAY_MSG_SPECIAL_DANCE) CMsgReadU8(msg, out.flag);
            }
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_ITEM_USE:
        case GAMEPLAY_MSG_ITEM_SHOW:
            CMsgReadU8(msg, out.seat);
            CMsgReadU8(msg, out.target);
            CMsgReadU8(msg, out.kind);
            CMsgReadU8(msg, out.flag);
            if (!ReplyEnd(msg, problem)) return false;
            // The target's seat picks its item view and its record; the user's times the item.
            if (out.seat >= GameplayReplyState::SLOTS || out.target >= GameplayReplyState::SLOTS)
                return ReplyFail(problem, "a seat outside the stage");
            // Kind 0 passes, as it is a valid value on the wire.
            if (out.kind > kReplyLastItemKind) return ReplyFail(problem, "an item kind outside 0 to 15");
            return true;
        case GAMEPLAY_MSG_ITEM_END:
            CMsgReadU8(msg, out.seat);
            CMsgReadU8(msg, out.kind);
            if (!ReplyEnd(msg, problem)) return false;
            if (out.kind > kReplyLastItemKind) return ReplyFail(problem, "an item kind outside 0 to 15");
            return true;
        case GAMEPLAY_MSG_DEFENCE_ITEM:
            CMsgReadU8(msg, out.seat);
            CMsgReadU8(msg, out.kind);
            CMsgReadU8(msg, out.flag);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_PLAY_VALUE:
            CMsgReadU8(msg, out.kind);
            CMsgReadU32(msg, out.value);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_PET_PLAY2_ACK:
            CMsgReadU32(msg, out.result);
            if (out.result == 0) {
                uint16_t count = 0;
                CMsgReadU16(msg, count);
                // The 16 bits are a signed number, so they go through int16_t before widening:
                // 0xFFFF becomes -1 and not 65535.
                out.value = static_cast<int16_t>(count);
            }
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_NOTE_EVENT_ACK:
            CMsgReadU32(msg, out.result);
            CMsgReadU32(msg, out.value);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_MONSTER_ATTACK_ACK:
            CMsgReadU32(msg, out.result);
            // The kind follows only a result of 0; for any other result it stays 0.
            if (out.result == 0) CMsgReadU8(msg, out.kind);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_MONSTER_HP:
            CMsgReadU32(msg, out.value);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_MONSTER_STRIKE:
            CMsgReadU8(msg, out.kind);
            // The strength is a percent of the life: more would turn a life's sign.
            if (!msg.IsBad() && out.kind > 100) return ReplyFail(problem, "a strike of more than 100 percent");
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_CATCH_BALL_ACK:
            CMsgReadU32(msg, out.result);
            // For -2 the message ends after the result, and the value stays 0 without having been
            // sent.
            if (out.result != -2) CMsgReadU32(msg, out.value);
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_SEAT_CATCH:
            CMsgReadU8(msg, out.seat);
            CMsgReadU8(msg, out.flag);
            if (!msg.IsBad() && out.seat >= GameplayReplyState::SLOTS) return ReplyFail(problem, "a seat outside the stage");
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_WEDDING_PHOTO:
            CMsgReadU32(msg, out.result);
            // Both vows must read, or the whole message is refused; the first may then already
            // stand in `out.texts`.
            if (out.result == 0)
                for (std::string& vow : out.texts)
                    if (!ReplyReadText(msg, kGameplayVowBytes, vow)) return ReplyFail(problem, "a vow too long or cut short");
            return ReplyEnd(msg, problem);
        case GAMEPLAY_MSG_INTIMACY: {
            uint32_t n = 0;
            CMsgReadU32(msg, n);
            // The announced number is cut to the size of the name and level arrays, so the loop
            // cannot write past them, and `entries` tells how many were read.
            out.entries = std::min<uint32_t>(n, kGameplayIntimacyEntries);
            for (uint32_t i = 0; i < out.entries && !msg.IsBad(); ++i) {
                // The size of 17 leaves room for a 16-byte name and its closing zero.
                if (!ReplyReadText(msg, 17, out.names[i])) return ReplyFail(problem, "an intimacy name too long or cut short");
                CMsgReadU8(msg, out.levels[i]);
            }
            // Entries beyond the fifth stay unread.
            return ReplyEnd(msg, problem, n > kGameplayIntimacyEntries ? msg.GetRemaining() : 0);
        }
        default:
            return ReplyFail(problem, "not a play notice");
    }
}

// With seats {0, 1, 2, 3, 255, 255}, slot 1 freed and four dancers before, seat 1 becomes 255,
// seat 3 moves from slot 3 to slot 1, and 3 is returned. The caller can then move whatever else it
// keeps by slot from 3 to 1.
uint8_t GameplayPackSlots(std::array<uint8_t, 6>& seatSlot, uint8_t freed, int countBefore) {
    if (freed >= seatSlot.size() || countBefore <= 0 || countBefore > 6) return 255;
    const auto last = static_cast<uint8_t>(countBefore - 1);
    // The leaving seat must be cleared before the move below. The other way round two seats would
    // hold the freed slot for a moment, and this loop could clear the one that had just moved.
    for (uint8_t& slot : seatSlot)
        if (slot == freed) {
            slot = 255;
            break;
        }
    // When the last slot itself was freed there is no gap to fill; the seat is already cleared,
    // and 255 tells that nothing moved.
    if (freed == last) return 255;
    for (uint8_t& slot : seatSlot)
        if (slot == last) {
            slot = freed;
            break;
        }
    return last;
}

// With `first` 2, a unit of 500 and the values 4, 4 and 0 from segment 3 on, a limit of 5000 gives
// 4000 ms and last segment 4, because the 0 ends the walk. A limit of 3000 gives the same: whole
// segments are added, so the sum may pass the limit.
GameplaySpecialReach GameplaySpecialSpan(const CDanceRoutine& routine, uint32_t first, uint32_t unitMs, uint32_t limitMs) {
    GameplaySpecialReach reach{0, first};
    const uint32_t count = routine.GetSegmentCount();
    for (uint32_t k = first + 1; k < count; ++k) {
        // Multiplied in 64 bits, so a large value times the unit does not wrap. A unit of 0 makes
        // the product 0 and ends the walk at once.
        const uint64_t w = static_cast<uint64_t>(routine.GetSegmentValue(k)) * unitMs;
        if (w == 0) break;
        // The sum stops at the largest 32-bit number instead of wrapping to a small one, which
        // would keep the limit test below from ending the loop.
        reach.ms = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{reach.ms} + w, UINT32_MAX));
        reach.lastSegment = k;
        // Tested after the addition, so even a limit of 0 takes in one segment if its length is
        // not 0.
        if (reach.ms >= limitMs) break;
    }
    return reach;
}
