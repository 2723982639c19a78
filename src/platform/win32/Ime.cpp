/*
 * Keeps one process-wide record of the input method's state and turns back-end events into changes
 * to it. The ImeFromBackend functions update the strings or candidates and post messages to the
 * focused window, whose handler then reads the state through the Imm functions. The messages are
 * queued, so a handler sees the state as it is when it runs, not as it was when the message was
 * posted.
 */
#include "platform/win32/Ime.h"

#include <utility>

#include "platform/core/Gbk.h"
#include "platform/win32/Message.h"
#include "platform/win32/Window.h"

namespace plat {

namespace {

struct ImeState {
    std::string composition;
    std::string result;
    bool composing = false;
    bool candidatesOpen = false;
    CandidateList candidates;
    uint32_t conversion = IME_CMODE_NATIVE;
    uint32_t sentence = 0;
};

ImeState& ImeStore() {
    static ImeState state;
    return state;
}

// With no focused window the state still changes, but no message goes out. `flags` travels as
// lParam and `notice` as wParam.
void Post(uint32_t message, LPARAM flags, WPARAM notice = 0) {
    if (HWND focus = GetFocus()) PostMessage(focus, message, notice, flags);
}

// Does nothing while no list is open, so one closing gives one notice whichever path leads here.
void CloseCandidates(ImeState& s) {
    if (!s.candidatesOpen) return;
    s.candidatesOpen = false;
    s.candidates = CandidateList{};
    Post(WM_IME_NOTIFY, 0, IMN_CLOSECANDIDATE);
}

}  // namespace

std::string ImmGetCompositionString(uint32_t which, size_t capacity) {
    const ImeState& s = ImeStore();
    if (which == GCS_COMPSTR) return CutGbk(s.composition, capacity);
    if (which == GCS_RESULTSTR) return CutGbk(s.result, capacity);
    return {};
}

// Posts no message. With `composing` cleared, ImeFromBackendText refuses the text that arrives
// next, and its caller handles it as ordinary characters.
void ImmCancelComposition() {
    ImeState& s = ImeStore();
    s.composition.clear();
    s.result.clear();
    s.composing = false;
    s.candidatesOpen = false;
    s.candidates = CandidateList{};
}

void ImmGetConversionStatus(uint32_t* conversion, uint32_t* sentence) {
    const ImeState& s = ImeStore();
    if (conversion) *conversion = s.conversion;
    if (sentence) *sentence = s.sentence;
}

void ImmSetConversionStatus(uint32_t conversion, uint32_t sentence) {
    ImeState& s = ImeStore();
    s.conversion = conversion;
    s.sentence = sentence;
}

bool ImmGetCandidateList(CandidateList& list) {
    const ImeState& s = ImeStore();
    if (!s.candidatesOpen) return false;
    list = s.candidates;
    return true;
}

void ImeFromBackendCandidates(const std::vector<std::string>& utf8, uint32_t selection, uint32_t pageStart,
                              uint32_t pageSize) {
    ImeState& s = ImeStore();
    if (utf8.empty()) {
        CloseCandidates(s);
        return;
    }
    CandidateList list;
    list.count = static_cast<uint32_t>(utf8.size());
    // Out-of-range positions from a back end are pulled into the list.
    list.selection = selection < list.count ? selection : 0;
    // With 5 candidates a pageStart of 7 becomes 0, while 4 stays.
    list.pageStart = pageStart < list.count ? pageStart : 0;
    list.pageSize = pageSize;
    list.candidates.reserve(utf8.size());
    for (const std::string& candidate : utf8) list.candidates.push_back(Utf8ToGbk(candidate));
    // Read before the flag is set below; afterwards a new list could not be told from a changed
    // one.
    const bool opening = !s.candidatesOpen;
    s.candidates = std::move(list);
    s.candidatesOpen = true;
    Post(WM_IME_NOTIFY, 0, opening ? IMN_OPENCANDIDATE : IMN_CHANGECANDIDATE);
}

bool ImmIsComposing() { return ImeStore().composing; }

void ImeFromBackendEditing(const std::string& utf8) {
    ImeState& s = ImeStore();
    if (utf8.empty()) {
        // An empty editing text that follows a result finds nothing composing, so no second end
        // message is posted.
        if (!s.composing) return;
        s.composition.clear();
        s.composing = false;
        CloseCandidates(s);
        Post(WM_IME_ENDCOMPOSITION, 0);
        return;
    }
    if (!s.composing) {
        s.composing = true;
        // The previous result stays readable until here, because its message may be handled after
        // that composition has ended.
        s.result.clear();
        Post(WM_IME_STARTCOMPOSITION, 0);
    }
    s.composition = Utf8ToGbk(utf8);
    Post(WM_IME_COMPOSITION, GCS_COMPSTR);
}

bool ImeFromBackendText(const std::string& utf8) {
    ImeState& s = ImeStore();
    if (!s.composing) return false;
    s.result = Utf8ToGbk(utf8);
    s.composition.clear();
    Post(WM_IME_COMPOSITION, GCS_RESULTSTR | GCS_COMPSTR);
    s.composing = false;
    CloseCandidates(s);
    Post(WM_IME_ENDCOMPOSITION, 0);
    return true;
}

}  // namespace plat
