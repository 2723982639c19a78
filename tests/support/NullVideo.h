// A test's game folder on the null graphics device: the folder becomes the current one and the
// device stand-in starts from its defaults (null back end, default capabilities, no injected
// failures, the stretch-copy finding forgotten); all of it is undone at the end.
#pragma once

#include <string>

#include "TempFolder.h"

class NullVideoScope {
public:
    NullVideoScope();
    ~NullVideoScope();
    NullVideoScope(const NullVideoScope&) = delete;
    NullVideoScope& operator=(const NullVideoScope&) = delete;

    const TempFolder& Folder() const { return m_dir; }

private:
    TempFolder m_dir;
    std::string m_saved;
};
