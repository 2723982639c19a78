/*
 * Turns pointer and key input into button states, and those states into listener calls and one
 * running picture. HandleInput updates the pushed and hovered flags and fires the lists;
 * UpdateElement later adds the timed commands and lets ShowLook choose the picture from the flags.
 * A button's own OnCommand and OnHover sit on the same lists as outside listeners, which is how
 * sounds play and a check box toggles. The combo owns no look: it passes input and updates to its
 * sub-buttons and reports their events again with an index.
 */
#include "2DControl/CtlButton.h"

#include <memory>

#include "2DControl/CtlHost.h"
#include "2DControl/EftAnimation.h"
#include "sound/SoundPlayer.h"
#include "system/LittleEndian.h"
#include "system/PackFile.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace Ctl2D {

namespace {

constexpr uint32_t kKeyEnter = 28;
constexpr uint32_t kKeyPadEnter = 156;
constexpr size_t kMaskHeader = 12;

plat::D3DXVECTOR2 PointOf(const InputEvent& input) {
    return plat::D3DXVECTOR2(static_cast<float>(InputX(input)), static_cast<float>(InputY(input)));
}

// Assembles the word low byte first, whatever the byte order of the machine or the alignment of
// the data: bytes 1, 2, 0, 0 give 513.
uint32_t WordAt(const uint8_t* data) {
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

}  // namespace

bool ParseHitMask(const uint8_t* data, size_t size, std::vector<uint32_t>& words) {
    if (data == nullptr || size < kMaskHeader) return false;
    const uint32_t count = WordAt(data + 4);
    // Dividing the remaining size avoids an overflow that multiplying the count could cause. A
    // file of 20 bytes has room for (20 - 12) / 4 = 2 words, so a count of 3 is refused.
    if (count > (size - kMaskHeader) / 4) return false;
    std::vector<uint32_t> parsed(count);
    for (uint32_t i = 0; i < count; ++i) parsed[i] = WordAt(data + kMaskHeader + 4 * static_cast<size_t>(i));
    // The swap comes after the checks and the reading, so the caller's words change only on
    // success.
    words.swap(parsed);
    return true;
}

CCtlButton::CCtlButton() = default;

bool CCtlButton::Create(const char* normal, const char* hover, const char* pushed, const char* gray,
                        const char* focus, const plat::RECT* rect, const char* mask, CCtlBase* parent,
                        int32_t repeat) {
    if (!SetPicture(normal, rect)) return false;
    const char* looks[4] = {hover, pushed, gray, focus};
    try {
        for (int i = 0; i < 4; ++i) {
            // A missing picture name becomes an empty one, so each of the four slots still gets an
            // animation object.
            m_pStateAni[i] = new CEftAnimation(this, kDefaultFrameMs, looks[i] != nullptr ? looks[i] : "", 0, repeat);
            if (i != kAniHover) m_pStateAni[i]->SetPaused(1);
        }
    } catch (const CVogException& error) {
        LOG_ERROR("Ctl2D::CCtlButton::Create", error.what());
        return false;
    }
    // The result is ignored, so a mask that cannot be loaded does not fail Create. The mask test
    // is on all the same, and with the initial single zero word no point counts as inside.
    if (mask != nullptr) SetHitMask(mask);
    // These name virtual methods, so the override of the actual class runs: for a check box this
    // entry is what toggles it. Calling Create twice would register them twice.
    Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate<CCtlElement>(this, &CCtlElement::OnCommand));
    Listeners<CTL_EVT_HOVER>().PushBack(MakeDelegate<CCtlElement>(this, &CCtlElement::OnHover));
    return CCtlLabel::Create(normal, rect, parent, repeat);
}

void CCtlButton::SetStateAni(const char* setName, int index) {
    if (index < 0 || index > 3 || m_pStateAni[index] == nullptr) return;
    m_pStateAni[index]->SetFrames(FindUiPicFrames(setName != nullptr ? setName : "", false));
}

