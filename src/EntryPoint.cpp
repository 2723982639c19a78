#include "EntryPoint.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "StateMgr.h"
#include "VogGameMgr.h"
#include "platform/core/NamedMutex.h"
#include "platform/core/Path.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/shell/Shell.h"
#include "system/RuntimeLog.h"
#include "system/SysRoot.h"
#include "system/UserSettings.h"
#include "state/web/StateWeb.h"

namespace {

constexpr const char* GAME_KEY = "Software\\Tolq\\Lumenstep";
constexpr size_t SERVER_FIELD = 1024;

std::string ProgramFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return plat::GetCurrentDirectory();
    std::string text = exe.string();
    size_t cut = text.find_last_of("\\/");
    return cut == std::string::npos ? text : text.substr(0, cut + 1);
}

// The headless run (tests and benchmarks) ends itself after this many frames.
uint32_t FrameLimitFromEnvironment() {
    const char* frames = std::getenv("LUMEN_FRAMES");
    if (!frames || !*frames) return 0;
    long value = std::strtol(frames, nullptr, 10);
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

void CrashHandler(int signal, siginfo_t* info, void*) {
    // Only async-signal-safe calls: format by hand and write with write(2).
    char line[96];
    int fd = -1;
    if (FILE* file = std::fopen("DefaultLog.xml", "a")) {
        fd = fileno(file);
        int n = std::snprintf(line, sizeof(line), "<ExceptionCode>%08x</ExceptionCode>\n", static_cast<unsigned>(signal));
        if (n > 0) (void)!write(fd, line, static_cast<size_t>(n));
        n = std::snprintf(line, sizeof(line), "<ExceptionAddr>%08x</ExceptionAddr>\n",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr)));
        if (n > 0) (void)!write(fd, line, static_cast<size_t>(n));
        std::fclose(file);
    }
    // The default handling follows: the handler was installed to run once.
    raise(signal);
}

}  // namespace

int ParseCommandLine(const std::string& commandLine, CUserSettings& settings, bool* advertisingRequested) {
    int count = 0;
    size_t pos = 0;
    if (advertisingRequested) *advertisingRequested = false;
    while (true) {
        size_t start = commandLine.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        size_t end = commandLine.find(' ', start);
        if (end == std::string::npos) end = commandLine.size();
        std::string token = commandLine.substr(start, end - start);
        pos = end;
        ++count;
        switch (count) {
            case 1:
                // The address field holds 1,023 characters; a longer token is cut there.
                settings.m_strLoginServer = token.substr(0, SERVER_FIELD - 1);
                break;
            case 2: settings.m_nLoginPort = std::atoi(token.c_str()); break;
            case 3: settings.m_bMovie = std::atoi(token.c_str()) == 1 ? 1 : 0; break;
            case 4: settings.m_byArea = static_cast<uint8_t>(std::atoi(token.c_str())); break;
            default:
                // The advertising library does not exist here; the request is only noted.
                if (token == "-IGA") {
                    if (advertisingRequested) *advertisingRequested = true;
                    return count;
                }
                break;
        }
    }
    return count;
}

bool OpenExitPage() {
    std::optional<std::string> page = plat::RegGetString(plat::RegRoot::CurrentUser, GAME_KEY, EXIT_PAGE_VALUE);
    if (!page || page->empty()) return false;
    return plat::OpenWebPage(*page);
}

namespace {

void ExitPageAtExit() {
    // The browser gets time to start only when a page was really opened.
    if (OpenExitPage()) plat::Sleep(10000);
}

}  // namespace

void InstallCrashFilter() {
    struct sigaction action {};
    action.sa_sigaction = &CrashHandler;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
}

namespace {

// The web screen's three sites beside the advert page; unset by default. A headless run (the null
// video back end) leaves them empty, so it never starts a browser.
void ConfigureWebEndpoints() {
    WebEndpoints& sites = ConfiguredWebEndpoints();
    sites = {};
    const char* video = std::getenv("LUMEN_VIDEO");
    if (video && std::string_view(video) == "null") return;
    auto site = [](const char* value) {
        return plat::RegGetString(plat::RegRoot::CurrentUser, GAME_KEY, value).value_or(std::string());
    };
    sites.registration = site("RegisterSite");
    sites.gameSite = site("GameSite");
    sites.payment = site("PaySite");
}

}  // namespace

int ClientMain(const std::string& commandLine) {
    plat::RegSetString(plat::RegRoot::LocalMachine, GAME_KEY, "Path", ProgramFolder());
    plat::RegSetDword(plat::RegRoot::CurrentUser, "Software\\GNU\\Xvid", "display_status", 0);
    static bool exitPageRegistered = false;
    if (!exitPageRegistered) {
        std::atexit(&ExitPageAtExit);
        exitPageRegistered = true;
    }
    // A second client may run; it only leaves the lock to the first.
    plat::NamedMutex instanceLock("Vogaloria");

    auto settings = std::make_unique<CUserSettings>();
    const int tokens = ParseCommandLine(commandLine, *settings);
    if (auto advert = plat::RegGetString(plat::RegRoot::CurrentUser, GAME_KEY, ADVERT_PAGE_VALUE))
        settings->m_strAdvertPage = *advert;
    ConfigureWebEndpoints();
    std::string errorText;
    int exitStatus = 0;
    if (tokens >= 3) {
        auto root = std::make_unique<CSysRoot>();
        auto game = std::make_unique<CVogGameMgr>();
        root->SetFrameLimit(FrameLimitFromEnvironment());
        const char* shots = std::getenv("LUMEN_SCREENSHOTS");
        root->SetRunScreenshots(shots && std::string_view(shots) == "1");
        if (const char* tour = std::getenv("LUMEN_TOUR"); tour && *tour) {
            std::error_code error;
            const std::filesystem::path path = std::filesystem::absolute(tour, error);
            root->SetTourFile(error ? std::string(tour) : path.string());
        }
        try {
            root->Run();
        } catch (const CVogException& e) {
            errorText = e.what();
        }
        exitStatus = root->GetExitStatus();
        // A clean run leaves no log; a failed tour keeps it, as a fatal error does.
        if (!errorText.empty()) {
            plat::ShowErrorBox("Exception", errorText);
        } else if (exitStatus == 0) {
            std::error_code error;
            std::filesystem::remove(plat::ResolveGamePath("DefaultLog.xml"), error);
        }
        game.reset();
        root.reset();
    }
    settings.reset();
    return exitStatus;
}
