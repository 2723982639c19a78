// The platform layer holds no game code, but its stand-ins must report what goes wrong (a closed
// link, a refused certificate). They log through this sink, which the runtime log installs.
#pragma once

#include <string>

namespace plat {

enum LogType { LOG_INFORMATION = 0, LOG_WARNING = 1, LOG_ERROR = 2 };

using LogSinkFn = void (*)(int type, const char* file, int line, const char* function, const std::string& message);

void SetLogSink(LogSinkFn sink);
// Hands the entry to the sink; without one, errors go to stderr and everything else is dropped.
void Log(int type, const char* file, int line, const char* function, const std::string& message);

// The debugger's output channel: lines for a developer watching the program, never for the
// player. They go to stderr when LUMEN_DEBUG_OUTPUT is set, and are counted.
void OutputDebugStringA(const char* text);
unsigned long long DebugOutputCount();

}  // namespace plat

#define PLAT_LOG(type, function, message) ::plat::Log((type), __FILE__, __LINE__, (function), (message))
