// Song charts: the payload walk of the chart loaders (difficulty, lanes and key mode from the
// first byte), and the containers around them read from the game folder: the tutorial chart with
// its own check record, the room's chart against the record the server sends, and the room's
// chart with its music container of keysounds.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ChartWriter.h"
#include "FuzzTarget.h"
#include "note/NewNote.h"
#include "note/NoteContainer.h"
#include "sound/Crc32.h"
#include "system/LittleEndian.h"

namespace {

// What the second byte of a container input picks.
constexpr uint8_t kChartKeepRecord = 1;  // the record as the input has it: the checks' refusals
constexpr uint8_t kChartRoomForm = 2;    // music-folder containers against an outside record
constexpr uint8_t kChartKeysounds = 4;   // ... and the room chart's music container
constexpr int32_t kFuzzChartOptions[4] = {0, 1, 16, 256};

// A mutated container almost never matches its record's checksums, so the fuzzer would not get
// past them: the record is made to fit the payload (magic, version, size and both CRCs) as the
// server's writer makes it. The keys stay as the input has them.
NoteInfo FuzzChartFitRecord(NoteInfo info, const std::string& scrambled) {
    uint8_t* b = info.bytes.data();
    std::memcpy(b, "vogm", 4);
    StoreLe32(b + 4, 1);
    StoreLe32(b + 8, uint32_t(scrambled.size() + NOTE_INFO_BYTES));
    uint8_t* area = b + 32;
    DescrambleBytes(info.AreaKey(), area, b + NOTE_INFO_BYTES);
    StoreLe32(b + 40, Crc32(scrambled.data(), uint32_t(scrambled.size())));
    ScrambleBytes(info.AreaKey(), area, b + NOTE_INFO_BYTES);
    StoreLe32(b + 16, Crc32(area, 32));
    return info;
}

// `image` is a record and the scrambled payload behind it (the tutorial file's own shape).
struct FuzzChartContainer {
    NoteInfo record;
    std::string payload;

    FuzzChartContainer(const std::string& image, bool fit) {
        const size_t head = std::min<size_t>(image.size(), NOTE_INFO_BYTES);
        std::memcpy(record.bytes.data(), image.data(), head);
        payload = image.substr(head);
        if (fit) record = FuzzChartFitRecord(record, payload);
    }
    std::string Tutorial() const { return std::string(record.bytes.begin(), record.bytes.end()) + payload; }
    std::string MusicFolder() const { return std::string(NOTE_FILE_HEADER_BYTES, '\0') + payload; }
};

void FuzzChartContainers(CNewNote& engine, FuzzInput& in) {
    const uint8_t form = in.Byte();
    const bool fit = !(form & kChartKeepRecord);
    if (!(form & kChartRoomForm)) {
        FuzzWriteFile("Music/fuzz.gn", FuzzChartContainer(in.Rest(), fit).Tutorial());
        if (!engine.LoadNote("Music\\fuzz.xx")) return;
        int32_t lead = 0, span = 0;
        for (int32_t channel = 2; channel <= 8; ++channel)
            engine.LongNoteSpan(0, channel, 0, ChartEvent(2, 2), lead, span);
        return;
    }
    const FuzzChartContainer chart(in.Part(), fit);
    const FuzzChartContainer music(in.Rest(), fit);
    for (const char* file : {"Music/fuzz.gn", "Music/fuzz.newGn"}) FuzzWriteFile(file, chart.MusicFolder());
    FuzzWriteFile("Music/fuzz.gm", music.MusicFolder());
    engine.m_chartInfo = &chart.record;
    engine.m_musicInfo = &music.record;
    if (form & kChartKeysounds) {
        engine.m_laneOption = kFuzzChartOptions[(form >> 4) & 3];
        engine.LoadGn("Music\\fuzz.xx");
    } else {
        engine.LoadNote("Music\\fuzz.xx", &chart.record);
    }
    engine.m_chartInfo = engine.m_musicInfo = nullptr;
}

void FuzzChartRun(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t choice = in.Byte();
    NoteRoomView room;
    room.keyType = choice & 7;
    room.laneOption = kFuzzChartOptions[(choice >> 4) & 3];
    room.roomSeed = 77;
    CNewNote engine(room);
    engine.m_difficulty = (choice >> 3) % 3;
    if (choice & 0x80) return FuzzChartContainers(engine, in);
    const std::string rest = in.Rest();
    engine.m_laneOption = (choice & 0x40) ? 256 : 0;
    engine.ParseGn("Music\\fuzz.gn", std::vector<uint8_t>(rest.begin(), rest.end()));
}

std::string FuzzChartBytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

FuzzSeeds FuzzChartSeeds() {
    ChartIn chart;
    for (int m = 0; m <= 3; ++m) {
        chart.packages[0].push_back({m, uint16_t(2 + m), {ChartEvent(1), 0, ChartEvent(2, 2), ChartEvent(2, 3)}});
        chart.packages[0].push_back({m, 12, {ChartEvent(3, 0, 0, 0, true)}});
    }
    chart.packages[0].push_back({1, 0, {ChartFloat(0.5f)}});
    chart.packages[0].push_back({2, 1, {ChartFloat(150.0f), 0}});
    const std::string payload = FuzzChartBytes(WriteChartPayload(chart));
    const std::vector<uint8_t> plain(payload.begin(), payload.end());
    // Scrambled, and with key 0, whose payload the fuzzer sees as the parser does.
    const std::string tutorial = FuzzChartBytes(WriteTutorialChart(plain, 0x1234u, 0x5678u));
    const std::string open = FuzzChartBytes(WriteTutorialChart(plain, 0, 0x5678u));
    const std::string keysounds = FuzzChartBytes(
        WriteTutorialChart(WriteKeysoundPayload({{1, false, 64}, {2, false, 64}, {3, true, 64}}), 0, 0x9ABCu));
    auto container = [](char choice, char form, const std::string& image) {
        return std::string(1, choice) + std::string(1, form) + image;
    };
    auto room = [&](char choice, char form) { return container(choice, form, FuzzJoin({open, keysounds})); };
    return {std::string(1, '\0') + payload, std::string(1, char(0x46)) + payload,
            container(char(0x80), 0, tutorial), container(char(0x93), 0, tutorial), container(char(0x80), 0, open),
            // The reversed-keys mode builds its tick map from the chart.
            container(char(0x82), 0, tutorial),
            // The per-measure shuffle, and the move-up trim with its numbering by the step lane.
            container(char(0xB0), 0, tutorial), container(char(0xB3), 0, tutorial),
            // The records as written, with no fitting.
            container(char(0x80), kChartKeepRecord, tutorial),
            container(char(0x80), kChartKeepRecord | kChartRoomForm, FuzzJoin({tutorial, keysounds})),
            // The room's chart (in the key modes that read "newGn" too), and with its keysounds.
            room(char(0x80), kChartRoomForm), room(char(0x84), kChartRoomForm),
            room(char(0x80), kChartRoomForm | kChartKeysounds),
            room(char(0x80), char(kChartRoomForm | kChartKeysounds | 0x30))};
}

LUMEN_FUZZ_TARGET(FuzzChartRun, FuzzChartSeeds);

}  // namespace
