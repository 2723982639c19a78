/*
 * Answers the crafting requests of one client from the state its object holds: the running task,
 * the owned pieces, the refine progress and the materials. Handle switches on the message id,
 * reads the fields and checks with DemoMessageEnds that the message is over before it changes
 * anything, so a malformed request leaves the state alone. A request that the rules refuse still
 * returns true and pushes an answer with -1. The answer's id is the request's plus one. A task is
 * taken with 62005 and claimed with 62007, in that order.
 */
#include "DemoCrafting.h"

#include <iterator>

#include "DemoMessageEnd.h"

namespace {

// Task numbers run from 1 to 8: m_task % 8 + 1 turns 7 into 8 and 8 back into 1.
constexpr uint32_t kDcTasks = 8;
constexpr uint32_t kDcTransformMin = 5;

// The signed result goes in first, and callers append their further fields behind it.
plat::CMsg DcResult(uint16_t id, int32_t result) {
    plat::CMsg msg(id);
    msg << result;
    return msg;
}

}  // namespace

CDemoCrafting::CDemoCrafting() {
    // Puzzle 1 complete but for piece 7, six of piece 3 to transform; a second puzzle begun.
    for (uint32_t n = 1; n <= 6; ++n) m_pieces[100000 + n] = n == 3 ? 6 : 1;
    m_pieces[200012] = 2;
    // Enough for two recipes, the paper bag (29) and the mushroom drops (48), and a few stones.
    m_materials = {{0, 25}, {5, 6}, {9, 12}, {10, 15}, {7, 3}, {2, 8}, {20, 2}, {21, 1}, {23, 1}, {25, 6}};
}

// Has to agree with the cases of Handle; 62013 is odd and in range but has no case there.
bool CDemoCrafting::Handles(uint16_t id) {
    return (id >= 62001 && id <= 62021 && id % 2 == 1 && id != 62013) || id == 2136 || id == 2139 || id == 4092 ||
           id == 5002;
}

std::pair<std::string, std::string> CDemoCrafting::TaskTable() {
    return {"taskinfo.txt",
            "完成3首歌曲 3 1\r\n获得一次胜利 1 1\r\n使用一次道具 1 1\r\n完成5首困难歌曲 5 2\r\n"
            "在舞厅跳舞10分钟 10 1\r\n送出一朵玫瑰 1 1\r\n完成一次情侣模式 1 2\r\n拿到3次完美 3 1\r\n"
            "连续完成8首歌曲 8 3\r\n"};
}

// Uses find because operator[] would insert an entry of zero, and 62001 sends the map's size and
// entries as the pieces owned.
uint32_t CDemoCrafting::PieceCount(uint32_t id) const {
    auto it = m_pieces.find(id);
    return it == m_pieces.end() ? 0 : it->second;
}

void CDemoCrafting::TaskInfo(plat::CMsg& msg) const { msg << m_task << m_state << m_progress; }

