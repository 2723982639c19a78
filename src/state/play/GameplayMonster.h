// The pets' own dances in the pet play and the hunted monster of the monster-hunting room: the
// routine files by pet, level and baby, the monster taken from the room, its hit, strike and
// seat-catch notices, the per-frame housekeeping (catch flashes, hit blink, catch outcome, catch
// key hint), the intro's camera listener and the monster's routine; and the Angle room's check
// of the angel challenges at the song's end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scene/3DEft.h"

class CAvatar;
class CDanceRoutine;
class CDancer;

// The monster's part of the play (the caught and blink flags live with the notices).
struct GameplayMonsterState {
    static constexpr int SEATS = 6;
    // Taken from the room's hunt at construction: the monster as a pet and its full hit points.
    int32_t petId = -1;
    uint8_t level = 0;
    int32_t maxHp = 0;
    // The level-0 pets' dance (0 to 2): no room message carries it, so the first is danced.
    uint8_t petDanceIndex = 0;
    CDanceRoutine* routine = nullptr;  // owned
    CDancer* companion = nullptr;      // owned: the second figure, shown by the closing show
    int32_t segment = 4;
    uint32_t segmentUnitMs = 0;
    uint8_t tinted = 0;
    uint32_t blinkTimer = 0;
    uint8_t introCameraSet = 0;
    int32_t introCameraCount = 0;
    std::array<uint8_t, SEATS> hunterWinPending{};
    std::array<uint32_t, SEATS> hunterWinTime{};
    C3DEft attackEffect;
};

// Hit-blink colour of the monster's figure.
inline constexpr uint32_t kMonsterBlinkTint = 0xFFFE877A;

// The live play and the show after the song move the monster alike:
// one beat of the hit blink, the tint on and off in turn every 100 ms;
void GameplayMonsterBlink(CAvatar* figure, uint8_t& tinted, uint32_t& timer, uint32_t now);
// the next routine step once the figure's motion is over (untinted; the steps ring 5 to 50),
// answering whether it took one;
bool GameplayMonsterNextStep(CDancer* monster, const CDanceRoutine* routine, int32_t& segment);
// a pet action of the figure's, from the pet motion pack.
void GameplayMonsterPet(CDancer* monster, uint8_t action, int32_t loop);
// The show after the song: the play's monster leaves the stage to its second figure, which
// comes on in smoke, untinted, dancing the routine's step 4.
void GameplayMonsterTakeStage(CDancer* leaving, CDancer* coming, const CDanceRoutine* routine);
// How long the catch outcome waits for the server's answer to show, and a seat's catch flash.
inline constexpr uint32_t kMonsterCatchShowMs = 2000;
inline constexpr uint32_t kMonsterFlashDelayMs = 1500;

// The own life after a strike of `strength` per cent; below -150 it is left alone.
int32_t GameplayStrikeLife(int32_t life, uint8_t strength);
// Whether the catch key hint shows.
bool GameplayCatchHintShown(bool monster, int32_t hp, int32_t maxHp, bool attackBlocked, int32_t balls);

// What one switch of the intro cameras does with `seated` players: bring the monster in, bring
// the odd slots in (with a cheer) and take the even ones out, bring the even slots in, or end.
enum class MonsterIntroAction { None, Monster, OddInEvenOut, MonsterAndEven, End };
MonsterIntroAction GameplayMonsterIntroStep(int seated, int32_t& count);

// The values an angel challenge of `kind` is tested with, from the own dancer's score and its
// judgement counts (grade 4, grade 3, grade 2, misses). With no judged notes the good rate is 0.
struct AngelChallengeValues {
    uint32_t value = 0;
    uint32_t second = 0xFFFFFFFFu;
};
AngelChallengeValues GameplayAngelValues(uint8_t kind, int32_t shownScore, const std::array<uint32_t, 4>& counts);
