/*
 * Opens an archive and finds entries in it by path. StartArc reads and unscrambles the index,
 * opens the data and patch files, checks each entry against them and sorts the entries by hash,
 * which FindEntry's search depends on. A caller then passes the entry found to GetArcFile for the
 * file that holds its bytes. All of it lives in the single g_arc, which has no lock, and pointers
 * handed out point into it, so they end with EndArc.
 */
#include "system/ArcFile.h"

#include "platform/core/Gbk.h"
#include "system/ArcScramble.h"
#include "system/DiskFile.h"
#include "system/LittleEndian.h"
#include "system/RuntimeLog.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

struct ArcState {
    uint32_t entryCount = 0;
    uint32_t nameBlobSize = 0;
    uint32_t dataFileCount = 0;
    uint32_t patchCount = 0;
    std::vector<ArcEntry> entries;
    std::vector<char> nameBlob;
    std::vector<uint32_t> patchNumbers;
    // data file j under j, each patch file under its patch number
    std::map<uint32_t, std::unique_ptr<CDiskFile>> openFiles;
};

ArcState g_arc;

constexpr const char* START_ARC = "CArcFile::StartArc";

std::vector<uint8_t> ReadIndexBlock(CDiskFile& file, const std::string& fileName, uint64_t offset, uint64_t size,
                                    ArcScramble::IndexBlock block) {
    // Tested while still 64 bits wide, because the read below takes a 32-bit length: 200,000,000
    // entries of 24 bytes make 4,800,000,000, which the cast would cut short.
    if (size > 0xFFFFFFFFu)
        THROW_ERROR(START_ARC, "Damaged arc index file [%s]: a table is too large", fileName.c_str());
    std::vector<uint8_t> bytes(size);
    if (!file.ReadAt(offset, bytes.data(), static_cast<uint32_t>(size)))
        THROW_ERROR(START_ARC, "Damaged arc index file [%s]: a table cannot be read", fileName.c_str());
    ArcScramble::UnscrambleIndexBlock(block, bytes.data(), bytes.size());
    return bytes;
}

void OpenArchiveFile(uint32_t number, const char* fileName, bool patch) {
    // Data and patch files share one map, so their numbers must not meet: with data files 0 to 2,
    // a patch numbered 2 is refused.
    if (g_arc.openFiles.count(number) != 0)
        THROW_ERROR(START_ARC, "Damaged arc index: [%s] reuses the number of another archive file", fileName);
    auto& file = g_arc.openFiles[number];
    file = std::make_unique<CDiskFile>();
    if (file->Open(fileName)) return;
    if (patch) THROW_ERROR(START_ARC, "Can't open patcharc file [%s]", fileName);
    THROW_ERROR(START_ARC, "Can't open arc file [%s]", fileName);
}

