/*
 * Puts song data on disk in a temporary game folder and makes single song rows and server records
 * with the fields a test cares about. The folder has its own registry file for as long as it
 * lives, and the configuration is enciphered with the key in force when it is written.
 */
#include "SongDataFixture.h"

#include <filesystem>

#include "platform/core/Registry.h"
#include "system/ServerConfig.h"

// The registry comes first, because WriteConfig asks for ServerConfigKey() on each call and the
// key is held in the registry file.
SongDataFolder::SongDataFolder() { plat::SetRegistryFile(*this / "registry.ini"); }

SongDataFolder::~SongDataFolder() { plat::SetRegistryFile(""); }

void SongDataFolder::WriteConfig(const ServerConfigBody& body) const {
    WriteBytes("serverconfig.dat", BuildServerConfigImage(body, ServerConfigKey()));
}

void SongDataFolder::WriteBytes(const std::string& relativeName, const std::vector<uint8_t>& bytes) const {
    WriteFile(relativeName, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> SongDataFolder::ReadBytes(const std::string& relativeName) const {
    const std::string bytes = ReadFile(relativeName);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool SongDataFolder::Exists(const std::string& relativeName) const { return std::filesystem::exists(*this / relativeName); }

void SongDataFolder::WriteSongList(const std::string& relativeName, const std::vector<CSongEntry>& entries) const {
    WriteBytes(relativeName, BuildSongList(entries));
}

CSongEntry MakeSong(uint32_t musicId, uint32_t kind, const std::string& title) {
    CSongEntry e;
    e.SetMusicId(musicId);
    e.SetKind(kind);
    // Without a title, music id 11 becomes "song 11"; its chart file is "11.sng" either way.
    e.SetTitle(title.empty() ? "song " + std::to_string(musicId) : title);
    e.SetChartFile(std::to_string(musicId) + ".sng");
    return e;
}

ServerSongRecord MakeRecord(uint32_t number, std::array<uint8_t, 4> flags, bool withheld) {
    ServerSongRecord r;
    r.musicNumber = number;
    r.categoryFlags = flags;
    r.withheld = withheld ? 1 : 0;
    return r;
}

CArrowSongEntry MakeArrowSong(uint32_t number, float bpm) {
    CArrowSongEntry e;
    e.SetSongNumber(number);
    e.SetTempo(bpm);
    return e;
}
