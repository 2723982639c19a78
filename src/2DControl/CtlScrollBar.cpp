/*
 * Keeps a position between a minimum and a maximum in step with a handle on a track, for vertical
 * and horizontal bars and a slider. Arrow clicks, wheel turns and track presses change the
 * position first; UpdateElement, on finding the change flag set, moves the handle and tells the
 * listeners unless the change is a quiet one. Dragging runs the other way: the handle follows the
 * pointer, the position is read back from its coordinate, and the listeners hear at once. The
 * track has to be set before either conversion, since both scale by its length less the handle's
 * size.
 */
#include "2DControl/CtlScrollBar.h"

#include <cstring>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlDragView.h"
#include "2DControl/XMLInterfacePharse.h"
#include "platform/xml/Xml.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace Ctl2D {

namespace {

constexpr const char* kScrollSource = "CtlScrollBar";

// Lets the hover, pushed and gray pictures fall back to the normal one when the layout leaves them
// out.
const char* PictureOr(const CtlAttrs* attrs, const char* name, const char* fallback) {
    const char* value = FindAttr(attrs, name);
    return value != nullptr ? value : fallback;
}

}  // namespace

CtlAttrs ReadPartAttrs(const plat::CXmlNode& part) {
    CtlAttrs attrs;
    for (const char* name : {"bgnormal", "bghover", "bgpushed", "bggray", "background"}) {
        std::string value;
        // The folder is joined on while reading, so the current picture folder must already be the
        // right one. An absent attribute gets no entry, which is how the part builders can tell
        // that it was left out.
        if (part.GetAttribute(name, value)) attrs[name] = GetCurrentPicFolder() + value;
    }
    return attrs;
}

CtlPartList ReadBarParts(const plat::CXmlNode& element) {
    CtlPartList parts;
    for (plat::CXmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        // Order and repeated names are kept; the Create methods take the first part of each name.
        if (child.HasAttributeMap()) parts.emplace_back(child.Name(), ReadPartAttrs(child));
    }
    return parts;
}

// The maximum is tested last, so it wins if the range is reversed.
int32_t CCtlScrollBar::Clamp(int32_t value) const {
    if (value < m_nMin) value = m_nMin;
    if (value > m_nMax) value = m_nMax;
    return value;
}

void CCtlScrollBar::SetRange(int32_t minimum, int32_t maximum) {
    m_nMin = minimum;
    m_nMax = maximum;
    // Only the number is brought into the new range; no change is flagged here, so this call does
    // not itself move the handle or tell the listeners.
    m_nPos = Clamp(m_nPos);
}

void CCtlScrollBar::SetPos(int32_t position) {
    m_nPos = Clamp(position);
    // A change of the player's still pending is told all the same.
    m_bQuietChange = (m_bChanged == 0 || m_bQuietChange != 0) && !TellsOwnerChanges() ? 1 : 0;
    // Set after the quiet flag, which is worked out from the old value to see whether a change was
    // already pending.
    m_bChanged = 1;
}

void CCtlScrollBar::LineUp() {
    // Less than a full step left ends on the limit: position 3 with step 5 and minimum 0 gives 0.
    m_nPos = m_nPos - m_nLineStep < m_nMin ? m_nMin : m_nPos - m_nLineStep;
    MarkPlayerChange();
}

void CCtlScrollBar::LineDown() {
    m_nPos = m_nPos + m_nLineStep > m_nMax ? m_nMax : m_nPos + m_nLineStep;
    MarkPlayerChange();
}

// Measured along the bar's own axis. Without a handle it is 0, so the travel is then the whole
// track.
int32_t CCtlScrollBar::HandleSize() const {
    if (m_pHandle == nullptr) return 0;
    const plat::RECT& r = m_pHandle->m_rcDisplay;
    return Horizontal() ? r.right - r.left : r.bottom - r.top;
}

float CCtlScrollBar::HandleCoord() const {
    if (m_pHandle == nullptr) return 0.0f;
    return Horizontal() ? m_pHandle->m_fX : m_pHandle->m_fY;
}

