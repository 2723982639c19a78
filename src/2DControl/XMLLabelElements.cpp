// The caption elements: Label, Label2, and the buttons Button, CheckBox and ComboButton.
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <type_traits>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {


// Shared builder for the label types. The attributes are applied to the object first and Create
// comes last, so Create sees a fully configured label. The unique_ptr owns the label until the
// end, so an early return destroys it.
template <class T>
T* CreateLabelKind(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent, const char* function,
                   bool shadow) {
    plat::RECT rect;
    std::string background;
    auto label = std::make_unique<T>();
    if (!builder.ReadCommon(attrs, label.get(), rect, background)) return nullptr;
    std::string text;
    if (builder.ReadText(attrs, "labeltext", text)) label->SetText(text);
    // One variable serves both alignments. Each setter runs only when its own read succeeds, so a
    // horizontal value is not handed on as a vertical one when the second attribute is absent.
    uint32_t align = 0;
    if (builder.ReadAlign(attrs, align)) label->SetAlign(align);
    if (builder.ReadVAlign(attrs, align)) label->SetVAlign(align);
    uint32_t colour = 0xFF000000;
    if (builder.ReadColour(attrs, "color", colour)) label->SetColor(colour);
    ReadLabelFontSettings(builder, attrs, *label, function);
    bool single = true;
    if (builder.ReadBool(attrs, "singleline", single, function)) label->SetSingleLine(single);
    uint32_t elapse = 0;
    if (builder.ReadUInt(attrs, "anielapse", elapse, function)) label->SetDefaultAnimationInterval(elapse);
    // The start value turns into -1 in the cast to int32_t at Create. The result of the read is
    // ignored because an absent attribute simply keeps that -1.
    uint32_t repeat = 0xFFFFFFFF;
    builder.ReadUInt(attrs, "anirepeattimes", repeat, function, "xml error at anirepeattimes = \"%s\"");
    if (builder.ReadText(attrs, "value", text)) label->SetValue(text);
    if (shadow) {
        // Neither value is checked: one that is not a number counts as absent.
        std::string value;
        // strtoul and strtoull leave end at the first character they could not use. A value counts
        // only if something was consumed and the whole text was used: "12" is taken, while "12px"
        // and an empty text leave the label's own setting alone.
        char* end = nullptr;
        if (attrs.GetAttribute("shadowmode", value)) {
            const unsigned long mode = std::strtoul(value.c_str(), &end, 10);
            if (end != value.c_str() && *end == '\0') label->SetShadowMode(static_cast<uint32_t>(mode));
        }
        if (attrs.GetAttribute("shadowcolor", value)) {
            // Parsed as 64 bits and cut to 32, so a colour with its top byte set fits even where
            // long has 32 bits: "4278190080" gives 0xFF000000. The base is 10, so the same colour
            // written as "0xFF000000" stops at the x and is not applied.
            const unsigned long long shadowColour = std::strtoull(value.c_str(), &end, 10);
            if (end != value.c_str() && *end == '\0') label->m_dwShadowColor = static_cast<uint32_t>(shadowColour);
        }
    }
    bool created = false;
    // The two Create calls take different arguments, so the choice must be made at compile time.
    // For CCtlLabel2 neither the background nor the repeat count is passed on.
    if constexpr (std::is_same_v<T, CCtlLabel2>) {
        created = label->Create(nullptr, &rect, parent);
    } else {
        created = label->Create(PictureOrNull(background), &rect, parent, static_cast<int32_t>(repeat));
    }
    // On success the caller gets the raw pointer and the unique_ptr lets go; on failure the label
    // is destroyed here.
    return created ? label.release() : nullptr;
}

// The last argument turns on the two shadow attributes. It is a run-time flag, so the shadow code
// is compiled for both label types and both need the members it uses.
CCtlBase* CreateLabel(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    return CreateLabelKind<CCtlLabel>(builder, element, parent, "Ctl2D::CXMLInterfacePharse::CreateLabel", true);
}

CCtlBase* CreateLabel2(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    return CreateLabelKind<CCtlLabel2>(builder, element, parent, "Ctl2D::CXMLInterfacePharse::CreateLabel2", false);
}

// True only if the whole text is one decimal number that fits a long long. The empty text needs
// its own test, because strtoll would stop at once on the terminator and look successful. "12a"
// fails on the a, while leading blanks and a sign are accepted.
bool IsInteger(const std::string& text) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// Shared builder for the three button types. The differences are settled at compile time from T,
// except for defaultButton, which the callers pass. The reads keep a fixed order, which decides
// which bad attribute is met first.
template <class T>
T* CreateButtonKind(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent, const char* function,
                    bool defaultButton) {
    plat::RECT rect;
    std::string background;
    auto button = std::make_unique<T>();
    if (!builder.ReadCommon(attrs, button.get(), rect, background)) return nullptr;
    if constexpr (std::is_same_v<T, CCtlComboButton>) {
        uint32_t count = 0;
        if (!builder.ReadUInt(attrs, "combonum", count, function))
            builder.RaiseText(function, "xml error: combonum must be specified");
        button->SetCount(static_cast<int32_t>(count));
        int32_t interval = 0;
        if (builder.ReadInt(attrs, "interval", interval, function)) button->SetInterval(interval);
    }
    std::string normal;
    if (!builder.ReadPicture(attrs, "bgnormal", normal)) builder.RaiseText(function, "xml error: bgnormal must be specified");
    // Hover, pushed and gray start as copies of the normal picture, so an absent attribute keeps
    // that one. Focus prefers the hover picture: with bgnormal a and bghover b it falls back to b,
    // without bghover to a.
    std::string hover = normal;
    const bool hasHover = builder.ReadPicture(attrs, "bghover", hover);
    std::string pushed = normal;
    builder.ReadPicture(attrs, "bgpushed", pushed);
    std::string gray = normal;
    builder.ReadPicture(attrs, "bggray", gray);
    std::string focus = hasHover ? hover : normal;
    builder.ReadPicture(attrs, "bgfocus", focus);
    // This picture has no fallback; if it is absent the name stays empty and goes through
    // PictureOrNull.
    std::string abnormal;
    builder.ReadPicture(attrs, "bgabnormal", abnormal);
    // A tab id that is no integer fails the build with the builder's own text. The check box reads
    // it after the font height, the other buttons before their caption.
    const auto tabIdReads = [&attrs] {
        std::string tabid;
        // An absent tabid passes. The number is only checked here and not stored on the button.
        return !attrs.GetAttribute("tabid", tabid) || IsInteger(tabid);
    };
    constexpr bool kCheckBox = std::is_same_v<T, CCtl3StateButton>;
    if (!kCheckBox && !tabIdReads()) return nullptr;
    std::string text;
    if (builder.ReadText(attrs, "labeltext", text)) button->SetText(text);
    uint32_t align = 0;
    if (builder.ReadAlign(attrs, align)) button->SetAlign(align);
    uint32_t colour = 0;
    if (builder.ReadColour(attrs, "color", colour)) button->SetColor(colour);
    // The check box hands its tab id check over as a callback that runs inside this call, so
    // capturing attrs by reference is enough. The other buttons pass an empty function, and with
    // that the call cannot return false.
    if (!ReadLabelFontSettings(builder, attrs, *button, function,
                               kCheckBox ? std::function<bool()>(tabIdReads) : std::function<bool()>()))
        return nullptr;
    // Must follow the font settings, so that the sub font gets the height the layout asked for.
    if constexpr (std::is_same_v<T, CCtlComboButton>) button->SetSubFontHeight(button->GetFontHeight());
    bool isDefault = false;
    // For the check box defaultButton is false, and the attribute is not even read.
    if (defaultButton && builder.ReadBool(attrs, "defaultbutton", isDefault, function))
        button->m_bDefaultButton = isDefault ? 1 : 0;
    if (builder.ReadText(attrs, "value", text)) button->SetValue(text);
    // The names are local strings, so these pointers are valid only until this function returns.
    if (!button->Create(normal.c_str(), hover.c_str(), pushed.c_str(), gray.c_str(), focus.c_str(), &rect,
                        PictureOrNull(abnormal), parent, -1))
        return nullptr;
    return button.release();
}

CCtlBase* CreateButton(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    return CreateButtonKind<CCtlButton>(builder, element, parent, "Ctl2D::CXMLInterfacePharse::CreateButton", true);
}

CCtlBase* Create3StateButton(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    return CreateButtonKind<CCtl3StateButton>(builder, element, parent,
                                              "Ctl2D::CXMLInterfacePharse::Create3StateButton", false);
}

CCtlBase* CreateComboButton(CXMLInterfacePharse& builder, const plat::CXmlNode& element, CCtlBase* parent) {
    return CreateButtonKind<CCtlComboButton>(builder, element, parent,
                                             "Ctl2D::CXMLInterfacePharse::CreateComboButton", true);
}

}  // namespace

void RegisterLabelElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("Label", &CreateLabel, ElementChildren::Ignored);
    builder.RegisterElement("Label2", &CreateLabel2, ElementChildren::Ignored);
    builder.RegisterElement("Button", &CreateButton, ElementChildren::Ignored);
    builder.RegisterElement("CheckBox", &Create3StateButton, ElementChildren::Ignored);
    builder.RegisterElement("ComboButton", &CreateComboButton, ElementChildren::Ignored);
}

}  // namespace Ctl2D
