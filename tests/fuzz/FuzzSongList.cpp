// A "Songlist.dat" image through its reader and every accessor of its entries.
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "SongDataFixture.h"
#include "SongDataWriter.h"
#include "system/SongEntry.h"

namespace {

// The entries live for one input only. An image the reader refuses ends the run; otherwise each
// accessor is called for its reading alone and its result dropped.
void FuzzSongListRun(const uint8_t* data, size_t size) {
    std::vector<std::unique_ptr<CSongEntry>> entries;
    if (!ParseSongList(data, size, entries)) return;
    for (const auto& entry : entries) {
        entry->GetChartFile();
        entry->GetRoutineFile();
        entry->GetIconFile();
        entry->GetTitle();
        entry->GetArtist();
        entry->GetMaker();
        entry->GetMusicFile();
        // Category flags are asked for from 1 to 4, note counts from 0 to 2.
        for (int n = 1; n <= 4; ++n) entry->GetCategoryFlag(n);
        for (int d = 0; d < 3; ++d) CSongEntry::NoteCountBand(entry->GetNoteCount(d));
    }
}

FuzzSeeds FuzzSongListSeeds() {
    // Besides two songs, the seeds hold a well-formed list without any, for which the loop over
    // the entries has nothing to do.
    const std::vector<uint8_t> two = BuildSongList({MakeSong(10101, 1, "one"), MakeSong(102, 2, "two")});
    const std::vector<uint8_t> none = BuildSongList({});
    return {std::string(two.begin(), two.end()), std::string(none.begin(), none.end())};
}

LUMEN_FUZZ_TARGET(FuzzSongListRun, FuzzSongListSeeds);

}  // namespace