void CCtlScrollBar::SetHandleCoord(float value) {
    if (m_pHandle == nullptr) return;
    (Horizontal() ? m_pHandle->m_fX : m_pHandle->m_fY) = value;
}

void CCtlScrollBar::GetPartSize(const char* picture, int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    if (g_pUIPicMgr != nullptr && picture != nullptr) g_pUIPicMgr->GetPicInfo(picture, width, height);
}

int32_t CCtlScrollBar::ValueAlong(float coordinate, bool nearest) const {
    const int32_t start = Horizontal() ? m_nTrackX0 : m_nTrackY0;
    const int32_t end = Horizontal() ? m_nTrackX1 : m_nTrackY1;
    // The handle's coordinate is its near edge, so it can move only over the track less its own
    // size.
    const int32_t travel = end - start - HandleSize();
    // A handle that fills its track has no travel to divide by.
    if (start == end || travel == 0) return -1;
    // On a track from 17 to 183 with a handle of 16 the travel is 150, so coordinate 92 is halfway
    // and gives 50 in a range of 0 to 100.
    const float value = (coordinate - static_cast<float>(start)) / static_cast<float>(travel) *
                            static_cast<float>(m_nMax - m_nMin) +
                        static_cast<float>(m_nMin);
    // Adding a half before the cast rounds a value that is not negative to the nearest whole
    // number; without it the fraction is dropped.
    return static_cast<int32_t>(nearest ? value + 0.5f : value);
}

void CCtlScrollBar::DragAlong(int32_t x, int32_t y) {
    if (m_pHandle == nullptr) return;
    const plat::D3DXVECTOR2 local =
        m_pHandle->ToLocal(plat::D3DXVECTOR2(static_cast<float>(x), static_cast<float>(y)));
    const plat::D3DXVECTOR2 grab = m_pHandle->GetLeftPressPoint();
    // The pointer's place on the handle less the place where it was grabbed is the distance still
    // to move. A handle at 40 grabbed at 5 with the pointer now at 12 goes to 47, so it does not
    // jump under the pointer.
    float coord = HandleCoord() + (Horizontal() ? local.x - grab.x : local.y - grab.y);
    const float start = static_cast<float>(Horizontal() ? m_nTrackX0 : m_nTrackY0);
    const float last = static_cast<float>((Horizontal() ? m_nTrackX1 : m_nTrackY1) - HandleSize());
    // The start is tested last, so a handle longer than its track rests at the start.
    if (coord > last) coord = last;
    if (coord < start) coord = start;
    SetHandleCoord(coord);
    // The clamp also brings the -1 that ValueAlong returns for no travel into the range.
    m_nPos = Clamp(ValueAt(static_cast<int32_t>(m_pHandle->m_fX), static_cast<int32_t>(m_pHandle->m_fY)));
    FireListeners2(m_posListeners, this, m_nPos);
}

void CCtlScrollBar::OnCommand(uint32_t code, CCtlElement* src, uint32_t argument) {
    switch (code) {
    case CTL_CMD_CLICK:
        // The null test matters because a bar may have no arrows: a null source would otherwise
        // equal the null button pointer.
        if (src != nullptr && src == static_cast<CCtlElement*>(m_pULButton)) LineUp();
        else if (src != nullptr && src == static_cast<CCtlElement*>(m_pDRButton)) LineDown();
        break;
    case CTL_CMD_LDRAG:
        // The pointer position comes packed in one number, x in the low 16 bits and y in the high
        // 16: 0x00320064 is x 100, y 50.
        if (src != nullptr && src == static_cast<CCtlElement*>(m_pHandle))
            Drag(static_cast<int32_t>(argument & 0xFFFF), static_cast<int32_t>(argument >> 16));
        break;
    case CTL_CMD_LDRAG_END:
        // A drag leaves the handle wherever the pointer put it; marking the change at its end lets
        // UpdateElement line the handle up with the final position.
        if (src != nullptr && src == static_cast<CCtlElement*>(m_pHandle)) MarkPlayerChange();
        break;
    default:
        break;
    }
}

