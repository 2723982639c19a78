// Writes ".dom" typed tables as the client's reader takes them: a header naming and typing the
// columns, then every cell as length-prefixed text. Used by the tests' fixtures and the demo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DomColumn {
    std::string name;
    std::string type;  // "int", "float", "string", or a name beginning with "enum" (not stored)
};

// Rows hold one text per column; missing cells are written empty, texts cut to 65535 bytes.
std::string WriteDomFile(const std::vector<DomColumn>& columns, const std::vector<std::vector<std::string>>& rows,
                         uint16_t version = 1);
