/*
 * Makes a uniquely named folder for one test, reads and writes files below it, and deletes the
 * whole tree at the end.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "lumen-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the name is known only after the call and needs a
    // writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string TempFolder::operator/(std::string_view relative) const { return m_path + "/" + std::string(relative); }

void TempFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
    fs::path path = *this / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TempFolder::ReadFile(std::string_view relative) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(*this / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempFolder::MakeFolder(std::string_view relative) const { fs::create_directories(*this / relative); }