void CCtlScrollBar::UpdateElement() {
    CCtlStatic::UpdateElement();
    if (!m_bChanged) return;
    // Both flags are cleared before the listeners run, so a position set from inside a listener
    // stays pending for the next update.
    m_bChanged = 0;
    const bool quiet = m_bQuietChange != 0;
    m_bQuietChange = 0;
    const int32_t start = Horizontal() ? m_nTrackX0 : m_nTrackY0;
    const int32_t end = Horizontal() ? m_nTrackX1 : m_nTrackY1;
    // An empty range would divide by zero below; the handle goes to the start and the listeners
    // are not told.
    if (m_nMin == m_nMax) {
        SetHandleCoord(static_cast<float>(start));
        return;
    }
    if (Snaps() && m_nMin <= m_nMax) {
        const int64_t step = m_nPageSize > 0 ? m_nPageSize : 1;
        // Looks for the first stop at or above the position and picks the nearer neighbour, a tie
        // going up. With stops every 10 from 0, 14 becomes 10 and 15 becomes 20. A position beyond
        // the last stop in the range stays as it is. The counter has 64 bits so that it can step
        // past a maximum near the 32-bit limit.
        for (int64_t d = m_nMin; d <= m_nMax; d += step) {
            if (d < m_nPos) continue;
            const int64_t above = d - m_nPos;
            m_nPos = static_cast<int32_t>(above > step - above ? d - step : d);
            break;
        }
    }
    // The inverse of ValueAlong: with the track from 17 to 183, a handle of 16 and a range of 0 to
    // 100, position 50 lands on 92.
    const float coord = static_cast<float>(end - HandleSize() - start) * static_cast<float>(m_nPos - m_nMin) /
                            static_cast<float>(m_nMax - m_nMin) +
                        static_cast<float>(start);
    SetHandleCoord(coord);
    if (!quiet) FireListeners2(m_posListeners, this, m_nPos);
}

bool CCtlScrollBar::WheelStep(const InputEvent& input) {
    if (!m_bWheel || input.type != INPUT_WHEEL) return false;
    // The cast to a signed number keeps the turning direction. A reading of 240 is two notches,
    // which with a line step of 3 takes position 10 to 4; a negative reading raises it.
    const int32_t notches = static_cast<int32_t>(input.param2) / 120;
    m_nPos = Clamp(static_cast<int32_t>(static_cast<int64_t>(m_nPos) - static_cast<int64_t>(notches) * m_nLineStep));
    MarkPlayerChange();
    return false;
}

// Has to run after the parts are made, since a part that is still null gets no listener. The
// arrows and the handle share one handler, which tells them apart by the source pointer.
void CCtlScrollBar::Subscribe() {
    CCtlBase* parts[] = {m_pULButton, m_pDRButton, m_pHandle};
    for (CCtlBase* part : parts) {
        if (part != nullptr)
            part->Listeners<CTL_EVT_COMMAND>().PushBack(MakeDelegateAdj(this, &CCtlElement::OnCommand));
    }
}

