/* A library with thread-local storage of its own, opened at run time by a test: each thread that
   touches it gets a dynamic block from malloc. */
__thread char lumen_tls_probe_block[40];

char* lumen_tls_probe(void) { return lumen_tls_probe_block; }
