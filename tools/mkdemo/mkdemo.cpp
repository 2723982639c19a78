// Writes the demo game folder: mkdemo FOLDER
#include <cstdio>
#include <string>

#include "DemoFolder.h"

// Exits with 2 on a wrong argument count, with 1 and the error text when writing fails, and with 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdemo FOLDER\n");
        return 2;
    }
    std::string error;
    if (!WriteDemoFolder(argv[1], &error)) {
        std::fprintf(stderr, "mkdemo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
