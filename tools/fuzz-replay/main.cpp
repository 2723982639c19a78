// Mutation fuzzing of the replay readers: fuzz-replay [SECONDS [SEED]]
// Starts from replays the client's own writer makes, mutates them and runs every mutant through
// both readers, the rebuild, the playback and the writer, for the given time (default 60 s).
// Built with the test configuration it runs under the address and undefined-behaviour sanitizers.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ReplayFuzz.h"

namespace {

// Applies one to four random changes in a row, each working on the result of the one before. A
// truncation can leave the string empty, so each kind of change checks the length first and does
// nothing when too few bytes are left.
void Mutate(std::string& s, std::mt19937& rng) {
    // A random index below n; the zero for n == 0 avoids a modulo by zero.
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    static const uint32_t kInteresting[] = {0u, 1u, 5u, 6u, 7u, 13u, 255u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u};
    const int count = 1 + static_cast<int>(rng() % 4);
    for (int m = 0; m < count; ++m) {
        switch (rng() % 7) {
            case 0:
                if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
                break;
            case 1:
                if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng());
                break;
            case 2:
                if (!s.empty()) s.resize(pick(s.size()));
                break;
            case 3:
                if (s.size() >= 4) {
                    const uint32_t v = kInteresting[rng() % std::size(kInteresting)];
                    // The last start with room for four bytes is size - 4: for 6 bytes, pick(3)
                    // gives 0 to 2. The value is written low byte first.
                    const size_t at = pick(s.size() - 3);
                    for (int k = 0; k < 4; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>(v >> (8 * k));
                }
                break;
            case 4:
                if (!s.empty()) {
                    const size_t at = pick(s.size()), n = 1 + pick(64);
                    // substr copies up to 64 bytes and stops at the end of the string, so the
                    // insertion doesn't read from the string it is changing.
                    s.insert(at, s.substr(pick(s.size()), n));
                }
                break;
            case 5:
                if (!s.empty()) {
                    const size_t at = pick(s.size());
                    s.erase(at, 1 + pick(32));
                }
                break;
            default:
                // Another version of the same bytes.
                if (s.size() >= 12) {
                    // Always two decimal digits, 00 to 15: 13 becomes '1' and '3'.
                    const unsigned version = rng() % 16;
                    s[10] = static_cast<char>('0' + version / 10);
                    s[11] = static_cast<char>('0' + version % 10);
                }
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u;
    std::mt19937 rng(seed);
    const std::vector<std::string> seeds = ReplayFuzzSeeds();
    long runs = 0, accepted = 0;
    // The unchanged seeds run once, even with a time of 0. They count in accepted but not in runs.
    for (const std::string& s : seeds) accepted += ReplayFuzzOne(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        // A fresh copy, so changes don't pile up from one mutant to the next. The modulo needs at
        // least one seed.
        std::string input = seeds[rng() % seeds.size()];
        Mutate(input, rng);
        accepted += ReplayFuzzOne(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++runs;
    }
    // The seconds printed are those asked for, not those measured.
    std::printf("fuzz-replay: %ld mutants in %.0f s (seed %u), %ld readings accepted, no fault\n", runs, seconds, seed,
                accepted);
    return 0;
}
