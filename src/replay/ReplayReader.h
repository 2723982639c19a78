// Reading replay files. One bounded core reads a file's bytes by either rule set (the dance
// replay's or the arrow-sequence replay's) into a ReplayFileData, or refuses the file whole; the
// replay states then rebuild their record from it.
//
//   CStateReplay::ReadReplayFile:    ReadReplayFile(name, ReplayRules::Dance, data), then
//                                    RebuildDanceRecord (and MakeReplayMusicDataReq when
//                                    data.requestMusicData).
//   CStateReplay_QK::CheckReplayHeader / ReadReplayFile: ReadReplayFile(name, ReplayRules::Qk,
//                                    data), ApplyQkReplayHeader, then RebuildQkRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/PlayerInfo.h"
#include "replay/ReplayRecord.h"
#include "replay/ReplayRules.h"
#include "replay/ReplayTypes.h"

namespace plat {
class CMsg;
}

// 0 read, 1 not opened, 3 an unknown tag (the codes the replay states know); 2 a damaged file.
enum class ReplayReadResult : int { Read = 0, NotOpened = 1, Damaged = 2, UnknownTag = 3 };

// Everything a replay file holds, as read.
struct ReplayFileData {
    std::string tag;  // "REPLAY0000NN"
    int version = 0;
    ReplayGameInfo gameInfo;
    int32_t segmentCount = 0;
    // Dance: the score lists, index segment x 6 + seat.
    std::array<std::vector<ScoreRecord>, REPLAY_SEGMENTS * REPLAY_SEATS> scoreLists;
    // Arrow-sequence mode: the groups of step records and the single-record list.
    QkStepLists qkGroups;
    std::vector<QkStepRecord> qkSingles;
    std::vector<ReplayEvent> events;
    // The game's pet (dance, versions 9 to 13): pet id in petValueA, pet flag in petByteB.
    CPetInfo gamePet;
    uint8_t petModeByte = 0;
    std::array<std::unique_ptr<CPlayerInfo>, REPLAY_SEATS> players;
    // A Zantu replay asks the server for its charts (message 2069).
    bool requestMusicData = false;
    // Why the file was refused.
    std::string failure;

    ReplayFileData() { gamePet.petValueA = -1; }
};

// The core: reads `size` bytes of the file called `name` (the bare file name, whose first six
// characters are its date) by `rules`. Touches nothing but `out`, which holds the whole file on
// Read and is left empty otherwise (with the reason in `failure`).
ReplayReadResult ReadReplayBytes(const uint8_t* data, size_t size, std::string_view name, ReplayRules rules,
                                 ReplayFileData& out);

// Reads "record\" + `name` through the file layer; a name that is not a bare file name is not
// opened. Every refusal is logged with the file and the reason.
ReplayReadResult ReadReplayFile(std::string_view name, ReplayRules rules, ReplayFileData& out);

// The dance replay's record: head, players at their start positions with the game's pet, every
// event added again through the adder of its kind, the time offset and the from-file flag.
void RebuildDanceRecord(const ReplayFileData& data, CReplayRecord& record);
// The arrow-sequence replay's header step: Begin and the head.
void ApplyQkReplayHeader(const ReplayFileData& data, CReplayRecord& record);
// The arrow-sequence replay's read step: version text, time offset, recording, events again.
void RebuildQkRecord(const ReplayFileData& data, CReplayRecord& record);
// XGReplayMusicDataReq (2069): the segment count, then each segment's music id + 0xFFFFFF.
plat::CMsg MakeReplayMusicDataReq(const ReplayFileData& data);
// The replay state a file plays in: 19 for an arrow-sequence recording (play kind 1), else 18.
int ReplayStateOf(std::string_view name);
