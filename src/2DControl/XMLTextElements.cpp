// The TextList element: row height and the room of the scroll bar; the list reads its ScrollBar
// and Columns itself.
#include <memory>
#include <string>

#include "2DControl/CtlTextList.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

CCtlBase* CreateTextList(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    static constexpr const char* kFunction = "Ctl2D::CXMLInterfacePharse::CreateTextList";
    plat::RECT rect;
    std::string background;
    auto list = std::make_unique<CCtlTextList>();
    if (!builder.ReadCommon(element, list.get(), rect, background)) return nullptr;
    uint32_t height = 20;
    builder.ReadUInt(element, "height", height, kFunction);
    uint32_t scrollWidth = 20;
    builder.ReadUInt(element, "scrollwidth", scrollWidth, kFunction);
    list->SetRowHeight(static_cast<int32_t>(height));
    const int32_t width = rect.right - rect.left;
    const int32_t listHeight = rect.bottom - rect.top;
    list->SetRowArea({0, 2, width - static_cast<int32_t>(scrollWidth), listHeight - 2});
    list->SetVisibleHeight(listHeight - 4);
    if (!list->Create(background.empty() ? nullptr : background.c_str(), &rect, parent, &element)) return nullptr;
    return list.release();
}

}  // namespace

void RegisterTextElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("TextList", &CreateTextList, ElementChildren::Ignored);
}

}  // namespace Ctl2D
