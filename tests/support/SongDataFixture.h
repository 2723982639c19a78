// A game folder with the song data the server configuration reads, built in code: the
// configuration file, the song lists and a registry file of its own (which holds the key).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "SongDataWriter.h"

class SongDataFolder : public TempGameFolder {
public:
    SongDataFolder();
    ~SongDataFolder();

    // "serverconfig.dat" enciphered with the key now in force.
    void WriteConfig(const ServerConfigBody& body) const;
    // '/' separated names below the folder.
    void WriteBytes(const std::string& relativeName, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> ReadBytes(const std::string& relativeName) const;
    bool Exists(const std::string& relativeName) const;
    // '/' separated, e.g. "music/Drum/Songlist.dat".
    void WriteSongList(const std::string& relativeName, const std::vector<CSongEntry>& entries) const;
};

// A song entry with its music id, kind and title set.
CSongEntry MakeSong(uint32_t musicId, uint32_t kind = 2, const std::string& title = "");
// A server record for the music number.
ServerSongRecord MakeRecord(uint32_t number, std::array<uint8_t, 4> flags = {}, bool withheld = false);
// An arrow-sequence row with its number and tempo.
CArrowSongEntry MakeArrowSong(uint32_t number, float bpm);
