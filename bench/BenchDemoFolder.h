// What the benchmarks that run the whole client share: the processor time of the process and the
// demo game in a folder of its own, entered while it lives.
#pragma once

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "DemoFolder.h"
#include "platform/core/Path.h"
#include "platform/core/Registry.h"

// Processor time of the whole process (every thread), in seconds.
inline double BenchProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The demo game written to "<temp>/<tag>-<pid>", made the current folder with its own registry
// file; the folder, the registry and the current folder are given back at the end.
class BenchDemoFolder {
public:
    explicit BenchDemoFolder(const std::string& tag)
        : m_path(std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(getpid()))) {
        std::string error;
        if (!WriteDemoFolder(m_path.string(), &error)) throw std::runtime_error(error);
        m_previous = plat::GetCurrentDirectory();
        plat::SetCurrentDirectory(m_path.string());
        plat::SetRegistryFile((m_path / "registry.ini").string());
    }
    ~BenchDemoFolder() {
        plat::SetRegistryFile("");
        plat::SetCurrentDirectory(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    BenchDemoFolder(const BenchDemoFolder&) = delete;
    BenchDemoFolder& operator=(const BenchDemoFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::string m_previous;
};
