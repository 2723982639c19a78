#include <gtest/gtest.h>

#include <vector>

#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "SongDataFixture.h"
#include "data/RoomInfo.h"
#include "system/InstanceMgr.h"
#include "system/ServerConfig.h"

namespace {

constexpr uint32_t kOffset = 16777215;

CSongEntry Song(uint32_t id, uint32_t kind, uint16_t level0, uint16_t level1, uint16_t level2) {
    CSongEntry song = MakeSong(id, kind);
    song.SetLevel(0, level0);
    song.SetLevel(1, level1);
    song.SetLevel(2, level2);
    return song;
}

// Song lists whose band tests leave one possible answer, so every request is known in advance.
class RoomSongRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WriteSongList("music/Songlist.dat", {Song(11, 1, 4, 4, 4), Song(12, 1, 10, 10, 10), Song(13, 1, 7, 7, 7),
                                                     Song(14, 2, 0, 0, 0)});
        folder.WriteSongList("music/Drum/Songlist.dat", {Song(31, 2, 3, 0, 0)});
        folder.WriteSongList("music/MoveUp/Songlist.dat", {Song(41, 2, 4, 4, 4), Song(42, 2, 10, 10, 10)});
        folder.WriteSongList("music/Sixkey/Songlist.dat", {Song(51, 1, 0, 9, 0), Song(52, 1, 0, 1, 0)});
        folder.WriteSongList("music/Zantu/Songlist.dat", {Song(61, 1, 3, 0, 0), Song(62, 1, 0, 7, 0)});
        config.SetArrowSongTable([] { return std::vector<CArrowSongEntry>{MakeArrowSong(8, 150.0f)}; });
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = {MakeRecord(11), MakeRecord(12), MakeRecord(13), MakeRecord(14)};
        body.songRecords[SONG_MODE_DRUM] = {MakeRecord(31)};
        body.songRecords[SONG_MODE_MOVEUP] = {MakeRecord(41), MakeRecord(42)};
        body.songRecords[SONG_MODE_SIXKEY] = {MakeRecord(51), MakeRecord(52)};
        body.songRecords[SONG_MODE_ZANTU] = {MakeRecord(61), MakeRecord(62)};
        body.songRecords[SONG_MODE_ARROW] = {MakeRecord(8)};
        folder.WriteConfig(body);
        config.Load();
    }

    SongDataFolder folder;
    CServerConfig config;
    CInstanceMgr instances;
};

TEST_F(RoomSongRequestTest, DrawsOnlySongsOfTheBand) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    for (int i = 0; i < 5; ++i) peer.Expect(4000).U8(0).U32(13 + kOffset).Skip(1).U32(2);
    peer.Expect(4000).U8(0).U32(14 + kOffset).U8(2).U32(7);  // band 7: the first draw
    peer.Expect(4000).U8(3).U32(31 + kOffset).U8(0).U32(0);  // drum: difficulty 0, dazzle room
    peer.Expect(4000).U8(1).U32(31 + kOffset).U8(0).U32(0);  // the "天舞模式" room names itself
    peer.Expect(4000).U8(2).U32(51 + kOffset).U8(1).U32(5);  // six keys by the monster band
    peer.Expect(4000).U8(1).U32(8).U8(0).U32(5);              // QK: no offset
    INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));

    CRoomInfo room;
    room.levelBand = 2;
    for (int i = 0; i < 5; ++i) room.RequestRandomSong(0, 0, 0, 1);

    room.keyboardMode = 0;
    room.levelBand = 7;
    room.RequestRandomSong(0, 2, 0, 2);

    room.roomClass = 4;
    room.levelBand = 0;
    room.RequestRandomSong(0, 4, 0, 2);
    room.roomClass = 1;
    room.RequestRandomSong(0, 4, 0, 2);
    room.roomClass = 4;

    room.levelBand = 2;  // no move-up song has a first level of 5 to 9: nothing is sent
    room.RequestRandomSong(0, 3, 0, 1);
    room.RequestRandomSong(0, 1, 0, 5);  // no such difficulty

    room.keyboardMode = 1;
    room.roomKind = 2;
    room.monsterBand = 5;
    room.RequestRandomSong(0, 5, 0, 1);

    room.RequestRandomQKSong(6);  // no such band
    room.RequestRandomQKSong(0);  // an empty tempo list
    room.RequestRandomQKSong(5);
    EXPECT_EQ(room.qkBand, 5);

    ASSERT_TRUE(PumpUntil(net, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

// Band 0 on the Zantu list tests a difficulty other than 0 with band 1 (levels 1 to 9); the six-key
// list keeps band 0.
TEST_F(RoomSongRequestTest, ZantuWidensTheLowestBandAboveTheFirstDifficulty) {
    ScriptedPeer peer;
    TrustedCa trust(peer);
    peer.Expect(4000).U8(0).U32(62 + kOffset).U8(1).U32(0);  // level 7 passes only as band 1
    peer.Expect(4000).U8(0).U32(61 + kOffset).U8(0).U32(0);  // difficulty 0: band 0 itself
    for (int i = 0; i < 5; ++i) peer.Expect(4000).U8(0).U32(52 + kOffset).U8(1).U32(0);
    INetHandler& net = *instances.GetNetHandler();
    ASSERT_TRUE(net.Connect("127.0.0.1", peer.Port()));
    ASSERT_TRUE(PumpUntil(net, [&] { return net.IsConnected(); }));

    CRoomInfo room;
    room.keyboardMode = 1;
    room.levelBand = 0;
    room.RequestRandomSong(0, 6, 0, 1);
    room.RequestRandomSong(0, 6, 0, 0);
    for (int i = 0; i < 5; ++i) room.RequestRandomSong(0, 5, 0, 1);  // 51's level 9 never fits band 0

    ASSERT_TRUE(PumpUntil(net, [&] { return peer.Done(); }));
    EXPECT_TRUE(peer.WaitDone());
}

}  // namespace
