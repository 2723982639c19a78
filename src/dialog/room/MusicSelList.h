// The song lists behind the song selection dialog: which family of the server configuration the
// room's key type and room type choose, the category lists, the search results and the player's
// favourites, and pages of twelve shown from the end of a list (entry k of a page shows element
// count - 1 - page start - k). The lists hold pointers into the server configuration.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "system/ServerConfig.h"

namespace plat {
class CMsg;
}

class CMusicSelList {
public:
    static constexpr int PAGE = 12;
    // Categories: the tabs 0-6, then the search results.
    enum Category { CAT_ALL = 0, CAT_RANDOM = 1, CAT_FAVOURITES = 2, CAT_NEW = 3, CAT_HOT = 4, CAT_RECOMMENDED = 5,
                    CAT_CLASSICAL = 6, CAT_SEARCH = 8 };
    enum Family { FAMILY_PLAIN = 0, FAMILY_MOVEUP, FAMILY_DRUM, FAMILY_SIXKEY, FAMILY_RAVADIZ, FAMILY_ZANTU, FAMILY_COUNT };
    // The search copies at most this many bytes of the keyword and of each name.
    static constexpr size_t KEYWORD_BYTES = 47;
    static constexpr size_t NAME_BYTES = 99;
    static constexpr uint16_t MSG_FAVOURITE_LIST_ACK = 3020;
    // Song ids travel as the music number plus this.
    static constexpr uint32_t SONG_ID_OFFSET = 0xFFFFFF;

    // The family of a room: room type 4 takes the RavAdiz lists, then key types 3, 4, 5 and 6 (key
    // type 6 is a keyboard family with six keys) the MoveUp, Drum and six-key lists.
    static Family FamilyOf(uint8_t keyType, uint8_t roomType);

    // `keyboard`: the room's device is the keyboard (the families with two sets take its set).
    CMusicSelList(const CServerConfig& config, Family family, bool keyboard);

    Family GetFamily() const { return m_family; }
    // A play-mode change can change the family; the favourites stay.
    void SetFamily(Family family);
    // The list of a category (empty for the random category).
    const SongList& ListOf(int category) const;
    const SongList& All() const { return ListOf(CAT_ALL); }
    const SongList& Favourites(Family family) const { return m_favourites[family]; }
    const SongList& SearchResults() const { return m_results; }

    // The element an entry of a page shows; -1 past the start of the list.
    static int ElementOf(int count, int pageStart, int entry) { return count - 1 - pageStart - entry; }
    static int PrevPage(int count, int pageStart);
    static int NextPage(int count, int pageStart);
    // The page numbers of a list of `count` ("%d/%d"): current and total.
    static void PageNumbers(int count, int pageStart, int& current, int& total);
    // The page start and entry of the song with `number` (modulo 10000) in the all list; a song
    // the list lacks counts as position -1, just past the last song.
    void PageOfSong(uint32_t number, int& pageStart, int& entry) const;
    // The wheel: the entry `steps` notches away from `checked` (12 when none is checked);
    // -1 outside the page; a disabled entry gives the nearest enabled one above it.
    static int WheelEntry(int checked, int steps, const std::array<bool, PAGE>& enabled);

    // Keeps the songs of the all list whose names, upper-cased byte by byte, contain the
    // upper-cased keyword.
    void Search(const std::string& keyword);
    // 3020: u32 n, then n song ids; every family's favourites are rebuilt, or only those of
    // `only` (the others emptied). A count beyond the message's bytes drops the whole message
    // (false).
    bool ReadFavourites(plat::CMsg& msg, int only = -1);

private:
    const SongList& FamilyList(Family family, int flag) const;

    const CServerConfig& m_config;
    Family m_family;
    int m_half;  // 0 the keyboard set, 1 the dance-mat set
    std::array<SongList, FAMILY_COUNT> m_favourites;
    SongList m_results;
    SongList m_empty;
    std::vector<std::string> m_searchNames;  // the all list's names, cut and upper-cased
};
