#include "DemoGame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "DemoFolder.h"
#include "platform/core/Registry.h"

DemoGame::DemoGame(bool withGame) {
    if (withGame) {
        std::string error;
        if (!WriteDemoFolder(Path(), &error)) throw std::runtime_error(error);
    }
    plat::SetRegistryFile(Path() + "/registry.ini");
    setenv("LUMEN_VIDEO", "null", 1);
    setenv("LUMEN_AUDIO", "null", 1);
}

DemoGame::~DemoGame() {
    plat::SetRegistryFile("");
    unsetenv("LUMEN_FRAMES");
}

bool DemoGame::Has(const std::string& name) const { return std::filesystem::exists(Path() + "/" + name); }

std::string DemoGame::Read(const std::string& name) const {
    std::ifstream in(Path() + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
