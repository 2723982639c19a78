#include "platform/shell/Shell.h"

#include <SDL.h>
#include <sys/wait.h>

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
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ShowErrorBox(std::string_view caption, std::string_view gbkText) {
    const std::string text = GbkToUtf8(gbkText);
    const std::string title = GbkToUtf8(caption);
    const char* video = std::getenv("LUMEN_VIDEO");
    const bool headless = video && std::string_view(video) == "null";
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if (headless || !display) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace plat
