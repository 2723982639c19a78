/*
 * Keeps the state of the current room in step with the messages that arrive: who sits where, the
 * song, the scene and the game mode. OnMessage picks a handler by message id and runs most of them
 * only while inRoom is 1. The handlers read fields into locals and test IsBad before storing them,
 * so a damaged message does not leave half-read values behind. seatStates and seatPlayers share
 * one seat index and are changed together when players move; the first PLAY_SEATS entries are the
 * play seats. Mode bytes are translated into roomClass, sceneId and showTime, which later song
 * notices depend on.
 */
#include "data/RoomInfo.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "store/ActPrizeCache.h"
#include "data/RoomSeating.h"
#include "data/RoomWire.h"
#include "platform/net/Msg.h"

namespace {

std::atomic<CRoomInfo*> g_pRoomInfo{nullptr};

// Game modes whose song notices make the song current, and those that keep only the band.
bool MakesSongCurrent(uint8_t gameMode) { return gameMode == 0 || gameMode == 2 || gameMode == 9; }
bool TakesSecondBand(uint8_t gameMode) { return gameMode == 1 || gameMode == 7; }

struct OptionPair {
    int32_t item;
    int32_t bit;
};
// Both lookups below read this one table, so they stay inverse to each other: 100980 gives 16, and
// 16 gives 100980. An entry that is not listed gives 0 either way.
constexpr OptionPair kOptions[] = {{100981, 1},       {100980, 16},        {100979, 256},
                                   {100984, 65536},   {100982, 1048576},   {100983, 16777216}};

}  // namespace

CRoomInfo::CRoomInfo() {
    g_pRoomInfo.store(this);
    Reset();
}

CRoomInfo::~CRoomInfo() {
    CRoomInfo* self = this;
    // Clears the pointer only if it still names this object, in one atomic step, so a newer
    // instance stays registered.
    g_pRoomInfo.compare_exchange_strong(self, nullptr);
}

CRoomInfo* CRoomInfo::Instance() { return g_pRoomInfo.load(); }

int32_t CRoomInfo::OptionItemToBit(int32_t item) {
    for (const OptionPair& o : kOptions)
        if (o.item == item) return o.bit;
    return 0;
}

int32_t CRoomInfo::OptionBitToItem(int32_t bit) {
    // The whole value has to match, so a combination such as 17 (1 and 16) finds no item and gives
    // 0.
    for (const OptionPair& o : kOptions)
        if (o.bit == bit) return o.item;
    return 0;
}

int32_t CRoomInfo::StripSongIdOffset(int32_t id) {
    // Only a top byte of exactly 1 loses the offset. The unsigned shift gives a negative id a top
    // byte of 128 or more, so it passes unchanged.
    return (static_cast<uint32_t>(id) >> 24) == 1 ? id - SONG_ID_OFFSET : id;
}

int32_t CRoomInfo::NormalizeSceneId(int32_t scene) {
    // A top byte of 2 is removed: 33554470 (0x02000026) becomes 38, while a plain 38 stays as it
    // is.
    return (static_cast<uint32_t>(scene) >> 24) == 2 ? (scene & 0xFFFFFF) : scene;
}

int CRoomInfo::CountOccupiedSeats() const {
    // Only state 1 counts as occupied; states 2 and 3, and the seats behind the play seats, are
    // left out.
    return static_cast<int>(std::count(seatStates, seatStates + PLAY_SEATS, 1));
}

int CRoomInfo::PlaySeatOfName(const std::string& name) const {
    for (int s = 0; s < PLAY_SEATS; ++s)
        if (seatPlayers[s] && name == seatPlayers[s]->name) return s;
    return -1;
}

int CRoomInfo::CountTeams() const {
    bool seen[4] = {};
    // Counts different teams, not players: teams 0, 0, 1 and 3 give 3. A team of 4 or more is
    // passed over, as it would index beyond the array.
    for (int s = 0; s < PLAY_SEATS; ++s)
        if (seatPlayers[s] && seatPlayers[s]->team < 4) seen[seatPlayers[s]->team] = true;
    return static_cast<int>(std::count(std::begin(seen), std::end(seen), true));
}

