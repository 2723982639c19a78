// The plain window control and the base of nearly every other control: a background frame
// animation from a UI picture set, the standard input handling and wheel forwarding to the
// scroll bars that sit directly inside the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "2DControl/CtlBase.h"
#include "system/TextureMgr.h"

class CEftAnimation;

namespace Ctl2D {

class CCtlScrollBar;

class CCtlStatic : public CCtlBase {
public:
    static constexpr uint32_t kDefaultFrameMs = 50;

    CCtlStatic() = default;
    ~CCtlStatic() override = default;

    int32_t GetType() const override { return 0; }
    bool HandleInput(const InputEvent& input) override;

    // Picture and rectangle (in the parent's space; either may be absent), the background
    // animation of the named picture set, then the parent. False when the picture cannot be set
    // or the animation cannot be built.
    bool Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, int32_t repeat);
    // The background animation (repeat forever) and the parent, for controls that set their
    // picture themselves; an earlier animation is removed first.
    bool AttachAnimation(const char* picture, CCtlBase* parent);

    // Without a background animation these do nothing.
    void SetFrame(const PicRecord& frame);
    std::vector<PicRecord> GetFrames() const;
    void SetFrames(const std::vector<PicRecord>& frames);
    virtual void SetAnimationInterval(uint32_t milliseconds);
    void RestartAnimation();

    virtual void SetWheelForward(bool forward) { m_bWheelForward = forward ? 1 : 0; }
    virtual bool GetWheelForward() const { return m_bWheelForward != 0; }
    // Gives the wheel to (or takes it from) this window's scroll bars; only while it forwards the
    // wheel, so a window that keeps the wheel to itself is never changed from outside.
    virtual void EnableScrollBarWheel(bool enable);
    virtual void SetDefaultAnimationInterval(uint32_t milliseconds) { m_nDefaultInterval = milliseconds; }

    // The layout builder registers the scroll bars it creates as direct children.
    void AddScrollBar(CCtlScrollBar* bar) { m_scrollBars.push_back(bar); }
    const std::vector<CCtlScrollBar*>& GetScrollBars() const { return m_scrollBars; }
    CEftAnimation* GetAnimation() const { return m_pAnimation; }

protected:
    bool BuildAnimation(const char* picture, int32_t repeat);

    // Owned through the sprite's effect list, which deletes it with the control.
    CEftAnimation* m_pAnimation = nullptr;
    uint32_t m_nDefaultInterval = 0;
    uint8_t m_bWheelForward = 0;
    std::vector<CCtlScrollBar*> m_scrollBars;
};

}  // namespace Ctl2D
