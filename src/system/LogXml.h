// The texts of the runtime log's header and records, apart from the file they go into.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

struct ProcessorInfo;
struct OsVersion;

// Physical memory as " %dMB " " %dKB " " %dByte ", each part only when it is not 0.
std::string FormatMemoryText(uint64_t bytes);

enum class WindowsPlatform { Win9x, WinNT, Other };
std::string WindowsVersionName(WindowsPlatform platform, int major, int minor);
// "Windows 5.1 (WinXP) build 2600 [Service Pack 3]"; the build keeps its low 16 bits.
std::string FormatWindowsOsText(WindowsPlatform platform, int major, int minor, uint32_t build,
                                std::string_view servicePack);
// The same shape for any system: "<system> <major>.<minor> (<name>) build <build> [<servicePack>]".
std::string FormatOsText(const OsVersion& version);

std::string CpuFamilyText(int brandIndex);
std::string CpuFeatureText(const ProcessorInfo& info);

// The C asctime form, ending with its line feed: "Sun Dec 13 13:24:09 2026\n".
std::string FormatAscTime(const std::tm& time);

// Escapes the XML special characters; control characters XML cannot hold become '?'.
std::string EscapeXmlText(std::string_view text);

// The header text of a log level (0..2).
const char* LogLevelText(int level);
