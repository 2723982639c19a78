// What stands in for opening web pages and the fatal-error message box.
#pragma once
#include <string_view>

namespace plat {

// Opens an http or https address in the desktop browser (xdg-open, started directly with the
// address as its one argument: no shell ever reads it). Anything else is refused. True when the
// browser could be started.
bool OpenWebPage(std::string_view url);
bool IsWebAddress(std::string_view url);

// Shows a GBK text with its caption as an error: a message box where a display exists, stderr
// otherwise (and always when LUMEN_VIDEO=null).
void ShowErrorBox(std::string_view caption, std::string_view gbkText);

}  // namespace plat
