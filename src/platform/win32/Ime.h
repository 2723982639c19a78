// The input method's composition as the edit boxes read it: SDL's text-editing events give the
// composition string, and text input that ends a composition is its result string. Both are
// kept in GBK and announced to the focused window with the Windows input-method messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum : uint32_t {
    WM_IME_STARTCOMPOSITION = 0x010D,
    WM_IME_ENDCOMPOSITION = 0x010E,
    WM_IME_COMPOSITION = 0x010F,
};
// The input method's notices (wParam of WM_IME_NOTIFY) about its candidate list.
enum : uint32_t { WM_IME_NOTIFY = 0x0282 };
enum : uint32_t { IMN_CHANGECANDIDATE = 0x0003, IMN_CLOSECANDIDATE = 0x0004, IMN_OPENCANDIDATE = 0x0005 };
// WM_IME_COMPOSITION's lParam: which strings changed.
enum : uint32_t { GCS_COMPSTR = 0x0008, GCS_RESULTSTR = 0x0800 };

// The current strings, at most `capacity` bytes (cut on a character boundary).
std::string ImmGetCompositionString(uint32_t which, size_t capacity = 256);
// Drops the composition (the edit box's text setters cancel it).
void ImmCancelComposition();
bool ImmIsComposing();

// The input method's conversion and sentence modes. Conversion 0 is alphanumeric (keys give plain
// characters); the input method starts in native conversion.
constexpr uint32_t IME_CMODE_NATIVE = 0x0001;
void ImmGetConversionStatus(uint32_t* conversion, uint32_t* sentence);
void ImmSetConversionStatus(uint32_t conversion, uint32_t sentence);

// The candidates the input method offers for the composition, in GBK.
struct CandidateList {
    uint32_t count = 0;
    uint32_t selection = 0;
    uint32_t pageStart = 0;
    uint32_t pageSize = 0;
    std::vector<std::string> candidates;
};
// The open candidate list; false (and `list` untouched) while none is open.
bool ImmGetCandidateList(CandidateList& list);

// Back-end hooks, UTF-8 from SDL. An empty editing text ends the composition. Text input while
// composing is the result: true when it was taken as such (the caller then posts no characters).
void ImeFromBackendEditing(const std::string& utf8);
bool ImeFromBackendText(const std::string& utf8);
// Candidates offered by a back end that reports them (UTF-8): opens or changes the list; an empty
// list closes it. Ending the composition closes it too.
void ImeFromBackendCandidates(const std::vector<std::string>& utf8, uint32_t selection, uint32_t pageStart,
                              uint32_t pageSize);

}  // namespace plat
