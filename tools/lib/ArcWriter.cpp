/*
 * Packs named byte blocks into an archive: an index file plus numbered data and patch files. Add
 * and AddPatch only collect entries in memory, both through Store, which checks and, where needed,
 * scrambles the bytes. Write then assigns each stored block a file and an offset, builds the index
 * from those places and only afterwards touches the disk. It changes no member, so it can be
 * called again, for example for another folder.
 */
#include "ArcWriter.h"

#include "ByteAppend.h"

#include "system/ArcFile.h"
#include "system/ArcScramble.h"
#include "system/LittleEndian.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

constexpr uint32_t INDEX_TAG = 0x4941534Cu;  // "LSAI"; the client does not read it
constexpr uint32_t INDEX_VERSION = 1;

// Returns false so that callers can report and leave in one statement. A null error pointer just
// drops the text.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a write that fails only at that point, as on
    // a full disk, is reported too.
    out.close();
    if (!out) return Fail(error, "cannot write " + path.string());
    return true;
}

// Where a stored block begins. Data files count from 0, and patch files use their patch number.
struct Location {
    uint32_t file = 0;  // data-file or patch number
    uint32_t offset = 0;
};

}  // namespace

bool CArcWriter::Store(const std::string& normalized, std::string_view bytes, bool scramble, uint32_t patch,
                       std::string* error, size_t& storedIndex) {
    // Write ends each name with a zero byte in the index, so a zero inside a name would cut it
    // short.
    if (normalized.empty() || normalized.find('\0') != std::string::npos)
        return Fail(error, "bad entry name [" + normalized + "]");
    if (normalized.size() > CArcFile::MAX_PATH_CHARS)
        return Fail(error, "entry name longer than 259 characters [" + normalized + "]");
    // The limit leaves room for what scrambling adds, so the stored size still fits the index's
    // 32-bit field.
    if (bytes.size() > 0xFFFFFFFFu - ArcScramble::SCRAMBLED_ENTRY_OVERHEAD)
        return Fail(error, "entry too large [" + normalized + "]");
    Stored stored{normalized, {}, patch};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // Plain bytes that happen to look scrambled are stored scrambled, so they read back unchanged.
    if (scramble || ArcScramble::IsScrambledEntry(data, bytes.size()))
        stored.bytes = ArcScramble::ScrambleEntry(data, bytes.size());
    else
        stored.bytes.assign(data, data + bytes.size());
    // Set on success only: the position the block is about to take in m_stored.
    storedIndex = m_stored.size();
    m_stored.push_back(std::move(stored));
    return true;
}

bool CArcWriter::Add(std::string_view name, std::string_view bytes, bool scramble, std::string* error) {
    const std::string normalized = CArcFile::NormalizeName(name);
    // Compared after normalizing, so two spellings with the same normalized form count as one
    // entry. A name already brought in by AddPatch is refused as well, so the base version has to
    // be added before its patch.
    if (m_byName.count(normalized) != 0) return Fail(error, "entry added twice [" + normalized + "]");
    size_t index = 0;
    if (!Store(normalized, bytes, scramble, 0, error, index)) return false;
    m_byName[normalized] = m_entries.size();
    m_entries.push_back(Entry{normalized, static_cast<int>(index), -1});
    return true;
}

// Patches an existing entry or creates one that exists only as a patch, with -1 as its data index.
// The latest call wins, not the highest number: patch 5 followed by patch 3 leaves the entry
// pointing at 3. The bytes of patch 5 stay stored and are still written to their file.
bool CArcWriter::AddPatch(uint32_t patch, std::string_view name, std::string_view bytes, bool scramble,
                          std::string* error) {
    if (patch == 0) return Fail(error, "patch number 0 means no patch");
    const std::string normalized = CArcFile::NormalizeName(name);
    size_t index = 0;
    if (!Store(normalized, bytes, scramble, patch, error, index)) return false;
    // m_entries.size() is the index the new entry will get; if the name is known, try_emplace
    // keeps the old index.
    auto [it, added] = m_byName.try_emplace(normalized, m_entries.size());
    if (added)
        m_entries.push_back(Entry{normalized, -1, static_cast<int>(index)});
    else
        m_entries[it->second].patchIndex = static_cast<int>(index);
    return true;
}

