// Effect files and the effect library's list files, written as the client reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/3DEftElement.h"

// An effect file of the given version with `nameCount` (blank) names; the preview transform is
// written from version 3 on.
std::string WriteEftFile(const C3DEftDef& def, int32_t version = 3, uint32_t nameCount = 0,
                         const C3DEftPreview& preview = C3DEftPreview{});

// A list file ("xmesh\list.txt", "generic\list.txt"): one "<n> <name> 0" line per name, CR LF.
std::string WriteEftList(const std::vector<std::string>& names);
