/*
 * Starts and ends child processes, either directly through posix_spawnp and kill or through a
 * replaceable launcher. StartProcess and EndProcess copy the launcher's function under g_lock and
 * call it after unlocking, so a slow launcher, or one that sets a new launcher, does not block on
 * the lock.
 */
#include "platform/shell/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <utility>

extern char** environ;

namespace plat {

namespace {

std::mutex g_lock;
ProcessLauncher g_launcher;

void KillAndReap(ProcessId process) {
    // kill with 0 would signal our whole process group and with -1 every process we may signal.
    if (process <= 0) return;
    // Ending the process outright, as the game did; it may already have ended on its own.
    kill(process, SIGKILL);
    int status = 0;
    // Collects the exit status so no zombie stays. The id may then be reused by the system, so end
    // each process only once.
    waitpid(process, &status, 0);
}

}  // namespace

ProcessId SpawnProcess(const std::vector<std::string>& args) {
    if (args.empty() || args[0].empty()) return 0;
    // posix_spawnp wants writable char pointers and a null at the end; the copies must live until
    // it returns.
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
    return pid;
}

void SetProcessLauncher(ProcessLauncher launcher) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_launcher = std::move(launcher);
}

ProcessId StartProcess(const std::vector<std::string>& argv) {
    std::function<ProcessId(const std::vector<std::string>&)> start;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        start = g_launcher.start;
    }
    return start ? start(argv) : SpawnProcess(argv);
}

void EndProcess(ProcessId process) {
    if (process == 0) return;
    std::function<void(ProcessId)> end;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        end = g_launcher.end;
    }
    if (end)
        end(process);
    else
        KillAndReap(process);
}

}  // namespace plat
