// The lane engine of the worm mini-game: worms built from a grid, moved and animated each
// frame, judged against the hitting zones on the lane keys, and reported to the panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "system/InputEvent.h"

namespace Ctl2D {

class IBeatupWorm;
class IBeatupWormFactory;
class CCtlBeatupPanel;

// The contract between the panel, the lane engine and its worms. A worm calls back into it during
// its own update for GetSpeed, GetFrameTime and AddDistance, and during drawing for GetPanelWidth
// and GetPanelHeight, so those five must be usable whenever worms are updated or drawn.
class IBeatupLane {
public:
    using Lane = std::vector<IBeatupWorm*>;

    virtual ~IBeatupLane() = default;
    virtual bool LoadNotesFile(const char* name) = 0;
    virtual bool Build(const uint8_t* grid, int32_t laneCount, int32_t columnCount) = 0;
    virtual void SetFactory(IBeatupWormFactory* factory) = 0;
    virtual void ClearLanes() = 0;
    virtual float GetSpeed() const = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual float GetFrameTime() const = 0;
    virtual void TickFrameTimer() = 0;
    virtual void SetAnimationStart(int64_t time) = 0;
    virtual int32_t GetLaneCount() const = 0;
    virtual int32_t GetColumnCount() const = 0;
    virtual int32_t GetColumnWidth() const = 0;
    virtual void SetColumnWidth(int32_t width) = 0;
    virtual void SetOrigin(float x, float y) = 0;
    virtual Lane* GetLane(int32_t index) = 0;
    virtual void SetHitLimits(float left, float right) = 0;
    virtual void SetCenterLines(float left, float right) = 0;
    virtual bool IsCleared() const = 0;
    virtual int32_t WormsLeft() const = 0;
    virtual int32_t GetPanelWidth() const = 0;
    virtual int32_t GetPanelHeight() const = 0;
    virtual void SetColumnHeight(int32_t height) = 0;
    virtual int32_t GetColumnHeight() const = 0;
    virtual void ResetFrameTimer() = 0;
    virtual bool RemoveWorm(IBeatupWorm* worm) = 0;
    virtual void SetFactor(float factor) = 0;
    virtual float GetFactor() const = 0;
    virtual void SetTexEachAni(int32_t frames) = 0;
    virtual int32_t GetTexEachAni() const = 0;
    virtual void SetTexEachAniRef(int32_t frames) = 0;
    virtual int32_t GetTexEachAniRef() const = 0;
    virtual void SetAniInterval(uint32_t milliseconds) = 0;
    virtual uint32_t GetAniInterval() const = 0;
    virtual float GetDistanceSum() const = 0;
    virtual void AddDistance(float distance) = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual bool Judge(std::vector<int32_t>& hits) = 0;
    virtual bool HasEscaped(int32_t lane, float x, float y) const = 0;
    virtual void OnKey(const InputEvent& input) = 0;
    virtual void SetOwner(CCtlBeatupPanel* panel) = 0;
    virtual void SetCentre(float x) = 0;
};

// Holds the state and the simple accessors shared by lane engines. It stays abstract: judging, key
// handling, the escape test and the two setters for limits and lines are left to a derived class.
class CBeatupLaneBase : public IBeatupLane {
public:
    static constexpr uint32_t kDefaultAniInterval = 50;
    // Size of m_pressed, so a lane number used as an index there must lie in 0 to 5.
    // CBeatupWorm::Fly likewise knows directions for lanes 0 to 5 only.
    static constexpr int32_t kKeyLanes = 6;

    ~CBeatupLaneBase() override;

