// The song of the dance play: what the song start fills, what the normal-mode phases keep between
// frames, and the tables both use (power thresholds, intro cameras, the replay head, the bubble
// board's packing).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replay/ReplayTypes.h"
#include "scene/3DEft.h"

class CLightNode;
class CSceneNode;
namespace Ctl2D {
class CCtlProgressBar;
}

// Members of the play that the song start and the normal-mode phases fill.
struct GameplaySongState {
    // Song start.
    std::array<uint32_t, 7> locusPics{};
    std::vector<uint32_t> gameOverPics;
    int gameOverFrameCount = 0;
    std::vector<int> standingOrder;
    std::array<int, 3> leadSlots{-1, -1, -1};
    std::array<int, 3> specialLengths{8000, 12000, 18000};
    uint32_t monsterSegmentUnitMs = 0;
    uint32_t songStartTime = 0;
    int cheerTime1 = 0;  // seconds into the song of the cheer voices; 0 none
    int cheerTime2 = 0;
    uint8_t bubbleRivalSeat = 255;
    uint8_t notes3D = 0;
    int32_t musicId = 0;

    // Normal-mode phases.
    uint32_t startTime = 0;  // game clock
    uint8_t peerDataReady = 0;
    uint8_t musicBegun = 0;
    uint8_t revealArmed = 0;
    uint8_t revealArmedAlt = 0;
    uint8_t start2Pending = 0;
    uint32_t revealTime = 0;
    int32_t songLevel = 0;
    int32_t songSeconds = 0;
    uint32_t zantuStart = 0;
    uint8_t zantuStartPending = 1;
    int32_t noteCount = 0;
    int32_t closingStarted = 0;
    uint32_t closingTime = 0;
    uint32_t firstSegmentTime = 0;
    int32_t songEndHandled = 0;
    int32_t petSoundPlayed = 0;
    uint8_t stageLightsStarted = 0;
    uint32_t stageLightTimer = 0;
    uint8_t segmentBonus = 0;  // bonus F values of the current segment
    std::array<uint16_t, 4> highlightCounts{};
    std::array<uint16_t, 4> judgeTotals{};
    uint8_t petDanceValue = 0;
    int32_t closingPhase = 0;  // 1: the song ran to its end, the finish motions take over
    // The move-up play steps the routine one beat at a time (local time of the last beat).
    uint32_t moveUpSegmentStart = 0;
    // The intro's own cameras (monster and new-lean rooms) are loaded once.
    uint8_t introCameraSet = 0;
    // The angel room's logo before the notes: -1 not begun, then steps 0 to 7 on the intro clock.
    int32_t degreeIntroStep = -1;
    C3DEft degreeIntroEffect;
    // The four item effect handles: the friend duet's banners over the playfield, the items on the
    // own dancer, the drum special's flames and the show-time special's side flames play in them;
    // the song's end stops them.
    std::array<C3DEft, 4> itemEffects;
    // The stage light cycle: every 100 ms the next entry (diffuse colour, then direction) goes
    // into the target light. The entries are the stage scene's own lights, the target its first.
    std::vector<std::array<float, 6>> stageLights;
    size_t stageLightIndex = 0;
    CLightNode* stageLightTarget = nullptr;
};

// The pet factor of the power thresholds: pets 1000002 and 1000008 lower them by level.
float GameplayPetPowerFactor(int32_t petItem, int petLevel);
// powerLevel1, powerLevel2 and powerLevelTop for a song's level value.
std::array<int32_t, 3> GameplayPowerThresholds(uint32_t levelValue, float factor, int keyType);
// Milliseconds per routine unit; 0 when the song time, the measure count or the routine value
// is not positive (no song can be timed by them).
uint32_t GameplaySegmentUnitMs(int32_t songSeconds, int32_t measures, uint32_t routineValue);
// Where the move-up play's beat counter stands in the routine: the segment whose beat range holds
// it (-1 past the end), the step's length, (beats in + 1) units + 0.1 s, and the seek, beats in
// units (seconds).
struct MoveUpBeat {
    int32_t segment = -1;
    float seconds = 0;
    float offset = 0;
};
class CDanceRoutine;
MoveUpBeat GameplayMoveUpBeat(const CDanceRoutine& routine, uint32_t beat, uint32_t unitMs);
// The intro camera list for a stage scene and a number of dancers.
int GameplayIntroCameraKind(int scene, int dancers);
// The item battle plays its opening shot before the intro lists of scenes 3 to 27 and of the
// scenes without lists of their own.
bool GameplayItemOpeningScene(int scene);
// The life bar's end effect placed at the end of the fill for a life value (from -150), with the
// position value that lines its own fill up with it.
void GameplayPlaceLifeEnd(const Ctl2D::CCtlProgressBar& bar, Ctl2D::CCtlProgressBar& effect, int32_t hp);
class CDancer;
// Players drawn at half size in the rooms dance at half size too (dancers by slot, slots by seat).
void GameplayShrinkSmallPlayers(const std::array<CDancer*, 6>& dancers, const std::array<uint8_t, 6>& seatSlot);
class CReplayRecord;
namespace plat {
class CD3DDevice;
}
// The hand trails on the stage: while `record` plays back, those of the record's players' seat
// dancers in the record's order; otherwise those of the play's dancers (slots below `count`).
// A dancer that has not begun to dance yet draws none.
void GameplayDrawHandTrails(plat::CD3DDevice* device, const CReplayRecord* record, const std::array<CDancer*, 6>& dancers,
                            int count, const std::array<CDancer*, 6>& seatDancers);
// The stage light cycle's entries from the lights under a scene's root, and the first of them.
CLightNode* GameplayStageLights(CSceneNode* root, std::vector<std::array<float, 6>>& entries);
// Message 4112's body: per column the entry count, then the entries (1 to 4) two bits apiece.
std::vector<uint8_t> GameplayPackBubbleColumns(const std::array<std::vector<uint8_t>, 4>& columns);
// The share of best grades among the highlight counts, in percent, summed in 32 bits.
uint8_t GameplayHighlightPercent(const std::array<uint16_t, 4>& counts);
// The gem battle's rival: the other seat of the pair (places 0-1, 2-3, 4-5) holding `ownSeat`;
// 255 when no pair holds it.
uint8_t GameplayBubbleRival(const std::array<uint8_t, 6>& pairs, uint8_t ownSeat);

// What the replay head is built from.
struct GameplayHeadInput {
    uint32_t random = 0;
    int32_t scene = 0;
    uint8_t roomKind = 0;
    int32_t readySeats = 0;
    int32_t musicId = 0;
    uint8_t ownSeat = 255;
    int32_t songSeconds = 0;
    uint32_t secondValue = 0;
    uint8_t difficulty = 0;
    uint8_t listFlag = 0;
    uint8_t playMode = 0;
    uint8_t teamLayout = 0;
    std::string roomName;
    uint8_t speed = 0;
    std::array<int32_t, 6> date{};  // year (two digits), month, day, hour, minute, second
    uint32_t segmentUnitMs = 0;
    uint8_t roomType = 0;
    std::array<uint8_t, 6> options{};
};
ReplayGameInfo GameplayGameInfoHead(const GameplayHeadInput& in);
// The local date and time as the C run time's "mm/dd/yy" and "hh:mm:ss" texts read them.
std::array<int32_t, 6> GameplayLocalDate();
