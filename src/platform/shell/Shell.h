// What stands in for opening web pages, the fatal-error and plain message boxes, the open-file
// dialog and loading outside libraries on demand. No outside library the game may load exists on
// this platform: loading always fails, so callers take their "library missing" path.
#pragma once
#include <cstdint>
#include <string>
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

using HMODULE = void*;

// The running program's file name, '\' separated like the Win32 call gives it; 0 when it cannot
// be told, else the length (cut to size - 1).
uint32_t GetModuleFileNameA(HMODULE module, char* buffer, uint32_t size);
HMODULE LoadLibraryA(const char* path);
void* GetProcAddress(HMODULE module, const char* name);
bool FreeLibrary(HMODULE module);

// The fields of the open-file dialog the callers fill.
struct OpenFileName {
    std::string filter;
    uint32_t filterIndex = 0;
    std::string defaultExt;
    uint32_t flags = 0;
    std::string file;   // the chosen path on success
    std::string title;  // the chosen file's name on success
};
constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;

// There is no desktop file chooser: the player always cancels (false, no extended error).
bool GetOpenFileNameA(OpenFileName& dialog);
uint32_t CommDlgExtendedError();

// A box with an OK button and no owner: the text is written to the program's standard error
// stream (GBK bytes as they are), as nothing waits for the answer.
void MessageBoxA(const std::string& text, const std::string& caption);

}  // namespace plat
