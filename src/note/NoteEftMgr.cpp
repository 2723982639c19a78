/*
 * Runs a fixed table of animation slots in which ranges of indices belong to one sort of effect.
 * The Start and Show methods fill a slot through Begin, which takes its length from a picture list
 * and stamps the clock; Update then steps a slot once its period has passed and loops it or ends
 * it through StopSlot. Ending the opening slots is also what moves m_eftState towards play. Reset
 * has to run before anything is drawn, and a list has to be loaded before a slot starts, since the
 * frame count is taken at that moment.
 */
#include "note/NoteEftMgr.h"

#include <cmath>

#include "GlobalRandom.h"
#include "note/NewNote.h"
#include "note/NoteClock.h"
#include "system/RenderSysD3D.h"
#include "system/Sprite2D.h"
#include "system/SpriteBatch.h"
#include "system/TextureMgr.h"

namespace {

// Hits fill slots 0 to 99; holds take 101 to 107, glows 119 to 125 and sparkles 127 to 133, one
// slot per lane. NoteEftRender.cpp repeats several of these numbers, so both must change together.
constexpr int EFT_POOL_END = 100;
constexpr int EFT_HOLD = 101;
constexpr int EFT_RELEASE = 109;
constexpr int EFT_COMBO = 110;
constexpr int EFT_GRADE = 111;
constexpr int EFT_INTRO = 115;
constexpr int EFT_GO = 116;
constexpr int EFT_FINISH = 117;
constexpr int EFT_REPLAY_FINISH = 118;
constexpr int EFT_GLOW = 119;
constexpr int EFT_SPARKLE = 127;
constexpr int EFT_ITEM_A = 135;
constexpr int EFT_ITEM_B = 141;
constexpr int EFT_FEATURE = 157;
constexpr int EFT_NUMBER = 162;

// The board orientations about the screen centre, shared with the engine's board.
plat::D3DXMATRIX EftBoardMatrix(int which) {
    plat::D3DXMATRIX m;
    plat::D3DXMatrixIdentity(&m);
    // With row vectors, row 0 maps (x, y) to (400 - y, 300 + x), a quarter turn about the centre;
    // row 1 leaves the axes alone, row 2 is a half turn and row 3 the opposite quarter turn.
    const float c[4][4] = {{0, 1, -1, 0}, {1, 0, 0, 1}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
    m._11 = c[which][0];
    m._12 = c[which][1];
    m._21 = c[which][2];
    m._22 = c[which][3];
    m._41 = 400.0f;
    m._42 = 300.0f;
    return m;
}

}  // namespace

CNoteEftMgr::CNoteEftMgr(const NoteRoomView& room, plat::ILocalTime* clock) : m_room(room), m_clock(clock) {
    for (int i = 0; i < 4; ++i) m_matrices[size_t(i)] = EftBoardMatrix(i);
}

CNoteEftMgr::~CNoteEftMgr() = default;

uint32_t CNoteEftMgr::Now() const { return NoteClockNow(m_clock); }

bool CNoteEftMgr::Elapsed(uint32_t* stamp, uint32_t intervalMs) { return NoteClockElapsed(m_clock, stamp, intervalMs); }

void CNoteEftMgr::Reset() {
    // Until this has made a sprite, Render returns at once.
    if (GetSpriteBatch()) m_pSprite = std::make_unique<CSprite2DEx>();
    m_padCentre = uint8_t(m_room.notesPadPos != 0);
    if (m_room.showTime || m_room.playMode == 5 || m_room.roomClass == 2 || m_room.channelGroup == 6) m_padCentre = 0;
    // Tested last so that it wins: with showTime set and viewMode 1, the pad still counts as
    // centred.
    if (m_room.viewMode == 1 || (m_room.roomClass == 4 && m_room.keyType == 7)) m_padCentre = 1;
    m_scale = 1.0f;
    m_layoutValue = 180.0f;
    m_offsets.fill(0.0f);
    m_comboDigits.fill(0);
    m_comboValue = 0;
    m_numberValue = 0;
    m_endingTicks = 0;
    m_featureStart = 0;
    m_slots.fill(Slot{});
    m_loopCounts.fill(0);
    m_eftState = STATE_IDLE;
    m_bigHit = 0;
    m_endingValue = 1;
}

// Replaces whatever ran in the slot and does not check slot or list, so callers must pass indices
// in range. Loop and the lane fields drop to zero and must be set after this call.
void CNoteEftMgr::Begin(int32_t slot, float x, float y, int32_t list, int32_t period) {
    Slot& s = m_slots[size_t(slot)];
    s = Slot{};
    s.x = x;
    s.y = y;
    s.list = list;
    s.frameCount = int32_t(m_lists[size_t(list)].size());
    s.active = 1;
    s.period = period;
    s.start = Now();
    m_loopCounts[size_t(slot)] = 0;
}

// A list holds the lanes' pictures one lane after another. With keyType 6, 35 pictures give 5 a
// lane; a remainder is dropped, and fewer pictures than lanes give 0, which makes Update end the
// slot.
int32_t CNoteEftMgr::FramesPerLane(int32_t list) const {
    const int32_t pictures = int32_t(m_lists[size_t(list)].size());
    if (m_room.keyType == 3 || m_room.keyType == 5) return pictures / 6;
    if (m_room.keyType == 6) return pictures / 7;
    return pictures / 4;
}

void CNoteEftMgr::StartIntro(float x, float y, int32_t period) {
    Begin(EFT_INTRO, x, y, 14, period);
    m_eftState = STATE_INTRO;
}

void CNoteEftMgr::StartGo(float x, float y, int32_t period) {
    Begin(EFT_GO, x, y, 15, period);
    m_eftState = STATE_GO;
}

void CNoteEftMgr::BeginEnding(int32_t slot, int32_t list, int32_t startFrame, int32_t period, int32_t state) {
    Begin(slot, 400.0f, 300.0f, list, period);
    m_slots[size_t(slot)].frame = startFrame;
    // Update handles the ending slots before it looks at frameCount, so -1 does not stop them; the
    // picture stays at startFrame while m_endingTicks drives the movement.
    m_slots[size_t(slot)].frameCount = -1;
    m_endingTicks = 0;
    m_eftState = state;
}

void CNoteEftMgr::StartFinish(int32_t startFrame, int32_t period) {
    BeginEnding(EFT_FINISH, 16, startFrame, period, STATE_FINISH);
}

void CNoteEftMgr::StartReplayFinish(int32_t startFrame, int32_t period) {
    BeginEnding(EFT_REPLAY_FINISH, 17, startFrame, period, STATE_REPLAY_FINISH);
}

void CNoteEftMgr::ShowGrade(int32_t list, int32_t period) {
    float x = m_padCentre ? 413.0f : 170.0f, y = 216.0f;
    if (m_room.keyType == 3) x = 385.0f, y = 372.0f;
    else if (m_room.keyType == 4) x = 130.0f, y = 536.0f;
    else if (m_room.roomKind == 2) x = 102.0f;
    Begin(EFT_GRADE, x, y, list, period);
}

void CNoteEftMgr::ShowCombo(int32_t period, int32_t value) {
    float x = m_padCentre ? 413.0f : 170.0f, y = 286.0f;
    if (m_room.keyType == 3) x = 120.0f, y = 386.0f;
    else if (m_room.keyType == 4) x = 130.0f;
    else if (m_room.roomKind == 2) x = 102.0f;
    Begin(EFT_COMBO, x, y, 11, period);
    m_slots[EFT_COMBO].loop = 1;
    m_comboValue = value;
    m_comboFlag = 0;
}

void CNoteEftMgr::StartHit(float x, float y, int32_t period, int32_t list, int32_t lane) {
    // Called before the frozen test and the search for a slot, so listeners hear of a hit even
    // when nothing is animated, as when all 100 slots are busy.
    for (auto& listener : m_listenersPool) listener(lane, 0);
    if (m_holdFrozen) return;
    for (int32_t i = 0; i < EFT_POOL_END; ++i) {
        if (m_slots[size_t(i)].active) continue;
        Begin(i, x, y, list, period);
        m_slots[size_t(i)].lane = uint8_t(lane);
        m_slots[size_t(i)].framesPerLane = FramesPerLane(list);
        m_slots[size_t(i)].frameCount = m_slots[size_t(i)].framesPerLane;
        return;
    }
}

void CNoteEftMgr::StartHold(float x, float y, int32_t period, int32_t list, int32_t lane) {
    if (lane < 0 || lane > 6) return;
    // The hold counts as running even while frozen, so that its end still flashes at its point.
    const int32_t slot = EFT_HOLD + lane;
    Slot& s = m_slots[size_t(slot)];
    s.active = 1;
    s.x = x;
    s.y = y;
    for (auto& listener : m_listenersPool) listener(lane, 1);
    if (m_holdFrozen) return;
    Begin(slot, x, y, list, period);
    s.lane = uint8_t(lane);
    s.framesPerLane = FramesPerLane(list);
    s.frameCount = s.framesPerLane;
    s.loop = 1;
}

// Without a running hold nothing happens and no listener is called. The lanes share one release
// slot, so a second release cuts short the first.
void CNoteEftMgr::EndHold(int32_t lane) {
    if (lane < 0 || lane > 6) return;
    const Slot hold = m_slots[size_t(EFT_HOLD + lane)];
    if (!hold.active) return;
    for (auto& listener : m_listenersRelease) listener(lane);
    const bool sevenKey = m_room.keyType == 6;
    // List 13 plays whole for any lane: framesPerLane stays 0 there, so the lane offset in
    // DrawSlot is nil. With keyType 6, list 2 is split by lane instead.
    Begin(EFT_RELEASE, hold.x, hold.y, sevenKey ? 2 : 13, sevenKey ? 20 : 100);
    m_slots[EFT_RELEASE].lane = uint8_t(lane);
    if (sevenKey) {
        m_slots[EFT_RELEASE].frameCount = int32_t(m_lists[2].size()) / 7;
        m_slots[EFT_RELEASE].framesPerLane = m_slots[EFT_RELEASE].frameCount;
    }
    StopSlot(EFT_HOLD + lane);
}

void CNoteEftMgr::StartLaneGlow(float x, float y, int32_t period, int32_t lane) {
    if (lane < 0 || lane > 6) return;
    Begin(EFT_GLOW + lane, x, y + 80.0f, 10, period);
}

void CNoteEftMgr::StartSparkle(float x, float y, int32_t period, int32_t lane) {
    if (lane < 0 || lane > 6) return;
    Begin(EFT_SPARKLE + lane, x, y, 3, period);
}

void CNoteEftMgr::StartItemA(float x, float y, int32_t period, int32_t index) {
    if (index < 0 || index > 4) return;
    Begin(EFT_ITEM_A + index, x, y, 4, period);
    // A looped single frame keeps the slot ticking, and the ticks drive the shaking in Update;
    // Render picks the picture by item index.
    m_slots[size_t(EFT_ITEM_A + index)].frameCount = 1;
    m_slots[size_t(EFT_ITEM_A + index)].loop = 1;
    m_itemBaseX[size_t(index)] = x;
    m_itemBaseY[size_t(index)] = y;
    m_itemScale[size_t(index)] = 1.0f;
}

void CNoteEftMgr::StartItemB(float x, float y, int32_t period, int32_t index) {
    if (index < 0 || index > 14) return;
    Begin(EFT_ITEM_B + index, x, y, 5, period);
    m_slots[size_t(EFT_ITEM_B + index)].frameCount = 1;
    m_slots[size_t(EFT_ITEM_B + index)].loop = 1;
    m_itemBaseX[size_t(5 + index)] = x;
    m_itemBaseY[size_t(5 + index)] = y;
    m_itemDrawScale[size_t(index)] = 1.5f;
}

void CNoteEftMgr::StartFeature(int32_t kind, int32_t period) {
    if (kind < 0 || kind > 3) return;
    Begin(EFT_FEATURE + kind, 400.0f, 300.0f, 18 + kind, period);
    m_slots[size_t(EFT_FEATURE + kind)].loop = 1;
    // One start time serves the four features, so starting another while one runs extends the
    // first as well.
    m_featureStart = Now();
}

void CNoteEftMgr::StartNumber(int32_t kind, int32_t period, int32_t value) {
    if (kind < 0 || kind > 2) return;
    // The kinds share m_numberValue, so one left running would show the new value too.
    for (int32_t k = 0; k < 3; ++k) StopSlot(EFT_NUMBER + 2 * k);
    Begin(EFT_NUMBER + 2 * kind, m_padCentre ? 413.0f : 170.0f, 286.0f, 24 + 2 * kind, period);
    m_numberValue = value;
}

// Wiping an intro or go slot by other means would leave m_eftState behind, because the opening
// advances here. The state changes even if the slot was idle.
void CNoteEftMgr::StopSlot(int32_t slot) {
    if (slot < 0 || slot >= SLOTS) return;
    m_slots[size_t(slot)] = Slot{};
    m_loopCounts[size_t(slot)] = 0;
    if (slot == EFT_INTRO) m_eftState = STATE_INTRO_DONE;
    else if (slot == EFT_GO) m_eftState = STATE_PLAY;
    else if (slot == EFT_FINISH || slot == EFT_REPLAY_FINISH) m_eftState = STATE_IDLE;
}

void CNoteEftMgr::StopItemsA() {
    for (int32_t i = EFT_ITEM_A; i < EFT_ITEM_A + 5; ++i) StopSlot(i);
}

void CNoteEftMgr::StopItemsB() {
    for (int32_t i = EFT_ITEM_B; i < EFT_ITEM_B + 15; ++i) StopSlot(i);
}

void CNoteEftMgr::ClearFeatures() {
    for (int32_t i = EFT_FEATURE; i < EFT_FEATURE + 4; ++i) {
        m_slots[size_t(i)].active = 0;
        m_slots[size_t(i)].x = m_slots[size_t(i)].y = 0.0f;
    }
}

void CNoteEftMgr::ClearCombo() {
    m_slots[EFT_COMBO] = Slot{};
    m_loopCounts[EFT_COMBO] = 0;
    m_comboDigits.fill(0);
    m_comboLoop = 0;
}

bool CNoteEftMgr::AddEffectAnim(int32_t index, const std::vector<uint32_t>& pictures) {
    if (index < 0 || index >= LISTS) return false;
    m_lists[size_t(index)] = pictures;
    return true;
}

void CNoteEftMgr::UseShowTimeHit() { m_lists[2] = m_showTimeHitList; }

// An empty m_hitList2 leaves the current list in place. Slots already running keep the frame count
// they started with, while drawing reads the new list at once.
void CNoteEftMgr::UseNormalHit() {
    if (!m_hitList2.empty()) m_lists[2] = m_hitList2;
}

void CNoteEftMgr::UseBigHit() {
    m_lists[2] = m_hitList2;
    m_bigHit = 1;
}

void CNoteEftMgr::UseDrumHit() {
    m_lists[2] = m_drumHitList;
    m_bigHit = 0;
}

void CNoteEftMgr::Nudge(int32_t command) {
    switch (command) {
        case 9: m_scale -= 0.1f; break;
        case 10: m_scale += 0.1f; break;
        case 11: m_layoutValue -= 2.0f; break;
        case 12: m_layoutValue += 2.0f; break;
        case 13: m_offsets[4] -= 2.0f; break;
        case 14: m_offsets[4] += 2.0f; break;
        case 15: m_offsets[3] -= 2.0f; break;
        case 16: m_offsets[3] += 2.0f; break;
        default: break;
    }
}

void CNoteEftMgr::Update() {
    for (int32_t i = 0; i < SLOTS; ++i) {
        Slot& s = m_slots[size_t(i)];
        if (!s.active) continue;
        if (m_holdFrozen && i >= EFT_HOLD && i < EFT_HOLD + 7) continue;
        if (!Elapsed(&s.start, uint32_t(s.period))) continue;
        if (i == EFT_FINISH || i == EFT_REPLAY_FINISH) {
            if (++m_endingTicks > 49) StopSlot(i);
            continue;
        }
        if (i == EFT_COMBO) {
            for (int32_t& digit : m_comboDigits) digit = digit >= 17 ? 0 : digit + 1;
            if (m_loopCounts[EFT_COMBO] > 0) m_comboLoop = 1;
        }
        // An empty list has nothing to step through: the slot ends after its first period.
        if (s.frameCount <= 0) {
            StopSlot(i);
            continue;
        }
        // With four frames the value runs 0, 1, 2, 3, 4; reaching 4 ends or rewinds the slot in
        // the same pass, so the out-of-range 4 is not drawn.
        s.frame = s.frame % s.frameCount + 1;
        if (i >= EFT_ITEM_A && i < EFT_ITEM_A + 5) {
            const size_t k = size_t(i - EFT_ITEM_A);
            s.x = m_itemBaseX[k] + float(GlobalRandom() % 10);
            s.y = m_itemBaseY[k] + float(GlobalRandom() % 19);
            m_itemScale[k] = float(GlobalRandom() % 10 + 95) * 0.01f;
        }
        // The limit is tested when a period elapses, so a feature ends at the first tick at or
        // after 3000 ms. Clearing before the calls lets a listener start a new feature without it
        // being wiped.
        if (i >= EFT_FEATURE && i < EFT_FEATURE + 4 && Now() - m_featureStart >= 3000) {
            ClearFeatures();
            for (auto& listener : m_listenersFeature) listener(i - EFT_FEATURE);
            continue;
        }
        if (s.frame == s.frameCount) {
            if (!s.loop) {
                StopSlot(i);
                continue;
            }
            ++m_loopCounts[size_t(i)];
            // With m_comboLoop clear, the first pass rewinds to 0. The next tick sees a loop count
            // above 0 and sets the flag, so later passes resume at frame 19 and skip the opening
            // pop.
            s.frame = (i == EFT_COMBO && m_comboLoop) ? 19 : 0;
        }
    }
}

// For width 400, step is 1200 / 30 = 40 and pause 600 / 40 = 15: the values climb to 600 at entry
// 15, stay there through entry 35 and reach 1160 at entry 49. DrawEnding subtracts the width, so
// the halt spans 200 to 600, the middle of an 800 wide screen.
std::array<int32_t, 50> CNoteEftMgr::EndingSweep(int32_t width) {
    std::array<int32_t, 50> xs{};
    const int32_t step = (width + 800) / 30;
    const int32_t pause = step > 0 ? (width / 2 + 400) / step : 0;
    for (int32_t i = 1; i < 50; ++i) {
        const int32_t prev = i - 1;
        xs[size_t(i)] = xs[size_t(prev)] + (prev >= pause && prev < pause + 20 ? 0 : step);
    }
    return xs;
}
