// The attributes of one layout element as the parts of composite controls read them.
#pragma once

#include <map>
#include <string>

namespace Ctl2D {

using CtlAttrs = std::map<std::string, std::string>;

// The value, or null when the attribute is absent.
inline const char* FindAttr(const CtlAttrs* attrs, const char* name) {
    if (attrs == nullptr) return nullptr;
    auto it = attrs->find(name);
    return it != attrs->end() ? it->second.c_str() : nullptr;
}

}  // namespace Ctl2D