void CRoomInfo::Reset() {
    // Drops the pointers without deleting the player records. Unlike EmptyPlaySeats, this covers
    // the whole seat array, not just the play seats.
    std::fill(std::begin(seatPlayers), std::end(seatPlayers), nullptr);
    std::fill(std::begin(seatStates), std::end(seatStates), 0);
    for (std::string& text : seatTexts) text.clear();
    std::fill(std::begin(seatBytesA), std::end(seatBytesA), 255);
    std::fill(std::begin(seatBytesB), std::end(seatBytesB), 255);
    roomName[0] = '\0';
    musicListCursor = 0;
    levelBand = 255;
    sceneFlag = 0;
    roomNumber = 255;
    SetKeyMode(0);
    songResultFlag = 0;
    modeVariant = 0;
    modeVariantRandom = 0;
    // In channel groups 0 to 4 the game mode and its code survive a reset.
    if (channelGroup > 4) {
        gameMode = 0;
        modeCode = 0;
    }
    roomKind = 0;
    qkSubMode = 0;
    qkSubValue = 0;
    memberRoom = 0;
    memberByteA = 0;
    memberByteB = 0;
    std::fill(std::begin(freeItemSlots), std::end(freeItemSlots), NO_FREE_ITEM);
}

// The play's prize notes are emptied between the two phase changes.
void CRoomInfo::ClearRecordList() {
    roomPhase = 3;
    if (CActPrizeCache* cache = CActPrizeCache::Instance()) cache->m_playNotes.clear();
    roomPhase = 0;
}

// Expects freshly received kind and mode values, because it overwrites its own inputs. Mode 4
// turns into mode 0 with showTime 1; a second call would see mode 0 and set showTime back to 0.
// Kinds 2 and 3 likewise end as kind 0, with roomClass holding the result, whereas kind 1 stays
// and steers OnSongNotice.
void CRoomInfo::TranslateRoomKind() {
    switch (roomKind) {
        case 1:
            // The arrow-sequence game kind: its sub-mode byte stands in for the mode bytes.
            roomClass = 0;
            break;
        case 2:
            roomClass = 2;
            sceneId = 38;
            roomKind = 0;
            break;
        case 3:
            roomClass = 4;
            roomKind = 0;
            break;
        default:
            roomClass = 0;
            break;
    }
    // Comes after the switch so that mode 9 wins: kind 2 sets class 2 and scene 38, but with mode
    // 9 the room ends with class 3 and scene 7. showTime is not touched in that case.
    if (gameMode == 9) {
        roomClass = 3;
        sceneId = 7;
    } else if (gameMode == 4) {
        gameMode = 0;
        showTime = 1;
    } else {
        showTime = 0;
    }
}

void CRoomInfo::SaveModes() {
    savedGameMode = gameMode;
    savedKeyMode = GetKeyMode();
    savedShowTime = showTime;
}

void CRoomInfo::TakeCurrentSong() {
    // In room class 4 the song comes from weddingSongId instead of songId. Modes 1 and 7 update
    // just the second band, and the remaining modes change nothing.
    if (MakesSongCurrent(gameMode)) {
        currentSongId = roomClass == 4 ? weddingSongId : songId;
        currentLevel = difficulty;
        currentBand = levelBand;
    } else if (TakesSecondBand(gameMode)) {
        currentBand2 = levelBand;
    }
}

void CRoomInfo::StripIdsAndScene() {
    songId = StripSongIdOffset(songId);
    monsterSongId = StripSongIdOffset(monsterSongId);
    // Has to be stripped before the copy below, or ravAdizSongId would keep the offset.
    weddingSongId = StripSongIdOffset(weddingSongId);
    // The lean room's song is the wedding song field: the play and the song dialogs read it
    // under its lean name.
    ravAdizSongId = weddingSongId;
    sceneId = NormalizeSceneId(sceneId);
}

void CRoomInfo::EmptyPlaySeats() {
    for (int s = 0; s < PLAY_SEATS; ++s) {
        seatPlayers[s] = nullptr;
        seatStates[s] = 0;
    }
}

void CRoomInfo::UnpackModeVariant(uint32_t packed) {
    // The lowest bit is the random flag and the rest is the variant: 5 gives variant 2 with random
    // 1. Above 5 the variant falls back to 0 but the flag is still taken, so 7 gives variant 0
    // with random 1.
    modeVariantRandom = static_cast<uint8_t>(packed & 1);
    modeVariant = packed > 5 ? 0 : packed >> 1;
}

