/*
 * Checks a replay's chart request from front to back (count, ids, nothing left over) and answers
 * with the demo song's records, or returns nullopt with the reason in the problem text.
 */
#include "DemoReplayMusic.h"

#include "DemoSong.h"

std::optional<plat::CMsg> DemoReplayMusicDataAck(plat::CMsg& request, std::string& problem) {
    uint8_t count = 0;
    request >> count;
    if (request.IsBad() || count == 0 || count > 5) {
        problem = "a replay's chart request needs one to five songs";
        return std::nullopt;
    }
    // The ids are read only to prove that they are present; the answer is the same whichever songs
    // they name.
    for (uint8_t k = 0; k < count; ++k) {
        uint32_t music = 0;
        request >> music;
        if (request.IsBad()) {
            problem = "the message ends before music id " + std::to_string(k);
            return std::nullopt;
        }
    }
    if (request.GetRemaining() != 0) {
        problem = std::to_string(request.GetRemaining()) + " bytes after the last music id";
        return std::nullopt;
    }
    plat::CMsg ack(2070);
    ack << int32_t(0) << count;
    ack.WriteData(DemoSong().chartInfo.bytes.data(), NOTE_INFO_BYTES);
    ack.WriteData(DemoSong().musicInfo.bytes.data(), NOTE_INFO_BYTES);
    return ack;
}
