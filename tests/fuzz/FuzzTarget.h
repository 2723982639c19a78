// The fuzz targets: one per reader of outside input (files of the game folder, server messages).
// Each target file registers itself with LUMEN_FUZZ_TARGET(run, seeds[, setup[, between]]); its name is the file's name without
// "Fuzz" and ".cpp", in lower case (FuzzArchive.cpp is "archive"). Built two ways: each file into
// its own libFuzzer binary (LUMEN_FUZZ=ON, clang), and all of them into the replay runner of the
// test build, which feeds every target its seeds and the crash inputs saved under crashes/<name>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A few valid inputs of a target, made by the project's own writers.
using FuzzSeeds = std::vector<std::string>;

struct FuzzTarget {
    std::string name;
    // Must never crash, overrun, leak or hang, whatever the bytes; the failures a reader is built to
    // raise are caught inside.
    void (*run)(const uint8_t* data, size_t size);
    FuzzSeeds (*seeds)();
    // Optional: builds what the target keeps (FuzzKeep) before the first input is timed.
    void (*setup)();
    // Optional: the fuzz binary calls it before each new input, outside the time libFuzzer gives
    // an input (a kept client started anew, which takes longer than any input may).
    void (*between)();
};

std::vector<FuzzTarget>& FuzzTargets();

struct FuzzRegistration {
    FuzzRegistration(const char* file, void (*run)(const uint8_t*, size_t), FuzzSeeds (*seeds)(),
                     void (*setup)() = nullptr, void (*between)() = nullptr);
};

#define LUMEN_FUZZ_JOIN2(a, b) a##b
#define LUMEN_FUZZ_JOIN(a, b) LUMEN_FUZZ_JOIN2(a, b)
#define LUMEN_FUZZ_TARGET(...) \
    static const FuzzRegistration LUMEN_FUZZ_JOIN(g_fuzzRegistration, __COUNTER__)(__FILE__, __VA_ARGS__)

// An input cut into parts, for targets that read several files or fields: every part but the
// last is a u16 length (little-endian) and that many bytes (fewer where the input ends); the last
// part takes what is left.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    std::string Part();
    std::string Rest();
    uint8_t Byte();
    uint16_t U16();
    uint32_t U32();
    bool Empty() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The input that FuzzInput cuts into these parts again (every part but the last length-prefixed).
std::string FuzzJoin(std::initializer_list<std::string_view> parts);
std::string FuzzU16(uint16_t value);
std::string FuzzU32(uint32_t value);

// The process's game folder: a fresh temporary folder, made the current folder by the first call
// and removed when the process ends. Targets write the files they feed in there.
const std::string& FuzzGameFolder();
// Writes `bytes` as `relative` (a '/' path) inside the game folder, creating its folders.
void FuzzWriteFile(std::string_view relative, std::string_view bytes);
// The bytes of a file of the game folder (empty when missing), for seeds written by a writer.
std::string FuzzReadFile(std::string_view relative);

// An object a target keeps for the whole run (a device, a started client), made at first use. The
// replay runner ends every kept object after each target, so the next one starts from nothing;
// a fuzz binary ends them when it exits.
void FuzzAtEnd(std::function<void()> end);
void FuzzEndKept();

template <class T>
T& FuzzKeep() {
    static T* kept = nullptr;
    if (!kept) {
        kept = new T();
        FuzzAtEnd([] {
            delete kept;
            kept = nullptr;
        });
    }
    return *kept;
}
