/*
 * Turns system facts and log entries into text and writes them to an XML file. The free functions
 * are pure formatters that return strings or fixed texts; the writer calls them to fill the header
 * and passes free text through EscapeXmlText. Its constructor opens the file, starts the root
 * element and writes the header, Write appends one element per entry, and the destructor closes
 * the root. A null file pointer marks a log that could not be opened, and both Write and the
 * destructor then do nothing.
 */
#include "system/LogXml.h"

#include "platform/core/Path.h"
#include "system/RuntimeLog.h"
#include "system/SysInfo.h"

#include <cinttypes>
#include <cstdio>

// Splits the size into whole megabytes, the kilobytes left over and the bytes left over. For
// example 1049601 is 1048576 + 1024 + 1 and gives " 1MB  1KB  1Byte ", with two spaces between
// parts because each brings its own on both sides. A size of 0 gives an empty string.
std::string FormatMemoryText(uint64_t bytes) {
    char buffer[96];
    std::string text;
    if (bytes > 1048575u) {
        std::snprintf(buffer, sizeof(buffer), " %" PRIu64 "MB ", bytes >> 20);
        text += buffer;
    }
    // The mask keeps the kilobytes below one megabyte, since the full megabytes were printed
    // above.
    if (uint64_t kib = (bytes >> 10) & 0x3FFu) {
        std::snprintf(buffer, sizeof(buffer), " %" PRIu64 "KB ", kib);
        text += buffer;
    }
    if (uint64_t rest = bytes & 0x3FFu) {
        std::snprintf(buffer, sizeof(buffer), " %" PRIu64 "Byte ", rest);
        text += buffer;
    }
    return text;
}

// The 9x branch goes by the minor number alone, while the NT branch needs both numbers to match.
// An unlisted pair such as NT 5.2 falls to the family's "unknown" text.
std::string WindowsVersionName(WindowsPlatform platform, int major, int minor) {
    switch (platform) {
        case WindowsPlatform::Win9x:
            if (minor == 0) return "Win95";
            if (minor == 10) return "Win98";
            if (minor == 90) return "WinME";
            return "unknown 9x-based";
        case WindowsPlatform::WinNT:
            if (major == 4 && minor == 0) return "WinNT 4.0";
            if (major == 5 && minor == 0) return "Win2000";
            if (major == 5 && minor == 1) return "WinXP";
            return "unknown NT-based";
        case WindowsPlatform::Other:
            break;
    }
    return "???";
}

namespace {

// Only the numbers pass through the fixed buffer. The system name, version name and service pack
// are appended to the string directly, so their length cannot cut the text short.
std::string OsText(std::string_view system, int major, int minor, std::string_view name, int build,
                   std::string_view servicePack) {
    char numbers[64];
    std::snprintf(numbers, sizeof(numbers), " %i.%i (", major, minor);
    std::string text(system);
    text += numbers;
    text += name;
    std::snprintf(numbers, sizeof(numbers), ") build %i [", build);
    text += numbers;
    text += servicePack;
    text += ']';
    return text;
}

}  // namespace

std::string FormatWindowsOsText(WindowsPlatform platform, int major, int minor, uint32_t build,
                                std::string_view servicePack) {
    // On the 9x systems the high word of the build number repeats the major and minor version, so
    // only the low word is the build: 0x040A08AE becomes 2222.
    return OsText("Windows", major, minor, WindowsVersionName(platform, major, minor),
                  static_cast<int>(build & 0xFFFFu), servicePack);
}

std::string FormatOsText(const OsVersion& version) {
    return OsText(version.system, version.major, version.minor, version.name, version.build, version.servicePack);
}

// Several indices share one name, and those without a case, such as 0, 5 and 13, come out as
// "Unknown".
std::string CpuFamilyText(int brandIndex) {
    switch (brandIndex) {
        case 1:
        case 10: return "Intel Celeron";
        case 2:
        case 4: return "Intel Pentium III";
        case 3: return "Intel Pentium III Xeon";
        case 6: return "Intel Mobile Pentium III-M";
        case 7:
        case 15: return "Intel Mobile Celeron";
        case 8:
        case 9: return "Intel Pentium IV";
        case 11: return "Intel Xeon";
        case 12: return "Intel Xeon MP";
        case 14: return "Intel Mobile Pentium IV-M";
        default: return "Unknown";
    }
}

// The entries carry their own spaces, so MMX and SSE together read " MMX  SSE ". With no flag set
// the result is empty.
std::string CpuFeatureText(const ProcessorInfo& info) {
    std::string text;
    if (info.mmx) text += " MMX ";
    if (info.mmx2) text += " MMX2 ";
    if (info.sse) text += " SSE ";
    if (info.sse2) text += " SSE2 ";
    if (info.amd3DNow) text += " 3DNow ";
    if (info.e3DNow) text += " E3DNow ";
    if (info.htt) text += " HTT";
    return text;
}

std::string FormatAscTime(const std::tm& time) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* day = time.tm_wday >= 0 && time.tm_wday < 7 ? days[time.tm_wday] : "???";
    const char* month = time.tm_mon >= 0 && time.tm_mon < 12 ? months[time.tm_mon] : "???";
    char buffer[96];
    // The year is added in 64 bits, so an extreme tm_year cannot overflow an int. The day is
    // padded to three columns, which also supplies the space after the month.
    std::snprintf(buffer, sizeof(buffer), "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n", day, month, time.tm_mday,
                  time.tm_hour, time.tm_min, time.tm_sec, 1900LL + time.tm_year);
    return buffer;
}

