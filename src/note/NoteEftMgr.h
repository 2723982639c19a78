// The playfield's effect player: 255 animation slots (openings, hits, holds, grade words, combo,
// item displays, number pop-ups, endings) advanced by the local clock and drawn in 2D, or in the
// tilted view's 3D for the lane slots. Its opening state gates the chart clock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/d3dx/D3DX.h"

// Forward declared, so the destructor has to be defined where the full type is known; unique_ptr
// needs it to delete the sprite.
class CSprite2DEx;
namespace plat {
class ILocalTime;
}

struct NoteRoomView;

class CNoteEftMgr {
public:
    static constexpr int SLOTS = 255;
    static constexpr int LISTS = 30;
    // m_eftState values.
    static constexpr int STATE_IDLE = 0;
    // The opening runs 1, 2, 3, 4: StartIntro and StartGo set the odd values, and StopSlot sets
    // the even ones when their slots end.
    static constexpr int STATE_INTRO = 1;
    static constexpr int STATE_INTRO_DONE = 2;
    static constexpr int STATE_GO = 3;
    static constexpr int STATE_PLAY = 4;
    static constexpr int STATE_FINISH = 5;
    static constexpr int STATE_REPLAY_FINISH = 118;

    struct Slot {
        float x = 0.0f;
        float y = 0.0f;
        int32_t list = 0;
        // DrawSlot adds lane * framesPerLane to this to find the picture, except with keyType 3 or
        // 4, where the frame alone is the index.
        int32_t frame = 0;
        // Not always the length of the list: it is one lane's share for hits and holds, 1 for
        // items and -1 for endings.
        int32_t frameCount = 0;
        int32_t active = 0;
        int32_t period = 0;
        uint32_t start = 0;
        uint8_t lane = 0;
        int32_t framesPerLane = 0;
        int32_t loop = 0;
    };

    CNoteEftMgr(const NoteRoomView& room, plat::ILocalTime* clock);
    ~CNoteEftMgr();
    CNoteEftMgr(const CNoteEftMgr&) = delete;
    CNoteEftMgr& operator=(const CNoteEftMgr&) = delete;

    void Reset();
    void Update();
    void Render(int32_t itemKind, uint32_t itemStart);

    void StartIntro(float x, float y, int32_t period);
    void StartGo(float x, float y, int32_t period);
    void StartFinish(int32_t startFrame, int32_t period);
    void StartReplayFinish(int32_t startFrame, int32_t period);
    void ShowGrade(int32_t list, int32_t period);
    void ShowCombo(int32_t period, int32_t value);
    void StartHit(float x, float y, int32_t period, int32_t list, int32_t lane);
    void StartHold(float x, float y, int32_t period, int32_t list, int32_t lane);
    void EndHold(int32_t lane);
    void StartLaneGlow(float x, float y, int32_t period, int32_t lane);
    void StartSparkle(float x, float y, int32_t period, int32_t lane);
    void StartItemA(float x, float y, int32_t period, int32_t index);
    void StartItemB(float x, float y, int32_t period, int32_t index);
    void StartFeature(int32_t kind, int32_t period);
    void StartNumber(int32_t kind, int32_t period, int32_t value);

    void StopSlot(int32_t slot);
    void StopItemsA();
    void StopItemsB();
    void ClearFeatures();
    void ClearCombo();
    // Line `index` of the effect set: a ".an" list into list `index` (0..29). False when refused.
    bool AddEffectAnim(int32_t index, const std::vector<uint32_t>& pictures);
    void UseShowTimeHit();
    void UseNormalHit();
    void UseBigHit();
    void UseDrumHit();
    void Nudge(int32_t command);

    // The tilted playfield's camera and the views around it.
    void SetupPlayfield3D();
    void SetupPlayfieldOrtho();
    void SetPlayfieldViewport();
    void SetFullViewport();
    plat::D3DXMATRIX PlayfieldView() const;
    plat::D3DXMATRIX PlayfieldProjection() const;

