#include "2DControl/CtlAvtShowSkeletons.h"

#include <mutex>

#include "system/HierarchyResource.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"

namespace Ctl2D {

namespace {

// The third pair loads one file for both genders; its message names the female one.
const char* const kShopSkeletonFiles[kShopSkeletons] = {"wshop0002.hrc", "mshop0002.hrc", "wshop0001.hrc",
                                                        "mshop0001.hrc", "mshop0003.hrc", "mshop0003.hrc"};
const char* const kShopSkeletonNames[kShopSkeletons] = {"wshop0002.hrc", "mshop0002.hrc", "wshop0001.hrc",
                                                        "mshop0001.hrc", "wshop0003.hrc", "mshop0003.hrc"};

// Views on the shop's loader thread and on the main thread may ask at once.
std::mutex g_shopSkeletonLock;
CHierarchyResource* g_shopSkeletons[kShopSkeletons] = {};

}  // namespace

void CreateHierarchy() {
    std::lock_guard<std::mutex> guard(g_shopSkeletonLock);
    // Without a resource manager (tools, screens tested alone) there is nothing to load into.
    if (g_shopSkeletons[0] != nullptr || g_pResourceMgr == nullptr) return;
    SelectPack("Datas\\Avatar.bin");
    for (int32_t i = 0; i < kShopSkeletons; ++i) {
        g_shopSkeletons[i] = g_pResourceMgr->GetHierarchy(kShopSkeletonFiles[i]);
        if (g_shopSkeletons[i] == nullptr) {
            // None half-loaded is kept: the next view tries them all again.
            for (CHierarchyResource*& loaded : g_shopSkeletons) {
                if (g_pResourceMgr) g_pResourceMgr->Release(loaded);
                loaded = nullptr;
            }
            ThrowError("CtlAvtShow", __LINE__, "Ctl2D::CCtlAvtShow::CreateHierarchy", "can't load %s",
                       kShopSkeletonNames[i]);
        }
    }
}

void ReleaseHierarchies() {
    std::lock_guard<std::mutex> guard(g_shopSkeletonLock);
    for (CHierarchyResource*& skeleton : g_shopSkeletons) {
        if (skeleton && g_pResourceMgr) g_pResourceMgr->Release(skeleton);
        skeleton = nullptr;
    }
}

CHierarchyResource* GetShopHierarchy(int32_t index) {
    std::lock_guard<std::mutex> guard(g_shopSkeletonLock);
    return index >= 0 && index < kShopSkeletons ? g_shopSkeletons[index] : nullptr;
}

}  // namespace Ctl2D
