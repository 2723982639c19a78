// The game's file names are Windows names: '\' separators and case-insensitive components,
// relative to the current folder, which is the game folder. These helpers turn them into
// names the Linux file system opens.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Turns '\' into '/' and, component by component, picks the existing directory entry whose name
// matches case-insensitively (ASCII letters only, as GBK double-byte characters have no case).
// An exact match wins over a case-insensitive one. Components that do not exist yet are kept as
// written, so the result also serves for files about to be created. Relative names stay relative
// (to the current folder). As on Windows, trailing blanks and dots of a component are dropped.
std::string ResolveGamePath(std::string_view windowsName);

// The current folder, as the Win32 calls give it (absolute, '/' separated on Linux).
std::string GetCurrentDirectory();
bool SetCurrentDirectory(std::string_view windowsName);

// True when `windowsName`, resolved against `root`, stays inside `root`: no ".." that climbs out,
// no absolute name elsewhere. Used for every path built from outside input.
bool IsInsideFolder(std::string_view root, std::string_view windowsName);

}  // namespace plat
