/*
 * Offers the desktop services the program calls: opening web pages, showing errors, naming its own
 * executable, and library and file-dialog calls that always report failure. Web addresses pass
 * IsWebAddress before they reach xdg-open as a single argument. Error texts are converted from GBK
 * to UTF-8, written to stderr and, with a display, also shown in an SDL box.
 */
#include "platform/shell/Shell.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Gbk.h"
#include "platform/shell/Process.h"

namespace plat {

bool IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Control characters and blanks have no place in an address handed to another program.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

bool OpenWebPage(std::string_view url) {
    if (!IsWebAddress(url)) return false;
    const ProcessId pid = SpawnProcess({"xdg-open", std::string(url)});
    if (pid == 0) return false;
    // xdg-open hands the page to the browser and ends; reap it so no zombie is left.
    int status = 0;
    // Blocks until xdg-open ends; only exit code 0 counts as success.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ShowErrorBox(std::string_view caption, std::string_view gbkText) {
    const std::string text = GbkToUtf8(gbkText);
    const std::string title = GbkToUtf8(caption);
    const char* video = std::getenv("LUMEN_VIDEO");
    // LUMEN_VIDEO=null suppresses the box even where a display exists.
    const bool headless = video && std::string_view(video) == "null";
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if (headless || !display) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

uint32_t GetModuleFileNameA(HMODULE, char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) return 0;
    char path[4096];
    // readlink adds no terminator and the loop below copies only n bytes, so the end is written
    // separately.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return 0;
    // Leaves room for the terminator: with size 5, "/opt/game" becomes "\opt" and 4 is returned.
    uint32_t n = static_cast<uint32_t>(length) < size - 1 ? static_cast<uint32_t>(length) : size - 1;
    for (uint32_t i = 0; i < n; ++i) buffer[i] = path[i] == '/' ? '\\' : path[i];
    buffer[n] = '\0';
    return n;
}

HMODULE LoadLibraryA(const char*) { return nullptr; }

void* GetProcAddress(HMODULE, const char*) { return nullptr; }

bool FreeLibrary(HMODULE module) { return module != nullptr; }

// Clears both result fields, so a caller that ignores the false finds no old path.
bool GetOpenFileNameA(OpenFileName& dialog) {
    dialog.file.clear();
    dialog.title.clear();
    return false;
}

uint32_t CommDlgExtendedError() { return 0; }

void MessageBoxA(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
}

}  // namespace plat
