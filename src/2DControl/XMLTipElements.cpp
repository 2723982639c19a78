// The tooltip windows of tip layouts ("Tips\..."): a detailed tip window with its text label
// placed by the layout and the fade every such tip gets.
#include <memory>
#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlTipWindow.h"
#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

namespace {

CCtlBase* CreateTip(CXMLInterfacePharse& builder, const plat::CXmlNode& tipElement) {
    plat::RECT rect;
    if (!builder.ReadRect(tipElement, rect)) return nullptr;
    auto tip = std::make_unique<CCtlTipWindow>(CCtlTipWindow::Detailed{});
    std::string name;
    if (builder.ReadName(tipElement, name)) tip->SetName(name);
    plat::RECT label;
    if (builder.ReadLabelRect(tipElement, label)) {
        CCtlLabel* text = tip->GetTextLabel();
        text->m_fX = static_cast<float>(label.left);
        text->m_fY = static_cast<float>(label.top);
        if (label.right != label.left && label.bottom != label.top) text->SetPicture(nullptr, &label);
    }
    std::string background;
    builder.ReadPicture(tipElement, "background", background);
    if (!tip->Create(background.empty() ? nullptr : background.c_str(), &rect, nullptr, -1)) return nullptr;
    tip->AddFade();
    return tip.release();
}

}  // namespace

void RegisterTipElements(CXMLInterfacePharse& builder) { builder.SetTipCreator(&CreateTip); }

}  // namespace Ctl2D