bool CCtlScrollBar::MakeArrowButton(CCtlButton*& button, const CtlAttrs* attrs, bool vertical, bool first,
                                    const char* function, int line) {
    // A button that already exists is kept and counts as success.
    if (button != nullptr) return true;
    const char* normal = FindAttr(attrs, "bgnormal");
    // A part that is described has to name its normal picture; one with no description at all
    // passes this check.
    if (attrs != nullptr && normal == nullptr) ThrowError(kScrollSource, line, function, "xml error: bgnormal must be specified");
    if (normal == nullptr) normal = "";
    const char* hover = PictureOr(attrs, "bghover", normal);
    const char* pushed = PictureOr(attrs, "bgpushed", normal);
    const char* gray = PictureOr(attrs, "bggray", normal);
    int32_t w = 0;
    int32_t h = 0;
    GetPartSize(normal, w, h);
    const int32_t bw = m_rcDisplay.right - m_rcDisplay.left;
    const int32_t bh = m_rcDisplay.bottom - m_rcDisplay.top;
    plat::RECT rect{};
    // The rectangle is in the bar's own coordinates, centred across the bar for a picture no wider
    // than it. A 16 by 16 picture on a vertical bar of 20 by 200 gets left 2, with top -16 for the
    // first button and 199 for the second.
    if (vertical) {
        rect.left = static_cast<int32_t>(static_cast<uint32_t>(bw - w) >> 1);
        rect.top = first ? -h : bh - 1;
        rect.right = rect.left + w;
        rect.bottom = first ? 0 : bh - 1 + h;
    } else {
        rect.left = first ? -w : bw;
        rect.top = static_cast<int32_t>(static_cast<uint32_t>(bh - h) >> 1);
        rect.right = first ? 0 : bw + w;
        rect.bottom = rect.top + h;
    }
    auto* made = new CCtlButton;
    if (!made->Create(normal, hover, pushed, gray, hover, &rect, nullptr, this, -1)) {
        delete made;
        return false;
    }
    made->m_bAutoRepeat = 1;
    // Assigned only after creation has succeeded, so a failure leaves the member null.
    button = made;
    return true;
}

bool CCtlScrollBar::MakeHandle(const CtlAttrs* attrs, bool requireBackground, const char* function, int line) {
    if (m_pHandle != nullptr) return true;
    const char* background = FindAttr(attrs, "background");
    // The slider turns this requirement off, while the scroll bars insist on a background whenever
    // the handle is described.
    if (requireBackground && attrs != nullptr && background == nullptr)
        ThrowError(kScrollSource, line, function, "xml error: background must be specified");
    if (background == nullptr) background = "";
    int32_t w = 0;
    int32_t h = 0;
    GetPartSize(background, w, h);
    const int32_t bw = m_rcDisplay.right - m_rcDisplay.left;
    const int32_t bh = m_rcDisplay.bottom - m_rcDisplay.top;
    plat::RECT rect{};
    // The handle starts at the head of the track and is centred across it, so the track must be
    // set by now. A bar that snaps keeps the zero origin from the initialiser.
    if (!Snaps() && Horizontal()) {
        rect.left = m_nTrackX0;
        rect.top = static_cast<int32_t>(static_cast<uint32_t>(bh - h) >> 1);
    } else if (!Snaps()) {
        rect.left = static_cast<int32_t>(static_cast<uint32_t>(bw - w) >> 1);
        rect.top = m_nTrackY0;
    }
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    auto* handle = new CCtlDragView;
    if (!handle->Create(background, &rect, this, -1)) {
        delete handle;
        return false;
    }
    m_pHandle = handle;
    return true;
}

bool CCtlScrollBarV::CreateULButton(const CtlAttrs* attrs) {
    return MakeArrowButton(m_pULButton, attrs, true, true, "Ctl2D::CCtlScrollBarV::CreateULButton", 633);
}
bool CCtlScrollBarV::CreateDRButton(const CtlAttrs* attrs) {
    return MakeArrowButton(m_pDRButton, attrs, true, false, "Ctl2D::CCtlScrollBarV::CreateDRButton", 709);
}
bool CCtlScrollBarV::CreateHandle(const CtlAttrs* attrs) {
    return MakeHandle(attrs, true, "Ctl2D::CCtlScrollBarV::CreateHandle", 784);
}
bool CCtlScrollBarH::CreateULButton(const CtlAttrs* attrs) {
    return MakeArrowButton(m_pULButton, attrs, false, true, "Ctl2D::CCtlScrollBarH::CreateULButton", 256);
}
bool CCtlScrollBarH::CreateDRButton(const CtlAttrs* attrs) {
    return MakeArrowButton(m_pDRButton, attrs, false, false, "Ctl2D::CCtlScrollBarH::CreateDRButton", 332);
}
bool CCtlScrollBarH::CreateHandle(const CtlAttrs* attrs) {
    return MakeHandle(attrs, true, "Ctl2D::CCtlScrollBarH::CreateHandle", 404);
}
// No function name or line is needed, because the check that would report them is switched off.
bool CCtlSlider::CreateHandle(const CtlAttrs* attrs) { return MakeHandle(attrs, false, nullptr, 0); }