void LoadIndex(const std::string& indexName) {
    CDiskFile index;
    if (!index.Open(indexName)) THROW_ERROR(START_ARC, "Can't open arc index file [%s]", indexName.c_str());

    uint8_t header[CArcFile::HEADER_SIZE];
    if (!index.ReadAt(0, header, sizeof header))
        THROW_ERROR(START_ARC, "Damaged arc index file [%s]: shorter than its header", indexName.c_str());
    // Bytes 0 to 3 and 12 to 15 of the header are not looked at.
    g_arc.entryCount = LoadLe32(header + 4);
    g_arc.nameBlobSize = LoadLe32(header + 8);
    g_arc.dataFileCount = LoadLe32(header + 16);
    g_arc.patchCount = LoadLe32(header + 20);

    // The tables follow the header without gaps. With 2 entries, 30 bytes of names and 1 patch,
    // the names start at 24 + 48 = 72, the patches at 102, and the file needs at least 366 bytes.
    // The 64-bit arithmetic keeps large counts from wrapping past the size check.
    const uint64_t entriesSize = uint64_t{g_arc.entryCount} * CArcFile::ENTRY_SIZE;
    const uint64_t patchesSize = uint64_t{g_arc.patchCount} * CArcFile::PATCH_RECORD_SIZE;
    const uint64_t namesAt = CArcFile::HEADER_SIZE + entriesSize;
    const uint64_t patchesAt = namesAt + g_arc.nameBlobSize;
    // Checked before anything is allocated: the counts of a damaged header can be anything.
    if (patchesAt + patchesSize > index.GetSize64())
        THROW_ERROR(START_ARC, "Damaged arc index file [%s]: its tables run past the end of the file",
                    indexName.c_str());

    std::vector<uint8_t> table =
        ReadIndexBlock(index, indexName, CArcFile::HEADER_SIZE, entriesSize, ArcScramble::IndexBlock::Entries);
    std::vector<uint8_t> names =
        ReadIndexBlock(index, indexName, namesAt, g_arc.nameBlobSize, ArcScramble::IndexBlock::Names);
    g_arc.nameBlob.assign(names.begin(), names.end());
    if (g_arc.patchCount != 0) {
        std::vector<uint8_t> patches =
            ReadIndexBlock(index, indexName, patchesAt, patchesSize, ArcScramble::IndexBlock::Patches);
        // Only the first four bytes of each 264-byte record are used, as the patch number.
        for (uint32_t i = 0; i < g_arc.patchCount; ++i)
            g_arc.patchNumbers.push_back(LoadLe32(patches.data() + size_t{i} * CArcFile::PATCH_RECORD_SIZE));
    }

    // A NUL at the end of the blob bounds every name in it.
    if (g_arc.entryCount != 0 && (g_arc.nameBlob.empty() || g_arc.nameBlob.back() != '\0'))
        THROW_ERROR(START_ARC, "Damaged arc index file [%s]: the name table is not terminated", indexName.c_str());
    g_arc.entries.resize(g_arc.entryCount);
    for (uint32_t i = 0; i < g_arc.entryCount; ++i) {
        const uint8_t* p = table.data() + size_t{i} * CArcFile::ENTRY_SIZE;
        ArcEntry& e = g_arc.entries[i];
        e.hash = LoadLe32(p);
        e.size = LoadLe32(p + 4);
        e.offset = LoadLe32(p + 8);
        e.nameOffset = LoadLe32(p + 12);
        e.dataFile = LoadLe32(p + 16);
        e.patch = LoadLe32(p + 20);
        // This must come before the hash check, which reads the name at that offset. An offset
        // inside the blob is enough, since the final NUL ends even the last name.
        if (e.nameOffset >= g_arc.nameBlobSize)
            THROW_ERROR(START_ARC, "Damaged arc index file [%s]: entry %u has its name outside the name table",
                        indexName.c_str(), i);
        // Recomputing the hash catches a damaged name or entry here; otherwise the entry could
        // never be found by its path.
        if (e.hash != CArcFile::HashName(&g_arc.nameBlob[e.nameOffset]))
            THROW_ERROR(START_ARC, "Damaged arc index file [%s]: entry %u does not match its name", indexName.c_str(),
                        i);
    }
}

void OpenArchiveFiles() {
    char fileName[64];
    // Data files are numbered from 0 without gaps, so the count alone gives their names, while
    // patch numbers come from the index and may skip.
    for (uint32_t j = 0; j < g_arc.dataFileCount; ++j) {
        std::snprintf(fileName, sizeof fileName, "Data\\Datas%u.sac", j);
        OpenArchiveFile(j, fileName, false);
    }
    for (uint32_t number : g_arc.patchNumbers) {
        std::snprintf(fileName, sizeof fileName, "Data\\Datas_p%u.sac", number);
        // 0 means "no patch" in an entry, so no patch file can carry it.
        if (number == 0) THROW_ERROR(START_ARC, "Damaged arc index: patch record numbered 0");
        OpenArchiveFile(number, fileName, true);
    }
}

// Every entry must lie inside a file the archive opened, so that loading it never reads past an end.
void CheckEntryRanges() {
    // Sizes are gathered once per file, so the loop over the entries does not ask a file again for
    // each one.
    std::map<uint32_t, uint64_t> sizes;
    for (auto& [number, file] : g_arc.openFiles) sizes[number] = file->GetSize64();
    for (const ArcEntry& e : g_arc.entries) {
        const char* name = &g_arc.nameBlob[e.nameOffset];
        const bool inPatch = e.patch != 0;
        // A non-zero patch number wins: the entry's bytes are then in the patch file and dataFile
        // is ignored, the same choice GetArcFile makes.
        const uint32_t number = inPatch ? e.patch : e.dataFile;
        const bool known = inPatch ? std::find(g_arc.patchNumbers.begin(), g_arc.patchNumbers.end(), number) !=
                                         g_arc.patchNumbers.end()
                                   : number < g_arc.dataFileCount;
        if (!known)
            THROW_ERROR(START_ARC, "Damaged arc index: entry [%s] names %s file %u, which the archive does not have",
                        name, inPatch ? "patch" : "data", number);
        // The sum is 64 bits wide, because an offset of 0xFFFFFFF0 plus a size of 0x20 would wrap
        // to 0x10 in 32 bits and pass.
        if (uint64_t{e.offset} + e.size > sizes[number])
            THROW_ERROR(START_ARC, "Damaged arc file: entry [%s] runs past the end of %s file %u", name,
                        inPatch ? "patch" : "data", number);
    }
}

}  // namespace

