// The archive: its index "Datas.sai", two data files and a patch file, then every entry read back
// through the pack layer as the client reads it.
#include <vector>

#include "ArcWriter.h"
#include "FuzzTarget.h"
#include "system/ArcFile.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Splits the input into the four archive files, opens the archive and reads each entry into one
// reused buffer before closing it. The order of this table is also the order of the parts in an
// input, so the run and the seeds both have to follow it.
constexpr const char* kArchiveFiles[] = {"Datas.sai", "Data/Datas0.sac", "Data/Datas1.sac", "Data/Datas_p2.sac"};

void FuzzArchiveRun(const uint8_t* data, size_t size) {
    FuzzGameFolder();
    FuzzInput in(data, size);
    for (size_t i = 0; i < std::size(kArchiveFiles); ++i)
        FuzzWriteFile(kArchiveFiles[i], i + 1 < std::size(kArchiveFiles) ? in.Part() : in.Rest());
    try {
        // Only a CVogException thrown while opening counts as a refusal; one thrown by the entry
        // reads below leaves the target.
        CArcFile::StartArc("Datas");
    } catch (const CVogException&) {
        return;  // a damaged archive is refused whole
    }
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < CArcFile::GetEntryCount(); ++i)
        ReadPackFileBytes(CArcFile::GetEntryName(CArcFile::GetEntry(i)), bytes);
    CArcFile::EndArc();
}

FuzzSeeds FuzzArchiveSeeds() {
    FuzzGameFolder();
    FuzzSeeds seeds;
    for (int variant = 0; variant < 3; ++variant) {
        CArcWriter writer;
        // The raw contents add up to 22 + 300 + 40 = 362 bytes, over this limit, while the first
        // two entries alone (322) stay under it.
        if (variant > 0) writer.SetMaxDataFileSize(330);
        writer.Add("ui/login/login.xml", "<Screen name=\"login\"/>", false);
        writer.Add("ui/login/pid.dat", std::string(300, 'p'), variant == 1);
        writer.Add("Datas/Dance.bin", std::string(40, '\x01'), true);
        writer.Add("empty.txt", "", variant == 2);
        if (variant == 2) {
            writer.AddPatch(2, "ui/login/login.xml", "<Screen name=\"patched\"/>", false);
            writer.AddPatch(2, "new.txt", "only in the patch", true);
        }
        // Emptied first, so a file this variant does not write cannot carry bytes of an earlier
        // variant or run into the seed.
        for (const char* file : kArchiveFiles) FuzzWriteFile(file, "");
        writer.Write(FuzzGameFolder());
        seeds.push_back(FuzzJoin({FuzzReadFile(kArchiveFiles[0]), FuzzReadFile(kArchiveFiles[1]),
                                  FuzzReadFile(kArchiveFiles[2]), FuzzReadFile(kArchiveFiles[3])}));
    }
    return seeds;
}

LUMEN_FUZZ_TARGET(FuzzArchiveRun, FuzzArchiveSeeds);

}  // namespace
