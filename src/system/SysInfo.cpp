/*
 * Gathers facts about the machine from a replaceable source, or from Linux itself where the source
 * leaves a member empty. Each public probe first takes its own reference to the shared source,
 * then either calls the replacement or falls back to /proc, os-release, uname, cpufreq or the
 * CPUID instruction. Processor detection reads its leaves through ReadCpuid and ends with the
 * clock measurement, which depends on the time-stamp flag found just before. The mutex covers only
 * the exchange of the source pointer, not the processor record.
 */
#include "system/SysInfo.h"

#include "platform/core/Gbk.h"
#include "platform/core/Time.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define LUMEN_HAS_CPUID 1
#endif

namespace {

std::mutex g_sourceMutex;
std::shared_ptr<const SysInfoSource> g_source = std::make_shared<const SysInfoSource>();

// Hands out a counted reference, so a source replaced during a probe lives until that probe is
// done. The replacement functions run without the lock and may therefore call back into the
// probes.
std::shared_ptr<const SysInfoSource> Source() {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    return g_source;
}

// One field of /proc/meminfo in bytes ("MemTotal:  16318040 kB"); 0 when it is not there.
uint64_t MemInfoField(const char* field) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    const size_t fieldLength = std::strlen(field);
    while (std::getline(in, line)) {
        // The colon must follow at once, or a field would also match longer names that begin with
        // it, as "Active" does "Active(anon)". The length is checked before the index is used.
        if (line.compare(0, fieldLength, field) != 0 || line.size() <= fieldLength || line[fieldLength] != ':') continue;
        char* end = nullptr;
        unsigned long long kib = std::strtoull(line.c_str() + fieldLength + 1, &end, 10);
        // The kB of meminfo are units of 1024 bytes: 16318040 gives 16709672960.
        return static_cast<uint64_t>(kib) * 1024u;
    }
    return 0;
}

// PRETTY_NAME of os-release, in GBK like every text of the program.
std::string DistributionName() {
    // The second path is tried only when the first gives no PRETTY_NAME line.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string value = line.substr(12);
            // Takes off one matching pair of quotes. The length test keeps a lone quote from
            // counting as both the opening and the closing one.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return plat::Utf8ToGbk(value);
        }
    }
    return "unknown";
}

OsVersion MachineOsVersion() {
    OsVersion version;
    version.system = "Linux";
    version.name = DistributionName();
    utsname names{};
    if (uname(&names) == 0) {
        version.system = names.sysname;
        version.servicePack = names.release;
        // Reading stops at the first mismatch: "6.8.0-45-generic" gives 6, 8 and 0, while a
        // release with fewer numbers leaves the rest at 0.
        std::sscanf(names.release, "%d.%d.%d", &version.major, &version.minor, &version.build);
    }
    return version;
}

