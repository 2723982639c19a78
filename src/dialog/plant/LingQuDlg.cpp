/*
 * Rolls random numbers for a short time, then shows the real reward and lets the player take it.
 * Update drives everything by the clock: a still phase, the rolling steps with a looped sound, and
 * the finish that swaps the pictures and unlocks the button. OnClaim reports the reward as taken
 * and closes the sheet.
 */
#include "dialog/plant/LingQuDlg.h"

#include <string>

#include "2DControl/CtlNumLabel.h"
#include "dialog/DialogControls.h"
#include "dialog/plant/PlantSheet.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "state/social/SocialBox.h"

using Ctl2D::CCtlElement;

CLingQuDlg::CLingQuDlg(uint32_t amount) : m_amount(amount) {}

CLingQuDlg::~CLingQuDlg() {
    // A sheet closed mid-roll leaves no loop behind.
    if (m_rolling && !m_finished && m_steps < kSteps - 1)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->StopLoopEffect();
    plant_sheet::CloseScreen();
}

void CLingQuDlg::Create() {
    plant_sheet::OpenScreen(plant_sheet::Layout("lingqu.xml"));
    m_pCloseControl = BindClick("close", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
    plant_sheet::DeadClose();
    BindClick("lingqu", this, &CLingQuDlg::OnClaim);
    DisableControl("lingqu");
    HideControl("hua1");
    SetLabelText("hqian", social::Format("%d", static_cast<int32_t>(m_amount)));
    HideControl("hqian");
    m_openTime = plat::timeGetTime();
    m_roll.seed(m_openTime);
}

void CLingQuDlg::Update() {
    if (m_finished) return;
    const uint32_t now = plat::timeGetTime();
    if (!m_rolling) {
        // Unsigned subtraction keeps the wait right even when the millisecond clock wraps to zero.
        if (now - m_openTime < kStillMs) return;
        m_rolling = 1;
        m_rollStart = now;
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayLoopEffect(kSoundRoll);
    }
    // Step n is due n * 50 ms after the roll began, so the 50 steps take at least 2500 ms. One
    // call makes one step at most; after a stall the following calls catch up.
    if (now - m_rollStart < (m_steps + 1) * kStepMs) return;
    auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("bai"));
    if (number) number->SetNumber(static_cast<int32_t>(m_roll() % 1000));
    ++m_steps;
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (m_steps == kSteps - 1 && sound) sound->StopLoopEffect();
    if (m_steps < kSteps) return;
    HideControl("hua");
    ShowControl("hua1", true);
    ShowControl("hqian", true);
    EnableControl("lingqu", true);
    m_done = 1;
    // This replaces the random number drawn for the last step a moment earlier.
    if (number) number->SetNumber(static_cast<int32_t>(m_amount));
    m_finished = 1;
    if (sound) sound->PlayEffect(kSoundDone, 0, 0);
}

void CLingQuDlg::OnClaim(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code) || !m_done) return;
    plant_sheet::SendBytes(plant_sheet::MSG_PLANT_CLAIM_DONE_REQ, {1, plant_sheet::HouseFlag()}, 1);
    Close();
}
