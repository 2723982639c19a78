// The demo server's command-line flags, read in one place: by the server's program and by the
// tour tests, which take a tour's own "# server flags:" header line.
#pragma once

#include <string>
#include <vector>

#include "DemoServer.h"

// Applies "--contest-room", "--ping-ms 3000" and the like; the first flag it does not know, or a
// number out of range, stops it with false and names the flag in `error`.
bool ApplyDemoServerFlags(const std::vector<std::string>& args, CDemoServer::Options& options, std::string* error);

// The words of a tour's "# server flags:" line; none when the tour has no such line.
std::vector<std::string> TourServerFlags(const std::string& tourText);
