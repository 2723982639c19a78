// A small stack of current folders. The note loader enters a chart's folder and comes back.
// The stack has no lock: it belongs to the thread that loads notes.
#pragma once

#include <string_view>

// Saves the current folder, then enters the folder `name` names: the name itself when it has no
// file part (no '.' after its last separator), otherwise the part before its last separator.
void PushCurrentDirectory(std::string_view name);
// Returns to the folder saved last, if any.
void PopCurrentDirectory();
