// The server configuration and the song lists: which songs can be played in each mode, in which
// category lists they appear, and the two blocks the server sends in pieces (a new
// "serverconfig.dat" and the judge script).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/ServerConfigFile.h"
#include "system/SongEntry.h"

namespace plat {
class CMsg;
}

// The key of the DES variant: the registry stand-in's setting "ServerConfigKey" (16 hex digits
// under HKLM\Software\Tolq\Lumenstep), or the built-in default when it is absent or malformed.
CDesVariant::Block ServerConfigKey();

using SongList = std::vector<CSongEntry*>;
using ArrowSongList = std::vector<CArrowSongEntry*>;

// The derived lists of one mode; a mode fills only the lists it has (see CServerConfig::Merge).
// Kind index 0 is the keyboard kind (1), index 1 every other kind.
struct SongModeLists {
    SongList playable;
    SongList withheld;
    std::array<SongList, 2> playableByKind;
    std::array<SongList, 2> withheldByKind;
    std::array<SongList, 4> category;  // category flags 1..4
    std::array<std::array<SongList, 2>, 4> categoryByKind;
};

struct ArrowSongLists {
    static constexpr int BAND_COUNT = 3;   // below 110, 110..140, above 140
    static constexpr int TEMPO_LISTS = 5;  // below 100, ..120, ..140, ..160, above 160

    ArrowSongList playable;
    std::array<ArrowSongList, BAND_COUNT> band;
    std::array<std::array<ArrowSongList, 3>, BAND_COUNT> bandCategory;  // [band][flag 1..3]
    std::array<ArrowSongList, TEMPO_LISTS> tempo;

    static int BandOf(float bpm);
    static int TempoListOf(float bpm);
};

class CServerConfig {
public:
    static constexpr uint32_t NO_INDEX = 0xFFFFFFFFu;
    static constexpr uint32_t NO_VERSION = 0xFFFFFFFFu;
    // Bounds of the pieced blocks; the real configuration is a few kilobytes.
    static constexpr uint32_t MAX_CONFIG_BLOCK = 4u << 20;
    static constexpr uint32_t MAX_JUDGE_SCRIPT = 1u << 20;

    CServerConfig();
    ~CServerConfig();
    CServerConfig(const CServerConfig&) = delete;
    CServerConfig& operator=(const CServerConfig&) = delete;

    static CServerConfig* Instance();

    void Load();
    void Clear();

    // The arrow-sequence mode's song table, copied at every load. Until the mode's typed tables
    // are wired in, the source is empty and the arrow-sequence lists stay empty.
    using ArrowTableSource = std::function<std::vector<CArrowSongEntry>()>;
    void SetArrowSongTable(ArrowTableSource source) { m_arrowTableSource = std::move(source); }

    // Lookups. FindSong matches the arrow-sequence song number; the others match the music id
    // modulo 10000.
    static CArrowSongEntry* FindSong(uint32_t number, const ArrowSongList& list);
    static CSongEntry* FindSongByNumber(uint32_t number, const SongList& list);
    static CSongEntry* FindSongByNumberAndKind(uint32_t number, const SongList& list, uint32_t kind);
    static uint32_t IndexOf(const CSongEntry* entry, const SongList& list);
    static uint32_t IndexOf(const CArrowSongEntry* entry, const ArrowSongList& list);
    int32_t IndexInTempoBand(const CArrowSongEntry* entry) const;

    const SongModeLists& GetLists(SongMode mode) const { return m_lists[mode]; }
    const ArrowSongLists& GetArrowLists() const { return m_arrow; }
    const std::vector<std::unique_ptr<CSongEntry>>& GetLoadedEntries(SongMode mode) const { return m_entries[mode]; }

