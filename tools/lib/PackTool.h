// The commands of lumen-pack, callable in-process so that tests drive the same code as the tool.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args are the words after the program name. Returns the exit status; errors go to `err`.
int RunPackTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