void CArcFile::StartArc(const std::string& name) {
    // LoadIndex appends to patchNumbers and OpenArchiveFile refuses numbers already in use, so
    // both need an empty state.
    EndArc();
    try {
        LoadIndex(name + ".sai");
        OpenArchiveFiles();
        CheckEntryRanges();
        // Entries with equal hashes end up side by side in no particular order; FindEntry tells
        // them apart by name.
        std::sort(g_arc.entries.begin(), g_arc.entries.end(),
                  [](const ArcEntry& a, const ArcEntry& b) { return a.hash < b.hash; });
    } catch (const CVogException& e) {
        LOG_ERROR(START_ARC, e.what());
        // a half-loaded archive would serve garbage
        EndArc();
        throw;
    }
}

// Replacing the state destroys the CDiskFile objects it owns, so pointers from FindEntry,
// GetArcFile and GetEntryName must not be used afterwards.
void CArcFile::EndArc() { g_arc = ArcState{}; }

// Adds up each byte less 32, shifted left by 0, 5, 10, 15 or 20 bits in turn. For "AB" that is 33
// + (34 << 5) = 1121, below the modulus and so the result. The byte cast makes values under 32
// wrap within 8 bits, and the sum wraps at 32 bits. Stored hashes rely on this exact arithmetic.
uint32_t CArcFile::HashName(std::string_view text) {
    uint32_t sum = 0;
    uint32_t shift = 0;
    for (char c : text) {
        sum += static_cast<uint32_t>(static_cast<uint8_t>(static_cast<uint8_t>(c) - 32)) << shift;
        shift += 5;
        if (shift == 25) shift = 0;
    }
    return sum % HASH_MODULUS;
}

std::string CArcFile::NormalizeName(std::string_view path) {
    std::string name = plat::GbkUpper(path);
    for (size_t i = 0; i < name.size(); ++i) {
        // the trail byte of a double-byte character is never a separator
        if (plat::IsGbkLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size())
            ++i;
        else if (name[i] == '/')
            name[i] = '\\';
    }
    return name;
}

const ArcEntry* CArcFile::FindEntry(std::string_view path) {
    // a name this long cannot be in the archive (the writer refuses it)
    if (path.size() > MAX_PATH_CHARS) return nullptr;
    std::string name = NormalizeName(path);
    std::string_view key = name;
    // Stored names lack this prefix. It is tested after normalizing, so "datas/a.x" and "A.X" both
    // look up "A.X".
    if (key.starts_with("DATAS\\")) key.remove_prefix(6);
    const uint32_t h = HashName(key);

    const std::vector<ArcEntry>& entries = g_arc.entries;
    size_t i = 0;
    // Halving steps bring i near the first entry with hash h without ever passing it, since i
    // moves only onto smaller hashes. The scan below covers the rest: for hashes 3, 5, 5, 9 and h
    // = 5, i stays at 0, the scan skips 3, compares both names under 5 and stops at 9.
    for (size_t step = entries.size() / 2; step != 0; step /= 2)
        if (entries[i + step].hash < h) i += step;
    for (; i < entries.size(); ++i) {
        if (entries[i].hash > h) break;
        if (entries[i].hash == h && key == &g_arc.nameBlob[entries[i].nameOffset]) return &entries[i];
    }
    return nullptr;
}

CDiskFile* CArcFile::GetArcFile(const ArcEntry& entry) {
    // The archive keeps ownership of the file returned; callers must not delete it.
    auto it = g_arc.openFiles.find(entry.patch != 0 ? entry.patch : entry.dataFile);
    return it == g_arc.openFiles.end() ? nullptr : it->second.get();
}

size_t CArcFile::GetEntryCount() { return g_arc.entries.size(); }

// An index out of range throws std::out_of_range, as does a bad name offset in GetEntryName.
const ArcEntry& CArcFile::GetEntry(size_t index) { return g_arc.entries.at(index); }

const char* CArcFile::GetEntryName(const ArcEntry& entry) { return &g_arc.nameBlob.at(entry.nameOffset); }
