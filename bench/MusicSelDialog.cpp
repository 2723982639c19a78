// The song selection dialog itself over 2,000 songs: opening it (layout, lists, the room song's
// page, the pickers) within 30 ms; a page turn or a search through its controls within 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "2DControl/CtlEdit.h"
#include "ControlLookup.h"
#include "MusicSelLayouts.h"
#include "SongDataFixture.h"
#include "UiSession.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/room/MusicSelDlg.h"
#include "system/ServerConfig.h"

namespace {

// Times the real dialog, controls included, against one set of data that is built on first use and
// then shared by the three benchmarks. Each opens a dialog through the bench, drives it by firing
// a control's listeners or calling its handlers directly, and reads the current song so the work
// is not optimised away. The dialog is then deleted and one UI frame run before the next one
// opens. Ids run from 100 to 2099.
constexpr int kDialogBenchSongs = 2000;

struct MusicSelDialogBench {
    SongDataFolder folder;
    CServerConfig config;
    CRoomInfo room;
    CPlayerMgr players;
    UiSession ui{DialogBenchFiles()};

    // The layouts and the pictures the dialog shows; every song shares one icon, as a shipped
    // icon set is loaded once and then found.
    static std::vector<MusicSelFile> DialogBenchFiles() {
        std::vector<MusicSelFile> files = MusicSelLayouts();
        for (MusicSelFile& file : MusicSelPictureFiles({"bench.png"})) files.push_back(std::move(file));
        return files;
    }

    MusicSelDialogBench() {
        CPlayerInfo own;
        players.AddPlayer(own, true, true);
        room.ownSeat = room.masterSeat = 0;
        room.keyboardMode = 1;
        room.levelBand = 255;
        // Deep in the list, so opening has to find its page: id 1500 is i = 1400, with level 1400
        // % 15 = 5 and length 120 + 1400 % 100 = 120.
        room.songId = 1500;
        std::vector<CSongEntry> songs;
        std::vector<ServerSongRecord> records;
        for (int i = 0; i < kDialogBenchSongs; ++i) {
            const uint32_t id = 100 + static_cast<uint32_t>(i);
            CSongEntry song = MakeSong(id, 1, "Song number " + std::to_string(id) + " 舞曲");
            song.SetChartFile("Song" + std::to_string(id) + ".sgn");
            song.SetIconFile("bench.png");
            for (int d = 0; d < 3; ++d) {
                song.SetLevel(d, static_cast<uint16_t>(i % 15));
                song.SetLength(d, 120 + static_cast<uint32_t>(i % 100));
            }
            songs.push_back(song);
            records.push_back(MakeRecord(id, {static_cast<uint8_t>(i % 3 == 0), 0, 0, 0}));
        }
        folder.WriteSongList("music/Songlist.dat", songs);
        ServerConfigBody body = MakeServerConfigBody();
        body.idLists[0] = {1};
        // The constant counts lists from 1 while idLists is indexed from 0, hence the - 1.
        body.idLists[CServerConfig::SCENE_ID_LIST - 1] = {1, 2, 3, 4, 5, 6, 7, 8};
        body.songRecords[SONG_MODE_DANCE] = records;
        body.randomDifficulty.fill(1);
        folder.WriteConfig(body);
        // The UI session is a member, so it already exists here. Load runs with the song folder as
        // the working directory, and the previous directory is put back so later relative paths
        // resolve as before.
        const std::filesystem::path session = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        config.Load();
        std::filesystem::current_path(session);
    }

    // Built and shown: the first Process builds the dialog, the frames run its opening.
    CMusicSelDlg* Open() {
        // The caller owns the dialog and must delete it.
        auto* dialog = new CMusicSelDlg();
        dialog->Process();
        return dialog;
    }
};

MusicSelDialogBench& DialogBench() {
    // Built inside the first benchmark that asks, before its timed loop; later calls, the
    // library's repeated runs included, reuse it.
    static MusicSelDialogBench bench;
    return bench;
}

void BM_MusicSelDialogOpen(benchmark::State& state) {
    MusicSelDialogBench& bench = DialogBench();
    for (auto _ : state) {
        CMusicSelDlg* dialog = bench.Open();
        benchmark::DoNotOptimize(dialog->GetCurrentSong());
        // Only the opening is timed. Deleting here also means no iteration opens a dialog while
        // the last one still exists.
        state.PauseTiming();
        delete dialog;
        bench.ui.Frame();
        state.ResumeTiming();
    }
    state.counters["songs"] = kDialogBenchSongs;
}
BENCHMARK(BM_MusicSelDialogOpen)->Unit(benchmark::kMillisecond);

void BM_MusicSelDialogPageTurn(benchmark::State& state) {
    MusicSelDialogBench& bench = DialogBench();
    CMusicSelDlg* dialog = bench.Open();
    Ctl2D::CCtlBase* all = FindControl("musictype_0");
    Ctl2D::CCtlBase* next = FindControl("btright");
    // Clicked once, outside the timing, before pages are turned.
    if (all) all->Listeners<Ctl2D::CTL_EVT_COMMAND>().Fire(Ctl2D::CTL_CMD_CLICK, all, 0);
    for (auto _ : state) {
        // Goes straight to the listeners with no mouse input or UI frame, so the figure is the
        // handler's work alone.
        if (next) next->Listeners<Ctl2D::CTL_EVT_COMMAND>().Fire(Ctl2D::CTL_CMD_CLICK, next, 0);
        benchmark::DoNotOptimize(dialog->GetCurrentSong());
    }
    if (!all || !next) state.SkipWithError("the page controls are missing");
    delete dialog;
    bench.ui.Frame();
}
BENCHMARK(BM_MusicSelDialogPageTurn)->Unit(benchmark::kMicrosecond);

void BM_MusicSelDialogSearch(benchmark::State& state) {
    MusicSelDialogBench& bench = DialogBench();
    CMusicSelDlg* dialog = bench.Open();
    // Null when the control is missing and also when it is not an edit box.
    auto* box = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("SearchBox"));
    if (box) dialog->OnSearchBoxClick(Ctl2D::CTL_CMD_CLICK, box, 0);  // the click that empties the placeholder
    // Cycles through 1900 keywords, "number 100" to "number 1999", all found in the titles.
    // "number 150" occurs in titles 150 and 1500 to 1509, "number 1999" in just one.
    int k = 0;
    for (auto _ : state) {
        // Leaving the loop early is accepted by the library only for a run marked with
        // SkipWithError, which follows the loop.
        if (!box) break;
        // A different keyword each time, so no search reuses the last one.
        const std::string keyword = "number " + std::to_string(100 + (k++ % 1900));
        // The text must be set first: the handler is passed the box, not the keyword.
        box->SetText(keyword.c_str());
        dialog->OnSearchEnter(box, 0);
        benchmark::DoNotOptimize(dialog->GetCurrentSong());
    }
    if (!box) state.SkipWithError("the search box is missing");
    delete dialog;
    bench.ui.Frame();
}
BENCHMARK(BM_MusicSelDialogSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
