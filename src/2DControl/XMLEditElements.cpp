// The EditBox element: style flags from boolean attributes, the byte limit and the two colours.
#include <memory>

#include "2DControl/CtlEdit.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

// Builds the edit box in a fixed sequence: common attributes, style, limit and colours, then
// Create. Until Create succeeds the unique_ptr owns the control, so both early returns free it and
// yield null.
CCtlBase* CreateEdit(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    static constexpr const char* kFunction = "Ctl2D::CXMLInterfacePharse::CreateEdit";
    plat::RECT rect;
    std::string background;
    auto edit = std::make_unique<CCtlEdit>();
    if (!builder.ReadCommon(element, edit.get(), rect, background)) return nullptr;
    bool flag = false;
    if (builder.ReadBool(element, "bold", flag, kFunction) && flag) edit->SetBold(true);
    struct StyleAttr {
        const char* name;
        uint32_t bit;
    };
    // A false value sets nothing: flags are only added.
    static constexpr StyleAttr kStyles[] = {
        {"ispassword", CEditEngine::kPassword},   {"noneime", CEditEngine::kNoIme},
        {"alwaysfocus", CEditEngine::kAlwaysFocus}, {"lowercase", CEditEngine::kLowerCase},
        {"uppercase", CEditEngine::kUpperCase},   {"digitcase", CEditEngine::kDigitsOnly},
    };
    uint32_t style = 0;
    for (const StyleAttr& attr : kStyles) {
        // Cleared for each attribute so that a true value read for one cannot carry over to the
        // next.
        flag = false;
        if (builder.ReadBool(element, attr.name, flag, kFunction) && flag) style |= attr.bit;
    }
    // The bits are combined without excluding each other: lowercase and uppercase both set to true
    // pass both flags on.
    edit->SetStyle(style);
    int32_t limit = 0;
    // Without the attribute SetLimit isn't called, and the control keeps the limit it was built
    // with.
    if (builder.ReadInt(element, "limittext", limit, kFunction)) edit->SetLimit(limit);
    uint32_t colour = 0xFF000000;
    if (builder.ReadColour(element, "color", colour)) edit->SetTextColor(colour);
    colour = 0xFFFFFFFF;
    if (builder.ReadColour(element, "backcolor", colour)) edit->SetBackColor(colour);
    // An empty background name is passed as null rather than as an empty string.
    if (!edit->Create(background.empty() ? nullptr : background.c_str(), &rect, parent)) return nullptr;
    // From here on the caller holds the control.
    return edit.release();
}

}  // namespace

void RegisterEditElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("EditBox", &CreateEdit, ElementChildren::Ignored);
}

}  // namespace Ctl2D
