// The base of every 2D dialog: built on the first Process call, opened and closed with timed
// effects on its "WinMainEffect" window and a sound, entered in the UI manager's dialog list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/net/Msg.h"

class CUIEffect;

namespace Ctl2D {
class CCtlBase;
class CCtlElement;
}

class CDlgBase {
public:
    enum EffectKind { EFFECT_ALPHA = 0, EFFECT_ROTATION = 1, EFFECT_SCALE = 2, EFFECT_MOVE = 3, EFFECT_KINDS = 4 };
    static constexpr int kSoundPlain = 234;
    static constexpr int kSoundRotation = 233;
    static constexpr int kSoundAlternative = 235;

    CDlgBase();
    virtual ~CDlgBase();
    CDlgBase(const CDlgBase&) = delete;
    CDlgBase& operator=(const CDlgBase&) = delete;
    // Deleting a dialog tells the UI manager whose destructor runs, so that it closes only the
    // screens that dialog owns. A class that deallocates its own objects allocates them too, so
    // that new and delete of a dialog pair (the optimiser checks that they match); the plain
    // deallocation frees a dialog whose constructor threw, which was never a whole dialog.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
    static void operator delete(CDlgBase* dialog, std::destroying_delete_t);

    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void ClearLayer();
    virtual void Create() {}
    virtual void Update() {}
    virtual void OnMessage(plat::CMsg& msg) { (void)msg; }
    virtual void Spare1() {}
    virtual void Spare2() {}
    // The Escape key's request: fires the close control's command listeners.
    virtual void RequestClose();

    void Process();
    void Close();
    // The owner deletes the dialog on its next frame, without closing effects.
    void SetFinished() { m_bClosed = 1; }
    // Click handlers of close buttons: through the closing effects, or finished at once.
    void OnCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFinishClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // A button's click, or the close request that RequestClose fires with code 0 (not a drag).
    static bool IsPress(uint32_t code);
    void SetEffectFlags(bool alpha, bool scale, bool rotation);
    void PlayOpenEffect();
    void OnEffectEnd(CUIEffect* effect);

    bool IsClosed() const { return m_bClosed != 0; }
    // Its layer was emptied under it: its controls are set aside (they stay alive until it goes)
    // and, when another screen `replaced` it, it has finished and is updated no more.
    void OnScreenTaken(bool replaced);
    bool HasLostScreen() const { return m_bScreenLost != 0; }
    // True while its Create or Update is on the stack.
    bool IsRunning() const;
    bool IsCreated() const { return m_nCreated != 0; }
    bool IsOpened() const { return m_bOpened != 0; }
    // Its opening or closing effects run: the window takes no input meanwhile.
    bool IsOpening() const { return m_nCreated != 0 && m_nEffectCount != 0 && !m_bOpened && !m_bClosed; }
    bool IsClosing() const { return m_bClosing != 0 && !m_bClosed; }
    Ctl2D::CCtlBase* GetWindow() const { return m_pWindow; }
    int GetSound() const { return m_nSound; }

protected:
    uint8_t m_bClosed = 0;
    Ctl2D::CCtlBase* m_pCloseControl = nullptr;
    int32_t m_nCreated = 0;
    uint8_t m_bEffectOn[EFFECT_KINDS] = {};
    Ctl2D::CCtlBase* m_pWindow = nullptr;
    // Opening and closing effect of each kind; they belong to the window's effect list.
    CUIEffect* m_pOpenEffect[EFFECT_KINDS] = {};
    CUIEffect* m_pCloseEffect[EFFECT_KINDS] = {};
    float m_fCloseAlpha = 0.2f;
    float m_fOpenAlpha = 1.0f;
    uint32_t m_nAlphaDuration = 200;
    uint32_t m_nRotateStep = 20;
    float m_fRotateCentreX = 400.0f, m_fRotateCentreY = 300.0f;
    float m_fRotateAngle = 270.0f;
    uint32_t m_nRotateDuration = 200;
    float m_fScaleCentreX = 400.0f, m_fScaleCentreY = 300.0f;
    float m_fSmallScaleX = 0.5f, m_fSmallScaleY = 0.5f;
    float m_fFullScaleX = 1.0f, m_fFullScaleY = 1.0f;
    uint32_t m_nScaleDuration = 200;
    uint32_t m_nMoveStep = 50;
    uint32_t m_nMoveDuration = 1000;
    float m_fMoveStartX = 0.0f, m_fMoveStartY = 0.0f, m_fMoveEndX = 0.0f, m_fMoveEndY = 0.0f;
    int32_t m_nSound = -1;
    uint8_t m_bSilent = 0;
    uint8_t m_bAltSound = 0;
    uint8_t m_nFinished[EFFECT_KINDS] = {};
    uint8_t m_nEffectCount = 0;
    uint8_t m_bOpened = 0;
    uint8_t m_bClosing = 0;
    uint8_t m_bScreenLost = 0;

private:
    void PlaySound() const;
    // Builds the opening and closing effect of a kind and starts the opening one.
    template <class Effect, class Param>
    void MakePair(int kind, const Param& open, const Param& close);
};
