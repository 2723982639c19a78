/*
 * Steps a sprite through a list of picture records, one per tick. The frame list is a copy fetched
 * by set name or handed in by the caller, and the index names the frame to show next, not the one
 * on screen. Replacing the list by name rewinds the index, while handing frames in keeps it where
 * it still fits.
 */
#include "2DControl/EftAnimation.h"

#include "system/Sprite2D.h"
#include "system/UIPicMngr.h"

// The picture-set manager keeps its names lower-cased, so both lookups meet the same entry.
std::vector<PicRecord> FindUiPicFrames(const std::string& name, bool) {
    std::vector<PicRecord> frames;
    if (g_pUIPicMgr != nullptr) g_pUIPicMgr->GetPic(name, &frames);
    return frames;
}

CEftAnimation::CEftAnimation(CSprite2D* target, uint32_t interval, const std::string& setName, uint32_t startTime,
                             int32_t repeat)
    : CUIEffect(target, startTime, repeat), m_frames(FindUiPicFrames(setName, false)) {
    m_bRunning = 1;
    SetInterval(interval);
}

void CEftAnimation::Stop() {
    CUIEffect::Stop();
    m_nFrame = 0;
}

void CEftAnimation::SetFrame(const PicRecord& frame) { SetFrames(std::vector<PicRecord>{frame}); }

void CEftAnimation::SetFrames(const std::vector<PicRecord>& frames) {
    m_frames = frames;
    m_nLastTick = 0;
    // A shorter list may leave the index past its end: index 5 with 3 new frames becomes 0.
    KeepIndexInRange();
}

void CEftAnimation::SetAniName(const std::string& name) {
    m_frames = FindUiPicFrames(name, false);
    m_nFrame = 0;
}

void CEftAnimation::SetAniName2(const std::string& name) {
    m_frames = FindUiPicFrames(name, true);
    m_nFrame = 0;
}

void CEftAnimation::KeepIndexInRange() {
    if (m_nFrame >= m_frames.size()) m_nFrame = 0;
}

void CEftAnimation::FirstStep(uint32_t clock) {
    m_nLastTick = clock;
    FireStart();
    Tick();
}

// Shows the current frame and moves to the next; a wrap to the first frame counts a pass.
void CEftAnimation::Tick() {
    // An empty set leaves the pass count alone too, and keeps the modulo below from dividing by
    // zero.
    if (m_frames.empty() || m_pTarget == nullptr) return;
    KeepIndexInRange();
    const PicRecord& frame = m_frames[m_nFrame];
    m_pTarget->SetPictureRect(frame.handle, frame.left, frame.top, frame.right, frame.bottom, frame.rectSet != 0);
    // With 3 frames the index runs 0, 1, 2, 0, so showing the third completes the pass; a single
    // frame completes one every tick.
    m_nFrame = (m_nFrame + 1) % m_frames.size();
    if (m_nFrame == 0) ++m_nCount;
}
