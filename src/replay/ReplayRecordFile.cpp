// CReplayRecord::WriteFile: the version-13 file of a finished game.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/core/Path.h"
#include "replay/ReplayName.h"
#include "replay/ReplayPlayerBlock.h"
#include "replay/ReplayRecord.h"
#include "system/DiskFile.h"
#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"

namespace {

void ReplayAppendI32(std::string& out, int32_t v) {
    uint8_t b[4];
    StoreLe32(b, static_cast<uint32_t>(v));
    out.append(reinterpret_cast<const char*>(b), 4);
}

void ReplayAppendQkList(std::string& out, const std::vector<QkStepRecord>* list) {
    // A null list is written like an empty one, as a count of 0, so the reader always finds a
    // count.
    const size_t n = list ? list->size() : 0;
    ReplayAppendI32(out, static_cast<int32_t>(n));
    uint8_t b[QkStepRecord::SIZE];
    for (size_t k = 0; k < n; ++k) {
        (*list)[k].Store(b);
        out.append(reinterpret_cast<const char*>(b), sizeof b);
    }
}

bool ReplayFileExists(const std::string& windowsName) {
    std::error_code ec;
    // The error_code form does not throw: a check that fails gives false, and the name then counts
    // as free.
    return std::filesystem::exists(plat::ResolveGamePath(windowsName), ec);
}

}  // namespace

std::string CReplayRecord::MakeFileBytes(const QkStepLists* qkStepLists, const std::vector<QkStepRecord>* qkExtraList) {
    // Changes the member itself, and has to come before the copy below so that the file gets the
    // current pair seats.
    std::copy(std::begin(m_pairSeats), std::end(m_pairSeats), &m_gameInfo.bytes[309]);

    // The readers take the number of step blocks and player blocks from the game info: it says
    // how many blocks follow, whatever the room counted at the start.
    ReplayGameInfo info = m_gameInfo;
    int32_t players = 0;
    for (const auto& player : m_players) players += player ? 1 : 0;
    // Set in the copy only, so the record's own game info keeps its number. It must equal the
    // player blocks written at the end, hence the count of filled seats rather than m_playerCount.
    info.SetI32(20, players);

    // The parts follow one another without offsets or a directory: tag, game info, segment count,
    // score or step data, events, pet, player blocks. A change of order or width here breaks every
    // reader of this version.
    std::string out = "REPLAY000013";
    out.append(reinterpret_cast<const char*>(info.bytes.data()), info.bytes.size());
    // NextSegment can be called more often than there are segments; without the clamp ScoreList
    // would be indexed past its table.
    const int32_t segments = std::clamp(m_segmentCount, 0, REPLAY_SEGMENTS);
    ReplayAppendI32(out, segments);

    const uint8_t playKind = info.PlayKind();
    if (playKind != 1) {
        uint8_t b[ScoreRecord::SIZE];
        for (int segment = 0; segment < segments; ++segment)
            for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
                // Empty seats write nothing, but a present player gets a block even with an empty
                // list: 2 segments and 3 players always give 6 blocks.
                if (!m_players[static_cast<size_t>(seat)]) continue;
                const std::vector<ScoreRecord>& list = ScoreList(segment, seat);
                ReplayAppendI32(out, seat);
                ReplayAppendI32(out, static_cast<int32_t>(list.size()));
                for (const ScoreRecord& record : list) {
                    record.Store(b);
                    out.append(reinterpret_cast<const char*>(b), sizeof b);
                }
            }
    } else {
        // The arrow-sequence reader always expects both parts: a list not passed is written empty.
        const size_t groups = qkStepLists ? qkStepLists->size() : 0;
        ReplayAppendI32(out, static_cast<int32_t>(groups));
        for (size_t k = 0; k < groups; ++k) ReplayAppendQkList(out, &(*qkStepLists)[k]);
        ReplayAppendQkList(out, qkExtraList);
    }

    ReplayAppendI32(out, static_cast<int32_t>(m_events.size()));
    uint8_t b[ReplayEvent::SIZE];
    for (const ReplayEvent& e : m_events) {
        e.Store(b);
        out.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    ReplayAppendI32(out, m_pet.petValueA);
    out.push_back(static_cast<char>(m_pet.petByteB));

    const PlayerBlockLayout layout = WriterBlockLayout(playKind, info.PlayMode());
    for (int seat = 0; seat < REPLAY_SEATS; ++seat) {
        const CPlayerInfo* player = m_players[static_cast<size_t>(seat)].get();
        if (!player) continue;
        // The seat number goes before each block because seats may have gaps: players at 0 and 3
        // are written as 0, block, 3, block.
        ReplayAppendI32(out, seat);
        AppendPlayerBlock(out, *player, layout, m_petModeByte);
    }
    return out;
}

int CReplayRecord::WriteFile(const QkStepLists* qkStepLists, const std::vector<QkStepRecord>* qkExtraList) {
    const std::string base = std::string(REPLAY_FOLDER) + "\\" + ReplayDateName(m_gameInfo);
    std::error_code ec;
    // An error here is not acted on; a folder that could not be made shows up as the failed open
    // below.
    std::filesystem::create_directories(plat::ResolveGamePath(REPLAY_FOLDER), ec);

    // The same record written again replaces its own file; another game recorded in the same
    // second gets a suffix instead of overwriting the first.
    std::string path = m_writtenPath;
    // A prefix test: a base of "record\X" matches both "record\X.rec" and "record\X_2.rec", so a
    // suffixed file is found again. The empty path of a first write never matches.
    if (path.rfind(base, 0) != 0) {
        path = base + ".rec";
        // Tries the plain name, then _2 up to _99; the last one is taken without a check.
        for (int k = 2; k < 100 && ReplayFileExists(path); ++k) path = base + "_" + std::to_string(k) + ".rec";
    }

    const std::string bytes = MakeFileBytes(qkStepLists, qkExtraList);
    CDiskFile file;
    if (!file.OpenWrite(path, 1)) {
        LOG_WARNING("CReplayRecord::WriteFile", "cannot write " + path);
        // The result is 0 here too, so only the log tells of the failure, and m_writtenPath keeps
        // its former value.
        return 0;
    }
    if (file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
        LOG_WARNING("CReplayRecord::WriteFile", "could not write all of " + path);
    file.Close();
    m_writtenPath = path;
    return 0;
}
