/*
 * Builds note containers with known contents, damages them one spot at a time and checks which
 * verdict the reader gives. A container is a file plus a separate NoteInfo record that describes
 * it, and the tutorial form carries that record at its own front. The first tests call the check
 * and the file reader directly. The later ones go through CNewNote, where the verdict becomes a
 * bool, a LastError text and a log entry. A rule shared by several tests is that the caller's
 * record comes back unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ChartWriter.h"
#include "GameFolder.h"
#include "NoteFixture.h"
#include "note/NewNote.h"
#include "note/NoteContainer.h"
#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"

namespace {

// The bytes run 7, 38, 69 and so on, wrapping at 256: index 8 gives 255 and index 9 gives 30. As
// 31 is odd, no value repeats within 256 bytes, so a shifted or wrongly decoded payload can't
// match by chance. Tests call this again to get the expected bytes.
std::vector<uint8_t> ContainerPayload() {
    std::vector<uint8_t> payload(400);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 31 + 7);
    return payload;
}

// One row of the table. The damage runs after the container is written, so the sizes and checksums
// in the record still describe the intact file unless the damage patches them too.
struct ContainerCase {
    const char* name;
    uint32_t payloadKey;
    uint32_t areaKey;
    std::function<void(NoteContainerOut&)> damage;
    NoteCheck expected;
};

}  // namespace

// The verdict tells which stage refused: Damaged0 for size, magic or version, Damaged1 for the key
// area and Damaged2 for the payload. Each row breaks one stage and leaves the earlier ones valid,
// so a change in the order or the range of the checks shows up here.
TEST(NoteContainer, ChecksSizeMagicVersionAndBothCrcs) {
    const std::vector<ContainerCase> cases = {
        {"good", 0x51F0A3u, 0xBEEF01u, [](NoteContainerOut&) {}, NoteCheck::Ok},
        {"one byte longer", 0x51F0A3u, 0xBEEF01u, [](NoteContainerOut& c) { c.file.push_back(0); }, NoteCheck::Damaged0},
        {"one byte shorter", 0x51F0A3u, 0xBEEF01u, [](NoteContainerOut& c) { c.file.pop_back(); }, NoteCheck::Damaged0},
        {"version 2", 0x51F0A3u, 0xBEEF01u, [](NoteContainerOut& c) { StoreLe32(&c.info.bytes[4], 2); },
         NoteCheck::Damaged0},
        {"magic", 0x51F0A3u, 0xBEEF01u, [](NoteContainerOut& c) { c.info.bytes[3] = 'x'; }, NoteCheck::Damaged0},
        {"key area crc", 0x51F0A3u, 0xBEEF01u, [](NoteContainerOut& c) { c.info.bytes[33] ^= 1; }, NoteCheck::Damaged1},
        {"key area beyond the crc is not checked", 0x51F0A3u, 0xBEEF01u,
         [](NoteContainerOut& c) { c.info.bytes[80] ^= 1; }, NoteCheck::Ok},
        {"payload crc", 0x51F0A3u, 0xBEEF01u, [](NoteContainerOut& c) { c.file[900] ^= 0x40; }, NoteCheck::Damaged2},
        {"file header is not read", 0x51F0A3u, 0xBEEF01u, [](NoteContainerOut& c) { c.file[10] ^= 0xFF; },
         NoteCheck::Ok},
        {"keys 0", 0u, 0u, [](NoteContainerOut&) {}, NoteCheck::Ok},
        {"file under 756 bytes", 0x51F0A3u, 0xBEEF01u,
         [](NoteContainerOut& c) {
             c.file.resize(700);
             // The size in the record is patched to fit the cut file. Without this the row would
             // fail on the size mismatch and prove nothing about the minimum length.
             StoreLe32(&c.info.bytes[8], 28);  // 700 - 672
         },
         NoteCheck::Damaged0},
    };
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.name);
        NoteContainerOut container = WriteNoteContainer(ContainerPayload(), c.payloadKey, c.areaKey);
        c.damage(container);
        const NoteInfo before = container.info;
        std::vector<uint8_t> payload;
        EXPECT_EQ(CheckNoteContainer(container.file.data(), container.file.size(), NOTE_FILE_HEADER_BYTES,
                                     container.info, payload),
                  c.expected);
        EXPECT_EQ(container.info.bytes, before.bytes);  // checked on a copy
        // A refused container must hand out no bytes at all, even when the damage is found only at
        // the payload checksum.
        EXPECT_EQ(payload.empty(), c.expected != NoteCheck::Ok);
        if (c.expected == NoteCheck::Ok) {
            EXPECT_EQ(payload, ContainerPayload());
        }
    }
    // The digit in the text is the one in the enumerator, and Ok maps to an empty text rather than
    // a null pointer.
    EXPECT_STREQ(NoteCheckText(NoteCheck::Damaged0), "Note文件破损[0]!");
    EXPECT_STREQ(NoteCheckText(NoteCheck::Damaged1), "Note文件破损[1]!");
    EXPECT_STREQ(NoteCheckText(NoteCheck::Damaged2), "Note文件破损[2]!");
    EXPECT_STREQ(NoteCheckText(NoteCheck::Ok), "");
}

// The key area still gets a key of its own, 0x99, so this shows that a payload key of 0 alone
// decides that the payload is stored plain.
TEST(NoteContainer, KeyZeroLeavesThePayloadAsStored) {
    const std::vector<uint8_t> plain = ContainerPayload();
    const NoteContainerOut container = WriteNoteContainer(plain, 0, 0x99u);
    EXPECT_EQ(std::vector<uint8_t>(container.file.begin() + NOTE_FILE_HEADER_BYTES, container.file.end()), plain);
}

TEST(NoteContainer, TutorialFormCarriesItsOwnRecord) {
    GameFolder folder;
    std::vector<uint8_t> file = WriteTutorialChart(ContainerPayload(), 0x77u, 0x88u);
    folder.WriteFile("Music/t.gn", std::string(file.begin(), file.end()));
    std::vector<uint8_t> payload;
    // A null record makes the reader take the one at the file's front, so the payload starts after
    // NOTE_INFO_BYTES instead of the longer header used above.
    EXPECT_EQ(ReadNoteContainer("Music\\t.gn", NOTE_INFO_BYTES, nullptr, payload), NoteCheck::Ok);
    EXPECT_EQ(payload, ContainerPayload());
    // Byte 200 lies behind the record, in the payload, so the flipped bit gets past the size and
    // key area checks and is caught as Damaged2.
    file[200] ^= 1;
    folder.WriteFile("Music/t.gn", std::string(file.begin(), file.end()));
    EXPECT_EQ(ReadNoteContainer("Music\\t.gn", NOTE_INFO_BYTES, nullptr, payload), NoteCheck::Damaged2);
    EXPECT_EQ(ReadNoteContainer("Music\\none.gn", NOTE_INFO_BYTES, nullptr, payload), NoteCheck::Missing);
}

TEST(NoteContainer, OneRecordServesTwoLoads) {
    GameFolder folder;
    const NoteSong song = WriteNoteSong(folder, "song", NoteChart(3));
    CNewNote engine(NoteRoom());
    // This copy is compared after both loads. If decoding worked on the caller's record in place,
    // the second load would start from altered keys and fail.
    const NoteInfo received = song.chartInfo;
    for (int load = 0; load < 2; ++load) {
        std::vector<uint8_t> payload;
        EXPECT_TRUE(engine.DecodeZTN("Music\\song.gn", payload, &song.chartInfo)) << load;
        EXPECT_EQ(payload, WriteChartPayload(NoteChart(3)));
    }
    EXPECT_EQ(song.chartInfo.bytes, received.bytes);
}

TEST(NoteContainer, DamageIsLoggedAndLeftForThePlayToShow) {
    GameFolder folder;
    CRuntimeLog log;
    NoteSong song = WriteNoteSong(folder, "song", NoteChart(3));
    CNewNote engine(NoteRoom());
    std::vector<uint8_t> payload;
    // Byte 33 is in the checked part of the key area, hence the text with [1] below.
    song.musicInfo.bytes[33] ^= 1;
    // The main writer may not exist before something is logged, so a missing one counts as zero
    // events.
    const int before = log.MainWriter() ? log.MainWriter()->m_nEventCount : 0;
    EXPECT_FALSE(engine.DecodeZTM("Music\\song.gm", payload, &song.musicInfo));
    EXPECT_EQ(engine.LastError(), "Note文件破损[1]!");
    ASSERT_NE(log.MainWriter(), nullptr);
    EXPECT_GT(log.MainWriter()->m_nEventCount, before);
    // A missing file is no damage: nothing to show.
    EXPECT_FALSE(engine.DecodeZTN("Music\\other.gn", payload, &song.chartInfo));
    // The text of the earlier damage must be gone: each load starts with a clean error, or the
    // play would show a message for the wrong file.
    EXPECT_EQ(engine.LastError(), "");
    // Names from outside stay inside the music folder.
    folder.WriteFile("song.gn", "x");
    // The file does exist at the folder's root, so the refusal comes from the path and not from a
    // missing file. Unlike a missing file, it leaves an error text.
    EXPECT_FALSE(engine.DecodeZTN("Music\\..\\song.gn", payload, &song.chartInfo));
    EXPECT_FALSE(engine.LastError().empty());
}
