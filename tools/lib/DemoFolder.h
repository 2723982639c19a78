// The demo game folder: an archive and the loose files the client's start-up reads, all made
// from generated content. Used by tools/mkdemo, the headless-run tests and the benchmarks.
#pragma once
#include <string>

// Writes the demo game into `folder` (created when missing). False with `error` on failure.
bool WriteDemoFolder(const std::string& folder, std::string* error);
