/*
 * Packs folder trees into a game archive, lists an archive's entries or prints one of them.
 * RunPackTool picks the command from the first word and turns the outcome into an exit status: 2
 * with the usage text for a malformed command line, 1 for a failure, 0 for success. Creating fills
 * one CArcWriter through AddFolder, first with the base folder and then with the patches, and
 * writes it out at the end. Listing and printing read through CArcFile's static functions, so both
 * hold an OpenedArchive while they work.
 */
#include "PackTool.h"

#include "ArcWriter.h"
#include "platform/core/Gbk.h"
#include "system/ArcFile.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <ostream>

namespace fs = std::filesystem;

namespace {

const char* const USAGE =
    "usage: lumen-pack create [--max-data-size BYTES] [--scramble] [--patch N SRC_DIR]... SRC_DIR GAME_DIR\n"
    "       lumen-pack list GAME_DIR\n"
    "       lumen-pack cat GAME_DIR PATH\n"
    "create packs every file below SRC_DIR into GAME_DIR\\Datas.sai and GAME_DIR\\Data\\Datas*.sac;\n"
    "--patch adds the files below another folder as patch file Data\\Datas_pN.sac (N above every\n"
    "data-file number), replacing entries of the same name; --scramble stores entries scrambled.\n";

// Thrown by a command whose words don't fit its syntax; RunPackTool answers it with the usage text
// and status 2.
struct Usage {};

// Accepts a whole decimal number up to 4294967295 and leaves `value` untouched on failure. The
// empty text needs its own test because strtoull stops at its terminator without an error, and the
// minus sign needs one because strtoull would wrap a negative number into a positive one. errno is
// cleared first since strtoull sets it on overflow but never resets it.
bool ParseNumber(const std::string& text, uint32_t& value) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v > 0xFFFFFFFFu || text[0] == '-') return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// Adds every regular file below `source`, in name order, as an entry named by its relative path.
bool AddFolder(CArcWriter& writer, const fs::path& source, uint32_t patch, bool scramble, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        err << "lumen-pack: not a folder: " << source.string() << "\n";
        return false;
    }
    // Paths are gathered before any is read, because a directory iterator promises no order;
    // sorting them makes the entry order independent of the file system.
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    // A failed increment also turns the iterator into the end iterator, so a listing broken off
    // halfway looks like a finished one until `ec` is checked here.
    if (ec) {
        err << "lumen-pack: cannot list " << source.string() << ": " << ec.message() << "\n";
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            err << "lumen-pack: cannot read " << file.string() << "\n";
            return false;
        }
        // names on this system are UTF-8; names in the archive are GBK
        const std::string name = plat::Utf8ToGbk(fs::relative(file, source).generic_string());
        std::string error;
        // Patch number 0 selects the ordinary data entries, which is why Create refuses 0 as the
        // number of a real patch.
        const bool added = patch != 0 ? writer.AddPatch(patch, name, bytes, scramble, &error)
                                      : writer.Add(name, bytes, scramble, &error);
        if (!added) {
            err << "lumen-pack: " << error << "\n";
            return false;
        }
    }
    return true;
}

int Create(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CArcWriter writer;
    bool scramble = false;
    std::vector<std::pair<uint32_t, std::string>> patches;
    std::vector<std::string> folders;
    for (size_t i = 1; i < args.size(); ++i) {
        uint32_t number = 0;
        // An option whose value is missing or not a number fails its whole condition and falls
        // through to the "--" branch: "--max-data-size 12x" ends in the usage text and is not
        // taken for a folder name.
        if (args[i] == "--max-data-size" && i + 1 < args.size() && ParseNumber(args[i + 1], number)) {
            writer.SetMaxDataFileSize(number);
            ++i;
        } else if (args[i] == "--scramble") {
            scramble = true;
        } else if (args[i] == "--patch" && i + 2 < args.size() && ParseNumber(args[i + 1], number)) {
            // Patches wait in a list until the base folder is in the writer, even when --patch
            // stands before SRC_DIR. Likewise --scramble covers the base and the patches wherever
            // it stands, as nothing is added during parsing.
            patches.emplace_back(number, args[i + 2]);
            i += 2;
        } else if (args[i].starts_with("--")) {
            throw Usage{};
        } else {
            folders.push_back(args[i]);
        }
    }
    if (folders.size() != 2) throw Usage{};
    if (!AddFolder(writer, folders[0], 0, scramble, err)) return 1;
    for (const auto& [number, folder] : patches) {
        if (number == 0) {
            err << "lumen-pack: patch number 0 means no patch\n";
            return 1;
        }
        if (!AddFolder(writer, folder, number, scramble, err)) return 1;
    }
    std::string error;
    if (!writer.Write(folders[1], &error)) {
        err << "lumen-pack: " << error << "\n";
        return 1;
    }
    out << "lumen-pack: " << writer.GetEntryCount() << " entries written to " << folders[1] << "\n";
    return 0;
}