// Works byte by byte, which suits GBK text: the second byte of a GBK character starts at 0x40,
// above the five escaped characters, so no character is split by an escape.
std::string EscapeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: {
                // Where char is signed, bytes from 0x80 up would be negative and count as control
                // characters. The unsigned copy lets them through unchanged.
                auto c = static_cast<unsigned char>(ch);
                out += (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F ? '?' : ch;
            }
        }
    }
    return out;
}

// Any level other than 0 and 1, negative ones included, gets the last text.
const char* LogLevelText(int level) {
    switch (level) {
        case 0: return "Easy (level 1), only errors were logged";
        case 1: return "Normal (level 2), errors and warnings were logged";
        default: return "Nerve (level 3), all entries were logged";
    }
}

namespace {

const char* TypeName(int type) {
    switch (type) {
        case LOG_TYPE_INFORMATION: return "Information";
        case LOG_TYPE_WARNING: return "Warning";
        case LOG_TYPE_ERROR: return "Error";
        default: return "Unknown";
    }
}

// Building a std::string from a null pointer is undefined, so null names become empty text before
// they reach one.
const char* OrEmpty(const char* text) { return text ? text : ""; }

// The processor lines run the detection while it has not succeeded.
const ProcessorInfo& DetectedProcessor() {
    ProcessorInfo& info = GetProcessorInfo();
    if (!info.detected) DetectProcessor(info);
    return info;
}

}  // namespace

// Opening the file empties an earlier log of the same name. The level is stored for the header
// text only; Write applies no level filter of its own.
CXmlLogWriter::CXmlLogWriter(const char* fileName, int level) {
    m_strFileName = OrEmpty(fileName);
    m_nLevel = level;
    m_nEventCount = 0;
    // Without the file the log drops its entries: the client runs on as it would without a log.
    m_pFile = std::fopen(plat::ResolveGamePath(m_strFileName).c_str(), "we");
    if (!m_pFile) return;
    // The text is GBK, a superset of the GB2312 that older readers were told.
    std::fprintf(m_pFile, "<?xml version = %c1.0%c encoding = %cGBK%c?>\n", '"', '"', '"', '"');
    std::fprintf(m_pFile, "<!-- Generated by LogXml -->\n");
    std::fprintf(m_pFile, "<RuntimeLog>\n");
    WriteHeader();
}

// The root element stays open while the log is in use, so the file is complete XML only after this
// has run.
CXmlLogWriter::~CXmlLogWriter() {
    if (!m_pFile) return;
    std::fprintf(m_pFile, "</RuntimeLog>\n");
    std::fclose(m_pFile);
}

void CXmlLogWriter::WriteHeader() {
    std::FILE* f = m_pFile;
    // The tags go out as given and only the value is escaped, so callers must pass tags as literal
    // markup.
    auto line = [f](const char* open, const std::string& value, const char* close) {
        std::fprintf(f, "%s%s%s\n", open, EscapeXmlText(value).c_str(), close);
    };
    std::fprintf(f, "<LogHeader>\n");
    line("<Loglevel>", LogLevelText(m_nLevel), "</Loglevel>");
    std::fprintf(f, "<Session>\n");
    // The time text ends with a line feed, which escaping keeps, so the closing tag lands on the
    // next line.
    line("<Started>", FormatAscTime(GetLocalTimeNow()), "</Started>");
    std::fprintf(f, "<Enviroment>\n");
    line("<OS>", FormatOsText(GetOsVersion()), "</OS>");
    std::fprintf(f, "<Memory>\n");
    line("<Total>", FormatMemoryText(GetTotalPhysMemory()), "</Total>");
    line("<Available>", FormatMemoryText(GetAvailPhysMemory()), "</Available>");
    std::fprintf(f, "</Memory>\n");
    std::fprintf(f, "<CPU>\n");
    line("<Family>", CpuFamilyText(DetectedProcessor().brandIndex), "</Family>");
    line("<Vendor>", DetectedProcessor().vendor, "</Vendor>");
    line("<Feature>", CpuFeatureText(DetectedProcessor()), "</Feature>");
    std::fprintf(f, "<ClockSpeed>%d</ClockSpeed>\n", DetectedProcessor().clockSpeed);
    std::fprintf(f, "</CPU>\n");
    std::fprintf(f, "</Enviroment>\n");
    std::fprintf(f, "</Session>\n");
    std::fprintf(f, "</LogHeader>\n");
    // Flushed at once, so the header is out of the program's buffer even if the run ends abruptly
    // before the first entry.
    std::fflush(f);
}

void CXmlLogWriter::Write(int type, const char* file, int line, const char* function, const std::string& message) {
    if (!m_pFile) return;
    // The clock is read once per entry, so hour, minute and second belong to the same moment.
    const std::tm now = GetLocalTimeNow();
    std::fprintf(m_pFile, "<LogEvent id = %c %d %c>\n", '"', m_nEventCount, '"');
    std::fprintf(m_pFile, "<Type>%s</Type>\n", TypeName(type));
    std::fprintf(m_pFile, "<File>%s</File>\n", EscapeXmlText(OrEmpty(file)).c_str());
    std::fprintf(m_pFile, "<Line>%d</Line>\n", line);
    std::fprintf(m_pFile, "<Function>%s</Function>\n", EscapeXmlText(OrEmpty(function)).c_str());
    std::fprintf(m_pFile, "<Message>%s</Message>\n", EscapeXmlText(message).c_str());
    // The parts are not padded: five past nine and three seconds is written as 9:5:3.
    std::fprintf(m_pFile, "<Time>%d:%d:%d</Time>\n", now.tm_hour, now.tm_min, now.tm_sec);
    std::fprintf(m_pFile, "</LogEvent>\n");
    // Flushing after each entry costs speed but keeps the last entries when the program stops
    // without running the destructor.
    std::fflush(m_pFile);
}
