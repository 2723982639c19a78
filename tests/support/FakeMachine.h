// A machine with fixed facts for the system-information probes, so that the runtime log's header
// is the same on every computer and the processor's clock measurement does not sleep for real.
// Installed for the object's life; the processor record starts empty and is emptied again after.
#pragma once

#include "system/SysInfo.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <map>

class FakeMachine {
public:
    FakeMachine();
    ~FakeMachine();
    FakeMachine(const FakeMachine&) = delete;
    FakeMachine& operator=(const FakeMachine&) = delete;

    // Defaults: "GenuineIntel", brand 8 (Pentium IV), MMX SSE SSE2 HTT from leaf 1, MMX2 from
    // 0x80000001, a time-stamp counter running at 2400 MHz; 1 GiB + 5 bytes total, 512 MiB free;
    // Linux 6.1 of "Debian GNU/Linux 12 (bookworm)"; local time Sun Dec 13 03:04:09 2026.
    bool hasCpuid = true;
    std::map<uint32_t, std::array<uint32_t, 4>> cpuid;  // leaf -> EAX, EBX, ECX, EDX (missing: 0s)
    int32_t kernelMhz = 0;  // 0: the kernel gives no figure, so the probe counts ticks
    uint64_t counter = 1000;
    uint64_t ticksPerMs = 2400000;  // the counter advances only while the probe sleeps
    int sleepCalls = 0;
    uint64_t totalMemory = (1ull << 30) + 5;
    uint64_t availMemory = 512ull << 20;
    std::tm localTime{};
    OsVersion os;
};
