// The client's one record of where the player is: channel, room, the room's settings and seats,
// and the values a game start leaves for the play screens. It also sits in the path of every
// incoming message: the router asks it first whether the current state may see a message.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "chat/WordFilter.h"
#include "data/RoomMonster.h"
#include "data/RoomStartData.h"

namespace plat {
class CMsg;
}

class CPlayerInfo;

class CRoomInfo {
public:
    static constexpr int SEAT_COUNT = 16;
    static constexpr int PLAY_SEATS = 6;
    static constexpr int INTIMACY_ENTRIES = 16;
    // Song ids from the server may carry this offset (see StripSongIdOffset).
    static constexpr int32_t SONG_ID_OFFSET = 0xFFFFFF;

    CRoomInfo();
    ~CRoomInfo();
    CRoomInfo(const CRoomInfo&) = delete;
    CRoomInfo& operator=(const CRoomInfo&) = delete;

    // Safe to call from any thread: the object lives from the root's creation of the managers
    // to their deletion, and the pointer itself is atomic.
    static CRoomInfo* Instance();

    // The dispatcher: updates the record from the room's messages and answers whether the
    // current state may see the message (true for every message the room does not own).
    bool OnMessage(plat::CMsg& msg);

    // How many of the six play seats are occupied (state 1).
    int CountOccupiedSeats() const;
    // How many of the teams 0 to 3 have a player in the six play seats.
    int CountTeams() const;
    // The first of the six play seats whose player is `name`; -1 for none.
    int PlaySeatOfName(const std::string& name) const;
    uint8_t GetPhase() const { return roomPhase; }
    void SetPhase(uint8_t phase) { roomPhase = phase; }
    void Reset();
    void ClearRecordList();

    // The room master's random song of the room's band: only the key mode and the difficulty of
    // the four mode bytes are used. Sends 4000 unless the list is empty or no song fits.
    void RequestRandomSong(uint8_t gameModeArg, uint8_t keyModeArg, uint8_t showTimeArg, uint8_t difficultyArg);
    // The kind byte of a song request (4000), drawn or chosen: the server reads the room by it.
    uint8_t SongWireMode() const;
    // A random QK song of the tempo band (0..4, 5 for all QK songs).
    void RequestRandomQKSong(int band);

    static int32_t OptionItemToBit(int32_t item);
    static int32_t OptionBitToItem(int32_t bit);
    // A received song id whose top byte is 1 loses the offset; every other id is kept.
    static int32_t StripSongIdOffset(int32_t id);
    // A received scene whose top byte is 2 keeps its low 24 bits.
    static int32_t NormalizeSceneId(int32_t scene);
    // The game mode's name that room lists show (RoomModeName.cpp); `tiltCouple` is the user
    // settings' view mode 1, which names mode 2 the tilted couple mode.
    static std::string GetModeName(uint8_t specialMode, uint8_t mode, uint8_t subMode, uint8_t level);
    static std::string GetModeName(uint8_t specialMode, uint8_t mode, uint8_t subMode, uint8_t level, bool tiltCouple);

    // Read without a lock by the input thread (mat button table).
    uint8_t GetKeyMode() const { return keyMode.load(std::memory_order_relaxed); }
    void SetKeyMode(uint8_t mode) { keyMode.store(mode, std::memory_order_relaxed); }

    // Channel
    uint8_t materialAward = 255;
    uint8_t materialAward2 = 255;
    uint16_t channelGroup = 0;  // the room mode: 5..7 are the contest channels, 7 the partner challenge
    uint16_t channelId = 0;
    uint16_t pendingChannelGroup = 0;
    uint16_t pendingChannelId = 0;
    char channelGroupName[20] = {};
    char channelName[20] = {};
    // The contest channel's mode (0-3, stored by the web screen's channel entry) and the prizes of
    // the five challenge stages (the contest lobby's 4059).
    uint8_t contestModeIndex = 0;
    std::string stagePrizes[5];

    // Room identity
    uint8_t babyGiftFlag = 0;
    uint8_t roomNumber = 255;
    uint8_t ownSeat = 255;
    uint8_t walkTarget = 0;
    uint8_t ownTeam = 0;
    char roomName[25] = {};

