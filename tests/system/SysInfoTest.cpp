/*
 * Checks the memory, operating system and processor texts against exact strings, then runs
 * processor detection on a FakeMachine whose CPUID registers, tick counter and kernel clock figure
 * stand in for the hardware. A detection test constructs the machine first, changes the registers
 * it cares about, calls DetectProcessor or MeasureCpuMhz and reads the fields of its ProcessorInfo
 * back. The count of sleeps tells whether the clock was measured or came from elsewhere. The last
 * test goes back to the real machine, so it can check only loose bounds.
 */
#include "system/LogXml.h"
#include "system/SysInfo.h"

#include "FakeMachine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MemoryText, PartsAppearOnlyWhenNotZero) {
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    // MB is the largest unit, so 1 GB plus 5 bytes reads 1024MB and 5Byte, with the zero KB part
    // left out. Each part brings its own blank on both sides, which gives two blanks between
    // parts, and zero bytes give an empty text.
    const Case cases[] = {
        {(1ull << 30) + 5, " 1024MB  5Byte "},
        {512ull << 20, " 512MB "},
        {1023, " 1023Byte "},
        {0, ""},
        {1048575, " 1023KB  1023Byte "},  // one byte short of the MB part
        {(3ull << 20) + (7 << 10), " 3MB  7KB "},
        {16ull << 30, " 16384MB "},      // past what 32 bits can hold
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMemoryText(c.bytes), c.text) << c.bytes;
}

TEST(OsText, WindowsVersionsByPlatform) {
    struct Case {
        WindowsPlatform platform;
        int major, minor;
        uint32_t build;
        const char* servicePack;
        const char* text;
    };
    // Platform and version together pick the name: 4.0 is WinNT 4.0 on one platform and Win95 on
    // the other, and an unlisted pair such as 6.1 falls back to an unknown text for its platform.
    // For Win9x the build 0x040003B6 is cut to 0x03B6, which is 950. The escaped question marks in
    // the last row keep the compiler from reading a trigraph.
    const Case cases[] = {
        {WindowsPlatform::WinNT, 5, 1, 2600, "Service Pack 3", "Windows 5.1 (WinXP) build 2600 [Service Pack 3]"},
        {WindowsPlatform::WinNT, 5, 0, 2195, "", "Windows 5.0 (Win2000) build 2195 []"},
        {WindowsPlatform::WinNT, 4, 0, 1381, "Service Pack 6", "Windows 4.0 (WinNT 4.0) build 1381 [Service Pack 6]"},
        {WindowsPlatform::WinNT, 6, 1, 7601, "", "Windows 6.1 (unknown NT-based) build 7601 []"},
        {WindowsPlatform::Win9x, 4, 0, 0x040003B6, " C", "Windows 4.0 (Win95) build 950 [ C]"},  // low 16 bits
        {WindowsPlatform::Win9x, 4, 10, 2222, "", "Windows 4.10 (Win98) build 2222 []"},
        {WindowsPlatform::Win9x, 4, 90, 3000, "", "Windows 4.90 (WinME) build 3000 []"},
        {WindowsPlatform::Win9x, 4, 3, 1, "", "Windows 4.3 (unknown 9x-based) build 1 []"},
        {WindowsPlatform::Other, 3, 1, 0, "", "Windows 3.1 (?\?\?) build 0 []"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatWindowsOsText(c.platform, c.major, c.minor, c.build, c.servicePack), c.text);
    }
    // Outside Windows the same pattern is filled straight from the record, with the distribution
    // name in the parentheses and the kernel release in the brackets.
    EXPECT_EQ(FormatOsText(OsVersion{"Linux", 6, 1, "Debian GNU/Linux 12 (bookworm)", 76, "6.1.0-18-amd64"}),
              "Linux 6.1 (Debian GNU/Linux 12 (bookworm)) build 76 [6.1.0-18-amd64]");
}

