// The demo server's world: servers and channels, the players of the channel, friends, the item
// catalogue, the bag, the garden and the server configuration, generated from a seed so that two
// runs with the same seed serve the same bytes. Read-only once made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CatalogMsgWriter.h"
#include "HallMsgWriter.h"
#include "LobbyMsgWriter.h"
#include "UserInfoWriter.h"

class CDemoWorld {
public:
    // `contestSongs`: the server configuration lists the contest's own songs as well.
    explicit CDemoWorld(uint32_t seed, bool contestSongs = false);

    // The one stage the demo folder builds (scene 1): the rooms' scene list holds it alone, and
    // every room that dances names it, as a scene without its pack leaves the dance in the dark.
    static constexpr int32_t kStageScene = 1;

    // The own record of a player who logged in as `name` (cut to 16 bytes), in demo clothes.
    // The own record: the demo clothes and the effect items (wings and a trail bangle) worn.
    UserInfoFields OwnPlayer(const std::string& name) const;
    // What a channel player wears in the demo: its gender's clothes, and for one of them the
    // effect items too.
    std::vector<int32_t> WornBy(const UserListEntry& player) const;
    // The row of (group, channel), null when the list has none.
    const ChannelRowFields* FindChannel(uint16_t group, uint16_t channel) const;
    static bool IsFull(const ChannelRowFields& row) { return row.players >= row.capacity; }

    // Servers 0..3 with four channels each; the last channel of server 1 is full.
    std::vector<ChannelRowFields> channels;
    std::vector<std::string> serverNames;
    std::string region;

    uint8_t ownGender = 1;
    std::vector<int32_t> demoClothes;
    std::vector<UserListEntry> players;
    // The hall player whose profile shows the effect items (an index of `players`).
    static constexpr size_t EFFECT_ITEMS_PLAYER = 2;
    std::vector<FriendEntry> friends;
    std::vector<std::string> blacklist;

    uint32_t catalogStamp = 0;
    std::vector<CatalogRow> catalogRows;  // ascending record ids
    std::vector<CatalogSet> catalogSets;

    std::vector<ItemBagRecord> bag;
    std::vector<PlantEntryFields> plants;
    std::vector<BabyRecordFields> babies;
    std::vector<BabyItemFields> babyItems;

    uint32_t serverConfigVersion = 0;
    std::vector<uint8_t> serverConfig;  // "serverconfig.dat" as the client keeps it
};

// A GBK text cut to at most `limit` bytes without splitting a double-byte character.
std::string CutGbk(const std::string& text, size_t limit);

// The mall's eight coats of one gender (item ids from `firstItem`) in M coins, one on sale with a
// 30-day option in a second row; record ids from `record` on.
std::vector<CatalogRow> DemoMallCoatRows(int32_t firstItem, uint32_t& record);
