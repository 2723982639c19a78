/*
 * Runs a dialog from registration to closing. The first Process call creates the content and
 * starts the opening effects, and later calls only update. Close starts the closing effects that
 * were built together with the opening ones, and OnEffectEnd counts finished effects to decide
 * when the dialog is open and when it is closed. The closed flag is only a signal: the owner polls
 * it and deletes the dialog, whose destructor takes it out of the UI manager.
 */
#include "DlgBase.h"

#include <utility>

#include "2DControl/CtlBase.h"
#include "2DControl/Delegate.h"
#include "2DControl/EftAlphaBlend.h"
#include "2DControl/EftCircumgyrate.h"
#include "2DControl/EftScale.h"
#include "2DControl/EftTransform.h"
#include "VogUIMgr.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr uint32_t kFixedStep = 50;

// The closing run of a two-point effect: from where the opening ends back to where it began.
template <class Param>
Param Reversed(Param p) {
    std::swap(p.startX, p.endX);
    std::swap(p.startY, p.endY);
    return p;
}

// The start operation of whichever kind the effect is.
void StartEffect(CUIEffect* effect) {
    // Start is called on the concrete class, so a new effect kind needs its own branch here or it
    // will not play on closing.
    if (auto* alpha = dynamic_cast<CEftAlphaBlend*>(effect)) alpha->Start();
    else if (auto* rotation = dynamic_cast<CEftCircumgyrate*>(effect)) rotation->Start();
    else if (auto* scale = dynamic_cast<CEftScale*>(effect)) scale->Start();
    else if (auto* move = dynamic_cast<CEftTransform*>(effect)) move->Start();
}

}  // namespace

template <class Effect, class Param>
void CDlgBase::MakePair(int kind, const Param& open, const Param& close) {
    auto* opening = new Effect(open);
    // Built now but left idle until Close starts it.
    m_pCloseEffect[kind] = new Effect(close);
    opening->Start();
    m_pOpenEffect[kind] = opening;
}

CDlgBase::CDlgBase() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FocusSharedEdit();
        ui->RegisterDialog(this);
    }
}

CDlgBase::~CDlgBase() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FocusSharedEdit();
        ui->Refresh();
        ui->OnLayerChanged(CVogUIMgr::kLayerDialog);
        // The name may stand for the window of the dialog that took the layer.
        if (!m_bScreenLost && ui->FindControl("WinMainEffect") == m_pWindow) ui->UnregisterControl("WinMainEffect");
        // Cleared only after the comparison above, which needs the old value.
        m_pWindow = nullptr;
        ui->UnregisterDialog(this);
        ui->OnDialogGone(this);
    }
}

void* CDlgBase::operator new(std::size_t size) { return ::operator new(size); }

void CDlgBase::operator delete(void* block) noexcept { ::operator delete(block); }

void CDlgBase::operator delete(CDlgBase* dialog, std::destroying_delete_t) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Gives the start of the whole object, which is the address to free. It has to be taken before
    // the destructor runs, while the dynamic type is still known.
    void* block = dynamic_cast<void*>(dialog);
    CDlgBase* previous = ui ? ui->BeginDialogDelete(dialog) : nullptr;
    dialog->~CDlgBase();
    // The manager is looked up again because it may have gone or changed during the destructor.
    if (ui && CVogUIMgr::Instance() == ui) ui->EndDialogDelete(previous);
    ::operator delete(block);
}

bool CDlgBase::IsRunning() const {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui && ui->IsDialogActive(this);
}

void CDlgBase::OnScreenTaken(bool replaced) {
    m_bScreenLost = 1;
    // Without `replaced` the dialog stays unclosed, and Process goes on updating it.
    if (replaced) m_bClosed = 1;
    // Nothing of it is on screen to play closing effects on.
    m_pWindow = nullptr;
}

void CDlgBase::ClearLayer() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->OnLayerChanged(CVogUIMgr::kLayerDialog);
}

void CDlgBase::RequestClose() {
    if (m_pCloseControl == nullptr) return;
    Ctl2D::CCtlElement* element = m_pCloseControl;
    // Code 0 is one that IsPress accepts, so close handlers treat this like a click.
    m_pCloseControl->Listeners<Ctl2D::CTL_EVT_COMMAND>().Fire(0, element, 0);
}

void CDlgBase::Process() {
    // Another screen replaced it: nothing to update, the owner deletes it.
    if (m_bScreenLost && m_bClosed) return;
    // Lives to the end of the call and so spans the Create or Update below; the flag is true only
    // on the creating call.
    CVogUIMgr::CActiveDialog active(this, m_nCreated == 0);
    if (m_nCreated != 0) {
        Update();
        return;
    }
    // Create comes first because PlayOpenEffect looks for the window by name. The Activate that
    // answers this Deactivate comes from OnEffectEnd, and the created flag is set last, so
    // IsCreated is still false inside Create.
    Create();
    Deactivate();
    PlayOpenEffect();
    m_nCreated = 1;
}

// Leaves the move effect's flag alone. Call it before the first Process, since the effects are
// built from the flags there.
void CDlgBase::SetEffectFlags(bool alpha, bool scale, bool rotation) {
    m_bEffectOn[EFFECT_ALPHA] = alpha ? 1 : 0;
    m_bEffectOn[EFFECT_SCALE] = scale ? 1 : 0;
    m_bEffectOn[EFFECT_ROTATION] = rotation ? 1 : 0;
}

