// The couple and love modes of the dance (play modes 2 and 12): the players form up to three
// couples, each couple fills a heart meter with its best judgements, the leading couple takes the
// front place, and after the song a love show presents the couples one by one with a love motion,
// a photo path and a photo frame. The rules here are free functions so the tables can be checked
// on their own; the driver lives in GameplayCouple*.cpp as members of the play state.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3dx/D3DX.h"
#include "system/TextureMgr.h"

class C3DEft;
class CBillboardAnim;
class CCamera;
class CDlgBase;

struct CoupleCastInput {
    std::array<int, 6> team{-1, -1, -1, -1, -1, -1};  // -1 an empty seat
    std::array<uint8_t, 6> male{};                      // gender byte 1 a man
    int seatedCount = 0;
};

// Per seat: the dancer slot (255 none), its couple (-1 none) and partner index, where it stands,
// its walk-in start and its yaw. Per couple: the partners' dancer slots (255 none) and the leader
// slot (the first dancer placed in it, -1 none).
struct CouplePlan {
    std::array<uint8_t, 6> seatSlot{255, 255, 255, 255, 255, 255};
    std::array<int, 6> couple{-1, -1, -1, -1, -1, -1};
    std::array<int, 6> partner{-1, -1, -1, -1, -1, -1};
    std::array<plat::D3DXVECTOR3, 6> place{};
    std::array<plat::D3DXVECTOR3, 6> start{};
    std::array<float, 6> yaw{};
    std::array<uint8_t, 6> couples{255, 255, 255, 255, 255, 255};  // couple c: [2c] partner 0, [2c + 1] partner 1
    std::array<int, 3> leaderSlot{-1, -1, -1};
    int coupleCount = 0;
};

// What the love rules read of one partner (absent: no dancer in the slot).
struct CouplePartner {
    bool present = false;
    uint32_t counts[4] = {};  // best, second, third, miss
    int32_t score = 0;
    int32_t life = 0;
    int32_t walking = 0;
};

// How the love show presents a couple.
struct CoupleLoveChoice {
    bool shown = false;      // false: the show goes on with the next couple
    int group = 0;           // the motion group of both partners
    bool fixedMotion = false;  // group 13 plays motion 0 without a pose
    bool lovePath = false;     // the photo path "Couple\lovertest.cv"
    bool effect = false;       // the love effect of the best couples
    bool needsRest = false;    // by a couple record: only partners standing still move
};

namespace couple {

constexpr int COUPLES = 3;
constexpr int HEART_SLOTS = 42;
constexpr int ROW = 20;
constexpr uint32_t PHOTO_WAIT_MS = 1000;
constexpr uint32_t PHOTO_SHOW_MS = 5000;
constexpr uint32_t SWAP_MS = 1000;
constexpr uint32_t HEART_STEP_MS = 200;
constexpr float MOTION_SPEED = 0.03f;

CouplePlan PlanCast(const CoupleCastInput& in);
// 0 below 300 notes, 1 below 500, 2 from 500.
int SongClass(uint32_t noteTotal);
// The best judgements of a partner over the chart's notes; 0 for an absent or knocked-out
// partner and for a chart without notes.
float PartnerValue(const CouplePartner& p, uint32_t noteTotal);
// A partner's share of its couple's hearts: its best judgements over the chart's notes; 0 for an
// absent or walking partner. A knocked-out partner keeps what it earned.
float HeartValue(const CouplePartner& p, uint32_t noteTotal);
float LoveValue(const CouplePartner& a, const CouplePartner& b, uint32_t noteTotal);
// Both partners score at least 150, miss at most a tenth and hit at least 92 % best or second.
// A missing partner or one without judgements fails.
bool LoveTestPassed(const CouplePartner& a, const CouplePartner& b);
// `recordItem` is the couple record of the first partner's team (0 none).
CoupleLoveChoice ChooseLove(float value, int songClass, int32_t recordItem, bool wedding);
// Hearts lit in a partner's row (0 to 20).
int HeartRow(float value);
// The couple with the greatest sum, the first of equals; -1 when there is none.
int Leader(const std::array<float, COUPLES>& sums, int count);
// Partner positions and heart position of a couple place (0 front, 1 left, 2 right).
plat::D3DXVECTOR3 PartnerPlace(int place, int partner);
plat::D3DXVECTOR3 HeartPlace(int place);
// The heart slot's offset on its big heart.
plat::D3DXVECTOR2 HeartSlotOffset(int slot);
// Where PoseCouple moves a partner placed by PlaceCouple, with its yaw (unchanged when it is
// not moved).
void PoseOffset(int group, int motion, bool first, plat::D3DXVECTOR3& pos, float& yaw);
// The end-of-song motion group of a couple (10 from 0.8, else 11).
inline int EndGroup(float value) { return value >= 0.8f ? 10 : 11; }
// A departure packs the dancer slots: the freed slot leaves its couple and the last slot in use
// takes the freed slot's number. Returns the couple left without partners by it (-1 none).
int LeaveSlot(std::array<uint8_t, 6>& couples, uint8_t freed, uint8_t last);

}  // namespace couple

