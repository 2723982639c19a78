#include "DemoGame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "DemoFolder.h"
#include "TempFolder.h"
#include "platform/core/Registry.h"

bool CopyDemoFolder(const std::string& folder, std::string* error,
                    const std::vector<std::pair<std::string, std::string>>& extraLayouts) {
    using Layouts = std::vector<std::pair<std::string, std::string>>;
    // Removed with the program's other statics at its end.
    static std::mutex made_lock;
    static std::map<Layouts, std::unique_ptr<TempFolder>> made;
    std::lock_guard<std::mutex> guard(made_lock);
    std::unique_ptr<TempFolder>& source = made[extraLayouts];
    if (!source) {
        auto fresh = std::make_unique<TempFolder>();
        if (!WriteDemoFolder(fresh->Path(), error, extraLayouts)) return false;
        source = std::move(fresh);
    }
    std::error_code copyError;
    std::filesystem::create_directories(folder, copyError);
    std::filesystem::copy(source->Path(), folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          copyError);
    if (copyError) {
        if (error) *error = "cannot copy the demo game to " + folder + ": " + copyError.message();
        return false;
    }
    return true;
}

DemoGame::DemoGame(bool withGame) {
    if (withGame) {
        std::string error;
        if (!CopyDemoFolder(Path(), &error)) throw std::runtime_error(error);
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
