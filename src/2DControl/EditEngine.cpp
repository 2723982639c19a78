/*
 * Turns window messages into edits of a GBK text and draws the result through the owner.
 * HandleMessage passes keys, characters and input-method messages to the active engine, which
 * changes m_buffer; UpdateDisplay then copies the buffer and the running composition into
 * m_strDisplay, and wrapping and drawing read that copy. The engines share one registry with the
 * active engine, the sink and the Shift and Ctrl state. Positions are byte offsets, so code that
 * moves one has to step over double-byte characters whole.
 */
#include "2DControl/EditEngine.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "2DControl/CtlHost.h"
#include "platform/core/Gbk.h"
#include "platform/core/Wipe.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Ime.h"

namespace Ctl2D {

namespace {

constexpr uint32_t VK_BACK = 8;
constexpr uint32_t VK_TAB = 9;
constexpr uint32_t VK_RETURN = 13;
constexpr uint32_t VK_SHIFT = 16;
constexpr uint32_t VK_CONTROL = 17;
constexpr uint32_t VK_END = 35;
constexpr uint32_t VK_HOME = 36;
constexpr uint32_t VK_LEFT = 37;
constexpr uint32_t VK_UP = 38;
constexpr uint32_t VK_RIGHT = 39;
constexpr uint32_t VK_DOWN = 40;
constexpr uint32_t VK_DELETE = 46;
constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr int32_t kLineHeight = 12;
constexpr uint32_t kCandidatePage = 9;

struct Engines {
    std::vector<CEditEngine*> registered;  // creation order
    CEditEngine* active = nullptr;
    CEditEngine* sink = nullptr;
    bool shift = false;
    bool ctrl = false;
};

// The registry is built on first use, so an engine constructed during static initialisation
// already finds it.
Engines& All() {
    static Engines engines;
    return engines;
}

bool IsLead(const std::string& text, uint32_t pos) {
    return pos < text.size() && plat::IsGbkLeadByte(static_cast<unsigned char>(text[pos]));
}

}  // namespace

// --- the buffer ---

uint32_t CEditBuffer::Next(uint32_t pos) const {
    // Positions at or past the end give the text's size. A lead byte that is the last byte has no
    // trail and counts as one byte, so the result never passes the end.
    if (pos >= m_strText.size()) return static_cast<uint32_t>(m_strText.size());
    return pos + (IsLead(m_strText, pos) && pos + 1 < m_strText.size() ? 2 : 1);
}

// The start of the character before `pos`, found by walking from the start as the code page does.
uint32_t CEditBuffer::Prev(uint32_t pos) const {
    // Walking backwards would be ambiguous, since a trail byte can have the value of a lead byte
    // or a letter. With a one-byte character at 0, a pair at 1 and 2 and another character at 3,
    // Prev(3) steps 0, 1, 3 and returns 1. The position must not lie past the end: Next stops
    // advancing there and the walk would not finish.
    uint32_t start = 0;
    for (uint32_t i = 0; i < pos;) {
        const uint32_t next = Next(i);
        if (next >= pos) return i;
        start = next;
        i = next;
    }
    return start;
}

void CEditBuffer::StepBack() {
    // The clamp comes first because Prev needs a position inside the text.
    m_nCaret = std::min<uint32_t>(m_nCaret, static_cast<uint32_t>(m_strText.size()));
    if (m_nCaret == 0) return;
    const uint8_t before = static_cast<uint8_t>(m_strText[m_nCaret - 1]);
    if (before == CR) {
        --m_nCaret;
    } else if (before == LF) {
        --m_nCaret;
        // A CR LF pair is stepped over as one break, so Backspace removes both bytes. Only the
        // caret moves here: callers either bring the anchor along or leave it to form a selection.
        if (m_nCaret > 0 && static_cast<uint8_t>(m_strText[m_nCaret - 1]) == CR) --m_nCaret;
    } else {
        m_nCaret = Prev(m_nCaret);
    }
    if (m_nFirstVisible > m_nCaret) m_nFirstVisible = m_nCaret;
}

void CEditBuffer::StepForward() {
    if (m_nCaret >= m_strText.size()) {
        m_nCaret = static_cast<uint32_t>(m_strText.size());
        return;
    }
    const uint8_t at = static_cast<uint8_t>(m_strText[m_nCaret]);
    if (at == LF) {
        ++m_nCaret;
    } else if (at == CR) {
        // Mirrors StepBack: a CR with its LF counts as one step, a lone CR or LF too.
        m_nCaret += m_nCaret + 1 < m_strText.size() && static_cast<uint8_t>(m_strText[m_nCaret + 1]) == LF ? 2 : 1;
    } else {
        m_nCaret = Next(m_nCaret);
    }
}

// The caret may stand on either side of the anchor. With caret 2 and anchor 6, four bytes go from
// offset 2 and both end at 2. Without a selection nothing is erased, but both positions are still
// brought inside the text.
void CEditBuffer::DeleteSelection() {
    const uint32_t from = std::min(m_nCaret, m_nAnchor);
    const uint32_t to = std::min<uint32_t>(std::max(m_nCaret, m_nAnchor), static_cast<uint32_t>(m_strText.size()));
    if (from < to) m_strText.erase(from, to - from);
    m_nCaret = m_nAnchor = std::min<uint32_t>(from, static_cast<uint32_t>(m_strText.size()));
    if (m_nFirstVisible > m_nCaret) m_nFirstVisible = m_nCaret;
}

void CEditBuffer::Insert(const std::string& bytes) {
    // This replaces the selection and also clamps the caret; std::string::insert throws for a
    // position past the end.
    DeleteSelection();
    m_strText.insert(m_nCaret, bytes);
    m_nCaret += static_cast<uint32_t>(bytes.size());
    m_nAnchor = m_nCaret;
}

// The caret goes to the end but the view to the start, so a long text needs ScrollToCaret
// afterwards. SetText gets this by resetting to empty and then calling InsertText.
void CEditBuffer::Reset(const std::string& text) {
    m_strText = text;
    m_nCaret = m_nAnchor = static_cast<uint32_t>(text.size());
    m_nFirstVisible = 0;
}

std::string CEditBuffer::Selected() const {
    const uint32_t from = std::min(m_nCaret, m_nAnchor);
    const uint32_t to = std::min<uint32_t>(std::max(m_nCaret, m_nAnchor), static_cast<uint32_t>(m_strText.size()));
    return from < to ? m_strText.substr(from, to - from) : std::string();
}

// --- registration and activity ---

CEditEngine::CEditEngine(IEditOwner* owner) : m_pOwner(owner) { All().registered.push_back(this); }

// CycleTab and the mouse hit test walk the registered raw pointers, so an engine has to leave the
// list before it is gone.
CEditEngine::~CEditEngine() {
    Engines& all = All();
    std::erase(all.registered, this);
    if (all.sink == this) all.sink = nullptr;
    all.active = all.sink;
}

CEditEngine* CEditEngine::GetActive() { return All().active; }
void CEditEngine::SetActive(CEditEngine* engine) { All().active = engine; }
void CEditEngine::ActivateSink() { All().active = All().sink; }
void CEditEngine::SetSink(CEditEngine* engine) {
    All().sink = engine;
    // The flag keeps Tab and mouse clicks from choosing the sink; it becomes active through
    // ActivateSink or SetActive. An engine replaced as sink keeps its flag.
    if (engine != nullptr) engine->m_nFlags |= kHiddenSink;
}

void CEditEngine::Create(plat::HWND, const plat::RECT& rect, uint32_t flags, uint32_t textColour,
                         uint32_t secondColour) {
    // Typing starts in plain letters; the player switches the input method on when wanted.
    uint32_t conversion = 0;
    uint32_t sentence = 0;
    plat::ImmGetConversionStatus(&conversion, &sentence);
    plat::ImmSetConversionStatus(0, sentence);
    // The sink mark is carried over, since SetSink may have run before Create and the caller's
    // flags would erase it.
    m_nFlags = flags | (m_nFlags & kHiddenSink);
    m_dwTextColour = textColour;
    m_dwSecondColour = secondColour;
    m_dwCaretColour = 0x00FFFFFF;
    // The rectangle has to be set before SetLimit, which works out the capacity from its width.
    m_rcText = rect;
    SetLimit(0);
    m_cPassword = (flags & kPassword) != 0 ? '*' : 0;
    m_nFirstLine = 1;
    // Two pixels of margin go off at the top and bottom: a height of 40 gives (40 - 4) / 12 = 3
    // lines. A lower box still counts one line.
    m_nVisibleLines = std::max<int32_t>(1, (rect.bottom - rect.top - 4) / kLineHeight);
    All().active = this;
}

void CEditEngine::SetLimit(int32_t limit) {
    const int32_t capacity = (m_rcText.right - m_rcText.left - 4) / kAverageCharWidth;
    m_nLimit = m_nLimit < 0 || m_nLimit > capacity ? capacity : limit;
}

// Being the active engine is not enough: the owner must hold the control focus as well. A true
// result also proves that m_pOwner is not null, which the key, character and input-method handlers
// rely on.
bool CEditEngine::Focused() const { return All().active == this && m_pOwner != nullptr && m_pOwner->IsEditFocused(); }

// --- text setters ---

void CEditEngine::CancelComposition() {
    // The platform call names no engine, so callers check that they are active first; an inactive
    // box would otherwise break off what is being composed in another.
    plat::ImmCancelComposition();
    m_buffer.m_strComposition.clear();
    m_buffer.m_candidates.count = 0;
}

// Null counts as empty text and a negative limit as 0. Inserting through InsertText scrolls the
// end of the text into view. No change event is fired, so a listener may set the text without
// calling itself again.
void CEditEngine::SetText(const char* text) {
    const std::string given = text != nullptr ? text : "";
    m_strDisplay = given.substr(0, std::min<size_t>(given.size(), static_cast<size_t>(std::max(m_nLimit, 0))));
    if (All().active == this) CancelComposition();
    m_buffer.Reset("");
    InsertText(m_strDisplay);
    m_nDisplayAnchor = m_nDisplayCaret = static_cast<uint32_t>(m_strDisplay.size());
}

void CEditEngine::SetTextNoCaret(const char* text) {
    const std::string given = text != nullptr ? text : "";
    m_strDisplay = given.substr(0, std::min<size_t>(given.size(), static_cast<size_t>(std::max(m_nLimit, 0))));
    if (All().active == this) CancelComposition();
    // The buffer takes the text on an inactive engine too: it is what the box shows and edits once
    // it is active again (a chat line sent and emptied would come back otherwise).
    m_buffer.Reset("");
    InsertText(m_strDisplay);
    // With the anchor at 0 and the caret at the end the whole text is selected, so the next typed
    // character replaces it.
    m_buffer.m_nAnchor = 0;
    m_nDisplayAnchor = 0;
    m_nDisplayCaret = static_cast<uint32_t>(m_strDisplay.size());
}

void CEditEngine::Wipe() {
    if (All().active == this) CancelComposition();
    // The strings are wiped before Reset, because assigning an empty string may leave the old
    // bytes in its storage.
    for (std::string* text : {&m_buffer.m_strText, &m_buffer.m_strComposition, &m_strDisplay}) plat::WipeString(*text);
    m_buffer.Reset("");
    m_nDisplayAnchor = m_nDisplayCaret = 0;
}

// On the active engine the result includes an unfinished composition, and the refresh may cut the
// buffer to the limit. An inactive engine returns its last display text. The reference is to a
// member, so later edits change what it shows.
const std::string& CEditEngine::GetText() {
    if (All().active == this) UpdateDisplay();
    return m_strDisplay;
}

// Counts whole characters up to the limit: with a limit of 5, three double-byte characters give 4,
// as the third would end at 6.
uint32_t CEditEngine::CutPoint(const std::string& text) const {
    const uint32_t limit = static_cast<uint32_t>(std::max(m_nLimit, 0));
    uint32_t end = 0;
    while (end < text.size()) {
        const uint32_t step = IsLead(text, end) && end + 1 < text.size() ? 2 : 1;
        if (end + step > limit) break;
        end += step;
    }
    return end;
}

void CEditEngine::UpdateDisplay() {
    std::string display = m_buffer.m_strText;
    const uint32_t caret = std::min<uint32_t>(m_buffer.m_nCaret, static_cast<uint32_t>(display.size()));
    // The composition goes only into the copy. The buffer gets the text once the input method
    // delivers its result.
    if (!m_buffer.m_strComposition.empty()) display.insert(caret, m_buffer.m_strComposition);
    const uint32_t limit = static_cast<uint32_t>(std::max(m_nLimit, 0));
    if (display.size() > limit) {
        const uint32_t cut = CutPoint(display);
        display.resize(cut);
        // The buffer is cut only if its own text is too long. At a limit of 10, 8 bytes of text
        // with a 4-byte composition shorten just the display. With 12 one-byte characters, caret
        // 12 and first visible 3, the cut is 10 and 2 bytes go: caret and anchor become 10 and the
        // first visible byte 1.
        if (m_buffer.m_strText.size() > cut) {
            const uint32_t removed = static_cast<uint32_t>(m_buffer.m_strText.size()) - cut;
            m_buffer.m_strText.resize(cut);
            if (cut < m_buffer.m_nCaret) {
                m_buffer.m_nCaret = m_buffer.m_nAnchor = cut;
                m_buffer.m_nFirstVisible = m_buffer.m_nFirstVisible > removed ? m_buffer.m_nFirstVisible - removed : 0;
            }
            m_buffer.m_nAnchor = std::min(m_buffer.m_nAnchor, cut);
        }
    }
    m_strDisplay = display;
    m_nDisplayAnchor = std::min(m_buffer.m_nAnchor, limit);
    m_nDisplayCaret = std::min(m_buffer.m_nCaret, limit);
}

// --- editing ---

void CEditEngine::ScrollToCaret(uint32_t target) {
    const int32_t width = m_rcText.right - m_rcText.left;
    if (m_pOwner == nullptr) return;
    // The view moves forward by whole characters until the text before the target fits. With 6
    // pixels a character, a width of 60 and the target at 14, it stops at 4. It never moves back
    // here; StepBack, DeleteSelection and Home do that.
    while (m_buffer.m_nFirstVisible < target &&
           m_pOwner->MeasureText(m_buffer.m_strText.substr(m_buffer.m_nFirstVisible, target - m_buffer.m_nFirstVisible)) > width)
        m_buffer.m_nFirstVisible = m_buffer.Next(m_buffer.m_nFirstVisible);
}

void CEditEngine::InsertText(const std::string& bytes) {
    m_buffer.Insert(bytes);
    ScrollToCaret(m_buffer.m_nCaret);
}

void CEditEngine::Copy() {
    // Without a selection the clipboard keeps what it had.
    if (!m_buffer.HasSelection()) return;
    plat::SetClipboardText(m_buffer.Selected());
}

void CEditEngine::Paste() {
    std::string text;
    if (!plat::GetClipboardText(text)) return;
    // The limit is not checked here: HandleMessage cuts the text after HandleKey returns.
    InsertText(text);
}

void CEditEngine::HandleKey(uint32_t key) {
    Engines& all = All();
    CEditBuffer& b = m_buffer;
    // With Shift down only the caret moves and the anchor stays, which makes or extends the
    // selection. Shift is tested before Ctrl, so Ctrl+Shift+C copies nothing.
    if (all.shift) {
        switch (key) {
        case VK_END:
            b.m_nCaret = static_cast<uint32_t>(b.m_strText.size());
            ScrollToCaret(b.m_nCaret);
            break;
        case VK_HOME:
            b.m_nCaret = b.m_nFirstVisible = 0;
            break;
        case VK_LEFT:
            b.StepBack();
            break;
        case VK_RIGHT:
            b.StepForward();
            ScrollToCaret(b.m_nCaret);
            break;
        default:
            break;
        }
        return;
    }
    if (all.ctrl) {
        if (key == 'C') Copy();
        else if (key == 'V') Paste();
        else if (key == 'X') {
            // The copy has to come first, as the deletion collapses the selection it reads.
            Copy();
            b.DeleteSelection();
        } else {
            return;
        }
        m_pOwner->FireChange();
        return;
    }
    switch (key) {
    case VK_END:
        b.m_nCaret = static_cast<uint32_t>(b.m_strText.size());
        ScrollToCaret(b.m_nCaret);
        b.m_nAnchor = b.m_nCaret;
        break;
    case VK_HOME:
        b.m_nCaret = b.m_nAnchor = b.m_nFirstVisible = 0;
        break;
    case VK_LEFT:
        b.StepBack();
        b.m_nAnchor = b.m_nCaret;
        break;
    case VK_RIGHT:
        b.StepForward();
        ScrollToCaret(b.m_nCaret);
        b.m_nAnchor = b.m_nCaret;
        break;
    case VK_DELETE:
        // Without a selection, stepping the caret away from the anchor selects the next character,
        // which DeleteSelection then removes. With the caret at the end nothing is selected and
        // nothing goes.
        if (!b.HasSelection()) b.StepForward();
        b.DeleteSelection();
        break;
    default:
        break;
    }
}

// Takes one byte at a time, so a double-byte character arrives in two calls. Control bytes other
// than Backspace insert nothing, so Enter adds no line break.
void CEditEngine::HandleChar(uint8_t c) {
    if (c == VK_BACK) {
        if (!m_buffer.HasSelection()) m_buffer.StepBack();
        m_buffer.DeleteSelection();
    } else if (c >= 32) {
        InsertText(std::string(1, static_cast<char>(c)));
    }
    // A lead byte waits for its trail: the listeners hear of whole characters only (a filter
    // reading half a character would spoil it).
    if (m_bTrailNext == 0) m_pOwner->FireChange();
}

void CEditEngine::HandleIme(uint32_t message, plat::WPARAM notice, plat::LPARAM flags) {
    switch (message) {
    case plat::WM_IME_NOTIFY:
        if (notice == plat::IMN_OPENCANDIDATE || notice == plat::IMN_CHANGECANDIDATE) {
            plat::CandidateList list;
            if (plat::ImmGetCandidateList(list)) {
                // The page is held to nine candidates even if the input method offers more.
                list.pageSize = std::min<uint32_t>(list.pageSize, kCandidatePage);
                m_buffer.m_candidates = std::move(list);
            }
        } else if (notice == plat::IMN_CLOSECANDIDATE) {
            m_buffer.m_candidates.count = 0;
        }
        break;
    case plat::WM_IME_STARTCOMPOSITION:
        // The selection goes as soon as composing starts, so the composition is displayed in its
        // place.
        m_buffer.DeleteSelection();
        break;
    case plat::WM_IME_ENDCOMPOSITION:
        m_buffer.m_strComposition.clear();
        break;
    case plat::WM_IME_COMPOSITION:
        if ((flags & plat::GCS_COMPSTR) != 0) m_buffer.m_strComposition = plat::ImmGetCompositionString(plat::GCS_COMPSTR);
        // One message can carry both flags, so this is tested on its own and not as an alternative
        // to the composition text.
        if ((flags & plat::GCS_RESULTSTR) != 0) {
            const std::string result = plat::ImmGetCompositionString(plat::GCS_RESULTSTR);
            if (!result.empty()) {
                InsertText(result);
                m_pOwner->FireChange();
            }
        }
        break;
    default:
        break;
    }
}

void CEditEngine::CycleTab() {
    Engines& all = All();
    auto& list = all.registered;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    const size_t start = static_cast<size_t>(it - list.begin());
    // Tries the engines after this one in creation order, wrapping round and leaving itself out:
    // from index 2 of three it tries 0, then 1. If none can take the focus, the active engine
    // stays.
    for (size_t k = 1; k < list.size(); ++k) {
        CEditEngine* e = list[(start + k) % list.size()];
        if (e->m_bEnabled && (e->m_nFlags & kHiddenSink) == 0 && e->m_pOwner != nullptr && e->m_pOwner->IsEditUsable()) {
            all.active = e;
            e->m_pOwner->MakeEditFocused();
            return;
        }
    }
}

bool CEditEngine::HandleMessage(uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam) {
    Engines& all = All();
    const ICtlHost* host = GetCtlHost();
    const bool modal = host != nullptr && host->IsModalOpen();
    // The window stays open while a modal screen waits for its answer.
    if (message == plat::WM_CLOSE) return modal && !all.registered.empty();
    // Shift and Ctrl are followed before the focus test, so their state is also right when a key
    // went down while no edit box had the focus.
    if (message == plat::WM_KEYDOWN || message == plat::WM_KEYUP) {
        if (wParam == VK_SHIFT) all.shift = message == plat::WM_KEYDOWN;
        if (wParam == VK_CONTROL) all.ctrl = message == plat::WM_KEYDOWN;
    }
    const bool ime = message == plat::WM_IME_STARTCOMPOSITION || message == plat::WM_IME_COMPOSITION ||
                     message == plat::WM_IME_ENDCOMPOSITION;
    CEditEngine* e = all.active;
    if (e == nullptr || !e->m_bEnabled || !e->Focused()) {
        // Tab brings the focus back to the active engine's control when it has lost it.
        if (message == plat::WM_CHAR && wParam == VK_TAB && e != nullptr && e->m_pOwner != nullptr)
            e->m_pOwner->MakeEditFocused();
        return false;
    }
    CEditBuffer& b = e->m_buffer;
    const uint32_t limit = static_cast<uint32_t>(std::max(e->m_nLimit, 0));
    if (ime || message == plat::WM_IME_NOTIFY) {
        // Input-method text needs room for a double-byte character, or a selection to replace.
        if ((e->m_nFlags & kNoIme) == 0 && (b.m_strText.size() + 2 <= limit || b.HasSelection()))
            e->HandleIme(message, wParam, lParam);
        return ime;  // the notices go on to the window
    }
    switch (message) {
    case plat::WM_KEYDOWN: {
        if (modal) return true;
        const uint32_t key = static_cast<uint32_t>(wParam);
        // Ctrl keys are blocked in these boxes: a password cannot be copied out, and pasted text
        // cannot get past the digit filter.
        const bool guarded = (e->m_nFlags & (kPassword | kDigitsOnly)) != 0;
        if (!(all.ctrl && guarded)) {
            // Up and Down need the wrapped lines, so they go to MoveLine and not to HandleKey. A
            // single-line box ignores them.
            if (key == VK_UP || key == VK_DOWN) {
                if (!e->m_bSingleLine) e->MoveLine(key == VK_UP ? -1 : 1, all.shift);
                return false;
            }
            if (b.m_strText.size() > limit) {
                // Text that came in past the limit (an input-method result) is cut back on a
                // character boundary; the key itself is not handled.
                e->UpdateDisplay();
                b.Reset(e->m_strDisplay);
            } else {
                e->HandleKey(key);
                // A paste can pass the limit: 8 bytes plus 5 pasted make 13, cut to 10 at a limit
                // of 10 if a character ends there. Reset leaves the caret at the end.
                if (b.m_strText.size() > limit) b.Reset(b.m_strText.substr(0, e->CutPoint(b.m_strText)));
            }
        }
        if (key == VK_RETURN && e->m_pOwner != nullptr) e->m_pOwner->FireEnter();
        return false;
    }
    case plat::WM_CHAR: {
        uint8_t c = static_cast<uint8_t>(wParam);
        if (c == VK_TAB) {
            if ((e->m_nFlags & kAlwaysFocus) == 0) e->CycleTab();
            return false;
        }
        // The trail byte of a lead byte that was refused must not land on its own.
        if (e->m_bDropTrail) {
            e->m_bDropTrail = 0;
            if (c >= 0x40) return true;
        }
        // A trail byte may look like an ASCII letter: case modes apply to whole characters only.
        const bool trail = e->m_bTrailNext != 0;
        // A byte in trail position opens no new pair, even if its value is in the lead range; two
        // double-byte characters set the flag to 1, 0, 1, 0. HandleChar reads it to hold back the
        // change event after a lead byte.
        e->m_bTrailNext = !trail && plat::IsGbkLeadByte(c) ? 1 : 0;
        if (!trail && c >= 32 && c <= 127) {
            const uint32_t mode = e->m_nFlags & (kUpperCase | kLowerCase | kDigitsOnly);
            if (mode == kUpperCase && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
            else if (mode == kLowerCase && c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c + 32);
            else if (mode == kDigitsOnly && (c < '0' || c > '9')) return true;
        }
        // Text already over the limit takes nothing but Backspace.
        if (b.m_strText.size() > limit) {
            if (c == VK_BACK) e->HandleChar(c);
            return true;
        }
        if (c != VK_BACK && !b.HasSelection()) {
            if (b.m_strText.size() == limit) return false;
            if (plat::IsGbkLeadByte(c) && b.m_strText.size() + 2 > limit) {
                e->m_bDropTrail = 1;
                e->m_bTrailNext = 0;
                return true;
            }
        }
        e->HandleChar(c);
        return false;
    }
    case plat::WM_LBUTTONDOWN: {
        if ((e->m_nFlags & kAlwaysFocus) != 0) return false;
        // The words are read as signed, since coordinates left of or above the window are
        // negative.
        const int32_t x = static_cast<int16_t>(lParam & 0xFFFF);
        const int32_t y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
        for (CEditEngine* other : all.registered) {
            const plat::RECT& r = other->m_rcText;
            if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
            if (other->m_bEnabled && (other->m_nFlags & kHiddenSink) == 0) all.active = other;
            // The first engine under the point ends the search even if it cannot be chosen. Only
            // the active engine changes; the owner's focus is not touched here.
            break;
        }
        return false;
    }
    default:
        return false;
    }
}

// --- several lines ---

void CEditEngine::Wrap() {
    // Fills m_lines with byte lengths that include each line's break and add up to the text's
    // size. A text ending in a break gets an empty last line, and an empty text one line of length
    // 0. The owner must not be null.
    m_lines.clear();
    const std::string& text = m_strDisplay;
    const uint32_t n = static_cast<uint32_t>(text.size());
    const int32_t available = m_rcText.right - m_rcText.left - 7;
    auto width = [&](uint32_t from, uint32_t to) { return m_pOwner->MeasureText(text.substr(from, to - from)); };
    uint32_t lineStart = 0;
    uint32_t wordStart = 0;  // the line's start counts as a word start
    bool armed = false;      // a blank was seen: the next ASCII byte starts a word
    uint32_t i = 0;
    auto newLine = [&](uint32_t end) {
        m_lines.push_back(end - lineStart);
        lineStart = wordStart = end;
        armed = false;
    };
    while (i < n) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c == CR || c == LF) {
            const uint32_t size = c == CR && i + 1 < n && static_cast<uint8_t>(text[i + 1]) == LF ? 2 : 1;
            i += size;
            newLine(i);
            continue;
        }
        if (IsLead(text, i) && i + 1 < n) {
            // A break is allowed before any double-byte character. The test i > lineStart lets the
            // first character of a line stay even if it is too wide; without it the loop would add
            // empty lines forever.
            if (i > lineStart && width(lineStart, i + 2) > available) {
                newLine(i);
                continue;
            }
            i += 2;
            armed = false;
            // This marks that no word can be moved whole: ASCII text right after a double-byte
            // character is broken where it stops fitting, until a blank starts a new word.
            wordStart = lineStart;
            continue;
        }
        const bool blank = c == ' ' || c == '\t';
        // An ASCII byte after a blank starts a word, also when it is the byte that does not fit.
        if (armed && !blank && c < 128) {
            wordStart = i;
            armed = false;
        }
        if (i > lineStart && width(lineStart, i + 1) > available) {
            // The word moves whole to the next line unless it started the line.
            newLine(!blank && wordStart > lineStart ? wordStart : i);
            continue;
        }
        if (blank) armed = true;
        ++i;
    }
    m_lines.push_back(n - lineStart);
}

