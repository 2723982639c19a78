// The six shop skeletons that every avatar view shares (female and male for category 4000, for
// the other categories, and for category 5000): loaded once by the first view that needs them and
// given back by the system root at shut-down.
#pragma once

#include <cstdint>

class CHierarchyResource;

namespace Ctl2D {

constexpr int32_t kShopSkeletons = 6;

// Loads the six from the pack "Datas\Avatar.bin" unless they are loaded; a missing one raises
// "can't load <name>".
void CreateHierarchy();
void ReleaseHierarchies();
// Skeleton 0 to 5, null when not loaded.
CHierarchyResource* GetShopHierarchy(int32_t index);

}  // namespace Ctl2D
