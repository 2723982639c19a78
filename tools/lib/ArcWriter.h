// Writes a game archive: the index "<name>.sai" and the files "Data\Datas%u.sac" and
// "Data\Datas_p%u.sac" that CArcFile reads. Used by lumen-pack, the test fixtures and the
// demo-folder maker.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CArcWriter {
public:
    // Starts a new data file before an entry that would make the current one larger than this
    // (0: one data file). An entry larger than the limit gets a data file of its own.
    void SetMaxDataFileSize(uint32_t bytes) { m_maxDataFileSize = bytes; }

    // Adds an entry to the data files. `name` is relative to the archive's folder; any case and
    // either separator ("ui/login/login.xml" is stored as UI\LOGIN\LOGIN.XML). A scrambled entry is
    // stored scrambled and read back as the original bytes. False (with `error`) for a bad or
    // repeated name.
    bool Add(std::string_view name, std::string_view bytes, bool scramble, std::string* error = nullptr);
    // Adds an entry to patch file `patch` (not 0, and above every data-file number). A name already
    // in the archive keeps its record, which then points into the patch file; a later patch of the
    // same name wins.
    bool AddPatch(uint32_t patch, std::string_view name, std::string_view bytes, bool scramble,
                  std::string* error = nullptr);

    // Writes the archive into `folder` (a path of this system), creating it and its Data folder.
    bool Write(const std::string& folder, std::string* error = nullptr, const std::string& archiveName = "Datas") const;

    size_t GetEntryCount() const { return m_entries.size(); }

private:
    struct Stored {
        std::string name;
        std::vector<uint8_t> bytes;  // as stored: scrambled entries carry their markers
        uint32_t patch = 0;
    };
    struct Entry {
        std::string name;
        int dataIndex = -1;   // in m_stored; -1 for a name that only a patch brings
        int patchIndex = -1;  // in m_stored; the bytes the record points to when set
    };

    bool Store(const std::string& normalized, std::string_view bytes, bool scramble, uint32_t patch,
               std::string* error, size_t& storedIndex);

    uint32_t m_maxDataFileSize = 0;
    std::vector<Stored> m_stored;
    std::vector<Entry> m_entries;
    std::map<std::string, size_t> m_byName;  // index in m_entries
};
