/*
 * Builds one log text from OpenSSL's per-thread error queue, popping codes oldest first until
 * ERR_get_error gives 0.
 */
#include "platform/net/SslError.h"

#include <openssl/err.h>

namespace plat {

std::string TakeSslErrors(const char* fallback) {
    std::string text;
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? std::string(fallback) : text;
}

}  // namespace plat