int32_t CEditEngine::SetTextAndLayout(const plat::RECT& rect, const std::string& text) {
    m_rcText = rect;
    m_strDisplay = text;
    // Without an owner nothing can be measured, so the earlier lines stay.
    if (m_pOwner != nullptr) Wrap();
    return m_bSingleLine ? 1 : static_cast<int32_t>(m_lines.size());
}

void CEditEngine::MoveLine(int32_t direction, bool extend) {
    // The lines must match the current text, so display and wrapping are renewed before the caret
    // is looked up.
    UpdateDisplay();
    Wrap();
    CEditBuffer& b = m_buffer;
    const uint32_t caret = std::min<uint32_t>(b.m_nCaret, static_cast<uint32_t>(m_strDisplay.size()));
    size_t line = 0;
    uint32_t start = 0;
    // A caret on the border of two lines belongs to the later one.
    while (line + 1 < m_lines.size() && caret >= start + m_lines[line]) {
        start += m_lines[line];
        ++line;
    }
    const int64_t target = static_cast<int64_t>(line) + direction;
    if (m_lines.size() < 2 || target < 0 || target >= static_cast<int64_t>(m_lines.size())) return;
    // The column is counted in bytes. In "hello", "ab", "world" on three lines, moving down from
    // offset 4 reaches the line at 6, whose length without the break is 2, so the caret lands at
    // 8.
    const uint32_t column = caret - start;
    uint32_t targetStart = 0;
    for (int64_t k = 0; k < target; ++k) targetStart += m_lines[static_cast<size_t>(k)];
    uint32_t length = m_lines[static_cast<size_t>(target)];
    // The column stops before the line's break, a CR LF pair as one.
    if (length > 0 && static_cast<uint8_t>(m_strDisplay[targetStart + length - 1]) == LF) --length;
    if (length > 0 && static_cast<uint8_t>(m_strDisplay[targetStart + length - 1]) == CR) --length;
    const uint32_t wanted = targetStart + std::min(column, length);
    uint32_t pos = targetStart;
    while (pos < wanted) {
        const uint32_t next = pos + (IsLead(m_strDisplay, pos) && pos + 1 < m_strDisplay.size() ? 2 : 1);
        if (next > wanted) break;  // never land inside a double-byte character
        pos = next;
    }
    b.m_nCaret = pos;
    if (!extend) b.m_nAnchor = pos;
}

