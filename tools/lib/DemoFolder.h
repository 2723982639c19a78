// The demo game folder: an archive and the loose files the client's start-up reads, all made
// from generated content. Used by tools/mkdemo, the headless-run tests and the benchmarks.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Writes the demo game into `folder` (created when missing). False with `error` on failure.
// `extraLayouts` (path inside the UI pack, text) join the demo's own layouts.
bool WriteDemoFolder(const std::string& folder, std::string* error,
                     const std::vector<std::pair<std::string, std::string>>& extraLayouts = {});
