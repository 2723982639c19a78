// The ReportList element: row geometry and looks; the list reads its ScrollBar and Columns itself.
#include <memory>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

// Builds the list from its attributes and gives it the element itself as well, from which Create
// can read further content. Returns null if the common attributes cannot be read or Create fails;
// the list is then destroyed.
CCtlBase* CreateReportList(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    static constexpr const char* kFunction = "Ctl2D::CXMLInterfacePharse::CreateReportList";
    plat::RECT rect;
    std::string background;
    auto list = std::make_unique<CCtlReportList>();
    if (!builder.ReadCommon(element, list.get(), rect, background)) return nullptr;
    std::string hover;
    if (builder.ReadPicture(element, "hoverpic", hover)) list->SetHoverPic(hover.c_str());
    uint32_t align = 0;
    if (builder.ReadAlign(element, align)) list->SetAlign(align);
    if (builder.ReadVAlign(element, align)) list->SetVAlign(align);
    bool hoverLight = false;
    if (builder.ReadBool(element, "hoverlight", hoverLight, kFunction)) list->SetHoverLight(hoverLight);
    // Needs the rect filled by ReadCommon and comes before Create, so the row geometry is already
    // set there.
    ReadListRows(builder, element, rect, *list, kFunction);
    if (!list->Create(background.empty() ? nullptr : background.c_str(), &rect, parent, &element)) return nullptr;
    return list.release();
}

}  // namespace

// Also used by the TextList creator. Row height and scroll bar width are both 20 unless the layout
// gives them.
void ReadListRows(CXMLInterfacePharse& builder, const plat::CXmlNode& element, const plat::RECT& rect,
                  CCtlReportList& list, const char* function) {
    uint32_t height = 20;
    builder.ReadUInt(element, "height", height, function);
    uint32_t scrollWidth = 20;
    builder.ReadUInt(element, "scrollwidth", scrollWidth, function);
    list.SetRowHeight(static_cast<int32_t>(height));
    const int32_t width = rect.right - rect.left;
    const int32_t listHeight = rect.bottom - rect.top;
    // The area is relative to the list's own corner, with 2 units free above and below and the
    // scroll bar's width cut off at the right. A rect of 10, 10, 210, 110 with a scrollwidth of 20
    // gives 0, 2, 180, 98.
    list.SetRowArea({0, 2, width - static_cast<int32_t>(scrollWidth), listHeight - 2});
}

void RegisterListElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("ReportList", &CreateReportList, ElementChildren::Ignored);
}

}  // namespace Ctl2D
