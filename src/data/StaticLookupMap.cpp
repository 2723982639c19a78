/*
 * Publishes the object built last through Instance(), which gives null before any is built.
 */
#include "data/StaticLookupMap.h"

namespace {

CStaticLookupMap* g_pStaticLookupMap = nullptr;

}  // namespace

CStaticLookupMap::CStaticLookupMap() { g_pStaticLookupMap = this; }

CStaticLookupMap::~CStaticLookupMap() {
    // Destroying an older object must not withdraw a newer one.
    if (g_pStaticLookupMap == this) g_pStaticLookupMap = nullptr;
}

CStaticLookupMap* CStaticLookupMap::Instance() { return g_pStaticLookupMap; }