void CCtlButton::SetStateFrame(const PicRecord& frame, int index) {
    if (index < 0 || index > 3 || m_pStateAni[index] == nullptr) return;
    m_pStateAni[index]->SetFrame(frame);
}

bool CCtlButton::SetHitMask(const char* fileName) {
    // The test goes on before the file is read, so it stays on after a failure and uses the words
    // loaded earlier.
    m_bNoMask = 0;
    std::vector<uint8_t> bytes;
    if (fileName == nullptr || !ReadPackFileBytes(fileName, bytes)) return false;
    if (!ParseHitMask(bytes.data(), bytes.size(), m_mask)) {
        LOG_ERROR("Ctl2D::CCtlButton::SetHitMask", std::string("bad hit mask ") + fileName);
        return false;
    }
    return true;
}

// The rectangle is tested first, then the bit of the local pixel. Rows follow each other without
// padding, so the mask must be as wide as the display rectangle: at width 40, pixel (5, 2) is bit
// 85, which is bit 21 of word 2.
bool CCtlButton::IsInside(plat::D3DXVECTOR2 point) const {
    if (!HitTest(point)) return false;
    if (m_bNoMask) return true;
    const plat::D3DXVECTOR2 local = ToLocal(point);
    const int64_t width = m_rcDisplay.right - m_rcDisplay.left;
    const int64_t x = static_cast<int64_t>(local.x);
    const int64_t y = static_cast<int64_t>(local.y);
    // A negative x or one past the width would otherwise land on a bit of a neighbouring row.
    if (x < 0 || y < 0 || x >= width) return false;
    // A bit beyond the loaded words does not react.
    const uint64_t bit = static_cast<uint64_t>(y * width + x);
    if (bit / 32 >= m_mask.size()) return false;
    return (m_mask[bit / 32] >> (bit % 32) & 1) != 0;
}

// The flags are reset after the listeners return, so a listener must not destroy the button. An
// enter time of -1 means that no command is pending.
void CCtlButton::FireEnterCommand() {
    FireListeners3(Listeners<CTL_EVT_COMMAND>(), CTL_CMD_CLICK, this, 0);
    m_bPushed = 0;
    m_nEnterTime = -1;
}

// Enter only shows the pushed look and starts a clock; the command follows once more than kEnterMs
// have passed, from here on the next input or from UpdateElement. Until then all input is taken,
// and another Enter starts the wait again.
bool CCtlButton::HandleDefaultButton(const InputEvent& input) {
    if (!m_bDefaultButton) return false;
    if (input.type == INPUT_KEY_DOWN && (input.param1 == kKeyEnter || input.param1 == kKeyPadEnter)) {
        m_nEnterTime = static_cast<int32_t>(CtlNow());
        m_bPushed = 1;
        return true;
    }
    if (m_nEnterTime == -1) return false;
    if (CtlNow() - static_cast<uint32_t>(m_nEnterTime) > kEnterMs) FireEnterCommand();
    return true;
}

bool CCtlButton::HandleInput(const InputEvent& input) {
    if (HandleDefaultButton(input)) return true;
    const bool inside = IsInside(PointOf(input));
    UpdateHover(input, inside);
    // Capture keeps a held button receiving moves and the release after the pointer has left it.
    // Without it the code below would drop the pushed state at the edge.
    if (CheckFocus() && (GetCaptureFlag() || inside)) {
        switch (input.type) {
        case INPUT_LBUTTON_DOWN:
            if (!inside) return true;
            // The repeat clock starts with the press, so the first repeat waits a full interval.
            m_nLastRepeat = CtlNow();
            m_bHovered = 0;
            m_bPushed = 1;
            SetCaptureFlag(true);
            FireListeners2(Listeners<CTL_EVT_LPRESS>(), this, 0);
            if (ICtlHost* host = GetCtlHost()) host->SetPressTaken(true);
            return true;
        case INPUT_LBUTTON_UP:
            if (m_bPushed) {
                m_bPushed = 0;
                if (GetFocusElement() == this) SetCaptureFlag(false);
                // A release outside cancels the click: the pushed state is already gone, but no
                // command is fired.
                if (inside) FireListeners3(Listeners<CTL_EVT_COMMAND>(), CTL_CMD_CLICK, this, input.param2);
            }
            return AfterRelease(inside);
        case INPUT_MOUSE_MOVE:
            return EnterMove(m_bPushed != 0);
        default:
            return OtherPointerInput(input, inside);
        }
    }
    // Key releases are reported on this path only; with focus and the pointer inside or captured,
    // the switch above has taken them.
    if (input.type == INPUT_KEY_UP) FireListeners3(Listeners<CTL_EVT_KEYUP>(), input.param1, input.param2, this);
    // The hover list carries 0 for entering and 1 for leaving; the leave is sent only if an enter
    // look was active.
    if (m_bHovered) FireListeners2(Listeners<CTL_EVT_HOVER>(), this, 1);
    m_bHovered = 0;
    m_bPushed = 0;
    return false;
}

