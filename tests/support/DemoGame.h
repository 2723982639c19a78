// A game folder holding the demo game, with its own registry file, run on the null back ends.
#pragma once

#include <string>

#include "GameFolder.h"

class DemoGame : public GameFolder {
public:
    // Without the game the folder stays empty: a start then fails loudly.
    explicit DemoGame(bool withGame = true);
    ~DemoGame();
    bool Has(const std::string& name) const;
    std::string Read(const std::string& name) const;
};
