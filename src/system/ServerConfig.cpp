/*
 * Builds the playable song lists by joining the server's song records with the song files on disk.
 * Load reads and deciphers the configuration, loads the songs, lets Merge pair records with
 * entries by number, and then sorts the playable songs into category, kind and tempo lists. The
 * entries are owned by m_entries and m_arrowEntries; the other song lists hold plain pointers into
 * them. Those pointers, including ones handed to callers, are valid until Clear.
 */
#include "system/ServerConfig.h"

#include <algorithm>
#include <optional>

#include "platform/core/Registry.h"
#include "system/DiskFile.h"
#include "system/RuntimeLog.h"

namespace {

CServerConfig* g_pServerConfig = nullptr;

constexpr CDesVariant::Block kDefaultKey = {0x4C, 0x75, 0x6D, 0x65, 0x6E, 0x43, 0x66, 0x67};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts exactly 16 hex digits in either case, two per byte with the high digit first: "1f" gives
// 1 * 16 + 15 = 31. One bad digit rejects the whole key, so a partly parsed key is never used.
std::optional<CDesVariant::Block> ParseKey(const std::string& hex) {
    if (hex.size() != 16) return std::nullopt;
    CDesVariant::Block key{};
    for (size_t i = 0; i < 8; ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        key[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return key;
}

struct SongListFile {
    SongMode mode;
    const char* path;
};
// In the order they are read.
constexpr SongListFile kSongListFiles[] = {
    {SONG_MODE_DANCE, "music\\Songlist.dat"},   {SONG_MODE_MOVEUP, "music\\MoveUp\\Songlist.dat"},
    {SONG_MODE_DRUM, "music\\Drum\\Songlist.dat"}, {SONG_MODE_SIXKEY, "music\\Sixkey\\Songlist.dat"},
    {SONG_MODE_ZANTU, "music\\Zantu\\Songlist.dat"}, {SONG_MODE_RAVADIZ, "music\\RavAdiz\\Songlist.dat"},
};

// An empty file counts as read. A short read returns false although out has already been resized,
// so out is usable only on true.
bool ReadFileBytes(const std::string& name, std::vector<uint8_t>& out) {
    CDiskFile file;
    if (!file.Open(name)) return false;
    out.assign(file.GetSize(), 0);
    const bool whole = out.empty() || file.Read(out.data(), static_cast<uint32_t>(out.size())) == out.size();
    file.Close();
    return whole;
}

int KindIndex(const CSongEntry& entry) { return entry.IsKeyboardSong() ? 0 : 1; }

void CopyFlags(const ServerSongRecord& record, CSongEntry& entry) {
    // Flags are numbered from 1 but stored from 0, so flag 1 comes from categoryFlags[0].
    for (int f = 1; f <= 4; ++f) entry.SetCategoryFlag(f, record.categoryFlags[f - 1]);
}

}  // namespace

CDesVariant::Block ServerConfigKey() {
    const auto setting = plat::RegGetString(plat::RegRoot::LocalMachine, "Software\\Tolq\\Lumenstep", "ServerConfigKey");
    if (setting) {
        if (auto key = ParseKey(*setting)) return *key;
    }
    return kDefaultKey;
}

// Both limits belong to the middle band: 110 and 140 give 1, 109.9 gives 0 and 140.1 gives 2.
int ArrowSongLists::BandOf(float bpm) {
    if (bpm < 110.0f) return 0;
    if (bpm <= 140.0f) return 1;
    return 2;
}

// Each upper limit belongs to the lower list: 120 gives 1, 140 gives 2, 160 gives 3. Only 100
// opens a list, giving 1.
int ArrowSongLists::TempoListOf(float bpm) {
    if (bpm < 100.0f) return 0;
    if (bpm <= 120.0f) return 1;
    if (bpm <= 140.0f) return 2;
    if (bpm <= 160.0f) return 3;
    return 4;
}

CServerConfig::CServerConfig() { g_pServerConfig = this; }

CServerConfig::~CServerConfig() {
    Clear();
    if (g_pServerConfig == this) g_pServerConfig = nullptr;
}

CServerConfig* CServerConfig::Instance() { return g_pServerConfig; }

// Entries and the lists pointing at them go together, so no list keeps a dangling pointer.
// Emptying the id lists also makes IsLoaded false, which lets Load run again.
void CServerConfig::Clear() {
    for (auto& entries : m_entries) entries.clear();
    m_arrowEntries.clear();
    for (auto& lists : m_lists) lists = SongModeLists{};
    m_arrow = ArrowSongLists{};
    for (auto& ids : m_idLists) ids.clear();
    for (auto& records : m_records) records.clear();
    m_values.clear();
    for (auto& values : m_valueLists) values.clear();
}

void CServerConfig::Load() {
    // A loaded configuration is kept, so call Clear first to force a reload.
    if (IsLoaded()) return;
    // Start from nothing, so that loading twice never lists a song twice.
    Clear();
    // Clear does not touch these three, so they are reset here; a failed load then leaves no tag,
    // version or difficulty setting from before.
    m_strTag.clear();
    m_nVersion = NO_VERSION;
    m_randomDifficulty.fill(false);

    std::vector<uint8_t> image;
    if (!ReadFileBytes(SERVER_CONFIG_FILE, image)) return;

    ServerConfigBody body;
    const ServerConfigStatus status = ReadServerConfigImage(image.data(), image.size(), ServerConfigKey(), body);
    if (status == ServerConfigStatus::Damaged) {
        LOG_ERROR("CServerConfig::Load", "serverconfig.dat is damaged; no songs are offered");
        return;
    }
    if (status != ServerConfigStatus::Ok) return;

    m_strTag = body.tag;
    m_nVersion = body.version;
    for (int i = 0; i < ServerConfigBody::ID_LIST_COUNT; ++i) m_idLists[i] = std::move(body.idLists[i]);
    // The second id list holds the scenes a room master's random scene is drawn from, the third
    // the special scenes the song dialog's random scene may also take.
    m_sceneList = m_idLists[SCENE_ID_LIST - 1];
    // This is a copy, so SetSpecialSceneList can replace it without changing what GetIdList(3)
    // returns.
    m_specialSceneList = m_idLists[SPECIAL_SCENE_ID_LIST - 1];
    for (size_t i = 0; i < m_randomDifficulty.size(); ++i) m_randomDifficulty[i] = body.randomDifficulty[i] == 1;
    m_records = std::move(body.songRecords);
    m_values = std::move(body.values);

    // The order matters: Merge needs the entries from the two calls before it, and
    // BuildCategoryLists needs the playable lists and flags that Merge sets.
    LoadSongLists();
    CopyArrowTable();
    Merge();
    BuildCategoryLists();
}

void CServerConfig::LoadSongLists() {
    for (const SongListFile& file : kSongListFiles) {
        std::vector<uint8_t> image;
        // A file that is absent or cannot be read whole is skipped without a log entry, and the
        // other modes still load.
        if (!ReadFileBytes(file.path, image)) continue;
        if (!ParseSongList(image.data(), image.size(), m_entries[file.mode])) {
            LOG_ERROR("CServerConfig::LoadSongLists", std::string(file.path) + " is damaged; its songs are left out");
        }
    }
}

void CServerConfig::CopyArrowTable() {
    if (!m_arrowTableSource) return;
    for (const CArrowSongEntry& row : m_arrowTableSource()) {
        // Each row gets its own heap object, so the pointers kept in the arrow lists stay valid
        // while this vector grows.
        m_arrowEntries.push_back(std::make_unique<CArrowSongEntry>(row));
    }
}

// The server's records lead: playable songs appear in record order, not in song file order, and a
// song without a record gets into no list. A record without a matching song adds nothing.
void CServerConfig::Merge() {
    for (int m = 0; m < SONG_MODE_COUNT; ++m) {
        const auto mode = static_cast<SongMode>(m);
        SongModeLists& lists = m_lists[m];
        for (const ServerSongRecord& record : m_records[m]) {
            if (mode == SONG_MODE_ARROW) {
                if (record.withheld) continue;
                // The search goes on after a match, so each entry with this song number is listed.
                for (auto& entry : m_arrowEntries) {
                    if (entry->GetSongNumber() != record.musicNumber) continue;
                    for (int f = 1; f <= 3; ++f) entry->SetCategoryFlag(f, record.categoryFlags[f - 1]);
                    m_arrow.playable.push_back(entry.get());
                }
                continue;
            }
            for (auto& owned : m_entries[m]) {
                CSongEntry& entry = *owned;
                if (entry.GetMusicNumber() != record.musicNumber) continue;
                // Withheld songs are kept only for the dance and move-up modes; in the other modes
                // they land in no list. They also get no category flags.
                if (record.withheld) {
                    if (mode == SONG_MODE_DANCE) {
                        entry.SetMusicId(record.musicNumber);
                        lists.withheld.push_back(&entry);
                        lists.withheldByKind[KindIndex(entry)].push_back(&entry);
                    } else if (mode == SONG_MODE_MOVEUP) {
                        lists.withheld.push_back(&entry);
                    }
                    continue;
                }
                entry.SetMusicId(record.musicNumber);
                CopyFlags(record, entry);
                lists.playable.push_back(&entry);
                if (mode == SONG_MODE_DANCE || mode == SONG_MODE_SIXKEY) {
                    lists.playableByKind[KindIndex(entry)].push_back(&entry);
                }
            }
        }
    }
    // Flag 0 goes to list 0 and any other value to list 1, matching GetValueList.
    for (const ServerValueRecord& value : m_values) m_valueLists[value.flag == 0 ? 0 : 1].push_back(value.value);
}

void CServerConfig::BuildCategoryLists() {
    for (int m = 0; m < SONG_MODE_COUNT; ++m) {
        if (m == SONG_MODE_ARROW) continue;
        const bool byKind = m == SONG_MODE_DANCE || m == SONG_MODE_SIXKEY;
        SongModeLists& lists = m_lists[m];
        for (CSongEntry* entry : lists.playable) {
            for (int f = 0; f < 4; ++f) {
                // A song joins one list per flag it has: with flags 1 and 3 it is in category[0]
                // and category[2], with none it is in no category list.
                if (!entry->GetCategoryFlag(f + 1)) continue;
                lists.category[f].push_back(entry);
                if (byKind) lists.categoryByKind[f][KindIndex(*entry)].push_back(entry);
            }
        }
    }
    // A song at 130 bpm with only flag 2 set goes into bandCategory[1][1], band[1] and tempo[2].
    for (CArrowSongEntry* entry : m_arrow.playable) {
        const float bpm = entry->GetTempo();
        const int band = ArrowSongLists::BandOf(bpm);
        for (int f = 0; f < 3; ++f) {
            if (entry->GetCategoryFlag(f + 1)) m_arrow.bandCategory[band][f].push_back(entry);
        }
        m_arrow.band[band].push_back(entry);
        m_arrow.tempo[ArrowSongLists::TempoListOf(bpm)].push_back(entry);
    }
}

const std::vector<uint32_t>& CServerConfig::GetIdList(int n) const {
    // The function returns a reference, so the empty result has to outlive the call.
    static const std::vector<uint32_t> none;
    return n >= 1 && n <= ServerConfigBody::ID_LIST_COUNT ? m_idLists[n - 1] : none;
}

bool CServerConfig::IsRandomDifficultyEnabled(int row, int column) const {
    if (row < 0 || row >= ServerConfigBody::RANDOM_ROWS || column < 0 || column >= ServerConfigBody::RANDOM_COLUMNS) {
        return false;
    }
    // The switches are stored row by row: row 1, column 2 is at RANDOM_COLUMNS + 2. The range
    // check above keeps a too large column from reading the next row.
    return m_randomDifficulty[row * ServerConfigBody::RANDOM_COLUMNS + column];
}

// Returns the first match in list order, or null when there is none.
CArrowSongEntry* CServerConfig::FindSong(uint32_t number, const ArrowSongList& list) {
    auto it = std::find_if(list.begin(), list.end(), [&](const CArrowSongEntry* e) { return e->GetSongNumber() == number; });
    return it == list.end() ? nullptr : *it;
}

CSongEntry* CServerConfig::FindSongByNumber(uint32_t number, const SongList& list) {
    auto it = std::find_if(list.begin(), list.end(), [&](const CSongEntry* e) { return e->GetMusicNumber() == number; });
    return it == list.end() ? nullptr : *it;
}

CSongEntry* CServerConfig::FindSongByNumberAndKind(uint32_t number, const SongList& list, uint32_t kind) {
    auto it = std::find_if(list.begin(), list.end(), [&](const CSongEntry* e) {
        return e->GetMusicNumber() == number && e->GetKind() == kind;
    });
    return it == list.end() ? nullptr : *it;
}

namespace {

// Compares pointers, not song numbers, so a different entry with the same number is not found.
template <typename Entry>
uint32_t PositionIn(const Entry* entry, const std::vector<Entry*>& list) {
    auto it = std::find(list.begin(), list.end(), entry);
    return it == list.end() ? CServerConfig::NO_INDEX : static_cast<uint32_t>(it - list.begin());
}

}  // namespace

uint32_t CServerConfig::IndexOf(const CSongEntry* entry, const SongList& list) { return PositionIn(entry, list); }

uint32_t CServerConfig::IndexOf(const CArrowSongEntry* entry, const ArrowSongList& list) {
    return PositionIn(entry, list);
}

int32_t CServerConfig::IndexInTempoBand(const CArrowSongEntry* entry) const {
    // The tempo is read from the entry below, so null must be turned away first.
    if (!entry) return -1;
    // The bands hold only playable songs, so an entry outside them gives -1. The index counts
    // within the song's own band, not within the whole playable list.
    const uint32_t index = PositionIn(entry, m_arrow.band[ArrowSongLists::BandOf(entry->GetTempo())]);
    return index == NO_INDEX ? -1 : static_cast<int32_t>(index);
}
