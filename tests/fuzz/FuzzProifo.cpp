// The item text table: "proifo.idx" and "proifo.dat" read together from the pack.
#include <string>

#include "FuzzTarget.h"
#include "ProifoWriter.h"
#include "data/ProifoTable.h"

namespace {

// Writes the input's two parts as the index and text files, loads a new table from them and looks
// up a few ids both ways.
void FuzzProifoRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzInput in(data, size);
    FuzzWriteFile("Datas/proifo.idx", in.Part());
    FuzzWriteFile("Datas/proifo.dat", in.Rest());
    CProifoTable table;
    table.Load();
    std::string text;
    char record[CProifoTable::RECORD_SIZE];
    // The first seed holds 1 and 1001 but not 0 or 7, so found and missing ids are both tried.
    for (uint32_t id : {0u, 1u, 7u, 1001u}) {
        table.GetString(id, text);
        table.GetText(id, record);
    }
    table.Clear();
}

FuzzSeeds FuzzProifoSeeds() {
    const ProifoFiles two = WriteProifo({{1, "红帽子"}, {1001, std::string(127, 'x')}});
    const ProifoFiles none = WriteProifo({});
    return {FuzzJoin({two.index, two.texts}), FuzzJoin({none.index, none.texts})};
}

LUMEN_FUZZ_TARGET(FuzzProifoRun, FuzzProifoSeeds);

}  // namespace