// One couple's heart meter: the big heart, its overlay, 42 small heart slots, the rows lit and
// the step record that animates them.
struct CoupleHeartTrack {
    CBillboardAnim* big = nullptr;
    CBillboardAnim* overlay = nullptr;
    std::array<CBillboardAnim*, couple::HEART_SLOTS> slots{};
    std::array<int32_t, 2> rows{};
    uint8_t baseRecorded = 0;
    uint8_t fullRecorded = 0;
    int32_t mode = 0;  // 0 sweep, 1 blink
    std::array<uint32_t, 2> stepTime{};
    std::array<uint32_t, 2> counter{1, 1};
    std::array<uint32_t, 2> limit{};
};

struct GameplayCoupleState {
    std::array<uint8_t, 6> couples{255, 255, 255, 255, 255, 255};
    int coupleCount = 0;
    uint32_t noteTotal = 0;
    uint8_t songClass = 255;
    std::array<CoupleHeartTrack, couple::COUPLES> hearts{};
    int32_t loveStep = 0;
    int currentCouple = 0;
    int32_t photoChoice = -1;
    CDlgBase* photoDlg = nullptr;
    CDlgBase* weddingDlg = nullptr;
    CCamera* fixedCamera = nullptr;
    CCamera* photoCamera = nullptr;
    CCamera* loveCamera = nullptr;
    uint8_t lovePassed = 0;
    uint8_t loveChecked = 0;
    uint8_t lovePath = 0;
    C3DEft* loveEffect = nullptr;
    float loveValue = 0;
    uint32_t photoTime = 0;
    uint8_t poseKey = 0;
    int teamCount = 0;
    int switchCount = 0;
    uint8_t walkAllowed = 0;
    uint8_t trailsOff = 0;
    uint8_t noShrink = 0;  // set by the end of the song: the players keep their own size
    uint8_t endSoundPlayed = 0;
    uint32_t endFinished = 0;
    std::array<uint8_t, 6> endDone{};
    // The running place swap.
    uint8_t swapping = 0;
    uint32_t swapStart = 0;
    std::array<int, 2> swapPlaces{};
    uint8_t photoPathRunning = 0;
    uint8_t interfaceHidden = 0;
    uint32_t photosSaved = 0;
    // The room's couple record of each team (an item code, 0 none): such a couple is shown in
    // its record's pose whatever it scored.
    std::array<int32_t, 4> teamRecords{};
    // The pet cookie counter of the pet dance; its steps go into the couple result too.
    uint8_t cookies = 0;
    uint8_t cookieSteps = 0;  // the love show hides the play screen and the notes
    std::vector<PicRecord> wink;  // the single frame the heart steps put on a slot
};