    // Song, scene and options
    int32_t songId = 0;
    int32_t qkSongId = 0;
    int32_t sceneId = 0;
    uint8_t sceneFlag = 0;
    uint8_t dayStadium = 0;  // 1 keeps the stadium stage (scene 12) by day; else it is night (13)
    uint32_t modeVariant = 0;
    uint32_t stageMode = 0;  // the stage mode last chosen when naming or creating a room
    int32_t noteValueA = 0;
    int32_t noteValueB = 0;
    int32_t noteValueC = 0;
    uint8_t keyboardMode = 1;
    uint8_t difficulty = 0;
    uint8_t musicListByte = 0;
    int32_t musicListValue = 0;
    int32_t musicListPage = 0;
    uint8_t speedIndex = 3;
    uint8_t masterSeat = 0;
    uint8_t roomStyle = 0;
    uint8_t familyRoomFlag = 0;
    uint8_t partnerChallenge = 0;
    uint8_t masterReadyFlag = 0;  // rooms of mode 7 keep the master's record marked as ready
    int32_t noteValueD = 0;
    uint8_t gameMode = 11;
    std::atomic<uint8_t> keyMode{0};  // the play-mode kind; see GetKeyMode
    uint8_t showTime = 0;
    uint8_t modeCode = 255;

    // Game start
    int32_t startKind = 0;
    // Everything an arrow-sequence play deals derives from it (4079, and 4011 in rooms of kind 8).
    uint32_t GetGameSeed() const { return gameSeed; }
    void SetGameSeed(uint32_t seed) { gameSeed = seed; }
    uint32_t gameSeed = 0;
    RoomStartData startData;  // written by the room screen at a game start

    // Room kinds and the current song
    uint8_t levelBand = 255;
    uint8_t qkBand = 255;
    int32_t weddingSongId = 0;
    int32_t monsterSongId = 0;
    uint8_t monsterValue = 0;
    uint8_t monsterBand = 255;
    uint8_t savedGameMode = 11;
    uint8_t savedKeyMode = 0;
    uint8_t savedShowTime = 0;
    int32_t musicListCursor = 0;
    int32_t musicListCursor2 = 0;
    uint8_t songResultFlag = 0;
    int32_t currentSongId = SONG_ID_OFFSET;
    uint8_t currentLevel = 0;
    uint8_t currentBand = 255;
    uint8_t currentBand2 = 0;

    // Seats: 0..5 play seats, 6..15 spectators. The records belong to the player manager.
    CPlayerInfo* seatPlayers[SEAT_COUNT] = {};
    int32_t seatStates[SEAT_COUNT] = {};  // 0 open, 1 occupied, 2 closed, 3 vacated by a kick
    std::string seatTexts[PLAY_SEATS];
    uint8_t seatBytesA[PLAY_SEATS] = {};
    uint8_t seatBytesB[PLAY_SEATS] = {};
    CWordFilter wordFilter;  // the settings change filters the room name through it
    uint8_t playFlag = 0;
    uint8_t modeVariantRandom = 0;

    // Play values
    int32_t roomKindCopy = 0;

    // Member block of a house room
    uint8_t memberRoom = 0;
    uint8_t memberByteA = 0;
    uint8_t memberByteB = 0;
    int32_t memberIntA = 0;
    int32_t memberIntB = 0;

    // Kind, class and flags
    uint8_t roomKind = 0;   // as received: 1 QK, 2 monster hunting (kept by the room screen: the Zantu key mode), 3 wedding
    uint8_t qkSubMode = 0;
    int32_t qkSubValue = 0;  // the integer after the sub-mode; Reset clears it
    uint8_t roomClass = 0;  // 0 normal, 1 QK, 2 monster hunting, 3 game mode 9, 4 wedding
    // The class and scene as they stood before the last mode notice (4007) was translated: the
    // room screen reads that notice again and judges a received kind 2 by the room it came to.
    uint8_t modeNoticeOldClass = 0;
    int32_t modeNoticeOldScene = 0;
    uint8_t gateNoticeFlag = 0;
    CRoomMonster monster{*this};
    int32_t optionBitsA = 0;
    int32_t optionBitsB = 0;
    int32_t memberRoomId = -1;  // a house room's id; -1 while the room did not name it
    uint8_t roomPhase = 3;
    int32_t roomValues[3] = {};
    std::string roomNameText;
    uint8_t inRoom = 1;
    uint8_t stillInRoom = 1;
    uint8_t freeModeFlag = 0;
    int32_t freeModeValue = 3;
    // Free mode's three attack item slots A, B and C (attack codes 1 to 12, 255 empty); the play
    // empties them in that order as it fires them.
    static constexpr uint8_t NO_FREE_ITEM = 255;
    uint8_t freeItemSlots[3] = {NO_FREE_ITEM, NO_FREE_ITEM, NO_FREE_ITEM};
    uint8_t intimacyPlayFlag = 0;
    int32_t intimacyValues[INTIMACY_ENTRIES] = {};
    char intimacyNames[INTIMACY_ENTRIES][17] = {};

