/*
 * Makes the temporary folder current, then leaves it again before its TempFolder base is
 * destroyed.
 */
#include "GameFolder.h"

#include <stdexcept>

#include "platform/core/Path.h"

GameFolder::GameFolder() : m_saved(plat::GetCurrentDirectory()) {
    if (!plat::SetCurrentDirectory(Path())) throw std::runtime_error("cannot enter " + Path());
}

GameFolder::~GameFolder() { plat::SetCurrentDirectory(m_saved); }
