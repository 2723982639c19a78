// The program's exception, the fatal-error routine and the XML runtime log "DefaultLog.xml".
#pragma once

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

// Carries failures and log entries from the place where they arise to the log. The macros add the
// file and line of the call and go through static or free functions, so a caller needs no log
// object at hand. CRuntimeLog keeps its outputs behind the ILogWriter interface, and CXmlLogWriter
// is the implementation that holds a C file stream. An exception keeps its own copy of the text,
// so the caller's buffer may go away while it travels up the stack.
class CVogException : public std::exception {
public:
    explicit CVogException(const char* message) : m_text(message ? message : "") {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

enum LogEntryType { LOG_TYPE_INFORMATION = 0, LOG_TYPE_WARNING = 1, LOG_TYPE_ERROR = 2 };

class ILogWriter {
public:
    virtual ~ILogWriter() = default;
    virtual void Write(int type, const char* file, int line, const char* function, const std::string& message) = 0;

    std::string m_strFileName;
    int m_nLevel = 0;
    int m_nEventCount = 0;
};

class CXmlLogWriter : public ILogWriter {
public:
    CXmlLogWriter(const char* fileName, int level);
    ~CXmlLogWriter() override;
    void Write(int type, const char* file, int line, const char* function, const std::string& message) override;

private:
    void WriteHeader();
    std::FILE* m_pFile = nullptr;
};

class CRuntimeLog {
public:
    CRuntimeLog();
    ~CRuntimeLog();
    // The log holds its writers as raw pointers, and a copy would share them with the original.
    CRuntimeLog(const CRuntimeLog&) = delete;
    CRuntimeLog& operator=(const CRuntimeLog&) = delete;

    // Safe to call with no log created: the entry is then dropped (errors go to stderr).
    static void Log(int type, const char* file, int line, const char* function, const std::string& message);
    static CRuntimeLog* Instance();

    ILogWriter* MainWriter() const { return m_pMainWriter; }

private:
    std::vector<ILogWriter*> m_writers;
    // Null until a writer is set, so users of MainWriter() must check it.
    ILogWriter* m_pMainWriter = nullptr;
};

// Formats the message (printf rules), logs it as an Error and throws CVogException.
[[noreturn]] void ThrowError(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// This has to be a macro: __FILE__ and __LINE__ then name the throwing line, not a line in here.
#define THROW_ERROR(function, ...) ThrowError(__FILE__, __LINE__, (function), __VA_ARGS__)
#define LOG_ERROR(function, message) CRuntimeLog::Log(LOG_TYPE_ERROR, __FILE__, __LINE__, (function), (message))
#define LOG_WARNING(function, message) CRuntimeLog::Log(LOG_TYPE_WARNING, __FILE__, __LINE__, (function), (message))
#define LOG_INFO(function, message) CRuntimeLog::Log(LOG_TYPE_INFORMATION, __FILE__, __LINE__, (function), (message))