// The end of a release: inside, the release list and the hover look; outside, a leave notice.
bool CCtlButton::AfterRelease(bool inside) {
    if (inside) {
        FireListeners2(Listeners<CTL_EVT_LRELEASE>(), this, 0);
        m_bHovered = 1;
    } else {
        FireListeners2(Listeners<CTL_EVT_HOVER>(), this, 1);
    }
    return true;
}

// A move: unless `busy` (pushed or checked) or already hovered, an enter notice.
bool CCtlButton::EnterMove(bool busy) {
    if (busy || m_bHovered) return true;
    FireListeners2(Listeners<CTL_EVT_HOVER>(), this, 0);
    m_bHovered = 1;
    return true;
}

// Right presses and double presses, alike for every button; any other input is taken unused.
bool CCtlButton::OtherPointerInput(const InputEvent& input, bool inside) {
    if (input.type == INPUT_RBUTTON_DOWN && inside && m_bHovered) FireListeners2(Listeners<CTL_EVT_RPRESS>(), this, 1);
    if (input.type == INPUT_LBUTTON_DBLCLK && inside) {
        if (GetFocusElement() == this) SetCaptureFlag(false);
        FireListeners2(Listeners<CTL_EVT_DBLCLICK>(), this, input.param2);
        m_bHovered = 1;
    }
    return true;
}

// The order is disabled, pushed, hovered, normal, and a focus look overrides them all. Everything
// is paused before the chosen animation runs, so two looks never run together.
void CCtlButton::ShowLook() {
    CEftAnimation* normal = m_pAnimation;
    auto pauseAll = [&] {
        for (CEftAnimation* ani : m_pStateAni) {
            if (ani != nullptr) ani->SetPaused(1);
        }
        if (normal != nullptr) normal->SetPaused(1);
    };
    pauseAll();
    CEftAnimation* shown = normal;
    if (m_bDisabled) {
        shown = m_pStateAni[kAniGray];
        // A button disabled under the pointer sends its leave notice here; clearing the flag keeps
        // the notice from repeating at each update.
        if (m_bHovered) {
            FireListeners2(Listeners<CTL_EVT_HOVER>(), this, 1);
            m_bHovered = 0;
        }
    } else if (m_bPushed) {
        shown = m_pStateAni[kAniPushed];
    } else if (m_bHovered) {
        shown = m_pStateAni[kAniHover];
    }
    if (m_nFocusLook != 0) {
        pauseAll();
        shown = m_pStateAni[kAniFocus];
    }
    if (shown != nullptr) shown->SetPaused(0);
}

// The base call goes to CCtlElement and not to CCtlLabel, so a changed font is fetched here first.
void CCtlButton::UpdateElement() {
    if (m_bFontDirty) FetchFont();
    const uint32_t now = CtlNow();
    if (m_bAutoRepeat && m_bPushed && GetCaptureFlag() && GetFocusElement() == this && now - m_nLastRepeat > kRepeatMs) {
        // The clock restarts at the present time, so missed intervals are not made up: an update
        // 350 ms after the last command fires one, not three.
        m_nLastRepeat = now;
        FireListeners3(Listeners<CTL_EVT_COMMAND>(), CTL_CMD_CLICK, this, 0);
    }
    // Completes a pending Enter even when no further input arrives.
    if (m_nEnterTime != -1 && now - static_cast<uint32_t>(m_nEnterTime) > kEnterMs) FireEnterCommand();
    ShowLook();
    CCtlElement::UpdateElement();
}

