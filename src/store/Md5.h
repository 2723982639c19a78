// MD5 message digest (RFC 1321), used where the server expects a password as its digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

std::array<uint8_t, 16> Md5Digest(const uint8_t* data, size_t length);
// The 16 digest bytes as 32 lower-case hexadecimal characters.
std::string Md5HexDigest(const uint8_t* data, size_t length);
