/*
 * Serves the song lists of one family as pointers into the server configuration. The family and
 * the device half pick the configuration lists, and ListOf maps a dialog category onto them, the
 * search results or the favourites. SetFamily, which the constructor also runs, prepares the
 * upper-cased names that Search pairs with the all list by index, so the two must stay the same
 * length and order. Paging is plain arithmetic on a list's length.
 */
#include "dialog/room/MusicSelList.h"

#include <algorithm>
#include <cstring>

#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"

namespace {

SongMode MusicSelModeOf(CMusicSelList::Family family) {
    switch (family) {
    case CMusicSelList::FAMILY_MOVEUP: return SONG_MODE_MOVEUP;
    case CMusicSelList::FAMILY_DRUM: return SONG_MODE_DRUM;
    case CMusicSelList::FAMILY_SIXKEY: return SONG_MODE_SIXKEY;
    case CMusicSelList::FAMILY_RAVADIZ: return SONG_MODE_RAVADIZ;
    case CMusicSelList::FAMILY_ZANTU: return SONG_MODE_ZANTU;
    default: return SONG_MODE_DANCE;
    }
}

// These families keep separate keyboard and dance-mat lists, chosen by m_half; the others have one
// list for both devices.
bool MusicSelTwoSets(CMusicSelList::Family family) {
    return family == CMusicSelList::FAMILY_PLAIN || family == CMusicSelList::FAMILY_SIXKEY;
}

// The text cut to `limit` bytes and upper-cased byte by byte (only the ASCII letters change).
void MusicSelUpper(const std::string& text, size_t limit, std::string& out) {
    out.assign(text, 0, std::min(text.size(), limit));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

}  // namespace

CMusicSelList::Family CMusicSelList::FamilyOf(uint8_t keyType, uint8_t roomType) {
    if (roomType == 4) return FAMILY_RAVADIZ;
    switch (keyType) {
    case 3: return FAMILY_MOVEUP;
    case 4: return FAMILY_DRUM;
    case 5:
    case 6: return FAMILY_SIXKEY;
    default: return FAMILY_PLAIN;
    }
}

CMusicSelList::CMusicSelList(const CServerConfig& config, Family family, bool keyboard)
    : m_config(config), m_family(family), m_half(keyboard ? 0 : 1) {
    SetFamily(family);
}

void CMusicSelList::SetFamily(Family family) {
    m_family = family;
    // The old results belong to the former family's all list, so they cannot outlive the change.
    m_results.clear();
    // The names as the search compares them, made once: a search is then one pass of finds.
    const SongList& all = All();
    m_searchNames.resize(all.size());
    for (size_t i = 0; i < all.size(); ++i) MusicSelUpper(all[i]->GetTitle(), NAME_BYTES, m_searchNames[i]);
}

// Flag 0 is the whole playable list; flags 1 to 4 are the category lists, stored from index 0.
// CAT_HOT (4) arrives as flag 2 and reads index 1.
const SongList& CMusicSelList::FamilyList(Family family, int flag) const {
    const SongModeLists& lists = m_config.GetLists(MusicSelModeOf(family));
    if (flag == 0) return MusicSelTwoSets(family) ? lists.playableByKind[static_cast<size_t>(m_half)] : lists.playable;
    const size_t f = static_cast<size_t>(flag - 1);
    return MusicSelTwoSets(family) ? lists.categoryByKind[f][static_cast<size_t>(m_half)] : lists.category[f];
}

const SongList& CMusicSelList::ListOf(int category) const {
    switch (category) {
    case CAT_ALL: return FamilyList(m_family, 0);
    case CAT_FAVOURITES: return m_favourites[m_family];
    case CAT_NEW:
    case CAT_HOT:
    case CAT_RECOMMENDED:
    case CAT_CLASSICAL: return FamilyList(m_family, category - CAT_NEW + 1);
    case CAT_SEARCH: return m_results;
    default: return m_empty;
    }
}

int CMusicSelList::PrevPage(int count, int pageStart) {
    const int prev = pageStart - PAGE;
    // Going back from the first page wraps to the last one: with 30 songs, 29 / 12 * 12 gives page
    // start 24. An empty list gives 0.
    return prev >= 0 ? prev : std::max(0, (count - 1) / PAGE * PAGE);
}

int CMusicSelList::NextPage(int count, int pageStart) { return pageStart + PAGE < count ? pageStart + PAGE : 0; }

void CMusicSelList::PageNumbers(int count, int pageStart, int& current, int& total) {
    current = pageStart / PAGE + 1;
    // An empty list still counts as one page, because -1 / 12 truncates to 0.
    total = (count - 1) / PAGE + 1;
}

void CMusicSelList::PageOfSong(uint32_t number, int& pageStart, int& entry) const {
    const SongList& all = All();
    int position = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]->GetMusicNumber() == number % 10000) {
            position = static_cast<int>(i);
            break;
        }
    }
    const int count = static_cast<int>(all.size());
    // Lists are shown from their end, so the position is mirrored first: song 5 of 30 has index
    // 24, which is page start 24, entry 0.
    const int index = count - 1 - position;
    pageStart = index / PAGE * PAGE;
    entry = index % PAGE;
}

int CMusicSelList::WheelEntry(int checked, int steps, const std::array<bool, PAGE>& enabled) {
    // Positive steps move up the page, towards entry 0.
    int entry = checked - steps;
    if (entry < 0 || entry >= PAGE) return -1;
    while (entry >= 0 && !enabled[static_cast<size_t>(entry)]) --entry;
    return entry;
}

void CMusicSelList::Search(const std::string& keyword) {
    m_results.clear();
    std::string key;
    MusicSelUpper(keyword, KEYWORD_BYTES, key);
    const SongList& all = All();
    // An empty keyword is found in every name, so it keeps the whole all list. The results keep
    // that list's order.
    for (size_t i = 0; i < all.size(); ++i)
        if (m_searchNames[i].find(key) != std::string::npos) m_results.push_back(all[i]);
}

bool CMusicSelList::ReadFavourites(plat::CMsg& msg, int only) {
    uint32_t count = 0;
    msg >> count;
    // Four bytes an id: a count the message cannot hold is a damaged message.
    if (msg.IsBad() || count > (msg.GetPayloadSize() - 4) / 4) {
        LOG_WARNING("CMusicSelList::ReadFavourites", "damaged favourite list dropped");
        return false;
    }
    // The ids are gathered before the old favourites are touched, so a message that turns bad
    // halfway leaves them as they were.
    std::vector<uint32_t> numbers;
    numbers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        msg >> id;
        // Below the offset is no song id; songs are matched by their number modulo 10000.
        if (id >= SONG_ID_OFFSET) numbers.push_back((id - SONG_ID_OFFSET) % 10000);
    }
    if (msg.IsBad()) return false;
    for (SongList& list : m_favourites) list.clear();
    for (uint32_t number : numbers) {
        for (int f = 0; f < FAMILY_COUNT; ++f) {
            if (only >= 0 && f != only) continue;
            const Family family = static_cast<Family>(f);
            // A song the family's playable list lacks is left out of that family's favourites. An
            // id sent twice is entered twice.
            for (CSongEntry* song : FamilyList(family, 0)) {
                if (song->GetMusicNumber() == number) {
                    m_favourites[f].push_back(song);
                    break;
                }
            }
        }
    }
    return true;
}
