// The text choice elements: TextList (row height and the room of the scroll bar; the list reads
// its ScrollBar and Columns itself) and ComboBox (a label whose ListBox child is its drop list).
#include <memory>
#include <string>

#include "2DControl/CtlComboBox.h"
#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTextList.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

// Works like the ReportList creator, with the same row reader, but also sets the visible height.
CCtlBase* CreateTextList(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    static constexpr const char* kFunction = "Ctl2D::CXMLInterfacePharse::CreateTextList";
    plat::RECT rect;
    std::string background;
    auto list = std::make_unique<CCtlTextList>();
    if (!builder.ReadCommon(element, list.get(), rect, background)) return nullptr;
    ReadListRows(builder, element, rect, *list, kFunction);
    // The 4 matches the 2 units that ReadListRows leaves free at the top and at the bottom: a list
    // 100 high has rows from 2 to 98, which is 96. Change both together.
    list->SetVisibleHeight(rect.bottom - rect.top - 4);
    if (!list->Create(background.empty() ? nullptr : background.c_str(), &rect, parent, &element)) return nullptr;
    return list.release();
}

// The ten "Test_n" rows the builder once added to every combo are left out: players would see them.
CCtlBase* CreateComboBox(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    static constexpr const char* kFunction = "Ctl2D::CXMLInterfacePharse::CreateComboBox";
    plat::RECT rect;
    std::string background;
    auto combo = std::make_unique<CCtlComboBox>();
    if (!builder.ReadCommon(element, combo.get(), rect, background)) return nullptr;
    // The default hover picture, replaced if the layout names one. The combo is given a hover
    // picture name in either case.
    std::string text = "pgb.an";
    builder.ReadPicture(element, "hoverpic", text);
    combo->SetHoverPicName(text);
    // The variable still holds the picture name here, so the caption may be set only when the read
    // succeeds.
    if (builder.ReadText(element, "labeltext", text)) combo->SetText(text);
    uint32_t colour = 0xff000000;
    if (builder.ReadColour(element, "color", colour)) combo->SetColor(colour);
    // The result can be ignored: without a callback this cannot return false.
    ReadLabelFontSettings(builder, element, *combo, kFunction);
    bool hoverLight = false;
    builder.ReadBool(element, "hoverlight", hoverLight, kFunction);
    if (!combo->Create(background.empty() ? nullptr : background.c_str(), &rect, parent, element)) return nullptr;
    // The flag is meant for the drop list and not for the combo, so it is kept until Create has
    // succeeded. Without the attribute the list gets false.
    combo->GetListBox()->SetHoverLight(hoverLight);
    return combo.release();
}

}  // namespace

// Applies the font attributes shared by labels, buttons and combos. An absent attribute leaves the
// label's setting alone. The result is false only when the callback refuses, and face and height
// have then already been applied.
bool ReadLabelFontSettings(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlLabel& label,
                           const char* function, const std::function<bool()>& afterHeight) {
    std::string face;
    if (builder.ReadText(attrs, "font", face)) label.SetFontName(face);
    uint32_t height = 0;
    if (builder.ReadUInt(attrs, "fontheight", height, function)) label.SetFontHeight(static_cast<int32_t>(height));
    // An empty function counts as no check. The call sits between height and bold to keep the
    // order of the reads.
    if (afterHeight && !afterHeight()) return false;
    bool flag = false;
    // Only a true value acts, so bold="false" does not take away a bold already set. The same
    // holds for italic.
    if (builder.ReadBool(attrs, "bold", flag, function) && flag) label.SetBold();
    flag = false;
    if (builder.ReadBool(attrs, "italic", flag, function) && flag) label.SetItalic(true);
    return true;
}

void RegisterTextElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("TextList", &CreateTextList, ElementChildren::Ignored);
    builder.RegisterElement("ComboBox", &CreateComboBox, ElementChildren::Ignored);
}

}  // namespace Ctl2D
