#include <cstdio>

// The entry point grows with the start-up sequence; until the system root exists it only says so.
int main() {
    std::fprintf(stderr, "lumen: the client's start-up is not built yet\n");
    return 1;
}
