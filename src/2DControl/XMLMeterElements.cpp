// The meter elements: ProgressBar and NumLabel.
#include <memory>
#include <string>

#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

const char* const kProgressFn = "Ctl2D::CXMLInterfacePharse::CreateProgressBar";
const char* const kNumLabelFn = "Ctl2D::CXMLInterfacePharse::CreateNumLabel";

// Layouts write a percent sign as "%%"; the text is shown, never used as a format.
std::string LayoutText(const std::string& text) {
    // Each pair of percent signs becomes one, and a single sign stays: "50%%" gives "50%", and
    // "%%%" gives "%%".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // The sign is already copied, so only its twin is stepped over. The length test keeps a
        // sign at the very end from looking past the text.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
    }
    return out;
}

CCtlBase* CreateProgressBar(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent) {
    auto bar = std::make_unique<CCtlProgressBar>();
    plat::RECT rect;
    // ReadCommon wants a place for the background, but the bar is drawn from its fore and back
    // pictures, so the name is dropped.
    std::string ignoredBackground;
    if (!builder.ReadCommon(attrs, bar.get(), rect, ignoredBackground)) return nullptr;
    std::string fore, back, text;
    if (!builder.ReadPicture(attrs, "forename", fore)) builder.RaiseText(kProgressFn, "xml error: forename must be specified");
    if (!builder.ReadPicture(attrs, "backname", back)) builder.RaiseText(kProgressFn, "xml error: backname must be specified");
    if (builder.ReadText(attrs, "statictext", text)) bar->SetCustomText(LayoutText(text));
    // Absent range attributes leave both ends at 0.
    int32_t step = 0, minimum = 0, maximum = 0;
    builder.ReadInt(attrs, "step", step, kProgressFn);  // checked only: owners set the step
    builder.ReadInt(attrs, "minrange", minimum, kProgressFn);
    builder.ReadInt(attrs, "maxrange", maximum, kProgressFn);
    bar->SetRange(minimum, maximum);
    // The bar starts at the upper end of its range, and the shown value starts one above it: with
    // a maxrange of 100 the position is 100 and the shown value 101, which no position within the
    // range equals.
    bar->SetPos(maximum);
    bar->SetShownValue(maximum + 1);
    if (!bar->Create(fore.c_str(), back.c_str(), &rect, parent)) return nullptr;
    return bar.release();
}

// The number, labelnum and diginame attributes are each reported when absent, while hidezero and
// alt are optional and leave the label's own setting when not given.
CCtlBase* CreateNumLabel(CXMLInterfacePharse& builder, const plat::CXmlNode& attrs, CCtlBase* parent) {
    auto number = std::make_unique<CCtlNumLabel>();
    plat::RECT rect;
    std::string ignoredBackground;
    if (!builder.ReadCommon(attrs, number.get(), rect, ignoredBackground)) return nullptr;
    bool hideZero = false;
    if (builder.ReadBool(attrs, "hidezero", hideZero, kNumLabelFn)) number->SetHideZero(hideZero);
    uint32_t value = 0;
    if (!builder.ReadUInt(attrs, "number", value, kNumLabelFn, "type error"))
        builder.RaiseText(kNumLabelFn, "xml error at number must exist");
    int32_t gap = 0;
    // The alt attribute is the spacing between the digits here, not a text.
    if (builder.ReadInt(attrs, "alt", gap, kNumLabelFn, "type error")) number->SetDigitSpacing(gap);
    int32_t places = 0;
    if (!builder.ReadInt(attrs, "labelnum", places, kNumLabelFn)) builder.RaiseValueError(kNumLabelFn, "labelnum", "");
    std::string digits;
    if (!builder.ReadPicture(attrs, "diginame", digits)) builder.RaiseText(kNumLabelFn, "xml error at diginame must exist");
    // Only the low 16 bits of the number are kept, so 70000 would start as 4464. The count of
    // places is narrowed to 16 bits as well.
    if (!number->Create(&rect, static_cast<int32_t>(value & 0xFFFF), digits.c_str(), static_cast<uint16_t>(places),
                        parent))
        return nullptr;
    return number.release();
}

}  // namespace

void RegisterMeterElements(CXMLInterfacePharse& builder) {
    builder.RegisterElement("ProgressBar", &CreateProgressBar, ElementChildren::Ignored);
    builder.RegisterElement("NumLabel", &CreateNumLabel, ElementChildren::Ignored);
}

}  // namespace Ctl2D
