// The system clipboard's text, in GBK. With SDL video running it is the desktop clipboard
// (converted to and from UTF-8); otherwise a null back end keeps the text in memory.
#pragma once

#include <string>

namespace plat {

// False when the clipboard cannot be written.
bool SetClipboardText(const std::string& gbk);
// False when there is no text on the clipboard.
bool GetClipboardText(std::string& gbk);
// Tests: make the clipboard fail to open (both calls return false) until cleared.
void SetClipboardUnavailable(bool unavailable);

}  // namespace plat
