/*
 * Puts a lane engine inside a window and drives it from the window's input, update and draw calls.
 * Create builds the engine before the window; until then the forwarded setters do nothing and the
 * queries return fixed defaults, so engine settings belong after Create. The engine gets the panel
 * as its owner, and the Fire methods pass reports on to the registered listeners.
 */
#include "2DControl/CtlBeatupNote.h"

#include "2DControl/BeatupLane.h"
#include "2DControl/BeatupWorm.h"

namespace Ctl2D {

CCtlBeatupPanel::~CCtlBeatupPanel() {
    // The engine goes first because it was given the factory pointer.
    delete m_pEngine;
    m_pEngine = nullptr;
    delete m_pFactory;
    m_pFactory = nullptr;
    m_bStarted = 0;
}

bool CCtlBeatupPanel::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, int32_t repeat) {
    CreateEngine(rect);
    return CCtlStatic::Create(picture, rect, parent, repeat);
}

bool CCtlBeatupPanel::HandleInput(const InputEvent& input) {
    const bool taken = CCtlStatic::HandleInput(input);
    // The engine gets the record even if the window took it, and whether or not the panel is
    // started; the result is the window's alone.
    if (m_pEngine != nullptr) m_pEngine->OnKey(input);
    return taken;
}

void CCtlBeatupPanel::UpdateElement() {
    // A stopped or hidden panel does not advance its engine.
    if (m_bStarted && m_pEngine != nullptr && IsVisible()) m_pEngine->Update();
}

bool CCtlBeatupPanel::Render(CCtlBase* parent) {
    const bool drew = CCtlStatic::Render(parent);
    // Drawn after the window, so the lanes lie over its picture.
    if (drew && m_bStarted && m_pEngine != nullptr) m_pEngine->Draw();
    return drew;
}

bool CCtlBeatupPanel::LoadNotesFile(const char* name) { return m_pEngine != nullptr && m_pEngine->LoadNotesFile(name); }

bool CCtlBeatupPanel::Build(const uint8_t* grid, int32_t laneCount, int32_t columnCount) {
    return m_pEngine != nullptr && m_pEngine->Build(grid, laneCount, columnCount);
}

void CCtlBeatupPanel::SetSpeed(float speed) {
    if (m_pEngine != nullptr) m_pEngine->SetSpeed(speed);
}

void CCtlBeatupPanel::SetFactor(float factor) {
    if (m_pEngine != nullptr) m_pEngine->SetFactor(factor);
}

void CCtlBeatupPanel::SetColumnWidth(int32_t width) {
    if (m_pEngine != nullptr) m_pEngine->SetColumnWidth(width);
}

void CCtlBeatupPanel::SetColumnHeight(int32_t height) {
    if (m_pEngine != nullptr) m_pEngine->SetColumnHeight(height);
}

int32_t CCtlBeatupPanel::GetColumnWidth() const { return m_pEngine != nullptr ? m_pEngine->GetColumnWidth() : 0; }

int32_t CCtlBeatupPanel::GetColumnHeight() const { return m_pEngine != nullptr ? m_pEngine->GetColumnHeight() : 0; }

// No engine counts as cleared, in line with WormsLeft giving 0.
bool CCtlBeatupPanel::IsCleared() const { return m_pEngine == nullptr || m_pEngine->IsCleared(); }

int32_t CCtlBeatupPanel::WormsLeft() const { return m_pEngine != nullptr ? m_pEngine->WormsLeft() : 0; }

void CCtlBeatupPanel::SetTexEachAni(int32_t frames) {
    if (m_pEngine != nullptr) m_pEngine->SetTexEachAni(frames);
}

void CCtlBeatupPanel::SetTexEachAniRef(int32_t frames) {
    if (m_pEngine != nullptr) m_pEngine->SetTexEachAniRef(frames);
}

void CCtlBeatupPanel::SetAniInterval(uint32_t milliseconds) {
    if (m_pEngine != nullptr) m_pEngine->SetAniInterval(milliseconds);
}

void CCtlBeatupPanel::Start() {
    // Set even without an engine; the null checks in UpdateElement and Render cover that case.
    m_bStarted = 1;
    if (m_pEngine != nullptr) m_pEngine->SetAnimationStart(-1);
}

void CCtlBeatupPanel::ResetFrameTimer() {
    if (m_pEngine != nullptr) m_pEngine->ResetFrameTimer();
}

void CCtlBeatupPanel::FireHit(IBeatupLane* engine, const std::vector<int32_t>& hits) {
    // Listeners receive the address of the caller's vector, so one that keeps the hits must copy
    // them.
    m_hitListeners.Fire(this, engine, &hits);
}

void CCtlBeatupPanel::FireEscaped(IBeatupLane* engine, int32_t lane) { m_escapedListeners.Fire(this, engine, lane); }

void CCtlBeatupPanel::FireKey(IBeatupLane* engine, int32_t lane) { m_keyListeners.Fire(this, engine, lane); }

void CCtlBeatupPanel::FireStep(IBeatupLane* engine, float distance) { m_stepListeners.Fire(this, engine, distance); }

void CCtlBeatupNote::CreateEngine(const plat::RECT* rect) {
    // A repeated call keeps the first engine, along with the geometry from the first rectangle.
    if (m_pEngine != nullptr) return;
    auto* engine = new CBeatupWormLane();
    // Half the width, relative to the panel: edges 100 and 500 give 200. Offsets of 30 and 40 then
    // set hit limits of 170 and 240. A null rectangle centres on 0.
    const float h = rect != nullptr ? static_cast<float>(rect->right - rect->left) * 0.5f : 0.0f;
    engine->SetOrigin(0.0f, 0.0f);
    engine->SetCentre(h);
    engine->SetHitLimits(h - m_fOffsetL, h + m_fOffsetR);
    engine->SetCenterLines(h - m_fCenterLineL, h + m_fCenterLineR);
    engine->SetFactory(m_pFactory);
    engine->SetOwner(this);
    m_pEngine = engine;
}

// Takes positions as the engine uses them, not distances from the centre as SetOffsetL and
// SetOffsetR do.
void CCtlBeatupNote::SetHitLimits(float left, float right) {
    if (m_pEngine != nullptr) m_pEngine->SetHitLimits(left, right);
}

void CCtlBeatupNote::SetCenterLines(float left, float right) {
    if (m_pEngine != nullptr) m_pEngine->SetCenterLines(left, right);
}

void CCtlBeatupWormNoteShow::CreateEngine(const plat::RECT* rect) {
    // The factory must exist before the base call, which hands its pointer to the engine. The
    // panel's destructor deletes it.
    if (m_pFactory == nullptr) m_pFactory = new CBeatupWormFactory();
    CCtlBeatupNote::CreateEngine(rect);
}

}  // namespace Ctl2D