void CCtlButton::OnCommand(uint32_t, CCtlElement*, uint32_t) {
    if (!m_bCommandSoundOn) return;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(m_nCommandSound);
}

void CCtlButton::OnHover(CCtlElement*, uint32_t state) {
    CSoundPlayer* sound = CSoundPlayer::Instance();
    if (sound == nullptr) return;
    // Entering and leaving have separate switches: a button can stop effects on leave without a
    // hover sound of its own.
    if (state == 0 && m_bHoverSoundOn) sound->PlayEffect(m_nHoverSound);
    if (state == 1 && m_bStopSoundsOnLeave) sound->StopEffects(1);
}

bool CCtl3StateButton::HandleInput(const InputEvent& input) {
    // The click that revealed or enabled the box must not toggle it.
    if (!m_bPrevVisible || m_bPrevDisabled) {
        m_bPrevVisible = 1;
        m_bPrevDisabled = 0;
        return true;
    }
    const bool inside = IsInside(PointOf(input));
    UpdateHover(input, inside);
    if (CheckFocus() && (GetCaptureFlag() || inside)) {
        switch (input.type) {
        case INPUT_LBUTTON_DOWN:
            if (!inside) return true;
            SetCaptureFlag(true);
            if (ICtlHost* host = GetCtlHost()) host->SetPressTaken(true);
            // The box acts on the press, and its own OnCommand on this list does the toggling. The
            // release below therefore only gives up capture and fires no command.
            FireListeners3(Listeners<CTL_EVT_COMMAND>(), CTL_CMD_CLICK, this, input.param2);
            return true;
        case INPUT_LBUTTON_UP:
            if (GetFocusElement() == this) SetCaptureFlag(false);
            return AfterRelease(inside);
        case INPUT_MOUSE_MOVE:
            // A checked box counts as busy, so moving onto it sends no enter notice.
            return EnterMove(m_bChecked != 0);
        default:
            return OtherPointerInput(input, inside);
        }
    }
    if (m_bHovered) FireListeners2(Listeners<CTL_EVT_HOVER>(), this, 1);
    // Unlike the plain button, this leaves m_bPushed alone: it mirrors m_bChecked, and clearing it
    // would lose the checked look as soon as the pointer leaves.
    m_bHovered = 0;
    m_bHover = 0;
    return false;
}

void CCtl3StateButton::OnCommand(uint32_t code, CCtlElement*, uint32_t) {
    if (code != CTL_CMD_CLICK) return;
    SetChecked(!m_bChecked);
    // Sound numbers from 355 up are silent for a check box.
    if (m_nCommandSound < 355 && m_bCommandSoundOn) {
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(m_nCommandSound);
    }
}

// Without a picture manager or a picture name the height is 0, and the buttons are then spaced by
// the interval alone.
int32_t CCtlComboButton::PictureHeight(const char* picture) const {
    int32_t width = 0;
    int32_t height = 0;
    if (g_pUIPicMgr != nullptr && picture != nullptr) g_pUIPicMgr->GetPicInfo(picture, width, height);
    return height;
}

