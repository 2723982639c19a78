/*
 * Makes temporary game folders with an archive in them, and opens an archive's index for editing.
 * Entries go through the archive writer into the folder, which is the process's current folder by
 * then, and Start opens the result by its relative name. The current folder, the start folder, the
 * selected pack and the open archive are process-wide state, so the folder's constructor and
 * destructor take care to set and restore them in order. IndexEditor works on the index file by
 * itself: it splits and unscrambles it, and Save puts it together again.
 */
#include "ArchiveFixture.h"

#include "ArcWriter.h"
#include "platform/core/Path.h"
#include "system/PackTable.h"
#include "system/ArcFile.h"
#include "system/ArcScramble.h"
#include "system/LittleEndian.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Asking at() for the last of the four bytes makes a field that runs past the end throw
// std::out_of_range. For offset 4 it checks index 7, then steps back 3 to the first byte.
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) { return LoadLe32(&bytes.at(at + 3) - 3); }

void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { StoreLe32(&bytes.at(at + 3) - 3, value); }

// Takes up to `size` bytes from `all` at `at`, advancing `at`.
std::vector<uint8_t> Take(const std::vector<uint8_t>& all, size_t& at, size_t size) {
    // Short input gives a short part: with 10 bytes, at 8 and size 6, two bytes are taken and at
    // becomes 10. Later calls then return nothing.
    const size_t n = std::min(size, all.size() - std::min(at, all.size()));
    std::vector<uint8_t> part(all.begin() + static_cast<std::ptrdiff_t>(at),
                              all.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    return part;
}

}  // namespace

TempGameFolder::TempGameFolder() : m_previous(fs::current_path()) {
    fs::current_path(Path());
    // The game folder is the start folder while it lives, as it is for the client; a start-folder
    // pack left by an earlier test would name another folder's files.
    if (!GetStartFolder().empty()) {
        RememberStartFolder();
        ResetPack();
    }
}

TempGameFolder::~TempGameFolder() {
    CArcFile::EndArc();
    std::error_code ec;
    // The error_code form keeps a failure from throwing out of the destructor. If the move back
    // fails, the current folder is still the temporary one, so the start folder is not recorded
    // again below.
    fs::current_path(m_previous, ec);
    // A start folder recorded here, and its pack, would outlive the folder.
    if (!ec && !GetStartFolder().empty() && plat::IsInsideFolder(Path(), GetStartFolder())) {
        RememberStartFolder();
        ResetPack();
    }
}

// The first entry the writer refuses ends the call with its message, before Write is reached.
void WriteArchive(const fs::path& folder, const std::vector<FixtureEntry>& entries, uint32_t maxDataFileSize) {
    CArcWriter writer;
    writer.SetMaxDataFileSize(maxDataFileSize);
    std::string error;
    for (const FixtureEntry& e : entries) {
        const bool ok = e.patch != 0 ? writer.AddPatch(e.patch, e.name, e.bytes, e.scrambled, &error)
                                     : writer.Add(e.name, e.bytes, e.scrambled, &error);
        if (!ok) throw std::runtime_error("archive fixture: " + error);
    }
    if (!writer.Write(folder.string(), &error)) throw std::runtime_error("archive fixture: " + error);
}

// The base class has already created the folder and made it current; the archive is written here
// but stays closed until Start.
ArchiveFixture::ArchiveFixture(const std::vector<FixtureEntry>& entries, uint32_t maxDataFileSize) {
    WriteArchive(Path(), entries, maxDataFileSize);
}

void ArchiveFixture::Start() const { CArcFile::StartArc("Datas"); }

// The file is read in its stored order: header, entries, names, patch records, rest. Header fields
// 1, 2 and 5 give the entry count, the size of the names in bytes and the patch count, so the
// header must be taken first.
IndexEditor::IndexEditor(fs::path indexFile) : m_file(std::move(indexFile)) {
    const std::vector<uint8_t> all = ReadAll(m_file);
    size_t at = 0;
    m_header = Take(all, at, CArcFile::HEADER_SIZE);
    // The missing end of a short header reads as zero instead of making Header throw.
    m_header.resize(CArcFile::HEADER_SIZE);
    m_entries = Take(all, at, size_t{Header(1)} * CArcFile::ENTRY_SIZE);
    m_names = Take(all, at, Header(2));
    m_patches = Take(all, at, size_t{Header(5)} * CArcFile::PATCH_RECORD_SIZE);
    m_rest = Take(all, at, all.size());
    ArcScramble::UnscrambleIndexBlock(ArcScramble::IndexBlock::Entries, m_entries.data(), m_entries.size());
    ArcScramble::UnscrambleIndexBlock(ArcScramble::IndexBlock::Names, m_names.data(), m_names.size());
    ArcScramble::UnscrambleIndexBlock(ArcScramble::IndexBlock::Patches, m_patches.data(), m_patches.size());
}

uint32_t IndexEditor::Header(int field) const { return Get32(m_header, static_cast<size_t>(field) * 4); }

void IndexEditor::SetHeader(int field, uint32_t value) { Set32(m_header, static_cast<size_t>(field) * 4, value); }

uint32_t IndexEditor::EntryField(uint32_t entry, int field) const {
    return Get32(m_entries, size_t{entry} * CArcFile::ENTRY_SIZE + static_cast<size_t>(field) * 4);
}

void IndexEditor::SetEntryField(uint32_t entry, int field, uint32_t value) {
    Set32(m_entries, size_t{entry} * CArcFile::ENTRY_SIZE + static_cast<size_t>(field) * 4, value);
}

void IndexEditor::SetPatchNumber(uint32_t record, uint32_t value) {
    Set32(m_patches, size_t{record} * CArcFile::PATCH_RECORD_SIZE, value);
}

// Copies are scrambled, so the editor's own blocks stay readable and can be edited and saved
// again.
void IndexEditor::Save() const {
    std::vector<uint8_t> header = m_header, rest = m_rest;
    std::vector<uint8_t> entries = m_entries, names = m_names, patches = m_patches;
    ArcScramble::ScrambleIndexBlock(ArcScramble::IndexBlock::Entries, entries.data(), entries.size());
    ArcScramble::ScrambleIndexBlock(ArcScramble::IndexBlock::Names, names.data(), names.size());
    ArcScramble::ScrambleIndexBlock(ArcScramble::IndexBlock::Patches, patches.data(), patches.size());
    std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
    for (const std::vector<uint8_t>* part : {&header, &entries, &names, &patches, &rest})
        out.write(reinterpret_cast<const char*>(part->data()), static_cast<std::streamsize>(part->size()));
}
