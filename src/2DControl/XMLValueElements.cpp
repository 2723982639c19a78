// The value elements of the scroll-bar family: ScrollBarV, ScrollBarH and Slider.
#include <memory>
#include <type_traits>

#include "2DControl/CtlScrollBar.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

// Range and page size of a V or H bar; a page size of 0 becomes 1.
void ReadBarRange(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlScrollBar& bar,
                  const char* function) {
    // All three keep 0 when absent, so a bar without range attributes gets the range 0 to 0 and a
    // page size of 1.
    int32_t maximum = 0;
    int32_t minimum = 0;
    int32_t page = 0;
    builder.ReadInt(attrs, "maxrange", maximum, function);
    builder.ReadInt(attrs, "minrange", minimum, function);
    builder.ReadInt(attrs, "pagesize", page, function);
    bar.SetRange(minimum, maximum);
    bar.SetPageSize(page == 0 ? 1 : page);
}

// Shared builder for the vertical and horizontal bars. Range and page size are set before Create,
// and the bar is destroyed if Create fails.
template <class Bar>
CCtlBase* CreateBar(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent,
                    const char* function) {
    plat::RECT rect;
    std::string background;
    auto bar = std::make_unique<Bar>();
    if (!builder.ReadCommon(element, bar.get(), rect, background)) return nullptr;
    ReadBarRange(builder, element, *bar, function);
    // The parts are read from the element into a local list. Create gets its address, which is
    // valid only until this function returns.
    const CtlPartList parts = ReadBarParts(element);
    bool created = false;
    // Only the vertical bar's Create is called with a fifth argument, so the branch must be chosen
    // at compile time.
    if constexpr (std::is_same_v<Bar, CCtlScrollBarV>) {
        bool need2bt = true;
        builder.ReadBool(element, "need2bt", need2bt, function);  // checked only: the bar always has arrows
        created = bar->Create(PictureOrNull(background), &rect, parent, &parts, true);
    } else {
        created = bar->Create(PictureOrNull(background), &rect, parent, &parts);
    }
    return created ? bar.release() : nullptr;
}

CCtlBase* CreateScrollBarV(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    return CreateBar<CCtlScrollBarV>(builder, element, parent, "Ctl2D::CXMLInterfacePharse::CreateScrollBarV");
}

CCtlBase* CreateScrollBarH(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    return CreateBar<CCtlScrollBarH>(builder, element, parent, "Ctl2D::CXMLInterfacePharse::CreateScrollBarH");
}

// Builds the slider with rules of its own for step and range, so it does not go through
// ReadBarRange.
CCtlBase* CreateSlider(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    static constexpr const char* kFunction = "Ctl2D::CXMLInterfacePharse::CreateSlider";
    plat::RECT rect;
    std::string background;
    auto slider = std::make_unique<CCtlSlider>();
    if (!builder.ReadCommon(element, slider.get(), rect, background)) return nullptr;
    int32_t step = 1;
    builder.ReadInt(element, "step", step, kFunction);
    // The step is stored as the page size. An absent step gives 1, and so does a step of 0; other
    // values pass unchanged.
    slider->SetPageSize(step == 0 ? 1 : step);
    int32_t maximum = 0;
    int32_t minimum = 0;
    const bool hasMax = builder.ReadInt(element, "maxrange", maximum, kFunction);
    builder.ReadInt(element, "minrange", minimum, kFunction);
    // The range is set only if maxrange is present. A minrange alone is read but has no effect,
    // and the slider keeps its own range.
    if (hasMax) slider->SetRange(minimum, maximum);
    // The handle comes from the first child element, whatever its name.
    CtlAttrs handle;
    bool hasHandle = false;
    for (plat::CXmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        // Children without an attribute map are passed over; the first one that has a map supplies
        // the handle and ends the search.
        if (!child.HasAttributeMap()) continue;
        handle = ReadPartAttrs(child);
        hasHandle = true;
        break;
    }
    // Without such a child Create gets null in place of the handle's attributes.
    if (!slider->Create(PictureOrNull(background), &rect, parent, hasHandle ? &handle : nullptr)) return nullptr;
    return slider.release();
}

// Gives null for a null control and for one that is not a CCtlScrollBar, so callers can use it as
// a type test.
CCtlScrollBar* ScrollBarOf(CCtlBase* control) { return dynamic_cast<CCtlScrollBar*>(control); }

}  // namespace

void RegisterValueElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("ScrollBarV", &CreateScrollBarV, ElementChildren::Ignored);
    builder.RegisterElement("ScrollBarH", &CreateScrollBarH, ElementChildren::Ignored);
    builder.RegisterElement("Slider", &CreateSlider, ElementChildren::Ignored);
    // The cast is set through the class and not through this builder object. It lets the builder
    // recognise scroll bars without knowing their type.
    CXMLInterfacePharse::SetScrollBarCast(&ScrollBarOf);
}

}  // namespace Ctl2D
