/*
 * Builds the ready, dance start and settings messages of a waiting room; a start carries the raw
 * record of its chart.
 */
#include "DemoRoomStart.h"

#include <algorithm>

#include "DemoContestSongs.h"
#include "DemoSong.h"

plat::CMsg DemoReadyNotice(uint8_t seat, uint8_t ready) {
    plat::CMsg msg(4009);
    msg << seat << ready;
    return msg;
}

plat::CMsg DemoDanceStart(int32_t songWireId) {
    plat::CMsg msg(4011);
    msg << int32_t{0} << uint8_t{0};
    // The client checks the chart it opens against this record: it must be the chosen song's.
    const NoteInfo& chart = DemoContestChartInfo(std::max(DemoContestRoundOfSong(songWireId), 0));
    // The same record twice, for the mat and for the keyboard. A negative round from the lookup
    // was raised to 0, so round 0's chart serves then.
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    return msg;
}

plat::CMsg DemoLeanDanceStart() {
    plat::CMsg msg(4011);
    msg << int32_t{0} << uint8_t{0};
    const NoteInfo& chart = DemoSong().leanChartInfo;
    // One record only, unlike DemoDanceStart.
    msg.WriteData(chart.bytes.data(), chart.bytes.size());
    return msg;
}

plat::CMsg DemoRoomSetNotice(const std::string& name, uint8_t mode, const std::string& password) {
    plat::CMsg msg(3001);
    msg << name << mode << password;
    return msg;
}