bool CCtlScrollBarV::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const CtlPartList* parts,
                            bool arrows) {
    if (!SetPicture(picture, rect)) return false;
    const int32_t height = m_rcDisplay.bottom - m_rcDisplay.top;
    // The track must be known before the handle is placed at its start.
    m_nTrackX0 = 0;
    m_nTrackX1 = m_rcDisplay.right - m_rcDisplay.left;
    m_nTrackY0 = 0;
    m_nTrackY1 = height;
    // Without arrows the track stays the full height set above.
    if (arrows) {
        const CtlAttrs* up = nullptr;
        const CtlAttrs* down = nullptr;
        if (parts != nullptr) {
            for (const auto& [name, attrs] : *parts) {
                // The first part with the name is used and later ones are ignored.
                if (name == "ButtonUL" && up == nullptr) up = &attrs;
                if (name == "ButtonDR" && down == nullptr) down = &attrs;
            }
        }
        if (!CreateULButton(up) || !CreateDRButton(down)) return false;
        const int32_t buttonHeight = m_pULButton->m_rcDisplay.bottom - m_pULButton->m_rcDisplay.top;
        // The upper button's height is taken off at both ends, plus one pixel each. With a height
        // of 200 and a button of 16 the track runs from 17 to 183.
        m_nTrackY0 = buttonHeight + 1;
        m_nTrackY1 = height - (buttonHeight + 1);
    }
    const CtlAttrs* handle = nullptr;
    if (parts != nullptr) {
        for (const auto& [name, attrs] : *parts) {
            if (name == "Handle" && handle == nullptr) handle = &attrs;
        }
    }
    if (!CreateHandle(handle)) return false;
    SetHandleCoord(static_cast<float>(m_nTrackY0));
    Subscribe();
    return AttachAnimation(picture, parent);
}

bool CCtlScrollBarH::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const CtlPartList* parts) {
    if (!SetPicture(picture, rect)) return false;
    const int32_t width = m_rcDisplay.right - m_rcDisplay.left;
    const CtlAttrs* left = nullptr;
    const CtlAttrs* right = nullptr;
    const CtlAttrs* handle = nullptr;
    if (parts != nullptr) {
        for (const auto& [name, attrs] : *parts) {
            if (name == "ButtonUL" && left == nullptr) left = &attrs;
            if (name == "ButtonDR" && right == nullptr) right = &attrs;
            if (name == "Handle" && handle == nullptr) handle = &attrs;
        }
    }
    // Both arrows are required here, and they come before the track because the first one's width
    // sets its ends.
    if (!CreateULButton(left) || !CreateDRButton(right)) return false;
    const int32_t buttonWidth = m_pULButton->m_rcDisplay.right - m_pULButton->m_rcDisplay.left;
    m_nTrackX0 = buttonWidth + 1;
    m_nTrackX1 = width - (buttonWidth + 1);
    m_nTrackY0 = 0;
    m_nTrackY1 = m_rcDisplay.bottom - m_rcDisplay.top;
    if (!CreateHandle(handle)) return false;
    SetHandleCoord(static_cast<float>(m_nTrackX0));
    Subscribe();
    return AttachAnimation(picture, parent);
}

bool CCtlSlider::Create(const char* picture, const plat::RECT* rect, CCtlBase* parent, const CtlAttrs* handle) {
    if (!SetPicture(picture, rect)) return false;
    m_nTrackX0 = 0;
    m_nTrackY0 = 0;
    m_nTrackX1 = m_rcDisplay.right - m_rcDisplay.left;
    m_nTrackY1 = m_rcDisplay.bottom - m_rcDisplay.top;
    // A slider may go without a handle: with no description none is made, and the calls that
    // follow cope with the null pointer.
    if (handle != nullptr && !CreateHandle(handle)) return false;
    SetHandleCoord(0.0f);
    Subscribe();
    return AttachAnimation(picture, parent);
}

