// The ".an" frame lists: plain text, one picture file name a line (CR LF), relative to the folder
// of the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/PackFile.h"

// True when the name's extension (from its last '.') is ".an", in any case.
bool IsFrameListName(const std::string& name);

// The picture names of the list `name`, each with the list's folder in front. False when the
// list does not open, or is damaged (a line longer than 259 characters: logged and refused).
bool ReadFrameList(const std::string& name, std::vector<std::string>& pictures);

// The extension of `name` from its last '.' equals `extension` ASCII-case-insensitively.
bool HasExtension(const std::string& name, const char* extension);
