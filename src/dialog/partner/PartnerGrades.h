// The membership grades (items 100986 to 100998) the own item bag holds, which the partner prize
// page asks for: a grade prize may need a lower grade first. Every item bag update that marks the
// partner items clears and refills them.
#pragma once

#include <cstdint>

namespace partner_grades {

constexpr int32_t kFirstGrade = 100986;
constexpr int32_t kLastGrade = 100998;

void Clear();
// False (nothing marked) for an id outside the grades.
bool Mark(int32_t itemId);
bool IsOwned(int32_t itemId);

}  // namespace partner_grades