TEST(CpuText, FamilyByBrandIndex) {
    // Several indices share one name, and the gaps 0, 5 and 13 as well as values from 16 up must
    // give Unknown.
    const std::pair<int, const char*> cases[] = {
        {1, "Intel Celeron"},        {10, "Intel Celeron"},         {2, "Intel Pentium III"},
        {4, "Intel Pentium III"},    {3, "Intel Pentium III Xeon"}, {6, "Intel Mobile Pentium III-M"},
        {7, "Intel Mobile Celeron"}, {15, "Intel Mobile Celeron"},  {8, "Intel Pentium IV"},
        {9, "Intel Pentium IV"},     {11, "Intel Xeon"},            {12, "Intel Xeon MP"},
        {14, "Intel Mobile Pentium IV-M"}, {0, "Unknown"},          {5, "Unknown"},
        {13, "Unknown"},             {16, "Unknown"},               {255, "Unknown"},
    };
    for (const auto& [index, text] : cases) EXPECT_EQ(CpuFamilyText(index), text) << index;
}

TEST(CpuText, FeaturesInFixedOrder) {
    ProcessorInfo info;
    EXPECT_EQ(CpuFeatureText(info), "");
    // The flags are set in another order than they are printed, which shows that the order comes
    // from CpuFeatureText.
    info.htt = 1;
    info.mmx = 1;
    info.sse2 = 1;
    EXPECT_EQ(CpuFeatureText(info), " MMX  SSE2  HTT");
    info.mmx2 = info.sse = info.amd3DNow = info.e3DNow = 1;
    EXPECT_EQ(CpuFeatureText(info), " MMX  MMX2  SSE  SSE2  3DNow  E3DNow  HTT");
}

TEST(DetectProcessor, ReadsTheCpuidLeaves) {
    FakeMachine machine;
    // Register 3 is EDX. Assigning the whole word leaves the other extended feature bits clear,
    // which is why mmx2 is expected to stay 0 below.
    machine.cpuid[0x80000001u][3] = (1u << 31) | (1u << 30) | (1u << 23);  // 3DNow, E3DNow, MMX
    machine.cpuid[1][3] &= ~(1u << 23);                                      // MMX only from the extended leaf
    ProcessorInfo info;
    DetectProcessor(info);
    EXPECT_EQ(info.detected, 1);
    EXPECT_STREQ(info.vendor, "GenuineIntel");
    EXPECT_EQ(info.brandIndex, 8);
    EXPECT_EQ(info.mmx, 1);
    EXPECT_EQ(info.mmx2, 0);
    EXPECT_EQ(info.sse, 1);
    EXPECT_EQ(info.sse2, 1);
    EXPECT_EQ(info.amd3DNow, 1);
    EXPECT_EQ(info.e3DNow, 1);
    EXPECT_EQ(info.timeStampCounter, 1);
    EXPECT_EQ(info.htt, 1);
    // 1,200,000,000 ticks over the 500 ms sleep.
    EXPECT_EQ(info.clockSpeed, 2400);
    // One sleep means the clock came from the timed probe, and that the probe ran only once.
    EXPECT_EQ(machine.sleepCalls, 1);
}

TEST(DetectProcessor, HyperThreadingNeedsTwoLogicalProcessors) {
    FakeMachine machine;
    // Register 1 is EBX: the low byte 8 is the brand index and bits 16 to 23 hold the logical
    // processor count, here 1. The HTT bit in EDX is left as it was, so the count alone must turn
    // htt off.
    machine.cpuid[1][1] = 8u | (1u << 16);
    ProcessorInfo info;
    DetectProcessor(info);
    EXPECT_EQ(info.htt, 0);
}

TEST(DetectProcessor, WithoutExtendedLeavesOnlyStandardFeatures) {
    FakeMachine machine;
    // EAX of leaf 0x80000000 names the highest extended leaf. Naming itself means 0x80000001 must
    // not be read, yet detection still succeeds.
    machine.cpuid[0x80000000u][0] = 0x80000000u;  // no leaf above it
    ProcessorInfo info;
    DetectProcessor(info);
    EXPECT_EQ(info.detected, 1);
    EXPECT_EQ(info.mmx2, 0);
}

