// The song selection dialog's favourite list (3020) and its search keyword, over a small song
// configuration: any count, any ids, any bytes of keyword.
#include <string>
#include <vector>

#include "FuzzMessages.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "dialog/room/MusicSelList.h"
#include "platform/net/Msg.h"
#include "system/ServerConfig.h"

namespace {

// Exercises song search and favourite reading against a small song configuration written to disk.
// The fixture writes the configuration and both song lists before it loads them, an order the load
// depends on. Each run then builds a new list from the loaded data, searches it, hands it a
// favourites message and asks where a song stands.
struct MusicSelFuzzData {
    CServerConfig config;
    MusicSelFuzzData() {
        FuzzGameFolder();
        auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = {MakeRecord(100), MakeRecord(101)};
        body.songRecords[SONG_MODE_DRUM] = {MakeRecord(100)};
        FuzzWriteFile("serverconfig.dat", text(BuildServerConfigImage(body, ServerConfigKey())));
        FuzzWriteFile("music/Songlist.dat", text(BuildSongList({MakeSong(100, 1, "Alpha 舞"), MakeSong(101, 2, "beta")})));
        FuzzWriteFile("music/Drum/Songlist.dat", text(BuildSongList({MakeSong(100, 2, "鼓")})));
        config.Load();
    }
};

void FuzzMusicSelListRun(const uint8_t* data, size_t size) {
    MusicSelFuzzData& fixture = FuzzKeep<MusicSelFuzzData>();
    FuzzInput in(data, size);
    const bool keyboard = (in.Byte() & 1) != 0;
    CMusicSelList list(fixture.config, CMusicSelList::FAMILY_PLAIN, keyboard);
    const std::string keyword = in.Part();
    list.Search(keyword);
    const std::string payload = in.Rest();
    plat::CMsg msg(CMusicSelList::MSG_FAVOURITE_LIST_ACK);
    msg.WriteData(payload.data(), payload.size());
    // Puts the read position back at the start after writing, so the reader meets the payload from
    // its first byte.
    msg.Clear();
    list.ReadFavourites(msg);
    int page = 0, entry = 0;
    // The payload's length doubles as the song id to look for: 100 bytes ask for song 100, which
    // the fixture has.
    list.PageOfSong(static_cast<uint32_t>(payload.size()), page, entry);
}

FuzzSeeds FuzzMusicSelListSeeds() {
    auto one = [](uint8_t keyboard, const std::string& keyword, plat::CMsg body) {
        body.Clear();
        return std::string(1, static_cast<char>(keyboard)) +
               FuzzJoin({keyword, FuzzPayload(body)});
    };
    FuzzSeeds seeds;
    // The count 2 matches the two ids, 16777315 (100 plus 0xFFFFFF) and 7; song 7 is not in the
    // fixture.
    seeds.push_back(one(1, "alpha", plat::CMsg() << uint32_t{2} << uint32_t{100 + 0xFFFFFF} << uint32_t{7}));
    // Claims 0x40000000 ids but carries one. At four bytes each that is 2^32 bytes, which wraps to
    // 0 in 32-bit arithmetic.
    seeds.push_back(one(0, "舞", plat::CMsg() << uint32_t{0x40000000} << uint32_t{1}));
    seeds.push_back(one(1, std::string(80, 'A'), plat::CMsg() << uint32_t{0}));
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzMusicSelListRun, FuzzMusicSelListSeeds);

}  // namespace
