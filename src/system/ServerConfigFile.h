// The content of "serverconfig.dat": a 4-byte header, then a body enciphered with the DES variant
// (ECB). Reading checks every count against the bytes that are really there, so a damaged or
// hostile file is refused whole instead of being half loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "system/DesVariant.h"

// The file in the game folder.
inline constexpr char SERVER_CONFIG_FILE[] = "serverconfig.dat";

// The tag that opens a deciphered body (16 bytes, no NUL in the file).
inline constexpr char SERVER_CONFIG_TAG[] = "ServerConfig0073";
inline constexpr size_t SERVER_CONFIG_TAG_SIZE = 16;

// Song modes in the order of the configuration's record lists.
enum SongMode {
    SONG_MODE_DANCE = 0,
    SONG_MODE_ARROW,
    SONG_MODE_MOVEUP,
    SONG_MODE_DRUM,
    SONG_MODE_SIXKEY,
    SONG_MODE_ZANTU,
    SONG_MODE_RAVADIZ,
    SONG_MODE_COUNT
};

// 12 bytes in the body.
struct ServerSongRecord {
    uint32_t musicNumber = 0;
    std::array<uint8_t, 4> categoryFlags{};  // flags 1..4 at [0..3]
    uint8_t withheld = 0;
};

// 8 bytes in the body.
struct ServerValueRecord {
    uint32_t value = 0;
    uint32_t flag = 0;
};

struct ServerConfigBody {
    static constexpr int ID_LIST_COUNT = 8;
    static constexpr int RANDOM_ROWS = 5;
    static constexpr int RANDOM_COLUMNS = 4;

    std::string tag;  // the 16 tag bytes as stored
    uint32_t version = 0;
    std::array<std::vector<uint32_t>, ID_LIST_COUNT> idLists;
    std::array<uint16_t, RANDOM_ROWS * RANDOM_COLUMNS> randomDifficulty{};
    std::array<std::vector<ServerSongRecord>, SONG_MODE_COUNT> songRecords;
    std::vector<ServerValueRecord> values;
};

enum class ServerConfigStatus {
    Ok,
    Damaged,      // too short, not whole blocks, or counts that run past the end
    TagMismatch,  // deciphered, but not a configuration of this client (or the wrong key)
};

// Parses a deciphered body. On TagMismatch only `tag` is filled; on Damaged `out` is unspecified.
ServerConfigStatus ParseServerConfigBody(const uint8_t* body, size_t size, ServerConfigBody& out);

// Deciphers and parses a whole file image (header included).
ServerConfigStatus ReadServerConfigImage(const uint8_t* image, size_t size, const CDesVariant::Block& key,
                                         ServerConfigBody& out);
