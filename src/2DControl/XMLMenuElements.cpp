// The containers whose children are choices: PopMenu and Tab.
#include <memory>
#include <string>

#include "2DControl/CtlPopMenu.h"
#include "2DControl/CtlTable.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

CCtlBase* CreatePopMenu(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent) {
    auto menu = std::make_unique<CCtlPopMenu>();
    plat::RECT rect;
    std::string background;
    if (!builder.ReadCommon(attrs, menu.get(), rect, background)) return nullptr;
    if (!menu->Create(background.empty() ? nullptr : background.c_str(), &rect, parent, -1)) return nullptr;
    return menu.release();
}

// The tab shows no picture; its children are built into it here, then found by name.
CCtlBase* CreateTab(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    auto tab = std::make_unique<CCtlTab>();
    plat::RECT rect;
    std::string background;
    if (!builder.ReadCommon(element, tab.get(), rect, background)) return nullptr;
    if (!tab->Create(background.c_str(), &rect, parent)) return nullptr;
    // Attached to its parent from here, which owns it also when a child fails.
    CCtlTab* created = tab.get();
    if (parent != nullptr) tab.release();
    if (!builder.BuildTree(element, created)) return nullptr;
    tab.release();
    return created;
}

}  // namespace

void RegisterMenuElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("PopMenu", &CreatePopMenu, ElementChildren::Walked);
    builder.RegisterElement("Tab", &CreateTab, ElementChildren::Ignored);
}

}  // namespace Ctl2D
