/*
 * Keeps one owned flag per grade in a table indexed by item id minus kFirstGrade, so 100986 is
 * slot 0 and 100998 slot 12; ids outside that range never reach the table.
 */
#include "dialog/partner/PartnerGrades.h"

#include <algorithm>
#include <iterator>

namespace partner_grades {

namespace {

uint8_t g_partnerGradesOwned[kLastGrade - kFirstGrade + 1] = {};

}  // namespace

void Clear() { std::fill(std::begin(g_partnerGradesOwned), std::end(g_partnerGradesOwned), uint8_t{0}); }

bool Mark(int32_t itemId) {
    if (itemId < kFirstGrade || itemId > kLastGrade) return false;
    g_partnerGradesOwned[itemId - kFirstGrade] = 1;
    return true;
}

bool IsOwned(int32_t itemId) {
    return itemId >= kFirstGrade && itemId <= kLastGrade && g_partnerGradesOwned[itemId - kFirstGrade] != 0;
}

}  // namespace partner_grades