bool CDemoCrafting::Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    switch (msg.GetID()) {
    case 62003: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack = DcResult(62004, 0);
        TaskInfo(ack);
        ack << m_accepted;
        for (uint32_t price : {10u, 15u, 20u, 25u, 30u, 5u}) ack << price;
        out.push_back(std::move(ack));
        return true;
    }
    case 62001: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack = DcResult(62002, 0);
        ack << static_cast<uint32_t>(m_pieces.size());
        for (const auto& [id, count] : m_pieces) ack << id << uint32_t{0} << count;
        out.push_back(std::move(ack));
        return true;
    }
    case 62017: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack = DcResult(62018, 0);
        for (uint32_t k = 1; k <= 7; ++k) ack << k * 10;
        out.push_back(std::move(ack));
        return true;
    }
    case 62005:
        if (!DemoMessageEnds(msg, problem)) return false;
        // Needs state 0 and fewer than ten tasks taken; the count starts at 2, so eight more
        // succeed.
        if (m_state != 0 || m_accepted >= 10) {
            out.push_back(DcResult(62006, -1));
            return true;
        }
        // The demo's tasks are fulfilled as soon as they are taken.
        ++m_accepted;
        m_state = 2;
        out.push_back(DcResult(62006, 0));
        return true;
    case 62007: {
        if (!DemoMessageEnds(msg, problem)) return false;
        if (m_state != 2) {
            out.push_back(DcResult(62008, -1));
            return true;
        }
        // The reward is piece 7 of puzzle 1, the one the constructor leaves out, so 62021 with
        // 1000 then succeeds while pieces 1 to 6 are still held.
        m_pieces[100007] += 1;
        m_task = m_task % kDcTasks + 1;
        m_state = 0;
        m_progress = 0;
        plat::CMsg ack = DcResult(62008, 0);
        TaskInfo(ack);
        out.push_back(std::move(ack));
        return true;
    }
    case 62009:
    case 62011: {
        if (!DemoMessageEnds(msg, problem)) return false;
        const uint16_t answer = static_cast<uint16_t>(msg.GetID() + 1);
        // 62009 needs state 1 and 62011 needs another state; the two comparisons differ exactly
        // when the request does not fit.
        if ((msg.GetID() == 62009) != (m_state == 1)) {
            out.push_back(DcResult(answer, -1));
            return true;
        }
        if (msg.GetID() == 62011) m_task = m_task % kDcTasks + 1;
        m_state = 0;
        plat::CMsg ack = DcResult(answer, 0);
        TaskInfo(ack);
        out.push_back(std::move(ack));
        return true;
    }
    case 62015:
    case 62019: {
        uint32_t id = 0, target = 0;
        msg >> id;
        if (msg.GetID() == 62019) msg >> target;
        if (!DemoMessageEnds(msg, problem)) return false;
        const uint16_t answer = static_cast<uint16_t>(msg.GetID() + 1);
        auto it = m_pieces.find(id);
        // The end test comes first, so that an unowned piece is not read through the iterator.
        // Only 62019 carries a target: 1 to 7, or 255, which picks puzzle 2.
        if (it == m_pieces.end() || it->second < kDcTransformMin || (answer == 62020 && target != 255 && (target < 1 || target > 7))) {
            out.push_back(DcResult(answer, -1));
            return true;
        }
        it->second -= kDcTransformMin;
        // A piece used up is no longer owned at all.
        if (it->second == 0) m_pieces.erase(it);
        plat::CMsg ack = DcResult(answer, 0);
        if (answer == 62016) {
            ack << uint32_t{101122};
        } else {
            const uint32_t puzzle = target == 255 ? 2 : target;
            const uint32_t piece = puzzle * 100000 + 4;
            // Target 3 gives piece 300004. The entry may have just been erased, as when exactly
            // five of 100004 are traded for target 1; operator[] then makes it anew with one.
            m_pieces[piece] += 1;
            ack << piece;
        }
        out.push_back(std::move(ack));
        return true;
    }
    case 62021: {
        uint32_t puzzle = 0;
        msg >> puzzle;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The request names puzzle 1 as 1000, and 1000 * 100 + 7 is its piece 100007. The seven
        // pieces are checked before one is taken, so a refusal costs nothing and no unsigned count
        // wraps below zero.
        bool complete = puzzle >= 1000 && puzzle <= 7000 && puzzle % 1000 == 0;
        for (uint32_t n = 1; complete && n <= 7; ++n) complete = PieceCount(puzzle * 100 + n) > 0;
        if (complete)
            for (uint32_t n = 1; n <= 7; ++n)
                if (--m_pieces[puzzle * 100 + n] == 0) m_pieces.erase(puzzle * 100 + n);
        out.push_back(DcResult(62022, complete ? 0 : -1));
        return true;
    }
    case 2139: {
        if (!DemoMessageEnds(msg, problem)) return false;
        plat::CMsg ack(2140);
        ack << m_refineProgress << static_cast<uint8_t>(m_materials.size());
        for (const auto& [kind, count] : m_materials) ack << kind << count;
        out.push_back(std::move(ack));
        return true;
    }
    case 2136: {
        uint32_t item = 0;
        uint8_t fields[6] = {};
        msg >> item;
        for (uint8_t& field : fields) msg >> field;
        if (!DemoMessageEnds(msg, problem)) return false;
        // The recipe's own materials are the client's to count; the demo always succeeds.
        if (m_refineProgress < 49) ++m_refineProgress;
        plat::CMsg ack(2137);
        ack << int32_t{0} << fields[5] << uint8_t{0} << m_refineProgress;
        out.push_back(std::move(ack));
        return true;
    }
    case 4092: {
        uint32_t card = 0, title = 0;
        msg >> card;
        // One byte left after the card marks the short form, answered with two bytes; otherwise a
        // 32-bit title follows and the answer is a 32-bit result. The test has to come before the
        // next read.
        if (msg.GetRemaining() == 1) {
            // The item bag's title window: one byte for a chosen title; every choice is taken.
            uint8_t index = 0;
            msg >> index;
            if (!DemoMessageEnds(msg, problem)) return false;
            out.push_back(plat::CMsg(4093) << uint8_t{0} << index);
            return true;
        }
        msg >> title;
        if (!DemoMessageEnds(msg, problem)) return false;
        out.push_back(DcResult(4093, card == 100054 && title >= 1 ? 0 : -1));
        return true;
    }
    case 5002: {
        // Only the alchemy stones are sold here.
        uint32_t item = 0, zero = 0;
        uint8_t a = 0, b = 0;
        msg >> item >> a >> b >> zero;
        if (!DemoMessageEnds(msg, problem)) return false;
        const bool stone = (item >= 101183 && item <= 101186) || item == 101199;
        plat::CMsg ack = DcResult(5003, stone ? 0 : -1);
        if (stone) ack << uint32_t{0} << item;
        out.push_back(std::move(ack));
        return true;
    }
    default: problem = "not a crafting request"; return false;
    }
}