bool CRoomInfo::OnMessage(plat::CMsg& msg) {
    // Sampled before the handler runs, while the return value reads inRoom again afterwards, so a
    // handler that changes the gate also changes the answer.
    const bool open = inRoom == 1;
    // A gated handler runs only while the gate is open; the answer is the gate afterwards.
    auto gated = [&](void (CRoomInfo::*handler)(plat::CMsg&)) {
        if (open) (this->*handler)(msg);
        return inRoom != 0;
    };
    auto always = [&](void (CRoomInfo::*handler)(plat::CMsg&)) {
        (this->*handler)(msg);
        return inRoom != 0;
    };
    switch (msg.GetID()) {
        case 2005: return gated(&CRoomInfo::OnCreateRoomAck);
        case 3001: return gated(&CRoomInfo::OnRoomSetNtf);
        case 3003: return gated(&CRoomInfo::OnIntoRoomAck);
        case 3004: return gated(&CRoomInfo::OnIntoRoomBCAck);
        case 3006:
            // With the gate closed the handler is skipped, yet the leave answer still has to clear
            // stillInRoom; 3010 does the same.
            if (!open) stillInRoom = 0;
            return gated(&CRoomInfo::OnLeaveRoomAck);
        case 3007: return gated(&CRoomInfo::OnLeaveRoomBroadcast);
        case 3009: return gated(&CRoomInfo::OnKickAck);
        case 3010:
            if (open) OnKickedNotice();
            else stillInRoom = 0;
            return inRoom != 0;
        case 3014: return gated(&CRoomInfo::OnRoomInfoNtf);
        case 3022: return gated(&CRoomInfo::OnSeatMove);
        case 3026: return gated(&CRoomInfo::OnModeChange);
        case 3032: return gated(&CRoomInfo::OnRoomPlayerNotice);
        case 4005: return gated(&CRoomInfo::OnTeamNotice);
        case 4009: return gated(&CRoomInfo::OnReadyNotice);
        case 3037: return always(&CRoomInfo::OnRoomValues);
        case 3049:
            gateNoticeFlag = 1;
            return inRoom != 0;
        case 3052: return always(&CRoomInfo::OnRoomOption2);
        case 3059: return always(&CRoomInfo::OnRoomValue2);
        case 3056: return gated(&CRoomInfo::OnSeatSwap);
        case 4001: return gated(&CRoomInfo::OnSongNotice);
        case 4003: return gated(&CRoomInfo::OnSceneNotice);
        case 4007: return gated(&CRoomInfo::OnGameModeNotice);
        case 4018:
            songResultFlag = 1;
            // Answers true whatever the gate says, as do ids without a case.
            return true;
        case 7522: return gated(&CRoomInfo::OnFamilyRoomNotice);
        // The challenge-task text is shown by the match play state.
        case 14005: return inRoom != 0;
        case 58004: return always(&CRoomInfo::OnIntimacyList);
        default: return true;
    }
}

void CRoomInfo::OnLeaveRoomAck(plat::CMsg& msg) {
    int32_t result = -1;
    msg >> result;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    // Any other result means the seats stay as they were.
    if (result == 0) EmptyPlaySeats();
}

void CRoomInfo::OnLeaveRoomBroadcast(plat::CMsg& msg) {
    uint8_t seat = 0, master = 0, style = 0;
    msg >> seat >> master >> style;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    // Master and style are taken even when the seat number is out of range; only the seat arrays
    // need the check below.
    masterSeat = master;
    roomStyle = style;
    if (seat < SEAT_COUNT) {
        seatStates[seat] = 0;
        seatPlayers[seat] = nullptr;
    }
}

void CRoomInfo::OnKickAck(plat::CMsg& msg) {
    uint8_t seat = 0, outcome = 0;
    msg >> seat >> outcome;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    if (seat >= SEAT_COUNT) return;
    // Each of the three outcomes takes the seat out of CountOccupiedSeats, since none leaves state
    // 1. Other outcomes change nothing.
    if (outcome == 0) {
        seatStates[seat] = 0;
    } else if (outcome == 2) {
        seatStates[seat] = 2;
    } else if (outcome == 3) {
        seatStates[seat] = 3;
        seatPlayers[seat] = nullptr;
    }
}

void CRoomInfo::OnKickedNotice() {
    EmptyPlaySeats();
    // Must follow EmptyPlaySeats, which would otherwise put the own seat's state back to 0.
    if (ownSeat < SEAT_COUNT) seatStates[ownSeat] = 3;
}

