// Writers of the song data files the client reads: "serverconfig.dat", "Songlist.dat" and ".dps"
// dance routines. The demo game folder and the tests' fixtures are made with them.
#pragma once

#include <cstdint>
#include <vector>

#include "DanceRoutine.h"
#include "system/DesVariant.h"
#include "system/ServerConfigFile.h"
#include "system/SongEntry.h"

// A body with the client's tag and nothing else in it.
ServerConfigBody MakeServerConfigBody(uint32_t version = 1);

// The deciphered body: the tag (padded or cut to 16 bytes), then every row in order.
std::vector<uint8_t> BuildServerConfigBody(const ServerConfigBody& body);
// The whole file: the 4-byte header, then the body zero-padded to whole 8-byte blocks and
// enciphered with `key`.
std::vector<uint8_t> BuildServerConfigImage(const ServerConfigBody& body, const CDesVariant::Block& key,
                                            uint32_t header = 0);

std::vector<uint8_t> BuildSongList(const std::vector<CSongEntry>& entries);

// A routine file of version 0-3; the fields a version does not carry are left out.
std::vector<uint8_t> BuildDanceRoutine(int version, uint32_t routineValue, const std::vector<DanceSegment>& segments);