// The count, interval, name, colour and font must be set before this, because they are copied into
// the sub-buttons as these are made.
bool CCtlComboButton::Create(const char* normal, const char* hover, const char* pushed, const char* gray,
                             const char* focus, const plat::RECT* rect, const char* mask, CCtlBase* parent, int32_t) {
    // The combo itself has no picture: only its buttons show.
    if (parent != nullptr) parent->AddChild(this);
    if (rect == nullptr) return false;
    const int32_t step = PictureHeight(normal) + m_nInterval;
    for (int32_t i = 0; i < m_nCount; ++i) {
        auto* button = new CCtlButton;
        button->SetColor(m_dwColor);
        button->Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegate<CCtlElement>(this, &CCtlElement::OnCommand));
        button->Listeners<CTL_EVT_DBLCLICK>().PushBack(MakeDelegate(this, &CCtlComboButton::OnSubDoubleClick));
        button->Listeners<CTL_EVT_RPRESS>().PushBack(MakeDelegate(this, &CCtlComboButton::OnSubRightPress));
        button->Listeners<CTL_EVT_HOVER>().PushBack(MakeDelegate(this, &CCtlComboButton::OnSubHover));
        button->SetName(GetName() + "_" + std::to_string(i));
        button->m_nHoverSound = 229;
        button->m_bHoverSoundOn = 1;
        if (m_nFontWeight == 700) button->SetBold();
        button->SetFontName(m_strFace);
        button->SetFontHeight(m_nFontHeight);
        // Each button takes the given rectangle moved down by whole steps: with a picture 20 high
        // and an interval of 4, the third one sits 48 lower.
        const plat::RECT moved{rect->left, rect->top + i * step, rect->right, rect->bottom + i * step};
        if (!button->Create(normal, hover, pushed, gray, focus, &moved, mask, this, -1)) {
            delete button;
            return false;
        }
        m_buttons.push_back(button);
    }
    return true;
}

// Matches by address, and -1 for a source that is not a sub-button makes the handlers below ignore
// the event.
int32_t CCtlComboButton::IndexOf(const CCtlElement* src) const {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (static_cast<const CCtlElement*>(m_buttons[i]) == src) return static_cast<int32_t>(i);
    }
    return -1;
}

// Replaces the base sound handler: the combo passes the command on by index, and the sound is left
// to the sub-button's own OnCommand.
void CCtlComboButton::OnCommand(uint32_t, CCtlElement* src, uint32_t) {
    const int32_t index = IndexOf(src);
    if (index >= 0) FireListeners2(Listeners<CTL_EVT_SUB_COMMAND>(), this, static_cast<uint32_t>(index));
}

void CCtlComboButton::OnSubDoubleClick(CCtlElement* src, uint32_t) {
    const int32_t index = IndexOf(src);
    if (index >= 0) FireListeners2(Listeners<CTL_EVT_SUB_DBLCLICK>(), this, static_cast<uint32_t>(index));
}

void CCtlComboButton::OnSubRightPress(CCtlElement* src, uint32_t) {
    const int32_t index = IndexOf(src);
    if (index >= 0) FireListeners2(Listeners<CTL_EVT_SUB_RPRESS>(), this, static_cast<uint32_t>(index));
}

void CCtlComboButton::OnSubHover(CCtlElement* src, uint32_t state) {
    const int32_t index = IndexOf(src);
    if (index >= 0) FireListeners3(Listeners<CTL_EVT_SUB_HOVER>(), this, state, static_cast<uint32_t>(index));
}

void CCtlComboButton::SetSubFontHeight(int32_t height) {
    m_nFontHeight = height;
    for (CCtlButton* button : m_buttons) button->SetFontHeight(height);
}

// Creates nothing: it shows and enables the first `count` buttons and turns off the others. Doing
// both matters, since HandleInput tests the disabled state and UpdateElement the shown state.
void CCtlComboButton::SetButtonCount(int32_t count) {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const bool on = static_cast<int32_t>(i) < count;
        m_buttons[i]->Show(on);
        m_buttons[i]->Enable(on);
    }
}

bool CCtlComboButton::HandleInput(const InputEvent& input) {
    // The first enabled button to take the input ends the pass, so at an overlap the earlier one
    // wins.
    for (CCtlButton* button : m_buttons) {
        if (!button->IsDisabled() && button->HandleInput(input)) return true;
    }
    return false;
}

// The base update is not called, since the combo has no picture; a hidden button gets no update,
// so its repeat and Enter clocks stand still.
void CCtlComboButton::UpdateElement() {
    for (CCtlButton* button : m_buttons) {
        if (button->IsShown()) button->UpdateElement();
    }
}

}  // namespace Ctl2D
