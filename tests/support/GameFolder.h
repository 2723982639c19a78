// A fresh temporary folder that is the current (game) folder for the object's life.
#pragma once

#include <string>

#include "TempFolder.h"

class GameFolder : public TempFolder {
public:
    GameFolder();
    ~GameFolder();

private:
    std::string m_saved;
};
