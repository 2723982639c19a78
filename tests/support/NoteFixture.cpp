/*
 * Builds a simple chart in memory and writes it, packed, beside a keysound container in the Music
 * folder. The check record that comes back from packing each container is kept in the NoteSong, so
 * the records belong to exactly the files written.
 */
#include "NoteFixture.h"

#include <string>

ChartIn NoteChart(int32_t lastMeasure, int lanes) {
    ChartIn chart;
    for (int32_t m = 0; m <= lastMeasure; ++m) {
        // The lane repeats every `lanes` measures, which must not be 0, while the event value
        // cycles through 1 to 4 regardless. With four lanes, measure 5 gets 2 + 1 = 3 and event
        // value 2.
        chart.packages[0].push_back({m, uint16_t(2 + m % lanes), {ChartEvent(1 + uint32_t(m % 4)), 0, 0, 0}});
        chart.packages[0].push_back({m, 9, {ChartEvent(1)}});
    }
    return chart;
}

NoteSong WriteNoteSong(const TempFolder& folder, const std::string& stem, const ChartIn& chart,
                       const std::string& chartEnding) {
    NoteSong song;
    const NoteContainerOut chartFile = WriteNoteContainer(WriteChartPayload(chart), 0x1234567u, 0x7654321u);
    song.chartInfo = chartFile.info;
    folder.WriteFile("Music/" + stem + chartEnding,
                     std::string(chartFile.file.begin(), chartFile.file.end()));
    const std::vector<uint8_t> music =
        WriteKeysoundPayload({{0, false}, {1, false}, {2, false}, {3, false}, {0, true}, {1, true}});
    const NoteContainerOut musicFile = WriteNoteContainer(music, 0x2468ACEu, 0x13579BDu);
    song.musicInfo = musicFile.info;
    folder.WriteFile("Music/" + stem + ".gm", std::string(musicFile.file.begin(), musicFile.file.end()));
    return song;
}

NoteRoomView NoteRoom(int32_t keyType) {
    NoteRoomView room;
    room.keyType = keyType;
    return room;
}
