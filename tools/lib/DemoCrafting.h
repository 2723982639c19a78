// The demo server's crafting games, per client: the puzzle pieces game (a day's tasks, pieces of
// the seven puzzles, transforming and exchanging) and the alchemy list with its refines; and
// the pieces task table for the demo folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Msg.h"

class CDemoCrafting {
public:
    CDemoCrafting();
    // The answers to one request (62001-62021 odd ids, 2136, 2139, the title choice 4092 and the
    // stone purchase 5002); false with `problem` set for a malformed one.
    bool Handle(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);
    static bool Handles(uint16_t id);

    // ("taskinfo.txt", text) for the data pack.
    static std::pair<std::string, std::string> TaskTable();

    uint32_t TaskState() const { return m_state; }
    uint32_t PieceCount(uint32_t id) const;

private:
    void TaskInfo(plat::CMsg& msg) const;

    uint32_t m_task = 1;
    uint32_t m_state = 0;
    uint32_t m_progress = 0;
    uint32_t m_accepted = 2;
    std::map<uint32_t, uint32_t> m_pieces;  // full id -> count
    uint8_t m_refineProgress = 12;
    std::map<uint8_t, uint8_t> m_materials;
};
