/*
 * Shows a background track's title for kShowMs and then fades it, driven by flags and a start time
 * that live in the music system. Update lowers the title flag when it shows the title and the
 * change flag when it starts the fade; MakeDue raises both again. Without a music system neither
 * does anything.
 */
#include "state/NowPlayingLabel.h"

#include "2DControl/CtlLabel.h"
#include "2DControl/UIEffect.h"
#include "ControlLookup.h"
#include "VogUIMgr.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundTables.h"
#include "state/lobby/LobbyCommon.h"

namespace {

CUIEffect* NowPlayingEffect(const char* name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui ? ui->FindAnimation(name) : nullptr;
}

}  // namespace

void CNowPlayingLabel::MakeDue(uint32_t now) {
    if (CSysMusic* music = CSysMusic::Instance()) {
        music->m_bgmTitlePending = true;
        music->m_bgmChanged = true;
        music->m_bgmStartTime = now;
    }
}

void CNowPlayingLabel::Update(uint32_t now) {
    CSysMusic* music = CSysMusic::Instance();
    if (music == nullptr) return;
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFF00 to 0x100
    // gives 512.
    const uint32_t age = now - music->m_bgmStartTime;
    const bool fresh = age <= kShowMs;
    if (fresh && music->m_bgmTitlePending && (!m_bOncePerTrack || music->m_bgmKind != m_nShownTrack)) {
        lobby::RestartEffect("tranwin52");
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("MusicName"))) {
            label->SetText(BgmTitle(music->m_bgmKind));
            label->Show(true);
        }
        if (CUIEffect* fade = NowPlayingEffect("AlphaTran")) fade->Stop();
        music->m_bgmTitlePending = false;
    }
    const bool done = m_bOncePerTrack ? (music->m_bgmKind == m_nShownTrack || !fresh) : !fresh;
    if (done && music->m_bgmChanged) {
        lobby::RestartEffect("AlphaTran");
        music->m_bgmChanged = false;
        // Stored at the fade, not at the show: any earlier, and a once-per-track label would fade
        // its title in the same Update.
        m_nShownTrack = music->m_bgmKind;
    }
}
