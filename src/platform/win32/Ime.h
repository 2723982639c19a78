// The input method's composition as the edit boxes read it: SDL's text-editing events give the
// composition string, and text input that ends a composition is its result string. Both are
// kept in GBK and announced to the focused window with the Windows input-method messages.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

enum : uint32_t {
    WM_IME_STARTCOMPOSITION = 0x010D,
    WM_IME_ENDCOMPOSITION = 0x010E,
    WM_IME_COMPOSITION = 0x010F,
};
// WM_IME_COMPOSITION's lParam: which strings changed.
enum : uint32_t { GCS_COMPSTR = 0x0008, GCS_RESULTSTR = 0x0800 };

// The current strings, at most `capacity` bytes (cut on a character boundary).
std::string ImmGetCompositionString(uint32_t which, size_t capacity = 256);
// Drops the composition (the edit box's text setters cancel it).
void ImmCancelComposition();
bool ImmIsComposing();

// Back-end hooks, UTF-8 from SDL. An empty editing text ends the composition. Text input while
// composing is the result: true when it was taken as such (the caller then posts no characters).
void ImeFromBackendEditing(const std::string& utf8);
bool ImeFromBackendText(const std::string& utf8);

}  // namespace plat
