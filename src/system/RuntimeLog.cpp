#include "system/RuntimeLog.h"

#include "platform/core/Gbk.h"
#include "platform/core/LogSink.h"

#include <cstdarg>
#include <mutex>

namespace {

// Guards the singleton pointer, the writers' files and their event counts: the main thread and
// loader threads log at the same time.
std::mutex g_logMutex;
CRuntimeLog* g_instance = nullptr;

void LogFromPlatform(int type, const char* file, int line, const char* function, const std::string& message) {
    CRuntimeLog::Log(type, file, line, function, message);
}

// A message cut at the buffer's end may end in half a double-byte character; that half goes.
void DropIncompleteGbkTail(std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        if (!plat::IsGbkLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (i + 1 < text.size()) {
            i += 2;
        } else {
            text.pop_back();
            break;
        }
    }
}

}  // namespace

CRuntimeLog::CRuntimeLog() {
    // Writing the header probes the machine; nobody else needs to wait for that.
    auto* writer = new CXmlLogWriter("DefaultLog.xml", 0);
    m_writers.push_back(writer);
    m_pMainWriter = writer;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_instance = this;
    }
    plat::SetLogSink(&LogFromPlatform);
}

CRuntimeLog::~CRuntimeLog() {
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        if (g_instance == this) {
            g_instance = nullptr;
            plat::SetLogSink(nullptr);
        }
    }
    for (ILogWriter* writer : m_writers) delete writer;
    m_writers.clear();
    m_pMainWriter = nullptr;
}

CRuntimeLog* CRuntimeLog::Instance() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_instance;
}

void CRuntimeLog::Log(int type, const char* file, int line, const char* function, const std::string& message) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    ILogWriter* writer = g_instance ? g_instance->m_pMainWriter : nullptr;
    if (!writer) {
        if (type == LOG_TYPE_ERROR) {
            std::fprintf(stderr, "error: %s: %s\n", function ? function : "", message.c_str());
        }
        return;
    }
    if (type + writer->m_nLevel >= 2) writer->Write(type, file, line, function, message);
    ++writer->m_nEventCount;
}

void ThrowError(const char* file, int line, const char* function, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
    va_end(args);
    std::string message = length < 0 ? std::string() : std::string(buffer);
    if (length >= static_cast<int>(sizeof(buffer))) DropIncompleteGbkTail(message);

    // Levels are 0..2, so level + 2 always lets the error through: it is logged like any error.
    CRuntimeLog::Log(LOG_TYPE_ERROR, file, line, function, message);
    throw CVogException(message.c_str());
}
