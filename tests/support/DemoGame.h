// A game folder holding the demo game, with its own registry file, run on the null back ends.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GameFolder.h"

// Fills `folder` with the demo game (and `extraLayouts`, as WriteDemoFolder takes them). The game is
// made once for each set of extra layouts by all processes of one build of a test program (a folder
// "demo-cache" beside it) and copied from there: making it (its pictures, songs and replays) costs
// seconds under the sanitizers, copying it a few milliseconds.
bool CopyDemoFolder(const std::string& folder, std::string* error,
                    const std::vector<std::pair<std::string, std::string>>& extraLayouts = {});

class DemoGame : public GameFolder {
public:
    // Without the game the folder stays empty: a start then fails loudly.
    explicit DemoGame(bool withGame = true);
    ~DemoGame();
    bool Has(const std::string& name) const;
    std::string Read(const std::string& name) const;
};
