/*
 * Passes the arguments, without the program name, to RunPackTool and returns its result.
 */
#include "PackTool.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return RunPackTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
