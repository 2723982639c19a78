// Game folders with an archive, built in code for tests and benchmarks.
#pragma once

#include "TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct FixtureEntry {
    std::string name;   // any spelling: "ui/login/login.xml"
    std::string bytes;  // the entry's content
    bool scrambled = false;
    uint32_t patch = 0;  // 0: in the data files; otherwise in patch file Data\Datas_p<patch>.sac
};

// A temporary folder that is the current folder (the game folder) while it lives. The destructor
// ends the archive and returns to the previous folder before the folder is removed.
class TempGameFolder : public TempFolder {
public:
    TempGameFolder();
    ~TempGameFolder();

private:
    std::filesystem::path m_previous;
};

// Writes the archive "Datas" of `entries` into `folder` with the project's writer; throws
// std::runtime_error when the writer refuses.
void WriteArchive(const std::filesystem::path& folder, const std::vector<FixtureEntry>& entries,
                  uint32_t maxDataFileSize = 0);

// A temporary game folder holding an archive; Start() opens it as the process's archive.
class ArchiveFixture : public TempGameFolder {
public:
    explicit ArchiveFixture(const std::vector<FixtureEntry>& entries, uint32_t maxDataFileSize = 0);
    void Start() const;
};

// The index of an archive, unscrambled, for tests that damage it on purpose. Fields are numbered
// by their byte offset / 4 (header 0..5, entry 0..5).
class IndexEditor {
public:
    explicit IndexEditor(std::filesystem::path indexFile);
    uint32_t Header(int field) const;
    void SetHeader(int field, uint32_t value);
    uint32_t EntryField(uint32_t entry, int field) const;
    void SetEntryField(uint32_t entry, int field, uint32_t value);
    std::vector<uint8_t>& Names() { return m_names; }
    void SetPatchNumber(uint32_t record, uint32_t value);
    // Scrambles the blocks again and writes the file (with the header as set, whatever the
    // blocks' sizes).
    void Save() const;

private:
    std::filesystem::path m_file;
    std::vector<uint8_t> m_header, m_entries, m_names, m_patches, m_rest;
};
