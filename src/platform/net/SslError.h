// The pending OpenSSL error texts, for log entries of the TLS link (and its test peer).
#pragma once

#include <string>

namespace plat {

// Takes every queued OpenSSL error off the thread's queue and joins their texts with "; ";
// `fallback` when the queue was empty.
std::string TakeSslErrors(const char* fallback = "no detail");

}  // namespace plat
