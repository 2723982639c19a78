/*
 * Shapes the key room's block and builds its messages without keeping any state, so the caller
 * must hold the order: block, mode notice, song notice, start. Block and song notice take the same
 * song id, and the start takes both records from the same demo song.
 */
#include "DemoKeyRoom.h"

#include <vector>

#include "DemoSong.h"

namespace {

constexpr uint16_t kKeyRoomModeNotice = 4007;
constexpr uint8_t kKeyRoomKeyMode = 2;  // the mode byte of the key mode
constexpr uint16_t kKeyRoomSongNotice = 4001;
constexpr uint16_t kKeyRoomStart = 4101;
constexpr uint16_t kKeyRoomReverseBlock = 4024;
constexpr size_t kKeyRoomReverseBytes = 120;

}  // namespace

void CDemoKeyRoom::ShapeBlock(RoomBlockFields& block) {
    block.keyMode = DEMO_KEY_ROOM_KEY_TYPE;
    block.gameMode = 0;
    block.songId = DEMO_SONG_WIRE_ID;
}

plat::CMsg CDemoKeyRoom::ModeNotice() {
    plat::CMsg msg(kKeyRoomModeNotice);
    msg << kKeyRoomKeyMode << uint8_t{0};
    return msg;
}

plat::CMsg CDemoKeyRoom::SongNotice() {
    plat::CMsg msg(kKeyRoomSongNotice);
    msg << static_cast<uint32_t>(DEMO_SONG_WIRE_ID) << uint8_t{0} << uint8_t{255};
    return msg;
}

plat::CMsg CDemoKeyRoom::Start() {
    plat::CMsg msg(kKeyRoomStart);
    msg << int32_t{0} << uint8_t{0};
    const NoteInfo& chart = DemoSong().chartInfo;
    const NoteInfo& music = DemoSong().musicInfo;
    // The chart's record goes ahead of the music's; no length is written here for either.
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    msg.WriteData(music.bytes.data(), music.bytes.size());
    return msg;
}

std::optional<plat::CMsg> CDemoKeyRoom::ReverseExchange(plat::CMsg& request, std::string& problem) {
    // The exact length is checked before reading, so ReadData can fill the whole block: 60 values
    // of two bytes each.
    if (request.GetRemaining() != kKeyRoomReverseBytes) {
        problem = "a block of " + std::to_string(request.GetRemaining()) + " bytes";
        return std::nullopt;
    }
    std::vector<uint8_t> block(kKeyRoomReverseBytes);
    request.ReadData(block.data(), block.size());
    plat::CMsg answer(kKeyRoomReverseBlock);
    answer.WriteData(block.data(), block.size());
    return answer;
}
