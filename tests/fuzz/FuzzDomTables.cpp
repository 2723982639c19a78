// The typed tables of the arrow-sequence mode ("music.dom", "Step_Info.dom") loaded as the
// start-up loads them, then read as their consumers read them: the song list's copies, the
// steps' records and the motion name lists.
#include <string>

#include "DemoArrowTables.h"
#include "DomWriter.h"
#include "FuzzTarget.h"
#include "modes/DomTable.h"
#include "modes/QkSeqRecord.h"
#include "system/PackTable.h"
#include "system/SongEntry.h"

namespace {

void FuzzDomTablesRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzInput in(data, size);
    FuzzWriteFile("Datas/music.dom", in.Part());
    FuzzWriteFile("Datas/Step_Info.dom", in.Rest());
    LoadDomTables();
    MusicTableSongs();
    const CDomTable* steps = GetDomTable(2);
    QkSeqRecord record;
    for (size_t row = 0; row < steps->GetRowCount(); ++row) {
        record.FromStep(steps->GetRow(row));
        record.ToDigits();
    }
    for (int n = 0; n <= 5; ++n) steps->GetMotionNames(n);
    ReleaseDomTables();
    ResetPack();
}

FuzzSeeds FuzzDomTablesSeeds() {
    // The demo's tables, and a small pair with every column kind, an index and a short row.
    const std::string small =
        WriteDomFile({{"id", "int"}, {"rate", "float"}, {"name", "string"}, {"enumKind", "enumKind"}},
                     {{"1", "2.5", "甲", "x"}, {"-7", "nan", std::string(500, 'n')}, {"2"}}, 2);
    return {FuzzJoin({DemoMusicDom(), DemoStepInfoDom()}), FuzzJoin({small, small})};
}

LUMEN_FUZZ_TARGET(FuzzDomTablesRun, FuzzDomTablesSeeds);

}  // namespace