    // The base has no notes to read and reports failure for any name, null included, without
    // looking at it.
    bool LoadNotesFile(const char*) override { return false; }
    bool Build(const uint8_t* grid, int32_t laneCount, int32_t columnCount) override;
    void SetFactory(IBeatupWormFactory* factory) override { m_pFactory = factory; }
    void ClearLanes() override;
    float GetSpeed() const override { return m_fSpeed; }
    // Worms multiply this by the frame time to get their step, so at the initial 0 no worm moves
    // from its place.
    void SetSpeed(float speed) override { m_fSpeed = speed; }
    float GetFrameTime() const override { return m_fFrameTime; }
    void TickFrameTimer() override;
    // -1 means now.
    void SetAnimationStart(int64_t time) override;
    int32_t GetLaneCount() const override { return m_nLaneCount; }
    int32_t GetColumnCount() const override { return m_nColumnCount; }
    int32_t GetColumnWidth() const override { return m_nColumnWidth; }
    void SetColumnWidth(int32_t width) override { m_nColumnWidth = width; }
    void SetOrigin(float x, float y) override {
        m_fOriginX = x;
        m_fOriginY = y;
    }
    Lane* GetLane(int32_t index) override;
    bool IsCleared() const override { return WormsLeft() == 0; }
    int32_t WormsLeft() const override;
    int32_t GetPanelWidth() const override;
    int32_t GetPanelHeight() const override;
    void SetColumnHeight(int32_t height) override { m_nColumnHeight = height; }
    int32_t GetColumnHeight() const override { return m_nColumnHeight; }
    // Only drops the flag; the stored ticks and the last frame time keep their values until
    // something else sets them.
    void ResetFrameTimer() override { m_bHasLastTick = false; }
    bool RemoveWorm(IBeatupWorm* worm) override;
    // Zero, negative and NaN factors all fail the test and become 1, so this setter stores
    // positive values only. Worms carry a factor of their own, and it is that one which Fly uses.
    void SetFactor(float factor) override { m_fFactor = factor > 0.0f ? factor : 1.0f; }
    float GetFactor() const override { return m_fFactor; }
    // Values below 1 become 1, so the frame count can serve as a divisor. For example, 0 and -4
    // both store 1.
    void SetTexEachAni(int32_t frames) override { m_nTexEachAni = frames < 1 ? 1 : frames; }
    int32_t GetTexEachAni() const override { return m_nTexEachAni; }
    void SetTexEachAniRef(int32_t frames) override { m_nTexEachAniRef = frames < 1 ? 1 : frames; }
    int32_t GetTexEachAniRef() const override { return m_nTexEachAniRef; }
    // Passing 0 selects the default of 50 milliseconds, so this setter cannot store a zero
    // interval.
    void SetAniInterval(uint32_t ms) override { m_nAniInterval = ms == 0 ? kDefaultAniInterval : ms; }
    uint32_t GetAniInterval() const override { return m_nAniInterval; }
    float GetDistanceSum() const override { return m_fDistanceSum; }
    // Each crawling or beaten worm calls this once per update, so the sum is a total over worms:
    // three worms that each travel 2 units add 6.
    void AddDistance(float distance) override { m_fDistanceSum += distance; }
    void Update() override;
    void Draw() override;
    void SetOwner(CCtlBeatupPanel* panel) override { m_pPanel = panel; }
    void SetCentre(float x) override { m_fCentreX = x; }

    int32_t GetAnimationCounter() const { return m_nAniCounter; }
    int32_t GetBeatenCounter() const { return m_nAniCounterRef; }

protected:
    // Destroys the worm at `index` of the lane through the factory and removes it.
    void DestroyAt(Lane& lane, size_t index);
    // Integer division splits the lanes: with 6, lanes 0 to 2 are left and 3 to 5 right, which
    // matches the way beaten worms fly off. With 5 lanes, only 0 and 1 are left.
    bool IsLeftLane(int32_t lane) const { return lane < m_nLaneCount / 2; }

    int32_t m_nLaneCount = 0;
    int32_t m_nColumnCount = 0;
    int32_t m_nColumnWidth = 0;
    int32_t m_nColumnHeight = 0;
    int32_t m_nTexEachAni = 1;
    int32_t m_nTexEachAniRef = 1;
    int32_t m_nAniCounter = 0;
    int32_t m_nAniCounterRef = 0;
    // Raw pointers: clearing or shrinking a lane does not free its worms, so each must go through
    // the factory first.
    std::vector<Lane> m_lanes;
    IBeatupWormFactory* m_pFactory = nullptr;
    float m_fOriginX = 0.0f;
    float m_fOriginY = 0.0f;
    float m_fSpeed = 0.0f;
    float m_fFrameTime = 0.0f;
    float m_fFactor = 1.0f;
    float m_fDistanceSum = 0.0f;
    std::vector<int32_t> m_hits;
    bool m_bHasLastTick = false;
    uint32_t m_nLastTick = 0;
    uint32_t m_nThisTick = 0;
    uint32_t m_nAniInterval = kDefaultAniInterval;
    uint32_t m_nAniStart = 0;
    CCtlBeatupPanel* m_pPanel = nullptr;
    float m_fCentreX = 0.0f;
    float m_fLeftLine = 0.0f;
    float m_fRightLine = 0.0f;
    float m_fLeftLimit = 0.0f;
    float m_fRightLimit = 0.0f;
    uint8_t m_pressed[kKeyLanes] = {};
};

// The concrete engine: it supplies the functions the base leaves open and replaces Build.
class CBeatupWormLane : public CBeatupLaneBase {
public:
    bool Build(const uint8_t* grid, int32_t laneCount, int32_t columnCount) override;
    void SetHitLimits(float left, float right) override {
        m_fLeftLimit = left;
        m_fRightLimit = right;
    }
    void SetCenterLines(float left, float right) override {
        m_fLeftLine = left;
        m_fRightLine = right;
    }
    bool Judge(std::vector<int32_t>& hits) override;
    bool HasEscaped(int32_t lane, float x, float y) const override;
    void OnKey(const InputEvent& input) override;
};

}  // namespace Ctl2D
