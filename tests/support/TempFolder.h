// A fresh folder under the system's temporary folder, removed with everything in it at the end of
// the test.
#pragma once

#include <string>
#include <string_view>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Path() + "/" + relative.
    std::string operator/(std::string_view relative) const;

    // Creates the file (and its folders) with the given bytes.
    void WriteFile(std::string_view relative, std::string_view bytes) const;
    std::string ReadFile(std::string_view relative) const;
    void MakeFolder(std::string_view relative) const;

private:
    std::string m_path;
};
