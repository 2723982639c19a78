// A value between a minimum and a maximum shown by cutting a foreground picture over the bar's
// background, moved by a step each frame, with the percentage or a fixed text on a label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "2DControl/CtlStatic.h"
#include "scene/3DEft.h"

namespace Ctl2D {

class CCtlLabel;

class CCtlProgressBar : public CCtlStatic {
public:
    CCtlProgressBar() = default;
    ~CCtlProgressBar() override = default;

    int32_t GetType() const override { return 12; }
    bool HandleInput(const InputEvent& input) override;
    void UpdateElement() override;

    // The back picture at the rectangle, the fore picture over it and the label over that.
    bool Create(const char* forePicture, const char* backPicture, const plat::RECT* rect, CCtlBase* parent);

    std::string GetText();
    void SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Shown as given until the next SetPos.
    void SetLabelText(const std::string& text);
    void SetTarget(int32_t value);
    void SetPos(int32_t value);
    // The 3D effect at the end of the fill, drawn through a camera of the bar's own inside the
    // bar's rectangle; played again, it moves to the current value.
    void PlayHeadEffect(int32_t effectId, int32_t optionCheck, int32_t renderMode);
    const C3DEft& GetHeadEffect() const { return m_headEffect; }

    void SetRange(int32_t minimum, int32_t maximum) {
        m_nMin = minimum;
        m_nMax = maximum;
    }
    void SetStep(int32_t step) { m_nStep = step; }
    void SetDirection(int32_t direction) { m_nDirection = direction; }
    // The builder starts the bar full and drawn once.
    void SetShownValue(int32_t value) { m_nShown = value; }
    void SetCustomText(const std::string& text) { m_strCustom = text; }
    // A new foreground picture set; the bar cuts each of its frames as it cut the old ones.
    void SetForeAnimation(const std::string& pictureSet);
    // One picture as the fill's only frame; the fill is cut along the picture's own width.
    void SetBarFrame(const PicRecord& frame);
    const std::vector<PicRecord>& GetBarFrames() const { return m_frames; }
    int32_t GetBarLength() const { return m_nBarLength > 0 ? m_nBarLength : Width(); }
    int32_t GetPos() const { return m_nValue; }
    int32_t GetMinimum() const { return m_nMin; }
    int32_t GetMaximum() const { return m_nMax; }
    int32_t GetTarget() const { return m_nTarget; }
    bool IsDone() const { return m_bDone != 0; }
    CCtlStatic* GetForeground() const { return m_pFore; }
    CCtlLabel* GetLabel() const { return m_pLabel; }

private:
    int32_t Width() const { return m_rcDisplay.right - m_rcDisplay.left; }
    int32_t Height() const { return m_rcDisplay.bottom - m_rcDisplay.top; }
    void Cut(bool targetMode);
    // The foreground's frames and the source edges each frame is cut from.
    void TakeForeFrames();

    std::string m_strCustom;
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
    int32_t m_nStep = 0;
    int32_t m_nShown = 100;
    int32_t m_nValue = 0;
    int32_t m_nTarget = 0;
    int32_t m_nDirection = 0;
    std::string m_strPercent;
    uint8_t m_bTargetMode = 0;
    std::vector<PicRecord> m_frames;
    std::vector<int32_t> m_frameLefts, m_frameRights, m_frameTops, m_frameBottoms;
    uint8_t m_bDone = 0;
    CCtlStatic* m_pFore = nullptr;
    CCtlLabel* m_pLabel = nullptr;
    uint8_t m_bTextFixed = 0;
    C3DEft m_headEffect;
    int32_t m_nBarLength = 0;  // 0: the control's width
};

}  // namespace Ctl2D
