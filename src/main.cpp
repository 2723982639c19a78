/*
 * Installs the crash filter, then joins the arguments with spaces for ClientMain.
 */
#include <string>

#include "EntryPoint.h"

int main(int argc, char** argv) {
    InstallCrashFilter();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return ClientMain(commandLine);
}
