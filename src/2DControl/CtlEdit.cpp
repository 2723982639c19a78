/*
 * Connects a text engine to the control tree and decides which box receives typing. Two globals
 * express that: the engine class's active engine and g_pFocusedEdit, set together by Create,
 * MakeEditFocused and a press inside the box. Text calls are forwarded to the engine and do
 * nothing before Create has built it.
 */
#include "2DControl/CtlEdit.h"

#include "2DControl/CtlHost.h"
#include "2DControl/CtlLabel.h"
#include "system/FontMgr.h"

namespace Ctl2D {

namespace {
CCtlEdit* g_pFocusedEdit = nullptr;
}

CCtlEdit* GetFocusedEdit() { return g_pFocusedEdit; }
void SetFocusedEdit(CCtlEdit* edit) { g_pFocusedEdit = edit; }

CCtlEdit::CCtlEdit() : m_strFace("宋体") {}

CCtlEdit::~CCtlEdit() {
    // Keeps GetFocusedEdit from returning a destroyed box.
    if (g_pFocusedEdit == this) g_pFocusedEdit = nullptr;
    m_pEngine.reset();
}

bool CCtlEdit::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent) {
    if (!SetPicture(picture, rect)) return false;
    // Only a bold box fetches a font here, so SetBold has to come before Create; otherwise m_hFont
    // stays 0.
    if (m_nFontWeight == 700) {
        m_nFontHeight = 12;
        if (CFontMgr* fonts = CFontMgr::Instance()) m_hFont = fonts->GetFont(m_strFace.c_str(), 0, 12, 700, false);
    }
    m_pEngine = std::make_unique<CEditEngine>(this);
    // The engine works from the box's own corner: a display rectangle {10, 20, 110, 36} becomes
    // {0, 0, 100, 16}.
    const plat::RECT textRect{0, 0, m_rcDisplay.right - m_rcDisplay.left, m_rcDisplay.bottom - m_rcDisplay.top};
    m_pEngine->Create(nullptr, textRect, m_nStyle, m_dwTextColour, m_dwBackColour);
    m_pEngine->SetTextNoCaret(nullptr);
    m_pEngine->SetLimit(m_nLimit);
    m_pEngine->SetCaretColour(0xFFFFFFFF);
    // A new box takes the typing at once, so of several boxes created in a row the last one has
    // it.
    CEditEngine::SetActive(m_pEngine.get());
    g_pFocusedEdit = this;
    if (picture != nullptr && !BuildAnimation(picture, -1)) return false;
    if (parent != nullptr) parent->AddChild(this);
    return true;
}

void CCtlEdit::SetText(const char* text) {
    if (m_pEngine != nullptr) m_pEngine->SetText(text);
}

void CCtlEdit::SetTextNoCaret(const char* text) {
    if (m_pEngine != nullptr) m_pEngine->SetTextNoCaret(text);
}

void CCtlEdit::WipeText() {
    if (m_pEngine != nullptr) m_pEngine->Wipe();
}

std::string CCtlEdit::GetText() const { return m_pEngine != nullptr ? m_pEngine->GetText() : std::string(); }

bool CCtlEdit::IsEditFocused() const { return g_pFocusedEdit == this; }

// The focus is where the typing goes: the box's engine takes the keyboard with it.
void CCtlEdit::MakeEditFocused() {
    if (m_pEngine != nullptr) CEditEngine::SetActive(m_pEngine.get());
    g_pFocusedEdit = this;
}

int32_t CCtlEdit::MeasureText(const std::string& text) const { return TextWidthOf(m_hFont, text); }

void CCtlEdit::DrawLine(const std::string& text, const plat::RECT& rect, uint32_t colour) {
    if (text.empty()) return;
    const uint32_t format = 4 | (m_bSingleLine ? 32u : 0u);
    DrawText(m_hFont, text.c_str(), static_cast<int32_t>(text.size()), &rect, format, colour);
}

bool CCtlEdit::HandleInput(const InputEvent& input) {
    const bool hit = HitTest(plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input))));
    UpdateHover(input, hit);
    CEditEngine* engine = m_pEngine.get();
    // Stands before the focus and hit checks because it concerns presses outside the box: such a
    // press makes the active engine give way, unless its flags include kAlwaysFocus.
    if (input.type == INPUT_LBUTTON_DOWN && !hit && engine != nullptr && CEditEngine::GetActive() == engine &&
        (engine->GetFlags() & CEditEngine::kAlwaysFocus) == 0)
        CEditEngine::ActivateSink();
    if (!CheckFocus() || !hit) return false;
    if (input.type != INPUT_LBUTTON_DOWN) return true;
    CEditEngine::SetActive(engine);
    g_pFocusedEdit = this;
    FireListeners3(Listeners<CTL_EVT_COMMAND>(), 0, this, 0);
    if (ICtlHost* host = GetCtlHost()) host->SetPressTaken(true);
    return true;
}

void CCtlEdit::UpdateElement() {
    CCtlElement::UpdateElement();
    if (m_pEngine != nullptr) m_pEngine->SetEnabled(!m_bDisabled);
}

bool CCtlEdit::Render(CCtlBase* parent) {
    if (!CCtlBase::Render(parent)) return false;
    if (m_pEngine != nullptr) {
        // Passed at each rendering, so SetTextColor also works after Create.
        m_pEngine->SetTextColour(m_dwTextColour);
        m_pEngine->Render(CtlNow());
    }
    return true;
}

}  // namespace Ctl2D
