// Defaults of the address sanitizer's runtime for every test program (ASAN_OPTIONS still adds to
// them and can override them).
//
// intercept_tls_get_addr=0: the runtime's hook on dynamic thread-local storage (the blocks of
// libraries opened at run time, such as the GL driver's) guesses the block's bounds from a header
// an old C library put before it. Today's C library allocates the block with malloc, so when a block
// lands 16 bytes into a page the guess reads the allocator's own chunk header instead (its
// allocation-stack id as the start, its flags and size as the length), and the leak checker's
// tracer then scans from a small wild address and dies: "Tracer caught signal 11 ... LeakSanitizer
// has encountered a fatal error", now and then, wherever the heap's layout puts one block there.
// Without the hook the checker still reaches those blocks through the C library's own table of them,
// which sits in each thread's static storage.
#include "platform/core/Sanitizers.h"

#if LUMEN_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