    // Empty when no configuration with the right tag is loaded.
    const std::string& GetTagText() const { return m_strTag; }
    // The id lists of the configuration that hold the scene lists.
    static constexpr int SCENE_ID_LIST = 2;
    static constexpr int SPECIAL_SCENE_ID_LIST = 3;
    // The scene ids a room master's random scene is drawn from (id list 2 of the loaded
    // configuration; empty: no scene is drawn).
    const std::vector<uint32_t>& GetSceneList() const { return m_sceneList; }
    void SetSceneList(std::vector<uint32_t> scenes) { m_sceneList = std::move(scenes); }
    // The scenes the song dialog's random scene may also be drawn from (id list 3).
    const std::vector<uint32_t>& GetSpecialSceneList() const { return m_specialSceneList; }
    void SetSpecialSceneList(std::vector<uint32_t> scenes) { m_specialSceneList = std::move(scenes); }
    uint32_t GetVersion() const { return m_nVersion; }
    bool IsLoaded() const { return !m_idLists[0].empty() || !m_idLists[7].empty(); }
    // n = 1..8; any other n gives an empty list.
    const std::vector<uint32_t>& GetIdList(int n) const;
    bool IsRandomDifficultyEnabled(int row, int column) const;
    const std::vector<ServerValueRecord>& GetValues() const { return m_values; }
    const std::vector<uint32_t>& GetValueList(int flagged) const { return m_valueLists[flagged ? 1 : 0]; }
    const std::vector<ServerSongRecord>& GetServerSongs(SongMode mode) const { return m_records[mode]; }

    // Message 2072: one piece of a new "serverconfig.dat". A complete block that deciphers to a
    // configuration of this client replaces the file and is loaded at once; anything else is
    // refused and the old file stays.
    void ReceiveConfigPiece(plat::CMsg& msg);
    // Message 2103: one piece of the judge script.
    void ReceiveJudgeScriptPiece(plat::CMsg& msg);
    // Message 2071's fields: the tag text and the configuration version.
    void WriteClientInfo(plat::CMsg& msg) const;

    // Checks the received block, writes it to a temporary file and renames it over
    // "serverconfig.dat"; frees the block. False (file untouched) when the block is refused.
    bool SaveReceivedConfig();
    bool IsConfigTransferActive() const { return m_bConfigTransfer; }

    std::string_view GetJudgeScript() const { return m_judgeScript; }
    bool IsJudgeScriptComplete() const { return m_bJudgeScriptComplete; }

private:
    void LoadSongLists();
    void CopyArrowTable();
    void Merge();
    void BuildCategoryLists();
    void AbandonConfigTransfer(const char* reason, bool lastPiece);
    void AbandonJudgeScript(const char* reason);

    // block in transfer
    uint32_t m_nRecvOffset = 0;
    uint32_t m_nNewConfigSize = 0;
    std::vector<uint8_t> m_newConfig;
    bool m_bConfigTransfer = false;
    bool m_bSkipToLastPiece = false;  // a refused block: its remaining pieces are not a new block

    std::string m_judgeScript;
    uint32_t m_nJudgeScriptOffset = 0;
    bool m_bJudgeScriptTransfer = false;
    bool m_bJudgeScriptComplete = false;

    std::string m_strTag;
    std::vector<uint32_t> m_sceneList;
    std::vector<uint32_t> m_specialSceneList;
    uint32_t m_nVersion = NO_VERSION;
    std::array<bool, ServerConfigBody::RANDOM_ROWS * ServerConfigBody::RANDOM_COLUMNS> m_randomDifficulty{};
    std::array<std::vector<uint32_t>, ServerConfigBody::ID_LIST_COUNT> m_idLists;
    std::vector<ServerValueRecord> m_values;
    std::array<std::vector<uint32_t>, 2> m_valueLists;
    std::array<std::vector<ServerSongRecord>, SONG_MODE_COUNT> m_records;

    std::array<std::vector<std::unique_ptr<CSongEntry>>, SONG_MODE_COUNT> m_entries;  // arrow slot unused
    std::vector<std::unique_ptr<CArrowSongEntry>> m_arrowEntries;
    std::array<SongModeLists, SONG_MODE_COUNT> m_lists;  // arrow slot unused
    ArrowSongLists m_arrow;
    ArrowTableSource m_arrowTableSource;
};
