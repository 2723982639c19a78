// The room master's random song: a song of the room's mode and level band drawn from the server
// configuration's lists with the shared C generator, asked for with 4000.
#include <vector>

#include "data/RoomInfo.h"
#include "data/RoomWire.h"
#include "platform/core/Rand.h"
#include "platform/core/Time.h"
#include "platform/net/Msg.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"

namespace {

constexpr uint16_t MSG_ROOM_SONG_REQ = 4000;
// A band that no song of the list fits would keep drawing for ever; after this many draws the
// request is dropped.
constexpr int MAX_DRAWS = 4096;

bool FitsBand(int band, int level, bool normalList) {
    switch (band) {
        case 0: return level >= 1 && level <= 5;
        case 1: return level >= 1 && level <= 9;
        case 2: return level >= 5 && level <= 9;
        case 3: return level >= 1;
        case 4: return level >= 5;
        case 5: return level >= 9;
        case 6: return !normalList || level >= 13;
        default: return true;
    }
}

template <class List>
auto Draw(const List& list) {
    return list[static_cast<size_t>(plat::rand()) % list.size()];
}

}  // namespace

uint8_t CRoomInfo::SongWireMode() const {
    if (roomKind == 2) return 2;  // the key-mode room names its kind whatever its type
    if (roomClass == 4) return 3;
    const uint8_t kind = roomKind == 1 || roomKind == 4 ? roomKind : 0;
    if (kind == 0 && (roomClass == 1 || roomClass == 2)) return roomClass;
    return kind;
}

void CRoomInfo::RequestRandomSong(uint8_t, uint8_t requestedKeyMode, uint8_t, uint8_t requestedDifficulty) {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config || requestedDifficulty > 2) return;  // a song has levels for difficulties 0 to 2 only
    const int half = keyboardMode == 1 ? 0 : 1;  // index 0 is the keyboard half
    const int key = requestedKeyMode;
    const SongList* list = nullptr;
    switch (key) {
        case 3: list = &config->GetLists(SONG_MODE_MOVEUP).playable; break;
        case 4: list = &config->GetLists(SONG_MODE_DRUM).playable; break;
        case 5: list = &config->GetLists(SONG_MODE_SIXKEY).playableByKind[half]; break;
        case 6:
            list = keyboardMode == 1 ? &config->GetLists(SONG_MODE_ZANTU).playable
                                     : &config->GetLists(SONG_MODE_SIXKEY).playableByKind[1];
            break;
        default: list = &config->GetLists(SONG_MODE_DANCE).playableByKind[half]; break;
    }
    if (list->empty()) return;

    const bool normalList = key < 3 || key > 6;
    const int band = (key == 5 || key == 6) && roomKind == 2 ? monsterBand : levelBand;
    int difficulty = requestedDifficulty;
    // Move-up and drum test the first level; the others the requested (or drawn) difficulty's.
    const int testedLevel = key == 3 || key == 4 ? 0 : -1;
    const int testedBand = key == 6 && band == 0 && difficulty != 0 ? 1 : band;
    const CSongEntry* song = Draw(*list);
    int draws = 1;
    while (!FitsBand(testedBand, song->GetLevel(testedLevel >= 0 ? testedLevel : difficulty), normalList)) {
        if (draws++ == MAX_DRAWS) {
            LOG_WARNING("CRoomInfo::RequestRandomSong", "no song fits the band");
            return;
        }
        song = Draw(*list);
        if (normalList) difficulty = plat::rand() % 3;
    }
    if (key == 4) difficulty = 0;

    const uint8_t sentBand = roomKind == 2 ? monsterBand : levelBand;
    plat::CMsg request(MSG_ROOM_SONG_REQ);
    // The last field is four bytes wide, as the song selection dialog sends it.
    request << SongWireMode() << static_cast<int32_t>(song->GetMusicId() + SONG_ID_OFFSET)
            << static_cast<uint8_t>(difficulty) << static_cast<uint32_t>(sentBand);
    SendRoomRequest(request);
}

void CRoomInfo::RequestRandomQKSong(int band) {
    const CServerConfig* config = CServerConfig::Instance();
    if (!config || band < 0 || band > 5) return;
    plat::srand(plat::timeGetTime());
    const ArrowSongLists& arrow = config->GetArrowLists();
    const ArrowSongList& list = band == 5 ? arrow.playable : arrow.tempo[static_cast<size_t>(band)];
    if (list.empty()) return;
    const int32_t id = static_cast<int32_t>(Draw(list)->GetSongNumber());
    if (id == -1) return;
    qkBand = static_cast<uint8_t>(band);
    plat::CMsg request(MSG_ROOM_SONG_REQ);
    request << uint8_t{1} << id << uint8_t{0} << static_cast<uint32_t>(qkBand);
    SendRoomRequest(request);
}
