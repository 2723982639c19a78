// LUMEN_ADDRESS_SANITIZER is 1 in a build with the address sanitizer and its leak checker. GCC says
// so with __SANITIZE_ADDRESS__; clang 14 only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define LUMEN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMEN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef LUMEN_ADDRESS_SANITIZER
#define LUMEN_ADDRESS_SANITIZER 0
#endif