TEST(DetectProcessor, NoTimeStampCounterKeepsClockZeroAndDoesNotSleep) {
    FakeMachine machine;
    // Bit 4 of EDX announces the time stamp counter. Without it there is nothing to measure, so
    // the half-second sleep must be skipped too.
    machine.cpuid[1][3] &= ~(1u << 4);
    ProcessorInfo info;
    DetectProcessor(info);
    EXPECT_EQ(info.detected, 1);
    EXPECT_EQ(info.clockSpeed, 0);
    EXPECT_EQ(machine.sleepCalls, 0);
}

TEST(DetectProcessor, CounterDifferenceUsesLow32BitsAcrossTheWrap) {
    FakeMachine machine;
    // The low word starts at 0xFFFFFF00 and ends at 1,199,999,744 after 1,200,000,000 ticks.
    // Unsigned 32-bit subtraction still gives the full 1,200,000,000, hence 2400 MHz.
    machine.counter = 0x1FFFFFF00ull;  // low word wraps during the sleep
    ProcessorInfo info;
    // DetectProcessor does not run here, so the flag that permits the measurement is set by hand.
    info.timeStampCounter = 1;
    MeasureCpuMhz(info);
    EXPECT_EQ(info.clockSpeed, 2400);
}

TEST(DetectProcessor, TheKernelsFigureSparesTheSleepingProbe) {
    FakeMachine machine;
    machine.kernelMhz = 2096;
    ProcessorInfo info;
    DetectProcessor(info);
    EXPECT_EQ(info.clockSpeed, 2096);
    EXPECT_EQ(machine.sleepCalls, 0);
}

TEST(DetectProcessor, CpuInfoMhzLine) {
    // The first clock line wins, so 2096 is expected and not 3000, and the fraction is dropped.
    // Negative or huge figures and a line without a colon count as no figure and give 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"processor\t: 0\ncpu MHz\t\t: 2096.014\ncache size\t: 512 KB\ncpu MHz\t\t: 3000.000\n", 2096},
        {"cpu MHz\t: 800", 800},                 // last line without its newline
        {"processor\t: 0\nmodel name\t: x\n", 0},  // no clock line (some ARM kernels)
        {"cpu MHz\t\t: -5\n", 0},
        {"cpu MHz\t\t: 1e300\n", 0},
        {"cpu MHz without colon\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CpuMhzFromCpuInfo(c.first), c.second) << c.first;
}

TEST(DetectProcessor, StopsEarlyAndLeavesDetectedZero) {
    FakeMachine machine;
    machine.hasCpuid = false;
    ProcessorInfo info;
    DetectProcessor(info);
    EXPECT_EQ(info.detected, 0);
    EXPECT_EQ(info.vendor[0], '\0');

    machine.hasCpuid = true;
    // EAX of leaf 0 is the highest standard leaf. With 0 there the feature leaf 1 does not exist,
    // so detected and the feature flags must stay 0.
    machine.cpuid[0][0] = 0;  // no standard leaf beyond 0
    DetectProcessor(info);
    EXPECT_EQ(info.detected, 0);
    EXPECT_EQ(info.sse, 0);

    machine.cpuid[0][0] = 1;  // a later call runs the detection again
    DetectProcessor(info);
    EXPECT_EQ(info.detected, 1);
}

TEST(MachineProbes, ReadTheRealMachine) {
    // An empty source makes the probes read the real machine again, so this must come before the
    // first probe.
    SetSysInfoSource({});
    uint64_t total = GetTotalPhysMemory();
    EXPECT_GT(total, 1ull << 20);
    EXPECT_LE(GetAvailPhysMemory(), total);
    OsVersion os = GetOsVersion();
    EXPECT_EQ(os.system, "Linux");
    EXPECT_GT(os.major, 0);
    EXPECT_FALSE(os.servicePack.empty());
#if defined(__x86_64__)
    // The CPUID instruction exists only on x86, hence the guard. Leaf 0 reports the highest
    // standard leaf in EAX, which is above 0 on a 64-bit processor.
    uint32_t regs[4] = {};
    ReadCpuid(regs, 0);
    EXPECT_GT(regs[0], 0u);
#endif
}

}  // namespace