// Each kind of bar reads only the coordinate along its own axis; the scroll bars drop the fraction
// and the slider rounds.
int32_t CCtlScrollBarV::ValueAt(int32_t, int32_t y) const { return ValueAlong(static_cast<float>(y), false); }
int32_t CCtlScrollBarH::ValueAt(int32_t x, int32_t) const { return ValueAlong(static_cast<float>(x), false); }
int32_t CCtlSlider::ValueAt(int32_t x, int32_t) const { return ValueAlong(static_cast<float>(x), true); }

namespace {

// A part that is missing or hidden does not count as hit, so the track beneath it can take the
// press.
bool Hits(const CCtlBase* part, plat::D3DXVECTOR2 point) { return part != nullptr && part->IsShown() && part->HitTest(point); }

}  // namespace

// V and H bars: the wheel, then a press on the track pages toward the handle's side; a press on
// the handle's own edge does nothing.
bool CCtlScrollBar::HandleInput(const InputEvent& input) {
    // Runs before the hit test, so a bar with its wheel turned on scrolls wherever the pointer is.
    WheelStep(input);
    const plat::D3DXVECTOR2 point(static_cast<float>(InputX(input)), static_cast<float>(InputY(input)));
    const bool onPart = Hits(m_pULButton, point) || Hits(m_pDRButton, point) || Hits(m_pHandle, point);
    const bool onBar = HitTest(point);
    UpdateHover(input, onBar || onPart);
    // Input on an arrow or the handle counts as not taken by the track; those parts report back
    // through OnCommand.
    if (onPart || !onBar || !CheckFocus()) return false;
    if (input.type != INPUT_LBUTTON_DOWN) return true;
    // The press is turned into the bar's own coordinates, the ones the handle's position is given
    // in.
    const plat::D3DXVECTOR2 local = ToLocal(point);
    const float along = Horizontal() ? local.x : local.y;
    const float handle = HandleCoord();
    // With the handle at 50 and 16 long, a press at 40 goes back a page, one at 70 goes forward a
    // page and one at 60 changes nothing.
    if (along < handle) {
        m_nPos = m_nPos - m_nPageSize < m_nMin ? m_nMin : m_nPos - m_nPageSize;
    } else if (along > handle + static_cast<float>(HandleSize())) {
        m_nPos = m_nPos + m_nPageSize > m_nMax ? m_nMax : m_nPos + m_nPageSize;
    } else {
        return true;
    }
    MarkPlayerChange();
    return true;
}

bool CCtlSlider::HandleInput(const InputEvent& input) {
    const plat::D3DXVECTOR2 point(static_cast<float>(InputX(input)), static_cast<float>(InputY(input)));
    // The handle is left out, so grabbing it does not also jump the position.
    const bool onTrack = HitTest(point) && !Hits(m_pHandle, point);
    UpdateHover(input, onTrack);
    if (!onTrack || !CheckFocus()) return false;
    if (input.type != INPUT_LBUTTON_DOWN) return true;
    const float travel = static_cast<float>(m_nTrackX1 - HandleSize() - m_nTrackX0);
    // With no travel there is nothing to divide by, and the position stays as it was.
    if (travel > 0.0f) {
        const float value = (ToLocal(point).x - static_cast<float>(m_nTrackX0)) / travel *
                                static_cast<float>(m_nMax - m_nMin) +
                            static_cast<float>(m_nMin);
        // A press jumps straight to the value under it instead of paging. With a track of 116, a
        // handle of 16 and a range of 0 to 10, a press at 57 gives 5, the fraction being dropped,
        // and one at 110 gives 11, which is clamped to 10.
        m_nPos = Clamp(static_cast<int32_t>(value));
    }
    MarkPlayerChange();
    return true;
}

}  // namespace Ctl2D
