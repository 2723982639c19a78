/*
 * Routes clipboard text either to SDL or to a string held in memory, choosing anew on each call.
 * The unavailable flag is tested first and so overrides both. The lock covers the in-memory state
 * and is released before SDL's clipboard is used.
 */
#include "platform/win32/Clipboard.h"

#include <SDL2/SDL.h>

#include <mutex>

#include "platform/core/Gbk.h"

namespace plat {

namespace {

struct NullClipboard {
    std::mutex lock;
    std::string text;
    bool hasText = false;
    bool unavailable = false;
};

NullClipboard& Null() {
    static NullClipboard clipboard;
    return clipboard;
}

bool SdlVideoRuns() { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetVideoDriver(0) != nullptr; }

}  // namespace

void SetClipboardUnavailable(bool unavailable) {
    std::lock_guard<std::mutex> guard(Null().lock);
    Null().unavailable = unavailable;
}

bool SetClipboardText(const std::string& gbk) {
    {
        std::lock_guard<std::mutex> guard(Null().lock);
        if (Null().unavailable) return false;
        if (!SdlVideoRuns()) {
            Null().text = gbk;
            Null().hasText = true;
            return true;
        }
    }
    return SDL_SetClipboardText(GbkToUtf8(gbk).c_str()) == 0;
}

bool GetClipboardText(std::string& gbk) {
    {
        std::lock_guard<std::mutex> guard(Null().lock);
        if (Null().unavailable) return false;
        if (!SdlVideoRuns()) {
            // The flag tells an empty text that was stored from no text at all.
            if (!Null().hasText) return false;
            gbk = Null().text;
            return true;
        }
    }
    if (SDL_HasClipboardText() != SDL_TRUE) return false;
    char* utf8 = SDL_GetClipboardText();
    if (utf8 == nullptr) return false;
    gbk = Utf8ToGbk(utf8);
    // SDL hands over an allocated string that the caller must release with SDL_free.
    SDL_free(utf8);
    return true;
}

}  // namespace plat
