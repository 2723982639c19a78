// The game archive: an index file (name + ".sai"), data files "Data\Datas%d.sac" and patch files
// "Data\Datas_p%d.sac". One archive per process; the index stays in memory for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CDiskFile;

// One entry of the index: 24 bytes in the file, six u32 fields in this order.
struct ArcEntry {
    uint32_t hash = 0;        // CArcFile::HashName of the name
    uint32_t size = 0;        // bytes stored
    uint32_t offset = 0;      // in its data or patch file
    uint32_t nameOffset = 0;  // in the name blob
    uint32_t dataFile = 0;    // data-file number
    uint32_t patch = 0;       // patch number, 0 = none
};

class CArcFile {
public:
    static constexpr uint32_t HEADER_SIZE = 24;
    static constexpr uint32_t ENTRY_SIZE = 24;
    static constexpr uint32_t PATCH_RECORD_SIZE = 264;
    static constexpr uint32_t HASH_MODULUS = 65521;
    // Names and paths are at most 259 characters.
    static constexpr size_t MAX_PATH_CHARS = 259;

    // Loads the index and opens every data and patch file; ThrowError on failure (a missing
    // file, or an index or data file that is short or damaged). Ends an earlier archive first.
    static void StartArc(const std::string& name);
    // Frees the index and closes every archive file.
    static void EndArc();

    static uint32_t HashName(std::string_view text);
    // Upper-cases (GBK rules) and turns '/' into '\': the spelling names are stored in.
    static std::string NormalizeName(std::string_view path);
    // The entry a path names, or nullptr. The record stays valid until EndArc.
    static const ArcEntry* FindEntry(std::string_view path);

    // The data file (patch == 0) or patch file an entry's bytes are in, or nullptr.
    static CDiskFile* GetArcFile(const ArcEntry& entry);
    // The entries in index order (sorted by hash), for listing tools.
    static size_t GetEntryCount();
    static const ArcEntry& GetEntry(size_t index);
    static const char* GetEntryName(const ArcEntry& entry);
};
