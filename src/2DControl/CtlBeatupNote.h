// The panel that shows the worm mini-game's lanes: a window that owns the lane engine and its
// worm factory, the worm pictures and the hitting-zone geometry, and tells the dialog of hits,
// escapes, lane keys and frame steps.
#pragma once

#include <cstdint>
#include <vector>

#include "2DControl/CtlStatic.h"

namespace Ctl2D {

// Declared but not defined here, so the destructor sits in the .cpp, where the full types needed
// for deletion are included.
class IBeatupLane;
class IBeatupWormFactory;

using BeatupHitListeners = CListenerVector<CCtlElement*, IBeatupLane*, const std::vector<int32_t>*>;
using BeatupLaneListeners = CListenerVector<CCtlElement*, IBeatupLane*, int32_t>;
using BeatupStepListeners = CListenerVector<CCtlElement*, IBeatupLane*, float>;

// Abstract base that leaves the choice of engine to CreateEngine. Call Create first, then
// LoadNotesFile or Build, which fail without an engine, and Start to let it update and draw.
class CCtlBeatupPanel : public CCtlStatic {
public:
    CCtlBeatupPanel() = default;
    ~CCtlBeatupPanel() override;

    int32_t GetType() const override { return 15; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;
    using CCtlStatic::Render;
    bool Render(CCtlBase* parent) override;

    virtual bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, int32_t repeat);
    virtual bool LoadNotesFile(const char* name);
    virtual bool Build(const uint8_t* grid, int32_t laneCount, int32_t columnCount);
    // Hands out the panel's own vector, so a caller's changes to it stay in the panel.
    virtual std::vector<PicRecord>& StyleFrames() { return m_styleFrames; }
    virtual std::vector<PicRecord>& BeatenFrames() { return m_beatenFrames; }
    virtual void SetSpeed(float speed);
    virtual void SetFactor(float factor);
    virtual void SetColumnWidth(int32_t width);
    virtual void SetColumnHeight(int32_t height);
    virtual int32_t GetColumnWidth() const;
    virtual int32_t GetColumnHeight() const;
    virtual bool IsCleared() const;
    virtual int32_t WormsLeft() const;
    virtual void SetTexEachAni(int32_t frames);
    virtual void SetTexEachAniRef(int32_t frames);
    virtual void SetAniInterval(uint32_t milliseconds);
    virtual void Start();
    // Clears the flag and keeps the engine with its state. Updates and drawing cease, while input
    // records still reach the engine.
    virtual void Stop() { m_bStarted = 0; }
    virtual void ResetFrameTimer();
    virtual bool IsStarted() const { return m_bStarted != 0; }
    virtual IBeatupLane* GetEngine() const { return m_pEngine; }
    // Called by Create before the window is made. An implementation stores its engine in
    // m_pEngine, which the panel then owns.
    virtual void CreateEngine(const plat::RECT* rect) = 0;

    // The engine reports through these.
    void FireHit(IBeatupLane* engine, const std::vector<int32_t>& hits);
    void FireEscaped(IBeatupLane* engine, int32_t lane);
    void FireKey(IBeatupLane* engine, int32_t lane);
    void FireStep(IBeatupLane* engine, float distance);
    // Measures the current source rectangle, so a clipped draw that trims m_rcSource changes the
    // result.
    int32_t GetSourceWidth() const { return m_rcSource.right - m_rcSource.left; }
    int32_t GetSourceHeight() const { return m_rcSource.bottom - m_rcSource.top; }

    BeatupHitListeners& HitListeners() { return m_hitListeners; }
    BeatupLaneListeners& EscapedListeners() { return m_escapedListeners; }
    BeatupLaneListeners& KeyListeners() { return m_keyListeners; }
    BeatupStepListeners& StepListeners() { return m_stepListeners; }

protected:
    // Owned, and null until CreateEngine has run, so each use checks it.
    IBeatupLane* m_pEngine = nullptr;
    // Owned as well; the engine merely borrows it, so it has to outlive the engine.
    IBeatupWormFactory* m_pFactory = nullptr;
    // Gates UpdateElement and Render, not HandleInput.
    uint8_t m_bStarted = 0;
    std::vector<PicRecord> m_styleFrames;
    std::vector<PicRecord> m_beatenFrames;
    BeatupHitListeners m_hitListeners;
    BeatupLaneListeners m_escapedListeners;
    BeatupLaneListeners m_keyListeners;
    BeatupStepListeners m_stepListeners;
};

// Supplies the worm lane engine and the zone around its centre. The four distances are read once,
// in CreateEngine, so set them before Create; afterwards use SetHitLimits and SetCenterLines.
class CCtlBeatupNote : public CCtlBeatupPanel {
public:
    void CreateEngine(const plat::RECT* rect) override;
    // Stores the distance without telling an existing engine.
    virtual void SetOffsetL(float distance) { m_fOffsetL = distance; }
    virtual void SetOffsetR(float distance) { m_fOffsetR = distance; }
    virtual void SetCenterLineL(float distance) { m_fCenterLineL = distance; }
    virtual void SetCenterLineR(float distance) { m_fCenterLineR = distance; }
    // Goes straight to the engine and is lost if there is none yet; the stored distances stay as
    // they are.
    virtual void SetHitLimits(float left, float right);
    virtual void SetCenterLines(float left, float right);

protected:
    // Left distances are subtracted from the centre and right ones added, so the defaults put both
    // limits on the centre itself.
    float m_fOffsetL = 0.0f;
    float m_fOffsetR = 0.0f;
    float m_fCenterLineL = 0.0f;
    float m_fCenterLineR = 0.0f;
};

// The panel the layouts create: it brings its own worm factory.
class CCtlBeatupWormNoteShow : public CCtlBeatupNote {
public:
    // Makes the factory if there is none, then lets the base class build the engine with it.
    void CreateEngine(const plat::RECT* rect) override;
};

}  // namespace Ctl2D