void CDlgBase::PlayOpenEffect() {
    m_nSound = kSoundPlain;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    m_pWindow = ui ? ui->FindControl("WinMainEffect") : nullptr;
    if (m_pWindow != nullptr) {
        m_nEffectCount = 0;
        for (uint8_t on : m_bEffectOn) m_nEffectCount = static_cast<uint8_t>(m_nEffectCount + (on ? 1 : 0));
        // Input stays off until OnEffectEnd has counted all opening effects.
        if (m_nEffectCount != 0) m_pWindow->Enable(false);
        if (m_bEffectOn[EFFECT_ALPHA]) {
            AlphaBlendParam open;
            open.target = m_pWindow;
            open.interval = kFixedStep;
            open.endAlpha = m_fOpenAlpha;
            open.period = m_nAlphaDuration;
            AlphaBlendParam close = open;
            close.startAlpha = m_fOpenAlpha;
            close.endAlpha = m_fCloseAlpha;
            MakePair<CEftAlphaBlend>(EFFECT_ALPHA, open, close);
        }
        if (m_bEffectOn[EFFECT_ROTATION]) {
            CircumgyrateParam open;
            open.target = m_pWindow;
            open.interval = m_nRotateStep;
            open.startAngle = m_fRotateAngle;
            open.endAngle = 360.0f;
            open.period = m_nRotateDuration;
            open.centreX = m_fRotateCentreX;
            open.centreY = m_fRotateCentreY;
            CircumgyrateParam close = open;
            // Closing goes on turning from where opening stopped, as 360 and 0 degrees look the
            // same. With the default angle of 270, opening runs from 270 to 360 and closing from 0
            // to 90.
            close.startAngle = 0.0f;
            close.endAngle = m_fRotateAngle - 180.0f;
            MakePair<CEftCircumgyrate>(EFFECT_ROTATION, open, close);
            m_nSound = kSoundRotation;
        }
        if (m_bEffectOn[EFFECT_SCALE]) {
            ScaleParam open;
            open.target = m_pWindow;
            open.interval = kFixedStep;
            open.centreX = m_fScaleCentreX;
            open.centreY = m_fScaleCentreY;
            open.startX = m_fSmallScaleX;
            open.startY = m_fSmallScaleY;
            open.endX = m_fFullScaleX;
            open.endY = m_fFullScaleY;
            open.period = m_nScaleDuration;
            // With the defaults the window grows from 0.5 to 1.0 and closes from 1.0 to 0.5.
            MakePair<CEftScale>(EFFECT_SCALE, open, Reversed(open));
        }
        if (m_bEffectOn[EFFECT_MOVE]) {
            TransformParam open;
            open.target = m_pWindow;
            open.interval = m_nMoveStep;
            open.startX = m_fMoveStartX;
            open.startY = m_fMoveStartY;
            open.endX = m_fMoveEndX;
            open.endY = m_fMoveEndY;
            open.period = m_nMoveDuration;
            MakePair<CEftTransform>(EFFECT_MOVE, open, Reversed(open));
            // Move is handled after rotation, so its sound wins when both are on; the alternative
            // sound below overrides either.
            m_nSound = kSoundPlain;
        }
        for (int kind = 0; kind < EFFECT_KINDS; ++kind) {
            for (CUIEffect* effect : {m_pOpenEffect[kind], m_pCloseEffect[kind]}) {
                if (effect) effect->FinishListeners().PushBack(Ctl2D::MakeDelegate(this, &CDlgBase::OnEffectEnd));
            }
        }
    }
    if (m_bAltSound) m_nSound = kSoundAlternative;
    PlaySound();
}

void CDlgBase::OnEffectEnd(CUIEffect* effect) {
    for (int kind = 0; kind < EFFECT_KINDS; ++kind) {
        // Each kind counts 0, 1, 2: its opening effect is accepted only at 0 and its closing
        // effect only at 1, so a repeated or early report adds nothing.
        if ((effect == m_pOpenEffect[kind] && m_nFinished[kind] == 0) ||
            (effect == m_pCloseEffect[kind] && m_nFinished[kind] == 1)) {
            ++m_nFinished[kind];
            break;
        }
    }
    int total = 0;
    for (uint8_t count : m_nFinished) total += count;
    if (m_nEffectCount == 0) return;
    // With two effects on, a total of 2 means opened and 4 means closed.
    if (total == m_nEffectCount) {
        m_bOpened = 1;
        // The window pointer is null if the screen was taken while the effects ran.
        if (m_pWindow) m_pWindow->Enable(true);
        Activate();
    } else if (total == 2 * m_nEffectCount) {
        m_bClosed = 1;
    }
}

void CDlgBase::Close() {
    // A dialog that has no window or no effects, or is still opening, closes at once.
    if (m_pWindow != nullptr && m_nEffectCount != 0 && m_bOpened) {
        m_bClosing = 1;
        m_pWindow->Enable(false);
        Deactivate();
        for (int kind = 0; kind < EFFECT_KINDS; ++kind) {
            CUIEffect* effect = m_pCloseEffect[kind];
            // A second Close must not restart an effect that is already running.
            if (m_bEffectOn[kind] && effect != nullptr && !effect->IsRunning()) StartEffect(effect);
        }
    } else {
        m_bClosed = 1;
    }
    PlaySound();
}

bool CDlgBase::IsPress(uint32_t code) { return code == 0 || code == Ctl2D::CTL_CMD_CLICK; }

void CDlgBase::OnCloseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) Close();
}

void CDlgBase::OnFinishClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) SetFinished();
}

void CDlgBase::PlaySound() const {
    if (m_bSilent) return;
    if (CSoundPlayer* player = CSoundPlayer::Instance()) player->PlayEffect(m_nSound, 0, 0);
}
