// Frame animation of a sprite's picture from the frames of a UI picture set.
#pragma once

#include <string>
#include <vector>

#include "2DControl/UIEffect.h"
#include "system/TextureMgr.h"

class CEftAnimation : public CUIEffect {
public:
    // Runs from the start: the first step shows the first frame.
    CEftAnimation(CSprite2D* target, uint32_t interval, const std::string& setName, uint32_t startTime,
                  int32_t repeat);

    void Step() override { StepTimed(); }
    const char* GetTypeName() const override { return "Animation"; }
    void Stop() override;

    // Only this frame is shown from then on; the timing starts over.
    void SetFrame(const PicRecord& frame);
    void SetFrames(const std::vector<PicRecord>& frames);
    // The frames of a picture set: lower-cased name, or the name as given.
    void SetAniName(const std::string& name);
    void SetAniName2(const std::string& name);
    std::vector<PicRecord> GetFrames() const { return m_frames; }
    size_t GetFrameIndex() const { return m_nFrame; }

protected:
    void FirstStep(uint32_t clock) override;
    void Tick() override;

private:
    void KeepIndexInRange();

    std::vector<PicRecord> m_frames;
    size_t m_nFrame = 0;
};

// The frames of a UI picture set under the current picture folder; empty when no such set is
// loaded. `exact` looks the name up unchanged, otherwise lower-cased.
std::vector<PicRecord> FindUiPicFrames(const std::string& name, bool exact);