void CEditEngine::DrawLines(const std::string& shown, const plat::RECT& area, bool focused, uint32_t nowMs) {
    Wrap();
    // Keep the caret's line in view.
    uint32_t start = 0;
    int32_t caretLine = 1;
    uint32_t caretStart = 0;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        if (m_nDisplayCaret >= start && (m_nDisplayCaret < start + m_lines[k] || k + 1 == m_lines.size())) {
            caretLine = static_cast<int32_t>(k) + 1;
            caretStart = start;
            break;
        }
        start += m_lines[k];
    }
    if (caretLine < m_nFirstLine) m_nFirstLine = caretLine;
    if (caretLine >= m_nFirstLine + m_nVisibleLines) m_nFirstLine = caretLine - m_nVisibleLines + 1;
    const auto [selectedFrom, selectedTo] = Highlighted(focused, nowMs);
    start = 0;
    int32_t y = area.top;
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const int32_t number = static_cast<int32_t>(k) + 1;
        if (number >= m_nFirstLine && number < m_nFirstLine + m_nVisibleLines) {
            DrawRun(shown, start, start + m_lines[k], selectedFrom, selectedTo,
                    {area.left + 3, y, area.right, y + kLineHeight}, focused);
            if (focused && number == caretLine && (nowMs / 500) % 2 == 0) {
                // Offsets into the display text also fit the masked text, because the mask has one
                // character per byte.
                const int32_t x = m_rcText.left + 1 + m_pOwner->MeasureText(shown.substr(caretStart, m_nDisplayCaret - caretStart));
                m_pOwner->DrawLine("|", {x, y, area.right, y + kLineHeight}, m_dwCaretColour);
            }
            y += kLineHeight;
        }
        start += m_lines[k];
    }
}

