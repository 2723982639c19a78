// The replay runner of the test build: every target's seeds and saved crash inputs, so a fault
// once found stays fixed.
//
//   fuzz_replay                     replays everything (CTest runs this)
//   fuzz_replay --list              prints the target names
//   fuzz_replay --write-seeds DIR   writes DIR/<target>/seed-<n> for the fuzzers to start from
//   fuzz_replay TARGET FILE...      runs one target on the given files
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

std::string ReplayReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReplayRun(const FuzzTarget& target, const std::string& bytes) {
    target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const FuzzTarget* ReplayFind(const char* name) {
    for (const FuzzTarget& t : FuzzTargets())
        if (t.name == name) return &t;
    std::fprintf(stderr, "no fuzz target named %s\n", name);
    return nullptr;
}

std::vector<fs::path> ReplayFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

int ReplayAll() {
    size_t seeds = 0, crashes = 0;
    for (const FuzzTarget& target : FuzzTargets()) {
        for (const std::string& seed : target.seeds()) {
            ReplayRun(target, seed);
            ++seeds;
        }
        for (const fs::path& file : ReplayFiles(fs::path(LUMEN_FUZZ_CRASH_DIR) / target.name)) {
            std::printf("%s: %s\n", target.name.c_str(), file.filename().c_str());
            std::fflush(stdout);
            ReplayRun(target, ReplayReadFile(file));
            ++crashes;
        }
        FuzzEndKept();
    }
    std::printf("fuzz replay: %zu targets, %zu seeds, %zu saved crash inputs\n", FuzzTargets().size(), seeds, crashes);
    return 0;
}

int ReplayWriteSeeds(const fs::path& folder) {
    for (const FuzzTarget& target : FuzzTargets()) {
        const fs::path dir = folder / target.name;
        fs::create_directories(dir);
        size_t n = 0;
        for (const std::string& seed : target.seeds()) {
            std::ofstream out(dir / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
            out.write(seed.data(), std::streamsize(seed.size()));
        }
        FuzzEndKept();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Targets change the current folder: paths given here are taken from where the runner started.
    std::vector<fs::path> paths;
    for (int i = 2; i < argc; ++i) paths.push_back(fs::absolute(argv[i]));
    if (argc == 1) return ReplayAll();
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const FuzzTarget& target : FuzzTargets()) std::printf("%s\n", target.name.c_str());
        return 0;
    }
    if (std::strcmp(argv[1], "--write-seeds") == 0 && argc == 3) return ReplayWriteSeeds(paths[0]);
    const FuzzTarget* target = ReplayFind(argv[1]);
    if (!target || argc < 3) return 2;
    for (const fs::path& path : paths) {
        std::printf("%s: %s\n", target->name.c_str(), path.c_str());
        std::fflush(stdout);
        ReplayRun(*target, ReplayReadFile(path));
    }
    // Ended here, while the main thread's own objects (its text converters) still live: the exit
    // handler that would end them runs after those.
    FuzzEndKept();
    return 0;
}
