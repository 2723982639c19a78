// Facts about the machine for the runtime log's header and its event times: physical memory, the
// local time, the operating system and the processor (CPUID features, vendor, brand index, clock).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Filled by DetectProcessor; all 0 until then.
struct ProcessorInfo {
    int32_t detected = 0;  // 1 once a detection ran to its end
    int32_t mmx = 0;
    int32_t mmx2 = 0;
    int32_t sse = 0;
    int32_t sse2 = 0;
    int32_t amd3DNow = 0;
    int32_t e3DNow = 0;
    int32_t timeStampCounter = 0;
    int32_t htt = 0;         // hyper-threading with at least two logical processors
    int32_t brandIndex = 0;  // CPUID leaf 1, EBX bits 0..7
    int32_t clockSpeed = 0;  // MHz; 0 until measured
    char vendor[13] = {};    // CPUID leaf 0: EBX, EDX, ECX
};

// The operating system in the shape of the Windows version record.
struct OsVersion {
    std::string system;  // "Linux"
    int major = 0;
    int minor = 0;
    std::string name;         // the distribution's name
    int build = 0;
    std::string servicePack;  // the full kernel release
};

// The global processor-information record the log header reads.
ProcessorInfo& GetProcessorInfo();

// Memory in bytes. 64-bit: a modern machine has more than the 4 GiB a u32 can say.
uint64_t GetTotalPhysMemory();
uint64_t GetAvailPhysMemory();
// Thread-safe: the broken-down local time is returned by value.
std::tm GetLocalTimeNow();
OsVersion GetOsVersion();

// Stores EAX, EBX, ECX, EDX of the CPUID leaf, in that order.
void ReadCpuid(uint32_t regs[4], uint32_t leaf);
void DetectProcessor(ProcessorInfo& info);
// Takes the kernel's figure of the clock; only a kernel without one costs the 500 ms probe that
// counts time-stamp ticks over a sleep. Without a counter the clock speed is left alone.
void MeasureCpuMhz(ProcessorInfo& info);
// The first "cpu MHz" line of a /proc/cpuinfo text, whole MHz; 0 when there is none.
int32_t CpuMhzFromCpuInfo(const std::string& cpuinfo);

// Where the probes get their facts. Tests replace members to get a deterministic machine (and to
// skip the half-second clock measurement); an empty member reads the real machine.
struct SysInfoSource {
    std::function<bool()> hasCpuid;
    std::function<void(uint32_t regs[4], uint32_t leaf)> cpuid;
    std::function<int32_t()> kernelCpuMhz;  // 0: the kernel does not say
    std::function<uint64_t()> readTimeStampCounter;
    std::function<void(uint32_t ms)> sleep;
    std::function<uint64_t()> totalPhysMemory;
    std::function<uint64_t()> availPhysMemory;
    std::function<std::tm()> localTime;
    std::function<OsVersion()> osVersion;
};
void SetSysInfoSource(SysInfoSource source);