// --- drawing ---

std::pair<uint32_t, uint32_t> CEditEngine::Highlighted(bool focused, uint32_t nowMs) const {
    // The end can lie past a display text that was cut at the limit; DrawRun clamps it.
    const uint32_t from = std::min(m_nDisplayAnchor, m_nDisplayCaret);
    uint32_t to = std::max(m_nDisplayAnchor, m_nDisplayCaret);
    // Without a selection, the composition blinks highlighted with the caret.
    if (focused && from == to && !m_buffer.m_strComposition.empty() && (nowMs / 500) % 2 == 0)
        to = from + static_cast<uint32_t>(m_buffer.m_strComposition.size());
    return {from, to};
}

void CEditEngine::DrawRun(const std::string& shown, uint32_t first, uint32_t end, uint32_t selectedFrom,
                          uint32_t selectedTo, const plat::RECT& rect, bool focused) {
    // For a run from 10 to 20 and a selection from 5 to 14, bytes 10 to 14 are highlighted. A
    // selection from 2 to 6 clamps to 10 and 10, so the run is drawn plain.
    const uint32_t from = std::clamp(selectedFrom, first, end);
    const uint32_t to = std::clamp(selectedTo, first, end);
    if (from >= to) {
        m_pOwner->DrawLine(shown.substr(first, end - first), rect, m_dwTextColour);
        return;
    }
    auto x = [&](uint32_t pos) { return rect.left + m_pOwner->MeasureText(shown.substr(first, pos - first)); };
    // The box is filled before the text, which it would otherwise cover.
    m_pOwner->FillBox({x(from), rect.top, x(to), rect.bottom}, focused ? 0xFF9CBADE : 0xFFAEAEA1);
    m_pOwner->DrawLine(shown.substr(first, from - first), rect, m_dwTextColour);
    m_pOwner->DrawLine(shown.substr(from, to - from), {x(from), rect.top, rect.right, rect.bottom}, 0xFF000000);
    m_pOwner->DrawLine(shown.substr(to, end - to), {x(to), rect.top, rect.right, rect.bottom}, m_dwTextColour);
}

