#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "DemoSong.h"
#include "note/NewNote.h"
#include "sound/SoundPlayer.h"

TEST(DemoSong, LoadsAgainstTheRecordsOfTheGameStart) {
    SoundWorld world;
    for (const auto& [name, bytes] : DemoSong().looseFiles)
        world.WriteGameFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    NoteRoomView room;
    room.keyType = 6;
    CNewNote engine(room);
    const NoteInfo chartInfo = DemoSong().chartInfo, musicInfo = DemoSong().musicInfo;
    engine.m_chartInfo = &chartInfo;
    engine.m_musicInfo = &musicInfo;
    ASSERT_TRUE(engine.LoadGn(DEMO_SONG_NAME)) << engine.LastError();
    EXPECT_EQ(engine.GetMeasureCount(), 14);
    EXPECT_EQ(engine.GetSongTime(), 30);
    EXPECT_FLOAT_EQ(engine.m_header.Bpm(), 120.0f);
    EXPECT_GT(engine.GetNoteCount(), 40);
    for (int slot : {0, 1, 2, 3, 4, 999}) EXPECT_TRUE(world.player->HasKeySound(slot)) << slot;
    EXPECT_FALSE(world.player->HasKeySound(1000));
    // The first background event is the music-start marker.
    EXPECT_EQ(engine.PlayChannelEvent(0, 9, 0), 1);
    EXPECT_EQ(engine.m_musicMarker, 1);
    // Long notes on the lanes: measure 4 holds lane 0 for half a measure.
    int32_t lead = -1, span = -1;
    engine.LongNoteSpan(4, 2, 0, 0x2000001u, lead, span);
    EXPECT_EQ(span, 96);
    // A second load with the same records works as well.
    ASSERT_TRUE(engine.LoadGn(DEMO_SONG_NAME));
}
