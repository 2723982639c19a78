// The libFuzzer entry of one target binary: the one target linked into it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzTarget.h"

namespace {

const FuzzTarget& FuzzOnlyTarget() {
    if (FuzzTargets().size() != 1) {
        std::fprintf(stderr, "a fuzz binary must hold exactly one target\n");
        std::abort();
    }
    return FuzzTargets().front();
}

char* FuzzAbsolute(const char* flag, const char* path) {
    const std::string whole = flag + std::filesystem::absolute(path).string();  // a trailing '/' stays
    return strdup(whole.c_str());
}

}  // namespace

// Targets make their game folder the current folder: the corpus folders, input files and
// artifact paths of the command line are made absolute first, while they mean what was typed.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        char*& arg = (*argv)[i];
        if (arg[0] != '-') {
            arg = FuzzAbsolute("", arg);
            continue;
        }
        for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            const size_t n = std::strlen(flag);
            if (std::strncmp(arg, flag, n) == 0 && arg[n] != '\0') arg = FuzzAbsolute(flag, arg + n);
        }
    }
    if (FuzzOnlyTarget().setup) FuzzOnlyTarget().setup();
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// libFuzzer's own mutations, with the target's work between inputs first: a mutation is not part
// of the time an input is given, so that work cannot pass for a slow input.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    if (FuzzOnlyTarget().between) FuzzOnlyTarget().between();
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzTarget& target = FuzzOnlyTarget();
    target.run(data, size);
    return 0;
}
