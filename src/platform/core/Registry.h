// Stand-in for the Windows registry: a small key-value file,
// $XDG_CONFIG_HOME/lumen/registry.ini (or ~/.config/lumen/registry.ini), with the same keys and
// values as the game's registry entries. Also holds our own settings (CA file, web addresses, keys
// moved out of the code).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

enum class RegRoot { LocalMachine, CurrentUser };

// Reads and writes go straight to the file (read, change, write back atomically), so two
// processes see each other's values. Subkeys use '\' as in the game ("Software\Tolq\Lumenstep").
std::optional<std::string> RegGetString(RegRoot root, std::string_view subkey, std::string_view name);
std::optional<uint32_t> RegGetDword(RegRoot root, std::string_view subkey, std::string_view name);
bool RegSetString(RegRoot root, std::string_view subkey, std::string_view name, std::string_view value);
bool RegSetDword(RegRoot root, std::string_view subkey, std::string_view name, uint32_t value);

// The file in use; tests point it elsewhere. Empty restores the default location.
void SetRegistryFile(std::string path);
std::string GetRegistryFile();

}  // namespace plat