void CRoomInfo::OnSeatMove(plat::CMsg& msg) {
    uint8_t from = 0, to = 0, master = 0, style = 0;
    msg >> from >> to >> master >> style;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    masterSeat = master;
    roomStyle = style;
    // The move is dropped when the source is empty or the target is taken, which also covers
    // moving to the same seat. Master and style above are already stored by then.
    if (!SeatOccupied(from) || to >= SEAT_COUNT || seatPlayers[to]) return;
    RoomPlayerForm seatValues;
    msg >> seatValues.seatByteA >> seatValues.seatByteB >> seatValues.seatIntA >> seatValues.seatIntB >>
        seatValues.seatIntC;
    // The seat values are read in full before any seat changes, so a message cut short here moves
    // nobody.
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    if (from == ownSeat) ownSeat = to;
    seatStates[from] = 0;
    seatStates[to] = 1;
    CPlayerInfo& p = *seatPlayers[from];
    // masterSeat is already the new one here. Taking that seat or coming from behind the play
    // seats clears the ready flag, except that a partner challenge makes the new master ready.
    if (to == masterSeat || from >= PLAY_SEATS) {
        p.readyFlag = 0;
        if (partnerChallenge && to == masterSeat) p.readyFlag = 1;
    }
    // Placed last so that it overrides the line above: a move from or to a seat behind the play
    // seats ends with team 0 and not ready, even in a partner challenge.
    if (from >= PLAY_SEATS || to >= PLAY_SEATS) p.team = p.readyFlag = 0;
    seatPlayers[to] = seatPlayers[from];
    seatPlayers[from] = nullptr;
    // p still refers to the moved player, because only the pointers changed seats and not the
    // record.
    TakeSeatValues(p, seatValues);
}

void CRoomInfo::OnSeatSwap(plat::CMsg& msg) {
    uint8_t a = 0, b = 0, master = 0, style = 0;
    msg >> a >> b >> master >> style;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    masterSeat = master;
    roomStyle = style;
    if (!SeatOccupied(a) || !SeatOccupied(b)) return;
    RoomPlayerForm values[2];
    for (RoomPlayerForm& v : values) msg >> v.seatByteA >> v.seatByteB >> v.seatIntA >> v.seatIntB >> v.seatIntC;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    // The else matters: after ownSeat became b, a separate second test would match and set it back
    // to a.
    if (a == ownSeat) ownSeat = b;
    else if (b == ownSeat) ownSeat = a;
    seatStates[a] = 1;
    seatStates[b] = 1;
    CPlayerInfo& p = *seatPlayers[a];
    CPlayerInfo& q = *seatPlayers[b];
    // A swap that involves a seat behind the play seats resets both players. Within the play seats
    // only the player who ends up on the master seat loses the ready flag: p moves to b, q to a.
    if (a >= PLAY_SEATS || b >= PLAY_SEATS) {
        p.team = p.readyFlag = 0;
        q.team = q.readyFlag = 0;
    } else if (b == masterSeat) {
        p.readyFlag = 0;
    } else if (a == masterSeat) {
        q.readyFlag = 0;
    }
    std::swap(seatPlayers[a], seatPlayers[b]);
    // values[0] belongs to the player who came from seat a and now sits in b, so the indexes are
    // crossed after the swap.
    TakeSeatValues(*seatPlayers[b], values[0]);
    TakeSeatValues(*seatPlayers[a], values[1]);
}

// 3032: the seated player's pet that is out, or none.
void CRoomInfo::OnRoomPlayerNotice(plat::CMsg& msg) {
    uint8_t seat = 0;
    msg >> seat;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    if (!SeatOccupied(seat)) return;
    int32_t value = 0;
    msg >> value;
    RoomPetForm form;
    // The pet form follows only when the value is not -1, and it is read completely before the
    // player's record changes.
    if (msg.IsBad() || (value != -1 && !ReadRoomPetForm(msg, form))) return LogDamagedRoomMessage(msg);
    CPlayerInfo& p = *seatPlayers[seat];
    p.petValue = value;
    if (value == -1) {
        // No pet is out, but the record in pets[0] is kept for the player.
        p.currentPet = nullptr;
        return;
    }
    CPetInfo* pet = NewPetRecord(form);
    // Slot 0 owns its pet, so the old one is freed before the new pointer goes in; currentPet is
    // then set as well, or it could still point to the freed record. Deleting an empty slot does
    // nothing.
    delete p.pets[0];
    p.pets[0] = pet;
    p.currentPet = pet;
}

void CRoomInfo::OnTeamNotice(plat::CMsg& msg) {
    uint8_t seat = 0, team = 0;
    msg >> seat >> team;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    if (SeatOccupied(seat)) seatPlayers[seat]->team = team;
}

void CRoomInfo::OnReadyNotice(plat::CMsg& msg) {
    uint8_t seat = 0;
    msg >> seat;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    // The ready byte is read only for an occupied seat.
    if (!SeatOccupied(seat)) return;
    uint8_t ready = 0;
    msg >> ready;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    seatPlayers[seat]->readyFlag = ready;
}

void CRoomInfo::OnRoomOption2(plat::CMsg& msg) {
    int32_t itemA = 0, itemB = 0, value = 0;
    msg >> itemA >> itemB >> value;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // Without an own player the option bits stay unchanged too, not just the value in the record.
    if (!own) return;
    own->roomOptionValue = value;
    optionBitsA = OptionItemToBit(itemA);
    optionBitsB = OptionItemToBit(itemB);
}