// Opens the archive of GAME_DIR for the duration of a command, and leaves the folder as it was.
class OpenedArchive {
public:
    // Throws filesystem_error when the folder can't be entered, with the current folder unchanged.
    explicit OpenedArchive(const std::string& gameFolder) : m_previous(fs::current_path()) {
        fs::current_path(gameFolder);
        try {
            CArcFile::StartArc("Datas");
        } catch (...) {
            // The destructor does not run for an object whose constructor threw, so the folder has
            // to be restored here.
            fs::current_path(m_previous);
            throw;
        }
    }
    ~OpenedArchive() {
        CArcFile::EndArc();
        std::error_code ec;
        // The error-code overload keeps a failed return to the old folder from throwing out of the
        // destructor.
        fs::current_path(m_previous, ec);
    }
    // A copy would end the archive twice.
    OpenedArchive(const OpenedArchive&) = delete;
    OpenedArchive& operator=(const OpenedArchive&) = delete;

private:
    // The current folder belongs to the whole process: while the object lives, relative paths
    // resolve against the game folder.
    fs::path m_previous;
};

const char* Where(const ArcEntry& e) { return e.patch != 0 ? "patch" : "data"; }

int List(const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 2) throw Usage{};
    OpenedArchive archive(args[1]);
    std::vector<const ArcEntry*> entries;
    for (size_t i = 0; i < CArcFile::GetEntryCount(); ++i) entries.push_back(&CArcFile::GetEntry(i));
    // The string_view makes the comparison go by the characters of the names.
    std::sort(entries.begin(), entries.end(), [](const ArcEntry* a, const ArcEntry* b) {
        return std::string_view(CArcFile::GetEntryName(*a)) < CArcFile::GetEntryName(*b);
    });
    // The number column holds the patch number of a patch entry and the data-file number of
    // another. std::left and std::right stay set on the stream, so right alignment is restored for
    // the next row's size.
    for (const ArcEntry* e : entries)
        out << std::setw(10) << e->size << "  " << Where(*e) << ' ' << std::left << std::setw(5)
            << (e->patch != 0 ? e->patch : e->dataFile) << std::right << "  " << CArcFile::GetEntryName(*e) << "\n";
    return 0;
}

int Cat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) throw Usage{};
    OpenedArchive archive(args[1]);
    SelectPack("Datas.bin");
    // Paths are given as on this system; inside the game they are written with '\'.
    std::string path = args[2];
    std::replace(path.begin(), path.end(), '/', '\\');
    CPackFile file;
    if (!file.Open(path)) {
        err << "lumen-pack: not in the archive nor in the game folder: " << args[2] << "\n";
        return 1;
    }
    std::vector<char> bytes(file.GetSize());
    const uint32_t n = file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    out.write(bytes.data(), n);
    // A short read still prints the bytes that came, but reports failure.
    return n == bytes.size() ? 0 : 1;
}

}  // namespace

int RunPackTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (!args.empty() && args[0] == "create") return Create(args, out, err);
        if (!args.empty() && args[0] == "list") return List(args, out);
        if (!args.empty() && args[0] == "cat") return Cat(args, out, err);
        // A missing or unknown command joins the malformed ones by being thrown inside the try
        // block.
        throw Usage{};
    } catch (const Usage&) {
        err << USAGE;
        return 2;
    } catch (const CVogException& e) {
        err << "lumen-pack: " << e.what() << "\n";
    } catch (const fs::filesystem_error& e) {
        err << "lumen-pack: " << e.what() << "\n";
    }
    return 1;
}
