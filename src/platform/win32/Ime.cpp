#include "platform/win32/Ime.h"

#include "platform/core/Gbk.h"
#include "platform/win32/Message.h"
#include "platform/win32/Window.h"

namespace plat {

namespace {

struct ImeState {
    std::string composition;
    std::string result;
    bool composing = false;
};

ImeState& State() {
    static ImeState state;
    return state;
}

void Post(uint32_t message, LPARAM flags) {
    if (HWND focus = GetFocus()) PostMessage(focus, message, 0, flags);
}

// The longest prefix of at most `capacity` bytes that ends on a character boundary.
std::string CutGbk(const std::string& text, size_t capacity) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t step = IsGbkLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        if (end + step > capacity) break;
        end += step;
    }
    return text.substr(0, end);
}

}  // namespace

std::string ImmGetCompositionString(uint32_t which, size_t capacity) {
    const ImeState& s = State();
    if (which == GCS_COMPSTR) return CutGbk(s.composition, capacity);
    if (which == GCS_RESULTSTR) return CutGbk(s.result, capacity);
    return {};
}

void ImmCancelComposition() {
    State().composition.clear();
    State().result.clear();
    State().composing = false;
}

bool ImmIsComposing() { return State().composing; }

void ImeFromBackendEditing(const std::string& utf8) {
    ImeState& s = State();
    if (utf8.empty()) {
        if (!s.composing) return;
        s.composition.clear();
        s.composing = false;
        Post(WM_IME_ENDCOMPOSITION, 0);
        return;
    }
    if (!s.composing) {
        s.composing = true;
        s.result.clear();
        Post(WM_IME_STARTCOMPOSITION, 0);
    }
    s.composition = Utf8ToGbk(utf8);
    Post(WM_IME_COMPOSITION, GCS_COMPSTR);
}

bool ImeFromBackendText(const std::string& utf8) {
    ImeState& s = State();
    if (!s.composing) return false;
    s.result = Utf8ToGbk(utf8);
    s.composition.clear();
    Post(WM_IME_COMPOSITION, GCS_RESULTSTR | GCS_COMPSTR);
    s.composing = false;
    Post(WM_IME_ENDCOMPOSITION, 0);
    return true;
}

}  // namespace plat