void CRoomInfo::OnRoomValue2(plat::CMsg& msg) {
    uint8_t seat = 0;
    int32_t value = 0;
    msg >> seat >> value;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    if (SeatOccupied(seat)) seatPlayers[seat]->roomValue = value;
}

void CRoomInfo::OnModeChange(plat::CMsg& msg) {
    uint32_t packed = 0;
    msg >> packed;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    UnpackModeVariant(packed);
}

void CRoomInfo::OnRoomValues(plat::CMsg& msg) {
    int32_t values[3] = {};
    for (int32_t& v : values) msg >> v;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    // Copied after the check, so the three values change together or not at all.
    std::copy(std::begin(values), std::end(values), roomValues);
}

void CRoomInfo::OnSongNotice(plat::CMsg& msg) {
    int32_t song = 0;
    uint8_t level = 0, band = 0;
    msg >> song >> level >> band;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    const bool makesCurrent = MakesSongCurrent(gameMode);
    const bool takesBand2 = TakesSecondBand(gameMode);
    if (roomKind == 1) {
        qkSongId = song;  // the middle byte is not used
        qkBand = band;
    } else if (roomKind == 2) {
        // This branch stores the stripped id both as the monster song and, in modes 0, 2 and 9, as
        // the current song.
        monsterSongId = StripSongIdOffset(song);
        difficulty = level;
        monsterBand = band;
        if (makesCurrent) {
            currentSongId = monsterSongId;
            currentLevel = difficulty;
            currentBand = monsterBand;
        } else if (takesBand2) {
            currentBand2 = monsterBand;
        }
    } else {
        difficulty = level;
        levelBand = band;
        if (makesCurrent) {
            // currentSongId takes the id as it was sent, while songId below gets the stripped one,
            // so the two can differ for the same song.
            currentSongId = song;
            // Both names of the wedding song are set together so that their readers agree.
            if (roomClass == 4) ravAdizSongId = weddingSongId = StripSongIdOffset(song);
            currentLevel = difficulty;
            currentBand = levelBand;
        } else if (takesBand2) {
            currentBand2 = levelBand;
        }
        songId = StripSongIdOffset(song);
    }
}

void CRoomInfo::OnSceneNotice(plat::CMsg& msg) {
    int32_t scene = 0;
    uint8_t flag = 0;
    msg >> scene >> flag;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    sceneId = NormalizeSceneId(scene);
    sceneFlag = flag;
}

void CRoomInfo::OnGameModeNotice(plat::CMsg& msg) {
    uint8_t kind = 0, first = 0, second = 0, third = 0;
    msg >> kind >> first;
    // Kinds 1 and 2 carry one byte after the kind, the others three.
    if (kind != 1 && kind != 2) msg >> second >> third;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    // Saved before TranslateRoomKind runs, which may replace both.
    modeNoticeOldClass = roomClass;
    modeNoticeOldScene = sceneId;
    roomKind = kind;
    if (kind == 1) {
        qkSubMode = first;
    } else if (kind == 2) {
        monsterValue = first;
    } else {
        gameMode = first;
        SetKeyMode(second);
        showTime = third;
        // Saves the modes as received. After the translation below, mode 4 would already read as 0
        // and showTime would be replaced.
        SaveModes();
    }
    TranslateRoomKind();
}

void CRoomInfo::OnFamilyRoomNotice(plat::CMsg& msg) {
    uint8_t flag = 0;
    msg >> flag;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    familyRoomFlag = flag;
}

void CRoomInfo::OnIntimacyList(plat::CMsg& msg) {
    struct Entry {
        std::string name;
        int32_t value = 0;
    };
    uint8_t count = 0;
    msg >> count;
    Entry entries[INTIMACY_ENTRIES];
    // Entries beyond INTIMACY_ENTRIES are left unread. With fewer entries, the loop at the end
    // still runs over all slots and sets the rest to an empty name and 0, so nothing of the
    // previous list remains.
    const int n = std::min<int>(count, INTIMACY_ENTRIES);
    for (int i = 0; i < n; ++i) msg >> entries[i].name >> entries[i].value;
    if (msg.IsBad()) return LogDamagedRoomMessage(msg);
    for (int i = 0; i < INTIMACY_ENTRIES; ++i) {
        CopyTextCut(intimacyNames[i], sizeof intimacyNames[i], entries[i].name);
        // Values are held within 0 to 3000: 3500 becomes 3000 and -5 becomes 0.
        intimacyValues[i] = std::clamp(entries[i].value, 0, 3000);
    }
}