void CEditEngine::Render(uint32_t nowMs) {
    if (m_pOwner == nullptr) return;
    // An inactive engine keeps drawing its last display text.
    if (All().active == this) UpdateDisplay();
    // A password box never shows its text, only one mask character per byte.
    const std::string shown = m_cPassword != 0 ? std::string(m_strDisplay.size(), m_cPassword) : m_strDisplay;
    const plat::RECT area{m_rcText.left + 2, m_rcText.top + 2, m_rcText.right - 2, m_rcText.bottom - 2};
    const bool focused = Focused() && m_bEnabled;
    if (!m_bSingleLine) {
        DrawLines(shown, area, focused, nowMs);
        return;
    }
    const uint32_t first = std::min<uint32_t>(m_buffer.m_nFirstVisible, static_cast<uint32_t>(shown.size()));
    const int32_t width = m_rcText.right - m_rcText.left;
    uint32_t end = first;
    // Takes whole characters from the first visible one while they fit the width, so no half
    // character is drawn at the right edge.
    while (end < shown.size()) {
        const uint32_t next = IsLead(shown, end) && end + 1 < shown.size() ? end + 2 : end + 1;
        if (m_pOwner->MeasureText(shown.substr(first, next - first)) > width) break;
        end = next;
    }
    const auto [selectedFrom, selectedTo] = Highlighted(focused, nowMs);
    const int32_t left = area.left + 3;
    DrawRun(shown, first, end, selectedFrom, selectedTo, {left, area.top, area.right, area.bottom}, focused);
    // The caret shows for the first half of every second: at 1200 ms, 1200 / 500 is 2 and it is
    // drawn, at 1700 ms it is 3 and not.
    if (focused && (nowMs / 500) % 2 == 0) {
        // The caret's left edge: the text rectangle's left + 1 + the shown text before the caret.
        const uint32_t caret = std::clamp(m_nDisplayCaret, first, end);
        const int32_t caretX = m_rcText.left + 1 + m_pOwner->MeasureText(shown.substr(first, caret - first));
        m_pOwner->DrawLine("|", {caretX, area.top, area.right, area.bottom}, m_dwCaretColour);
    }
}

}  // namespace Ctl2D
