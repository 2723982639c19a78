#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "AudioFixtures.h"
#include "NoteFixture.h"
#include "DemoSong.h"
#include "note/NewNote.h"
#include "sound/AudioCodec.h"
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

TEST(NoteKeySounds, SecondBankSamplesOnlyWhenTheChartUsesThem) {
    SoundWorld world;
    ChartIn chart = NoteChart(2);
    chart.packages[0].push_back({1, 14, {ChartEvent(1, 0, 0, 0, true), 0}});  // second-bank sample 0
    const NoteSong song = WriteNoteSong(world.folder, "banks", chart);
    // A sound of an earlier song does not survive the new bank.
    const std::vector<uint8_t> pcm(882, 0);
    const WaveFormat format = PcmWaveFormat(1, 22050);
    ASSERT_TRUE(world.player->CreateKeySound(500, pcm.data(), uint32_t(pcm.size()), &format));
    CNewNote engine(NoteRoom(6));
    engine.m_chartInfo = &song.chartInfo;
    engine.m_musicInfo = &song.musicInfo;
    ASSERT_TRUE(engine.LoadGn("Music\\banks.xx")) << engine.LastError();
    for (int slot : {0, 1, 2, 3, 1000}) EXPECT_TRUE(world.player->HasKeySound(slot)) << slot;
    for (int slot : {500, 1001, 4}) EXPECT_FALSE(world.player->HasKeySound(slot)) << slot;
    // A missing music container fails the load.
    std::remove((world.folder.Path() + "/Music/banks.gm").c_str());
    EXPECT_FALSE(engine.LoadGn("Music\\banks.xx"));
}
