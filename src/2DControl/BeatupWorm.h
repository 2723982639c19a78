// One worm of the worm mini-game and the factory that makes and disposes of worms.
#pragma once

#include <cstdint>

struct PicRecord;

namespace Ctl2D {

class IBeatupLane;
class CCtlBeatupPanel;

class IBeatupWorm {
public:
    virtual ~IBeatupWorm() = default;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    virtual void GetPos(float* x, float* y) const = 0;
    virtual void SetEngine(IBeatupLane* engine) = 0;
    virtual void SetPanel(CCtlBeatupPanel* panel) = 0;
    // Returns the frame that was set before, or null for the first one, so a caller can put it
    // back.
    virtual const PicRecord* SetFrame(const PicRecord* frame) = 0;
    virtual void SetColour(uint32_t colour) = 0;
    virtual void SetGridPos(int32_t column, int32_t lane) = 0;
    virtual void GetGridPos(int32_t* column, int32_t* lane) const = 0;
    virtual void SetPos(float x, float y) = 0;
    virtual void SetSide(int32_t side) = 0;
    virtual int32_t GetState() const = 0;
    virtual void SetState(int32_t state) = 0;
    virtual void SetFactor(float factor) = 0;
    virtual float GetFactor() const = 0;
    virtual void SetStyle(int32_t style) = 0;
    virtual int32_t GetStyle() const = 0;
    virtual void OnCreated() = 0;
    virtual void Reset() = 0;
};

// Starts crawling at the origin with no engine, panel or frame. Without an engine it does not
// crawl, and without a panel or frame it draws nothing, so all three must be set before it takes
// part.
class CBeatupWorm : public IBeatupWorm {
public:
    // Update moves a worm in states 0 and 1 only. Fly itself makes the step to kGone; the step to
    // kBeaten comes from outside through SetState.
    static constexpr int32_t kCrawling = 0;
    static constexpr int32_t kBeaten = 1;
    static constexpr int32_t kGone = 2;
    // Beaten worms leave once they pass either edge of the screen.
    static constexpr float kScreenRight = 800.0f;

    void Update() override;
    void Draw() override;
    void GetPos(float* x, float* y) const override;
    void SetEngine(IBeatupLane* engine) override { m_pEngine = engine; }
    void SetPanel(CCtlBeatupPanel* panel) override { m_pPanel = panel; }
    const PicRecord* SetFrame(const PicRecord* frame) override;
    void SetColour(uint32_t colour) override { m_dwColour = colour; }
    void SetGridPos(int32_t column, int32_t lane) override;
    void GetGridPos(int32_t* column, int32_t* lane) const override;
    void SetPos(float x, float y) override;
    void SetSide(int32_t side) override { m_nSide = side; }
    int32_t GetState() const override { return m_nState; }
    void SetState(int32_t state) override { m_nState = state; }
    // Multiplies the flight step of a beaten worm only; crawling ignores it. Unlike the engine's
    // SetFactor, it takes zero and negative values as they are.
    void SetFactor(float factor) override { m_fFactor = factor; }
    float GetFactor() const override { return m_fFactor; }
    void SetStyle(int32_t style) override { m_nStyle = style; }
    int32_t GetStyle() const override { return m_nStyle; }
    void OnCreated() override {}
    void Reset() override;

    const PicRecord* GetFrame() const { return m_pFrame; }

private:
    void Crawl();
    void Fly();

    int32_t m_nStyle = 0;
    int32_t m_nState = kCrawling;
    // Direction of crawling: 0 is +x, 1 is -x, 2 is +y and 3 is -y; with other values the worm
    // stands still.
    int32_t m_nSide = 0;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fFactor = 1.0f;
    const PicRecord* m_pFrame = nullptr;
    IBeatupLane* m_pEngine = nullptr;
    CCtlBeatupPanel* m_pPanel = nullptr;
    uint32_t m_dwColour = 0xffffffff;
    int32_t m_nColumn = 0;
    // Also selects the flight direction once the worm is beaten, so SetGridPos must be called
    // before that.
    int32_t m_nLane = 0;
};

class IBeatupWormFactory {
public:
    virtual ~IBeatupWormFactory() = default;
    virtual IBeatupWorm* Create() = 0;
    virtual void Destroy(IBeatupWorm* worm) = 0;
};

// Create and Destroy pair new with delete, so pass Destroy only worms that this kind of factory
// made, and each only once.
class CBeatupWormFactory : public IBeatupWormFactory {
public:
    IBeatupWorm* Create() override { return new CBeatupWorm(); }
    void Destroy(IBeatupWorm* worm) override;
};

}  // namespace Ctl2D
