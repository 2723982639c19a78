/*
 * Runs the wheel as a chain of timed phases that Update steps through, one change per call at
 * most. The two flags select the phase: neither set while waiting, spinning alone, both while
 * slowing, stopping alone while holding. SetResult has to come before the slowing phase, which
 * reads the result for the rest angle.
 */
#include "dialog/play/TurnPlateDlg.h"

#include "2DControl/EftCircumgyrate.h"
#include "VogUIMgr.h"
#include "sound/SoundPlayer.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

namespace {

void TurnPlateSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

}  // namespace

CTurnPlateDlg::~CTurnPlateDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

float CTurnPlateDlg::RestAngle(int32_t result) { return static_cast<float>(result % 6) * 1.0471976f; }

bool CTurnPlateDlg::Passed(uint32_t& stamp, uint32_t ms) {
    const uint32_t now = LocalTimeNow();
    // Unsigned subtraction keeps the elapsed time right when the clock wraps past zero.
    if (now - stamp < ms) return false;
    stamp = now;
    return true;
}

void CTurnPlateDlg::Create() {
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(kPictureSet, 0);
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui) {
        SelectPack("Datas\\UI.bin");
        ui->CreateDialogScreen(kLayout, true);
        ResetPack();
        // The play screen stays in sight behind the wheel.
        ui->ShowDialogBackdrop(false);
        // May stay null; the phases, sounds and closing then run without the animation.
        m_pWheel = dynamic_cast<CEftCircumgyrate*>(ui->FindAnimation(kWheel));
    }
    m_dwOpenTime = LocalTimeNow();
}

void CTurnPlateDlg::Update() {
    if (!m_bSpinning && !m_bStopping) {
        if (!Passed(m_dwOpenTime, 1000)) return;
        m_dwPhaseTime = LocalTimeNow();
        m_bSpinning = 1;
        if (m_pWheel) {
            m_pWheel->SetSpin(1000, 0.0f);
            m_pWheel->Start();
        }
        TurnPlateSound(kSpinSound);
        return;
    }
    if (m_bSpinning && !m_bStopping) {
        if (!Passed(m_dwPhaseTime, 3000)) return;
        m_bStopping = 1;
        if (m_pWheel) m_pWheel->StopAt(3000, RestAngle(m_nResult));
        return;
    }
    if (m_bSpinning) {
        // Half a second longer than the 3000 given to StopAt, so the sound follows the slowdown.
        if (!Passed(m_dwPhaseTime, 3500)) return;
        m_bSpinning = 0;
        TurnPlateSound(m_nResult == -1 ? kNoResultSound : kResultSound);
        return;
    }
    // m_bStopping stays set, which keeps the first branch from starting another spin.
    if (Passed(m_dwPhaseTime, 2000)) SetFinished();
}