    // What the result screen reads of the room besides its modes.
    uint8_t degreeMode = 0;      // the room plays for degree points
    int32_t teamPlayFlag = 0;    // the win test counts teams
    uint8_t noticeKind = 255;    // 0-2 pick the activity notice of the result
    int32_t jarFlag = 0;         // the jar notice shows once, then this is cleared
    uint8_t giftTimeFlag = 0;    // while set the result's ok waits for the gift countdown
    uint8_t dropFlag = 0;
    uint8_t dropKind = 0;        // 1-3
    uint8_t dropPayKind = 0;     // 0 G, 1 M, 2 P, 3 gift pack
    int32_t dropHitValue = 0;
    int32_t dropRewardFlag = 0;
    uint8_t partnerResultFlag = 0;
    uint8_t songFlagByte = 0;    // cleared by the result screen, read by the play screen
    // What the dance play (state 10) reads besides the modes above; the room screen sets them
    // before it switches to the play.
    uint8_t playRoomType = 0;  // 0 ordinary, 1 and 3 angel rooms, 2 monster hunt, 4 new-lean
    uint8_t variantSubKind = 0;  // the Zantu room's kind of play, 0 to 4
    uint8_t songListFlag = 1;  // 1: the first list of a pair
    int32_t ravAdizSongId = 0;
    int32_t pkSongId = 0;
    uint32_t ringValues[2] = {};  // the two ring pictures' bits (0x1 .. 0x1000000)
    // The own player's choices shown by the room and taken into the play: the dance hit effect
    // (0-12), the key-mode hit effect (0-24) and the drum sound (0-4).
    int32_t hitEffect = 0;
    int32_t keyModeHitEffect = 0;
    int32_t drumSound = 0;
    uint8_t frontSeat = 0;    // the seat that takes the formation's front place
    uint8_t stageLayout = 0;  // 0 to 2
    uint8_t teamLayout = 0;   // 0 none, 1 two teams of two, 2 two of three, 3 three of two
    uint8_t firstLeaveFlag = 0;  // a play whose seats are all empty goes back to the hall
    uint8_t teamSeatLists[6] = {};  // the seats of the two teams, three each (the replay keeps them)
    // Play events the note engine's bonus notes found during the song.
    uint8_t treasureFound = 0;
    uint8_t eventItemFound = 0;
    uint8_t playEventValue = 0;  // non-zero: the room plays an event (bonus E counts)
    uint8_t playEventKind = 0;   // 1 the first goal, 2 and 3 the second
    uint8_t playEventGoals[2] = {};
    // The play's end empties the play seats and the own seat; the server sends them again.
    void ResetPlaySeats() {
        EmptyPlaySeats();
        ownSeat = 255;
    }

private:
    // Small handlers (one message each).
    void OnLeaveRoomAck(plat::CMsg& msg);
    void OnLeaveRoomBroadcast(plat::CMsg& msg);
    void OnKickAck(plat::CMsg& msg);
    void OnKickedNotice();
    void OnSeatMove(plat::CMsg& msg);
    void OnModeChange(plat::CMsg& msg);
    void OnRoomPlayerNotice(plat::CMsg& msg);
    void OnRoomValues(plat::CMsg& msg);
    void OnRoomOption2(plat::CMsg& msg);
    void OnSeatSwap(plat::CMsg& msg);
    void OnRoomValue2(plat::CMsg& msg);
    void OnSongNotice(plat::CMsg& msg);
    void OnSceneNotice(plat::CMsg& msg);
    void OnTeamNotice(plat::CMsg& msg);
    void OnGameModeNotice(plat::CMsg& msg);
    void OnReadyNotice(plat::CMsg& msg);
    void OnFamilyRoomNotice(plat::CMsg& msg);
    void OnIntimacyList(plat::CMsg& msg);

    // The join messages (RoomJoin.cpp).
    void OnCreateRoomAck(plat::CMsg& msg);
    void OnIntoRoomAck(plat::CMsg& msg);
    void OnIntoRoomBCAck(plat::CMsg& msg);
    void OnRoomInfoNtf(plat::CMsg& msg);
    void OnRoomSetNtf(plat::CMsg& msg);

    // Steps shared by the handlers.
    void TranslateRoomKind();
    // The packed mode variant of 3026, the create and the join answer (the room state has its own).
    void UnpackModeVariant(uint32_t packed);
    void SaveModes();
    void TakeCurrentSong();
    void StripIdsAndScene();
    void EmptyPlaySeats();
    bool SeatOccupied(int seat) const { return seat >= 0 && seat < SEAT_COUNT && seatPlayers[seat] != nullptr; }
};
