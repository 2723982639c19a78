// The puzzle pieces game's data: the task table read from "taskinfo.txt", the task state and piece
// inventory the server sends, piece keys and the alchemy elements a piece can turn into.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class CMsg;
}

struct PiecesTask {
    std::string text;
    int32_t total = 0;   // the target the progress counts up to
    int32_t obtain = 0;  // pieces the task gives
};

// Lines "text total obtain"; keys run 1-8, 11-18, 21-28, ... by line. Lines that do not scan are
// skipped without using up a key.
std::map<int32_t, PiecesTask> ParsePiecesTaskTable(std::string_view text);

// The task text in rows of 16 bytes, 15 where a two-byte character would be split.
std::vector<std::string> SplitPiecesTaskRows(const std::string& text);

struct PiecesTaskInfo {
    uint32_t key = 0;
    uint32_t state = 0;  // 0 offered, 1 running, 2 fulfilled
    uint32_t progress = 0;
    uint32_t accepted = 0;  // tasks accepted today; only the opening answer carries it
};
// False (nothing usable) when the message is short.
bool ReadPiecesTaskInfo(plat::CMsg& msg, bool withAccepted, PiecesTaskInfo& info);

struct PieceEntry {
    uint32_t id = 0;
    uint32_t count = 0;
};
// The inventory after its result: false when the count runs past the message.
bool ReadPiecesInventory(plat::CMsg& msg, std::vector<PieceEntry>& entries);

// Puzzle id × 100 + piece number; the tens digit the server may add is dropped.
inline uint32_t PieceKey(uint32_t id) { return id / 100 * 100 + id % 10; }

// The element's name, or null for an id the game does not know.
const char* AlchemyElementName(uint32_t id);