bool MachineHasCpuid() {
#ifdef LUMEN_HAS_CPUID
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

void MachineCpuid(uint32_t regs[4], uint32_t leaf) {
#ifdef LUMEN_HAS_CPUID
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(leaf, a, b, c, d);
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
#else
    (void)leaf;
    // Zero in EAX for leaf 0 makes DetectProcessor give up early.
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
#endif
}

uint64_t MachineTimeStampCounter() {
#ifdef LUMEN_HAS_CPUID
    return __rdtsc();
#else
    return 0;
#endif
}

// The rated clock of cpufreq when the machine has it, else what /proc/cpuinfo shows.
int32_t MachineKernelCpuMhz() {
    std::ifstream rated("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long long kHz = 0;
    // cpufreq counts in kHz, so 3600000 becomes 3600. The range is checked before the narrowing
    // cast, and anything unusable falls through to /proc/cpuinfo.
    if (rated >> kHz && kHz > 0 && kHz / 1000 <= INT32_MAX) return static_cast<int32_t>(kHz / 1000);
    std::ifstream in("/proc/cpuinfo");
    // Files in /proc report no useful size, so the text is read to its end. A file that does not
    // open gives an empty text and thus 0.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return CpuMhzFromCpuInfo(text);
}

bool Bit(uint32_t value, int bit) { return ((value >> bit) & 1u) != 0; }

}  // namespace

ProcessorInfo& GetProcessorInfo() {
    static ProcessorInfo s_info;
    return s_info;
}

uint64_t GetTotalPhysMemory() {
    auto source = Source();
    return source->totalPhysMemory ? source->totalPhysMemory() : MemInfoField("MemTotal");
}

uint64_t GetAvailPhysMemory() {
    auto source = Source();
    if (source->availPhysMemory) return source->availPhysMemory();
    uint64_t available = MemInfoField("MemAvailable");
    return available ? available : MemInfoField("MemFree");  // kernels before 3.14
}

std::tm GetLocalTimeNow() {
    auto source = Source();
    if (source->localTime) return source->localTime();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

OsVersion GetOsVersion() {
    auto source = Source();
    return source->osVersion ? source->osVersion() : MachineOsVersion();
}

void ReadCpuid(uint32_t regs[4], uint32_t leaf) {
    auto source = Source();
    if (source->cpuid) {
        source->cpuid(regs, leaf);
    } else {
        MachineCpuid(regs, leaf);
    }
}

// Only sets flags and never clears one, so it expects a fresh record. If it returns early,
// "detected" keeps its old value.
void DetectProcessor(ProcessorInfo& info) {
    auto source = Source();
    if (!(source->hasCpuid ? source->hasCpuid() : MachineHasCpuid())) return;

    uint32_t regs[4] = {};
    ReadCpuid(regs, 0);
    if (regs[0] == 0) return;
    // Each register holds four characters, lowest byte first: 0x64636261 gives 'a', 'b', 'c', 'd'.
    // The order is EBX, EDX, ECX, which is why regs[3] comes before regs[2].
    for (int i = 0; i < 4; ++i) {
        info.vendor[i] = static_cast<char>(regs[1] >> (8 * i));
        info.vendor[4 + i] = static_cast<char>(regs[3] >> (8 * i));
        info.vendor[8 + i] = static_cast<char>(regs[2] >> (8 * i));
    }
    info.vendor[12] = '\0';

    ReadCpuid(regs, 1);
    if (Bit(regs[3], 23)) info.mmx = 1;
    if (Bit(regs[3], 25)) info.sse = 1;
    if (Bit(regs[3], 26)) info.sse2 = 1;
    if (Bit(regs[3], 4)) info.timeStampCounter = 1;
    info.brandIndex = static_cast<int32_t>(regs[1] & 0xFFu);
    // The feature bit alone is not enough; EBX bits 16 to 23 must also count two or more logical
    // processors. An EBX of 0x00100800 gives 16.
    if (Bit(regs[3], 28) && ((regs[1] >> 16) & 0xFFu) >= 2) info.htt = 1;

    ReadCpuid(regs, 0x80000000u);
    // EAX holds the highest extended leaf, so leaf 0x80000001 is read only if it exists.
    if (regs[0] > 0x80000000u) {
        ReadCpuid(regs, 0x80000001u);
        if (Bit(regs[3], 23)) info.mmx = 1;
        if (Bit(regs[3], 24)) info.mmx2 = 1;
        if (Bit(regs[3], 31)) info.amd3DNow = 1;
        if (Bit(regs[3], 30)) info.e3DNow = 1;
    }

    // Must come after leaf 1, because it does nothing while timeStampCounter is 0.
    MeasureCpuMhz(info);
    info.detected = 1;
}

int32_t CpuMhzFromCpuInfo(const std::string& cpuinfo) {
    size_t at = 0;
    while (at < cpuinfo.size()) {
        size_t end = cpuinfo.find('\n', at);
        if (end == std::string::npos) end = cpuinfo.size();
        const std::string line = cpuinfo.substr(at, end - at);
        at = end + 1;
        if (line.rfind("cpu MHz", 0) != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return 0;
        const double mhz = std::strtod(line.c_str() + colon + 1, nullptr);
        // "cpu MHz : 2593.906" gives 2593. The range test comes before the cast and also turns a
        // NaN into 0. The first such line decides, even when its value is unusable.
        return mhz >= 1.0 && mhz <= INT32_MAX ? static_cast<int32_t>(mhz) : 0;
    }
    return 0;
}

void MeasureCpuMhz(ProcessorInfo& info) {
    if (!info.timeStampCounter) return;
    auto source = Source();
    // Asking the kernel keeps a half-second sleep out of the start-up.
    const int32_t kernelMhz = source->kernelCpuMhz ? source->kernelCpuMhz() : MachineKernelCpuMhz();
    if (kernelMhz > 0) {
        info.clockSpeed = kernelMhz;
        return;
    }
    auto read = [&] { return source->readTimeStampCounter ? source->readTimeStampCounter() : MachineTimeStampCounter(); };
    uint64_t first = read();
    if (source->sleep) {
        source->sleep(500);
    } else {
        plat::Sleep(500);
    }
    uint64_t second = read();
    // Unsigned subtraction of the low halves stays right across one wrap. At 3 GHz the half second
    // gives 1500000000 ticks, and dividing by 500 and 1000 yields 3000 MHz; 32 bits suffice up to
    // about 8589 MHz.
    uint32_t ticks = static_cast<uint32_t>(second) - static_cast<uint32_t>(first);
    info.clockSpeed = static_cast<int32_t>(ticks / 500u / 1000u);
}

void SetSysInfoSource(SysInfoSource source) {
    // Allocated before the lock is taken. Probes already running finish with the source they hold.
    auto next = std::make_shared<const SysInfoSource>(std::move(source));
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(next);
}