    // The left edges of the ending picture over its 50 periods (width W of the picture).
    static std::array<int32_t, 50> EndingSweep(int32_t width);

    int32_t State() const { return m_eftState; }
    // The index is not checked here, nor in LoopCount and List, so it must be in range.
    const Slot& GetSlot(int32_t i) const { return m_slots[size_t(i)]; }
    int32_t LoopCount(int32_t i) const { return m_loopCounts[size_t(i)]; }
    int32_t EndingTicks() const { return m_endingTicks; }
    uint8_t ItemCycle() const { return m_itemCycle; }
    std::vector<uint32_t>& List(int32_t i) { return m_lists[size_t(i)]; }

    // The listener lists are walked while the calls are made, so a listener must not add to or
    // remove from the list it is called from. An empty function would throw when called.
    std::vector<std::function<void(int32_t)>> m_listenersFeature;
    // Receives the lane, then 0 for a hit or 1 for the start of a hold.
    std::vector<std::function<void(int32_t, int32_t)>> m_listenersPool;
    std::vector<std::function<void(int32_t)>> m_listenersRelease;
    // Alternative contents for list 2, copied in by the Use methods.
    std::vector<uint32_t> m_hitList2, m_showTimeHitList, m_drumHitList;
    // While set, StartHit animates nothing and the hold slots are neither stepped nor drawn,
    // though listeners are still called.
    uint8_t m_holdFrozen = 0;
    int32_t m_endingValue = 1;

private:
    void Begin(int32_t slot, float x, float y, int32_t list, int32_t period);
    void BeginEnding(int32_t slot, int32_t list, int32_t startFrame, int32_t period, int32_t state);
    int32_t FramesPerLane(int32_t list) const;
    bool Elapsed(uint32_t* stamp, uint32_t intervalMs);
    uint32_t Now() const;
    void DrawSlot(int32_t slot, int32_t itemKind, uint32_t itemStart);
    void DrawPicture(uint32_t picture, float x, float y, float scale, uint32_t color, float shiftX);
    void DrawEnding();
    void DrawNumber();
    void DrawCombo();

    // Held by reference, and the clock below as a raw pointer, so both must outlive the player.
    const NoteRoomView& m_room;
    plat::ILocalTime* m_clock;
    int32_t m_eftState = STATE_IDLE;
    // Shared by both ending slots: it counts elapsed periods and doubles as the index into
    // EndingSweep.
    int32_t m_endingTicks = 0;
    uint32_t m_featureStart = 0;
    float m_scale = 1.0f;
    float m_layoutValue = 180.0f;
    std::array<float, 5> m_offsets{};
    std::unique_ptr<CSprite2DEx> m_pSprite;
    std::array<plat::D3DXMATRIX, 4> m_matrices{};
    std::array<Slot, SLOTS> m_slots{};
    int32_t m_comboValue = 0;
    // Entries 0 to 4 belong to the A items and 5 to 19 to the B items. Update adds its random
    // shake to this base and not to the current position, so an A item does not drift away.
    std::array<float, 20> m_itemBaseX{}, m_itemBaseY{};
    std::array<float, 15> m_itemDrawScale{};
    uint8_t m_itemCycle = 0;
    uint32_t m_itemCycleStart = 0;
    std::array<int32_t, 4> m_comboDigits{};
    std::array<std::vector<uint32_t>, LISTS> m_lists;
    uint8_t m_bigHit = 0;
    uint8_t m_padCentre = 0;
    uint8_t m_comboFlag = 0;
    // Set after the combo's first full pass; rewinds then go to frame 19 until ClearCombo drops
    // the flag.
    uint8_t m_comboLoop = 0;
    std::array<int32_t, SLOTS> m_loopCounts{};
    std::array<float, 5> m_itemScale{};
    int32_t m_numberValue = 0;
};