bool CArcWriter::Write(const std::string& folder, std::string* error, const std::string& archiveName) const {
    // Lay the stored bytes out over the data files (split at the limit) and the patch files.
    std::vector<std::vector<uint8_t>> dataFiles(1);
    std::map<uint32_t, std::vector<uint8_t>> patchFiles;
    std::vector<Location> where(m_stored.size());
    for (size_t i = 0; i < m_stored.size(); ++i) {
        const Stored& s = m_stored[i];
        std::vector<uint8_t>* file = nullptr;
        if (s.patch != 0) {
            file = &patchFiles[s.patch];
        } else {
            // A limit of 0 means no splitting. An empty file takes any entry, so one above the
            // limit gets a file to itself instead of being refused. With a limit of 100, sizes 60,
            // 50 and 120 go to files 0, 1 and 2.
            if (m_maxDataFileSize != 0 && !dataFiles.back().empty() &&
                dataFiles.back().size() + s.bytes.size() > m_maxDataFileSize)
                dataFiles.emplace_back();
            file = &dataFiles.back();
        }
        // Offsets are stored in 32 bits.
        if (file->size() + s.bytes.size() > 0xFFFFFFFFu)
            return Fail(error, "an archive file would pass 4 GiB at [" + s.name + "]");
        where[i] = {s.patch != 0 ? s.patch : static_cast<uint32_t>(dataFiles.size() - 1),
                    static_cast<uint32_t>(file->size())};
        file->insert(file->end(), s.bytes.begin(), s.bytes.end());
    }
    // The count is final only after the layout, so the number check has to wait until here. With
    // two data files, 0 and 1 are taken and patch 1 is refused.
    const auto dataFileCount = static_cast<uint32_t>(dataFiles.size());
    // Data and patch files share one table of numbers in the client.
    for (const auto& [patch, bytes] : patchFiles)
        if (patch < dataFileCount)
            return Fail(error, "patch number " + std::to_string(patch) + " is also a data-file number; use " +
                                   std::to_string(dataFileCount) + " or more");

    std::vector<uint8_t> table;
    std::vector<uint8_t> names;
    for (const Entry& e : m_entries) {
        // A patch-only entry has no data file and gets 0 in that field.
        const Location data = e.dataIndex >= 0 ? where[static_cast<size_t>(e.dataIndex)] : Location{};
        // The patch takes precedence: size and offset in the record describe the patched bytes if
        // there are any.
        const int current = e.patchIndex >= 0 ? e.patchIndex : e.dataIndex;
        const Location at = where[static_cast<size_t>(current)];
        AppendLe32(table, CArcFile::HashName(e.name));
        AppendLe32(table, static_cast<uint32_t>(m_stored[static_cast<size_t>(current)].bytes.size()));
        AppendLe32(table, at.offset);
        // Offset of the name within the names block, so it must be read before the name is
        // appended below.
        AppendLe32(table, static_cast<uint32_t>(names.size()));
        AppendLe32(table, data.file);
        // 0 stands for "no patch", which is why AddPatch refuses that number.
        AppendLe32(table, e.patchIndex >= 0 ? at.file : 0);
        names.insert(names.end(), e.name.begin(), e.name.end());
        names.push_back(0);
    }
    std::vector<uint8_t> patches;
    for (const auto& [patch, bytes] : patchFiles) {
        AppendLe32(patches, patch);
        // Zero-filled because the whole buffer is copied: the path is padded to the fixed record
        // size, less the 4 bytes of the number before it.
        char record[CArcFile::PATCH_RECORD_SIZE - 4] = {};
        std::snprintf(record, sizeof record, "Data\\Datas_p%u.sac", patch);
        patches.insert(patches.end(), record, record + sizeof record);
    }
    // The three blocks are scrambled in place, each as its own kind, before they are joined. Their
    // lengths stay the same and the header in front of them stays plain.
    ArcScramble::ScrambleIndexBlock(ArcScramble::IndexBlock::Entries, table.data(), table.size());
    ArcScramble::ScrambleIndexBlock(ArcScramble::IndexBlock::Names, names.data(), names.size());
    ArcScramble::ScrambleIndexBlock(ArcScramble::IndexBlock::Patches, patches.data(), patches.size());

    // Six 32-bit values form the header, followed by the entries, names and patches in that order.
    std::vector<uint8_t> index;
    AppendLe32(index, INDEX_TAG);
    AppendLe32(index, static_cast<uint32_t>(m_entries.size()));
    AppendLe32(index, static_cast<uint32_t>(names.size()));
    AppendLe32(index, INDEX_VERSION);
    AppendLe32(index, dataFileCount);
    AppendLe32(index, static_cast<uint32_t>(patchFiles.size()));
    index.insert(index.end(), table.begin(), table.end());
    index.insert(index.end(), names.begin(), names.end());
    index.insert(index.end(), patches.begin(), patches.end());

    const std::filesystem::path root(folder);
    std::error_code ec;
    // Folders that already exist are no error.
    std::filesystem::create_directories(root / "Data", ec);
    if (ec) return Fail(error, "cannot create " + (root / "Data").string() + ": " + ec.message());
    if (!WriteFile(root / (archiveName + ".sai"), index, error)) return false;
    for (uint32_t j = 0; j < dataFileCount; ++j)
        if (!WriteFile(root / "Data" / ("Datas" + std::to_string(j) + ".sac"), dataFiles[j], error)) return false;
    // These file names must match the paths put into the patch records above. The first failed
    // write ends the call, and files written before it remain.
    for (const auto& [patch, bytes] : patchFiles)
        if (!WriteFile(root / "Data" / ("Datas_p" + std::to_string(patch) + ".sac"), bytes, error)) return false;
    return true;
}
