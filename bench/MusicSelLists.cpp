// The song selection dialog's lists over 2,000 songs: opening (the family's lists, the room
// song's page and its twelve entries' texts, the favourites) within 30 ms; a page turn or a
// search within 1 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SongDataFixture.h"
#include "dialog/room/MusicSelList.h"
#include "platform/net/Msg.h"
#include "system/ServerConfig.h"

namespace {

// Times the list logic alone, with no dialog or controls: lists are built from a loaded config,
// and one page of entries is formatted into a local buffer to stand for the text the dialog would
// show. The data is made once and shared; each benchmark builds its own list over it. Opening
// builds the list inside the timed loop, while page turns and searches reuse one built beforehand.
constexpr int kBenchSongs = 2000;

struct MusicSelBenchData {
    SongDataFolder folder;
    CServerConfig config;
    MusicSelBenchData() {
        std::vector<CSongEntry> songs;
        std::vector<ServerSongRecord> records;
        for (int i = 0; i < kBenchSongs; ++i) {
            const uint32_t id = 100 + static_cast<uint32_t>(i);
            CSongEntry song = MakeSong(id, 1, "Song number " + std::to_string(id) + " 舞曲");
            // Only index 1 is filled, the one FillPage reads.
            song.SetLevel(1, static_cast<uint16_t>(i % 15));
            song.SetLength(1, 120 + static_cast<uint32_t>(i % 100));
            songs.push_back(song);
            records.push_back(MakeRecord(id, {static_cast<uint8_t>(i % 3 == 0), 0, 0, 0}));
        }
        folder.WriteSongList("music/Songlist.dat", songs);
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        body.songRecords[SONG_MODE_DANCE] = records;
        folder.WriteConfig(body);
        // Has to come after both writes, since it reads what they put in the folder.
        config.Load();
    }
};

MusicSelBenchData& Data() {
    static MusicSelBenchData data;
    return data;
}

// The texts of one page, as the dialog writes them.
size_t FillPage(const SongList& list, int pageStart) {
    // The summed lengths are returned so the caller can keep the formatting from being optimised
    // away.
    size_t bytes = 0;
    char text[160];
    const int count = static_cast<int>(list.size());
    for (int k = 0; k < CMusicSelList::PAGE; ++k) {
        const int i = CMusicSelList::ElementOf(count, pageStart, k);
        // A negative index marks the end of the entries, so a short page stops here.
        if (i < 0) break;
        const CSongEntry* song = list[static_cast<size_t>(i)];
        const uint32_t seconds = song->GetLength(1);
        // For id 1500, level 5 and 120 seconds give the title followed by "05 02:00".
        bytes += static_cast<size_t>(std::snprintf(text, sizeof text, " %s %02d %02u:%02u", song->GetTitle().c_str(),
                                                   song->GetLevel(1), seconds / 60, seconds % 60));
    }
    return bytes;
}

void BM_MusicSelOpen(benchmark::State& state) {
    MusicSelBenchData& data = Data();
    plat::CMsg favourites(CMusicSelList::MSG_FAVOURITE_LIST_ACK);
    favourites << uint32_t{50};
    // The count goes first, then 50 ids from 100 to 100 + 49 * 37 = 1913, all in the song list,
    // each shifted by the offset.
    for (uint32_t i = 0; i < 50; ++i) favourites << (100 + i * 37) + CMusicSelList::SONG_ID_OFFSET;
    for (auto _ : state) {
        CMusicSelList list(data.config, CMusicSelList::FAMILY_PLAIN, true);
        int page = 0, entry = 0;
        list.PageOfSong(1500, page, entry);
        // The message is filled once and read by every iteration, so Clear must come before each
        // read.
        favourites.Clear();
        list.ReadFavourites(favourites);
        benchmark::DoNotOptimize(FillPage(list.All(), page));
    }
}
BENCHMARK(BM_MusicSelOpen)->Unit(benchmark::kMillisecond);

void BM_MusicSelPageTurn(benchmark::State& state) {
    CMusicSelList list(Data().config, CMusicSelList::FAMILY_PLAIN, true);
    const int count = static_cast<int>(list.All().size());
    // The position is kept here, not in the list: NextPage works it out from the count and the
    // current page.
    int page = 0;
    for (auto _ : state) {
        page = CMusicSelList::NextPage(count, page);
        benchmark::DoNotOptimize(FillPage(list.All(), page));
    }
}
BENCHMARK(BM_MusicSelPageTurn)->Unit(benchmark::kMicrosecond);

void BM_MusicSelSearch(benchmark::State& state) {
    CMusicSelList list(Data().config, CMusicSelList::FAMILY_PLAIN, true);
    for (auto _ : state) {
        // Titles 190 to 199 and 1900 to 1999 contain this text, 110 in all, far more than the one
        // page formatted below.
        list.Search("number 19");
        benchmark::DoNotOptimize(FillPage(list.SearchResults(), 0));
    }
}
BENCHMARK(BM_MusicSelSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
