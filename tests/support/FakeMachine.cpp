/*
 * Feeds the system-information probes from this object's public fields. The lambdas read the
 * fields when called, so a test may change one after construction and the next probe sees it. They
 * capture `this`, so the destructor has to take the source out before the fields go.
 */
#include "FakeMachine.h"

namespace {

// First character in the lowest byte: "Genu" gives 0x756E6547.
uint32_t Text4(const char* s) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[3])) << 24;
}

}  // namespace

FakeMachine::FakeMachine() {
    // Registers stand as EAX, EBX, ECX, EDX, but the vendor text reads EBX, EDX, ECX, hence "ntel"
    // before "ineI".
    cpuid[0] = {1, Text4("Genu"), Text4("ntel"), Text4("ineI")};
    const uint32_t leaf1Edx = (1u << 23) | (1u << 25) | (1u << 26) | (1u << 4) | (1u << 28);
    cpuid[1] = {0x0F29, 8u | (2u << 16), 0, leaf1Edx};
    cpuid[0x80000000u] = {0x80000004u, 0, 0, 0};
    cpuid[0x80000001u] = {0, 0, 0, 1u << 24};

    // Years count from 1900 and months from 0: 126 and 11 mean December 2026.
    localTime.tm_year = 126;
    localTime.tm_mon = 11;
    localTime.tm_mday = 13;
    localTime.tm_wday = 0;
    localTime.tm_hour = 3;
    localTime.tm_min = 4;
    localTime.tm_sec = 9;

    os = OsVersion{"Linux", 6, 1, "Debian GNU/Linux 12 (bookworm)", 0, "6.1.0-18-amd64"};

    GetProcessorInfo() = ProcessorInfo{};
    SysInfoSource source;
    source.hasCpuid = [this] { return hasCpuid; };
    source.cpuid = [this](uint32_t regs[4], uint32_t leaf) {
        auto it = cpuid.find(leaf);
        for (int i = 0; i < 4; ++i) regs[i] = it == cpuid.end() ? 0 : it->second[i];
    };
    source.kernelCpuMhz = [this] { return kernelMhz; };
    source.readTimeStampCounter = [this] { return counter; };
    // Returns at once: by default a sleep of 100 ms adds 240,000,000 ticks, which is 2400 MHz.
    source.sleep = [this](uint32_t ms) {
        ++sleepCalls;
        counter += ticksPerMs * ms;
    };
    source.totalPhysMemory = [this] { return totalMemory; };
    source.availPhysMemory = [this] { return availMemory; };
    source.localTime = [this] { return localTime; };
    source.osVersion = [this] { return os; };
    SetSysInfoSource(std::move(source));
}

FakeMachine::~FakeMachine() {
    SetSysInfoSource({});
    GetProcessorInfo() = ProcessorInfo{};
}
