/*
 * Builds a tooltip out of child labels. Both constructors make their labels through MakeTipLabel,
 * so these share text colour, alignment and wrapping; the Detailed one first runs the plain
 * constructor and then adds hidden labels at fixed places. AddFade is a separate step that neither
 * constructor takes, so the code that builds the tip has to call it.
 */
#include "2DControl/CtlTipWindow.h"

#include "2DControl/CtlLabel.h"
#include "2DControl/EftAlphaBlend.h"

namespace Ctl2D {

namespace {

constexpr uint32_t kTipTextColour = 0xff000000;
constexpr uint32_t kAlignLeft = 0;
constexpr uint32_t kVAlignCentre = 4;

CCtlLabel* MakeTipLabel(CCtlBase* tip, const plat::RECT& rect) {
    auto* label = new CCtlLabel();
    tip->AddChild(label);
    label->Create(nullptr, &rect, nullptr, -1);
    label->SetColor(kTipTextColour);
    label->SetAlign(kAlignLeft);
    label->SetVAlign(kVAlignCentre);
    label->SetSingleLine(false);
    return label;
}

}  // namespace

CCtlTipWindow::CCtlTipWindow() { m_pText = MakeTipLabel(this, plat::RECT{0, 0, 59, 14}); }

CCtlTipWindow::CCtlTipWindow(Detailed) : CCtlTipWindow() {
    static constexpr plat::RECT kPlaces[kDetailCount] = {
        {38, 8, 130, 18},  {38, 24, 130, 34}, {110, 39, 130, 49}, {3, 56, 130, 66},
        {14, 70, 28, 92},  {30, 70, 60, 92},  {80, 70, 94, 92},   {96, 70, 126, 92},
        {10, 93, 34, 117}, {33, 93, 73, 117}, {76, 94, 106, 118}, {100, 94, 130, 118},
    };
    // The labels start hidden, so an owner has to show those it fills. The index in kPlaces is the
    // one GetDetail takes: reordering the table moves texts to other places.
    for (size_t i = 0; i < kDetailCount; ++i) {
        m_details[i] = MakeTipLabel(this, kPlaces[i]);
        m_details[i]->Show(false);
    }
    m_details[3]->SetColor(0xff55ffed);
    m_details[3]->SetShadowMode(2);
    m_details[3]->m_dwShadowColor = 0xff030019;
}

void CCtlTipWindow::AddFade() {
    AlphaBlendParam params;
    params.target = this;
    params.interval = 50;
    params.startAlpha = 0.65f;
    params.endAlpha = 0.65f;
    params.startTime = 0;
    params.period = 1000;
    params.backForth = false;
    params.repeat = 1;
    // The tip takes the effect into its effect list and deletes it.
    auto* fade = new CEftAlphaBlend(params);
    fade->Start();
}

}  // namespace Ctl2D
